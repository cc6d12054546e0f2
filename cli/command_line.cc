#include "cli/command_line.h"

#include <vector>

#include "cli/command_table.h"
#include "cli/name_matching.h"
#include "cli/options.h"

namespace tarvik {
namespace {

class Parser {
 public:
  explicit Parser(std::span<const std::string> args) : args_(args) {}

  ParsedCommandLine Run() {
    Request& request = result_.request;
    // Help and version first: they need nothing else to be right.
    bool options_ended = false;
    for (const std::string& arg : args_) {
      if (arg == "--") options_ended = true;
      if (options_ended) continue;
      if (arg == "--help" || arg == "-h") request.help = true;
      if (arg == "--version") request.version = true;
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
      if (request.command == nullptr) {
        if (!SetCommand(arg)) return std::move(result_);
      } else {
        request.operands.push_back(arg);
      }
    }
    if (request.help || request.version) {
      result_.error.clear();
      return std::move(result_);
    }
    if (!result_.error.empty()) return std::move(result_);
    const CommandSpec* command = request.command;
    if (command == nullptr) return Fail("no command given");
    for (const OptionSpec* option : used_) {
      if (!command->Takes(*option))
        return Fail(std::string(command->name) + " does not take " + std::string(option->name));
    }
    SetError(command->check_operands != nullptr ? command->check_operands(request) : CheckOperands());
    if (command->times != Times::kNone) SetError(CheckTimes(request, command->times == Times::kPlotAxis));
    if (request.format == OutputFormat::kDot || request.format == OutputFormat::kSvg ||
        request.format == OutputFormat::kPng || request.format == OutputFormat::kPdf ||
        request.format == OutputFormat::kHtml) {
      static constexpr std::string_view kNames[] = {"text", "csv", "json", "dot",
                                                    "svg",  "png", "pdf",  "html"};
      const std::string_view name = kNames[static_cast<int>(request.format)];
      const std::string listed = "|" + std::string(command->formats) + "|";
      if (listed.find("|" + std::string(name) + "|") == std::string::npos)
        SetError(
            "--format dot, svg, png and pdf are for chain only (svg and png also for plot, html and pdf "
            "for report, with --out -)");
    }
    if (command->check != nullptr) SetError(command->check(request));
    return std::move(result_);
  }

 private:
  static bool IsOption(const std::string& arg) { return arg.size() > 1 && arg[0] == '-'; }

  // "NAME: a nuclide is needed", "NAME takes one nuclide, not 2".
  std::string CheckOperands() const {
    const Request& request = result_.request;
    const CommandSpec& command = *request.command;
    const int count = static_cast<int>(request.operands.size());
    const std::string name(command.name);
    if (count < command.least) return name + ": " + std::string(command.operand) + " is needed";
    if (command.most >= 0 && count > command.most) {
      const std::string_view what = command.operand.substr(command.operand.find(' ') + 1);
      return name + " takes one " + std::string(what) + ", not " + std::to_string(count);
    }
    return "";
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
    if (const CommandSpec* command = CommandNamed(arg)) {
      result_.request.command = command;
      return true;
    }
    std::vector<std::string> names;
    for (const CommandSpec* command : Commands()) names.emplace_back(command->name);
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

  // False when reading should stop.
  bool ReadOption(std::size_t& i) {
    const std::string& arg = args_[i];
    const std::string name = arg.substr(0, arg.find('='));
    const OptionSpec* option = OptionNamed(name);
    if (option == nullptr) return Unknown(arg, name);
    Request& request = result_.request;
    if (!option->repeatable && request.Given(option->name))
      return Bad(std::string(option->name) + " is given more than once");
    used_.push_back(option);
    request.given.emplace_back(option->name);
    if (option->value_name.empty() && arg != name) return Bad(name + " takes no value");
    OptionReader reader(args_, i, option->name);
    const bool read = option->read(reader, request);
    i = reader.at();
    if (!read) return Bad(reader.error());
    return true;
  }

  bool Unknown(const std::string& arg, const std::string& name) {
    std::vector<std::string> names;
    const CommandSpec* command = result_.request.command;
    for (const OptionSpec* option : AllOptions()) {
      if (command != nullptr && !command->Takes(*option)) continue;
      names.emplace_back(option->name);
      if (!option->also.empty()) names.emplace_back(option->also);
    }
    const std::string near = NearestChoice(name, names, false);
    return Bad("unknown option '" + arg + "'" + (near.empty() ? "" : "; did you mean '" + near + "'?"));
  }

  bool Bad(std::string message) {
    SetError(std::move(message));
    return false;
  }

  std::span<const std::string> args_;
  ParsedCommandLine result_;
  // The options met, in order.
  std::vector<const OptionSpec*> used_;
};

}  // namespace

ParsedCommandLine ParseCommandLine(std::span<const std::string> args) { return Parser(args).Run(); }

}  // namespace tarvik
