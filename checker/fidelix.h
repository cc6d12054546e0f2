// The checker program's main routine.
#pragma once

namespace checker {

// Checks the data files below the working directory against the CRC texts built into the program
// and writes FileCheck.TXT there. When standard output is a terminal the report is printed there
// too, also when the file could not be written. Returns 0, or 1 after a message on standard error
// when the report could not be written. Expects the locale to be set up (setlocale) by the caller.
int RunFidelix();

}  // namespace checker
