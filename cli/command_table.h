// The commands of `tarvik`, each described once, in its own file, by a row of this table: its
// name, its operands, the options it takes with a help line each, what it needs set up before
// it runs, the checks of its command line beyond the options' own, and the function that runs
// it. The parser (command_line.h), the help (`tarvik COMMAND --help`) and the dispatch all read
// this table; the manual page and the bash completion are checked against it by a test.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "cli/request.h"

namespace tarvik {

struct CommandContext;

// The arguments as the parser walks them, for an option's reader: the value of the option at
// hand, the arguments after it, and the first error met.
class OptionReader {
 public:
  OptionReader(std::span<const std::string> args, std::size_t at, std::string_view name)
      : args_(args), at_(at), name_(name) {}
  // The option's name ("--time"), as it is known whatever spelling was typed.
  std::string_view name() const { return name_; }
  // The value: after "=" in the same argument, or else the next argument; nullopt (and the
  // error said) when there is none.
  std::optional<std::string> TakeValue();
  // The argument after the last one read, or null at the end; Take() makes it read.
  const std::string* Next() const { return at_ + 1 < args_.size() ? &args_[at_ + 1] : nullptr; }
  void Take() { ++at_; }
  // The last argument read.
  std::size_t at() const { return at_; }
  // Keeps `message` as the error (the first one wins) and returns false, for `return Fail(...)`.
  bool Fail(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  std::span<const std::string> args_;
  std::size_t at_;
  std::string_view name_;
  std::string error_;
};

struct OptionSpec {
  std::string_view name;        // "--time"
  std::string_view also;        // another spelling ("-h"), or empty
  std::string_view value_name;  // "VALUE UNIT" for --help; empty for an option without a value
  bool repeatable;              // may be given more than once, each adding to what it sets
  bool timed;                   // its value is a time (for the completion of units)
  // Reads the option's value, if it has one, into the request; false after reader.Fail(...).
  bool (*read)(OptionReader& reader, Request& request);
};

// An option of a command, with its help for that command: one line or several ("\n" between
// them), set beside and below the option's name.
struct CommandOption {
  const OptionSpec* option;
  std::string_view help;
};

// How a command takes its times: not at all, as the times it is solved at (--time, --times or a
// range), or as the time axis of a plot (a range only, always logarithmic).
enum class Times { kNone, kSolvedAt, kPlotAxis };

// What a command needs before it runs, beside the nuclide index that every command has open: its
// operands found as nuclides of the index (each that is not is said, and the command does not
// run), and the 42 coefficient files opened (each that can not be is said, and the same).
struct Setup {
  bool nuclides = false;
  bool coefficient_files = false;
};

struct CommandSpec {
  std::string_view name;
  // Its operands as the program help lists the command ("NUCLIDE..."), and what that help says
  // the command does.
  std::string_view operands;
  std::string_view summary;
  // The usage lines' words after "tarvik NAME" ("[OPTION]... NUCLIDE"); "\n" between two forms.
  std::string_view usage;
  // Operands: at least `least`, at most `most` (-1: no limit), said as `operand` ("a nuclide").
  int least, most;
  std::string_view operand;
  std::span<const CommandOption> options;
  // The values its --format takes, as its help writes them ("text|csv|json"); empty when it
  // takes none.
  std::string_view formats;
  Times times;
  Setup setup;
  // --help: the text before the options and after them (either may be empty); a command that
  // is solved at times has what is said of them between.
  std::string_view before;
  std::string_view after;
  // The checks of the command line the options' own do not make, after them; "" or the one-line
  // usage error. Null when there are none.
  std::string (*check)(const Request& request);
  // A check of the operands in place of the usual one (their count), or null.
  std::string (*check_operands)(const Request& request);
  int (*run)(const CommandContext& context);

  bool Takes(const OptionSpec& option) const;
};

// Every command, in the order the program help lists them.
std::span<const CommandSpec* const> Commands();
// The command of that name, or null.
const CommandSpec* CommandNamed(std::string_view name);
// Every option any command takes (or every command: --data, --help and --version), each once.
std::span<const OptionSpec* const> AllOptions();
// The option of that name or other spelling, or null.
const OptionSpec* OptionNamed(std::string_view name);

}  // namespace tarvik
