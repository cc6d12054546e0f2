#include "viewer/chain/extended_exp.h"

#include <cmath>

namespace {

// ln 2 in two parts: the high part has 49 significant bits, so that k times it is exact for any
// k a long double's exponent can take; the low part is the rest, rounded.
constexpr long double kLn2High = 0x1.62e42fefa39ep-1L;
constexpr long double kLn2Low = 0xf.35793c7673007e6p-53L;
constexpr long double kLog2E = 0xb.8aa3b295c17f0bcp-3L;
// Past these e^x is beyond the largest long double, or below the smallest normal one.
constexpr long double kLargest = 11356.5L;
constexpr long double kSmallest = -11355.0L;
// |r| <= ln 2 / 2 after the reduction (a little more for the rounding of k).
constexpr long double kReduced = 0.3466L;

// e^r - 1 for |r| <= kReduced: the Taylor series to r^21, whose remainder is below 2^-70 of the
// result, summed from its smallest term.
long double SmallExpm1(long double r) {
  long double p = 1;
  for (int n = 21; n >= 2; --n) p = 1 + r * p / static_cast<long double>(n);
  return r * p;
}

}  // namespace

long double ExtendedExp(long double x) {
  if (std::isnan(x)) return x;
  if (x > kLargest) return HUGE_VALL;
  if (x < kSmallest) return 0.0L;
  const long double k = std::floor(x * kLog2E + 0.5L);
  const long double r = (x - k * kLn2High) - k * kLn2Low;
  return std::ldexp(1 + SmallExpm1(r), static_cast<int>(k));
}

long double ExtendedExpm1(long double x) {
  if (std::isnan(x)) return x;
  if (std::fabs(x) <= kReduced) return SmallExpm1(x);
  return ExtendedExp(x) - 1;
}
