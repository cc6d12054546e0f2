// A source whose progeny have grown in before time 0, and its chain over time.
//
// The chain is linear in its initial amounts: a source of age T whose parent's activity at time
// 0 is A, each member j at the activity A_j(T) / A_1(T) times A that T gives it (A_k(t) the
// chain of the parent alone, per unit initial activity), has at t each member's activity
//   sum over j of A_j(T) / A_1(T) x (member's activity at t in the chain of j alone),
// which is A_q(T + t) / A_1(T): the parent alone solved at T + t, scaled to its activity at T. Its
// transformations from 0 to t are the same sum of the chains of each j alone, which is
// (N_q(T + t) - N_q(T)) / A_1(T), but summed as terms of one sign, without that difference:
// so every member's numbers come from the chains of the members alone, each solved as the
// report solves a chain, and added.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/request.h"
#include "viewer/chain/chain_analysis.h"

namespace tarvik {

// How a nuclide's source stands at time 0.
struct SourceStart {
  // False: the parent alone, as the viewer's report has it.
  bool aged = false;
  // The age was found by --equilibrium (else given by --source-age).
  bool equilibrium = false;
  // --equilibrium was asked for, but no member is shorter-lived than the parent: FindSourceStart
  // then fails with that reason, and a command of several nuclides may take this one as fresh.
  bool none_shorter_lived = false;
  // The age as it is said ("51.04 m") and its seconds; it is what the text says.
  GivenTime age;
  // Member j's activity relative to the parent's at time 0, A_j(T) / A_1(T), for the members
  // 1..MemberCount of the parent's chain (entry 0 unused; member 1 is 1).
  std::vector<double> initial;
};

// The deviation an equilibrium is held to: every member that reaches one stands within it of
// its equilibrium ratio to the parent.
inline constexpr double kEquilibriumTolerance = 1e-6;

// The members of the chain in DecayChain (as AnalyseChain leaves it) that reach an equilibrium
// with the parent, and their ratios to it there: those shorter-lived than the parent whose
// predecessors are the parent or such members themselves. R_1 = 1 and, in member order,
//   R_i = lambda_i / (lambda_i - lambda_1) x sum over predecessors p of f(i, p) R_p
// (secular where lambda_1 is negligible, transient otherwise). A member that outlives the
// parent, and every member fed through one, reaches none: 0. Entry 0 unused.
std::vector<long double> EquilibriumRatios();

// The source of `key` as the request has it: fresh; of the age --source-age gives; or with
// --equilibrium of the age found: the shortest at which every member with an equilibrium ratio
// stands within kEquilibriumTolerance of it, searched by doubling and then halving the
// interval on a logarithmic scale, at most a few hundred solutions of the chain, and then
// rounded up to four digits in the largest time unit it fills ("51.04 m"), which still holds.
// Leaves DecayChain holding `key`'s chain. False with the reason in `error`: no member shorter
// lived than the parent, an equilibrium not reached before the parent's activity falls below
// what the solution counts (e^-229 of its start), or an age at which it has.
bool FindSourceStart(const Request& request, const std::string& key, SourceStart* start, std::string* error);

// The chain solutions an aged source costs at one time: each member with an activity at time 0
// is solved with its own chain (as many members as the parent's, at most).
long long SourceSolutionsPerTime(const SourceStart& start, int members);

// `key`'s chain at each of `times` in turn for a source that stands at time 0 as `start` says:
// `each` sees DecayChain holding that time's table (activity and transformations relative to the
// parent's activity at time 0, the cumulative energies from them, RowsSolved) and an analysis
// whose truncation member and remark are drawn from those numbers. A fresh source is OverTimes's
// solution itself; `ahead` says whether it may solve times ahead on several processors (a run of
// many chains is faster without). The faults met again while an aged source's members are
// solved on their own were told with the parent's chain, and are forgotten.
void SourceOverTimes(const std::string& key, const SourceStart& start, const std::vector<GivenTime>& times,
                     bool ahead, CollectedFaults& faults,
                     const std::function<void(const GivenTime&, const ChainAnalysis&)>& each);

}  // namespace tarvik
