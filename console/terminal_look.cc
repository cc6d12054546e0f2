#include "console/terminal_look.h"

namespace console {
namespace {

constexpr int kBright = 8;

// The console numbers red 4 and blue 1; curses the other way round.
short CursesColour(int console_colour) {
  const int c = console_colour & 15;
  return static_cast<short>(((c & 1) << 2) | (c & 2) | ((c & 4) >> 2) | (c & 8));
}

short Dark(short curses_colour) { return static_cast<short>(curses_colour & 7); }

}  // namespace

TerminalLook LookOnTerminal(int fg, int bg, TerminalColours colours, bool has_reverse) {
  TerminalLook look;
  switch (colours) {
    case TerminalColours::kSixteen:
      look.fg = CursesColour(fg);
      look.bg = CursesColour(bg);
      break;
    case TerminalColours::kEight:
      if ((bg & kBright) != 0 && has_reverse) {
        look.fg = Dark(CursesColour(bg));
        look.bg = Dark(CursesColour(fg));
        look.bold = true;
        look.reverse = true;
      } else {
        look.fg = Dark(CursesColour(fg));
        look.bg = Dark(CursesColour(bg));
        look.bold = (fg & kBright) != 0;
      }
      break;
    case TerminalColours::kNone:
      // A light or coloured background on the black or blue page.
      look.reverse = has_reverse && (bg & 15) != 0 && (bg & 15) != 1;
      break;
  }
  return look;
}

}  // namespace console
