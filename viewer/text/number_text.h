// Reading the numeric fields of the data files, and the plain decimal text of whole numbers.
#pragma once

#include <string>
#include <string_view>

// The number at the start of `text`: leading blanks, tabs, CR and LF skipped, an optional sign,
// decimal digits with at most one point among them, then an optional exponent after "E", "e",
// "D" or "d". Reading stops at the first character that cannot continue the number, and what was
// read up to there is the value ("1.25E+03xyz" is 1250). A text with no digits in that place,
// empty or all blank, reads as 0; so do "inf", "nan" and radix prefixes ("0x1A" is 0). A value
// beyond the range of long double reads as an infinity of its sign, one too close to 0 for it as 0.
long double ReadNumber(std::string_view text);

// ReadNumber rounded to the nearest whole number, a half going to the even neighbour ("2.5" is
// 2, "3.5" is 4). Blank and 0 both mean "no record". A value that does not round into the range
// of int (1e300, an infinity) also gives 0.
int ReadRecordNumber(std::string_view text);

// The decimal digits of `value` without leading zeros, after one blank when it is zero or
// positive and after "-" when it is negative: 3 gives " 3", -12 gives "-12".
std::string NumberText(long long value);
