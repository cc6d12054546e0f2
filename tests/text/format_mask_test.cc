// Numbers and labels through the masks of the screens and the case file. Expected texts follow
// the rounding rule: the value's first 17 significant digits, rounded to the digits shown, a half
// to the even digit.
#include "viewer/text/format_mask.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <limits>
#include <string>

namespace {

// One blank, then two digit positions filled from the right. A minus sign takes a free position
// when there is one, and otherwise the field grows by one character.
constexpr const char* kMember = " ##";
// One position for the sign or a blank, one integer digit, the point and three decimals, then four
// '^' for "E", the exponent's sign and two digits. A three-digit exponent lengthens the text by
// one character instead of being cut.
constexpr const char* kScientific = "##.###^^^^";
// The label before the first '#' is copied unchanged. "###.####" gives three integer positions and
// four decimals.
constexpr const char* kAlpha = " Alpha    ###.####";

struct NumberCase {
  const char* what;
  const char* mask;
  // Held as long double, the type FormatWithMask takes in these cases. The double literals below
  // convert to it exactly.
  long double value;
  std::string expected;
};

TEST(FormatWithMaskTest, Numbers) {
  const long double inf = std::numeric_limits<long double>::infinity();
  // Traced examples: 123456 is 1.23456E+05, and three decimals round it to 1.235. 9.9996 rounds to
  // 10.000, so the digit is renormalised to 1.000 and the exponent rises to +01. 1.0625 is stored
  // exactly, and its dropped 5 is a true half, so the even 2 stays: 1.062.
  const NumberCase cases[] = {
      // Member numbers: a blank, then two positions.
      {"one digit", kMember, 5, "  5"},
      {"two digits", kMember, 12, " 12"},
      {"zero", kMember, 0, "  0"},
      {"a half goes down to the even 2", kMember, 2.5, "  2"},
      {"a half goes up to the even 4", kMember, 3.5, "  4"},
      {"a negative half goes to the even -2", kMember, -2.5, " -2"},
      {"99.5 carries to 100 and widens the field", kMember, 99.5, " 100"},
      {"three digits widen the field", kMember, 100, " 100"},
      {"the sign takes the free position", kMember, -5, " -5"},
      {"the sign widens a full field", kMember, -12, " -12"},
      {"a tiny value is 0", kMember, 1e-120, "  0"},

      // Scientific: sign position, one digit, three decimals, exponent.
      {"a half", kScientific, 0.5, " 5.000E-01"},
      {"zero has exponent +00", kScientific, 0, " 0.000E+00"},
      {"negative zero shows no sign", kScientific, -0.0, " 0.000E+00"},
      {"one", kScientific, 1, " 1.000E+00"},
      {"rounded past a half", kScientific, 123456, " 1.235E+05"},
      {"negative and small", kScientific, -0.000123, "-1.230E-04"},
      {"carry to 10 raises the exponent", kScientific, 9.9996, " 1.000E+01"},
      {"99999 carries to 1.000E+05", kScientific, 99999, " 1.000E+05"},
      {"just below a half", kScientific, 1.00049, " 1.000E+00"},
      {"just above a half", kScientific, 1.00051, " 1.001E+00"},
      {"9.9995 is stored below the half and stays", kScientific, 9.9995, " 9.999E+00"},
      {"an exact half goes down to the even 2", kScientific, 1.0625, " 1.062E+00"},
      {"an exact half goes up to the even 8", kScientific, 1.1875, " 1.188E+00"},
      // 0.10005 is stored a little above the half, but its 17 digits are 1.0005000000000000.
      {"a half in 17 digits goes to the even 0", kScientific, 0.10005, " 1.000E-01"},
      // 0.010015 is stored a little below the half; its 17 digits are 1.0015000000000000.
      {"a half in 17 digits goes up to the even 2", kScientific, 0.010015, " 1.002E-02"},
      {"the smallest exponent of two digits", kScientific, 1e-99, " 1.000E-99"},
      {"exponent -100 takes three digits", kScientific, 1e-100, " 1.000E-100"},
      {"1e-120 grows the field to 11", kScientific, 1e-120, " 1.000E-120"},
      {"negative with a three-digit exponent", kScientific, -1e-120, "-1.000E-120"},
      {"a carry into a three-digit exponent", kScientific, 9.99999e99, " 1.000E+100"},
      {"1e300", kScientific, 1e300, " 1.000E+300"},
      {"the largest double", kScientific, DBL_MAX, " 1.798E+308"},
      {"the smallest double", kScientific, 4.9406564584124654e-324, " 4.941E-324"},
      {"what follows a grown field moves right", "##.###^^^^|", 1e-120, " 1.000E-120|"},

      // Decay energies: the label, then three integer positions and four decimals.
      {"rounded to four decimals", kAlpha, 12.3456789, " Alpha     12.3457"},
      {"below 1 shows a single 0", kAlpha, 0.5, " Alpha      0.5000"},
      {"zero", kAlpha, 0, " Alpha      0.0000"},
      {"negative", kAlpha, -1.5, " Alpha     -1.5000"},
      {"a positive value fills every position", kAlpha, 999.9999, " Alpha    999.9999"},
      {"four integer digits widen the field", kAlpha, 1234.5, " Alpha    1234.5000"},
      {"a carry to 1000 widens the field", kAlpha, 999.99996, " Alpha    1000.0000"},
      {"a negative value keeps a position for its sign", kAlpha, -99.5, " Alpha    -99.5000"},
      {"the sign widens a full field", kAlpha, -999.5, " Alpha    -999.5000"},
      {"an exact half goes down to the even 2", kAlpha, 0.03125, " Alpha      0.0312"},
      {"an exact half goes up to the even 8", kAlpha, 0.09375, " Alpha      0.0938"},
      // 0.01545 is stored above the half, 0.01755 below; both read as halves in 17 digits.
      {"a half in 17 digits goes to the even 4", kAlpha, 0.01545, " Alpha      0.0154"},
      {"a half in 17 digits goes up to the even 6", kAlpha, 0.01755, " Alpha      0.0176"},
      // Nothing of the value is shown; only its first digit, a 5 with more behind, decides.
      {"just above half of the last decimal", kAlpha, 5e-05, " Alpha      0.0001"},
      {"just below half of the last decimal", kAlpha, 4.9999999999999996e-05, " Alpha      0.0000"},
      {"1e-120 is 0", kAlpha, 1e-120, " Alpha      0.0000"},
      {"a negative value keeps its sign though its digits are 0", kAlpha, -1e-120, " Alpha     -0.0000"},
      // 1e300 is 1.0000000000000001e300 to 17 digits; the places past them are zeros.
      {"1e300 widens the field to all its digits", kAlpha, 1e300,
       " Alpha    10000000000000001" + std::string(284, '0') + ".0000"},

      // Values that are not finite.
      {"NaN in a scientific field", kScientific, std::numeric_limits<long double>::quiet_NaN(), "       NaN"},
      {"infinity in a scientific field", kScientific, inf, "       Inf"},
      {"minus infinity in a fixed field", kAlpha, -inf, " Alpha        -Inf"},
      {"NaN widens a short field", kMember, std::numeric_limits<long double>::quiet_NaN(), " NaN"},

      {"a mask without a numeric field stands as it is", "Nuclide", 5, "Nuclide"},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.what);
    // SCOPED_TRACE labels a mismatch with the case's `what`, since the loop runs every case in one
    // test.
    EXPECT_EQ(FormatWithMask(c.mask, c.value), c.expected);
  }
}

// Four-digit exponents can only be reached by a long double with a wider range than double.
TEST(FormatWithMaskTest, ExponentsOfFourDigits) {
  // Where long double has only double's range (max_exponent10 of 308), LDBL_MAX and 1e-1000L would
  // not be the values named here, so the test is skipped.
  if (std::numeric_limits<long double>::max_exponent10 < 4932) GTEST_SKIP() << "long double is narrow here";
  struct Case {
    const char* what;
    long double value;
    const char* expected;
  };
  // Each expected text is 12 characters, two past the 10 of the mask, because the exponent takes
  // four digits. For example, LDBL_MAX to four significant digits is 1.190E+4932.
  const Case cases[] = {
      {"the largest long double", LDBL_MAX, " 1.190E+4932"},
      {"the smallest long double", std::numeric_limits<long double>::denorm_min(), " 3.645E-4951"},
      {"1e-1000", 1e-1000L, " 1.000E-1000"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FormatWithMask(kScientific, c.value), c.expected);
  }
}

// FormatWithMask called with a string uses the text field of the mask. A mask with no such field
// comes back unchanged.
TEST(FormatWithMaskTest, Texts) {
  struct Case {
    const char* what;
    const char* mask;
    std::string text;
    std::string expected;
  };
  // The backslashes and the blanks between them mark the positions: backslash, seven blanks,
  // backslash makes nine. The text goes in from the left and is blank-filled or cut to fit, and
  // the trailing blank is copied as it is.
  const char* age = "\\       \\ ";      // nine positions, then a blank
  // Ten positions, so "Soil - Infinite" keeps only its first ten characters, "Soil - Inf".
  const char* organ = "  \\        \\";  // two blanks, then ten positions
  // Strings holding a zero byte are built with an explicit length of 3. Built from a plain
  // literal, they would end at the zero byte, and the case would no longer test it.
  const Case cases[] = {
      {"a short name is filled with blanks", age, "Lung", "Lung      "},
      {"a long label is cut", organ, "Soil - Infinite", "  Soil - Inf"},
      {"a label that fits", organ, "Skin", "  Skin      "},
      {"the empty text gives blanks", age, "", "          "},
      {"exactly the width", age, "Effective", "Effective "},
      {"one past the width is cut", age, "Adult Male", "Adult Mal "},
      {"odd bytes are copied as they are", age, std::string("\t\xff\x01", 3),
       std::string("\t\xff\x01", 3) + "       "},
      {"a zero byte is copied too", organ, std::string("a\0b", 3), std::string("  a\0b", 5) + "       "},
      {"a mask without a text field stands as it is", kMember, "Lung", kMember},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The expected text always keeps the mask's own characters around the field, as the blanks of
    // `organ` show in front of every label.
    EXPECT_EQ(FormatWithMask(c.mask, c.text), c.expected);
  }
}

}  // namespace
