// The chart's geometry and the picture drawn from it.
#include "viewer/shell/chart_geometry.h"

#include <gtest/gtest.h>

#include <map>

#include "console/headless_backend.h"
#include "console/kits.h"
#include "console/session.h"
#include "viewer/data/element_tables.h"
#include "viewer/shell/chart_picture.h"

namespace {

TEST(ElementAtPointTest, PointsOfTheChart) {
  struct Case {
    const char* what;
    int x, y;
    int atomic_number;
  };
  const Case cases[] = {
      {"hydrogen's top left", 17, 72, 1},
      {"left of hydrogen", 16, 72, 0},
      {"above hydrogen", 17, 71, 0},
      {"helium's far corner", 1013, 118, 2},
      {"right of helium", 1014, 118, 0},
      {"scandium, row 4 column 3", 130, 250, 21},
      {"cerium, row 8 column 5", 239, 398, 58},
      {"lawrencium, row 9 column 18", 1013, 490, 103},
      {"the gap in row 1", 500, 100, 0},
      {"below the actinides", 500, 491, 0},
      {"row 7 past actinium", 300, 360, 0},
      {"the buttons' block", 50, 450, 0},
      {"far outside", 2147483392, 2147483392, 0},
      {"far negative", -2147483647, -2147483647, 0},
  };
  console::HeadlessBackend screen;
  console::Attach(&screen);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ElementAtPoint(c.x, c.y), c.atomic_number);
    EXPECT_EQ(console::PointerShape(), c.atomic_number ? kHandPointer : kDefaultPointer);
  }
  console::Attach(nullptr);
}

// The whole-unit ranges each grid row and column covers, both ends inclusive.
TEST(ElementAtPointTest, RowAndColumnRanges) {
  const int row_first_y[] = {72, 119, 165, 212, 258, 305, 351, 398, 444};
  const int row_last_y[] = {118, 164, 211, 257, 304, 350, 397, 443, 490};
  for (int row = 1; row <= 9; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(ChartPositionAt(500, row_first_y[row - 1]).row, row);
    EXPECT_EQ(ChartPositionAt(500, row_last_y[row - 1]).row, row);
    EXPECT_EQ(ChartPositionAt(500, row_first_y[row - 1] - 1).row, row - 1);
    EXPECT_EQ(ChartPositionAt(500, row_last_y[row - 1] + 1).row, row + 1);
  }
  const std::map<int, std::pair<int, int>> columns = {
      {1, {17, 71}},   {2, {72, 127}},   {3, {128, 182}},   {4, {183, 238}},
      {5, {239, 293}}, {17, {903, 958}}, {18, {959, 1013}},
  };
  for (auto [column, range] : columns) {
    SCOPED_TRACE(column);
    EXPECT_EQ(ChartPositionAt(range.first, 300).column, column);
    EXPECT_EQ(ChartPositionAt(range.second, 300).column, column);
    EXPECT_EQ(ChartPositionAt(range.first - 1, 300).column, column - 1);
    EXPECT_EQ(ChartPositionAt(range.second + 1, 300).column, column + 1);
  }
}

TEST(ChartPictureTest, EveryElementHasItsCellsAndItsSymbol) {
  console::Picture picture = BuildChartPicture(99, 32);
  std::map<int, int> cells;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) ++cells[picture.SpotAt(x, y)];
  }
  for (int n = 1; n <= kElementCount; ++n) {
    SCOPED_TRACE(ElementName(n));
    EXPECT_GE(cells[n], 15);
    EXPECT_LE(cells[n], 18);
    std::string symbol(ElementCell(n));
    if (symbol[1] == '-') symbol.resize(1);
    int found = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x + symbol.size() <= static_cast<std::size_t>(picture.width); ++x) {
        bool match = true;
        for (std::size_t k = 0; k < symbol.size(); ++k) {
          match = match && picture.SpotAt(x + static_cast<int>(k), y) == n &&
                  picture.At(x + static_cast<int>(k), y).ch == static_cast<unsigned char>(symbol[k]);
        }
        found += match;
      }
    }
    EXPECT_EQ(found, 1) << "the symbol is written once, on the element's own cells";
  }
  // Check Data Files covers columns 5..8 and rows 29..30 of the console; Invoke Help 10..14.
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 99; ++x) {
      int column = x + 2, row = y + 2;
      bool in_rows = row == 29 || row == 30;
      EXPECT_EQ(picture.SpotAt(x, y) == kCheckDataFilesSpot, in_rows && column >= 5 && column <= 8);
      EXPECT_EQ(picture.SpotAt(x, y) == kInvokeHelpSpot, in_rows && column >= 10 && column <= 14);
    }
  }
}

}  // namespace
