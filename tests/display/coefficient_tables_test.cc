// The coefficient screens and their case-file copy, for nuclides without progeny (the chain
// report has tests of its own).
#include "viewer/display/coefficient_tables.h"

#include "console/screen.h"
#include "tests/support/coefficient_fixture.h"
#include "viewer/data/data_path.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/display/case_file.h"

namespace {

const std::string kTitle = std::string(30, ' ') + "  Tarvik External Dose Rate Coefficients";
const std::string kRule = "  " + std::string(69, '-');
const std::string kAges = "  Organ      Newborn   1-y-old   5-y-old   10-y-old  15-y-old  Adult     ";

std::string UnitHeader(const char* unit) {
  return std::string(13, ' ') + std::string(11, '-') + " Dose Rate Coefficient (" + unit + ") " +
         std::string(10, '-');
}

// The organ row of pathway p: label, then the six texts with a blank after each.
std::string OrganRow(int p, int k) {
  std::string row = "  " + Left(std::string(OrganLabel(k)), 10);
  for (int a = 1; a <= 6; ++a) row += PlaceText(p, a, k) + " ";
  return row;
}

class CoefficientTablesTest : public CoefficientFixture {
 protected:
  void SetUp() override {
    CoefficientFixture::SetUp();
    std::string error;
    ASSERT_TRUE(OpenCaseFile(&error)) << error;
  }
  void TearDown() override {
    CloseNuclideIndex();
    CloseCaseFile();
    CoefficientFixture::TearDown();
  }
  void Open() {
    std::string error;
    ASSERT_TRUE(OpenNuclideIndex(&error)) << error;
  }
  // Answers the seven pathway prompts, running `check(p)` on each screen first.
  void ThroughAllPathways(std::function<void(int)> check) {
    for (int p = 1; p <= 7; ++p) screen.Then([check, p] { check(p); }).Key(' ');
  }
};

TEST_F(CoefficientTablesTest, PathwayScreensAndTheirCaseFileLines) {
  InstallData({{"Co-60", "5.2712", "y ", "B-"}}, {PlaceText});
  Open();
  ThroughAllPathways([&](int p) {
    SCOPED_TRACE(p);
    EXPECT_EQ(screen.Text(1, 1, static_cast<int>(kTitle.size()) + 1), kTitle + " ");
    EXPECT_EQ(screen.At(1, 40).fg, 14);
    EXPECT_EQ(screen.Text(3, 1, 35 + static_cast<int>(PathwayName(p).size())),
              " Co-60  External Exposure Pathway: " + std::string(PathwayName(p)));
    EXPECT_EQ(screen.At(3, 2).fg, 15);
    EXPECT_EQ(screen.At(3, 9).fg, 14);
    EXPECT_EQ(screen.At(3, 36).fg, 15);
    std::string unit = UnitHeader(p == 3 ? "Sv m^2/Bq s" : "Sv m^3/Bq s");
    EXPECT_EQ(screen.Text(5, 1, static_cast<int>(unit.size()) + 1), unit + " ");
    EXPECT_EQ(screen.Text(6, 1, 73), kAges);
    EXPECT_EQ(screen.Text(7, 1, 71), kRule);
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(screen.Text(7 + k, 1, 72), OrganRow(p, k)) << "organ " << k;
    EXPECT_EQ(screen.At(8, 3).fg, 14) << "labels yellow";
    EXPECT_EQ(screen.At(8, 13).fg, 15) << "values white";
    EXPECT_EQ(screen.Text(38, 1, 71), kRule);
    EXPECT_EQ(screen.Text(38, 72, 43), std::string(43, ' '));
    std::string prompt = p < 7 ? "Press space bar or left click mouse to continue..."
                               : "Press any key (or left click mouse) to select new nuclide or exit...";
    EXPECT_EQ(screen.Text(40, 3, static_cast<int>(prompt.size())), prompt);
    // The decay data beside the table.
    EXPECT_EQ(screen.Text(10, 80, 9), "Half-Life");
    EXPECT_EQ(screen.Text(12, 81, 8), "5.2712 y");
    EXPECT_EQ(screen.Text(15, 76, 20), "Decay Mode: B-      ");
    EXPECT_EQ(screen.Text(18, 76, 21), "Decay Energy (MeV/nt)");
    EXPECT_EQ(screen.Text(20, 76, 18), " Electron   0.1000");
    EXPECT_EQ(screen.Text(21, 76, 18), " Photon     0.2000");
    EXPECT_EQ(screen.Text(24, 76, 18), "Progeny   Fraction");
    EXPECT_EQ(screen.Text(26, 82, 4), "None");
    EXPECT_EQ(screen.Text(29, 75, 23), "Air Kerma-rate Constant");
    EXPECT_EQ(screen.Text(31, 78, 19), "  1.0E-17 Gy m^2/nt");
    EXPECT_TRUE(screen.frame().cursor_visible);
  });
  ShowCoefficientTables("Co-60  ");
  EXPECT_TRUE(screen.script_done());
  PollInput();  // shows the screen as it was left
  EXPECT_FALSE(screen.frame().cursor_visible);

  std::vector<std::string> lines = CaseFileLines();
  ASSERT_EQ(lines.size(), 1u + 7 * 37);
  for (int p = 1; p <= 7; ++p) {
    SCOPED_TRACE(p);
    std::size_t at = 1 + static_cast<std::size_t>(p - 1) * 37;
    EXPECT_EQ(lines[at], "");
    EXPECT_EQ(lines[at + 1], " Co-60  External Exposure Pathway: " + std::string(PathwayName(p)));
    EXPECT_EQ(lines[at + 2], "");
    EXPECT_EQ(lines[at + 3], UnitHeader(p == 3 ? "Sv m^2/Bq s" : "Sv m^3/Bq s"));
    EXPECT_EQ(lines[at + 4], kAges);
    EXPECT_EQ(lines[at + 5], kRule);
    for (int k = 1; k <= 30; ++k) EXPECT_EQ(lines[at + 5 + k], OrganRow(p, k));
    EXPECT_EQ(lines[at + 36], kRule);
  }
}

TEST_F(CoefficientTablesTest, APathwayWhoseEffectiveValuesSumToZeroShowsNoTable) {
  // Pathway 2: organs have values, but every age's effective text reads 0.
  InstallData({{"Co-60"}}, {[](int p, int a, int k) {
                return p == 2 && k == 30 ? std::string(a % 2 ? "0.000E+00" : "         ")
                                         : PlaceText(p, a, k);
              }});
  Open();
  screen.Key(' ').Then([&] {
    EXPECT_EQ(screen.Text(3, 7, 9), "Half-Life") << "the decay data at the left";
    EXPECT_EQ(screen.Find("External Exposure Pathway").first, 0);
    EXPECT_EQ(screen.Text(40, 3, 50), "Press space bar or left click mouse to continue...");
  });
  for (int p = 2; p <= 7; ++p) screen.Key(' ');
  ShowCoefficientTables("Co-60  ");
  std::vector<std::string> lines = CaseFileLines();
  ASSERT_EQ(lines.size(), 1u + 6 * 37);
  EXPECT_EQ(lines[1 + 37 + 1], " Co-60  External Exposure Pathway: Ground Surface");
}

TEST_F(CoefficientTablesTest, ZeroCoefficientNuclideGetsTheDecayDataAlone) {
  InstallData({{"Ar-37", "35.01", "d ", "EC", 1, {}, {}, "0.0", "0.002", "0.0003", "0.0"}}, {PlaceText});
  std::filesystem::remove_all(dir_ / "DATA/Submersion");  // no coefficient file is opened
  Open();
  screen.Then([&] {
    EXPECT_EQ(screen.Text(2, 1, 57), " Ar-37 (T1/2 = 35.01 d)  : All dose coefficents are zero.");
    EXPECT_EQ(screen.At(2, 2).fg, 14);
    EXPECT_EQ(screen.At(2, 8).fg, 15);
    EXPECT_EQ(screen.Text(4, 1, 25), "     Decay Mode: EC      ");
    EXPECT_EQ(screen.Text(6, 1, 26), "     Decay Energy (MeV/nt)");
    EXPECT_EQ(screen.Text(8, 1, 25), "        Electron   0.0020");
    EXPECT_EQ(screen.Text(10, 1, 25), "        Photon     0.0003");
    EXPECT_EQ(screen.Find("Progeny").first, 0) << "no progeny: no heading";
    EXPECT_EQ(screen.Find("Air Kerma").first, 0);
    EXPECT_EQ(screen.Text(40, 3, 69),
              " Press any key (or left click mouse) to select new nuclide or exit...");
    EXPECT_EQ(screen.Find("Can't find file").first, 0);
  });
  screen.Key(13);
  ShowCoefficientTables("Ar-37  ");
  EXPECT_EQ(CaseFileLines(),
            (std::vector<std::string>{std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients", "",
                                      " Ar-37 (T1/2 = 35.01 d)  : All dose coefficents are zero."}));
}

TEST_F(CoefficientTablesTest, WhichNamesHaveOnlyZeroCoefficients) {
  struct Case {
    const char* name;
    bool zero;
  };
  const Case cases[] = {{"Ar-37  ", true},  {"Pr-142m", true},  {"U-235m ", true}, {"Rn-217 ", true},
                        {"Pr-142 ", false}, {"U-235  ", false}, {"Ar-37", false},  {"Co-60  ", false}};
  for (const Case& c : cases) EXPECT_EQ(IsZeroCoefficientNuclide(c.name), c.zero) << c.name;
}

TEST_F(CoefficientTablesTest, MissingFileIsNamedAndTheScreenGoesOn) {
  InstallData({{"Co-60"}}, {PlaceText});
  std::filesystem::remove(dir_ / "DATA/Submersion/Adult_Sub.DAT");
  Open();
  screen
      .Then([&] {
        EXPECT_NE(screen.Find("Can't find file: " + PlatformPath("DATA\\Submersion\\Adult_Sub.DAT")).first,
                  0);
      })
      .Key(13)
      .Then([&] {
        EXPECT_EQ(screen.Text(3, 1, 45), " Co-60  External Exposure Pathway: Submersion")
            << "the unreadable Adult record takes the index's name";
        EXPECT_EQ(screen.Text(8, 63, 10), "          ") << "the missing age's texts are blank";
      });
  for (int p = 1; p <= 7; ++p) screen.Key(' ');
  ShowCoefficientTables("Co-60  ");
  EXPECT_EQ(CaseFileLines()[2], " Co-60  External Exposure Pathway: Submersion");
}

TEST_F(CoefficientTablesTest, PanelShowsOnlyWhatIsThere) {
  FixtureNuclide n{"Co-60", "   5.27", "y ",   "B-", 1,        {{"Ni-60", "       0.0"}, {"Ni-60m", "0.0"}},
                   {},      "  4.5",   "-0.1", "",   "0.0E+00"};
  InstallData({n}, {PlaceText});
  Open();
  screen.Then([&] {
    EXPECT_EQ(screen.Text(12, 81, 6), "5.27 y") << "the half-life trimmed";
    EXPECT_EQ(screen.Text(20, 76, 18), " Alpha      4.5000");
    EXPECT_EQ(screen.Text(21, 76, 18), std::string(18, ' ')) << "negative and blank energies are not shown";
    EXPECT_EQ(screen.Text(25, 76, 19), " Ni-60          0.0");
    EXPECT_EQ(screen.Text(26, 76, 19), " Ni-60m         0.0");
    EXPECT_EQ(screen.Text(29, 75, 23), "Air Kerma-rate Constant");
    EXPECT_EQ(screen.Text(31, 78, 9), "  0.0E+00") << "a zero in another form is shown as stored";
  });
  for (int p = 1; p <= 7; ++p) screen.Key(' ');
  ShowCoefficientTables("Co-60  ");
}

TEST_F(CoefficientTablesTest, ANameTheIndexDoesNotHoldIsSaid) {
  InstallData({{"Co-60"}}, {PlaceText});
  Open();
  screen.Then([&] { EXPECT_NE(screen.Find("The nuclide Co-58 is not in the nuclide index").first, 0); })
      .Key(13);
  ShowCoefficientTables("Co-58  ");
  EXPECT_EQ(CaseFileLines().size(), 1u);
}

}  // namespace
