// The chart picture, drawn from the chart's own geometry: each cell of the graphics area shows the
// element found at the cell's centre, with the symbol once near the middle of the element's cells,
// and the two buttons at their rectangles.
#pragma once

#include "console/picture.h"

// Pointer rectangles of the two buttons, in the graphics area's units, both ends inclusive.
struct ChartButton {
  int x_first, x_last, y_first, y_last;
  bool Contains(int x, int y) const { return x >= x_first && x <= x_last && y >= y_first && y <= y_last; }
};
inline constexpr ChartButton kCheckDataFilesButton{34, 73, 440, 468};
inline constexpr ChartButton kInvokeHelpButton{86, 129, 440, 468};

// Spots of the picture: elements by atomic number, then the buttons.
inline constexpr int kCheckDataFilesSpot = 201;
inline constexpr int kInvokeHelpSpot = 202;

// `width` x `height` cells; the pointer units are those of the graphics area of that size.
console::Picture BuildChartPicture(int width, int height);
