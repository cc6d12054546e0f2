// `tarvik case`: the lines the viewer's coefficient screens and chain reports write to the case
// file, through the viewer's own screens with nothing drawn.
#include "cli/commands.h"
#include "cli/report_lines.h"
#include "viewer/data/sample_data.h"
#include "viewer/display/coefficient_tables.h"

int RunCaseCommand(const CommandContext& context) {
  const ResolvedNuclides nuclides = ResolveNuclides(context);
  if (nuclides.status != kExitDone) return nuclides.status;
  // A missing file would only be told on the screen nobody sees, and its values left blank.
  CoefficientFileSet files;
  if (!OpenCoefficientFiles(files, context.messages)) return kExitDataOrOutput;
  // The lines are the viewer's case file, byte for byte: the note goes beside them, when every
  // pathway's files (all of which the lines show) are the bundled sample set's.
  bool demonstration = true;
  for (int pathway = 1; pathway <= kPathwayCount && demonstration; ++pathway)
    demonstration = PathwayHasSampleCoefficients(pathway);
  if (demonstration) context.messages.Say(kDemonstrationNote);

  ReportLines lines(context.out, ReportLines::Form::kCaseFile);
  for (const std::string& key : nuclides.keys) ShowCoefficientTables(key, lines);
  return kExitDone;
}
