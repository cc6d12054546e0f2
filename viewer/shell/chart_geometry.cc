#include "viewer/shell/chart_geometry.h"

#include <cmath>

#include "console/kits.h"

namespace {

constexpr float kRowOrigin = 67.0f;
constexpr float kRowPitch = 46.5f;
constexpr float kColumnOrigin = 11.0f;
constexpr float kColumnPitch = 55.4f;
constexpr float kBias = 0.4f;

// (v - origin) / pitch + bias in extended precision, to the nearest integer with halves to even;
// false when it does not fit a 16-bit row or column.
bool GridIndex(std::int32_t v, float origin, float pitch, std::int16_t* out) {
  long double value = (static_cast<long double>(static_cast<float>(v)) - origin) / pitch + kBias;
  // nearbyintl rounds in the current mode; the program never leaves the default, to nearest with
  // halves to even.
  long double rounded = std::nearbyintl(value);
  if (rounded < -32768.0L || rounded > 32767.0L) return false;
  *out = static_cast<std::int16_t>(rounded);
  return true;
}

}  // namespace

ChartPosition ChartPositionAt(std::int32_t x, std::int32_t y) {
  ChartPosition p{0, 0};
  if (!GridIndex(y, kRowOrigin, kRowPitch, &p.row) || !GridIndex(x, kColumnOrigin, kColumnPitch, &p.column)) {
    return {0, 0};
  }
  return p;
}

int AtomicNumberAt(ChartPosition p) {
  const int row = p.row;
  const int column = p.column;
  struct Span {
    int row, first, last, offset;  // atomic number = column + offset
  };
  static constexpr Span kSpans[] = {
      {1, 1, 1, 0},   {1, 18, 18, -16}, {2, 1, 2, 2},   {2, 13, 18, -8}, {3, 1, 2, 10},
      {3, 13, 18, 0}, {4, 1, 18, 18},   {5, 1, 18, 36}, {6, 1, 3, 54},   {6, 4, 18, 68},
      {7, 1, 3, 86},  {8, 5, 18, 53},   {9, 5, 18, 85},
  };
  for (const Span& span : kSpans) {
    if (row == span.row && column >= span.first && column <= span.last) return column + span.offset;
  }
  return 0;
}

std::int32_t ElementAtPoint(std::int32_t x, std::int32_t y) {
  GfxCursor(kDefaultPointer);
  int hit = AtomicNumberAt(ChartPositionAt(x, y));
  GfxCursor(hit != 0 ? kHandPointer : kDefaultPointer);
  return hit;
}
