// Starts the checker program that ships beside the viewer and waits for it.
#pragma once

#include <functional>
#include <string>

#ifdef _WIN32
inline constexpr const char* kCheckerProgram = "Fidelix.exe";
#else
inline constexpr const char* kCheckerProgram = "Fidelix";
#endif
// The checker's report, in the working directory.
inline constexpr const char* kCheckerReport = "FileCheck.TXT";
// The checker's exit status when it could not write its report (0 and 1 come with a report: all
// files confirmed, or some altered or missing; 2 is an argument it does not take).
inline constexpr int kCheckerReportNotWritten = 3;

// The checker's path: the viewer's own folder and the checker's file name; empty, with the reason
// in `error`, when the viewer's own folder cannot be found. Never the working directory.
std::string CheckerPath(std::string* error = nullptr);

enum class CheckerOutcome {
  kReportWritten,  // the checker ended and wrote its report in this run
  kNotStarted,     // it could not be found or started
  kNoReport,       // it ended without writing its report, or was ended by a signal
  kCancelled,      // the wait was given up: it was ended and reaped
};

// Called about every 50 ms while the checker runs; true gives the wait up.
using CheckerWait = std::function<bool()>;

// Runs the checker in the working directory on the data folder `data_folder` (its --data; empty:
// the checker's own choice) and waits until it has ended, calling `wait` meanwhile:
// on Linux in a process group of its own, with standard input and output away from the terminal
// and its standard error kept for the message; on Windows as a program of its own (it opens its
// report itself). When `wait` gives up, the checker is ended (asked first, then forced) and reaped.
// A report counts as written only when the checker ended normally, did not say that it could not
// write it, and the file FileCheck.TXT was written while it ran, so that an earlier run's report is
// never taken for this one's. Anything but kReportWritten comes with a message for the user.
CheckerOutcome RunChecker(const std::string& data_folder, const CheckerWait& wait, std::string* message);

// Ends a checker still running, from a signal handler: async-signal-safe.
void EndCheckerFromSignal();
// Ends a checker still running and reaps it; for a run that is being left.
void EndChecker();
