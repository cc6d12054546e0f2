// `tarvik`, the command-line program over the viewer's libraries: the same data, tables and
// reports, for scripts and spreadsheets.
#pragma once

#include <span>
#include <string>

inline constexpr const char* kTarvikVersion = TARVIK_VERSION;

// Runs one command line (`args` without the program name): the result goes to `out_fd`, messages
// to `err_fd`; both stay open. Returns the exit status: 0 done, 1 a nuclide or element not found,
// 2 a usage error, 3 a data folder that cannot be used or output that cannot be written.
//
// Works on the process's shared state and gives it back: the working directory (changed for
// --data) is restored, the console backend attached before is attached again (its screen
// starts blank), and the nuclide index and the case file are closed on return.
int RunTarvik(std::span<const std::string> args, int out_fd, int err_fd);
