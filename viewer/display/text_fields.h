// Small text helpers the display screens share.
#pragma once

#include <string>
#include <string_view>

#include "viewer/data/nuclide_index.h"
#include "viewer/text/blanks.h"

// The air kerma-rate constant field's text for "none given".
inline constexpr std::string_view kNoAirKermaConstant = "      0.0";

// How many progeny slots are shown: those from the first up to the first empty one.
inline int ProgenyShown(const NuclideIndexRecord& record) {
  int shown = 0;
  while (shown < kDaughterSlots && record.Daughter(shown + 1) != std::string_view("        ")) ++shown;
  return shown;
}
