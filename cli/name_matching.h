// Names as people type them: pathways, ages and organs matched without regard to case, blanks and
// punctuation, and the choice a mistyped name was nearest to (did you mean).
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// Lower-case letters and digits only: "Soil - 1 cm" and "soil-1cm" are both "soil1cm".
std::string Folded(std::string_view text);
// "a, b, c" (or with `between`).
std::string Joined(const std::vector<std::string>& names, std::string_view between = ", ");

// Of `choices`, the one nearest `typed` when it is near enough to be what was meant (a letter or
// two wrong, missing, added or swapped over, or the start of a longer one); empty otherwise.
// Compared as `fold` makes them (case and punctuation aside, for names; as they stand for
// options and commands).
std::string NearestChoice(std::string_view typed, const std::vector<std::string>& choices, bool fold);

// Pathway, age and organ as the options take them, matched without regard to case, blanks and
// punctuation ("ground surface", "Soil-1cm", "1-y-old", "b-surface"); a pathway also by its
// number 1 to 7, an organ also by its full name ("red marrow", "urinary bladder wall"). 0 when
// nothing matches.
int PathwayNumber(std::string_view text);
int AgeNumber(std::string_view text);
int OrganNumber(std::string_view text);

// What the option `option` (--pathway, --age or --organ) says of a `value` that matches none of
// its choices: the choices and, when one is near, the one it may have meant.
std::string UnmatchedChoice(std::string_view option, std::string_view value);

}  // namespace tarvik
