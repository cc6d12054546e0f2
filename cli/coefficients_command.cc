// `tarvik coefficients`: the coefficient texts of the 42 files, as stored.
#include <algorithm>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"
#include "cli/report_lines.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/display/coefficient_tables.h"
#include "viewer/data/sample_data.h"
#include "viewer/text/blanks.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

namespace tarvik {
namespace {

std::vector<int> AllOrGiven(const std::vector<int>& given, int count) {
  if (!given.empty()) return given;
  std::vector<int> all;
  for (int i = 1; i <= count; ++i) all.push_back(i);
  return all;
}

int RunCoefficients(const CommandContext& context) {
  const CoefficientFileSet& files = *context.files;

  const Request& request = context.request;
  const std::vector<int> pathways = AllOrGiven(request.pathways, kPathwayCount);
  const std::vector<int> ages = AllOrGiven(request.ages, kAgeGroupCount);
  const std::vector<int> organs = AllOrGiven(request.organs, kOrganCount);
  const bool text = request.format == OutputFormat::kText;
  // Marked when the files of every pathway shown are the bundled sample set's: a file changed
  // makes another data set.
  const bool demonstration = std::all_of(pathways.begin(), pathways.end(), PathwayHasSampleCoefficients);
  const bool json_note = demonstration && request.format == OutputFormat::kJson;
  std::vector<std::string> columns = {"nuclide", "pathway", "unit", "age", "organ", "text", "value"};
  if (json_note) columns.insert(columns.end(), {"demonstration_coefficients", "note"});
  RowWriter rows(context.out, request.format, columns);
  if (demonstration) {
    SayDemonstrationNote(context, request.format);
    if (text) context.out.Line("");
  }
  std::vector<RowWriter::Prepared> organ_fields;
  for (int k = 1; k <= kOrganCount; ++k) organ_fields.push_back(rows.Prepare(4, {Trim(OrganLabel(k))}));
  bool problems = false;
  bool first_table = true;
  std::vector<CoefficientDataRecord> records(ages.size());
  for (const std::string& key : context.nuclides) {
    ReadIndexRecord(FindNuclideRecord(key));
    const int n = ReadRecordNumber(CurrentIndexRecord.CoefficientRecord());
    const std::string name(Trim(key));
    for (int p : pathways) {
      for (std::size_t i = 0; i < ages.size(); ++i) {
        records[i] = files.Read(p, ages[i], n);
        const std::string_view stored = records[i].nuclide;
        if (stored == key) continue;
        problems = true;
        context.messages.Say(WrongRecord(n, p, ages[i], stored, name) +
                             (Trim(stored).empty() ? "; its texts are blank" : ""));
      }
      if (text) {
        if (!first_table) context.out.Line("");
        first_table = false;
        ReportLines lines(context.out, ReportLines::Form::kText);
        WriteCoefficientTable(name, p, ages, organs, records, lines);
        continue;
      }
      for (std::size_t i = 0; i < ages.size(); ++i) {
        const RowWriter::Prepared where = rows.Prepare(
            0, {name, PathwayName(p), PathwayUnit(p), AgeGroupName(ages[i])});
        for (int k : organs) {
          const std::string& value = records[i].coefficients[static_cast<std::size_t>(k - 1)];
          rows.Append(where).Append(organ_fields[static_cast<std::size_t>(k - 1)]).Text(value);
          rows.Number(static_cast<double>(ReadNumber(value)));
          if (json_note) rows.Boolean(true).Text(kDemonstrationNote);
          rows.EndRow();
        }
      }
    }
  }
  if (!text) rows.Finish();
  return problems ? kExitDataOrOutput : kExitDone;
}

constexpr CommandOption kOptions[] = {
    {&kPathwayOption,
     "Submersion, Immersion, Ground Surface, Soil - 1 cm, Soil - 5 cm,\n"
     "Soil - 15 cm, Soil - Infinite, or 1 to 7"},
    {&kAgeOption, "Newborn, 1-y-old, 5-y-old, 10-y-old, 15-y-old, Adult"},
    {&kOrganOption,
     "Brain, O-mucosa, ..., Skin, Effective, or the full name (red\n"
     "marrow, urinary bladder wall, thyroid)"},
    {&kFormatOption, "how to write the result (default text)"},
};

}  // namespace

extern const CommandSpec kCoefficientsCommand{
    .name = "coefficients",
    .operands = "NUCLIDE...",
    .summary = "the coefficients, one row per nuclide, pathway, age and organ",
    .usage = "[OPTION]... NUCLIDE...",
    .least = 1,
    .most = -1,
    .operand = "a nuclide",
    .options = kOptions,
    .formats = "text|csv|json",
    .times = Times::kNone,
    .setup = {.nuclides = true, .coefficient_files = true},
    .before =
        "The dose rate coefficients as the data files store them. csv and json hold one row per\n"
        "nuclide, pathway, age and organ: nuclide, pathway, unit, age, organ, the text as stored and\n"
        "its value as a number; text shows the viewer's tables.\n",
    .after =
        "--pathway, --age and --organ may each be given more than once; without one, all are\n"
        "written. Rows come in the order of the nuclides given, then pathway, age and organ in the\n"
        "viewer's order. Names are matched without regard to case, blanks and dashes\n"
        "(ground-surface, soil1cm).\n",
    .check = nullptr,
    .check_operands = nullptr,
    .run = RunCoefficients,
};

}  // namespace tarvik
