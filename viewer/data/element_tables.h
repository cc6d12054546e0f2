// The elements: their symbols and names in order of atomic number, and the elements the data set
// has no nuclides for.
#pragma once

#include <array>
#include <string_view>

// Two characters per element in order of atomic number; a one-letter symbol is followed by "-".
// The cell of atomic number n is characters 2n - 1 and 2n (from 1).
extern const std::string_view ElementSymbols;
// The cells of the elements the data set has no nuclides for; "Xx" matches no element.
extern const std::string_view NoDataElements;
inline constexpr int kElementCount = 103;
extern const std::array<std::string_view, kElementCount> ElementNames;

// Entry n of ElementNames for 1 <= n <= 103, else the empty text.
std::string_view ElementName(int n);
// The two-character cell of atomic number n (1 to 103).
std::string_view ElementCell(int n);
// Whether the cell ("He", "B-") is one of NoDataElements'.
bool IsNoDataElement(std::string_view cell);
