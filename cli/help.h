// What `tarvik --help` and `tarvik COMMAND --help` say, laid out from the command table: the
// usage lines, the command's prose, and a row for each option it takes with that option's help.
#pragma once

#include <string>

#include "cli/command_table.h"

namespace tarvik {

// The help of one command, or of the program for null; ends in a line break.
std::string HelpText(const CommandSpec* command);

}  // namespace tarvik
