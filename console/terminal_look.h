// How a cell's console colours are shown by a terminal that has 16 colours, 8 or none: what the
// terminal backend asks curses for, decided here without a terminal.
#pragma once

namespace console {

enum class TerminalColours {
  kNone,     // no colours at all
  kEight,    // the dark half only: no bright backgrounds, a bright foreground only through bold
  kSixteen,  // 16 or more
};

// The colours in curses' numbering (red 1, blue 4: the console's the other way round), and the
// attributes to draw them with.
struct TerminalLook {
  short fg = 0;
  short bg = 0;
  bool bold = false;
  bool reverse = false;
  friend bool operator==(const TerminalLook&, const TerminalLook&) = default;
};

// The look of a cell of console colours fg and bg (0 to 15; bit 8 bright):
// - 16 colours: the colours as they are.
// - 8 colours: a bright foreground is its dark colour in bold, which terminals of 8 colours show
//   bright. A bright background (the pointer's highlight, black on bright yellow; the line the
//   pager found) has no colour of its own there, and its dark colour would hardly stand out from
//   the colours around it: it is drawn in reverse video, the background's colour as the bold
//   foreground and the foreground's dark colour as the background, so that a terminal that shows bold bright
//   shows the bright background itself and any other the dark one, reversed and bold, unlike every
//   other cell. Without reverse video (`has_reverse`) it falls back to its dark colour.
// - No colours: black and blue backgrounds (the page) are plain, any other background (boxes,
//   buttons, highlights) reverse video where the terminal has it; the colours are not used.
TerminalLook LookOnTerminal(int fg, int bg, TerminalColours colours, bool has_reverse);

}  // namespace console
