// The command line of `tarvik`: a command, its operands and its options, read into a Request
// without touching the data folder. Options may stand before or after the operands, as "--name
// value" or "--name=value"; "--" ends the options. What a command takes is its row of the
// command table (command_table.h); each option reads its own value (options.h).
#pragma once

#include <span>
#include <string>

#include "cli/request.h"

namespace tarvik {

struct ParsedCommandLine {
  Request request;
  // Empty when the command line is good; else what is wrong with it, in one line.
  std::string error;
};

// `args` without the program name. Help and version win over every other error but an unknown
// command, so that "tarvik chain --help" works without a nuclide.
ParsedCommandLine ParseCommandLine(std::span<const std::string> args);

}  // namespace tarvik
