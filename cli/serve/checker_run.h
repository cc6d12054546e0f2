// The integrity checker (Fidelix), run beside the server as a program of its own on the data set
// served, its report read back. The checker stands apart from the viewer's libraries, so the
// server runs it as the viewer's "Check Data Files" does.
#pragma once

#include <string>
#include <vector>

namespace tarvik::serve {

struct CheckerRun {
  // The checker's exit status (0 all files confirmed, 1 a file altered or missing, 2 and 3 it
  // could not check or report); -1 when it could not be started or did not end in time.
  int status = -1;
  std::vector<std::string> report;  // the lines of FileCheck.TXT, without their line ends
  std::string out;                  // its standard output ("Data folder checked: ...")
  std::string err;                  // its standard error, or why it could not be run
};

// Runs `checker` --data `data_holder` with `scratch` (a folder of the server's own) as its
// working directory and its per-user folder, so that its report is written there, read, and
// removed, and the user's own FileCheck.TXT is left alone. A checker that runs longer than
// `seconds` is killed.
CheckerRun RunChecker(const std::string& checker, const std::string& data_holder, const std::string& scratch,
                      int seconds);

}  // namespace tarvik::serve
