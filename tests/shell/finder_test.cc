// The finder on the chart: a nuclide found by typing its name, on the in-memory screen.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/headless_backend.h"
#include "tests/support/coefficient_fixture.h"
#include "tests/support/viewer_fixture.h"
#include "viewer/shell/finder.h"

namespace {

constexpr int kIron = 26, kHelium = 2, kCesium = 55;
const std::string kBlankRow(112, ' ');

class FinderTest : public CoefficientFixture {
 protected:
  void SetUp() override {
    CoefficientFixture::SetUp();
    InstallNuclides({{"Ba-133"},
                     {"Cs-134", "2.065", "y ", "B- EC"},
                     {"Cs-134m", "2.912", "h ", "IT"},
                     {"Cs-137", "30.08", "y ", "B-"},
                     {"Cs-99", "1.2", "s ", "B-"},
                     {"H-3", "12.32", "y ", "B-"},
                     {"Tc-99m", "6.007", "h ", "IT"}});
  }
  std::string FinderRow() const { return screen.Text(kFinderRow, 2, 112); }
  // What the finder offers after what is typed: the rest of the row, trailing blanks dropped.
  std::string Offered(const std::string& typed) const {
    std::string rest = FinderRow().substr(std::string("Find: " + typed + "_  ").size());
    while (!rest.empty() && rest.back() == ' ') rest.pop_back();
    return rest;
  }
  // The finder row's highlighted name: its cells in black on light green, the names' colour.
  std::string Chosen() const {
    std::string chosen;
    for (int column = 2; column <= 113; ++column) {
      const console::Cell& cell = screen.At(kFinderRow, column);
      if (cell.bg == 10) {
        EXPECT_EQ(cell.fg, 0) << "column " << column;
        chosen += static_cast<char>(cell.ch);
      } else {
        EXPECT_EQ(cell.bg, 1) << "column " << column;
      }
    }
    return chosen;
  }
  // The seven pathway screens of a nuclide without progeny, answered one by one.
  void ThroughTheScreens(const std::string& name) {
    screen.Then(
        [&, name] { EXPECT_NE(screen.Find(name + "  External Exposure Pathway: Submersion").first, 0); });
    for (int p = 1; p <= 7; ++p) screen.Key(' ');
  }
};

TEST_F(FinderTest, OpenedByACharacterClosedWithoutEndingTheViewer) {
  screen.Type("c").Then([&] {
    EXPECT_EQ(FinderRow().substr(0, 9), "Find: c_ ");
    EXPECT_EQ(screen.At(kFinderRow, 2).fg, 15);
    EXPECT_EQ(Offered("c"), "Cs-99  Cs-134  Cs-134m  Cs-137");
    EXPECT_EQ(screen.At(kFinderRow, 12).fg, 10) << "the names in green";
  });
  screen.Key(console::kKeyEscape).Then([&] { EXPECT_EQ(FinderRow(), kBlankRow) << "Escape closes it"; });
  screen.Type("/").Then([&] {
    EXPECT_EQ(FinderRow().substr(0, 8), "Find: _ ");
    EXPECT_EQ(Offered(""), "type its name (Cs-137, cs137, 137Cs); Enter shows it, Escape closes");
  });
  screen.Key(0x7f).Then(
      [&] { EXPECT_EQ(FinderRow(), kBlankRow) << "Backspace with nothing typed closes it"; });
  screen.Type("/h").Key(8).Then([&] { EXPECT_EQ(FinderRow().substr(0, 8), "Find: _ "); });
  screen.Key(8).Then([&] { EXPECT_EQ(FinderRow(), kBlankRow); });
  // The chart goes on, and Escape there still ends the viewer the designed way.
  auto [column, row] = ChartCellOf(kIron);
  screen.MoveTo(column, row).Then([&] { EXPECT_EQ(screen.Text(35, 80, 8), "Iron: Fe"); });
  screen.Key(console::kKeyEscape);
  EXPECT_EQ(RunViewer(), 0);
  EXPECT_NE(screen.Find("Tarvik Dose Coefficient Viewer").first, 0) << "the closing splash";
}

// Ctrl+S and Ctrl+Q reach the viewer as keys now that the terminal's flow control is off: the
// chart does nothing with them, and the finder does not take them as typed text.
TEST_F(FinderTest, CtrlSAndCtrlQAreNeitherTypedNorActedOn) {
  struct Case {
    const char* what;
    int key;
  } cases[] = {
      {"Ctrl+S", 0x13},
      {"Ctrl+Q", 0x11},
  };
  auto [column, row] = ChartCellOf(kIron);
  screen.MoveTo(column, row);
  for (const Case& c : cases) {
    screen.Key(c.key).Then([&] {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(FinderRow(), kBlankRow) << "no finder";
      EXPECT_EQ(screen.Text(35, 80, 8), "Iron: Fe") << "the chart goes on";
    });
    screen.Type("c").Key(c.key).Type("s137").Then([&] {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(FinderRow().substr(0, 13), "Find: cs137_ ");
      EXPECT_EQ(Offered("cs137"), "Cs-137");
    });
    screen.Key(console::kKeyEscape);
  }
  screen.Key(console::kKeyEscape);
  EXPECT_EQ(RunViewer(), 0);
}

// What has come already is taken whole before the finder draws again: a paste, or keys typed
// ahead, gives one frame and leaves the finder as the keys one by one would. Input that keeps
// coming for longer than a tenth of a second is drawn as it goes.
TEST_F(FinderTest, ABurstOfKeysIsDrawnOnce) {
  std::string rubbed_out;
  for (int i = 0; i < 500; ++i) rubbed_out += "x\x7f";
  struct Case {
    const char* what;
    std::function<void(console::HeadlessBackend&)> burst;  // typed ahead into the open finder
    std::string typed;                                     // what the finder then holds
    std::string offered;
    int frames = 1;
  };
  const std::vector<Case> cases = {
      {"a name pasted", [](console::HeadlessBackend& s) { s.Type("cs137"); }, "cs137", "Cs-137"},
      {"typed and rubbed out, then a name", [&](console::HeadlessBackend& s) { s.Type(rubbed_out + "cs13"); },
       "cs13", "Cs-134  Cs-134m  Cs-137"},
      {"past the longest name", [](console::HeadlessBackend& s) { s.Type(std::string(1000, 'h')); },
       std::string(24, 'h'), ""},
      // Drawn at the first key taken past the tenth of a second, and at the end.
      {"keys that go on for longer",
       [](console::HeadlessBackend& s) { s.Type("cs").Wait(150).Type("13").Type("7"); }, "cs137", "Cs-137",
       2},
  };
  // The frames shown before each burst; the checks run in the viewer's run, after this loop.
  std::vector<int> frames(cases.size());
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const Case& c = cases[i];
    screen.Type("/").Then([&, i] { frames[i] = screen.changed_frames(); });
    c.burst(screen);
    screen.TypedAhead().Then([&, i] {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(screen.changed_frames() - frames[i], c.frames);
      EXPECT_EQ(FinderRow().substr(0, 6 + c.typed.size() + 1), "Find: " + c.typed + "_");
      EXPECT_EQ(Offered(c.typed), c.offered);
    });
    screen.Key(console::kKeyEscape);
  }
  screen.Key(console::kKeyEscape);
  EXPECT_EQ(RunViewer(), 0);
}

TEST_F(FinderTest, NamesAreOfferedAsTheyAreTyped) {
  struct Case {
    std::string typed;
    std::string offered;
  } cases[] = {
      {"cs13", "Cs-134  Cs-134m  Cs-137"},  // the symbol and the start of the mass number
      {"Cs-134", "Cs-134  Cs-134m"},
      {"cesium-9", "Cs-99"},  // the element's name
      {"caesium 137", "Cs-137"},
      {"137c", "Cs-137"},  // the mass number first
      {"99mt", "Tc-99m"},
      {"h", "H-3"},
      {"xe", ""},  // nothing of the kind in the data set
  };
  for (const Case& c : cases) {
    screen.Type("/" + c.typed).Then([&] {
      SCOPED_TRACE(c.typed);
      EXPECT_EQ(FinderRow().substr(0, 6 + c.typed.size() + 1), "Find: " + c.typed + "_");
      EXPECT_EQ(Offered(c.typed), c.offered);
    });
    screen.Key(console::kKeyEscape);
  }
  screen.Key(console::kKeyEscape);
  EXPECT_EQ(RunViewer(), 0);
}

// Enter on a name that is not one of the data set says why; the finder stays open, and neither
// Enter nor the arrow keys act on the chart meanwhile (Down and Up take the highlight to the first
// name offered and back to none).
TEST_F(FinderTest, WhatEnterCannotShowIsSaid) {
  struct Case {
    std::string typed;
    std::string said;
  } cases[] = {
      {"cs13", "Cs-13 is not in the data set; the nearest of Cesium: Cs-99, Cs-134, Cs-134m, Cs-137"},
      {"he3", "He-3 is not in the data set, which has no nuclides of Helium"},
      // (An element's symbol alone opens its list: FinderTest.AnElementTypedOpensItsList.)
      {"cs-", "'cs-' is not a nuclide name (names look like Cs-137, cs137, Tc-99m)"},
  };
  auto [column, row] = ChartCellOf(kHelium);
  screen.MoveTo(column, row);
  for (const Case& c : cases) {
    screen.Type("/" + c.typed).Key(console::kKeyDown).Key(console::kKeyUp).Key(console::kKeyEnter).Then([&] {
      SCOPED_TRACE(c.typed);
      EXPECT_EQ(Offered(c.typed), c.said);
      EXPECT_EQ(screen.At(kFinderRow, 8 + static_cast<int>(c.typed.size()) + 3).fg, 14);
      EXPECT_EQ(screen.Find("continue?").first, 0) << "no click on helium";
      EXPECT_EQ(screen.Text(35, 80, 15), "Helium: No Data") << "the pointer stayed";
    });
    screen.Key(console::kKeyEscape);
  }
  screen.Key(console::kKeyEscape);
  EXPECT_EQ(RunViewer(), 0);
}

// A nuclide found by the finder is shown as choosing it from its element's list shows it: the
// same screens and, byte for byte, the same case file.
TEST_F(FinderTest, EnterShowsTheNuclideAsTheListDoes) {
  auto [column, row] = ChartCellOf(kCesium);
  screen.Click(column, row).Then([&] {
    EXPECT_NE(screen.Find("Select Radioisotope of Cesium...").first, 0);
  });
  screen.Key(console::kKeyEnd).Key(console::kKeyEnter);  // Cs-137, the last of four
  ThroughTheScreens("Cs-137");
  screen.Key(console::kKeyEscape);
  ASSERT_EQ(RunViewer(), 0);
  const std::string by_list = ReadFile("OUTPUT/CaseFile.TXT");
  ASSERT_NE(by_list.find("Cs-137  External Exposure Pathway: Soil - Infinite"), std::string::npos);

  for (const std::string typed : {"cs137", "137Cs", "Cesium-137"}) {
    SCOPED_TRACE(typed);
    screen.Type(typed).Key(console::kKeyEnter);
    ThroughTheScreens("Cs-137");
    screen.Then([&] {
      EXPECT_NE(screen.Find("See CaseFile.TXT in OUTPUT folder for hard copy of coefficients.").first, 0);
      EXPECT_EQ(FinderRow().substr(0, 6), std::string(6, ' ')) << "back on the chart, the finder closed";
    });
    screen.Key(console::kKeyEscape);
    ASSERT_EQ(RunViewer(), 0);
    EXPECT_EQ(ReadFile("OUTPUT/CaseFile.TXT"), by_list);
  }
  // When one name is left, Enter takes it.
  screen.Type("tc99").Key(console::kKeyEnter);
  ThroughTheScreens("Tc-99m");
  screen.Key(console::kKeyEscape);
  EXPECT_EQ(RunViewer(), 0);
}

TEST_F(FinderTest, QuestionMarkAndF1OpenTheHelp) {
  WriteFile("Tarvik_Hlp.txt", "the help\r\n");
  for (const int key : {int{'?'}, int{console::kKeyF1}}) {
    screen.Key(key).Then([&, key] {
      SCOPED_TRACE(key);
      EXPECT_NE(screen.Find("the help").first, 0);
      EXPECT_EQ(FinderRow().substr(0, 5), std::string(5, ' ')) << "no finder";
    });
    screen.Key(console::kKeyEscape);
  }
  screen.Key(console::kKeyEscape);
  EXPECT_EQ(RunViewer(), 0);
  EXPECT_NE(screen.Find("Tarvik Dose Coefficient Viewer").first, 0);
}

// Tab or Down moves a highlight to the next name offered, Shift-Tab or Up to the one before; from
// the last name (the first, going back) it goes to none again, and what is typed takes it away.
TEST_F(FinderTest, TabAndTheArrowsMoveAHighlightOverTheNames) {
  using console::kKeyDown, console::kKeyShiftTab, console::kKeyTab, console::kKeyUp;
  struct Case {
    const char* what;
    std::vector<int> keys;  // after "cs13", which offers Cs-134  Cs-134m  Cs-137
    std::string chosen;     // the name highlighted then, or none
  };
  const std::vector<Case> cases = {
      {"nothing yet", {}, ""},
      {"Tab: the first", {kKeyTab}, "Cs-134"},
      {"Down, as Tab", {kKeyDown}, "Cs-134"},
      {"Tab twice: the second", {kKeyTab, kKeyTab}, "Cs-134m"},
      {"Tab and Down: the second", {kKeyTab, kKeyDown}, "Cs-134m"},
      {"Shift-Tab from none: the last", {kKeyShiftTab}, "Cs-137"},
      {"Up from none: the last", {kKeyUp}, "Cs-137"},
      {"Tab twice, then back", {kKeyTab, kKeyTab, kKeyShiftTab}, "Cs-134"},
      {"back from the first: none", {kKeyTab, kKeyUp}, ""},
      {"past the last: none", {kKeyTab, kKeyTab, kKeyTab, kKeyTab}, ""},
      {"and round again", {kKeyTab, kKeyTab, kKeyTab, kKeyTab, kKeyTab}, "Cs-134"},
      {"a character typed takes it away", {kKeyTab, '7'}, ""},
      {"Backspace too", {kKeyTab, 8}, ""},
  };
  for (const Case& c : cases) {
    screen.Type("/cs13");
    for (int key : c.keys) screen.Key(key);
    screen.Then([&] {
      SCOPED_TRACE(c.what);
      EXPECT_EQ(Chosen(), c.chosen);
      EXPECT_EQ(screen.At(kFinderRow, 2).fg, 15) << "what is typed stays white";
    });
    screen.Key(console::kKeyEscape);
  }
  // With nothing offered, the keys do nothing.
  screen.Type("/he3").Key(kKeyTab).Key(kKeyDown).Then([&] {
    EXPECT_EQ(Chosen(), "");
    EXPECT_EQ(FinderRow().substr(0, 10), "Find: he3_");
  });
  screen.Key(console::kKeyEscape).Key(console::kKeyEscape);
  EXPECT_EQ(RunViewer(), 0);
}

// Enter takes the highlighted name, whatever is typed; with none highlighted it acts on what is
// typed, as before.
TEST_F(FinderTest, EnterTakesTheHighlightedName) {
  struct Case {
    const char* what;
    std::function<void(console::HeadlessBackend&)> keys;
    std::string shown;
  };
  const std::vector<Case> cases = {
      {"the second of three",
       [](console::HeadlessBackend& s) { s.Type("cs13").Key(console::kKeyTab).Key(console::kKeyTab); },
       "Cs-134m"},
      {"the last, going back", [](console::HeadlessBackend& s) { s.Type("cs").Key(console::kKeyShiftTab); },
       "Cs-137"},
      // "h" alone is hydrogen, whose list Enter would open: the highlight is a nuclide's.
      {"over an element's symbol", [](console::HeadlessBackend& s) { s.Type("h").Key(console::kKeyDown); },
       "H-3"},
      {"none again: what is typed",
       [](console::HeadlessBackend& s) { s.Type("cs137").Key(console::kKeyTab).Key(console::kKeyTab); },
       "Cs-137"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.keys(screen);
    screen.Key(console::kKeyEnter);
    ThroughTheScreens(c.shown);
    screen.Key(console::kKeyEscape);
    ASSERT_EQ(RunViewer(), 0);
    EXPECT_NE(
        ReadFile("OUTPUT/CaseFile.TXT").find(" " + c.shown + "  External Exposure Pathway: Soil - Infinite"),
        std::string::npos);
  }
}

// When the highlight goes past the names that fit, the names shown move on: "..." before them
// says that names come before.
TEST_F(FinderTest, TheNamesShownFollowTheHighlight) {
  std::vector<FixtureNuclide> many;
  for (int mass = 110; mass <= 149; ++mass) many.push_back({"Cs-" + std::to_string(mass)});
  InstallNuclides(many);
  // After "Find: cs_  " 103 columns are left: twelve names of six characters two blanks apart and
  // "  ..." fit (12 * 8 - 2 + 5 = 99), a thirteenth would not.
  const std::string first_names =
      "Cs-110  Cs-111  Cs-112  Cs-113  Cs-114  Cs-115  Cs-116  Cs-117  Cs-118  "
      "Cs-119  Cs-120  Cs-121  ...";
  screen.Type("cs").Then([&] { EXPECT_EQ(Offered("cs"), first_names); });
  for (int k = 0; k < 12; ++k) screen.Key(console::kKeyTab);
  screen.Then([&] {
    EXPECT_EQ(Offered("cs"), first_names) << "the twelfth is still among the first names shown";
    EXPECT_EQ(Chosen(), "Cs-121");
  });
  screen.Key(console::kKeyTab).Then([&] {
    EXPECT_EQ(Offered("cs").substr(0, 21), "...  Cs-122  Cs-123  ");
    EXPECT_EQ(Chosen(), "Cs-122");
  });
  screen.Key(console::kKeyShiftTab).Then([&] {
    EXPECT_EQ(Offered("cs"), first_names);
    EXPECT_EQ(Chosen(), "Cs-121");
  });
  screen.Key(console::kKeyEscape);
  // The last name, from none going back: the last names, with nothing after them.
  screen.Type("cs").Key(console::kKeyUp).Then([&] {
    const std::string offered = Offered("cs");
    EXPECT_EQ(offered.substr(0, 5), "...  ");
    EXPECT_EQ(offered.substr(offered.size() - 8), "  Cs-149");
    EXPECT_EQ(Chosen(), "Cs-149");
  });
  screen.Key(console::kKeyEnter);
  ThroughTheScreens("Cs-149");
  screen.Key(console::kKeyEscape);
  EXPECT_EQ(RunViewer(), 0);
}

// An element's symbol or name alone, in any case, with Enter opens the element as a left press on
// it does: its list, the same box; for an element without data the no-data question, whose No
// ends the viewer.
TEST_F(FinderTest, AnElementTypedOpensItsList) {
  // The list box as a click on caesium shows it, row by row.
  std::vector<std::string> by_click;
  const auto box_rows = [&] {
    std::vector<std::string> rows;
    const int top = screen.Find("Select Radioisotope of Cesium...").first;
    EXPECT_NE(top, 0);
    for (int r = top; r <= top + 7; ++r) rows.push_back(screen.Row(r));
    return rows;
  };
  auto [column, row] = ChartCellOf(kCesium);
  screen.Click(column, row).MoveTo(105, 20).Then([&] { by_click = box_rows(); });
  screen.Key(console::kKeyEscape).Key(console::kKeyEscape);
  ASSERT_EQ(RunViewer(), 0);

  for (const std::string typed : {"cs", "CS", "Cs", "cesium", "CESIUM", "caesium"}) {
    screen.Type(typed).Key(console::kKeyEnter).Then([&, typed] {
      SCOPED_TRACE(typed);
      EXPECT_EQ(box_rows(), by_click);
      EXPECT_EQ(FinderRow(), kBlankRow) << "the finder closed";
    });
    // The list as ever: Cs-137, the last of four.
    screen.Key(console::kKeyEnd).Key(console::kKeyEnter);
    ThroughTheScreens("Cs-137");
  }
  screen.Key(console::kKeyEscape);
  ASSERT_EQ(RunViewer(), 0);

  // Hydrogen's one nuclide is in its list: the symbol opens the list, not the one name left.
  screen.Type("h").Key(console::kKeyEnter).Then([&] {
    EXPECT_NE(screen.Find("Select Radioisotope of Hydrogen...").first, 0);
  });
  screen.Key(console::kKeyEscape);
  for (const std::string typed : {"he", "Helium"}) {
    screen.Type(typed).Key(console::kKeyEnter).Then([&, typed] {
      SCOPED_TRACE(typed);
      EXPECT_NE(screen.Find("No isotopes of Helium in Tarvik; continue?").first, 0);
      EXPECT_NE(screen.Find(" Dose Rate Coefficient Data Set ").first, 0);
    });
    screen.Type("y");
  }
  screen.Type("helium").Key(console::kKeyEnter).Type("n");
  EXPECT_EQ(RunViewer(), 0);
  EXPECT_EQ(screen.Find("Tarvik Dose Coefficient Viewer").first, 0) << "No ends without the closing splash";
}

}  // namespace
