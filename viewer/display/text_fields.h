// Small text helpers the display screens share.
#pragma once

#include <string>
#include <string_view>

#include "viewer/data/nuclide_index.h"

// The air kerma-rate constant field's text for "none given".
inline constexpr std::string_view kNoAirKermaConstant = "      0.0";

inline std::string Blanks(int n) { return std::string(static_cast<std::size_t>(n > 0 ? n : 0), ' '); }

// Without leading and trailing blanks (only the blank, code 32, is trimmed).
inline std::string_view Trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// How many progeny slots are shown: those from the first up to the first empty one.
inline int ProgenyShown(const NuclideIndexRecord& record) {
  int shown = 0;
  while (shown < kDaughterSlots && record.Daughter(shown + 1) != std::string_view("        ")) ++shown;
  return shown;
}
