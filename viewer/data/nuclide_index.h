// The nuclide index file DATA/ExtDC.NDX, open for the whole run.
#pragma once

#include <string>

inline constexpr const char* kNuclideIndexPath = "DATA/ExtDC.NDX";

// Opens the index for reading. On failure returns false with the reason in `error`; reads then
// find nothing.
bool OpenNuclideIndex(std::string* error);
// Safe to call when it is not open.
void CloseNuclideIndex();
bool NuclideIndexIsOpen();
