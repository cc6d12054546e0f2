// The composing of what the screen shows: the console text, the graphics area over it, the chart's
// hint, and the box layers over them all; the registered pictures the area shows.
#include <algorithm>
#include <string>
#include <string_view>

#include "console/core.h"
#include "console/kits.h"
#include "console/picture.h"
#include "console/screen.h"
#include "console/state.h"

namespace console {
namespace core {

GraphicsArea& Area() { return S().area; }

bool AreaShown() {
  const GraphicsArea& area = S().area;
  return area.exists && (area.state == kGfxPicture || area.state == kGfxBoxOverPicture);
}

const Picture* FindPicture(const std::string& path) {
  auto it = S().pictures.find(path);
  return it == S().pictures.end() ? nullptr : &it->second;
}

void RequestRefresh() { g_refresh_requested = true; }

void PushLayer() {
  S().layers.emplace_back(static_cast<std::size_t>(kColumns * kRows));
  MarkDirty();
}

void PopLayer() {
  if (!S().layers.empty()) S().layers.pop_back();
  MarkDirty();
}

void LayerPut(int row, int column, std::u32string_view text, int fg, int bg) {
  if (S().layers.empty() || row < 1 || row > kRows) return;
  auto& layer = S().layers.back();
  for (char32_t ch : text) {
    if (column >= 1 && column <= kColumns) {
      layer[CellIndex(row, column)] = Cell{ch, static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
    }
    ++column;
  }
  MarkDirty();
}

void LayerPut(int row, int column, std::string_view text, int fg, int bg) {
  std::u32string wide;
  for (char c : text) wide.push_back(static_cast<unsigned char>(c));
  LayerPut(row, column, wide, fg, bg);
}

void LayerFill(int row, int column, int width, int height, int fg, int bg) {
  std::string blanks(static_cast<std::size_t>(std::max(width, 0)), ' ');
  for (int r = row; r < row + height; ++r) LayerPut(r, column, blanks, fg, bg);
}

void MarkDirty() { S().dirty = true; }

void Present() {
  State& s = S();
  if (g_refresh_requested.exchange(false)) s.dirty = true;
  if (!s.dirty || !s.backend) return;
  s.dirty = false;
  Frame frame;
  frame.cells = s.text;
  if (AreaShown()) {
    const GraphicsArea& area = s.area;
    for (int y = 0; y < area.height; ++y) {
      for (int x = 0; x < area.width; ++x) {
        int row = area.row + y;
        int column = area.column + x;
        if (row < 1 || row > kRows || column < 1 || column > kColumns) continue;
        Cell cell{U' ', 15, 1};
        if (x < area.picture.width && y < area.picture.height) {
          cell = area.picture.At(x, y);
          if (s.highlighted_spot != 0 && area.picture.SpotAt(x, y) == s.highlighted_spot) {
            cell.fg = kHighlightedSpotFg;
            cell.bg = kHighlightedSpotBg;
          }
        }
        frame.cells[CellIndex(row, column)] = cell;
      }
    }
  }
  // The chart's hint: only on the chart itself, with nothing over it.
  if (!s.chart_hint.text.empty() && s.chart_hint.shown && AreaShown() && s.area.state == kGfxPicture &&
      s.layers.empty()) {
    int column = s.chart_hint.column;
    for (char c : s.chart_hint.text) {
      if (column > kColumns || (s.chart_hint.row == kRows && column == kColumns)) break;
      frame.cells[CellIndex(s.chart_hint.row, column)] = Cell{static_cast<unsigned char>(c),
                                                              static_cast<std::uint8_t>(s.chart_hint.fg),
                                                              static_cast<std::uint8_t>(s.chart_hint.bg)};
      ++column;
    }
  }
  for (const auto& layer : s.layers) {
    for (std::size_t i = 0; i < layer.size(); ++i) {
      if (layer[i]) frame.cells[i] = *layer[i];
    }
  }
  frame.cursor_visible = s.cursor_visible;
  frame.cursor_row = s.row;
  frame.cursor_column = s.column;
  s.backend->Present(frame);
  s.shown_ms = s.backend->NowMs();
}

}  // namespace core

void RegisterPicture(const std::string& path, Picture picture) { S().pictures[path] = std::move(picture); }

void SetChartHint(int row, int column, std::string_view text, int foreground, int background) {
  auto& hint = S().chart_hint;
  const bool inside = row >= 1 && row <= kRows && column >= 1 && column <= kColumns;
  hint.row = row;
  hint.column = column;
  hint.text = inside ? std::string(text) : std::string();
  hint.fg = foreground & 15;
  hint.bg = background & 15;
  core::MarkDirty();
}

void ShowChartHint(bool shown) {
  S().chart_hint.shown = shown;
  core::MarkDirty();
}

void HighlightSpot(int spot) {
  if (S().highlighted_spot == spot) return;
  S().highlighted_spot = spot;
  core::MarkDirty();
}

}  // namespace console
