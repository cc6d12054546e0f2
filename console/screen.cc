// The screen services' output: the cursor, the colours and the console text.
#include <string>

#include "console/core.h"
#include "console/screen.h"
#include "console/state.h"

namespace console {
namespace {

void ScrollUp() {
  auto& text = S().text;
  for (int r = 1; r < kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) text[CellIndex(r, c)] = text[CellIndex(r + 1, c)];
  }
  for (int c = 1; c <= kColumns; ++c) text[CellIndex(kRows, c)] = Blank();
}

void NextRow() {
  State& s = S();
  s.column = 1;
  s.pending_wrap = false;
  if (s.row == kRows) {
    ScrollUp();
  } else {
    ++s.row;
  }
}

}  // namespace
}  // namespace console

using console::S;

void Locate(int row, int column) {
  auto& s = S();
  if (row >= 1 && row <= console::kRows) s.row = row;
  if (column >= 1 && column <= console::kColumns) s.column = column;
  s.pending_wrap = false;
  console::core::MarkDirty();
}

void SetColor(int foreground, int background) {
  if (foreground >= 0 && foreground <= 15) S().fg = foreground;
  if (background >= 0 && background <= 15) S().bg = background;
}

void PrintText(std::string_view text) {
  auto& s = S();
  for (char c : text) {
    if (s.pending_wrap) console::NextRow();
    s.text[console::CellIndex(s.row, s.column)] = console::Cell{
        static_cast<unsigned char>(c), static_cast<std::uint8_t>(s.fg), static_cast<std::uint8_t>(s.bg)};
    if (s.column == console::kColumns) {
      s.pending_wrap = true;
    } else {
      ++s.column;
    }
  }
  console::core::MarkDirty();
}

void PrintLine(std::string_view text) {
  PrintText(text);
  console::NextRow();
  console::core::MarkDirty();
}

void ClearScreen() {
  auto& s = S();
  for (auto& cell : s.text) cell = console::Blank();
  s.row = 1;
  s.column = 1;
  s.pending_wrap = false;
  console::core::MarkDirty();
}

void HideCursor() {
  S().cursor_visible = false;
  console::core::MarkDirty();
}

void ShowCursor() {
  S().cursor_visible = true;
  console::core::MarkDirty();
}

void SetTitle(std::string_view text) { S().backend->SetTitle(std::string(text)); }
