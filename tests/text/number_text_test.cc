// Number fields read from the data files, and whole numbers written as text.
#include "viewer/text/number_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <string>

namespace {

// Each case pairs a text with the exact long double ReadNumber must return. EXPECT_EQ compares
// exactly, so expected values a double cannot hold carry the L suffix, as 30.17L and 0.1L do.
// Reading stops at the first character that cannot continue the number and gives 0 when no digit
// was read. D or d serves as the exponent letter, and an exponent letter or sign with no digits
// after it leaves the mantissa as read.
TEST(ReadNumberTest, Forms) {
  struct Case {
    const char* what;
    std::string text;
    long double expected;
  };
  // Overflow is expected to give a signed infinity rather than an error, while a value below the
  // long double range reads as 0.
  const long double inf = std::numeric_limits<long double>::infinity();
  // The last three cases need digits and exponent combined before any rounding. A point, 5000
  // zeros and a 1 is 1e-5001, which alone lies below the long double range, yet times 1e5001 it
  // must come out exactly 1.
  const Case cases[] = {
      {"stops at the first letter", "1.25E+03xyz", 1250},
      {"blanks around", "  30.17   ", 30.17L},
      {"more precise than a double", "0.1", 0.1L},
      {"no number", "abc", 0},
      {"empty", "", 0},
      {"all blank", "        ", 0},
      {"tabs, CR and LF are skipped too", "\t\r\n 42", 42},
      {"plus sign", "+7", 7},
      {"minus sign", "-7.5", -7.5L},
      {"a negative value among blanks", "   -0.000123  ", -0.000123L},
      {"no integer digits", ".5", 0.5L},
      {"a point at the end", "5.", 5},
      {"a second point ends the number", "1.2.3", 1.2L},
      {"a comma ends the number", "1,5", 1},
      {"a blank ends the number", "1 2", 1},
      {"leading zeros", "0000012", 12},
      {"D as the exponent letter", "1D2", 100},
      {"d with a negative exponent", "2.5d-1", 0.25L},
      {"lower-case e", "1e-120", 1e-120L},
      {"an exponent letter without digits is not read", "1e", 1},
      {"an exponent sign without digits is not read", "1.5E+", 1.5L},
      {"an exponent ended by a letter", "3E+x", 3},
      {"an exponent letter alone", "E5", 0},
      {"a point alone", ".", 0},
      {"a sign alone", "-", 0},
      {"two signs", "--5", 0},
      {"a blank after the sign", "- 5", 0},
      {"no radix prefixes", "0x1A", 0},
      {"no words for infinity", "inf", 0},
      {"no words for not-a-number", "nan", 0},
      {"an odd byte in front",
       "\xff"
       "5",
       0},
      {"a zero byte is not a blank",
       std::string("\0"
                   "5",
                   2),
       0},
      {"a zero byte ends the number",
       std::string("5\0"
                   "7",
                   3),
       5},
      {"more digits than a long double holds", "12345678901234567890123", 12345678901234567890123.0L},
      {"the largest double", "1.7976931348623157e308", 1.7976931348623157e308L},
      {"too large for long double", "1e99999", inf},
      {"too large and negative", "-1e99999", -inf},
      {"too small for long double", "1e-99999", 0},
      {"an exponent of many digits", "1e000000000000000000000003", 1000},
      {"an exponent past any count", "1e99999999999999999999999", inf},
      {"a negative exponent past any count", "7e-99999999999999999999999", 0},
      {"thousands of zeros after the point", "0." + std::string(5000, '0') + "1e5001", 1},
      {"thousands of digits before the point", "1" + std::string(5000, '0') + "e-5000", 1},
      {"a nonzero digit far behind the first", "1" + std::string(4999, '0') + "1e-5000", 1},
  };
  for (const Case& c : cases) {
    // Names the failing case in the output, so one loop over the table still tells which form went
    // wrong.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadNumber(c.text), c.expected);
  }
}

// A digit thousands of places behind the first still decides a value that is otherwise exactly
// half-way between two neighbouring long doubles (1 and 1 + 2^-63).
TEST(ReadNumberTest, FarDigitsDecideAHalf) {
  // Only with 64 mantissa bits are 1 and 1 + 2^-63 neighbours, so that 1 + 2^-64 lies exactly
  // half-way between them.
  if (std::numeric_limits<long double>::digits != 64) GTEST_SKIP() << "needs a 64-bit mantissa";
  const std::string half = "1.0000000000000000000542101086242752217003726400434970855712890625";  // 1 + 2^-64
  struct Case {
    const char* what;
    std::string text;
    long double expected;
  };
  // Ties round to even: 1 has an even last mantissa bit, so a tie goes down to it, and zeros after
  // the tie keep it a tie. One nonzero digit 3000 places on lifts the value just past half-way and
  // rounds it up.
  const Case cases[] = {
      {"exactly half-way goes to the even 1", half, 1},
      {"half-way and zeros is still half-way", half + std::string(3000, '0'), 1},
      {"anything behind the half goes up", half + std::string(3000, '0') + "1", 1 + 0x1p-63L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadNumber(c.text), c.expected);
  }
}

// ReadRecordNumber rounds to the nearest int with ties to even, and gives 0 for no number and for
// any result outside int. For 2147483647.5 the tie goes to the even 2147483648, one past INT_MAX,
// so it reads as 0 rather than INT_MAX.
TEST(ReadRecordNumberTest, RoundsHalvesToEven) {
  struct Case {
    const char* what;
    const char* text;
    int expected;
  };
  const Case cases[] = {
      {"a half goes down to the even 2", "  2.5 ", 2},
      {"a half goes up to the even 4", "  3.5 ", 4},
      {"blank is no record", "      ", 0},
      {"empty is no record", "", 0},
      {"a record number as stored", "     17", 17},
      {"below a half", "17.4999", 17},
      {"above a half", "17.5001", 18},
      {"a half rounds to 0", "0.5", 0},
      {"1.5 rounds to 2", "1.5", 2},
      {"a negative half to the even -2", "-2.5", -2},
      {"a negative half to the even -4", "-3.5", -4},
      {"with an exponent", "  1.2E1", 12},
      {"digits before letters", "12ab", 12},
      {"no number", "abc", 0},
      {"the largest int", "2147483647", INT_MAX},
      {"the smallest int", "-2147483648", INT_MIN},
      {"a half past the largest int", "2147483647.5", 0},
      {"one past the largest int", "2147483648", 0},
      {"a huge value", "1e300", 0},
      {"an infinite value", "1e99999", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ReadRecordNumber(c.text), c.expected);
  }
}

// NumberText puts a blank where a minus sign would stand, so 7 and -5 are both two characters
// wide; both ends of long long are checked.
TEST(NumberTextTest, SignPositions) {
  struct Case {
    const char* what;
    long long value;
    const char* expected;
  };
  const Case cases[] = {
      {"zero has a blank in front", 0, " 0"},
      {"one digit", 7, " 7"},
      {"two digits", 41, " 41"},
      {"negative", -5, "-5"},
      {"negative, three digits", -120, "-120"},
      {"the largest", LLONG_MAX, " 9223372036854775807"},
      {"the smallest", LLONG_MIN, "-9223372036854775808"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(NumberText(c.value), c.expected);
  }
}

}  // namespace
