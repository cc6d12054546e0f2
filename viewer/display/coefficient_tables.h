// The coefficient screens of one nuclide: a table of 30 organ rows by 6 ages for each exposure
// pathway whose effective values sum above 0, the decay data beside it, the same tables appended
// to the case file, and then the nuclide's decay chain.
#pragma once

#include <string_view>
#include <vector>

#include "viewer/data/coefficient_files.h"
#include "viewer/display/screen_output.h"

// The 24 nuclides whose coefficients are all zero, 7 characters each, blank-padded.
extern const std::string_view ZeroCoefficientNuclides;
bool IsZeroCoefficientNuclide(std::string_view name);

// `name`: the 7-character name as cut from the chosen list entry. Returns when the user has gone
// through every screen. A name the index does not hold gives a message box naming it, and
// nothing else.
void ShowCoefficientTables(std::string_view name);
// The same through `out` (the case-file lines alone, for a program without a screen).
void ShowCoefficientTables(std::string_view name, ScreenOutput& out);

// One pathway's table as the viewer lays it out, from its title line (" Cs-137  External
// Exposure Pathway: Submersion") to its closing rule: the ages and organs given, in their order,
// the age `ages[i]` from `records[i]`, the rules as wide as the columns (the viewer's, for all
// ages and organs).
void WriteCoefficientTable(std::string_view name, int pathway, const std::vector<int>& ages,
                           const std::vector<int>& organs, const std::vector<CoefficientDataRecord>& records,
                           ScreenOutput& out);
// 1 to kAgeGroupCount, and 1 to kOrganCount.
std::vector<int> AllAges();
std::vector<int> AllOrgans();
