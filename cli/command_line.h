// The command line of `tarvik`: a command, its operands and its options, read into a Request
// without touching the data folder. Options may stand before or after the operands, as "--name
// value" or "--name=value"; "--" ends the options.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class Command { kNone, kCase, kCoefficients, kChain, kDose, kList, kPlot, kShow };
// dot and svg are the chain's graph, for `chain` only.
enum class OutputFormat { kText, kCsv, kJson, kDot, kSvg };

// A time as the user gave it: seconds, and the text it was written as ("10 d").
struct GivenTime {
  double seconds = 0;
  std::string text;
};

// --from, --to, --steps and --log: `steps` equal steps from `from` to `to`, so steps + 1 times,
// both ends included; with `log` the steps are equal in the logarithm of the time.
struct TimeRange {
  std::optional<GivenTime> from, to;
  int steps = 0;  // 0: the command's own number
  bool log = false;
};

// A concentration with its unit turned into becquerels per square metre (`per_area`) or per cubic
// metre; `text` is how the user wrote it ("1 kBq/m3").
struct Concentration {
  double value = 0;
  bool per_area = false;
  std::string text;
};

struct Request {
  Command command = Command::kNone;
  // --help (or -h) and --version: shown instead of running anything.
  bool help = false;
  bool version = false;
  // --data: the data folder as given; empty for DATA/ in the working directory.
  std::string data_folder;
  // The nuclide names, or for `list` the element, as typed.
  std::vector<std::string> operands;
  // --pathway, --age, --organ: numbers 1.., ascending and without repeats; empty means all (for
  // `dose`, the adult and the effective dose).
  std::vector<int> pathways, ages, organs;
  OutputFormat format = OutputFormat::kText;
  // --time (one) or --times (several, in the order given); with neither and no range, the report
  // time of the viewer, 100 years as it counts them.
  std::vector<GivenTime> times;
  bool several_times = false;  // --times
  TimeRange range;
  // dose: --concentration.
  std::optional<Concentration> concentration;
  // plot: --out as given, and the file it names from where the program was started (RunTarvik
  // sets it before it works in the data folder); --members as given (names or member numbers),
  // in order.
  std::string out_path;
  std::string out_file;
  std::vector<std::string> members;
  // list: --all instead of an element, and the filters: half-lives above and below, in seconds,
  // and decay modes (as the index writes them: "B-", "A", "EC", "IT", "SF", ...).
  bool all = false;
  std::optional<GivenTime> longer_than, shorter_than;
  std::vector<std::string> modes;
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
// number 1 to 7, an organ also by its full name ("red marrow", "urinary bladder wall"). 0 when
// nothing matches.
int PathwayNumber(std::string_view text);
int AgeNumber(std::string_view text);
int OrganNumber(std::string_view text);

// A report time as "VALUE UNIT" or "VALUEUNIT" with a unit code of the time-unit table (exact
// case: "m" the minute, "my" a million years). Returns false for anything else, a negative value
// or one beyond the range of double.
bool ReadReportTime(std::string_view text, double* seconds);

// The seconds of one unit code of the time-unit table, or nullopt; exact in case.
std::optional<double> TimeUnitSeconds(std::string_view code);

// The most times a run takes: --times gives at most kMostTimes, --steps at most kMostSteps
// (kMostSteps + 1 times, both ends included). ParseCommandLine refuses more.
inline constexpr int kMostTimes = 10'000;
inline constexpr int kMostSteps = 10'000;
// The steps of a range without --steps: plot's, and every other command's.
inline constexpr int kDefaultPlotSteps = 200;
inline constexpr int kDefaultRangeSteps = 10;

// The times of a range, from its first to its last: `range.steps` steps, or `default_steps`
// when it gives none. They lie from --from to --to, rise strictly and end on both (as they
// were written). Each time between the ends is written in the unit of --to with the digits it
// needs and is the time that text says: its value to six digits ("20 y", "0.119692 y") where
// that text says a time above the one before and leaves room for those after, else to as many
// more as that takes ("1.0000003 y"). Needs from and to, from not after to, and with log a from
// above 0 (ParseCommandLine checks all three). Empty, with the reason in `error` when one is
// given, when from and to lie too close together for that many distinct times.
std::vector<GivenTime> RangeTimes(const TimeRange& range, int default_steps, std::string* error = nullptr);

// A concentration as "VALUE UNIT" or "VALUEUNIT": becquerels or curies with an SI prefix (kBq,
// uCi, pCi; "u" or the micro sign), per square metre (m^2, m2, cm^2, km^2) or per volume (m^3,
// m3, cm^3, L, mL). nullopt for anything else; `unit_error` then says what was wrong with the
// unit, when it was the unit.
std::optional<Concentration> ReadConcentration(std::string_view text, std::string* unit_error);

// Of `choices`, the one nearest `typed` when it is near enough to be what was meant (a letter or
// two wrong, missing, added or swapped over, or the start of a longer one); empty otherwise.
// Compared as `fold` makes them (case and punctuation aside, for names; as they stand for
// options and commands).
std::string NearestChoice(std::string_view typed, const std::vector<std::string>& choices, bool fold);
