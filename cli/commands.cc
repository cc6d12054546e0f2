#include "cli/commands.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "viewer/data/nuclide_names.h"
#include "viewer/text/blanks.h"

namespace {

void WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // Standard error is where a failure would be told; there is nowhere else.
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

void Messages::Say(std::string_view text) {
  // What is said names files and data, which may hold control bytes of their own.
  WriteAll(fd_, "tarvik: " + ShownText(text) + "\n");
}

void Messages::Raw(std::string_view text) { WriteAll(fd_, text); }

ResolvedNuclides ResolveNuclides(const CommandContext& context) {
  ResolvedNuclides resolved;
  for (const std::string& typed : context.request.operands) {
    const NuclideLookup lookup = LookUpNuclide(typed);
    switch (lookup.outcome) {
      case NuclideLookup::Outcome::kFound: resolved.keys.push_back(lookup.key); continue;
      case NuclideLookup::Outcome::kNotFound:
        if (resolved.status == kExitDone) resolved.status = kExitNotFound;
        break;
      case NuclideLookup::Outcome::kNotAName: resolved.status = kExitUsage; break;
    }
    context.messages.Say(lookup.message);
  }
  if (resolved.status != kExitDone) resolved.keys.clear();
  return resolved;
}

bool OpenCoefficientFiles(CoefficientFileSet& files, Messages& messages) {
  const std::vector<CoefficientFileSet::Unopened> unopened = files.Open();
  for (const CoefficientFileSet::Unopened& file : unopened)
    messages.Say("can't read " + file.path + ": " + file.error);
  return unopened.empty();
}

void CollectedFaults::Report(std::string_view line, TypedAhead) { lines_.emplace_back(line); }

int CollectedFaults::Tell(Messages& messages) {
  const int count = static_cast<int>(lines_.size());
  for (const std::string& line : lines_) messages.Say(Trim(line));
  lines_.clear();
  return count;
}
