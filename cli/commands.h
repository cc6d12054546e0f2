// The commands of `tarvik`, each run with the nuclide index open, in the working directory that
// holds DATA/, on an in-memory screen that answers every wait. They return the exit status.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/table_output.h"
#include "console/headless_backend.h"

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

struct CommandContext {
  const Request& request;
  Output& out;
  Messages& messages;
  console::HeadlessBackend& screen;
};

// The index names of the operands, in order. Names that cannot be found are all reported; the
// status is then kExitNotFound, or kExitUsage when one is not a nuclide name at all, and nothing
// comes back.
struct ResolvedNuclides {
  std::vector<std::string> keys;
  int status = kExitDone;
};
ResolvedNuclides ResolveNuclides(const CommandContext& context);

// What the screen holds after the analysis steps ran on a cleared screen: their own messages
// (a half-life unit that cannot be translated, an ordering that did not settle), each reported
// as one message. Returns how many there were.
int ReportScreenMessages(const CommandContext& context);

int RunCaseCommand(const CommandContext& context);
int RunCoefficientsCommand(const CommandContext& context);
int RunChainCommand(const CommandContext& context);
int RunListCommand(const CommandContext& context);
int RunShowCommand(const CommandContext& context);
