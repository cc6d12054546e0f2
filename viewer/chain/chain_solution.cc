// The solution driver: the chain's inputs copied out of DecayChain, the choice between the sum
// over paths (bateman_paths.h) and the rate matrix (rate_matrix.h) member by member, what is
// kept from one call to the next, the threads of SolveChainAhead and the activity table.
#include "viewer/chain/chain_solution.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "viewer/chain/bateman_paths.h"
#include "viewer/chain/chain_inputs.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/chain/exp_differences.h"
#include "viewer/chain/rate_matrix.h"

namespace {

// How much the sum over paths may spend on one chain (Work), some 20 ms. The heaviest chain of
// the bundled data set takes less than half of it; a chain that would take more is finished
// over its rate matrix, whose cost does not depend on the number of paths.
constexpr long long kPathWorkBudget = 10'000'000;
// A member with more paths than this goes to the rate matrix without trying them.
constexpr long long kMostPaths = 4096;
// The most threads SolveChainAhead solves on at once.
constexpr unsigned kMostSolvers = 8;

}  // namespace

ChainInputs CurrentChainInputs() {
  const DecayChainRecord& record = DecayChain;
  ChainInputs inputs;
  inputs.count = record.MemberCount;
  for (int i = 1; i <= inputs.count; ++i) {
    inputs.lambda.push_back(record.DecayConstant[i]);
    for (int j = 1; j <= inputs.count; ++j) inputs.fraction.push_back(record.BranchFraction[i][j]);
    std::vector<int> predecessors;
    for (int k = 1; k <= record.PredecessorCount[i]; ++k) predecessors.push_back(record.Predecessor[i][k]);
    inputs.predecessors.push_back(std::move(predecessors));
  }
  return inputs;
}

namespace {

// A chain solved at one time: members 1..count.
struct SolvedChain {
  bool valid = false;
  ChainInputs inputs;
  double time = 0;
  std::vector<DecayResult> results;
  bool Is(const ChainInputs& chain, double t) const { return valid && time == t && inputs == chain; }
};

struct RunningSums {
  double alpha = 0, electron = 0, photon = 0;
};

// Everything the solution keeps from one call to the next. Written only on the thread that calls
// the functions of chain_solution.h, with one exception: while SolveChainAhead runs, each of its
// solver threads writes the entries of `ahead` it was given (and nothing else), and all of them
// read `weights`, which nothing writes until they are done.
struct SolverState {
  // The report's running sums of the energies (AccumulateEnergies).
  RunningSums sums;
  // The solution given last, which SolveMember answers from while the chain and time stay.
  SolvedChain solved;
  // Solutions worked out ahead by SolveChainAhead, for the times it was given; each is moved
  // into `solved` when asked for.
  std::vector<SolvedChain> ahead;
  // The weights of the Bateman sums of `weights_chain`, the chain solved last, which do not
  // depend on the time.
  KnownWeights weights;
  ChainInputs weights_chain;
  bool weights_valid = false;
};
SolverState g_state;

// The solution of `chain` at t, member by member (1..count), with the weights of its Bateman
// sums taken from `known` where it has them and kept in `keep` where it is given. Writes nothing
// shared but `keep`, so that several times can be solved at once.
std::vector<DecayResult> WholeChainResults(const ChainInputs& chain, double t, const KnownWeights* known,
                                           KnownWeights* keep) {
  const int n = chain.count;
  const auto entries = static_cast<std::size_t>(n + 1);
  std::vector<DecayResult> results(entries);
  // Paths into each member, counted over the predecessor lists (kMostPaths + 1 meaning more).
  std::vector<long long> paths(entries, 0);
  std::vector<bool> by_matrix(entries, false);
  std::vector<long double> member_exp(entries, 0.0L), member_integral(entries, 0.0L);
  for (int q = 1; q <= n; ++q) {
    const long double lambda = chain.Lambda(q);
    const long double time = t;
    member_exp[static_cast<std::size_t>(q)] = GuardedExp(-lambda * time);
    member_integral[static_cast<std::size_t>(q)] = DecayIntegral(lambda, time);
  }
  KnownSeries series;
  Work work;
  work.allowed = kPathWorkBudget;
  work.series = &series;
  PathPlace place;
  place.known = known;
  place.keep = keep;
  bool any_by_matrix = false;
  for (int q = 1; q <= n; ++q) {
    const auto qu = static_cast<std::size_t>(q);
    if (chain.PredecessorCount(q) == 0) paths[qu] = 1;
    for (int k = 1; k <= chain.PredecessorCount(q); ++k) {
      paths[qu] = std::min(kMostPaths + 1,
                           paths[qu] + paths[static_cast<std::size_t>(chain.Predecessor(q, k))]);
    }
    if (!work.Over() && paths[qu] <= kMostPaths) {
      if (const std::optional<DecayResult> summed = SumOverPaths(chain, q, t, member_exp, member_integral,
                                                                 place, work)) {
        results[qu] = *summed;
        continue;
      }
    }
    by_matrix[qu] = true;
    any_by_matrix = true;
  }
  if (any_by_matrix) {
    const std::vector<DecayResult> matrix = SolveByRateMatrix(chain, t);
    for (int q = 1; q <= n; ++q) {
      if (by_matrix[static_cast<std::size_t>(q)])
        results[static_cast<std::size_t>(q)] = matrix[static_cast<std::size_t>(q)];
    }
  }
  return results;
}

// The weights known for `chain`: none when the last chain solved was another.
const KnownWeights* WeightsFor(const ChainInputs& chain) {
  return g_state.weights_valid && chain == g_state.weights_chain ? &g_state.weights : nullptr;
}

void SolveWholeChain(ChainInputs chain, double t) {
  for (SolvedChain& ahead : g_state.ahead) {
    if (ahead.Is(chain, t)) {
      g_state.solved = std::move(ahead);
      ahead.valid = false;
      return;
    }
  }
  const KnownWeights* known = WeightsFor(chain);
  KnownWeights* keep = nullptr;
  if (known == nullptr) {
    // Another chain: its weights are kept as this solution works them out.
    g_state.weights = KnownWeights();
    g_state.weights_chain = chain;
    g_state.weights_valid = true;
    keep = &g_state.weights;
  }
  g_state.solved.results = WholeChainResults(chain, t, known, keep);
  g_state.solved.inputs = std::move(chain);
  g_state.solved.time = t;
  g_state.solved.valid = true;
}

bool ShowableValue(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

DecayResult BatemanPath(std::span<const double> a, std::span<const long double> c,
                        std::span<const long double> lambda, long double t) {
  std::vector<long double> exps, integrals;
  for (const long double l : lambda) {
    exps.push_back(GuardedExp(-l * t));
    integrals.push_back(DecayIntegral(l, t));
  }
  PathPlace place;
  Work work;
  return BatemanPathCounted(a, c, lambda, t, {exps, integrals}, place, work);
}

DecayResult SolveMember(int q, double t) {
  if (q < 1 || q > DecayChain.MemberCount) return {};
  ChainInputs chain = CurrentChainInputs();
  if (!g_state.solved.Is(chain, t)) SolveWholeChain(std::move(chain), t);
  return g_state.solved.results[static_cast<std::size_t>(q)];
}

void SolveChainAhead(std::span<const double> times) {
  std::vector<SolvedChain>& ahead = g_state.ahead;
  ahead.clear();
  ahead.resize(times.size());
  const ChainInputs chain = CurrentChainInputs();
  for (std::size_t k = 0; k < times.size(); ++k) {
    ahead[k].inputs = chain;
    ahead[k].time = times[k];
  }
  const KnownWeights* known = times.empty() ? nullptr : WeightsFor(chain);
  const unsigned processors = std::max(1u, std::min(std::thread::hardware_concurrency(), kMostSolvers));
  const auto solvers = static_cast<unsigned>(std::min<std::size_t>(processors, times.size()));
  // Each solver takes every solvers-th time; one that fails leaves its times to SolveChain.
  auto solve = [&](unsigned first) {
    try {
      for (std::size_t k = first; k < ahead.size(); k += solvers) {
        ahead[k].results = WholeChainResults(ahead[k].inputs, ahead[k].time, known, nullptr);
        ahead[k].valid = true;
      }
    } catch (const std::exception&) {
    }
  };
  std::vector<std::thread> threads;
  try {
    for (unsigned first = 1; first < solvers; ++first) threads.emplace_back(solve, first);
  } catch (const std::exception&) {
    // No thread to be had: this one does what is left of the work of those that did not start.
  }
  solve(0);
  for (std::thread& thread : threads) thread.join();
  for (auto first = static_cast<unsigned>(threads.size()) + 1; first < solvers; ++first) solve(first);
}

void SolveChain(double t) {
  DecayChainRecord& chain = DecayChain;
  // A report solves its chain afresh, whatever an earlier call left.
  SolveWholeChain(CurrentChainInputs(), t);
  ResetEnergySums();
  chain.RowsSolved = 0;
  chain.ChainSolved = false;
  // The table stops before member i; `what` says why, from the member's name on.
  auto stop = [&](int i, const std::string& what) {
    chain.Notes.push_back(" " + what +
                          (i == 1 ? "; the chain can not be solved."
                                  : "; the chain is shown only up to the member before it."));
  };
  for (int i = 1; i <= chain.MemberCount; ++i) {
    if (IsFissionMember(chain.MemberName[i])) continue;
    const std::string name = TrimmedName(chain.MemberName[i]);
    if (chain.HalfLifeUnusable[i]) return stop(i, "The half-life of " + name + " can not be used");
    const DecayResult result = SolveMember(i, t);
    AccumulateEnergies(i, result.transformations);
    // No number that is not finite, or below 0, reaches a screen, the case file or a script.
    if (!ShowableValue(result.activity) || !ShowableValue(result.transformations) ||
        !ShowableValue(chain.CumulativeAlpha[i]) || !ShowableValue(chain.CumulativeElectron[i]) ||
        !ShowableValue(chain.CumulativePhoton[i])) {
      return stop(i, "The numbers of " + name + " are out of range");
    }
    chain.Activity[i] = result.activity;
    chain.Transformations[i] = result.transformations;
    chain.RowsSolved = i;
  }
  chain.RowsSolved = chain.MemberCount;
  chain.ChainSolved = true;
}

void ResetEnergySums() { g_state.sums = RunningSums{}; }

void AccumulateEnergies(int i, double transformations) {
  RunningSums& sums = g_state.sums;
  sums.alpha += DecayChain.MemberAlpha[i] * transformations;
  sums.electron += DecayChain.MemberElectron[i] * transformations;
  sums.photon += DecayChain.MemberPhoton[i] * transformations;
  DecayChain.CumulativeAlpha[i] = sums.alpha;
  DecayChain.CumulativeElectron[i] = sums.electron;
  DecayChain.CumulativePhoton[i] = sums.photon;
}

int TruncationMember(int n) {
  if (n <= 1) return 1;
  auto cut = [n](const MemberArray<double>& sums) {
    const double total = sums[n];
    if (!(total > 0)) return 1;
    for (int k = n - 1; k >= 1; --k) {
      if (0.99 * total > sums[k]) return k + 1;
    }
    return 1;
  };
  return std::max(cut(DecayChain.CumulativeElectron), cut(DecayChain.CumulativePhoton));
}
