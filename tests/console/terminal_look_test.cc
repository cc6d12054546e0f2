// How the console's colours are shown on terminals of 16 colours, 8 and none.
#include "console/terminal_look.h"

#include <gtest/gtest.h>

#include <vector>

namespace console {
namespace {

// Curses' colour numbers.
constexpr short kBlack = 0, kRed = 1, kGreen = 2, kYellow = 3, kBlue = 4, kCyan = 6, kGrey = 7;
constexpr short kBrightYellow = 11, kBrightWhite = 15;

TEST(TerminalLookTest, TheColoursEachTerminalCanShow) {
  struct Case {
    const char* what;
    int fg, bg;  // console colours
    TerminalColours colours;
    bool has_reverse;
    TerminalLook look;
  };
  const std::vector<Case> cases = {
      // 16 colours: the console's as they are, red and blue in curses' places.
      {"16: the page, bright white on blue", 15, 1, TerminalColours::kSixteen, true, {kBrightWhite, kBlue}},
      {"16: a button, bright white on red", 15, 4, TerminalColours::kSixteen, true, {kBrightWhite, kRed}},
      {"16: the pointer's highlight, black on bright yellow",
       0,
       14,
       TerminalColours::kSixteen,
       true,
       {kBlack, kBrightYellow}},
      {"16: the key hint, grey on blue", 7, 1, TerminalColours::kSixteen, true, {kGrey, kBlue}},
      // 8 colours: a bright foreground in bold, dark backgrounds as they are.
      {"8: the page", 15, 1, TerminalColours::kEight, true, {kGrey, kBlue, true, false}},
      {"8: a button", 15, 4, TerminalColours::kEight, true, {kGrey, kRed, true, false}},
      {"8: an element, black on cyan", 0, 3, TerminalColours::kEight, true, {kBlack, kCyan}},
      {"8: yellow text on blue", 14, 1, TerminalColours::kEight, true, {kYellow, kBlue, true, false}},
      // A bright background: reverse video of its colour in bold, which shows it bright where bold
      // is bright, and stands out reversed where it is not.
      {"8: the pointer's highlight", 0, 14, TerminalColours::kEight, true, {kYellow, kBlack, true, true}},
      {"8: a finder's name chosen, black on light green",
       0,
       10,
       TerminalColours::kEight,
       true,
       {kGreen, kBlack, true, true}},
      {"8: a bright foreground on it is dark",
       15,
       14,
       TerminalColours::kEight,
       true,
       {kYellow, kGrey, true, true}},
      {"8 without reverse video: the dark background",
       0,
       14,
       TerminalColours::kEight,
       false,
       {kBlack, kYellow}},
      // No colours: reverse video for what stands out by its background, nothing for the page.
      {"none: the page", 15, 1, TerminalColours::kNone, true, {0, 0, false, false}},
      {"none: black", 7, 0, TerminalColours::kNone, true, {0, 0, false, false}},
      {"none: a box", 0, 7, TerminalColours::kNone, true, {0, 0, false, true}},
      {"none: the pointer's highlight", 0, 14, TerminalColours::kNone, true, {0, 0, false, true}},
      {"none without reverse video", 0, 7, TerminalColours::kNone, false, {0, 0, false, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TerminalLook look = LookOnTerminal(c.fg, c.bg, c.colours, c.has_reverse);
    EXPECT_EQ(look.fg, c.look.fg);
    EXPECT_EQ(look.bg, c.look.bg);
    EXPECT_EQ(look.bold, c.look.bold);
    EXPECT_EQ(look.reverse, c.look.reverse);
  }
}

}  // namespace
}  // namespace console
