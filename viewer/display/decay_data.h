// The decay data of the nuclide in CurrentIndexRecord: half-life, decay mode, energies, progeny
// and air kerma-rate constant.
#pragma once

#include "viewer/display/screen_output.h"

enum class DecayDataForm {
  // A column beside a pathway's table (from row 10 at column 75), or at the left of an otherwise
  // empty screen (from row 3) when the pathway has no table; writes nothing to the case file.
  kSidePanel,
  // The screen of a nuclide whose coefficients are all zero, from the cursor: states so, lists
  // the decay data, writes two lines to the case file and, when the nuclide has progeny, offers
  // its decay chain and runs the report without its closing prompt.
  kZeroCoefficients,
};

// `effective_sum` places the side panel: beside the table when above 0, at the left otherwise.
// Through `out`, the viewer's console and case file or the case-file lines alone.
void ShowDecayData(DecayDataForm form, double effective_sum, ScreenOutput& out);
