// The format masks through which the screens and the case file write numbers and labels.
//
// A mask is one field with literal characters before and after it, copied as they stand:
//   "##"           a whole number right-aligned in 2 positions;
//   "###.####"     fixed point: 3 integer positions, a point, 4 decimals;
//   "##.###^^^^"   scientific: a sign position, one digit, a point, 3 decimals, then 3 to 6 "^"
//                  reserve the exponent part ("E", sign, digits; 4 "^" give two digits);
//   "\       \"    a text field as wide as both backslashes and the blanks between them.
// Numbers are rounded on their first 17 significant decimal digits (those "%.16e" shows) to the
// digits the field shows, to nearest with a half going to the even digit, so that one value
// prints the same way everywhere. Numeric fields widen, never cut: a value that needs more
// integer positions, a negative value's "-" that finds no free position and an exponent of
// three or more digits make the field longer, and what follows it moves right.
#pragma once

#include <string>
#include <string_view>

// `value` laid into the first numeric field of `mask` ("#" runs with their point and "^").
// A positive value may fill every integer position of a fixed-point field; a negative one shows
// "-" right in front of its first digit, even when the shown digits are all zero. A value that
// is not finite shows as "NaN", "Inf" or "-Inf", right-aligned in the field. A mask without a
// numeric field comes back as it stands.
std::string FormatWithMask(std::string_view mask, long double value);

// `text` laid into the first text field of `mask`: left-aligned, filled with blanks or cut to
// the field's width; its bytes are copied as they are. A mask without a text field comes back
// as it stands.
std::string FormatWithMask(std::string_view mask, std::string_view text);
