// `tarvik serve` on Windows: its web server is built for Linux only, so the command says so and
// ends as a usage error. Its options are read as on Linux, so that the message is this one.
#include "cli/commands.h"
#include "cli/options.h"

namespace tarvik {
namespace {

int RunServe(const CommandContext& context) {
  context.messages.Say(
      "serve is not part of the Windows build of tarvik; tarvik on Linux serves the data set");
  return kExitUsage;
}

constexpr CommandOption kOptions[] = {
    {&kPortOption, "the port to listen on (Linux only)"},
    {&kOpenOption, "start the desktop's browser on the address (Linux only)"},
};

}  // namespace

extern const CommandSpec kServeCommand{
    .name = "serve",
    .operands = "",
    .summary = "the data set in a web browser (Linux only)",
    .usage = "[OPTION]...",
    .least = 0,
    .most = 0,
    .operand = "no operand",
    .options = kOptions,
    .formats = "",
    .times = Times::kNone,
    .setup = {.nuclides = false, .coefficient_files = false},
    .before = "Serves the data set to a web browser: part of tarvik on Linux only.\n",
    .after = "",
    .check = nullptr,
    .check_operands = nullptr,
    .run = RunServe,
};

}  // namespace tarvik
