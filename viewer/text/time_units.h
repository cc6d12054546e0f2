// Half-life unit codes of the index file and their length in seconds.
#pragma once

#include <array>
#include <string_view>

struct TimeUnitRow {
  std::string_view code;
  double seconds;
};

// Searched in this order. The year is the 365.2425-day year (31556952 s), and every longer unit
// is a year times a power of 1000. Codes are compared whole and case-sensitively: "m" is the
// minute, "my" a million years, and "Y" is nothing.
inline constexpr auto TimeUnit = std::to_array<TimeUnitRow>({
    {"ys", 1e-24},
    {"zs", 1e-21},
    {"as", 1e-18},
    {"fs", 1e-15},
    {"ps", 1e-12},
    {"ns", 1e-9},
    {"us", 1e-6},
    {"ms", 1e-3},
    {"s", 1},
    {"m", 60},
    {"h", 3.6e3},
    {"d", 8.64e4},
    {"y", 31556952},
    {"ky", 3.1556952e10},
    {"my", 3.1556952e13},
    {"gy", 3.1556952e16},
    {"ty", 3.1556952e19},
    {"py", 3.1556952e22},
    {"ey", 3.1556952e25},
    {"zy", 3.1556952e28},
    {"yy", 3.1556952e31},
});
static_assert(TimeUnit.size() == 21);

// The half-life `value_text` (read with ReadNumber, held as a double) in the unit `unit_text`
// (blanks around the code ignored), in seconds. A unit code that is not in TimeUnit is reported
// as the fault "Error in Timest; can not translate time units " and the unit text as it stands,
// typed-ahead input kept (faults.h), and gives 0. A product beyond the range of double is an
// infinity.
double Timest(std::string_view value_text, std::string_view unit_text);
