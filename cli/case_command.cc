// `tarvik case`: the lines the viewer's coefficient screens and chain reports write to the case
// file, through the viewer's own screens with nothing drawn.
#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/report_lines.h"
#include "viewer/data/sample_data.h"
#include "viewer/display/coefficient_tables.h"

namespace tarvik {
namespace {

int RunCase(const CommandContext& context) {
  // The lines are the viewer's case file, byte for byte: the note goes beside them, when every
  // pathway's files (all of which the lines show) are the bundled sample set's.
  bool demonstration = true;
  for (int pathway = 1; pathway <= kPathwayCount && demonstration; ++pathway)
    demonstration = PathwayHasSampleCoefficients(pathway);
  if (demonstration) context.messages.Say(kDemonstrationNote);

  ReportLines lines(context.out, ReportLines::Form::kCaseFile);
  for (const std::string& key : context.nuclides) ShowCoefficientTables(key, lines);
  return kExitDone;
}

}  // namespace

// The coefficient files are opened first, though the screens read them themselves: a missing
// one would only be told on the screen nobody sees, and its values left blank.
extern const CommandSpec kCaseCommand{
    .name = "case",
    .operands = "NUCLIDE...",
    .summary = "what the viewer writes to its case file for these nuclides",
    .usage = "[--data DIR] NUCLIDE...",
    .least = 1,
    .most = -1,
    .operand = "a nuclide",
    .options = {},
    .formats = "",
    .times = Times::kNone,
    .setup = {.nuclides = true, .coefficient_files = true},
    .before =
        "Writes exactly the lines the viewer adds to its case file OUTPUT/CaseFile.TXT when these\n"
        "nuclides are chosen one after the other, without the file's header line: the seven pathway\n"
        "tables and the decay chain report of each, lines ending in CR LF. With the bundled sample\n"
        "data set its note goes to standard error.\n",
    .after = "",
    .check = nullptr,
    .check_operands = nullptr,
    .run = RunCase,
};

}  // namespace tarvik
