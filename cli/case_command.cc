// `tarvik case`: the viewer's own coefficient screens and chain reports, run on the in-memory
// screen with every prompt answered, their case-file lines sent to the output.
#include <unistd.h>

#include "cli/commands.h"
#include "console/screen.h"
#include "viewer/data/sample_data.h"
#include "viewer/display/case_file.h"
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

  // The case-file lines bypass the buffer: nothing of it may stand in front of them.
  context.out.Flush();
  std::string error;
  // A hard copy for a file is the viewer's byte for byte; on a terminal the data's control bytes
  // are shown, not obeyed, and the rest stays as it is.
  const bool terminal = ::isatty(context.out.fd()) == 1;
  if (!OpenCaseFileOn(context.out.fd(), "the output", false, &error, terminal ? WithoutControls : nullptr)) {
    context.messages.Say(error);
    return kExitDataOrOutput;
  }
  for (const std::string& key : nuclides.keys) {
    // As the viewer goes from the chosen list entry to the screens.
    ClearScreen();
    ShowCoefficientTables(key);
    if (!CaseFileError().empty()) break;
  }
  CloseCaseFile();
  if (!CaseFileError().empty()) {
    context.messages.Say(CaseFileError());
    return kExitDataOrOutput;
  }
  return kExitDone;
}
