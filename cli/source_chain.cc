#include "cli/source_chain.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "cli/value_readers.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/text/number_text.h"
#include "viewer/text/time_units.h"

namespace tarvik {
namespace {

// The parent's activity must stay above the solution's exponential floor (e^-229) at the age:
// it is what every other member's activity is taken relative to.
constexpr double kParentExponentAtMost = 225;
// Doublings of the age while looking for an equilibrium: from the fastest member's time scale
// that covers any spread of half-lives a data set can hold.
constexpr int kMostDoublings = 400;

// The largest deviation from equilibrium of the members with a ratio, in DecayChain as solved;
// infinite when the parent's activity is 0 or a member with a ratio is not solved.
double Deviation(const std::vector<long double>& ratio) {
  const DecayChainRecord& chain = DecayChain;
  const double parent = chain.Activity[1];
  if (!(parent > 0) || chain.RowsSolved < 1) return std::numeric_limits<double>::infinity();
  double most = 0;
  for (int i = 2; i <= chain.MemberCount; ++i) {
    if (!(ratio[static_cast<std::size_t>(i)] > 0)) continue;
    if (i > chain.RowsSolved) return std::numeric_limits<double>::infinity();
    const long double off = chain.Activity[i] / (parent * ratio[static_cast<std::size_t>(i)]) - 1;
    most = std::max(most, static_cast<double>(std::fabs(off)));
  }
  return most;
}

double DeviationAt(double age, const std::vector<long double>& ratio) {
  SolveAnalysedChain(age);
  return Deviation(ratio);
}

// `seconds` (above 0) rounded up to four significant digits in the largest time unit it fills
// ("51.04 m"), `steps_up` in the last digit beyond that; the text and the time it says.
GivenTime RoundedUp(double seconds, int steps_up) {
  const TimeUnitRow* unit = &TimeUnit.front();
  for (const TimeUnitRow& row : TimeUnit) {
    if (row.seconds <= seconds) unit = &row;
  }
  const double value = seconds / unit->seconds;
  int exponent = static_cast<int>(std::floor(std::log10(value)));
  double scale = std::pow(10.0, exponent - 3);
  // A hair below the quotient, so that a value of four digits exactly is not taken up one.
  double digits = std::ceil(value / scale * (1 - 1e-12)) + steps_up;
  if (digits >= 10000) {
    digits /= 10;
    digits = std::ceil(digits);
    scale *= 10;
  }
  char text[64];
  std::snprintf(text, sizeof text, "%.4g %s", digits * scale, std::string(unit->code).c_str());
  GivenTime time{0, text};
  if (!ReadReportTime(time.text, &time.seconds)) time.seconds = seconds;
  return time;
}

// The age of an equilibrium, in DecayChain as analysed; false with the reason.
bool EquilibriumAge(const std::string& parent, GivenTime* age, bool* none_shorter_lived, std::string* error) {
  const DecayChainRecord& chain = DecayChain;
  const std::vector<long double> ratio = EquilibriumRatios();
  const long double lambda1 = chain.DecayConstant[1];
  long double fastest = 0;
  for (int i = 2; i <= chain.MemberCount; ++i) {
    if (ratio[static_cast<std::size_t>(i)] > 0) fastest = std::max(fastest, chain.DecayConstant[i] - lambda1);
  }
  if (!(fastest > 0)) {
    *none_shorter_lived = true;
    *error =
        "--equilibrium: " + parent +
        " has no member shorter-lived than itself, so there is no equilibrium for its progeny to grow into";
    return false;
  }
  const double latest = lambda1 > 0 ? static_cast<double>(kParentExponentAtMost / lambda1)
                                    : std::numeric_limits<double>::max();
  auto unreached = [&] {
    *error = "--equilibrium: the members of " + parent + "'s chain do not come within " +
             "1e-6 of their equilibrium with it before its activity falls below what the chain solution " +
             "counts (e^-229 of its start)";
    return false;
  };
  double high = static_cast<double>(1 / fastest);
  int doublings = 0;
  while (DeviationAt(high, ratio) > kEquilibriumTolerance) {
    if (high >= latest || ++doublings > kMostDoublings) return unreached();
    high = std::min(high * 2, latest);
  }
  double low = high / 2;
  // Halving on a logarithmic scale: to a few parts in a million, finer than the four digits said.
  while (high / low > 1 + 1e-6) {
    const double middle = std::sqrt(low * high);
    if (!(middle > low && middle < high)) break;
    (DeviationAt(middle, ratio) > kEquilibriumTolerance ? low : high) = middle;
  }
  for (int step = 0; step <= 20; ++step) {
    *age = RoundedUp(high, step);
    if (age->seconds <= latest && DeviationAt(age->seconds, ratio) <= kEquilibriumTolerance) return true;
  }
  return unreached();
}

// The truncation member and the remark, drawn from DecayChain's table as it stands, as the
// report draws them. At time 0 no member has transformed yet and the cumulative energies are all
// 0, which would leave the parent alone: there the members' energies are weighed by their
// activities instead (the limit of nt/Ao over t as t goes to 0), so that the remark sees every
// member the source holds; the table's cumulative energies are restored after.
ChainAnalysis AnalysisOfTable(ChainAnalysis analysis, const std::vector<int>& rows, bool at_start) {
  const DecayChainRecord& chain = DecayChain;
  const int count = chain.MemberCount;
  analysis.truncation_member = 0;
  analysis.remark.clear();
  if (count <= 1 || !chain.ChainSolved) return analysis;
  auto accumulate = [&](const MemberArray<double>& weight) {
    ResetEnergySums();
    for (const int i : rows) {
      if (i > chain.RowsSolved) break;
      AccumulateEnergies(i, weight[i]);
    }
  };
  if (at_start) accumulate(chain.Activity);
  const int cut = TruncationMember(IsFissionMember(chain.MemberName[count]) ? count - 1 : count);
  if (at_start) accumulate(chain.Transformations);
  analysis.truncation_member = cut;
  analysis.remark = " External dosimetric calculations for " + analysis.parent +
                    (cut == count ? std::string(" should consider the full chain.")
                                  : " might be truncated at member" + NumberText(cut) + ".");
  return analysis;
}

}  // namespace

std::vector<long double> EquilibriumRatios() {
  const DecayChainRecord& chain = DecayChain;
  std::vector<long double> ratio(static_cast<std::size_t>(chain.MemberCount) + 1, 0);
  if (chain.MemberCount < 1) return ratio;
  ratio[1] = 1;
  const long double lambda1 = chain.DecayConstant[1];
  for (int i = 2; i <= chain.MemberCount; ++i) {
    const long double lambda = chain.DecayConstant[i];
    if (IsFissionMember(chain.MemberName[i]) || chain.MemberMissing[i] || chain.HalfLifeUnusable[i] ||
        !(lambda > lambda1) || chain.PredecessorCount[i] == 0)
      continue;
    long double fed = 0;
    bool reaches = true;
    for (int k = 1; k <= chain.PredecessorCount[i]; ++k) {
      const int p = chain.Predecessor[i][k];
      if (!(ratio[static_cast<std::size_t>(p)] > 0)) reaches = false;
      fed += chain.BranchFraction[i][p] * ratio[static_cast<std::size_t>(p)];
    }
    if (reaches && fed > 0) ratio[static_cast<std::size_t>(i)] = lambda / (lambda - lambda1) * fed;
  }
  return ratio;
}

bool FindSourceStart(const Request& request, const std::string& key, SourceStart* start, std::string* error) {
  *start = SourceStart();
  if (!request.source_age && !request.equilibrium) return true;
  ChainAnalysis analysis = AnalyseChain(key, 0);
  start->aged = true;
  start->equilibrium = request.equilibrium;
  if (request.equilibrium) {
    if (!EquilibriumAge(analysis.parent, &start->age, &start->none_shorter_lived, error)) {
      start->aged = false;
      return false;
    }
  } else {
    start->age = *request.source_age;
  }
  SolveAnalysedChain(start->age.seconds);
  const DecayChainRecord& chain = DecayChain;
  const double parent = chain.RowsSolved >= 1 ? chain.Activity[1] : 0;
  if (!(parent > 0)) {
    *error = "--source-age " + start->age.text + ": " + analysis.parent +
             "'s activity is then below what the chain solution counts (e^-229 of its start); give a " +
             "shorter age";
    return false;
  }
  start->initial.assign(static_cast<std::size_t>(chain.MemberCount) + 1, 0);
  for (const int i : analysis.rows) {
    if (i > chain.RowsSolved) break;
    start->initial[static_cast<std::size_t>(i)] = chain.Activity[i] / parent;
  }
  start->initial[1] = 1;
  return true;
}

long long SourceSolutionsPerTime(const SourceStart& start, int members) {
  if (!start.aged) return members;
  long long solutions = 0;
  for (std::size_t j = 1; j < start.initial.size(); ++j) {
    if (start.initial[j] > 0) solutions += members;
  }
  return std::max<long long>(solutions, members);
}

void SourceOverTimes(const std::string& key, const SourceStart& start, const std::vector<GivenTime>& times,
                     bool ahead, CollectedFaults& faults,
                     const std::function<void(const GivenTime&, const ChainAnalysis&)>& each) {
  if (!start.aged) {
    OverTimes(times, AnalyseChain(key, times.front().seconds), each, ahead);
    return;
  }
  // The parent's chain: its members, and how far its table goes.
  const ChainAnalysis parent = AnalyseChain(key, times.front().seconds);
  const int count = DecayChain.MemberCount;
  const int rows_solved = DecayChain.RowsSolved;
  const bool solved = DecayChain.ChainSolved;
  std::vector<std::string> names(static_cast<std::size_t>(count) + 1);
  for (int i = 1; i <= count; ++i) names[static_cast<std::size_t>(i)] = DecayChain.MemberName[i];
  const std::vector<std::string> notes = DecayChain.Notes;

  // Each member with an activity at time 0, on its own: its chain's members added into theirs.
  const std::size_t width = static_cast<std::size_t>(count) + 1;
  std::vector<double> activity(times.size() * width, 0), transformations(times.size() * width, 0);
  for (int j = 1; j <= std::min(count, rows_solved); ++j) {
    const double a = j < static_cast<int>(start.initial.size()) ? start.initial[static_cast<std::size_t>(j)]
                                                                : 0;
    if (!(a > 0) || IsFissionMember(names[static_cast<std::size_t>(j)])) continue;
    const ChainAnalysis own = AnalyseChain(names[static_cast<std::size_t>(j)], times.front().seconds);
    if (DecayChain.MemberCount == 0) {
      // A member without a record of its own is taken as not decaying: it keeps what it has.
      for (std::size_t k = 0; k < times.size(); ++k) {
        activity[k * width + static_cast<std::size_t>(j)] += a;
        transformations[k * width + static_cast<std::size_t>(j)] += a * times[k].seconds;
      }
      continue;
    }
    std::vector<int> into(static_cast<std::size_t>(DecayChain.MemberCount) + 1, 0);
    for (int m = 1; m <= DecayChain.MemberCount; ++m) {
      const auto found = std::find(names.begin() + 1, names.end(), DecayChain.MemberName[m]);
      if (found != names.end()) into[static_cast<std::size_t>(m)] = static_cast<int>(found - names.begin());
    }
    std::size_t k = 0;
    OverTimes(
        times, own,
        [&](const GivenTime&, const ChainAnalysis& at) {
          for (const int m : at.rows) {
            if (m > DecayChain.RowsSolved) break;
            const int q = into[static_cast<std::size_t>(m)];
            if (q == 0) continue;
            activity[k * width + static_cast<std::size_t>(q)] += a * DecayChain.Activity[m];
            transformations[k * width + static_cast<std::size_t>(q)] += a * DecayChain.Transformations[m];
          }
          ++k;
        },
        ahead);
  }
  faults.Forget();

  // The parent's chain again, its table those sums.
  AnalyseChain(key, times.front().seconds);
  faults.Forget();
  for (std::size_t k = 0; k < times.size(); ++k) {
    DecayChainRecord& chain = DecayChain;
    chain.Notes = notes;
    chain.RowsSolved = rows_solved;
    chain.ChainSolved = solved;
    ResetEnergySums();
    for (const int i : parent.rows) {
      if (i > rows_solved) break;
      chain.Activity[i] = activity[k * width + static_cast<std::size_t>(i)];
      chain.Transformations[i] = transformations[k * width + static_cast<std::size_t>(i)];
      AccumulateEnergies(i, chain.Transformations[i]);
    }
    each(times[k], AnalysisOfTable(parent, parent.rows, times[k].seconds == 0));
  }
}

}  // namespace tarvik
