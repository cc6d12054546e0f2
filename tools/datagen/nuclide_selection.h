// Which rows of the decay table go into the data set.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tools/datagen/decay_table.h"

namespace datagen {

// The most nuclides one element may have: the viewer's nuclide list box holds 40.
inline constexpr int kMaxNuclidesPerElement = 40;

// Elements the viewer shows without data; none of their nuclides is written.
inline constexpr std::string_view kNoDataSymbols[] = {"He", "Li", "B", "Md", "No", "Lr"};

// Nuclides that are never cut: the ones every release is tried on, and the ones whose
// coefficients are all zero by definition (ZeroCoefficientNuclides). Their progeny are kept too.
inline constexpr std::string_view kKeptNuclides[] = {"Cs-137", "Co-60",  "U-238",  "Th-232", "Ra-226",
                                                     "Rn-222", "Pu-239", "Am-241", "I-131"};

// The nuclides whose coefficients are all zero, each name blank-padded to 7 characters.
inline constexpr std::string_view ZeroCoefficientNuclides =
    "Ar-37  Ca-41  V-49   Mn-53  Pr-142mNd-144 Sm-146 Sm-147 Sm-148 Gd-148 "
    "Gd-150 Gd-152 Dy-154 Ho-163 Hf-174 Re-187 Os-186 Pt-190 Po-212 At-219 "
    "Rn-215 Rn-216 Rn-217 U-235m ";
static_assert(ZeroCoefficientNuclides.size() == 24 * 7);

// True when `name` (the table's name, without padding) is one of ZeroCoefficientNuclides.
bool HasZeroCoefficients(std::string_view name);

// Chooses the rows to write, in the table's order, and says in `notes` what it left out and why.
// The rules, applied in this order:
//  1. Rows of the no-data elements go.
//  2. While an element has more than kMaxNuclidesPerElement rows, its shortest-lived row goes
//     (ties: the name that sorts first); rows that are kept nuclides, zero-coefficient nuclides or
//     progeny (at any depth) of those are never picked.
// A row that goes takes with it every row that decays into it, at any depth, so that every
// radioactive progeny of a written nuclide has its own record. Fails (false, with `error`) only
// when an element cannot be brought down to the limit without cutting a nuclide that must stay.
bool SelectNuclides(const std::vector<DecayRow>& table, std::vector<DecayRow>& selected,
                    std::vector<std::string>& notes, std::string& error);

// The half-life in seconds of a row (its value times its unit), for the cut above.
double HalfLifeSeconds(const DecayRow& row);

}  // namespace datagen
