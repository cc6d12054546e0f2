// The finder: a nuclide found by typing its name on the chart, on the free row below it.
#pragma once

#include <string>

// The row the finder takes, below the chart's two instruction lines.
inline constexpr int kFinderRow = 39;

// True for the chart's input text that opens the finder: a printable character other than a blank
// and "?" (which opens the help).
bool OpensFinder(const std::string& input);

// What the finder was closed with: a nuclide to show, an element to open, or neither.
struct FinderChoice {
  std::string nuclide;  // its 7-character index name ("Cs-137 "), or empty
  int element = 0;      // its atomic number, or 0
};

// Runs the finder opened by `input` (its first character; "/" opens it empty): what is typed and,
// as it is typed, the nuclides of the index whose names begin so; Backspace takes a character
// back. Tab or Down moves a highlight to the next name offered, Shift-Tab or Up to the one before,
// and from the last name (the first, going back) to none again; the names shown move on when the
// highlight goes past those that fit. Enter gives the highlighted name; with none highlighted, a
// name the index holds, or the one nuclide left, as its index name, or an element's symbol or name
// alone ("cs", "Cesium", in any case) as the element, to be opened as a left press on it opens it
// (its list, or the no-data question). On anything else Enter says why (an unknown nuclide's nearest
// names, a name not of a nuclide's shape) and the finder stays. Escape, or Backspace with nothing
// typed, closes it with neither. The row is left blank either way.
FinderChoice RunFinder(const std::string& input);
