// tarvik's command line over arbitrary arguments: the input split at its NUL bytes into the
// arguments. Whatever it holds, reading it ends with a request or an error (which may quote the
// arguments' bytes; tarvik shows them escaped); a request's times are finite and not negative,
// at most the times allowed; its range gives at most the steps allowed plus one, from --from to
// --to and rising, each the time its text says; and a concentration is finite and not
// negative. Each argument also goes through the readers of times and concentrations and the
// nearest-choice search on its own.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/command_table.h"
#include "cli/help.h"
#include "cli/name_matching.h"
#include "cli/value_readers.h"

namespace {

void Check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tarvik;
  const std::string all(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> args;
  std::size_t start = 0;
  for (;;) {
    const std::size_t nul = all.find('\0', start);
    args.push_back(all.substr(start, nul - start));
    if (nul == std::string::npos) break;
    start = nul + 1;
  }
  const ParsedCommandLine parsed = ParseCommandLine(args);
  (void)HelpText(parsed.request.command);
  if (parsed.error.empty() && !parsed.request.help && !parsed.request.version) {
    const Request& request = parsed.request;
    for (const GivenTime& time : request.times) Check(std::isfinite(time.seconds) && time.seconds >= 0);
    Check(request.times.size() <= static_cast<std::size_t>(kMostTimes));
    if (request.range.from && request.range.to) {
      const int steps = request.command->times == Times::kPlotAxis ? kDefaultPlotSteps : kDefaultRangeSteps;
      const std::vector<GivenTime> times = RangeTimes(request.range, steps);
      Check(times.size() >= 2 && times.size() <= static_cast<std::size_t>(kMostSteps) + 1);
      for (std::size_t k = 0; k < times.size(); ++k) {
        const GivenTime& time = times[k];
        Check(std::isfinite(time.seconds) && time.seconds >= 0);
        if (k == 0) continue;
        Check(time.seconds > times[k - 1].seconds && time.seconds <= request.range.to->seconds);
        double said = -1;
        Check(k + 1 == times.size() || (ReadReportTime(time.text, &said) && said == time.seconds));
      }
    }
    if (request.concentration)
      Check(std::isfinite(request.concentration->value) && request.concentration->value >= 0);
  }
  for (const std::string& arg : args) {
    double seconds = 0;
    if (ReadReportTime(arg, &seconds)) Check(std::isfinite(seconds) && seconds >= 0);
    std::string unit_error;
    (void)ReadConcentration(arg, &unit_error);
    (void)NearestChoice(arg, {"--format", "--concentration", "heart wall"}, true);
  }
  return 0;
}
