// What a command line asks for, as the parser reads it (command_line.h): the command, its
// operands and the values of its options, each in the form the commands use.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

struct CommandSpec;

// dot, svg, png and pdf are the chain's graph (svg and png also the plot, pdf and html the
// report, to standard output).
enum class OutputFormat { kText, kCsv, kJson, kDot, kSvg, kPng, kPdf, kHtml };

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

// A concentration with its unit turned into becquerels per square metre (`per_area`), per
// kilogram (`per_mass`: soil, with its density) or per cubic metre; or, for a point source, an
// activity alone in becquerels (`activity_alone`). `text` is how the user wrote it ("1 kBq/m3"),
// `given` its number and `unit` its unit as written ("1" and "kBq/m3").
struct Concentration {
  double value = 0;
  bool per_area = false;
  std::string text;
  bool per_mass = false;
  bool activity_alone = false;
  double given = 0;
  std::string unit;
};

// A value with its unit turned into the unit the commands count in (a density in kg/m^3, a
// distance in metres, a dose in Sv, a dose rate in Sv/s), and `text` as the user wrote it.
struct GivenValue {
  double value = 0;
  std::string text;
};

// A calendar day as written ("2024-03-01") and its number, counted from 1970-01-01 (UTC days of
// the proleptic Gregorian calendar).
struct GivenDate {
  long long day = 0;
  std::string text;
};

// The units results are written in: Sv (or for air kerma Gy), or rem (rad) with 1 rem = 0.01 Sv;
// rates per hour unless --per says otherwise.
struct DoseUnits {
  bool rem = false;
  std::string named;  // --dose-unit as given ("rem"), empty without it
  std::string per = "h";
  double per_seconds = 3600;
};

// The most times a run takes: --times gives at most kMostTimes, --steps at most kMostSteps
// (kMostSteps + 1 times, both ends included). The parser refuses more.
inline constexpr int kMostTimes = 10'000;
inline constexpr int kMostSteps = 10'000;
// The steps of a range without --steps: plot's, and every other command's.
inline constexpr int kDefaultPlotSteps = 200;
inline constexpr int kDefaultRangeSteps = 10;

struct Request {
  // The command's row of the command table; null when none was given.
  const CommandSpec* command = nullptr;
  // The options given, by name ("--time"), in order; an option given twice is there twice.
  std::vector<std::string> given;
  bool Given(std::string_view name) const {
    for (const std::string& option : given) {
      if (option == name) return true;
    }
    return false;
  }
  // --help (or -h) and --version: shown instead of running anything.
  bool help = false;
  bool version = false;
  // --data: the data folder as given; empty for the programs' own choice.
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
  // dose, point and plot --dose: NUCLIDE=VALUE operands make a mixture, each nuclide with its own
  // amount (the operands keep them as typed); --inventory names a file of one, as given.
  std::string inventory;
  // --soil-density in kg/m^3, for concentrations per mass on the soil pathways.
  std::optional<GivenValue> soil_density;
  // --dose-unit and --per.
  DoseUnits dose_units;
  // --source-age: the source's age at time 0; --equilibrium: the age at which its short-lived
  // members stand at their equilibrium with the parent.
  std::optional<GivenTime> source_age;
  bool equilibrium = false;
  // dose, backwards: --target-dose (Sv) over --over, --target-rate (Sv/s), --time-to-dose (Sv).
  std::optional<GivenValue> target_dose, target_rate, time_to_dose;
  std::optional<GivenTime> over;
  // --measured and --on: the time of the calculation is the days between them.
  std::optional<GivenDate> measured, on;
  // point: --distance in metres.
  std::optional<GivenValue> distance;
  // plot: --dose, the dose rate of the dose command's arguments instead of the chain.
  bool dose = false;
  // plot, report: --out as given, and the file it names in full from where the program was
  // started (RunTarvik sets it; "-", standard output, stays as it is); --members as given (names
  // or member numbers), in order.
  std::string out_path;
  std::string out_file;
  std::vector<std::string> members;
  // plot: --time-unit (the code, "y", and its seconds), --linear and --decades (0: the plot's
  // own).
  std::optional<GivenTime> time_unit;
  bool linear_time = false;
  bool linear_activity = false;
  int decades = 0;
  // list: --all instead of an element, and the filters: half-lives above and below, in seconds,
  // and decay modes as typed.
  bool all = false;
  std::optional<GivenTime> longer_than, shorter_than;
  std::vector<std::string> modes;
  // serve: --port (-1: not given) and --open.
  int port = -1;
  bool open = false;
};

}  // namespace tarvik
