// The finder: a nuclide found by typing its name on the chart, on the free row below it.
#pragma once

#include <string>

// The row the finder takes, below the chart's two instruction lines.
inline constexpr int kFinderRow = 39;

// True for the chart's input text that opens the finder: a printable character other than a blank
// and "?" (which opens the help).
bool OpensFinder(const std::string& input);

// Runs the finder opened by `input` (its first character; "/" opens it empty): what is typed and,
// as it is typed, the nuclides of the index whose names begin so; Backspace takes a character
// back. Enter on a name the index holds, or when one nuclide is left, gives its 7-character index
// name ("Cs-137 "); on anything else it says why (an unknown nuclide's nearest names, a name not
// of a nuclide's shape) and the finder stays. Escape, or Backspace with nothing typed, closes it:
// the empty text. The row is left blank either way.
std::string RunFinder(const std::string& input);
