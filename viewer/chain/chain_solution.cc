// The solution driver: the chain's inputs copied out of DecayChain, the plan of its solution,
// what is kept from one call to the next, the threads of SolveChainAhead and the activity table.
//
// How a chain is solved. Once per chain, whatever the number of times:
//   - The paths into every member are counted over the predecessor lists. While they stay within
//     kPathLimits (few paths, none longer than 24 members, at most 40 members on them for each
//     member of the chain: the chains of the bundled data set but for the heavy actinides'), the
//     chain is solved by its paths (bateman_paths.h). Each path and each of its starts (a member
//     with an initial activity) is laid out once: the start's Bateman weights, which do not
//     depend on the time, whether its decay constants are distinct, its smallest one, and its
//     nodes sorted by decay constant for its divided differences (exp_differences.h), whose
//     blocks of nodes are found once however many starts share them, and the coefficients of
//     each block's series once it is first needed.
//   - Otherwise (paths that multiply, or a long line, or so many path members that their sums
//     and divided differences cost more than the matrix) the chain is solved over its rate matrix
//     (rate_matrix.h): the powers of the shifted rate matrix applied to the initial activities,
//     the ladder exp(2^j L) with its integrals from the foot (2^j |L| <= 1/8) up to the latest
//     time asked for, by squaring, and for each gap of 2^70 between decay constants the chain the
//     slower members make with what the faster ones pass on. The ladder is kept for the times
//     solved ahead and, from the second time a chain is solved on, for the times asked one by
//     one; the first time alone works its rungs out and keeps none.
// Per time:
//   - By paths: two exponentials a member (e^-lambda t and the decay integral), then each start's
//     Bateman sum, its positive and negative terms apart, with a bound on its rounding. A sum
//     whose bound stays within 1e-10 of it is taken as it stands (a few multiply-adds a term;
//     such a sum is within some 1e-11 of the exact value, where the rate matrix is within 1e-15).
//     Where the terms cancel further (near-equal decay constants, a small lambda t), where two
//     decay constants are equal, or where a term's exponential fell below the floor e^-229 while
//     its partner of the other sign may not have, the start is taken instead as the divided
//     difference of the exponential over its nodes lambda t: blocks of nodes up to 8 apart by a
//     short series of positive terms, wider blocks by the difference recurrence, which cancels
//     little across such a width; each block once a time for all the starts that share it. These
//     are the time's only costs beyond the multiply-adds, and they are paid only where the sums
//     can not be trusted. The result is the same, to the bit, as a start-by-start evaluation.
//   - By the rate matrix: t is split into its binary digits. Those below the ladder's foot make
//     a remainder whose factor is a short series of positive terms (the powers above times
//     r^k / k!); every digit above it is one product of a rung with the vector of activities and
//     integrals. When every member above a gap has lived 2^50 mean lives by t, the slower chain
//     is solved so instead and the faster members follow from it. All entries and terms are at
//     least 0, so nothing cancels: exact to some 1e-14 however close, equal or far apart the
//     decay constants are.
//   - Both keep the exponential floor: an activity that every path builds only from exponentials
//     below e^-229 is 0.
// No time allocates, but for what it keeps for the times after it once (the rungs of a ladder
// that reaches further, a chunk of kept series coefficients, a block found), which only grows
// to what the latest time needs. The work of a time by paths is counted and bounded
// (kPathWorkBudget): a time that would pass it is finished over the rate matrix, whose work per
// time is bounded by the number of members (53 products at most). So is the work done once: by
// the limits on the paths, and by the rungs, one per power of two up to the latest time.
#include "viewer/chain/chain_solution.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sched.h>
#endif

#include "viewer/chain/bateman_paths.h"
#include "viewer/chain/chain_inputs.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/chain/exp_differences.h"
#include "viewer/chain/rate_matrix.h"

namespace {

// How much the sum over paths may spend on one chain at one time (Work), some 20 ms. The
// heaviest chain of the bundled data set takes far less; a time that would take more is
// finished over the rate matrix, whose cost does not depend on the number of paths.
constexpr long long kPathWorkBudget = 10'000'000;
// A chain with more paths than this, all members together, or more members on them, or a path
// longer than this, or more than 40 members on its paths for each member of the chain, is solved
// over its rate matrix without trying them: at every time the sum over paths costs as the
// paths' members and, where their sums cancel, the square of their length (their divided
// differences), the rate matrix as the square of the number of members. Measured over the
// bundled data set at times from 1 s to 1e10 years, the rate matrix is the cheaper from some 40
// path members per member on (1.4 times at 45, 2 at 55, 4 at 110, 7 at 260: the heavy
// actinides' chains, Cf-254's among them), the paths below it; the other limits no bundled
// chain comes near (at most 546 paths and 21 members on one).
constexpr PathLimits kPathLimits{4096, 65536, 24, 40};
// The most threads SolveChainAhead solves on at once.
constexpr unsigned kMostSolvers = 8;

// The processors this process may run on.
unsigned Processors() {
#if defined(__linux__)
  cpu_set_t set;
  if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(std::max(1, CPU_COUNT(&set)));
#endif
  return std::max(1u, std::thread::hardware_concurrency());
}

// Whether DecayChain is still the chain of `inputs`, without copying it.
bool IsCurrentChain(const ChainInputs& inputs) {
  const DecayChainRecord& record = DecayChain;
  if (record.MemberCount != inputs.count) return false;
  for (int i = 1; i <= inputs.count; ++i) {
    if (!(record.DecayConstant[i] == inputs.Lambda(i))) return false;
    for (int j = 1; j <= inputs.count; ++j) {
      if (!(record.BranchFraction[i][j] == inputs.Fraction(i, j))) return false;
    }
    if (record.PredecessorCount[i] != inputs.PredecessorCount(i)) return false;
    for (int k = 1; k <= record.PredecessorCount[i]; ++k) {
      if (record.Predecessor[i][k] != inputs.Predecessor(i, k)) return false;
    }
  }
  return true;
}

struct RunningSums {
  double alpha = 0, electron = 0, photon = 0;
};

// What one thread needs to solve the chain at one time.
struct Scratch {
  std::optional<PathScratch> paths;
  std::optional<MatrixScratch> matrix;
  std::vector<DecayResult> matrix_results;
};

// Everything the solution keeps from one call to the next, in one object. Written only on the
// thread that calls the functions of chain_solution.h, with one exception: while
// SolveChainAhead's solver threads run, each writes the entries of `ahead_results_` and
// `ahead_solved_` of the times it was given and its own Scratch, and all of them read the
// plans, which nothing writes until they are done (the plans are made ready for them first).
class Solver {
 public:
  // Makes the plans again when DecayChain is not the chain they were made for.
  void UseCurrentChain();
  // The chain at t, members 1..count: from the times solved ahead, or worked out now (`again`:
  // even when it is the time solved last).
  const DecayResult* Results(double t, bool again);
  void SolveAhead(std::span<const double> times);
  RunningSums& Sums() { return sums_; }

 private:
  // Solves the chain at t into results[0..count] (entry 0 unused) on the thread that owns
  // `scratch`; false when the rate matrix was needed and has no plan yet, which only the
  // caller's thread makes (`may_prepare`): a solver thread's time is then left to it.
  bool SolveAt(double t, Scratch& scratch, std::span<DecayResult> results, bool may_prepare);
  void MakeScratch(Scratch& scratch);
  void NeedMatrix(std::span<const double> times);

  bool valid_ = false;
  ChainInputs chain_;
  std::vector<long double> lambda_;  // by member, entry 0 unused
  bool by_paths_ = false;
  PathPlan paths_;
  bool paths_ready_for_threads_ = false;
  bool matrix_built_ = false;
  // The times the calling thread has solved over the rate matrix one by one since the plan was
  // made: from the second on, their rungs are kept.
  int matrix_single_times_ = 0;
  MatrixPlan matrix_;

  Scratch scratch_;  // the calling thread's
  // The time solved last, which SolveMember answers from while the chain and time stay.
  bool solved_valid_ = false;
  double solved_time_ = 0;
  std::vector<DecayResult> solved_;
  // Times solved ahead by SolveChainAhead: time k's members at ahead_results_[k * (count + 1)].
  std::vector<double> ahead_times_;
  std::vector<DecayResult> ahead_results_;
  std::vector<char> ahead_solved_;

  RunningSums sums_;
};

void Solver::UseCurrentChain() {
  if (valid_ && IsCurrentChain(chain_)) return;
  chain_ = CurrentChainInputs();
  valid_ = true;
  lambda_.assign(1, 0.0L);
  lambda_.insert(lambda_.end(), chain_.lambda.begin(), chain_.lambda.end());
  Work work;
  by_paths_ = paths_.Build(chain_, kPathLimits, work);
  paths_ready_for_threads_ = false;
  matrix_built_ = false;
  matrix_single_times_ = 0;
  scratch_ = Scratch();
  MakeScratch(scratch_);
  solved_valid_ = false;
  solved_.assign(static_cast<std::size_t>(chain_.count + 1), DecayResult{});
  ahead_times_.clear();
  ahead_results_.clear();
  ahead_solved_.clear();
}

void Solver::MakeScratch(Scratch& scratch) {
  if (by_paths_ && !scratch.paths) scratch.paths.emplace(paths_, lambda_);
  if (matrix_built_ && !scratch.matrix) {
    scratch.matrix.emplace(matrix_);
    scratch.matrix_results.assign(static_cast<std::size_t>(chain_.count + 1), DecayResult{});
  }
}

void Solver::NeedMatrix(std::span<const double> times) {
  Work work;
  if (!matrix_built_) {
    matrix_.Build(chain_, work);
    matrix_built_ = true;
  }
  // A single time works its rungs out as it goes, and keeps none.
  if (times.size() > 1) matrix_.Prepare(times, work);
  MakeScratch(scratch_);
}

bool Solver::SolveAt(double t, Scratch& scratch, std::span<DecayResult> results, bool may_prepare) {
  int first_by_matrix = 1;
  if (by_paths_) {
    Work work;
    work.allowed = kPathWorkBudget;
    first_by_matrix = paths_.Solve(t, *scratch.paths, results, work);
  }
  if (first_by_matrix > chain_.count) return true;
  if (!matrix_built_) {
    if (!may_prepare) return false;
    NeedMatrix(std::span<const double>(&t, 1));
  }
  Work work;
  // A chain asked for at one time after another (a mixture's chains, a search for a time) keeps
  // its rungs from the second time on, as times solved ahead do: the same values to the bit.
  if (may_prepare && ++matrix_single_times_ > 1) matrix_.Prepare(std::span<const double>(&t, 1), work);
  matrix_.Solve(t, *scratch.matrix, scratch.matrix_results, work);
  for (int q = first_by_matrix; q <= chain_.count; ++q)
    results[static_cast<std::size_t>(q)] = scratch.matrix_results[static_cast<std::size_t>(q)];
  return true;
}

const DecayResult* Solver::Results(double t, bool again) {
  if (!again && solved_valid_ && solved_time_ == t) return solved_.data();
  const auto row = static_cast<std::size_t>(chain_.count + 1);
  for (std::size_t k = 0; k < ahead_times_.size(); ++k) {
    if (ahead_solved_[k] && ahead_times_[k] == t) {
      std::copy_n(ahead_results_.begin() + static_cast<std::ptrdiff_t>(k * row), row, solved_.begin());
      solved_valid_ = true;
      solved_time_ = t;
      return solved_.data();
    }
  }
  solved_valid_ = false;
  SolveAt(t, scratch_, solved_, true);
  solved_valid_ = true;
  solved_time_ = t;
  return solved_.data();
}

void Solver::SolveAhead(std::span<const double> times) {
  ahead_times_.assign(times.begin(), times.end());
  const auto row = static_cast<std::size_t>(chain_.count + 1);
  ahead_results_.assign(times.size() * row, DecayResult{});
  ahead_solved_.assign(times.size(), 0);
  if (times.empty()) return;
  const unsigned solvers = static_cast<unsigned>(
      std::min<std::size_t>(std::min(Processors(), kMostSolvers), times.size()));
  // Everything the threads share is made ready for them first: the ladder as far as the latest
  // time (when the chain is for it) and every block of the divided differences.
  if (!by_paths_) NeedMatrix(times);
  if (by_paths_ && solvers > 1 && !paths_ready_for_threads_) {
    Work work;
    paths_.PrepareForThreads(work);
    paths_ready_for_threads_ = true;
  }
  // Each solver takes every solvers-th time; one that fails leaves its times to SolveChain, as
  // does a time that needs a ladder the threads do not have.
  auto solve = [&](unsigned first, Scratch& scratch) {
    try {
      MakeScratch(scratch);
      for (std::size_t k = first; k < times.size(); k += solvers) {
        const std::span<DecayResult> results(ahead_results_.data() + k * row, row);
        ahead_solved_[k] = SolveAt(times[k], scratch, results, false) ? 1 : 0;
      }
    } catch (const std::exception&) {
    }
  };
  if (solvers == 1) {
    // On the calling thread, whose blocks of divided differences may still grow.
    solve(0, scratch_);
    return;
  }
  std::vector<Scratch> scratches(solvers);
  std::vector<std::thread> threads;
  try {
    for (unsigned first = 1; first < solvers; ++first)
      threads.emplace_back(solve, first, std::ref(scratches[first]));
  } catch (const std::exception&) {
    // No thread to be had: this one does what is left of the work of those that did not start.
  }
  solve(0, scratches[0]);
  for (std::thread& thread : threads) thread.join();
  for (auto first = static_cast<unsigned>(threads.size()) + 1; first < solvers; ++first)
    solve(first, scratches[first]);
}

Solver g_solver;

bool ShowableValue(double v) { return std::isfinite(v) && v >= 0; }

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

DecayResult BatemanPath(std::span<const double> a, std::span<const long double> c,
                        std::span<const long double> lambda, long double t) {
  if (lambda.empty()) return {};
  PathPlan plan;
  plan.BuildOnePath(a, c, lambda);
  std::vector<long double> nodes(1, 0.0L);
  nodes.insert(nodes.end(), lambda.begin(), lambda.end());
  PathScratch scratch(plan, nodes);
  std::vector<DecayResult> results(2);
  Work work;
  plan.Solve(t, scratch, results, work);
  return results[1];
}

DecayResult SolveMember(int q, double t) {
  if (q < 1 || q > DecayChain.MemberCount) return {};
  g_solver.UseCurrentChain();
  return g_solver.Results(t, false)[q];
}

void SolveChainAhead(std::span<const double> times) {
  g_solver.UseCurrentChain();
  g_solver.SolveAhead(times);
}

void SolveChain(double t) {
  DecayChainRecord& chain = DecayChain;
  g_solver.UseCurrentChain();
  // A report solves its chain afresh, whatever an earlier call left (but for the times solved
  // ahead for it).
  const DecayResult* results = g_solver.Results(t, true);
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
    if (chain.HalfLifeUnusable[i])
      return stop(i, "The half-life of " + TrimmedName(chain.MemberName[i]) + " can not be used");
    const DecayResult result = results[i];
    AccumulateEnergies(i, result.transformations);
    // No number that is not finite, or below 0, reaches a screen, the case file or a script.
    if (!ShowableValue(result.activity) || !ShowableValue(result.transformations) ||
        !ShowableValue(chain.CumulativeAlpha[i]) || !ShowableValue(chain.CumulativeElectron[i]) ||
        !ShowableValue(chain.CumulativePhoton[i])) {
      return stop(i, "The numbers of " + TrimmedName(chain.MemberName[i]) + " are out of range");
    }
    chain.Activity[i] = result.activity;
    chain.Transformations[i] = result.transformations;
    chain.RowsSolved = i;
  }
  chain.RowsSolved = chain.MemberCount;
  chain.ChainSolved = true;
}

void ResetEnergySums() { g_solver.Sums() = RunningSums{}; }

void AccumulateEnergies(int i, double transformations) {
  RunningSums& sums = g_solver.Sums();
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
