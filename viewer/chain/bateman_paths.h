// The Bateman solution of linear paths, and a member of a chain as the sum over every path that
// leads to it (BatemanPath in chain_solution.h is the first of these for one path on its own).
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <unordered_map>
#include <vector>

#include "viewer/chain/chain_inputs.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/exp_differences.h"

// The coefficients of the Bateman sums of a chain's paths, which do not depend on the time: met
// while the chain is solved at one time, and taken as they stand at every later time. By member,
// path (in the order the sum over paths goes through them) and start.
class KnownWeights {
 public:
  static std::uint64_t Key(int q, long long path, std::size_t start) {
    return (static_cast<std::uint64_t>(q) << 56) | (static_cast<std::uint64_t>(path) << 8) | start;
  }
  const std::vector<long double>* Find(std::uint64_t key) const;
  // Keeps them while what is kept stays within reason; false once it would not.
  bool Keep(std::uint64_t key, std::vector<long double> weights);

 private:
  static constexpr std::size_t kMostKept = 1 << 20;
  std::unordered_map<std::uint64_t, std::vector<long double>> known_;
  std::size_t kept_ = 0;
};

// Where the sum over paths stands: the member and path being summed, and the weights known.
struct PathPlace {
  int member = 0;
  long long path = 0;
  const KnownWeights* known = nullptr;  // to take weights from
  KnownWeights* keep = nullptr;         // to keep the weights worked out in
};

// The exponentials and decay integrals of a path's members at time t, which every start and
// every path through the member share.
struct PathTerms {
  std::span<const long double> exp;       // GuardedExp(-lambda t)
  std::span<const long double> integral;  // DecayIntegral(lambda, t)
};

// BatemanPath with the members' exponentials and integrals given, the work counted in `work`
// and the weights taken from or kept where `place` says.
DecayResult BatemanPathCounted(std::span<const double> a, std::span<const long double> c,
                               std::span<const long double> lambda, long double t, const PathTerms& terms,
                               PathPlace& place, Work& work);

// Member q of `chain` at time t as the sum over its paths, or nothing when the work passes what
// it may spend. `member_exp` and `member_integral` hold each member's GuardedExp(-lambda t) and
// DecayIntegral(lambda, t) at its number (entry 0 unused).
std::optional<DecayResult> SumOverPaths(const ChainInputs& chain, int q, double t,
                                        std::span<const long double> member_exp,
                                        std::span<const long double> member_integral, PathPlace& place,
                                        Work& work);
