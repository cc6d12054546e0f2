// `tarvik list`: an element's nuclides, or every nuclide of the data set, filtered when asked.
#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/json_writer.h"
#include "viewer/data/nuclide_names.h"
#include "viewer/data/element_tables.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/sample_data.h"
#include "viewer/text/blanks.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

#include "cli/options.h"

namespace tarvik {
namespace {

std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

// Decay modes as --mode takes them, and the code the index writes.
struct ModeWord {
  std::string_view word;
  std::string_view code;
};
constexpr ModeWord kModeWords[] = {
    {"a", "A"},
    {"alpha", "A"},
    {"b-", "B-"},
    {"beta-", "B-"},
    {"beta", "B-"},
    {"b+", "B+"},
    {"beta+", "B+"},
    {"positron", "B+"},
    {"ec", "EC"},
    {"electron capture", "EC"},
    {"it", "IT"},
    {"isomeric transition", "IT"},
    {"sf", "SF"},
    {"fission", "SF"},
    {"spontaneous fission", "SF"},
    {"n", "n"},
    {"neutron", "n"},
};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return out;
}

// The index's code for a mode as typed; empty for none.
std::string ModeCode(std::string_view typed) {
  const std::string wanted = Lower(Trim(typed));
  for (const ModeWord& mode : kModeWords) {
    if (mode.word == wanted) return std::string(mode.code);
  }
  return "";
}

// Whether the index's decay mode (codes between blanks or commas) holds one of `codes`.
bool HasMode(std::string_view decay_mode, const std::vector<std::string>& codes) {
  std::size_t start = 0;
  while (start < decay_mode.size()) {
    const std::size_t end = std::min(decay_mode.find_first_of(" ,", start), decay_mode.size());
    const std::string_view word = decay_mode.substr(start, end - start);
    for (const std::string& code : codes) {
      if (!word.empty() && word == code) return true;
    }
    start = end + 1;
  }
  return false;
}

int RunList(const CommandContext& context) {
  const Request& request = context.request;
  std::vector<std::string> codes;
  for (const std::string& typed : request.modes) {
    const std::string code = ModeCode(typed);
    if (code.empty()) {
      context.messages.Say("--mode '" + typed +
                           "' is no decay mode: A (alpha), B- (beta-), B+ (beta+), EC, IT, SF, n");
      return kExitUsage;
    }
    codes.push_back(code);
  }
  std::vector<NuclideIndexRecord> records;
  std::string what;
  if (request.all) {
    records = EveryIndexRecord();
    what = "the data set has no nuclides";
  } else {
    const std::string& typed = request.operands.front();
    const int z = ElementNumber(typed);
    if (z == 0) {
      context.messages.Say("'" + typed + "' is no element's symbol or name");
      return kExitNotFound;
    }
    for (const ElementNuclide& n : ListElement(ElementCell(z))) records.push_back(n.fields);
    what = "the data set has no nuclides of " + std::string(ElementName(z));
  }
  if (records.empty()) {
    context.messages.Say(what);
    return kExitNotFound;
  }
  // The filters; a half-life that can not be read passes none of the half-life filters.
  const bool filtered = request.longer_than || request.shorter_than || !codes.empty();
  std::vector<NuclideIndexRecord> kept;
  for (const NuclideIndexRecord& r : records) {
    const std::optional<double> seconds = HalfLifeSeconds(r.HalfLife(), r.HalfLifeUnit());
    if (request.longer_than && !(seconds && *seconds > request.longer_than->seconds)) continue;
    if (request.shorter_than && !(seconds && *seconds < request.shorter_than->seconds)) continue;
    if (!codes.empty() && !HasMode(Trim(r.DecayMode()), codes)) continue;
    kept.push_back(r);
  }
  if (filtered && kept.empty()) context.messages.Say("no nuclide passes the filters");

  const OutputFormat format = request.format;
  const bool demonstration = DataSetHasSampleIndex();
  if (demonstration) {
    SayDemonstrationNote(context, format);
    if (format == OutputFormat::kText) context.out.Line("");
  }
  if (format == OutputFormat::kText) {
    for (const NuclideIndexRecord& r : kept) {
      context.out.Line(
          Padded(std::string(Trim(r.Nuclide())), 9) +
          Padded(std::string(Trim(r.HalfLife())) + " " + std::string(Trim(r.HalfLifeUnit())), 14) +
          std::string(Trim(r.DecayMode())));
    }
    return kExitDone;
  }
  const bool json = format == OutputFormat::kJson;
  // The half-life in seconds comes last in CSV, so that scripts reading the columns by their
  // place go on reading the same ones.
  std::vector<std::string> columns = {"nuclide", "half_life", "unit", "decay_mode", "half_life_s"};
  if (json && demonstration) columns.insert(columns.end(), {"demonstration_coefficients", "note"});
  RowWriter rows(context.out, format, columns);
  for (const NuclideIndexRecord& r : kept) {
    rows.Text(Trim(r.Nuclide()))
        .Text(Trim(r.HalfLife()))
        .Text(Trim(r.HalfLifeUnit()))
        .Text(Trim(r.DecayMode()));
    rows.Number(HalfLifeSeconds(r.HalfLife(), r.HalfLifeUnit()).value_or(NAN));
    if (json && demonstration) rows.Boolean(true).Text(kDemonstrationNote);
    rows.EndRow();
  }
  rows.Finish();
  return kExitDone;
}

std::string CheckListOperands(const Request& request) {
  const int count = static_cast<int>(request.operands.size());
  if (request.all) return count > 0 ? "list takes an element or --all, not both" : "";
  if (count == 0) return "list: an element (or --all) is needed";
  if (count > 1) return "list takes one element, not " + std::to_string(count);
  return "";
}

constexpr CommandOption kOptions[] = {
    {&kAllOption, "every element's nuclides"},
    {&kLongerThanOption, "only half-lives longer than this (\"1 d\")"},
    {&kShorterThanOption, "only half-lives shorter than this"},
    {&kModeOption,
     "only nuclides with this decay mode among theirs: A, B-, B+, EC,\n"
     "IT, SF (or alpha, beta-, beta+); may be given more than once"},
    {&kFormatOption, "json also gives the half-life in seconds"},
};

}  // namespace

extern const CommandSpec kListCommand{
    .name = "list",
    .operands = "ELEMENT | --all",
    .summary = "nuclides with half-life and decay mode, filtered if asked",
    .usage = "[OPTION]... ELEMENT\n--all [OPTION]...",
    .least = 0,
    .most = 1,
    .operand = "an element",
    .options = kOptions,
    .formats = "text|csv|json",
    .times = Times::kNone,
    .setup = {.nuclides = false, .coefficient_files = false},
    .before =
        "The element's nuclides in the viewer's order (mass number, the ground state before its\n"
        "isomers), or with --all every nuclide of the data set by atomic number, with half-life and\n"
        "decay mode. ELEMENT is a symbol or a name, in any case.\n",
    .after = "",
    .check = nullptr,
    .check_operands = CheckListOperands,
    .run = RunList,
};

}  // namespace tarvik
