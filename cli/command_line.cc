#include "cli/command_line.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>

#include "viewer/data/coefficient_files.h"
#include "viewer/text/time_units.h"

namespace {

struct CommandRow {
  Command command;
  std::string_view name;
};
constexpr CommandRow kCommands[] = {
    {Command::kCase, "case"},   {Command::kCoefficients, "coefficients"},
    {Command::kChain, "chain"}, {Command::kList, "list"},
    {Command::kShow, "show"},
};

// What each command takes: how many operands, and which of the options.
struct CommandRules {
  int least_operands;
  int most_operands;  // -1: no limit
  bool format, selection, time;
};

CommandRules Rules(Command command) {
  switch (command) {
    case Command::kCase: return {1, -1, false, false, false};
    case Command::kCoefficients: return {1, -1, true, true, false};
    case Command::kChain: return {1, 1, true, false, true};
    case Command::kList: return {1, 1, true, false, false};
    case Command::kShow: return {1, -1, true, false, false};
    case Command::kNone: break;
  }
  return {0, 0, false, false, false};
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
std::string Choices(int count, NameOf name_of) {
  std::string out;
  for (int i = 1; i <= count; ++i) {
    std::string_view name = name_of(i);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    out += (i > 1 ? ", " : "") + std::string(name);
  }
  return out;
}

void AddSorted(std::vector<int>& list, int value) {
  auto at = std::lower_bound(list.begin(), list.end(), value);
  if (at == list.end() || *at != value) list.insert(at, value);
}

std::optional<OutputFormat> FormatNamed(std::string_view text) {
  if (text == "text") return OutputFormat::kText;
  if (text == "csv") return OutputFormat::kCsv;
  if (text == "json") return OutputFormat::kJson;
  return std::nullopt;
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
    std::size_t i = 0;
    options_ended = false;
    for (; i < args_.size(); ++i) {
      const std::string& arg = args_[i];
      if (!options_ended && arg == "--") {
        options_ended = true;
        continue;
      }
      if (!options_ended && IsOption(arg)) {
        if (!Option(i)) break;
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
    const CommandRules rules = Rules(request.command);
    const int count = static_cast<int>(request.operands.size());
    const std::string what = request.command == Command::kList ? "an element" : "a nuclide";
    if (count < rules.least_operands)
      return Fail(std::string(CommandName(request.command)) + ": " + what + " is needed");
    if (rules.most_operands >= 0 && count > rules.most_operands) {
      return Fail(std::string(CommandName(request.command)) + " takes one " +
                  what.substr(what.find(' ') + 1) + ", not " + std::to_string(count));
    }
    const auto refuse = [&](bool allowed, std::string_view option) {
      if (!allowed && used_.find(std::string(option) + " ") != std::string::npos) {
        SetError(std::string(CommandName(request.command)) + " does not take " + std::string(option));
      }
    };
    refuse(rules.format, "--format");
    refuse(rules.selection, "--pathway");
    refuse(rules.selection, "--age");
    refuse(rules.selection, "--organ");
    refuse(rules.time, "--time");
    return std::move(result_);
  }

 private:
  static bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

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
    result_.error = "unknown command '" + arg + "'";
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

  // False when reading should stop.
  bool Option(std::size_t& i) {
    const std::string& arg = args_[i];
    const std::string name = arg.substr(0, arg.find('='));
    Request& request = result_.request;
    used_ += name + " ";
    if (name == "--help" || name == "-h" || name == "--version") return arg == name || Unexpected(name);
    if (name == "--data") {
      auto value = Value(i, name);
      if (!value) return false;
      if (value->empty()) return Bad("--data needs a folder");
      request.data_folder = *value;
      return true;
    }
    if (name == "--format") {
      auto value = Value(i, name);
      if (!value) return false;
      auto format = FormatNamed(*value);
      if (!format) return Bad("--format is text, csv or json, not '" + *value + "'");
      request.format = *format;
      return true;
    }
    if (name == "--pathway" || name == "--age" || name == "--organ") {
      auto value = Value(i, name);
      if (!value) return false;
      if (name == "--pathway")
        return Select(request.pathways, PathwayNumber(*value), name, *value,
                      Choices(kPathwayCount, PathwayName) + ", or 1 to 7");
      if (name == "--age")
        return Select(request.ages, AgeNumber(*value), name, *value, Choices(kAgeGroupCount, AgeGroupName));
      return Select(request.organs, OrganNumber(*value), name, *value, Choices(kOrganCount, OrganLabel));
    }
    if (name == "--time") {
      auto value = Value(i, name);
      if (!value) return false;
      double seconds = 0;
      std::string text = *value;
      // "--time 10 d": the unit may be the next argument.
      if (!ReadReportTime(text, &seconds) && arg == name && i + 1 < args_.size() &&
          ReadReportTime(text + " " + args_[i + 1], &seconds)) {
        text += " " + args_[++i];
      } else if (!ReadReportTime(text, &seconds)) {
        return Bad("--time needs a value and a unit code (such as 10 d or 1e3 y), not '" + text + "'");
      }
      request.time_given = true;
      request.time_seconds = seconds;
      request.time_text = text;
      return true;
    }
    return Bad("unknown option '" + arg + "'");
  }

  bool Unexpected(const std::string& name) { return Bad(name + " takes no value"); }

  bool Bad(std::string message) {
    SetError(std::move(message));
    return false;
  }

  bool Select(std::vector<int>& list, int number, const std::string& name, const std::string& value,
              const std::string& choices) {
    if (number == 0) return Bad(name + " '" + value + "' is none of: " + choices);
    AddSorted(list, number);
    return true;
  }

  std::span<const std::string> args_;
  ParsedCommandLine result_;
  // The options met, each followed by a blank, for the check of what the command takes.
  std::string used_;
};

constexpr std::string_view kProgramHelp =
    "Usage: tarvik COMMAND [OPTION]... ARGUMENT...\n"
    "The external dose rate coefficients, decay data and decay chains of the Tarvik data set, for\n"
    "scripts and spreadsheets.\n"
    "\n"
    "Commands:\n"
    "  case NUCLIDE...           what the viewer writes to its case file for these nuclides\n"
    "  coefficients NUCLIDE...   the coefficients, one row per nuclide, pathway, age and organ\n"
    "  chain NUCLIDE             the decay chain report, at 100 years or at --time\n"
    "  list ELEMENT              the element's nuclides with half-life and decay mode\n"
    "  show NUCLIDE...           the decay data: half-life, decay mode, energies, progeny\n"
    "\n"
    "Options for every command:\n"
    "  --data DIR                the data folder: DIR itself when it is named DATA (in any case),\n"
    "                            else the folder DATA inside DIR (default: the folder TARVIK_DATA\n"
    "                            names, else DATA in the working directory, as the viewer, else\n"
    "                            the installed data set)\n"
    "  --format text|csv|json    how to write the result (not for case; default text)\n"
    "  -h, --help                this help, or a command's with the command\n"
    "  --version                 the version\n"
    "\n"
    "Nuclides are written as people type them: Cs-137, cs137, Cs137m, Tc-99m, U-235m, cesium-137,\n"
    "or with the mass number first: 137Cs, 99mTc.\n"
    "Exit status: 0 done, 1 a nuclide or element not found, 2 a usage error, 3 a data folder that\n"
    "cannot be used or output that cannot be written.\n";

constexpr std::string_view kCaseHelp =
    "Usage: tarvik case [--data DIR] NUCLIDE...\n"
    "Writes exactly the lines the viewer adds to its case file OUTPUT/CaseFile.TXT when these\n"
    "nuclides are chosen one after the other, without the file's header line: the seven pathway\n"
    "tables and the decay chain report of each, lines ending in CR LF.\n";

constexpr std::string_view kCoefficientsHelp =
    "Usage: tarvik coefficients [OPTION]... NUCLIDE...\n"
    "The dose rate coefficients as the data files store them. csv and json hold one row per\n"
    "nuclide, pathway, age and organ: nuclide, pathway, unit, age, organ, the text as stored and\n"
    "its value as a number; text shows the viewer's tables.\n"
    "\n"
    "  --pathway NAME|NUMBER     Submersion, Immersion, Ground Surface, Soil - 1 cm, Soil - 5 cm,\n"
    "                            Soil - 15 cm, Soil - Infinite, or 1 to 7\n"
    "  --age NAME                Newborn, 1-y-old, 5-y-old, 10-y-old, 15-y-old, Adult\n"
    "  --organ LABEL             Brain, O-mucosa, ..., Skin, Effective\n"
    "  --format text|csv|json\n"
    "Each of these may be given more than once; without one, all are written. Rows come in\n"
    "the order of the nuclides given, then pathway, age and organ in the viewer's order.\n"
    "Names are matched without regard to case, blanks and dashes (ground-surface, soil1cm).\n";

constexpr std::string_view kChainHelp =
    "Usage: tarvik chain [--time VALUE UNIT] [--format text|csv|json] NUCLIDE\n"
    "The decay chain report: the members with their branching fractions, then each member's\n"
    "activity A(t)/Ao, transformations nt/Ao (s) and cumulative alpha, electron and photon\n"
    "energies (MeV), and where an external dose calculation may truncate the chain.\n"
    "\n"
    "  --time VALUE UNIT         the time, with a half-life unit code: s, m (minutes), h, d, y,\n"
    "                            ky, my, gy, ... or ys to ms (\"10 d\", \"1e3 y\"); a year is\n"
    "                            365.2425 days. Default: the viewer's 100 years, 3.1558e9 s.\n";

constexpr std::string_view kListHelp =
    "Usage: tarvik list [--format text|csv|json] ELEMENT\n"
    "The element's nuclides in the viewer's order (mass number, the ground state before its\n"
    "isomers), with half-life and decay mode. ELEMENT is a symbol or a name, in any case.\n";

constexpr std::string_view kShowHelp =
    "Usage: tarvik show [--format text|csv|json] NUCLIDE...\n"
    "The decay data the viewer shows beside the tables: half-life, decay mode, alpha, electron\n"
    "and photon energies (MeV per nuclear transformation), progeny with branching fractions, and\n"
    "the air kerma-rate constant (Gy m^2 per nuclear transformation) when one is given.\n";

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> args) { return Parser(args).Run(); }

std::string_view CommandName(Command command) {
  for (const CommandRow& row : kCommands) {
    if (row.command == command) return row.name;
  }
  return "tarvik";
}

std::string HelpText(Command command) {
  switch (command) {
    case Command::kCase: return std::string(kCaseHelp);
    case Command::kCoefficients: return std::string(kCoefficientsHelp);
    case Command::kChain: return std::string(kChainHelp);
    case Command::kList: return std::string(kListHelp);
    case Command::kShow: return std::string(kShowHelp);
    case Command::kNone: break;
  }
  return std::string(kProgramHelp);
}

int PathwayNumber(std::string_view text) {
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + kPathwayCount) return text[0] - '0';
  return MatchFolded(text, kPathwayCount, PathwayName);
}

int AgeNumber(std::string_view text) { return MatchFolded(text, kAgeGroupCount, AgeGroupName); }

int OrganNumber(std::string_view text) { return MatchFolded(text, kOrganCount, OrganLabel); }

bool ReadReportTime(std::string_view text, double* seconds) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  double value = 0;
  const char* end = text.data() + text.size();
  auto [rest, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || !std::isfinite(value) || value < 0) return false;
  std::string_view code(rest, static_cast<std::size_t>(end - rest));
  while (!code.empty() && code.front() == ' ') code.remove_prefix(1);
  for (const TimeUnitRow& row : TimeUnit) {
    if (row.code == code) {
      const double product = value * row.seconds;
      if (!std::isfinite(product)) return false;
      *seconds = product;
      return true;
    }
  }
  return false;
}
