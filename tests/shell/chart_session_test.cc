// Whole chart sessions of the viewer on the in-memory screen.
#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <functional>
#include <map>

#include "console/kits.h"
#include "tests/support/coefficient_fixture.h"
#include "tests/support/index_fixture.h"
#include "tests/support/viewer_fixture.h"
#include "viewer/data/data_path.h"
#include "viewer/display/case_file.h"

namespace {

constexpr int kIron = 26, kHydrogen = 1, kHelium = 2, kLithium = 3, kPraseodymium = 59, kMendelevium = 101;
const std::string kCaseFileHeader = std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients\r\n";

using ChartSessionTest = ViewerFixture;

TEST_F(ChartSessionTest, StartUpShowsTheChartAndEscapeEnds) {
  screen.Then([&] {
    EXPECT_EQ(screen.Text(35, 2, 43), "Click on element to list its radioisotopes.");
    EXPECT_EQ(screen.At(35, 2).fg, 14);
    EXPECT_EQ(screen.Text(37, 2, 52), "To exit click X in upper right corner of the margin.");
    EXPECT_EQ(screen.At(41, 114).bg, 1) << "the console is blue below the chart";
    EXPECT_FALSE(screen.frame().cursor_visible);
    auto [column, row] = ChartCellOf(kIron);
    EXPECT_GE(row, 2);
    EXPECT_LE(row, 33);
    EXPECT_NE(screen.Find("Fe").first, 0) << "the chart picture is shown";
#ifndef _WIN32
    // On Windows the viewer holds the case file unshared while it runs: it is read afterwards.
    EXPECT_EQ(ReadFile("OUTPUT/CaseFile.TXT"), kCaseFileHeader) << "written before the chart appears";
#endif
  });
  screen.Key(27);
  EXPECT_EQ(RunViewer(), 0);
  EXPECT_NE(screen.Find("Tarvik Dose Coefficient Viewer").first, 0) << "the closing splash";
  EXPECT_GE(screen.slept_ms(), 1200) << "both splashes were up for a while";
  ASSERT_EQ(screen.titles().size(), 2u);
  EXPECT_EQ(screen.titles()[0], "Tarvik_Viewer (Ver 4.2): Display age-specifc external dose coefficients");
  EXPECT_EQ(screen.titles()[1].rfind(" Tarvik_Viewer code was compiled on ", 0), 0u);
  EXPECT_EQ(screen.titles()[1].back(), '.');
  EXPECT_EQ(ReadFile("OUTPUT/CaseFile.TXT"), kCaseFileHeader);
}

TEST_F(ChartSessionTest, HoverTextFollowsThePointer) {
  struct Case {
    const char* what;
    std::function<void()> move;
    std::string hover;
    int colour;
  };
  const std::vector<Case> cases = {
      {"iron", [&] { MoveOver(kIron); }, "Iron: Fe" + std::string(13, ' '), 15},
      {"hydrogen", [&] { MoveOver(kHydrogen); }, "Hydrogen: H" + std::string(10, ' '), 15},
      {"helium", [&] { MoveOver(kHelium); }, "Helium: No Data" + std::string(6, ' '), 15},
      {"praseodymium", [&] { MoveOver(kPraseodymium); }, "Praseodymium: Pr" + std::string(5, ' '), 15},
      {"mendelevium", [&] { MoveOver(kMendelevium); }, "Mendelevium: No Data ", 15},
      {"the gap between H and He", [&] { screen.MoveTo(50, 6); }, std::string(21, ' '), 15},
      {"outside the graphics area", [&] { screen.MoveTo(105, 20); }, std::string(21, ' '), 15},
      {"Check Data Files", [&] { screen.MoveTo(6, 29); }, "Check Data Files     ", 12},
      {"Invoke Help", [&] { screen.MoveTo(12, 30); }, "Invoke Help          ", 12},
  };
  for (const Case& c : cases) {
    // Away first, so each case starts from a cleared field.
    screen.MoveTo(105, 20);
    c.move();
    screen.Then([&] {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(Hover(), c.hover);
      EXPECT_EQ(screen.At(35, 80).fg, c.colour);
      EXPECT_EQ(screen.At(35, 80).bg, 1);
    });
  }
  MoveOver(kIron).Then([] { EXPECT_EQ(console::PointerShape(), kHandPointer); });
  screen.MoveTo(50, 6).Then([] { EXPECT_EQ(console::PointerShape(), kDefaultPointer); });
  screen.Key(27);
  EXPECT_EQ(RunViewer(), 0);
}

TEST_F(ChartSessionTest, TheElementUnderThePointerIsHighlighted) {
  constexpr int kCobalt = 27, kNickel = 28;
  std::map<int, console::Cell> look;  // each element's middle cell before anything was highlighted
  const auto middle = [&](int z) {
    auto [column, row] = ChartCellOf(z);
    return screen.At(row, column);
  };
  const auto lit = [&](int z) { return middle(z).fg == 0 && middle(z).bg == 14; };
  screen.Then([&] {
    for (int z : {kIron, kCobalt, kNickel, kHelium}) look[z] = middle(z);
    EXPECT_FALSE(lit(kIron));
    EXPECT_NE(look[kHelium], look[kIron]) << "an element without data looks different";
  });
  MoveOver(kIron).Then([&] {
    EXPECT_TRUE(lit(kIron));
    EXPECT_EQ(middle(kIron).ch, look[kIron].ch) << "the symbol stays";
    EXPECT_EQ(middle(kCobalt), look[kCobalt]);
  });
  MoveOver(kCobalt).Then([&] {
    EXPECT_EQ(middle(kIron), look[kIron]) << "put back when the pointer moves on";
    EXPECT_TRUE(lit(kCobalt));
  });
  screen.Key(console::kKeyRight).Then([&] {
    EXPECT_TRUE(lit(kNickel)) << "the arrow keys move it too";
    EXPECT_EQ(middle(kCobalt), look[kCobalt]);
  });
  MoveOver(kHelium).Then([&] { EXPECT_TRUE(lit(kHelium)); });
  screen.MoveTo(105, 20).Then([&] {
    for (int z : {kIron, kCobalt, kNickel, kHelium}) EXPECT_EQ(middle(z), look[z]) << z;
  });
  screen.Key(27);
  EXPECT_EQ(RunViewer(), 0);
}

TEST_F(ChartSessionTest, KeysOtherThanEscapeAndClicksOffElementsAreIgnored) {
  MoveOver(kIron).Key(console::kKeyInsert).Type("\r ");
  screen.Click(50, 6).Click(105, 20).Then([&] { EXPECT_EQ(screen.Find("continue?").first, 0); });
  screen.Key(27);
  EXPECT_EQ(RunViewer(), 0);
  EXPECT_NE(screen.Find("Tarvik Dose Coefficient Viewer").first, 0);
}

TEST_F(ChartSessionTest, NoDataQuestionYesGoesBackNoEnds) {
  ClickOn(kHelium).Then([&] {
    EXPECT_NE(screen.Find("No isotopes of Helium in Tarvik; continue?").first, 0);
    EXPECT_NE(screen.Find(" Dose Rate Coefficient Data Set ").first, 0);
  });
  screen.Type("y");
  MoveOver(kIron).Then([&] { EXPECT_EQ(Hover(), "Iron: Fe" + std::string(13, ' ')); });
  ClickOn(kHelium).Type("n");
  EXPECT_EQ(RunViewer(), 0);
  EXPECT_EQ(screen.Find("Tarvik Dose Coefficient Viewer").first, 0) << "No ends without the closing splash";
  EXPECT_EQ(ReadFile("OUTPUT/CaseFile.TXT"), kCaseFileHeader);
}

TEST_F(ChartSessionTest, DoubleClickAsksOnce) {
  auto [column, row] = ChartCellOf(kHelium);
  screen.DoubleClick(column, row).Type("y");
  // Had the double-click's second half reached the chart, it would ask again and take the Escape as No.
  screen.Key(27);
  EXPECT_EQ(RunViewer(), 0);
  EXPECT_NE(screen.Find("Tarvik Dose Coefficient Viewer").first, 0);
}

TEST_F(ChartSessionTest, ArrowKeysAndEnterWorkWithoutAMouse) {
  screen.Key(console::kKeyRight).Then([&] { EXPECT_EQ(Hover(), "Hydrogen: H" + std::string(10, ' ')); });
  screen.Key(console::kKeyRight).Then([&] { EXPECT_EQ(Hover(), "Helium: No Data" + std::string(6, ' ')); });
  screen.Key(console::kKeyLeft).Key(console::kKeyDown).Then([&] {
    EXPECT_EQ(Hover().substr(0, 19), "Lithium: No Data   ");
  });
  screen.Key(console::kKeyRight).Then([&] { EXPECT_EQ(Hover().substr(0, 13), "Beryllium: Be"); });
  screen.Key(console::kKeyLeft).Key(console::kKeyEnter).Then([&] {
    EXPECT_NE(screen.Find("No isotopes of Lithium in Tarvik; continue?").first, 0);
  });
  screen.Type("y").Key(27);
  EXPECT_EQ(RunViewer(), 0);
  (void)kLithium;
}

TEST_F(ChartSessionTest, InvokeHelpShowsTheHelpFileAndComesBack) {
  WriteFile("Tarvik_Hlp.txt", "Tarvik help, first line\r\nsecond line\r\n");
  screen.MoveTo(12, 29).Then([&] { EXPECT_EQ(Hover().substr(0, 11), "Invoke Help"); });
  screen.Click(12, 29).Then([&] {
    EXPECT_EQ(screen.Text(2, 1, 23), "Tarvik help, first line");
    EXPECT_EQ(screen.Text(3, 1, 11), "second line");
  });
  screen.Type("q").Then([&] { EXPECT_EQ(screen.Find("second line").first, 0); });
  screen.MoveTo(105, 20).Key(27);  // on the button, Escape too would open the help
  EXPECT_EQ(RunViewer(), 0);
}

TEST_F(ChartSessionTest, AnyKeyOnInvokeHelpOpensIt) {
  WriteFile("Tarvik_Hlp.txt", "the help\n");
  // A letter on a button is the button's, not the finder's.
  screen.MoveTo(12, 29).Type("h").Then([&] { EXPECT_EQ(screen.Text(2, 1, 8), "the help"); });
  screen.Key(27).Then([&] { EXPECT_EQ(screen.Text(39, 2, 6), std::string(6, ' ')) << "no finder"; });
  screen.MoveTo(105, 20).Key(27);
  EXPECT_EQ(RunViewer(), 0);
}

TEST_F(ChartSessionTest, MissingIndexAndOutputFolderAreNamedAtStart) {
  std::filesystem::remove(dir_ / "DATA/ExtDC.NDX");
  std::filesystem::remove_all(dir_ / "OUTPUT");
  screen.Then([&] {
    EXPECT_NE(screen
                  .Find("Can't open the nuclide index " + PlatformPath("DATA\\ExtDC.NDX") +
                        ": No such file or directory")
                  .first,
              0);
  });
  screen.Key(console::kKeyEnter);
  screen.Then([&] {
    EXPECT_NE(screen.Find(std::string("Can't create ") + kCaseFilePath + ": No such file").first, 0);
  });
  screen.Key(console::kKeyEnter);
  MoveOver(kIron).Then([&] { EXPECT_EQ(Hover(), "Iron: Fe" + std::string(13, ' ')); });
  screen.Key(27);
  EXPECT_EQ(RunViewer(), 0);
}

// What cannot be used is said at start, and the chart still works and Escape still ends it: a
// pipe in a file's place is refused at once instead of holding the viewer.
TEST_F(ChartSessionTest, AnUnusableIndexOrCaseFileIsNamedAtStart) {
  const std::string index = "the nuclide index " + PlatformPath("DATA\\ExtDC.NDX") + ": ";
  const std::string case_file = std::string("Can't create ") + kCaseFilePath + ": ";
  struct Case {
    const char* what;
    std::function<void()> make;
    std::string said;
  };
  const Case cases[] = {
      {"an empty index", [&] { WriteFile("DATA/ExtDC.NDX", ""); },
       "Can't use " + index + "too short to hold its header record"},
      {"an index that names no record", [&] { WriteFile("DATA/ExtDC.NDX", HeaderRecordText("2", "1")); },
       "Can't use " + index + "its header names no nuclide record it holds"},
      {"a folder for the index",
       [&] {
         std::filesystem::remove(dir_ / "DATA/ExtDC.NDX");
         std::filesystem::create_directory(dir_ / "DATA/ExtDC.NDX");
       },
       "Can't open " + index + "Is a directory"},
#ifndef _WIN32
      {"a pipe for the index",
       [&] {
         std::filesystem::remove(dir_ / "DATA/ExtDC.NDX");
         ASSERT_EQ(::mkfifo((dir_ / "DATA/ExtDC.NDX").c_str(), 0600), 0);
       },
       "Can't open " + index + "Not a regular file"},
      {"two data folders",
       [&] {
         std::filesystem::create_directories(dir_ / "Data");
         WriteFile("Data/ExtDC.NDX", IndexFileText({{"H-3"}}));
       },
       "Can't open " + index + "DATA and Data differ only in case"},
      {"a pipe for the case file", [&] { ASSERT_EQ(::mkfifo((dir_ / kCaseFilePath).c_str(), 0600), 0); },
       case_file + "Not a regular file"},
      {"a link for the case file",
       [&] {
         WriteFile("elsewhere.txt", "kept");
         std::filesystem::create_symlink("../elsewhere.txt", dir_ / kCaseFilePath);
       },
       case_file + "Is a symbolic link, not written through"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "DATA");
    std::filesystem::remove_all(dir_ / "Data");
    std::filesystem::remove_all(dir_ / "OUTPUT");
    std::filesystem::create_directories(dir_ / "DATA");
    std::filesystem::create_directories(dir_ / "OUTPUT");
    WriteFile("DATA/ExtDC.NDX", IndexFileText({{"H-3"}}));
    c.make();
    screen.Then([&] { EXPECT_NE(screen.Find(c.said).first, 0); });
    screen.Key(console::kKeyEnter);
    MoveOver(kIron).Then([&] { EXPECT_EQ(Hover(), "Iron: Fe" + std::string(13, ' ')); });
    screen.Key(27);
    EXPECT_EQ(RunViewer(), 0);
    EXPECT_TRUE(screen.script_done());
  }
#ifndef _WIN32
  EXPECT_EQ(ReadFile("elsewhere.txt"), "kept") << "the link's target is untouched";
#endif
}

TEST_F(ChartSessionTest, ClickOnAnElementListsItsNuclides) {
  std::vector<FixtureNuclide> nuclides = {{"Ba-133"},
                                          {"Cs-134", "2.065", "y ", "B- EC"},
                                          {"Cs-134m", "2.912", "h ", "IT"},
                                          {"Cs-137", "30.08", "y ", "B-"},
                                          {"Cs-99", "1.2", "s ", "B-"}};
  WriteFile("DATA/ExtDC.NDX", IndexFileText(nuclides));
  const int kCesium = 55, kBarium = 56;
  ClickOn(kCesium).Then([&] {
    auto [row, column] = screen.Find("Select Radioisotope of Cesium...");
    ASSERT_NE(row, 0);
    // The TABs reach columns 9 and 25 of each entry.
    EXPECT_EQ(screen.Find("Cs-99    B-" + std::string(15, ' ') + "1.2 s").first, row + 2);
    EXPECT_EQ(screen.Find("Cs-134   B- EC" + std::string(12, ' ') + "2.065 y").first, row + 3);
    EXPECT_EQ(screen.Find("Cs-134m  IT" + std::string(15, ' ') + "2.912 h").first, row + 4);
    EXPECT_EQ(screen.Find("Cs-137   B-" + std::string(15, ' ') + "30.08 y").first, row + 5);
    EXPECT_EQ(screen.Find("/4 ").first, 0) << "four entries: the plain style";
  });
  screen.Key(27);
  ClickOn(kBarium).Then([&] { EXPECT_NE(screen.Find("Select Radioisotope of Barium...").first, 0); });
  screen.Key(27);  // no choice: straight back to the chart
  MoveOver(kIron).Then([&] {
    EXPECT_EQ(Hover(), "Iron: Fe" + std::string(13, ' '));
    EXPECT_EQ(screen.Find("Select Radioisotope").first, 0);
  });
  screen.Key(27);
  EXPECT_EQ(RunViewer(), 0);
}

TEST_F(ChartSessionTest, SixNuclidesGetTheScrollingList) {
  std::vector<FixtureNuclide> nuclides;
  for (int a = 51; a <= 56; ++a) nuclides.push_back({"Fe-" + std::to_string(a)});
  WriteFile("DATA/ExtDC.NDX", IndexFileText(nuclides));
  ClickOn(kIron).Then([&] { EXPECT_NE(screen.Find(" 1/6 ").first, 0); });
  screen.Key(27).Key(27);
  EXPECT_EQ(RunViewer(), 0);
}

TEST_F(ChartSessionTest, ExportedFunctionDoesNothing) { EXPECT_EQ(Gfx_OleStringParams(), 0); }

// The chart's keys on its last row, while the chart waits for the pointer.
class KeyHintTest : public CoefficientFixture {
 protected:
  void SetUp() override {
    CoefficientFixture::SetUp();
    InstallNuclides({{"Cs-134"}, {"Cs-137"}});
  }
  static constexpr int kCesium = 55;
  const std::string kHint = "Esc quits  ? help  type a nuclide's name  arrows and Enter point";

  // Row 41 holds the hint from column 2, grey on blue, and blue blanks around it.
  void ExpectHint() const {
    EXPECT_EQ(screen.Text(41, 2, static_cast<int>(kHint.size())), kHint);
    for (int column = 1; column <= console::kColumns; ++column) {
      const bool on_hint = column >= 2 && column < 2 + static_cast<int>(kHint.size());
      const console::Cell& cell = screen.At(41, column);
      if (on_hint) {
        EXPECT_EQ(cell.fg, 7) << column;
      } else {
        EXPECT_EQ(cell.ch, U' ') << column;
      }
      EXPECT_EQ(cell.bg, 1) << column;
    }
  }
  void ExpectNoHint() const { EXPECT_EQ(screen.Find(kHint).first, 0); }
  // Rows 34 to 40 as the chart has them, the hover field aside.
  void ExpectChartRows(const std::string& row40) const {
    const std::string blank(113, ' ');
    EXPECT_EQ(screen.Text(34, 2, 113), blank);
    EXPECT_EQ(screen.Text(35, 2, 78), "Click on element to list its radioisotopes." + std::string(35, ' '));
    EXPECT_EQ(screen.Text(35, 101, 14), std::string(14, ' '));
    EXPECT_EQ(screen.At(35, 2).fg, 14);
    EXPECT_EQ(screen.Text(36, 2, 113), blank);
    EXPECT_EQ(screen.Text(37, 2, 113),
              "To exit click X in upper right corner of the margin." + std::string(61, ' '));
    EXPECT_EQ(screen.At(37, 2).fg, 14);
    EXPECT_EQ(screen.Text(38, 2, 113), blank);
    EXPECT_EQ(screen.Text(39, 2, 113), blank);
    EXPECT_EQ(screen.Text(40, 2, 113), row40 + std::string(113 - row40.size(), ' '));
    for (int row = 34; row <= 40; ++row) EXPECT_EQ(screen.At(row, 2).bg, 1) << row;
  }
};

// Shown with the chart, wherever the pointer is; gone while the chart waits for something else
// (a line typed, a box, another screen) and back with the chart; the rows above it as they were.
TEST_F(KeyHintTest, ShownWhileTheChartWaitsForThePointer) {
  WriteFile("Tarvik_Hlp.txt", "the help\r\n");
  auto [column, row] = ChartCellOf(kCesium);
  using Script = std::function<void(console::HeadlessBackend&)>;
  const auto nothing = [](console::HeadlessBackend&) {};
  struct Case {
    const char* what;
    Script reach;
    bool shown;
    Script leave;
  };
  const std::vector<Case> cases = {
      {"the chart as it starts", nothing, true, nothing},
      {"the pointer on an element", [&](console::HeadlessBackend& s) { s.MoveTo(column, row); }, true,
       nothing},
      {"the pointer on a button", [](console::HeadlessBackend& s) { s.MoveTo(12, 29); }, true,
       [](console::HeadlessBackend& s) { s.MoveTo(105, 20); }},
      {"the arrow keys' pointer", [](console::HeadlessBackend& s) { s.Key(console::kKeyRight); }, true,
       [](console::HeadlessBackend& s) { s.MoveTo(105, 20); }},
      {"the finder", [](console::HeadlessBackend& s) { s.Type("cs"); }, false,
       [](console::HeadlessBackend& s) { s.Key(console::kKeyEscape); }},
      {"the finder closed", nothing, true, nothing},
      {"the list box", [&](console::HeadlessBackend& s) { s.Click(column, row); }, false,
       [](console::HeadlessBackend& s) { s.Key(console::kKeyEscape); }},
      {"the list box by the finder",
       [](console::HeadlessBackend& s) { s.Type("cs").Key(console::kKeyEnter); }, false,
       [](console::HeadlessBackend& s) { s.Key(console::kKeyEscape); }},
      {"the no-data question", [](console::HeadlessBackend& s) { s.Type("he").Key(console::kKeyEnter); },
       false, [](console::HeadlessBackend& s) { s.Type("y"); }},
      {"the help", [](console::HeadlessBackend& s) { s.Type("?"); }, false,
       [](console::HeadlessBackend& s) { s.Type("q"); }},
      {"a nuclide's screen", [](console::HeadlessBackend& s) { s.Type("cs137").Key(console::kKeyEnter); },
       false,
       [](console::HeadlessBackend& s) {
         for (int p = 1; p <= 7; ++p) s.Key(' ');
       }},
  };
  for (const Case& c : cases) {
    c.reach(screen);
    screen.Then([&] {
      SCOPED_TRACE(c.what);
      if (c.shown) {
        ExpectHint();
        ExpectChartRows("");
      } else {
        ExpectNoHint();
      }
    });
    c.leave(screen);
  }
  // Back on the chart from the nuclide's screens: the closing note above it.
  screen.MoveTo(105, 20).Then([&] {
    ExpectHint();
    ExpectChartRows("See CaseFile.TXT in OUTPUT folder for hard copy of coefficients.");
  });
  screen.Key(console::kKeyEscape);
  EXPECT_EQ(RunViewer(), 0);
  EXPECT_NE(screen.Find("Tarvik Dose Coefficient Viewer").first, 0);
  ExpectNoHint();
}

}  // namespace
