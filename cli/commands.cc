#include "cli/commands.h"

#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <map>

#include "cli/value_readers.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/data/data_path.h"
#include "viewer/data/nuclide_names.h"
#include "viewer/data/sample_data.h"
#include "viewer/text/blanks.h"
#include "viewer/text/number_text.h"

namespace tarvik {

namespace {

// The nuclides of the index that decay into `key` where it has no record of its own: a stable
// product, as the data set names it.
std::vector<std::string> ParentsOfStableProduct(std::string_view key) {
  std::vector<std::string> parents;
  const IndexHeaderRecord range = NuclideRecordRange();
  for (int r = range.FirstNuclideRecord; r >= 1 && r <= range.LastNuclideRecord; ++r) {
    ReadIndexRecord(r);
    const NuclideIndexRecord& record = CurrentIndexRecord;
    for (int slot = 1; slot <= record.ProgenyShown(); ++slot) {
      if (record.Daughter(slot).substr(0, 7) == key && ReadRecordNumber(record.DaughterRecord(slot)) == 0) {
        parents.emplace_back(Trim(record.Nuclide()));
        break;
      }
    }
  }
  return parents;
}

std::string NotFoundMessage(const std::string& typed, const NuclideLookup& lookup) {
  const std::optional<TypedNuclide> name = ReadTypedNuclide(typed);
  if (!name || name->key.empty()) return lookup.message;
  const std::vector<std::string> parents = ParentsOfStableProduct(name->key);
  if (parents.empty()) return lookup.message;
  std::string list;
  const std::size_t shown = std::min<std::size_t>(parents.size(), 5);
  for (std::size_t k = 0; k < shown; ++k) list += (k > 0 ? ", " : "") + parents[k];
  if (parents.size() > shown) list += " and " + std::to_string(parents.size() - shown) + " more";
  return std::string(Trim(name->key)) + " is stable: the data set has it only as the decay product of " +
         list + ", with no decay data or chain of its own";
}

}  // namespace

void Messages::Say(std::string_view text) {
  // What is said names files and data, which may hold control bytes of their own.
  // Standard error is where a failure would be told; there is nowhere else.
  std::string unsaid;
  sink_.Write("tarvik: " + ShownText(text) + "\n", &unsaid);
}

void Messages::Raw(std::string_view text) {
  std::string unsaid;
  sink_.Write(text, &unsaid);
}

ResolvedNuclides ResolveNuclides(const Request& request, Messages& messages) {
  ResolvedNuclides resolved;
  std::vector<std::string> refused;
  for (const std::string& typed : request.operands) {
    const NuclideLookup lookup = LookUpNuclide(typed);
    switch (lookup.outcome) {
      case NuclideLookup::Outcome::kFound: resolved.keys.push_back(lookup.key); continue;
      case NuclideLookup::Outcome::kNotFound:
        if (resolved.status == kExitDone) resolved.status = kExitNotFound;
        messages.Say(NotFoundMessage(typed, lookup));
        break;
      case NuclideLookup::Outcome::kNotAName:
        resolved.status = kExitUsage;
        messages.Say(lookup.message);
        break;
    }
    refused.push_back(typed);
  }
  if (resolved.status != kExitDone && request.operands.size() > 1) {
    std::string list;
    for (std::size_t k = 0; k < refused.size(); ++k) list += (k > 0 ? ", " : "") + refused[k];
    messages.Say("refused " + std::to_string(refused.size()) + " of the " +
                 std::to_string(request.operands.size()) + " nuclides given (" + list +
                 "), so nothing was written");
  }
  if (resolved.status != kExitDone) resolved.keys.clear();
  return resolved;
}

std::vector<NuclideIndexRecord> EveryIndexRecord() {
  const std::vector<std::string> names = IndexNuclideNames();
  std::vector<NuclideIndexRecord> all;
  const IndexHeaderRecord range = NuclideRecordRange();
  for (int r = range.FirstNuclideRecord; r >= 1 && r <= range.LastNuclideRecord; ++r) {
    ReadIndexRecord(r);
    all.push_back(CurrentIndexRecord);
  }
  // The places of each name's records, and how many of them are listed so far.
  std::map<std::string, std::pair<std::vector<std::size_t>, std::size_t>> places;
  for (std::size_t k = 0; k < all.size(); ++k) places[std::string(Trim(all[k].Nuclide()))].first.push_back(k);
  std::vector<bool> listed(all.size(), false);
  std::vector<NuclideIndexRecord> records;
  for (const std::string& name : names) {
    auto& [at, used] = places[name];
    if (used >= at.size()) continue;
    records.push_back(all[at[used]]);
    listed[at[used]] = true;
    ++used;
  }
  for (std::size_t k = 0; k < all.size(); ++k) {
    if (!listed[k] && !Trim(all[k].Nuclide()).empty()) records.push_back(all[k]);
  }
  return records;
}

std::optional<double> HalfLifeSeconds(std::string_view value, std::string_view unit) {
  const std::optional<double> factor = TimeUnitSeconds(Trim(unit));
  if (!factor) return std::nullopt;
  const double seconds = static_cast<double>(ReadNumber(value)) * *factor;
  if (!(seconds > 0) || !std::isfinite(seconds)) return std::nullopt;
  return seconds;
}

std::string HalfLifeText(std::string_view value, std::string_view unit) {
  const std::string_view v = Trim(value), u = Trim(unit);
  if (v.empty() || u.empty()) return std::string(v) + std::string(u);
  return std::string(v) + " " + std::string(u);
}

std::vector<GivenTime> RequestedTimes(const Request& request, std::string* error) {
  if (request.range.from) return RangeTimes(request.range, kDefaultRangeSteps, error);
  if (!request.times.empty()) return request.times;
  return {GivenTime{kReportTime, "100y"}};
}

void OverTimes(const std::vector<GivenTime>& times, ChainAnalysis first,
               const std::function<void(const GivenTime&, const ChainAnalysis&)>& each) {
  // Enough times to keep the processors busy, few enough to keep little in hand.
  constexpr std::size_t kBatch = 64;
  ChainAnalysis analysis = std::move(first);
  std::vector<double> batch;
  for (std::size_t k = 0; k < times.size(); ++k) {
    if (k > 0 && (k - 1) % kBatch == 0) {
      batch.clear();
      for (std::size_t b = k; b < std::min(times.size(), k + kBatch); ++b) batch.push_back(times[b].seconds);
      SolveChainAhead(batch);
    }
    if (k > 0) analysis = SolveAnalysedChain(times[k].seconds);
    each(times[k], analysis);
  }
}

bool WithinWorkBound(const CommandContext& context, long long solutions) {
  if (solutions <= kMostMemberSolutions) return true;
  const bool several = context.request.operands.size() > 1 || context.request.all;
  context.messages.Say("this would solve " + std::to_string(solutions) +
                       " chain members at their times (the times, times the members of " +
                       (several ? "each nuclide's chain" : "the chain") + "), more than the " +
                       std::to_string(kMostMemberSolutions) + " a run may; give fewer times" +
                       (several ? " or fewer nuclides" : ""));
  return false;
}

double NearestDouble(long double value) {
  if (std::isnan(value) || std::fabs(value) <= DBL_MAX) return static_cast<double>(value);
  return std::copysign(HUGE_VAL, static_cast<double>(std::copysign(1.0L, value)));
}

void SayDemonstrationNote(const CommandContext& context, OutputFormat format) {
  if (format == OutputFormat::kText) context.out.Line(std::string(" ") + kDemonstrationNote);
  if (format == OutputFormat::kCsv) context.messages.Say(kDemonstrationNote);
}

void WriteJsonDemonstration(JsonWriter& json) {
  json.Key("demonstration_coefficients").Boolean(true).SameLine().Key("note").String(kDemonstrationNote);
}

void WriteJsonTruncation(JsonWriter& json, const ChainAnalysis& analysis) {
  json.Key("truncated_at_member");
  analysis.truncation_member > 0 ? json.Integer(analysis.truncation_member) : json.Null();
  json.SameLine().Key("remark");
  analysis.remark.empty() ? json.Null() : json.String(Trim(analysis.remark));
}

std::string WrongRecord(int record, int pathway, int age, std::string_view stored, std::string_view name) {
  const std::string file = PlatformPath(CoefficientFilePath(pathway, age));
  const std::string number = std::to_string(record);
  if (Trim(stored).empty()) return "no record " + number + " in " + file + " for " + std::string(name);
  return "record " + number + " of " + file + " is " + std::string(Trim(stored)) + "'s, not " +
         std::string(name) + "'s";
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

}  // namespace tarvik
