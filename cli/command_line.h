// The command line of `tarvik`: a command, its operands and its options, read into a Request
// without touching the data folder. Options may stand before or after the operands, as "--name
// value" or "--name=value"; "--" ends the options.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Command { kNone, kCase, kCoefficients, kChain, kList, kShow };
enum class OutputFormat { kText, kCsv, kJson };

struct Request {
  Command command = Command::kNone;
  // --help (or -h) and --version: shown instead of running anything.
  bool help = false;
  bool version = false;
  // --data: the data folder as given; empty for DATA/ in the working directory.
  std::string data_folder;
  // The nuclide names, or for `list` the element, as typed.
  std::vector<std::string> operands;
  // --pathway, --age, --organ: numbers 1.., ascending and without repeats; empty means all.
  std::vector<int> pathways, ages, organs;
  OutputFormat format = OutputFormat::kText;
  // --time: the report time in seconds and how the user wrote it ("10 d"); without it the report
  // time of the viewer, 100 years as it counts them.
  bool time_given = false;
  double time_seconds = 0;
  std::string time_text;
};

struct ParsedCommandLine {
  Request request;
  // Empty when the command line is good; else what is wrong with it, in one line.
  std::string error;
};

// `args` without the program name. Help and version win over every other error but an unknown
// command, so that "tarvik chain --help" works without a nuclide.
ParsedCommandLine ParseCommandLine(std::span<const std::string> args);

// The help of one command, or of the program for kNone; ends in a line break.
std::string HelpText(Command command);
std::string_view CommandName(Command command);

// Pathway, age and organ as the options take them, matched without regard to case, blanks and
// punctuation ("ground surface", "Soil-1cm", "1-y-old", "b-surface"); a pathway also by its
// number 1 to 7. 0 when nothing matches.
int PathwayNumber(std::string_view text);
int AgeNumber(std::string_view text);
int OrganNumber(std::string_view text);

// A report time as "VALUE UNIT" or "VALUEUNIT" with a unit code of the time-unit table (exact
// case: "m" the minute, "my" a million years). Returns false for anything else, a negative value
// or one beyond the range of double.
bool ReadReportTime(std::string_view text, double* seconds);
