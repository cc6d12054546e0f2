// A chain's members as the sums over their paths, each path by its Bateman solution
// (BatemanPath in chain_solution.h is that solution for one path on its own).
//
// PathPlan is what does not depend on the time, worked out once per chain: every path into
// every member, in the order the sum goes through them, and for each start of a path (a member
// with an initial activity) its Bateman weights and what its divided differences need. What is
// left for each time is the exponentials, the sums with their rounding bounds and, where those
// bounds say the sum cancels too far, the divided differences (exp_differences.h).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "viewer/chain/chain_inputs.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/exp_differences.h"

class PathScratch;

// How far the sum over paths is taken: beyond these a chain is for its rate matrix.
struct PathLimits {
  long long paths = 0;    // into all members together
  long long members = 0;  // on all those paths together
  int longest = 0;        // members on one path
  // Members on all the paths together per member of the chain (0: no such limit).
  long long members_per_member = 0;
};

class PathPlan {
 public:
  // The paths of every member of `chain`, from a member without predecessors through the
  // predecessor lists. False, with an empty plan, when they pass `limits`: the chain is then for
  // its rate matrix. The work of building is counted in `work`.
  bool Build(const ChainInputs& chain, const PathLimits& limits, Work& work);
  // One linear path of m members, top first, as BatemanPath has it: its nodes are its positions
  // 1..m, with decay constants lambda[0..m-1].
  void BuildOnePath(std::span<const double> a, std::span<const long double> c,
                    std::span<const long double> lambda);
  bool Empty() const { return member_paths_.size() < 2; }
  int MemberCount() const { return static_cast<int>(member_paths_.size()) - 1; }

  // Finds every block of divided differences the starts may need, so that several threads may
  // solve at once (Solve adds the blocks it meets otherwise).
  void PrepareForThreads(Work& work) { differences_.FindAllBlocks(work); }

  // Members 1..MemberCount() at t into results[1..]: each the sum over its paths. Returns the
  // first member the work ran past what it may spend on (MemberCount() + 1 when it did not); that
  // member and those after it are left as they were.
  int Solve(long double t, PathScratch& scratch, std::span<DecayResult> results, Work& work);

 private:
  friend class PathScratch;
  // A start i of a path of m members: the path from position i on.
  struct Start {
    bool own_top = false;  // i = m - 1: the top's own e^-lambda t, of `node`
    int node = 0;
    long double share = 0;  // its initial relative activity
    int first = 0;          // its terms j = i .. m - 1: terms_[first .. first + count - 1]
    int count = 0;
    long double min_lambda = 0;    // the smallest decay constant of the start's members
    bool by_sums = false;          // its decay constants distinct and its weights finite
    long double part = 0;          // the rounding of a coefficient and the sums, per unit
    long double first_factor = 0;  // c_i / lambda_i, the prefactor's first factor
    int differences = -1;          // the start in differences_
  };
  struct Term {
    int node = 0;
    long double lambda = 0;
    long double weight = 0;  // the Bateman coefficient w_j (starts by sums only)
    long double c = 0;       // c_j, which the prefactor takes times t for j > i
  };

  // Adds the starts of one path, whose node numbers are `nodes` (top first).
  void AddPath(std::span<const int> nodes, std::span<const double> a, std::span<const long double> c,
               std::span<const long double> lambda);
  DecayResult SolvePath(int path, long double t, PathScratch& scratch, Work& work);

  int node_count_ = 0;
  std::vector<int> member_paths_;  // member q's paths: member_paths_[q - 1] .. member_paths_[q] - 1
  std::vector<int> path_starts_;   // path p's starts: path_starts_[p] .. path_starts_[p + 1] - 1
  std::vector<int> path_length_;   // members on path p
  std::vector<Start> starts_;
  std::vector<Term> terms_;
  DifferenceTable differences_{0, true};
};

// What one thread needs to solve a plan's paths at one time: its exponentials and divided
// differences. Made for one plan, before the times are solved; `lambda` by node (entry 0 unused).
class PathScratch {
 public:
  PathScratch(const PathPlan& plan, std::span<const long double> lambda);

 private:
  friend class PathPlan;
  std::vector<long double> lambda_;
  std::vector<long double> exp_;       // GuardedExp(-lambda t)
  std::vector<long double> integral_;  // DecayIntegral(lambda, t)
  DifferenceValues values_;
};
