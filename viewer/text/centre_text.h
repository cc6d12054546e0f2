// Centring a title in the width of a report.
#pragma once

#include <string>
#include <string_view>

// `text` centred in `width` characters: (width - length) / 2 blanks in front, the odd blank on
// the right ("abc" in 8 gives "  abc   "). When the text without its leading blanks is already at
// least `width` long, its first `width` characters come back instead, unpadded. Leading blanks
// count in the length but not in that test, so a text with many of them can come back longer
// than `width`. A width of 0 or less gives the empty text.
std::string CentreText(std::string_view text, int width);
