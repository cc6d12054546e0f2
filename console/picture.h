// A picture for the graphics area: one cell per console cell of the area, and for each cell the
// spot it belongs to (an element, a button; 0 for none). The spots let the arrow keys move the
// pointer from one spot to its neighbour when no mouse is at hand.
#pragma once

#include <string>
#include <vector>

#include "console/backend.h"

namespace console {

struct Picture {
  int width = 0;
  int height = 0;
  std::vector<Cell> cells;  // width * height, row by row
  std::vector<int> spots;   // width * height, row by row

  Picture() = default;
  Picture(int w, int h, Cell fill)
      : width(w),
        height(h),
        cells(static_cast<std::size_t>(w * h), fill),
        spots(static_cast<std::size_t>(w * h), 0) {}
  Cell& At(int x, int y) { return cells[static_cast<std::size_t>(y * width + x)]; }
  int& SpotAt(int x, int y) { return spots[static_cast<std::size_t>(y * width + x)]; }
  const Cell& At(int x, int y) const { return cells[static_cast<std::size_t>(y * width + x)]; }
  int SpotAt(int x, int y) const { return spots[static_cast<std::size_t>(y * width + x)]; }
};

// Pictures are drawn by the program, not read from files: StretchImage(path, ...) shows the
// picture registered under that path. Registering again replaces it.
void RegisterPicture(const std::string& path, Picture picture);

// The look of a highlighted spot's cells: black on bright yellow, the characters kept.
inline constexpr int kHighlightedSpotFg = 0;
inline constexpr int kHighlightedSpotBg = 14;
// Draws the cells of the area's picture that belong to `spot` highlighted, from the next time the
// screen is shown; 0 (or a spot the picture has not) highlights nothing.
void HighlightSpot(int spot);

}  // namespace console
