#include "cli/command_line.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>

#include "viewer/data/coefficient_files.h"
#include "viewer/text/blanks.h"
#include "viewer/text/time_units.h"

namespace {

struct CommandRow {
  Command command;
  std::string_view name;
};
constexpr CommandRow kCommands[] = {
    {Command::kCase, "case"},   {Command::kCoefficients, "coefficients"},
    {Command::kChain, "chain"}, {Command::kDose, "dose"},
    {Command::kList, "list"},   {Command::kPlot, "plot"},
    {Command::kShow, "show"},
};

// The options, each once; which command takes which is Takes below.
enum class Option {
  kData,
  kFormat,
  kHelp,
  kVersion,
  kPathway,
  kAge,
  kOrgan,
  kTime,
  kTimes,
  kFrom,
  kTo,
  kSteps,
  kLog,
  kConcentration,
  kOut,
  kMembers,
  kAll,
  kLongerThan,
  kShorterThan,
  kMode,
};
struct OptionRow {
  Option option;
  std::string_view name;
  bool repeatable;  // may be given more than once, each adding to the list
};
constexpr OptionRow kOptions[] = {
    {Option::kData, "--data", false},
    {Option::kFormat, "--format", false},
    {Option::kHelp, "--help", true},
    {Option::kHelp, "-h", true},
    {Option::kVersion, "--version", true},
    {Option::kPathway, "--pathway", true},
    {Option::kAge, "--age", true},
    {Option::kOrgan, "--organ", true},
    {Option::kTime, "--time", false},
    {Option::kTimes, "--times", false},
    {Option::kFrom, "--from", false},
    {Option::kTo, "--to", false},
    {Option::kSteps, "--steps", false},
    {Option::kLog, "--log", false},
    {Option::kConcentration, "--concentration", false},
    {Option::kOut, "--out", false},
    {Option::kMembers, "--members", true},
    {Option::kAll, "--all", false},
    {Option::kLongerThan, "--longer-than", false},
    {Option::kShorterThan, "--shorter-than", false},
    {Option::kMode, "--mode", true},
};

const OptionRow* OptionNamed(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (row.name == name) return &row;
  }
  return nullptr;
}

// Whether `command` takes `option`; --data, --help and --version go with every command.
bool Takes(Command command, Option option) {
  switch (option) {
    case Option::kData:
    case Option::kHelp:
    case Option::kVersion: return true;
    case Option::kFormat: return command != Command::kCase && command != Command::kPlot;
    case Option::kPathway:
    case Option::kAge:
    case Option::kOrgan: return command == Command::kCoefficients || command == Command::kDose;
    case Option::kTime:
    case Option::kTimes:
    case Option::kLog: return command == Command::kChain || command == Command::kDose;
    case Option::kFrom:
    case Option::kTo:
    case Option::kSteps:
      return command == Command::kChain || command == Command::kDose || command == Command::kPlot;
    case Option::kConcentration: return command == Command::kDose;
    case Option::kOut:
    case Option::kMembers: return command == Command::kPlot;
    case Option::kAll:
    case Option::kLongerThan:
    case Option::kShorterThan:
    case Option::kMode: return command == Command::kList;
  }
  return false;
}

// How many operands each command takes; -1: no limit.
struct OperandRule {
  int least;
  int most;
};
OperandRule Operands(Command command) {
  switch (command) {
    case Command::kCase:
    case Command::kCoefficients:
    case Command::kDose:
    case Command::kShow: return {1, -1};
    case Command::kChain:
    case Command::kPlot:
    case Command::kList: return {1, 1};
    case Command::kNone: break;
  }
  return {0, 0};
}

// Lower-case letters and digits only: "Soil - 1 cm" and "soil-1cm" are both "soil1cm".
std::string Folded(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c >= 'A' && c <= 'Z') out += static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) out += c;
  }
  return out;
}

template <typename NameOf>
int MatchFolded(std::string_view text, int count, NameOf name_of) {
  const std::string wanted = Folded(text);
  if (wanted.empty()) return 0;
  for (int i = 1; i <= count; ++i) {
    if (Folded(name_of(i)) == wanted) return i;
  }
  return 0;
}

template <typename NameOf>
std::vector<std::string> Names(int count, NameOf name_of) {
  std::vector<std::string> names;
  for (int i = 1; i <= count; ++i) names.emplace_back(Trim(name_of(i)));
  return names;
}

std::string Joined(const std::vector<std::string>& names, std::string_view between = ", ") {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) out += (i > 0 ? std::string(between) : "") + names[i];
  return out;
}

// The organs by their full names, beside the labels of the data files; several for some.
struct OrganName {
  int organ;
  std::string_view name;
};
constexpr OrganName kOrganNames[] = {
    {2, "oral mucosa"},
    {3, "salivary glands"},
    {4, "oesophagus"},
    {5, "extrathoracic region"},
    {5, "extrathoracic airways"},
    {6, "lungs"},
    {7, "breasts"},
    {9, "stomach wall"},
    {10, "small intestine wall"},
    {13, "heart wall"},
    {16, "kidney"},
    {17, "adrenal glands"},
    {19, "gall bladder wall"},
    {19, "gallbladder wall"},
    {20, "bone surface"},
    {20, "bone surfaces"},
    {21, "red marrow"},
    {21, "red bone marrow"},
    {23, "lymphatic nodes"},
    {23, "lymph nodes"},
    {24, "testis"},
    {25, "ovary"},
    {28, "urinary bladder wall"},
    {30, "effective dose"},
};

void AddSorted(std::vector<int>& list, int value) {
  auto at = std::lower_bound(list.begin(), list.end(), value);
  if (at == list.end() || *at != value) list.insert(at, value);
}

std::optional<OutputFormat> FormatNamed(std::string_view text) {
  if (text == "text") return OutputFormat::kText;
  if (text == "csv") return OutputFormat::kCsv;
  if (text == "json") return OutputFormat::kJson;
  if (text == "dot") return OutputFormat::kDot;
  if (text == "svg") return OutputFormat::kSvg;
  return std::nullopt;
}

// A decimal number at the start of `text`; the rest after it, blanks skipped, in `rest`.
std::optional<double> LeadingNumber(std::string_view text, std::string_view* rest) {
  text = Trim(text);
  double value = 0;
  const char* end = text.data() + text.size();
  auto [after, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  *rest = Trim(std::string_view(after, static_cast<std::size_t>(end - after)));
  return value;
}

bool IsNumber(std::string_view text) {
  std::string_view rest;
  return LeadingNumber(text, &rest) && rest.empty();
}

std::string TimeUnitCodes() {
  std::vector<std::string> codes;
  for (const TimeUnitRow& row : TimeUnit) codes.emplace_back(row.code);
  return Joined(codes, " ") + " (m is the minute, y the year of 365.2425 days)";
}

// Words people write for a time unit, and the code they mean.
struct UnitWord {
  std::string_view word;
  std::string_view code;
};
constexpr UnitWord kUnitWords[] = {
    {"sec", "s"},    {"secs", "s"},    {"second", "s"}, {"seconds", "s"}, {"min", "m"},  {"mins", "m"},
    {"minute", "m"}, {"minutes", "m"}, {"hr", "h"},     {"hrs", "h"},     {"hour", "h"}, {"hours", "h"},
    {"day", "d"},    {"days", "d"},    {"a", "y"},      {"yr", "y"},      {"yrs", "y"},  {"year", "y"},
    {"years", "y"},  {"Y", "y"},       {"kyr", "ky"},   {"My", "my"},     {"Myr", "my"}, {"Gy", "gy"},
    {"Gyr", "gy"},   {"S", "s"},       {"H", "h"},      {"D", "d"},       {"MS", "ms"},  {"Ms", "ms"},
    {"US", "us"},    {"NS", "ns"},
};

// What is wrong with `text` as a time for `name`, which ReadReportTime refused.
std::string TimeError(std::string_view name, std::string_view text) {
  std::string_view code;
  const std::optional<double> value = LeadingNumber(text, &code);
  const std::string given = std::string(name) + " '" + std::string(Trim(text)) + "'";
  if (!value)
    return std::string(name) + " needs a value and a unit code (such as 10 d or 1e3 y), not '" +
           std::string(text) + "'";
  if (*value < 0) return given + ": a time can't be negative";
  if (code.empty()) return given + " has no unit code; the codes are " + TimeUnitCodes();
  if (TimeUnitSeconds(code)) return given + " is beyond the longest time that can be counted";
  std::string message = given + ": '" + std::string(code) + "' is no unit code";
  for (const UnitWord& word : kUnitWords) {
    if (word.word == code) message += " (did you mean " + std::string(word.code) + "?)";
  }
  return message + "; the codes are " + TimeUnitCodes();
}

// Optimal string alignment distance: insertions, deletions, substitutions and swaps of two
// neighbours, each 1.
int Distance(std::string_view a, std::string_view b) {
  const std::size_t n = a.size(), m = b.size();
  std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1, 0));
  for (std::size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
  for (std::size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
  for (std::size_t i = 1; i <= n; ++i) {
    for (std::size_t j = 1; j <= m; ++j) {
      const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[n][m];
}

class Parser {
 public:
  explicit Parser(std::span<const std::string> args) : args_(args) {}

  ParsedCommandLine Run() {
    // Help and version first: they need nothing else to be right.
    bool options_ended = false;
    for (const std::string& arg : args_) {
      if (arg == "--") options_ended = true;
      if (options_ended) continue;
      if (arg == "--help" || arg == "-h") result_.request.help = true;
      if (arg == "--version") result_.request.version = true;
    }
    options_ended = false;
    for (std::size_t i = 0; i < args_.size(); ++i) {
      const std::string& arg = args_[i];
      if (!options_ended && arg == "--") {
        options_ended = true;
        continue;
      }
      if (!options_ended && IsOption(arg)) {
        if (!ReadOption(i)) break;
        continue;
      }
      if (result_.request.command == Command::kNone) {
        if (!SetCommand(arg)) return std::move(result_);
      } else {
        result_.request.operands.push_back(arg);
      }
    }
    Request& request = result_.request;
    if (request.help || request.version) {
      result_.error.clear();
      return std::move(result_);
    }
    if (!result_.error.empty()) return std::move(result_);
    if (request.command == Command::kNone) return Fail("no command given");
    for (const OptionRow* row : used_) {
      if (!Takes(request.command, row->option))
        return Fail(std::string(CommandName(request.command)) + " does not take " + std::string(row->name));
    }
    CheckOperands();
    CheckTimes();
    CheckCommand();
    return std::move(result_);
  }

 private:
  static bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

  bool Used(Option option) const {
    return std::any_of(used_.begin(), used_.end(),
                       [option](const OptionRow* row) { return row->option == option; });
  }
  std::string CommandText() const { return std::string(CommandName(result_.request.command)); }

  void CheckOperands() {
    const Request& request = result_.request;
    const OperandRule rule = Operands(request.command);
    const int count = static_cast<int>(request.operands.size());
    const bool list = request.command == Command::kList;
    const std::string what = list ? "an element" : "a nuclide";
    if (list && request.all) {
      if (count > 0) SetError("list takes an element or --all, not both");
      return;
    }
    if (count < rule.least)
      SetError(CommandText() + ": " + what + (list ? " (or --all)" : "") + " is needed");
    if (rule.most >= 0 && count > rule.most)
      SetError(CommandText() + " takes one " + what.substr(what.find(' ') + 1) + ", not " +
               std::to_string(count));
  }

  // One way of giving times, and a range that is whole.
  void CheckTimes() {
    Request& request = result_.request;
    TimeRange& range = request.range;
    const bool ranged = range.from || range.to;
    if (Used(Option::kTime) && Used(Option::kTimes))
      return SetError("--time and --times can't be given together");
    if (!request.times.empty() && ranged)
      return SetError(std::string(request.several_times ? "--times" : "--time") +
                      " and --from/--to can't be given together");
    const bool plot = request.command == Command::kPlot;
    if (ranged && !(range.from && range.to))
      return SetError(range.from ? "--from needs --to" : "--to needs --from");
    if (!ranged && !plot && (Used(Option::kSteps) || Used(Option::kLog)))
      return SetError(std::string(Used(Option::kSteps) ? "--steps" : "--log") + " needs --from and --to");
    if (ranged && range.from->seconds > range.to->seconds)
      return SetError("--from " + range.from->text + " is after --to " + range.to->text);
    if (ranged && (range.log || plot) && !(range.from->seconds > 0))
      return SetError(std::string(plot ? "a plot's time axis is logarithmic: " : "with --log, ") +
                      "--from must be above 0");
    std::string error;
    if (ranged && RangeTimes(range, plot ? kDefaultPlotSteps : kDefaultRangeSteps, &error).empty())
      return SetError(error);
  }

  void CheckCommand() {
    Request& request = result_.request;
    const bool graph = request.format == OutputFormat::kDot || request.format == OutputFormat::kSvg;
    if (graph && request.command != Command::kChain)
      return SetError("--format dot and svg are for chain only");
    if (graph && (request.several_times || request.range.from))
      return SetError("--format dot and svg draw the chain at one time: --time, not --times or --from/--to");
    if (request.command == Command::kDose) {
      if (request.pathways.size() != 1)
        return SetError(request.pathways.empty()
                            ? "dose: --pathway is needed (the pathway the concentration is for)"
                            : "dose takes one --pathway");
      if (!request.concentration) return SetError("dose: --concentration VALUE UNIT is needed");
      const bool area = PathwayIsPerArea(request.pathways.front());
      if (request.concentration->per_area != area) {
        return SetError("--concentration '" + request.concentration->text + "' does not fit " +
                        std::string(PathwayName(request.pathways.front())) + ", which takes " +
                        (area ? "an activity per area: Bq/m^2 (also cm^2, km^2)"
                              : "an activity per volume: Bq/m^3 (also cm^3, L, mL)") +
                        ", in Bq or Ci with an SI prefix (kBq, MBq, uCi, pCi, ...)");
      }
    }
    if (request.command == Command::kPlot && request.out_path.empty())
      return SetError("plot: --out FILE.svg or FILE.png is needed");
  }

  // Keeps the first error met.
  void SetError(std::string message) {
    if (result_.error.empty()) result_.error = std::move(message);
  }
  ParsedCommandLine Fail(std::string message) {
    SetError(std::move(message));
    return std::move(result_);
  }

  bool SetCommand(const std::string& arg) {
    for (const CommandRow& row : kCommands) {
      if (arg == row.name) {
        result_.request.command = row.command;
        return true;
      }
    }
    std::vector<std::string> names;
    for (const CommandRow& row : kCommands) names.emplace_back(row.name);
    result_.error = "unknown command '" + arg + "'";
    const std::string near = NearestChoice(arg, names, false);
    if (!near.empty()) {
      result_.error += "; did you mean '" + near + "'?";
    } else if (arg == "search" || arg == "find") {
      result_.error += "; 'list --all' lists every nuclide, with filters on half-life and decay mode";
    }
    // An unknown command has no help of its own: the error stands.
    result_.request.help = false;
    result_.request.version = false;
    return false;
  }

  // The value of option `name` at args_[i]: after "=" in the same argument, else the next one.
  std::optional<std::string> Value(std::size_t& i, std::string_view name) {
    const std::string& arg = args_[i];
    if (arg.size() > name.size() && arg[name.size()] == '=') return arg.substr(name.size() + 1);
    if (i + 1 >= args_.size()) {
      SetError(std::string(name) + " needs a value");
      return std::nullopt;
    }
    return args_[++i];
  }

  // A time as "VALUE UNIT": in the option's value, or with the unit in the argument after it.
  std::optional<GivenTime> TimeValue(std::size_t& i, std::string_view name) {
    const bool apart = args_[i] == name;
    auto value = Value(i, name);
    if (!value) return std::nullopt;
    GivenTime time{0, *value};
    if (ReadReportTime(time.text, &time.seconds)) return time;
    // "--time 10 d": the unit may be the next argument.
    if (apart && IsNumber(time.text) && i + 1 < args_.size()) {
      const std::string joined = time.text + " " + args_[i + 1];
      if (ReadReportTime(joined, &time.seconds)) {
        ++i;
        time.text = joined;
        return time;
      }
      Bad(TimeError(name, joined));
      return std::nullopt;
    }
    Bad(TimeError(name, time.text));
    return std::nullopt;
  }

  // --times: values, each with its unit or followed by one, until an argument that is neither;
  // "1,10,100 d" as well. Values waiting for a unit take that of the next time or code met.
  bool Times(std::size_t& i) {
    auto value = Value(i, "--times");
    if (!value) return false;
    std::vector<std::string> waiting;  // values without a unit yet
    Request& request = result_.request;
    auto take = [&](std::string_view piece) -> bool {
      piece = Trim(piece);
      if (piece.empty()) return Bad("--times has an empty value");
      if (IsNumber(piece)) {
        waiting.emplace_back(piece);
        return true;
      }
      std::string_view code;
      const std::optional<double> number = LeadingNumber(piece, &code);
      if (!number) code = piece;  // a unit code alone
      if (!TimeUnitSeconds(code) || (!number && waiting.empty())) {
        return Bad(TimeError("--times", number || waiting.empty()
                                            ? std::string(piece)
                                            : waiting.back() + " " + std::string(piece)));
      }
      for (const std::string& each : waiting) {
        GivenTime time{0, each + " " + std::string(code)};
        if (!ReadReportTime(time.text, &time.seconds)) return Bad(TimeError("--times", time.text));
        request.times.push_back(time);
      }
      waiting.clear();
      if (number) {
        GivenTime time{0, std::string(piece)};
        if (!ReadReportTime(time.text, &time.seconds)) return Bad(TimeError("--times", time.text));
        request.times.push_back(time);
      }
      if (request.times.size() > static_cast<std::size_t>(kMostTimes))
        return Bad("--times takes at most " + std::to_string(kMostTimes) + " times; give fewer");
      return true;
    };
    auto take_all = [&](const std::string& text) -> bool {
      std::size_t start = 0;
      for (;;) {
        const std::size_t comma = text.find(',', start);
        if (!take(std::string_view(text).substr(start, comma - start))) return false;
        if (comma == std::string::npos) return true;
        start = comma + 1;
      }
    };
    if (!take_all(*value)) return false;
    // The arguments after it, while they are values, times or (after values) a unit code.
    while (i + 1 < args_.size()) {
      const std::string& next = args_[i + 1];
      const std::string first = next.substr(0, next.find(','));
      std::string_view code;
      const std::optional<double> number = LeadingNumber(first, &code);
      const bool part = number ? code.empty() || TimeUnitSeconds(code).has_value()
                               : !waiting.empty() && TimeUnitSeconds(Trim(first)).has_value();
      if (!part) break;
      ++i;
      if (!take_all(next)) return false;
    }
    if (!waiting.empty()) {
      const bool more = i + 1 < args_.size();
      return Bad(TimeError("--times", more ? waiting.back() + " " + args_[i + 1] : waiting.back()));
    }
    if (request.times.empty()) return Bad("--times needs at least one time");
    request.several_times = true;
    return true;
  }

  // False when reading should stop.
  bool ReadOption(std::size_t& i) {
    const std::string& arg = args_[i];
    const std::string name = arg.substr(0, arg.find('='));
    const OptionRow* row = OptionNamed(name);
    if (row == nullptr) return Unknown(arg, name);
    if (!row->repeatable && Used(row->option)) return Bad(name + " is given more than once");
    used_.push_back(row);
    Request& request = result_.request;
    switch (row->option) {
      case Option::kHelp:
      case Option::kVersion: return arg == name || Bad(name + " takes no value");
      case Option::kLog:
      case Option::kAll: {
        if (arg != name) return Bad(name + " takes no value");
        (row->option == Option::kLog ? request.range.log : request.all) = true;
        return true;
      }
      case Option::kData: {
        auto value = Value(i, name);
        if (!value) return false;
        if (value->empty()) return Bad("--data needs a folder");
        request.data_folder = *value;
        return true;
      }
      case Option::kFormat: {
        auto value = Value(i, name);
        if (!value) return false;
        auto format = FormatNamed(*value);
        if (!format)
          return Bad("--format is text, csv or json (or for chain dot or svg), not '" + *value + "'");
        request.format = *format;
        return true;
      }
      case Option::kPathway:
      case Option::kAge:
      case Option::kOrgan: return Selection(i, name, row->option);
      case Option::kTime: {
        auto time = TimeValue(i, name);
        if (!time) return false;
        request.times.push_back(*time);
        return true;
      }
      case Option::kTimes: return Times(i);
      case Option::kFrom:
      case Option::kTo:
      case Option::kLongerThan:
      case Option::kShorterThan: {
        auto time = TimeValue(i, name);
        if (!time) return false;
        std::optional<GivenTime>& slot = row->option == Option::kFrom         ? request.range.from
                                         : row->option == Option::kTo         ? request.range.to
                                         : row->option == Option::kLongerThan ? request.longer_than
                                                                              : request.shorter_than;
        slot = *time;
        return true;
      }
      case Option::kSteps: {
        auto value = Value(i, name);
        if (!value) return false;
        int steps = 0;
        const char* end = value->data() + value->size();
        auto [after, error] = std::from_chars(value->data(), end, steps);
        if (error != std::errc() || after != end || steps < 1 || steps > kMostSteps)
          return Bad("--steps is a whole number from 1 to " + std::to_string(kMostSteps) + ", not '" +
                     *value + "'");
        request.range.steps = steps;
        return true;
      }
      case Option::kConcentration: return ConcentrationValue(i, name);
      case Option::kOut: {
        auto value = Value(i, name);
        if (!value) return false;
        if (value->empty()) return Bad("--out needs a file name");
        request.out_path = *value;
        return true;
      }
      case Option::kMembers:
      case Option::kMode: {
        auto value = Value(i, name);
        if (!value) return false;
        std::vector<std::string>& list = row->option == Option::kMembers ? request.members : request.modes;
        std::size_t start = 0;
        for (;;) {
          const std::size_t comma = value->find(',', start);
          const std::string_view piece = Trim(std::string_view(*value).substr(start, comma - start));
          if (piece.empty()) return Bad(name + " has an empty value in '" + *value + "'");
          list.emplace_back(piece);
          if (comma == std::string::npos) break;
          start = comma + 1;
        }
        return true;
      }
    }
    return Bad("unknown option '" + arg + "'");
  }

  bool Unknown(const std::string& arg, const std::string& name) {
    std::vector<std::string> names;
    for (const OptionRow& row : kOptions) {
      if (result_.request.command == Command::kNone || Takes(result_.request.command, row.option))
        names.emplace_back(row.name);
    }
    const std::string near = NearestChoice(name, names, false);
    return Bad("unknown option '" + arg + "'" + (near.empty() ? "" : "; did you mean '" + near + "'?"));
  }

  bool ConcentrationValue(std::size_t& i, const std::string& name) {
    const bool apart = args_[i] == name;
    auto value = Value(i, name);
    if (!value) return false;
    std::string text = *value;
    std::string unit_error;
    std::optional<Concentration> read = ReadConcentration(text, &unit_error);
    if (!read && apart && IsNumber(text) && i + 1 < args_.size()) {
      text += " " + args_[i + 1];
      unit_error.clear();
      read = ReadConcentration(text, &unit_error);
      if (read || !unit_error.empty()) ++i;
    }
    if (!read) {
      if (!unit_error.empty()) return Bad("--concentration '" + text + "': " + unit_error);
      return Bad("--concentration needs a value and a unit (such as 1000 Bq/m^3 or 2.5 kBq/m2), not '" +
                 text + "'");
    }
    result_.request.concentration = *read;
    return true;
  }

  bool Bad(std::string message) {
    SetError(std::move(message));
    return false;
  }

  bool Selection(std::size_t& i, const std::string& name, Option option) {
    auto value = Value(i, name);
    if (!value) return false;
    Request& request = result_.request;
    if (option == Option::kPathway) {
      return Select(request.pathways, PathwayNumber(*value), name, *value, Names(kPathwayCount, PathwayName),
                    ", or 1 to 7");
    }
    if (option == Option::kAge)
      return Select(request.ages, AgeNumber(*value), name, *value, Names(kAgeGroupCount, AgeGroupName), "");
    return Select(request.organs, OrganNumber(*value), name, *value, Names(kOrganCount, OrganLabel),
                  " (or their full names: red marrow, urinary bladder wall, ...)");
  }

  bool Select(std::vector<int>& list, int number, const std::string& name, const std::string& value,
              const std::vector<std::string>& choices, const std::string& besides) {
    if (number != 0) {
      AddSorted(list, number);
      return true;
    }
    std::vector<std::string> candidates = choices;
    if (name == "--organ") {
      for (const OrganName& organ : kOrganNames) candidates.emplace_back(organ.name);
    }
    std::string near = NearestChoice(value, candidates, true);
    if (!near.empty() && name == "--organ") {
      // A full name is suggested as the label the tables show, with the name beside it.
      const int organ = OrganNumber(near);
      const std::string label(Trim(OrganLabel(organ)));
      near = label == near ? "'" + label + "'" : "'" + label + "' (" + near + ")";
      return Bad(name + " '" + value + "' is none of: " + Joined(choices) + besides + "; did you mean " +
                 near + "?");
    }
    return Bad(name + " '" + value + "' is none of: " + Joined(choices) + besides +
               (near.empty() ? "" : "; did you mean '" + near + "'?"));
  }

  std::span<const std::string> args_;
  ParsedCommandLine result_;
  // The options met, in order.
  std::vector<const OptionRow*> used_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> args) { return Parser(args).Run(); }

std::string_view CommandName(Command command) {
  for (const CommandRow& row : kCommands) {
    if (row.command == command) return row.name;
  }
  return "tarvik";
}

int PathwayNumber(std::string_view text) {
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + kPathwayCount) return text[0] - '0';
  return MatchFolded(text, kPathwayCount, PathwayName);
}

int AgeNumber(std::string_view text) { return MatchFolded(text, kAgeGroupCount, AgeGroupName); }

int OrganNumber(std::string_view text) {
  if (const int organ = MatchFolded(text, kOrganCount, OrganLabel)) return organ;
  const std::string wanted = Folded(text);
  for (const OrganName& organ : kOrganNames) {
    if (!wanted.empty() && Folded(organ.name) == wanted) return organ.organ;
  }
  return 0;
}

std::optional<double> TimeUnitSeconds(std::string_view code) {
  for (const TimeUnitRow& row : TimeUnit) {
    if (row.code == code) return row.seconds;
  }
  return std::nullopt;
}

bool ReadReportTime(std::string_view text, double* seconds) {
  std::string_view code;
  const std::optional<double> value = LeadingNumber(text, &code);
  if (!value || *value < 0) return false;
  const std::optional<double> unit = TimeUnitSeconds(code);
  if (!unit) return false;
  const double product = *value * *unit;
  if (!std::isfinite(product)) return false;
  *seconds = product;
  return true;
}

namespace {

// The times a text in one time unit can say: a value v read as a double, times the unit's
// seconds, as ReadReportTime reads it. That time rises with v, but where the unit is below 1 and
// the times are tiny, many values in a row say one time: the values are searched by halves, in
// the order of their bits (which is theirs, for doubles not below 0).
class UnitTimes {
 public:
  explicit UnitTimes(double unit) : unit_(unit) {}
  double Seconds(double value) const { return value * unit_; }
  // The smallest value whose time is after `seconds`; nullopt when it would not be finite.
  std::optional<double> After(double seconds) const {
    // The first value whose time is after `seconds`, among those of finite times.
    const std::uint64_t found = FirstWhere([&](double v) { return Seconds(v) > seconds; });
    const double value = std::bit_cast<double>(found);
    if (!std::isfinite(Seconds(value))) return std::nullopt;
    return value;
  }
  // The largest value whose time is before `seconds`; nullopt when there is none.
  std::optional<double> Before(double seconds) const {
    const std::uint64_t found = FirstWhere([&](double v) { return !(Seconds(v) < seconds); });
    if (found == 0) return std::nullopt;
    return std::bit_cast<double>(found - 1);
  }

 private:
  // The bits of the first double from 0 up to infinity for which `holds` does (infinity's when
  // none below it does); `holds` must stay true once it is.
  template <typename Holds>
  static std::uint64_t FirstWhere(Holds holds) {
    std::uint64_t low = 0, high = std::bit_cast<std::uint64_t>(HUGE_VAL);
    while (low < high) {
      const std::uint64_t middle = low + (high - low) / 2;
      if (holds(std::bit_cast<double>(middle))) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  }

  double unit_;
};

// `value` with `digits` significant digits, or as the shortest text that reads back as it (0).
std::string ValueText(double value, int digits) {
  char text[64];
  if (digits > 0) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
  }
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

}  // namespace

std::vector<GivenTime> RangeTimes(const TimeRange& range, int default_steps, std::string* error) {
  const int steps = range.steps > 0 ? range.steps : default_steps;
  const GivenTime& from = *range.from;
  const GivenTime& to = *range.to;
  std::string_view code_view;
  LeadingNumber(to.text, &code_view);
  const std::string code(code_view);
  const UnitTimes unit(TimeUnitSeconds(code).value_or(1));

  // The latest each time between the ends may be and still leave a time that can be said for
  // each one after it: from the end down, the latest time before the next one's latest.
  std::vector<double> latest_value(static_cast<std::size_t>(steps) + 1, 0);
  std::vector<double> latest(static_cast<std::size_t>(steps) + 1, to.seconds);
  int room = 1;  // the distinct times found from --to down, --to included
  for (int k = steps - 1; k >= 1; --k) {
    const std::optional<double> value = unit.Before(latest[static_cast<std::size_t>(k) + 1]);
    if (!value || !(unit.Seconds(*value) > from.seconds)) break;
    latest_value[static_cast<std::size_t>(k)] = *value;
    latest[static_cast<std::size_t>(k)] = unit.Seconds(*value);
    ++room;
  }
  if (room < steps || !(latest[1] > from.seconds)) {
    if (error != nullptr) {
      const int distinct = room + (from.seconds < to.seconds ? 1 : 0);
      *error = "--from " + from.text + " and --to " + to.text + " are too close together for " +
               std::to_string(steps) + (steps == 1 ? " step" : " steps") + ": only " +
               std::to_string(distinct) + " distinct " + (distinct == 1 ? "time lies" : "times lie") +
               " from one to the other, not " + std::to_string(steps + 1) +
               "; give fewer --steps or a wider range";
    }
    return {};
  }

  std::vector<GivenTime> times;
  times.reserve(static_cast<std::size_t>(steps) + 1);
  times.push_back(from);
  for (int k = 1; k < steps; ++k) {
    double seconds;
    if (range.log) {
      const double low = std::log(from.seconds), high = std::log(to.seconds);
      seconds = std::exp(low + (high - low) * k / steps);
    } else {
      seconds = from.seconds + (to.seconds - from.seconds) * k / steps;
    }
    const double after = times.back().seconds;
    const double last = latest[static_cast<std::size_t>(k)];
    // Six digits in the unit of --to, and the time is the one they say: the same numbers come
    // back when that time is asked for alone. More digits only where six say no time between
    // the one before and the latest this one may be.
    GivenTime time{0, ""};
    for (int digits = 6; digits <= 17 && time.text.empty(); ++digits) {
      const std::string text = ValueText(seconds / unit.Seconds(1), digits) + " " + code;
      double said = 0;
      if (ReadReportTime(text, &said) && said > after && said <= last) time = {said, text};
    }
    if (time.text.empty()) {
      // The even step falls outside what is left: the nearest time that can be said.
      const std::optional<double> next = unit.After(after);
      const double value = seconds <= after && next ? *next : latest_value[static_cast<std::size_t>(k)];
      time = {unit.Seconds(value), ValueText(value, 0) + " " + code};
    }
    times.push_back(std::move(time));
  }
  times.push_back(to);
  return times;
}

namespace {

struct Prefix {
  std::string_view symbol;
  double factor;
};
constexpr Prefix kPrefixes[] = {
    {"", 1},     {"y", 1e-24}, {"z", 1e-21},       {"a", 1e-18},       {"f", 1e-15}, {"p", 1e-12},
    {"n", 1e-9}, {"u", 1e-6},  {"\xc2\xb5", 1e-6}, {"\xce\xbc", 1e-6}, {"m", 1e-3},  {"k", 1e3},
    {"M", 1e6},  {"G", 1e9},   {"T", 1e12},        {"P", 1e15},        {"E", 1e18},
};
constexpr double kBecquerelsPerCurie = 3.7e10;

struct Per {
  std::string_view unit;
  double per_m;  // how many of them make a square or cubic metre
  bool area;
};
constexpr Per kPers[] = {
    {"m^2", 1, true},   {"m2", 1, true},         {"m\xc2\xb2", 1, true}, {"cm^2", 1e4, true},
    {"cm2", 1e4, true}, {"km^2", 1e-6, true},    {"km2", 1e-6, true},    {"m^3", 1, false},
    {"m3", 1, false},   {"m\xc2\xb3", 1, false}, {"cm^3", 1e6, false},   {"cm3", 1e6, false},
    {"L", 1e3, false},  {"l", 1e3, false},       {"mL", 1e6, false},     {"ml", 1e6, false},
};

}  // namespace

std::optional<Concentration> ReadConcentration(std::string_view text, std::string* unit_error) {
  std::string_view unit;
  const std::optional<double> value = LeadingNumber(text, &unit);
  if (!value) return std::nullopt;
  if (*value < 0) {
    *unit_error = "a concentration can't be negative";
    return std::nullopt;
  }
  if (unit.empty()) return std::nullopt;
  const std::size_t slash = unit.find('/');
  const std::string_view activity = Trim(unit.substr(0, slash));
  const std::string_view per = slash == std::string_view::npos ? std::string_view()
                                                               : Trim(unit.substr(slash + 1));
  double becquerels = 0;
  for (const Prefix& prefix : kPrefixes) {
    if (activity == std::string(prefix.symbol) + "Bq") becquerels = prefix.factor;
    if (activity == std::string(prefix.symbol) + "Ci") becquerels = prefix.factor * kBecquerelsPerCurie;
  }
  if (becquerels == 0) {
    *unit_error = "'" + std::string(activity) +
                  "' is no unit of activity (Bq or Ci, with an SI prefix: kBq, MBq, uCi)";
    return std::nullopt;
  }
  for (const Per& each : kPers) {
    if (per != each.unit) continue;
    const double bq = *value * becquerels * each.per_m;
    if (!std::isfinite(bq)) {
      *unit_error = "beyond the largest concentration that can be counted";
      return std::nullopt;
    }
    return Concentration{bq, each.area, std::string(Trim(text))};
  }
  *unit_error = per.empty() ? "an activity alone is no concentration: per m^2 or per m^3 (Bq/m^3, kBq/m2)"
                            : "'/" + std::string(per) +
                                  "' is neither an area (m^2, cm^2, km^2) nor a volume (m^3, cm^3, L, mL)";
  return std::nullopt;
}

std::string NearestChoice(std::string_view typed, const std::vector<std::string>& choices, bool fold) {
  const std::string wanted = fold ? Folded(typed) : std::string(typed);
  if (wanted.size() < 2) return "";
  std::string best;
  int best_distance = 0;
  const int allowed = wanted.size() <= 4 ? 1 : 2;
  for (const std::string& choice : choices) {
    const std::string each = fold ? Folded(choice) : choice;
    const bool starts = wanted.size() >= 3 && each.size() > wanted.size() &&
                        each.compare(0, wanted.size(), wanted) == 0;
    // Lengths further apart than the letters allowed are no near miss, and not worth the table.
    const std::size_t apart = wanted.size() > each.size() ? wanted.size() - each.size()
                                                          : each.size() - wanted.size();
    if (!starts && apart > static_cast<std::size_t>(allowed)) continue;
    int distance = starts ? 1 : Distance(wanted, each);
    // The start of a longer name ("heart" for "heart wall") is as near as one letter wrong.
    if (distance > allowed) continue;
    if (best.empty() || distance < best_distance) {
      best = choice;
      best_distance = distance;
    }
  }
  return best;
}
