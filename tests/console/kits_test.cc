// Our kits on the in-memory screen: list box, message box, splash box and the document pager.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "console/headless_backend.h"
#include "console/kits.h"
#include "console/screen.h"
#include "console/session.h"
#include "tests/support/temp_folder.h"

namespace console {
namespace {

class KitsTest : public ::testing::Test {
 protected:
  void SetUp() override { Attach(&screen); }
  void TearDown() override { Attach(nullptr); }
  HeadlessBackend screen;
};

const std::vector<std::string> kEntries = {
    "Fe-52\t8.275  h", "Fe-55\t2.737  y", "Fe-59\t44.495 d", "Fe-60\t2.62E6 y", "", "never shown"};

TEST_F(KitsTest, ListBoxShowsEntriesWithTabsExpanded) {
  screen.Then([&] {
    auto [row, column] = screen.Find("Select Radioisotope of Iron...");
    ASSERT_NE(row, 0);
    auto [entry_row, entry_column] = screen.Find("Fe-52   8.275  h");
    ASSERT_NE(entry_row, 0) << "the TAB reaches column 9 of the entry";
    EXPECT_EQ(screen.At(entry_row, entry_column).bg, 1) << "the first entry starts highlighted";
    EXPECT_EQ(screen.Find("Fe-60   2.62E6 y").first, entry_row + 3);
    EXPECT_EQ(screen.Find("never shown").first, 0) << "entries end at the first empty one";
  });
  screen.Key(kKeyEscape);
  EXPECT_EQ(ConsoleListBox(1, 32766, 0, "Select Radioisotope of Iron...", " ", kEntries, 1, 2, 0), "");
  PollInput();
  EXPECT_EQ(screen.Find("Fe-52").first, 0) << "the box is gone";
}

TEST_F(KitsTest, ListBoxChoices) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> script;
    std::string result;
  };
  const std::vector<Case> cases = {
      {"Enter on the first", [](HeadlessBackend& s) { s.Key(kKeyEnter); }, "1"},
      {"Down twice", [](HeadlessBackend& s) { s.Key(kKeyDown).Key(kKeyDown).Key(kKeyEnter); }, "3"},
      {"Up stops at the top", [](HeadlessBackend& s) { s.Key(kKeyUp).Key(kKeyEnter); }, "1"},
      {"End", [](HeadlessBackend& s) { s.Key(kKeyEnd).Key(kKeyEnter); }, "4"},
      {"Down stops at the end", [](HeadlessBackend& s) { s.Key(kKeyEnd).Key(kKeyDown).Key(kKeyEnter); }, "4"},
      {"PgDn then Home", [](HeadlessBackend& s) { s.Key(kKeyPgDn).Key(kKeyHome).Key(kKeyEnter); }, "1"},
      {"Escape after moving", [](HeadlessBackend& s) { s.Key(kKeyDown).Key(kKeyEscape); }, ""},
      {"other keys ignored", [](HeadlessBackend& s) { s.Type("x7").Key(kKeyEnter); }, "1"},
      // Typed ahead: the mass number, or the name's start; characters close together are one text.
      {"a mass number typed", [](HeadlessBackend& s) { s.Type("59").Key(kKeyEnter); }, "3"},
      {"a name's start typed", [](HeadlessBackend& s) { s.Type("FE-6").Key(kKeyEnter); }, "4"},
      {"without the dash", [](HeadlessBackend& s) { s.Type("fe59").Key(kKeyEnter); }, "3"},
      {"close together", [](HeadlessBackend& s) { s.Type("55").Key(kKeyEnter); }, "2"},
      {"after a pause, anew", [](HeadlessBackend& s) { s.Type("5").Wait(1500).Type("5").Key(kKeyEnter); },
       "1"},
      {"nothing found: the last character alone", [](HeadlessBackend& s) { s.Type("596").Key(kKeyEnter); },
       "4"},
      // The wheel, three entries a step.
      {"wheel down", [](HeadlessBackend& s) { s.Wheel(1, 50, 20).Key(kKeyEnter); }, "4"},
      {"wheel up stops at the top",
       [](HeadlessBackend& s) { s.Wheel(1, 50, 20).Wheel(-1, 50, 20).Wheel(-1, 50, 20).Key(kKeyEnter); },
       "1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.script(screen);
    EXPECT_EQ(ConsoleListBox(1, 32766, 0, "Pick", " ", kEntries, 1, 2, 0), c.result);
  }
}

TEST_F(KitsTest, ListBoxClickChoosesTheEntryUnderIt) {
  int row = 0, column = 0;
  screen.Then([&] { std::tie(row, column) = screen.Find("Fe-59"); });
  screen.Then([&] { screen.Click(column + 3, row); });
  EXPECT_EQ(ConsoleListBox(1, 32766, 0, "Pick", " ", kEntries, 1, 2, 0), "3");
  screen.Then([&] { screen.Click(1, 1).Key(kKeyEscape); });  // outside the box: nothing
  EXPECT_EQ(ConsoleListBox(1, 32766, 0, "Pick", " ", kEntries, 1, 2, 0), "");
}

// Keys that have come already are taken whole before the list box draws again: a paste gives one
// frame, and the highlight ends where the keys one by one would leave it.
TEST_F(KitsTest, ListBoxDrawsABurstOfKeysOnce) {
  int frames = 0;
  screen.Then([&] { frames = screen.changed_frames(); });
  screen.Type(std::string(500, 'x')).Key(kKeyEnd).Key(kKeyUp).Type("fe59").TypedAhead().Then([&] {
    EXPECT_EQ(screen.changed_frames() - frames, 1);
    auto [row, column] = screen.Find("Fe-59");
    ASSERT_NE(row, 0);
    EXPECT_EQ(screen.At(row, column).bg, 1) << "Fe-59 highlighted";
  });
  screen.Key(kKeyDown).Key(kKeyEnter);
  EXPECT_EQ(ConsoleListBox(1, 32766, 0, "Pick", " ", kEntries, 1, 2, 0), "4");
}

TEST_F(KitsTest, LongListScrollsToKeepTheHighlightInView) {
  std::vector<std::string> many;
  for (int i = 1; i <= 40; ++i) many.push_back("Nuc-" + std::to_string(i));
  screen.Key(kKeyEnd).Then([&] {
    EXPECT_NE(screen.Find("Nuc-40").first, 0);
    EXPECT_EQ(screen.Find("Nuc-1 ").first, 0);
  });
  screen.Key(kKeyEnter);
  EXPECT_EQ(ConsoleListBox(3, 32766, 0, "Pick", " ", many, 1, 2, 0), "40");
}

TEST_F(KitsTest, MessageBoxAnswers) {
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> script;
    int answer;
  };
  const std::vector<Case> cases = {
      {"Y", [](HeadlessBackend& s) { s.Type("Y"); }, 6},
      {"y", [](HeadlessBackend& s) { s.Type("y"); }, 6},
      {"Enter", [](HeadlessBackend& s) { s.Key(kKeyEnter); }, 6},
      {"N", [](HeadlessBackend& s) { s.Type("N"); }, 7},
      {"Escape", [](HeadlessBackend& s) { s.Key(kKeyEscape); }, 7},
      {"other keys wait", [](HeadlessBackend& s) { s.Type("q1 ").Type("n"); }, 7},
      {"click on Yes",
       [](HeadlessBackend& s) {
         s.Then([&s] {
           auto [r, c] = s.Find("[ Yes ]");
           s.Click(c + 2, r);
         });
       },
       6},
      {"click on No",
       [](HeadlessBackend& s) {
         s.Then([&s] {
           auto [r, c] = s.Find("[ No ]");
           s.Click(c, r);
         });
       },
       7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.script(screen);
    EXPECT_EQ(ConsoleMessageBox("No isotopes of Helium in Tarvik; continue?", 4,
                                "Dose Rate Coefficient Data Set", 0, 0),
              c.answer);
  }
}

TEST_F(KitsTest, MessageBoxShowsTextAndTitle) {
  screen.Then([&] {
    EXPECT_NE(screen.Find("No isotopes of Helium in Tarvik; continue?").first, 0);
    EXPECT_NE(screen.Find(" Dose Rate Coefficient Data Set ").first, 0);
  });
  screen.Type("y");
  ConsoleMessageBox("No isotopes of Helium in Tarvik; continue?", 4, "Dose Rate Coefficient Data Set", 0, 0);
}

TEST_F(KitsTest, SplashStaysBrieflyThenGoes) {
  SplashBoxShow(131, 900, 0, 0, "Tarvik Dose Coefficient Viewer", "line two", "line three", 2, 0);
  EXPECT_NE(screen.Find("Tarvik Dose Coefficient Viewer").first, 0);
  EXPECT_NE(screen.Find("line three").first, 0);
  EXPECT_GE(screen.slept_ms(), 600);
  EXPECT_LT(screen.slept_ms(), 1000);
  SplashBoxHide();
  PollInput();
  EXPECT_EQ(screen.Find("line two").first, 0);
}

TEST_F(KitsTest, PagerScrollsTheDocumentAndGoesBack) {
  const TempFolder folder;
  const std::filesystem::path path = folder / "tarvik_pager_test.txt";
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i <= 100; ++i) out << "line " << i << "\r\n";
  }
  std::vector<std::string> seen;
  auto top_line = [&] { seen.push_back(screen.Text(2, 1, 8)); };
  screen.Then(top_line)
      .Key(kKeyPgDn)
      .Then(top_line)
      .Key(kKeyDown)
      .Then(top_line)
      .Key(kKeyEnd)
      .Then(top_line)
      .Key(kKeyPgUp)
      .Then(top_line)
      .Key(kKeyHome)
      .Then(top_line)
      .Type("q");
  EXPECT_TRUE(ShowDocument(path.string(), "Test"));
  EXPECT_EQ(seen, (std::vector<std::string>{"line 1  ", "line 40 ", "line 41 ", "line 62 ", "line 23 ",
                                            "line 1  "}));
}

// The keys a pager's users type without thinking, beside the console's own: each row opens the
// document afresh, types its keys and looks at the top line and the bottom row.
TEST_F(KitsTest, PagerTakesTheKeysOfLess) {
  const TempFolder folder;
  const std::filesystem::path path = folder / "tarvik_pager_test.txt";
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i <= 100; ++i) out << (i % 30 == 0 ? "Half-life " : "line ") << i << "\r\n";
  }
  const std::string keys =
      " Space/PgDn b/PgUp: page  j/Down k/Up: line  g/Home G/End: top/end  /: find  n: next  N: previous  "
      "Escape/q: back";
  struct Case {
    const char* what;
    std::string typed;
    std::string top_line;    // then, at the top of the text
    std::string bottom_row;  // and how the bottom row begins
    int found_row = 0;       // the row of the line found, standing out, if any
  };
  const std::vector<Case> cases = {
      {"Space: a page down", " ", "line 40     ",
       " Up, Down, PgUp, PgDn, Home, End: move    /: find    ?: keys"},
      {"b: a page up, from the end", "  b", "line 23     ", " Up, Down, Pg"},
      {"b at the top stays", "b", "line 1      ", " Up, Down, Pg"},
      {"j: a line down", "jj", "line 3      ", " Up, Down, Pg"},
      {"k: a line up", "jjk", "line 2      ", " Up, Down, Pg"},
      {"k at the top stays", "k", "line 1      ", " Up, Down, Pg"},
      {"G: the end", "G", "line 62     ", " Up, Down, Pg"},
      {"g: the top", "Gg", "line 1      ", " Up, Down, Pg"},
      {"j at the end stays", "Gj", "line 62     ", " Up, Down, Pg"},
      // N goes up from the last line found; past the first it says so, and then starts at the end.
      {"n then N", "/half\rnN", "Half-life 30", " Up, Down, Pg", 2},
      {"N above the first", "/half\rN", "Half-life 30", " Not found above: half    (N: from the end again)"},
      {"N from the end again", "/half\rNN", "line 62     ", " Up, Down, Pg", 30},
      {"N, n: back down", "/half\rNNNn", "line 62     ", " Up, Down, Pg", 30},
      {"N with nothing sought", "N", "line 1      ", " Up, Down, Pg"},
      // "?" lists every key on the bottom row, until the next key; the text stays where it was.
      {"?: the keys", " ?", "line 40     ", keys},
      {"the next key: the bottom row as before", "?j", "line 2      ", " Up, Down, Pg"},
      {"? typed into a search is sought", "/?\r", "line 1      ", " Not found below: ?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen.Type(c.typed);  // "\r" is Enter
    screen.Then([&] {
      EXPECT_EQ(screen.Text(2, 1, 12), c.top_line);
      EXPECT_EQ(screen.Text(41, 1, static_cast<int>(c.bottom_row.size())), c.bottom_row);
      for (int row = 2; row <= 40; ++row) EXPECT_EQ(screen.At(row, 1).bg, row == c.found_row ? 14 : 1) << row;
    });
    screen.Type("q");
    EXPECT_TRUE(ShowDocument(path.string(), "Test"));
  }
  // Escape goes back as q does.
  screen.Key('j').Key(kKeyEscape);
  EXPECT_TRUE(ShowDocument(path.string(), "Test"));
  EXPECT_TRUE(screen.script_done());
}

TEST_F(KitsTest, PagerFindsTextAsLessDoes) {
  const TempFolder folder;
  const std::filesystem::path path = folder / "tarvik_pager_test.txt";
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i <= 100; ++i) out << (i % 30 == 0 ? "Half-life " : "line ") << i << "\r\n";
  }
  std::vector<std::string> seen;
  auto top_line = [&] { seen.push_back(screen.Text(2, 1, 12)); };
  screen.Type("/half").Then([&] { EXPECT_EQ(screen.Text(41, 1, 13), " Find: half_ "); });
  screen.Key(kKeyEnter).Then(top_line).Then([&] {
    EXPECT_EQ(screen.At(2, 1).bg, 14) << "the line found stands out";
    EXPECT_EQ(screen.Text(41, 1, 8), " Up, Dow");
  });
  screen.Type("n").Then(top_line).Type("n").Then(top_line);  // the last match stays in view, below the top
  screen.Type("n").Then([&] { EXPECT_EQ(screen.Text(41, 1, 25), " Not found below: half   "); });
  screen.Type("n").Then(top_line);  // from the top again
  // Escape or Backspace with nothing typed leaves the search, not the document.
  screen.Type("/x").Key(8).Key(8).Type("/").Key(kKeyEscape).Then(top_line);
  screen.Wheel(1, 10, 10).Then(top_line);
  screen.Type("q");
  EXPECT_TRUE(ShowDocument(path.string(), "Test"));
  EXPECT_EQ(seen, (std::vector<std::string>{"Half-life 30", "Half-life 60", "line 62     ", "Half-life 30",
                                            "Half-life 30", "line 33     "}));
}

// Documents up to the bound open whatever their shape, held compactly (a line end is not a string
// of its own): End reaches the last line, and a search finds what is in it.
TEST_F(KitsTest, PagerOpensTheLargestDocumentsOfAnyShape) {
  constexpr std::size_t kLargest = 16 << 20;
  const TempFolder folder;
  const std::filesystem::path path = folder / "large.txt";
  struct Case {
    const char* what;
    char fill;  // the file is this byte over and over, then the last text
    std::string last;
    int lines;
    int last_row;           // where the last line is shown after End
    std::string last_line;  // and how it begins
  };
  const std::vector<Case> cases = {
      {"line ends alone, then one line", '\n', "the end\n", int{kLargest - 7}, 40, "the end "},
      {"one line", 'x', "the end", 1, 2, "xxxxxxxx"},
      {"one line of TABs, eight times as wide shown", '\t', "the end", 1, 2, "        "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << std::string(kLargest - c.last.size(), c.fill) << c.last;
    ASSERT_EQ(std::filesystem::file_size(path), kLargest);
    // (Past a million lines the bottom row has no room for the whole count.)
    const std::string shown = std::to_string(std::max(1, c.lines - 38)) + "-" + std::to_string(c.lines) +
                              " of ";
    screen.Key(kKeyEnd).Then([&] {
      EXPECT_NE(screen.Row(41).find("lines " + shown), std::string::npos) << screen.Row(41);
      EXPECT_EQ(screen.Text(c.last_row, 1, 8), c.last_line);
    });
    screen.Key(kKeyHome).Type("/The End").Key(kKeyEnter).Then([&] {
      EXPECT_EQ(screen.At(c.last_row, 1).bg, 14) << "the last line found";
      EXPECT_EQ(screen.Text(c.last_row, 1, 8), c.last_line);
    });
    screen.Type("q");
    EXPECT_TRUE(ShowDocument(path.string(), "Test"));
  }
}

// A search looks at a line as it is shown, its TABs expanded, however long the line.
TEST_F(KitsTest, PagerFindsTextAsItIsShown) {
  const TempFolder folder;
  const std::filesystem::path path = folder / "tabs.txt";
  struct Case {
    const char* what;
    std::string line;
    std::string sought;
    bool found;
  };
  const std::vector<Case> cases = {
      {"the blanks a TAB shows", "x\tyz", "x       y", true},
      {"no more blanks than it shows", "x\tyz", "x        y", false},
      // A long line is expanded a piece of 4096 bytes at a time.
      {"a match across two pieces", "\t" + std::string(4090, 'a') + "needle", "aneedle", true},
      {"a TAB in the second piece, one column wide there", "\t" + std::string(4094, 'a') + "x\tb", "x b",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(path, std::ios::binary | std::ios::trunc) << "first\n" << c.line << "\nlast\n";
    screen.Type("/" + c.sought).Key(kKeyEnter).Then([&] { EXPECT_EQ(screen.At(3, 1).bg, c.found ? 14 : 1); });
    screen.Type("q");
    EXPECT_TRUE(ShowDocument(path.string(), "Test"));
  }
}

// What has come already is taken whole before the pager draws again: a paste into the search
// line, or keys typed ahead, gives one frame and leaves the pager as the keys one by one would.
// Input that keeps coming for longer than a tenth of a second is drawn as it goes.
TEST_F(KitsTest, PagerDrawsABurstOfInputOnce) {
  const TempFolder folder;
  const std::filesystem::path path = folder / "tarvik_pager_test.txt";
  {
    std::ofstream out(path, std::ios::binary);
    for (int i = 1; i <= 100; ++i) out << (i % 30 == 0 ? "Half-life " : "line ") << i << "\r\n";
  }
  std::string rubbed_out;
  for (int i = 0; i < 500; ++i) rubbed_out += "x\b";
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> burst;  // typed ahead, in one go
    std::string top_line;                         // then, at the top of the text
    std::string bottom_row;                       // and the start of the bottom row
    std::function<void(HeadlessBackend&)> leave;
    int frames = 1;
  };
  const auto quit = [](HeadlessBackend& s) { s.Type("q"); };
  const std::vector<Case> cases = {
      {"a paste into the search line, rubbed out and typed again",
       [&](HeadlessBackend& s) { s.Type("/" + rubbed_out + "half"); }, "line 1      ", " Find: half_ ",
       [](HeadlessBackend& s) { s.Key(kKeyEscape).Type("q"); }},
      {"a search and its next match", [](HeadlessBackend& s) { s.Type("/half").Key(kKeyEnter).Type("n"); },
       "Half-life 60", " Up, Down, Pg", quit},
      {"keys that move", [](HeadlessBackend& s) { s.Key(kKeyPgDn).Key(kKeyDown).Key(kKeyDown); },
       "line 42     ", " Up, Down, Pg", quit},
      // Drawn at the first key taken past the tenth of a second, and at the end.
      {"keys that go on for longer",
       [](HeadlessBackend& s) { s.Key(kKeyPgDn).Wait(150).Key(kKeyDown).Key(kKeyDown); }, "line 42     ",
       " Up, Down, Pg", quit, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int frames = 0;
    screen.Then([&] { frames = screen.changed_frames(); });
    c.burst(screen);
    screen.TypedAhead().Then([&] {
      EXPECT_EQ(screen.changed_frames() - frames, c.frames);
      EXPECT_EQ(screen.Text(2, 1, 12), c.top_line);
      EXPECT_EQ(screen.Text(41, 1, 13), c.bottom_row);
    });
    c.leave(screen);
    EXPECT_TRUE(ShowDocument(path.string(), "Test"));
  }
}

TEST_F(KitsTest, PagerNamesAMissingFile) {
  screen.Then([&] {
    auto [row, column] = screen.Find("Can't open no/such/file.txt: No such file or directory");
    EXPECT_NE(row, 0);
  });
  screen.Key(kKeyEnter);
  EXPECT_FALSE(ShowDocument("no/such/file.txt", "Test"));
}

#ifndef _WIN32
// Only regular files of a sane size are shown; anything else is named and refused at once,
// never waited on or read without end.
TEST_F(KitsTest, PagerRefusesWhatIsNoDocument) {
  const TempFolder folder;
  const std::filesystem::path dir = folder.path();
  std::filesystem::create_directories(dir / "a folder");
  ASSERT_EQ(::mkfifo((dir / "a fifo").c_str(), 0600), 0);
  std::filesystem::create_symlink("/dev/zero", dir / "endless");
  std::filesystem::resize_file((std::ofstream(dir / "huge").close(), dir / "huge"), (16 << 20) + 1);
  const std::pair<const char*, const char*> cases[] = {
      {"a folder", "it is not a regular file"},
      {"a fifo", "it is not a regular file"},
      {"endless", "it is not a regular file"},
      {"huge", "it is larger than 16 MiB"},
  };
  for (const auto& [name, why] : cases) {
    const std::string path = (dir / name).string();
    screen.Then([&] { EXPECT_NE(screen.Find("Can't open " + path + ": " + why).first, 0) << name; });
    screen.Key(kKeyEnter);
    EXPECT_FALSE(ShowDocument(path, "Test")) << name;
  }
}
#endif

}  // namespace
}  // namespace console
