// The options of `tarvik`, each defined once with its reader, for the commands' rows to list
// (command_table.h), and the checks that options of several commands share.
#pragma once

#include <string>
#include <string_view>

#include "cli/command_table.h"

namespace tarvik {

// Every command.
extern const OptionSpec kDataOption;     // --data DIR
extern const OptionSpec kHelpOption;     // --help, -h
extern const OptionSpec kVersionOption;  // --version
extern const OptionSpec kFormatOption;   // --format text|csv|json (dot|svg|png|pdf for chain)
// The tables' choices.
extern const OptionSpec kPathwayOption;
extern const OptionSpec kAgeOption;
extern const OptionSpec kOrganOption;
// Times: one, several, a range.
extern const OptionSpec kTimeOption;
extern const OptionSpec kTimesOption;
extern const OptionSpec kFromOption;
extern const OptionSpec kToOption;
extern const OptionSpec kStepsOption;
extern const OptionSpec kLogOption;
// dose, plot, list.
extern const OptionSpec kConcentrationOption;
extern const OptionSpec kOutOption;
extern const OptionSpec kMembersOption;
extern const OptionSpec kAllOption;
extern const OptionSpec kLongerThanOption;
extern const OptionSpec kShorterThanOption;
extern const OptionSpec kModeOption;
// serve.
extern const OptionSpec kPortOption;
extern const OptionSpec kOpenOption;
// Mixtures, units, sources grown in, backwards, dates, a point source.
extern const OptionSpec kInventoryOption;    // --inventory FILE
extern const OptionSpec kSoilDensityOption;  // --soil-density VALUE UNIT
extern const OptionSpec kDoseUnitOption;     // --dose-unit Sv|rem
extern const OptionSpec kPerOption;          // --per s|h|d|y
extern const OptionSpec kSourceAgeOption;    // --source-age VALUE UNIT
extern const OptionSpec kEquilibriumOption;  // --equilibrium
extern const OptionSpec kTargetDoseOption;   // --target-dose VALUE UNIT
extern const OptionSpec kOverOption;         // --over VALUE UNIT
extern const OptionSpec kTargetRateOption;   // --target-rate VALUE UNIT
extern const OptionSpec kTimeToDoseOption;   // --time-to-dose VALUE UNIT
extern const OptionSpec kMeasuredOption;     // --measured DATE
extern const OptionSpec kOnOption;           // --on DATE
extern const OptionSpec kDistanceOption;     // --distance VALUE UNIT
extern const OptionSpec kDoseOption;         // plot --dose
// plot's axes.
extern const OptionSpec kTimeUnitOption;
extern const OptionSpec kLinearOption;
extern const OptionSpec kDecadesOption;

// The rows every command has: --data, --help and --version.
inline constexpr CommandOption kDataRow{&kDataOption,
                                        "the data folder: DIR itself when it is named DATA (in any case),\n"
                                        "else the folder DATA inside DIR (default: the folder TARVIK_DATA\n"
                                        "names, else DATA in the working directory when it holds the index,\n"
                                        "else the installed data set)"};
inline constexpr CommandOption kHelpRow{&kHelpOption, "this help"};
inline constexpr CommandOption kVersionRow{&kVersionOption, "the version"};

// The rows of the times a chain is solved at (chain, dose), and what their help says after them.
inline constexpr CommandOption kTimeRow{&kTimeOption,
                                        "one time, with a half-life unit code: s, m (minutes), h, d, y,\n"
                                        "ky, my, gy, ... or ys to ms (\"10 d\", \"1e3 y\"); a year is\n"
                                        "365.2425 days. Default: the viewer's 100 years, 3.1558e9 s."};
inline constexpr CommandOption kTimesRow{&kTimesOption,
                                         "several times: values followed by their unit (\"1 10 100 d\"),\n"
                                         "or each with its own (\"1d 1y\"), or with commas (\"1,10,100d\");\n"
                                         "at most 10000"};
inline constexpr CommandOption kFromRow{&kFromOption, "the first time of a range, both ends included"};
inline constexpr CommandOption kToRow{&kToOption,
                                      "its last; each time between is in the unit of --to, to six\n"
                                      "digits or as many more as tell it from the times beside it"};
inline constexpr CommandOption kStepsRow{&kStepsOption,
                                         "N equal steps from --from to --to (N + 1 times; default 10, at\n"
                                         "most 10000)"};
inline constexpr CommandOption kLogRow{&kLogOption, "the steps equal in the logarithm of the time"};
inline constexpr std::string_view kTimesAfter =
    "Only one of --time, --times, --from/--to and --measured/--on, each once. A run solves at\n"
    "most 500000 chain members at their times (the times, times the members of each chain); more\n"
    "is refused.\n";

// How the times of a command are given: one of --time, --times and --from/--to, each once; a
// range whole, rising, above 0 where it is logarithmic, and wide enough for its steps. `plot`'s
// axis is logarithmic unless --linear makes it linear, and takes --steps without a range. "" or
// the usage error.
std::string CheckTimes(const Request& request, bool plot_axis);

}  // namespace tarvik
