#include "cli/help.h"

#include <string_view>
#include <vector>

#include "cli/options.h"

namespace tarvik {
namespace {

// Where an option's help starts; a name and value wider than that put it on the next line.
constexpr std::size_t kHelpColumn = 28;

std::vector<std::string_view> Lines(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    lines.push_back(text.substr(0, end));
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return lines;
}

// "  --time VALUE UNIT         one time, ..." and its further lines under the first.
std::string Row(std::string_view left, std::string_view help) {
  std::string row = "  " + std::string(left);
  const std::vector<std::string_view> lines = Lines(help);
  for (std::size_t k = 0; k < lines.size(); ++k) {
    if (k > 0 || row.size() + 1 > kHelpColumn) {
      row += "\n" + std::string(kHelpColumn, ' ');
    } else {
      row.resize(kHelpColumn, ' ');
    }
    row += lines[k];
  }
  return row + "\n";
}

std::string OptionRow(const CommandSpec* command, const CommandOption& row) {
  const OptionSpec& option = *row.option;
  std::string left(option.name);
  if (!option.also.empty()) left = std::string(option.also) + ", " + left;
  const std::string_view value = &option == &kFormatOption && command != nullptr ? command->formats
                                                                                 : option.value_name;
  if (!value.empty()) left += " " + std::string(value);
  return Row(left, row.help);
}

constexpr std::string_view kProgramAbout =
    "The external dose rate coefficients, decay data and decay chains of the Tarvik data set, for\n"
    "scripts and spreadsheets, and the arithmetic done with them: chains over time, their\n"
    "pictures, and the dose from a concentration.\n";

constexpr std::string_view kProgramNotes =
    "Nuclides are written as people type them: Cs-137, cs137, Cs137m, Tc-99m, U-235m, cesium-137,\n"
    "or with the mass number first: 137Cs, 99mTc.\n"
    "Times are a value and a half-life unit code: 10 d, 1e3 y, 30 m (m is the minute).\n"
    "Exit status: 0 done, 1 a nuclide or element not found, 2 a usage error, 3 a data folder that\n"
    "cannot be used or output that cannot be written.\n";

}  // namespace

std::string HelpText(const CommandSpec* command) {
  std::string text;
  if (command == nullptr) {
    text = "Usage: tarvik COMMAND [OPTION]... ARGUMENT...\n" + std::string(kProgramAbout) + "\nCommands:\n";
    for (const CommandSpec* each : Commands())
      text += Row(std::string(each->name) + " " + std::string(each->operands), each->summary);
    text += "\nOptions for every command:\n";
    for (const CommandOption& row : {kDataRow, kHelpRow, kVersionRow}) text += OptionRow(nullptr, row);
    text += Row("--format FORMAT",
                "how to write the result: text, csv or json (default text; for\n"
                "chain also dot, svg, png or pdf; for plot svg or png and for report\n"
                "html or pdf, with --out -; not for case)");
    return text + "\n" + std::string(kProgramNotes);
  }
  const std::string usage = "tarvik " + std::string(command->name) + " ";
  std::string_view forms = command->usage;
  bool first = true;
  for (const std::string_view form : Lines(forms)) {
    text += (first ? "Usage: " : "       ") + usage + std::string(form) + "\n";
    first = false;
  }
  text += command->before;
  if (!command->options.empty()) {
    if (!command->before.empty()) text += "\n";
    for (const CommandOption& row : command->options) text += OptionRow(command, row);
  }
  if (command->times == Times::kSolvedAt) text += kTimesAfter;
  text += "Options for every command: -d or --data DIR, -h or --help, --version (see tarvik --help).\n";
  text += command->after;
  return text;
}

}  // namespace tarvik
