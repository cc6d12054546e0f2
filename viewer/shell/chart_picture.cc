#include "viewer/shell/chart_picture.h"

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "viewer/data/element_tables.h"
#include "viewer/shell/chart_geometry.h"

namespace {

constexpr console::Cell kBackground{U' ', 15, 1};

struct Label {
  std::vector<std::pair<int, int>> cells;  // (x, y) of every cell of the spot
  console::Cell look;
  std::vector<std::string> lines;  // one label line, or one per row for the buttons
};

console::Cell ElementLook(int n, ChartPosition p) {
  if (IsNoDataElement(ElementCell(n))) return {U' ', 7, 0};
  // Neighbours differ in colour, across the row and down the column alike.
  return (p.row + p.column) % 2 == 0 ? console::Cell{U' ', 0, 7} : console::Cell{U' ', 0, 3};
}

std::string Symbol(int n) {
  std::string cell(ElementCell(n));
  if (cell[1] == '-') cell.resize(1);
  return cell;
}

}  // namespace

console::Picture BuildChartPicture(int width, int height) {
  console::Picture picture(width, height, kBackground);
  std::map<int, Label> labels;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      // The pointer units of the cell's centre, as MouseOverX and MouseOverY give them.
      int x = (2 * c + 1) * 512 / width;
      int y = (2 * r + 1) * 8;
      ChartPosition position = ChartPositionAt(x, y);
      int n = AtomicNumberAt(position);
      int spot = 0;
      if (n != 0) {
        spot = n;
        labels[spot].look = ElementLook(n, position);
        labels[spot].lines = {Symbol(n)};
      } else if (kCheckDataFilesButton.Contains(x, y)) {
        spot = kCheckDataFilesSpot;
        labels[spot].look = {U' ', 15, 4};
        labels[spot].lines = {"Chk", "Data"};
      } else if (kInvokeHelpButton.Contains(x, y)) {
        spot = kInvokeHelpSpot;
        labels[spot].look = {U' ', 15, 4};
        labels[spot].lines = {"Help", ""};
      }
      if (spot == 0) continue;
      picture.SpotAt(c, r) = spot;
      picture.At(c, r) = labels[spot].look;
      labels[spot].cells.emplace_back(c, r);
    }
  }
  for (auto& [spot, label] : labels) {
    int top = height, bottom = -1;
    for (auto [x, y] : label.cells) {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
    // An element's symbol goes on its middle row; a button's lines from its top row down.
    int first_row = label.lines.size() == 1 ? (top + bottom) / 2 : top;
    for (std::size_t i = 0; i < label.lines.size(); ++i) {
      int y = first_row + static_cast<int>(i);
      int left = width, right = -1;
      for (auto [cx, cy] : label.cells) {
        if (cy != y) continue;
        left = std::min(left, cx);
        right = std::max(right, cx);
      }
      const std::string& text = label.lines[i];
      if (right < 0 || text.empty()) continue;
      int span = right - left + 1;
      int start = left + (span - static_cast<int>(text.size())) / 2;
      for (std::size_t k = 0; k < text.size(); ++k) {
        int x = start + static_cast<int>(k);
        if (x < left || x > right) continue;
        picture.At(x, y).ch = static_cast<unsigned char>(text[k]);
      }
    }
  }
  return picture;
}
