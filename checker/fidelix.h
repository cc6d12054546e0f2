// The checker program's main routine.
#pragma once

#include <span>
#include <string>

namespace checker {

// The exit statuses, for a caller that runs the checker to know the outcome.
inline constexpr int kFidelixConfirmed = 0;  // every data file is as shipped; report written
inline constexpr int kFidelixIssues = 1;     // a file is altered or missing; report written
inline constexpr int kFidelixUsage = 2;      // an argument it does not take
inline constexpr int kFidelixReportNotWritten = 3;

// Reads the arguments after the program's name (-h/--help, --version; anything else is a usage
// error), then checks the data files below the working directory against the CRC texts built
// into the program and writes FileCheck.TXT there. Started in a folder with no data folder while
// the installed data set is there, it checks that one and writes its report in the per-user
// folder (viewer/data/working_folder.h). When standard output is a terminal the report is printed
// there too, also when the file could not be written; otherwise a one-line summary goes to
// standard error. Expects the locale to be set up (setlocale) by the caller.
int RunFidelix(std::span<const std::string> args);

}  // namespace checker
