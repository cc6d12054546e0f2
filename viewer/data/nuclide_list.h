// The list of one element's nuclides, as the list box shows them.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/data/nuclide_index.h"

inline constexpr int kNuclideListSize = 40;
using NuclideList = std::array<std::string, kNuclideListSize>;

// The element's nuclides in order of mass number, the ground state before its isomers m, n, o.
// `element` is the element's two characters as in ElementSymbols ("Fe", "H-"). Each entry is the
// 7-character name, TAB, a blank, the 8-character decay mode, then one blank when the decay mode
// fills all 8 characters and otherwise TAB and two blanks, the half-life trimmed of blanks, a
// blank and the 2-character unit. Fills entries 1..count (list[0..count-1]); the rest are left
// empty. Reads the index from the first nuclide record to one record past the element's run.
//
// An element with more nuclides than the list holds keeps the first 40 in that order; `total`
// (when given) is how many the index has.
void ListElementNuclides(std::string_view element, NuclideList& list, int& count, int* total = nullptr);

// The index records of the element's nuclides (`element` as above), in the list's order; every
// one of them, however many. Reads the index as ListElementNuclides does.
std::vector<NuclideIndexRecord> ElementNuclideRecords(std::string_view element);

// Atomic number * 10000 + mass number * 10 + isomer digit (m 1, n 2, o 3, none 0).
int NuclideSortKey(std::string_view name);
