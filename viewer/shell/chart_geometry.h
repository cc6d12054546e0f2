// The periodic chart's geometry, which turns a pointer position into an atomic number, and the
// pointer shapes over it.
#pragma once

#include <cstdint>

// A position on the chart's grid: rows 1 to 7 the periods, 8 the lanthanides, 9 the actinides;
// columns 1 to 18.
struct ChartPosition {
  std::int16_t row;
  std::int16_t column;
};

// The grid cell nearest to the pointer position (x, y), in the graphics area's units: each
// coordinate is taken to single precision, then (v - origin) / pitch + 0.4 is worked in extended
// precision with the single-precision constants and rounded to the nearest integer, halves to
// even. Positions whose row or column would not fit 16 bits give row 0, which is on no element.
ChartPosition ChartPositionAt(std::int32_t x, std::int32_t y);
// The atomic number in a grid cell, 0 for the gaps and anything off the grid.
int AtomicNumberAt(ChartPosition position);

// The atomic number under the pointer, 0 for none; sets the pointer shape: the hand over an
// element, the ordinary pointer elsewhere.
std::int32_t ElementAtPoint(std::int32_t x, std::int32_t y);

inline constexpr int kDefaultPointer = 0;
inline constexpr int kHandPointer = 32649;
