// What the solution of a chain depends on besides the time, copied out of DecayChain by the
// solution driver (chain_solution.cc). The mathematics of the solution (exp_differences.h,
// bateman_paths.h, rate_matrix.h) reads only this, never the global record, so that several
// times of one chain can be solved at once on several threads.
#pragma once

#include <cstddef>
#include <vector>

struct ChainInputs {
  // Members 1..count.
  int count = 0;
  // Member q's decay constant (per second; 0 for a member taken as not decaying) at q - 1.
  std::vector<long double> lambda;
  // (d, p) at (d - 1) * count + (p - 1): the fraction of the decays of member p that produce
  // member d. The diagonal holds each member's initial relative activity.
  std::vector<double> fraction;
  // Member q's predecessors at q - 1: the members that decay into it, by increasing number.
  std::vector<std::vector<int>> predecessors;

  long double Lambda(int q) const { return lambda[static_cast<std::size_t>(q - 1)]; }
  double Fraction(int d, int p) const {
    return fraction[static_cast<std::size_t>((d - 1) * count + (p - 1))];
  }
  double Initial(int q) const { return Fraction(q, q); }
  int PredecessorCount(int q) const {
    return static_cast<int>(predecessors[static_cast<std::size_t>(q - 1)].size());
  }
  // k = 1..PredecessorCount(q).
  int Predecessor(int q, int k) const {
    return predecessors[static_cast<std::size_t>(q - 1)][static_cast<std::size_t>(k - 1)];
  }

  bool operator==(const ChainInputs&) const = default;
};

// DecayChain's, as it stands (chain_solution.cc).
ChainInputs CurrentChainInputs();
