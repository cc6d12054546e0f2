#include "cli/command_table.h"

#include <array>

#include "cli/options.h"

namespace tarvik {

// Each in its own file: case_command.cc, coefficients_command.cc, and so on.
extern const CommandSpec kCaseCommand;
extern const CommandSpec kCoefficientsCommand;
extern const CommandSpec kChainCommand;
extern const CommandSpec kDoseCommand;
extern const CommandSpec kListCommand;
extern const CommandSpec kPlotCommand;
extern const CommandSpec kPointCommand;
extern const CommandSpec kReportCommand;
extern const CommandSpec kShowCommand;
extern const CommandSpec kServeCommand;

namespace {

constexpr std::array<const CommandSpec*, 10> kCommands = {
    &kCaseCommand, &kCoefficientsCommand, &kChainCommand,  &kDoseCommand, &kPointCommand,
    &kListCommand, &kPlotCommand,         &kReportCommand, &kShowCommand, &kServeCommand,
};

constexpr std::array<const OptionSpec*, 25> kOptions = {
    &kDataOption,    &kFormatOption, &kHelpOption,       &kVersionOption,       &kPathwayOption,
    &kAgeOption,     &kOrganOption,  &kTimeOption,       &kTimesOption,         &kFromOption,
    &kToOption,      &kStepsOption,  &kLogOption,        &kConcentrationOption, &kOutOption,
    &kMembersOption, &kAllOption,    &kLongerThanOption, &kShorterThanOption,   &kModeOption,
    &kPortOption,    &kOpenOption,   &kTimeUnitOption,   &kLinearOption,        &kDecadesOption,
};
// The options of mixtures, units, sources grown in, doses backwards, dates and a point source.
constexpr std::array<const OptionSpec*, 14> kDoseOptions = {
    &kInventoryOption,   &kSoilDensityOption, &kDoseUnitOption, &kPerOption,        &kSourceAgeOption,
    &kEquilibriumOption, &kTargetDoseOption,  &kOverOption,     &kTargetRateOption, &kTimeToDoseOption,
    &kMeasuredOption,    &kOnOption,          &kDistanceOption, &kDoseOption,
};
constexpr auto kAllOptions = [] {
  std::array<const OptionSpec*, kOptions.size() + kDoseOptions.size()> all{};
  std::size_t k = 0;
  for (const OptionSpec* option : kOptions) all[k++] = option;
  for (const OptionSpec* option : kDoseOptions) all[k++] = option;
  return all;
}();

}  // namespace

bool CommandSpec::Takes(const OptionSpec& option) const {
  if (&option == &kDataOption || &option == &kHelpOption || &option == &kVersionOption) return true;
  for (const CommandOption& row : options) {
    if (row.option == &option) return true;
  }
  return false;
}

std::span<const CommandSpec* const> Commands() { return kCommands; }

const CommandSpec* CommandNamed(std::string_view name) {
  for (const CommandSpec* command : kCommands) {
    if (command->name == name) return command;
  }
  return nullptr;
}

std::span<const OptionSpec* const> AllOptions() { return kAllOptions; }

const OptionSpec* OptionNamed(std::string_view name) {
  for (const OptionSpec* option : AllOptions()) {
    if (option->name == name || (!option->also.empty() && option->also == name)) return option;
  }
  return nullptr;
}

}  // namespace tarvik
