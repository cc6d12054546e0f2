#include "viewer/chain/extended_exp.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

// The ends and the exact points.
TEST(ExtendedExpTest, EndsAndExactPoints) {
  const long double nan = std::numeric_limits<long double>::quiet_NaN();
  EXPECT_EQ(ExtendedExp(0.0L), 1.0L);
  EXPECT_EQ(ExtendedExpm1(0.0L), 0.0L);
  EXPECT_TRUE(std::isnan(ExtendedExp(nan)));
  EXPECT_TRUE(std::isnan(ExtendedExpm1(nan)));
  EXPECT_EQ(ExtendedExp(11400.0L), HUGE_VALL);
  EXPECT_EQ(ExtendedExp(HUGE_VALL), HUGE_VALL);
  EXPECT_EQ(ExtendedExp(-11400.0L), 0.0L);
  EXPECT_EQ(ExtendedExp(-HUGE_VALL), 0.0L);
  EXPECT_EQ(ExtendedExpm1(-HUGE_VALL), -1.0L);
  EXPECT_EQ(ExtendedExpm1(-100.0L), -1.0L);
  // Small arguments keep their digits: e^x - 1 is x to within x^2/2.
  EXPECT_EQ(ExtendedExpm1(1e-30L), 1e-30L);
  EXPECT_EQ(ExtendedExpm1(-1e-300L), -1e-300L);
}

// Within a few units in the last place of a long double of the C library's own, over the whole
// range the chain solution uses and across the reduction's seams.
TEST(ExtendedExpTest, CloseToTheLibrarys) {
  long double worst = 0, worst_m1 = 0;
  for (int i = -400000; i <= 400000; ++i) {
    const long double x = i * 0.0283L + i * 1e-7L;
    const long double exact = std::exp(x);
    if (exact > LDBL_MIN && std::isfinite(exact))
      worst = std::fmax(worst, std::fabs(ExtendedExp(x) - exact) / exact);
    const long double y = x * 1e-3L;
    const long double exact_m1 = std::expm1(y);
    if (exact_m1 != 0)
      worst_m1 = std::fmax(worst_m1, std::fabs(ExtendedExpm1(y) - exact_m1) / std::fabs(exact_m1));
  }
  EXPECT_LT(worst, 5 * LDBL_EPSILON);
  EXPECT_LT(worst_m1, 5 * LDBL_EPSILON);
}

// The same bits on every system: a digest of the results over a sweep, the same in the Linux and
// the Windows build (whose C libraries' exponentials differ in their last bits).
TEST(ExtendedExpTest, SameBitsOnEverySystem) {
  std::uint64_t digest = 0;
  for (int i = -400000; i < 400000; ++i) {
    const long double x = i * 0.0283L + i * 1e-7L;
    const long double e = ExtendedExp(x), m = ExtendedExpm1(x * 1e-3L);
    std::uint64_t u[2] = {}, v[2] = {};
    std::memcpy(u, &e, 10);
    std::memcpy(v, &m, 10);
    digest = digest * 1000003 ^ u[0] ^ (u[1] << 7) ^ (v[0] * 31) ^ v[1];
  }
  EXPECT_EQ(digest, 0x64f9210a342614f5u);
}

}  // namespace
