// Our kits in the console: splash box, list box, message box, the graphics area with its
// picture and pointer, and a document pager. They keep the names and arguments the viewer calls
// them with; arguments the console has no use for are taken and ignored.
#pragma once

#include <span>
#include <string>
#include <string_view>

// Console tools. InitConsoleTools, CustomFont and CustomIcon have nothing to set up in a terminal.
int InitConsoleTools(int, int, int, int, int* reserved, int);
int CustomFont(std::string_view face, int, int, int, int);
int CustomIcon(std::string_view icon_path);

// A centred box with the title and two lines. It stays up `milliseconds` (kept between 0.6 s and
// 0.9 s, so it is seen and never holds the user up), then Show returns with the box still shown;
// SplashBoxHide takes it away.
int SplashBoxShow(int style, int milliseconds, int, int, std::string_view title, std::string_view line2,
                  std::string_view line3, int, int);
void SplashBoxHide();

// The entries up to the first empty one, in a box under the prompt, the first highlighted. Up,
// Down, PgUp, PgDn, Home and End move, and so does the wheel (three entries a step); a character
// typed moves to the first entry whose first word, or the part of it after a "-", begins with the
// characters typed close together, case and dashes aside ("137", "134m", "cs-13", "cs13"). Enter
// or a left click on an entry chooses, Escape cancels. Returns the chosen entry's number (from 1)
// as decimal text, or the empty text. A TAB in an entry expands to the next multiple of 8 columns
// from the entry's first character. Style 3 is the scrolling box: it shows the highlight's place
// in the list ("3/12") in its bottom border; both styles scroll when the entries do not fit.
std::string ConsoleListBox(int style, int, int, std::string_view prompt, std::string_view,
                           std::span<const std::string> entries, int, int, int);
inline constexpr int kListBoxPlain = 1;
inline constexpr int kListBoxScrolling = 3;

// Style 4: Yes and No; Y or Enter gives 6, N or Escape 7, a click on a button chooses it.
// Style 0: one OK button; Enter, Escape or a click on it gives 1.
int ConsoleMessageBox(std::string_view text, int style, std::string_view title, int, int);
inline constexpr int kMessageBoxOk = 0;
inline constexpr int kMessageBoxYesNo = 4;
inline constexpr int kAnswerOk = 1;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

// The graphics area: top left cell at (column, row), `width` columns by `height` rows. It starts
// hidden; GfxWindow states 5 (the picture) and 2 (a box over the picture) show it, 0 and 3 show
// the console text, 1 takes the area down.
int ConsoleGfx(int column, int row, int width, int height);
// Measure 2: the area's width in cells; 7: its height in cells.
int GfxMetrics(int measure);
// Code 1: a width in cells to pointer units; code 2: a height in cells to pointer units.
int GfxConvert(int code, int value);
// Shows the picture registered under `path` (console/picture.h), or an empty area if none is.
int StretchImage(std::string_view path, int width, int height);
int GfxWindow(int state);
// GfxWindow's states.
inline constexpr int kGfxConsoleText = 0;
inline constexpr int kGfxAreaDown = 1;
inline constexpr int kGfxBoxOverPicture = 2;
inline constexpr int kGfxConsoleTextAgain = 3;
inline constexpr int kGfxPicture = 5;
// The pointer over the area in pointer units, for the cell (c, r) counted from the area's top left
// from 0: x = floor((c + 0.5) * 1024 / width), y = floor((r + 0.5) * 16). Both give 2147483392
// while the pointer is outside the area, or the area is not shown.
int MouseOverX();
int MouseOverY();
// Safe from any thread: asks for the area to be redrawn; the main thread's next screen operation
// does it.
void GfxRefresh(int);
// 0 the ordinary pointer, 32649 the hand.
void GfxCursor(int shape);

namespace console {

inline constexpr int kPointerOutside = 2147483392;

// Shows a text file in the console: Up, Down, PgUp, PgDn, Home, End and the wheel move, and so do
// k, j, b, Space, g and G as in less; "/" finds a text typed on the bottom row (without regard to
// case) below the last line found, which stands out, "n" the next below it and "N" the next above
// it; the bottom row says which lines are shown, or after "?" every key, until the next key.
// Escape or q goes back. A file that cannot be read, is no regular file or is larger than 16 MiB
// gives a message box naming it and why. The text is held once, with four bytes a line beside it,
// whatever the file's shape. Input that has come already is all taken before the pager draws again
// (see DrawOverdue). Returns whether it was shown.
bool ShowDocument(const std::string& path, std::string_view title);
// Opens a document with the system's "open" action where there is one (Windows), without waiting
// and without looking at the result; elsewhere shows it with ShowDocument.
void OpenDocument(const std::string& path, std::string_view title);
// True when OpenDocument hands documents to the system.
bool SystemOpensDocuments();
// A message box with an OK button under the title "Tarvik".
void ShowMessage(std::string_view text);
int PointerShape();

}  // namespace console
