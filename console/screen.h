// The screen services every screen of the viewer uses. The console is 114 columns by 41 rows;
// rows and columns count from 1. All calls come from one thread, the viewer's main thread.
//
// Output goes to a grid of cells and reaches the terminal when input is next asked for (or a pause
// or a box needs it), so a screen is shown whole. Input is handed on as text: the empty text when
// nothing is pending; one character for a key; character 0 and the console's scan code for a key
// without a character; four characters for a mouse event: 255, 255, the event code (4 press,
// 2 double-click) and the button bits (1 left). Pointer moves only move the pointer.
#pragma once

#include <string>
#include <string_view>

// Moves the cursor. A value outside the console keeps that coordinate as it was.
void Locate(int row, int column);
// Colours 0 to 15 for the text written afterwards and for ClearScreen; any other value leaves
// that colour unchanged.
void SetColor(int foreground, int background = -1);
// The console colours the viewer's screens use.
inline constexpr int kBlue = 1;
inline constexpr int kGrey = 7;
inline constexpr int kLightGreen = 10;
inline constexpr int kLightRed = 12;
inline constexpr int kYellow = 14;
inline constexpr int kWhite = 15;
// Writes at the cursor in the current colours; the cursor moves on, continuing on the next row at
// the right edge (and scrolling the screen up at the bottom right).
void PrintText(std::string_view text);
// PrintText, then the cursor goes to column 1 of the next row; on the last row the screen scrolls
// up one row.
void PrintLine(std::string_view text);
// The whole console becomes blanks in the current colours; cursor to row 1, column 1.
void ClearScreen();
void HideCursor();
void ShowCursor();
void SetTitle(std::string_view text);
// Discards all pending key and mouse input (pointer moves still move the pointer).
void FlushInput();
// The next input as text, without waiting; empty when nothing is pending.
std::string PollInput();
// As PollInput, but waits until there is input.
std::string WaitInput();

namespace console {

// Waits until input of any kind (a key, a click, a pointer move) is pending or timeout_ms have
// passed, without taking it; for polling loops that must not spin.
void WaitForActivity(int timeout_ms);
// A pause that shows the screen first. In tests it takes no real time.
void Pause(int ms);
// While on, the chart's keyboard pointer rests: the arrow keys and Enter reach the program as
// keys, for a line typed on the chart's screen.
void SetTypingOnChart(bool on);

// A line of text on the chart's screen, such as the keys the chart takes: shown while the graphics
// area shows its picture with no box up over it, unless ShowChartHint(false) has taken it down. It
// is drawn over the console text from (row, column) in the colours given, cut at the right edge
// and never written into the last cell of the last row (which scrolls some terminals); the console
// text under it is kept and shows whenever the line does not. The empty text shows none.
void SetChartHint(int row, int column, std::string_view text, int foreground, int background);
// Takes the chart's line down (false) while the chart takes keys for something else (a line typed
// on it, a program it waits for), or puts it back (true), with whatever is drawn next.
void ShowChartHint(bool shown);

// For a screen that draws what each key did (a line being typed) but takes the input that has
// come already before it draws, so that a burst (a paste, keys typed ahead) is drawn once and not
// once a key: true once it has gone on taking input for a tenth of a second since the screen was
// last shown whole (a frame shown, or a wait for input, which shows the screen first), so that it
// draws now and a flood of input is still seen. It does not wait and shows nothing.
bool DrawOverdue();

// What one key did to a line being typed (the chart's finder, the pager's search).
enum class LineEdit { kChanged, kEnter, kClosed, kIgnored };
// Applies `key` (a key as PollInput's one-character text gives it; -1 for anything else) to
// `line`: a printable character is added while the line is shorter than `most`, Backspace (BS or
// DEL) takes the last one back or closes an empty line, Escape closes it, Enter ends it; anything
// else is ignored.
LineEdit EditLine(std::string& line, int key, std::size_t most);

}  // namespace console
