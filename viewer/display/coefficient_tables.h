// The coefficient screens of one nuclide: a table of 30 organ rows by 6 ages for each exposure
// pathway whose effective values sum above 0, the decay data beside it, the same tables appended
// to the case file, and then the nuclide's decay chain.
#pragma once

#include <string_view>

// The 24 nuclides whose coefficients are all zero, 7 characters each, blank-padded.
extern const std::string_view ZeroCoefficientNuclides;
bool IsZeroCoefficientNuclide(std::string_view name);

// `name`: the 7-character name as cut from the chosen list entry. Returns when the user has gone
// through every screen. A name the index does not hold gives a message box naming it, and
// nothing else.
void ShowCoefficientTables(std::string_view name);
