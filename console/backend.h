// The seam between the screen services and what shows them: a real terminal or an in-memory
// screen for tests. The services keep every rule (wrapping, scrolling, colours, the graphics area,
// boxes) in shared code over a cell grid; a backend only shows finished frames and hands in input.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace console {

inline constexpr int kColumns = 114;
inline constexpr int kRows = 41;

// Colours are the console's 16: bit 1 blue, 2 green, 4 red, 8 bright.
struct Cell {
  char32_t ch = U' ';
  std::uint8_t fg = 7;
  std::uint8_t bg = 0;
  friend bool operator==(const Cell&, const Cell&) = default;
};

using CellGrid = std::array<Cell, kColumns * kRows>;

inline constexpr std::size_t CellIndex(int row, int column) {
  return static_cast<std::size_t>((row - 1) * kColumns + (column - 1));
}

struct Frame {
  CellGrid cells;
  bool cursor_visible = true;
  int cursor_row = 1;
  int cursor_column = 1;
  friend bool operator==(const Frame&, const Frame&) = default;
};

// Keys: 0..255 are the bytes typed; keys without a character are kExtendedKey + the console's
// scan code, which is what PollInput hands on after a character 0.
inline constexpr int kExtendedKey = 256;
enum Key : int {
  kKeyTab = 9,
  kKeyEscape = 27,
  kKeyEnter = 13,
  kKeyShiftTab = kExtendedKey + 15,
  kKeyF1 = kExtendedKey + 59,
  kKeyHome = kExtendedKey + 71,
  kKeyUp = kExtendedKey + 72,
  kKeyPgUp = kExtendedKey + 73,
  kKeyLeft = kExtendedKey + 75,
  kKeyRight = kExtendedKey + 77,
  kKeyEnd = kExtendedKey + 79,
  kKeyDown = kExtendedKey + 80,
  kKeyPgDn = kExtendedKey + 81,
  kKeyInsert = kExtendedKey + 82,
  kKeyDelete = kExtendedKey + 83,
  kKeyF11 = kExtendedKey + 133,
  kKeyF12 = kExtendedKey + 134,
};

struct InputEvent {
  enum class Kind { kKey, kPress, kMove, kResize, kWheel };
  Kind kind = Kind::kKey;
  int key = 0;     // kKey; kWheel: -1 a step up (away from the user), 1 a step down
  int column = 0;  // kPress, kMove: 1-based cell; kResize: the terminal's new width
  int row = 0;     // kPress, kMove: 1-based cell; kResize: the terminal's new height

  static InputEvent KeyPress(int key) { return {Kind::kKey, key, 0, 0}; }
  static InputEvent Press(int column, int row) { return {Kind::kPress, 0, column, row}; }
  static InputEvent Move(int column, int row) { return {Kind::kMove, 0, column, row}; }
  static InputEvent Resize(int columns, int rows) { return {Kind::kResize, 0, columns, rows}; }
  static InputEvent Wheel(int step, int column, int row) { return {Kind::kWheel, step, column, row}; }
  friend bool operator==(const InputEvent&, const InputEvent&) = default;
};

class Backend {
 public:
  virtual ~Backend() = default;

  // Shows a whole frame. The backend may skip cells that did not change since the last one.
  virtual void Present(const Frame& frame) = 0;
  // Shows only these lines, in place of the frame, while the terminal is too small for it.
  virtual void PresentMessage(const std::vector<std::string>& lines) = 0;
  // The next Present repaints every cell, whatever the backend believes is on screen.
  virtual void Invalidate() = 0;
  virtual void SetTitle(const std::string& title) = 0;
  // The next input event, waiting up to timeout_ms (negative: without limit); nullopt when none
  // came in time.
  virtual std::optional<InputEvent> ReadEvent(int timeout_ms) = 0;
  virtual void Sleep(int ms) = 0;
  virtual long long NowMs() = 0;
  // Width and height in cells.
  virtual std::pair<int, int> Size() = 0;
  // Puts the terminal back as it was found. Safe to call twice.
  virtual void Restore() = 0;
  // Before the program stops (Ctrl+Z): the terminal as it was found, for the shell. Resume sets
  // it up again after the program continues; the next frame is then drawn whole.
  virtual void Suspend() {}
  virtual void Resume() {}
  // Hands a document to the system's "open" action without waiting for it. False where the
  // system has no such action; the document is then shown in the console.
  virtual bool OpenDocument(const std::string& /*path*/) { return false; }
  // True when documents go to the system's "open" action (OpenDocument never returns false).
  virtual bool OpensDocuments() const { return false; }
};

}  // namespace console
