// `tarvik case` against the viewer itself: a whole viewer session on the in-memory screen, the
// user clicking each nuclide's element, taking it from the list and going through every screen;
// then the program for the same nuclides. Its output must be the session's case file, byte for
// byte, without the header line.
#include "tests/cli/cli_fixture.h"

#include "viewer/data/nuclide_names.h"
#include "tests/support/viewer_fixture.h"
#include "viewer/data/element_tables.h"
#include "viewer/data/nuclide_list.h"
#include "viewer/data/sample_data.h"

namespace tarvik {
namespace {

using Daughters = std::vector<std::pair<std::string, std::string>>;

const std::string kCaseFileHeader = std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients\r\n";

class CaseCommandTest : public CliFixture {
 protected:
  // Runs the viewer with a user who chooses `typed` one after the other, and returns its case
  // file.
  std::string ViewerSession(const std::vector<std::string>& typed) {
    std::string error;
    EXPECT_TRUE(OpenNuclideIndex(&error)) << error;
    for (const std::string& t : typed) {
      const std::optional<TypedNuclide> nuclide = ReadTypedNuclide(t);
      EXPECT_TRUE(nuclide.has_value()) << t;
      if (!nuclide) continue;
      NuclideList list;
      int count = 0;
      ListElementNuclides(ElementCell(nuclide->atomic_number), list, count);
      int at = 0;
      while (at < count && list[static_cast<std::size_t>(at)].substr(0, 7) != nuclide->key) ++at;
      EXPECT_LT(at, count) << t << " is not in its element's list";
      choices_.push_back({nuclide->atomic_number, at});
    }
    CloseNuclideIndex();
    PlayTheUser();
    EXPECT_EQ(RunViewer(), 0);
    EXPECT_EQ(next_, choices_.size()) << "the session ended before every nuclide was chosen";
    return ReadFile("OUTPUT/CaseFile.TXT");
  }

  // Checks `tarvik case` for `typed` against the viewer; with the bundled sample data set its
  // note, `err`, stands on standard error, beside the case file's lines.
  void ExpectTheViewersCaseFile(const std::vector<std::string>& typed, const std::string& err = "") {
    const std::string viewer = ViewerSession(typed);
    ASSERT_EQ(viewer.substr(0, kCaseFileHeader.size()), kCaseFileHeader);
    std::vector<std::string> args = {"case"};
    args.insert(args.end(), typed.begin(), typed.end());
    const TarvikRun run = Run(args);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, err);
    EXPECT_GT(run.out.size(), 1000u * typed.size());
    // Compared line by line first, so a difference is shown where it is.
    const std::vector<std::string> expected = SplitLines(viewer.substr(kCaseFileHeader.size()), "\r\n");
    const std::vector<std::string> got = SplitLines(run.out, "\r\n");
    for (std::size_t i = 0; i < std::min(expected.size(), got.size()); ++i) {
      ASSERT_EQ(got[i], expected[i]) << "line " << i + 1;
    }
    EXPECT_EQ(got.size(), expected.size());
    EXPECT_TRUE(run.out == viewer.substr(kCaseFileHeader.size())) << "the same bytes";
  }

 private:
  struct Choice {
    int atomic_number;
    int place_in_list;  // from 0
  };

  // On the chart: a click on the next nuclide's element, or Escape after the last. In the list:
  // down to the nuclide, and Enter. On any other screen: the space bar. Each step is scripted
  // when the viewer waits, from what it shows then.
  void PlayTheUser() {
    screen.Then([this] {
      if (screen.Find("Select Radioisotope of").first != 0) {
        for (int i = 0; i < choices_[next_ - 1].place_in_list; ++i) screen.Key(console::kKeyDown);
        screen.Key(console::kKeyEnter);
      } else if (screen.Find("Click on element to list its radioisotopes.").first != 0) {
        if (next_ == choices_.size()) {
          screen.Key(27);
          return;
        }
        const auto [column, row] = ChartCellOf(choices_[next_++].atomic_number);
        screen.Click(column, row);
      } else {
        screen.Key(' ');
      }
      PlayTheUser();
    });
  }

  std::vector<Choice> choices_;
  std::size_t next_ = 0;
};

TEST_F(CaseCommandTest, TheViewersCaseFileForASmallDataSet) {
  InstallNuclides({
      // A stable daughter only: the chain report says there are no radioactive daughters.
      {.name = "Co-60", .half_life = "5.2712", .unit = "y ", .daughters = Daughters{{"Ni-60", "1.0"}}},
      // A chain of two.
      {.name = "Sr-90", .half_life = "28.79", .unit = "y ", .daughters = Daughters{{"Y-90", "1.0"}}},
      {.name = "Y-90", .half_life = "64.05", .unit = "h ", .daughters = Daughters{{"Zr-90", "1.0"}}},
      // All coefficients zero: the decay data alone, then the chain (the viewer runs it twice).
      {.name = "Rn-216",
       .half_life = "45",
       .unit = "us",
       .mode = "A",
       .daughters = Daughters{{"Po-212", "1"}}},
      {.name = "Po-212",
       .half_life = "0.299",
       .unit = "us",
       .mode = "A",
       .daughters = Daughters{{"Pb-208", "1"}}},
      // All zero and no progeny.
      {.name = "Ar-37", .half_life = "35.01", .unit = "d ", .mode = "EC"},
      {.name = "Cs-137", .half_life = "30.08", .unit = "y ", .daughters = Daughters{{"Ba-137m", "0.9470"}}},
      {.name = "Ba-137m", .half_life = "2.552", .unit = "m ", .mode = "IT"},
  });
  // In the forms people type, one of them twice.
  ExpectTheViewersCaseFile({"co60", "Sr-90", "rn216", "AR-37", "Cs137", "Co-60"});
}

TEST_F(CaseCommandTest, TheViewersCaseFileForTheBundledDataSet) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  // A chain of more than ten members (a prompt between the tables), zero-coefficient nuclides
  // with and without progeny, isomers, a one-letter symbol.
  ExpectTheViewersCaseFile({"Cs-137", "U-238", "Rn-216", "Ar-37", "Tc-99m", "Pr-142m", "H-3", "U-235m"},
                           std::string("tarvik: ") + kDemonstrationNote + "\n");
}

}  // namespace
}  // namespace tarvik
