// The screen services on the in-memory screen: what the user would see, cell by cell.
#include <gtest/gtest.h>

#include "console/headless_backend.h"
#include "console/kits.h"
#include "console/screen.h"
#include "console/session.h"

namespace console {
namespace {

class ScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { Attach(&screen); }
  void TearDown() override { Attach(nullptr); }
  // Shows what was drawn so far, as the next input wait would.
  void Show() { PollInput(); }

  HeadlessBackend screen;
};

TEST_F(ScreenTest, TextTakesTheColoursSetBeforeIt) {
  SetColor(15, 1);
  ClearScreen();
  Locate(3, 5);
  PrintText("ab");
  SetColor(14);  // background kept
  PrintText("c");
  SetColor(-1, 4);  // foreground kept
  PrintText("d");
  SetColor(16, 99);  // neither is a colour: both kept
  PrintText("e");
  Show();
  EXPECT_EQ(screen.Text(3, 5, 5), "abcde");
  EXPECT_EQ(screen.At(3, 5), (Cell{U'a', 15, 1}));
  EXPECT_EQ(screen.At(3, 7), (Cell{U'c', 14, 1}));
  EXPECT_EQ(screen.At(3, 8), (Cell{U'd', 14, 4}));
  EXPECT_EQ(screen.At(3, 9), (Cell{U'e', 14, 4}));
  EXPECT_EQ(screen.At(41, 114), (Cell{U' ', 15, 1})) << "ClearScreen paints every cell";
}

TEST_F(ScreenTest, LocateOutsideKeepsThatCoordinate) {
  struct Case {
    const char* what;
    int row, column;
    int expect_row, expect_column;
  };
  const Case cases[] = {
      {"both inside", 10, 20, 10, 20},     {"row 0", 0, 30, 5, 30},        {"row 42", 42, 30, 5, 30},
      {"column 0", 12, 0, 12, 7},          {"column 115", 12, 115, 12, 7}, {"both outside", -1, 200, 5, 7},
      {"the last cell", 41, 114, 41, 114},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Locate(5, 7);
    Locate(c.row, c.column);
    PrintText("X");
    Show();
    EXPECT_EQ(screen.At(c.expect_row, c.expect_column).ch, U'X');
    ClearScreen();
  }
}

TEST_F(ScreenTest, PrintTextWrapsAtTheRightEdge) {
  Locate(4, 110);
  PrintText("123456789");
  Show();
  EXPECT_EQ(screen.Text(4, 110, 5), "12345");
  EXPECT_EQ(screen.Text(5, 1, 4), "6789");
  EXPECT_EQ(screen.frame().cursor_row, 5);
  EXPECT_EQ(screen.frame().cursor_column, 5);
}

TEST_F(ScreenTest, PrintLineAfterAFullRowStartsOnlyOneNewRow) {
  Locate(6, 1);
  PrintLine(std::string(114, 'x'));
  PrintLine("next");
  Show();
  EXPECT_EQ(screen.Text(7, 1, 4), "next");
}

TEST_F(ScreenTest, PrintLineOnTheLastRowScrollsUp) {
  SetColor(15, 1);
  ClearScreen();
  Locate(1, 1);
  PrintLine("top");
  Locate(40, 1);
  PrintLine("row 40");
  SetColor(14, 2);
  PrintLine("row 41");  // cursor was on the last row: this line scrolls everything up
  Show();
  EXPECT_EQ(screen.Text(39, 1, 6), "row 40");
  EXPECT_EQ(screen.Text(40, 1, 6), "row 41");
  EXPECT_EQ(screen.Text(1, 1, 3), "   ") << "the top row scrolled away";
  EXPECT_EQ(screen.At(41, 1), (Cell{U' ', 14, 2})) << "the new row is blank in the current colours";
  EXPECT_EQ(screen.frame().cursor_row, 41);
  EXPECT_EQ(screen.frame().cursor_column, 1);
}

TEST_F(ScreenTest, TextPastTheBottomRightScrolls) {
  Locate(41, 113);
  PrintText("abc");
  Show();
  EXPECT_EQ(screen.Text(40, 113, 2), "ab");
  EXPECT_EQ(screen.Text(41, 1, 1), "c");
}

TEST_F(ScreenTest, CursorAndTitle) {
  HideCursor();
  SetTitle("one");
  Show();
  EXPECT_FALSE(screen.frame().cursor_visible);
  ShowCursor();
  Show();
  EXPECT_TRUE(screen.frame().cursor_visible);
  EXPECT_EQ(screen.title(), "one");
}

TEST_F(ScreenTest, InputReachesTheProgramAsText) {
  screen.Type("a").Key(kKeyEscape).Key(kKeyUp).Key(kKeyF12).Click(10, 12).DoubleClick(20, 21).MoveTo(1, 1);
  screen.Type(".");
  std::vector<std::string> texts;
  for (std::string text; text != ".";) {
    text = PollInput();
    if (text.empty())
      WaitForActivity(1000);
    else if (text != ".")
      texts.push_back(text);
  }
  const std::vector<std::string> expected = {
      "a",
      "\x1b",
      std::string("\0\x48", 2),
      std::string("\0\x86", 2),
      "\xff\xff\x04\x01",  // the click
      "\xff\xff\x04\x01",
      "\xff\xff\x02\x01",  // a double-click: its first press, then the double
  };
  EXPECT_EQ(texts, expected);
  EXPECT_EQ(PollInput(), "");
}

TEST_F(ScreenTest, DoubleClickIsASecondPressOnTheSameCellSoonAfter) {
  struct Case {
    const char* what;
    int second_column;
    int gap_ms;
    bool is_double;
  };
  const Case cases[] = {
      {"same cell, 100 ms later", 5, 100, true},
      {"same cell, 500 ms later", 5, 500, true},
      {"same cell, 600 ms later", 5, 600, false},
      {"the next cell, at once", 6, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen.Wait(5000).Press(5, 5).Wait(c.gap_ms).Press(c.second_column, 5).Key('.');
    int doubles = 0, presses = 0;
    for (std::string text; text != ".";) {
      WaitForActivity(10000);
      text = PollInput();
      if (text == "\xff\xff\x04\x01") ++presses;
      if (text == "\xff\xff\x02\x01") ++doubles;
    }
    EXPECT_EQ(presses, c.is_double ? 1 : 2);
    EXPECT_EQ(doubles, c.is_double ? 1 : 0);
  }
}

TEST_F(ScreenTest, FlushInputDropsPendingInputButTheMoveStays) {
  ConsoleGfx(2, 2, 99, 32);
  GfxWindow(5);
  screen.Type("abc").MoveTo(12, 9).MoveTo(30, 3).Press(30, 3).TypedAhead().Type("d");
  FlushInput();
  EXPECT_EQ(PollInput(), "") << "input still to come is not pending yet";
  EXPECT_EQ(MouseOverX(), (2 * 28 + 1) * 512 / 99) << "the pointer is where the last event put it";
  EXPECT_EQ(WaitInput(), "d");
}

// A move and what came with it in one burst: the poll passes over the move (the pointer already
// stands there) to the key or press, so that a flush after the poll cannot drop it. A move that
// takes the pointer elsewhere ends the look, so that the caller sees the pointer first.
TEST_F(ScreenTest, PollInputPassesOverMovesToWhatCameWithThem) {
  ConsoleGfx(2, 2, 99, 32);
  GfxWindow(5);
  struct Case {
    const char* what;
    std::function<void(HeadlessBackend&)> burst;
    std::string polled;
  };
  const std::vector<Case> cases = {
      {"a move, then a press there", [](HeadlessBackend& s) { s.MoveTo(6, 29).Press(6, 29); },
       "\xff\xff\x04\x01"},
      {"a move, then a key", [](HeadlessBackend& s) { s.MoveTo(6, 29).Type("x"); }, "x"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen.Wait(5000).MoveTo(40, 10);
    WaitForActivity(10000);
    FlushInput();
    // The burst's first move is read by a wait, the rest is there already when the poll looks.
    c.burst(screen);
    screen.TypedAhead();
    WaitForActivity(10000);
    EXPECT_EQ(PollInput(), c.polled);
  }
  // The pointer moving elsewhere in the same look: nothing yet, and the press comes next.
  screen.MoveTo(6, 29);
  WaitForActivity(10000);
  screen.MoveTo(50, 12).Press(50, 12).TypedAhead();
  EXPECT_EQ(PollInput(), "");
  EXPECT_EQ(MouseOverX(), (2 * 48 + 1) * 512 / 99);
  EXPECT_EQ(WaitInput(), "\xff\xff\x04\x01");
}

TEST_F(ScreenTest, WaitInputWaitsPastMovesAndPauses) {
  screen.MoveTo(3, 3).Wait(5000).MoveTo(4, 4).Type("z");
  EXPECT_EQ(WaitInput(), "z");
}

TEST_F(ScreenTest, PointerUnitsOverTheGraphicsArea) {
  ConsoleGfx(2, 2, 99, 32);
  GfxWindow(5);
  struct Case {
    const char* what;
    int column, row;
    int x, y;
  };
  const Case cases[] = {
      {"top left cell", 2, 2, 5, 8},
      {"bottom right cell", 100, 33, 1018, 504},
      {"left of the area", 1, 10, kPointerOutside, kPointerOutside},
      {"right of the area", 101, 10, kPointerOutside, kPointerOutside},
      {"above the area", 50, 1, kPointerOutside, kPointerOutside},
      {"below the area", 50, 34, kPointerOutside, kPointerOutside},
      {"inside the Check Data Files button", 5, 29, 36, 440},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen.MoveTo(c.column, c.row);
    WaitForActivity(10);
    PollInput();
    EXPECT_EQ(MouseOverX(), c.x);
    EXPECT_EQ(MouseOverY(), c.y);
  }
  GfxWindow(0);  // console text shown: the area does not take the pointer
  EXPECT_EQ(MouseOverX(), kPointerOutside);
}

TEST_F(ScreenTest, TooSmallATerminalShowsWhyAndWaits) {
  Locate(10, 10);
  PrintText("kept");
  bool seen_message = false;
  screen.ResizeTo(80, 24)
      .Then([&] {
        ASSERT_FALSE(screen.message().empty());
        EXPECT_NE(screen.message()[0].find("at least 114 columns x 41 rows"), std::string::npos);
        EXPECT_NE(screen.message()[1].find("80 x 24"), std::string::npos);
        seen_message = true;
      })
      .Type("x")  // ignored while too small
      .ResizeTo(114, 41)
      .Type("y");
  EXPECT_EQ(WaitInput(), "y");
  EXPECT_TRUE(seen_message);
  EXPECT_EQ(screen.Text(10, 10, 4), "kept") << "the screen comes back as it was";
}

}  // namespace
}  // namespace console
