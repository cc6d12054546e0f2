// `tarvik`, the command-line program over the viewer's libraries: the same data, tables and
// reports, for scripts and spreadsheets.
#pragma once

#include <span>
#include <string>

#include "cli/sink.h"

namespace tarvik {

inline constexpr const char* kTarvikVersion = TARVIK_VERSION;

// Runs one command line (`args` without the program name): the result goes to `out`, messages to
// `err`. Returns the exit status: 0 done, 1 a nuclide or element not found, 2 a usage error, 3 a
// data folder that cannot be used or output that cannot be written.
//
// The data files are read from the data folder the command line chooses, named by its path; the
// working directory and the console are left alone, and the nuclide index is closed on return,
// so that one process may run command after command, each on a data set of its own.
int RunTarvik(std::span<const std::string> args, Sink& out, Sink& err);
// The same with the result to the descriptor `out_fd` and messages to `err_fd`; both stay open.
int RunTarvik(std::span<const std::string> args, int out_fd, int err_fd);

}  // namespace tarvik
