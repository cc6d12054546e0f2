// The commands of `tarvik`, each run with the nuclide index open, in the working directory that
// holds DATA/, on an in-memory screen that answers every wait. They return the exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/table_output.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/text/faults.h"

inline constexpr int kExitDone = 0;
inline constexpr int kExitNotFound = 1;
inline constexpr int kExitUsage = 2;
inline constexpr int kExitDataOrOutput = 3;

// Messages for standard error, one line each after "tarvik: ", written at once; Say shows the
// text as ShownText does (table_output.h).
class Messages {
 public:
  explicit Messages(int fd) : fd_(fd) {}
  void Say(std::string_view text);
  // As it stands, for help and usage text.
  void Raw(std::string_view text);

 private:
  int fd_;
};

// The faults the viewer's analysis and data reading meet while a command runs (a half-life unit
// that cannot be translated, an ordering that did not settle), kept for the command to tell.
class CollectedFaults final : public FaultReporter {
 public:
  void Report(std::string_view line, TypedAhead typed_ahead) override;
  // Says each as one message, without its blanks around it, and forgets them; returns how many
  // there were.
  int Tell(Messages& messages);

 private:
  std::vector<std::string> lines_;
};

struct CommandContext {
  const Request& request;
  Output& out;
  Messages& messages;
  CollectedFaults& faults;
};

// The index names of the operands, in order. Names that cannot be found are all reported; the
// status is then kExitNotFound, or kExitUsage when one is not a nuclide name at all, and nothing
// comes back.
struct ResolvedNuclides {
  std::vector<std::string> keys;
  int status = kExitDone;
};
ResolvedNuclides ResolveNuclides(const CommandContext& context);

// Opens the 42 coefficient files; each that cannot be opened is said with its path and the
// reason. False when any could not.
bool OpenCoefficientFiles(CoefficientFileSet& files, Messages& messages);

int RunCaseCommand(const CommandContext& context);
int RunCoefficientsCommand(const CommandContext& context);
int RunChainCommand(const CommandContext& context);
int RunListCommand(const CommandContext& context);
int RunShowCommand(const CommandContext& context);
