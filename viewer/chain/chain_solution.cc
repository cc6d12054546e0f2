#include "viewer/chain/chain_solution.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <vector>

#include "viewer/chain/decay_chain.h"

namespace {

// Half a unit in the last place of long double.
constexpr long double kRounding = LDBL_EPSILON / 2;
// A Bateman sum is taken as it stands when its rounding bound stays below this part of it:
// six digits to spare behind the four the report shows.
constexpr long double kTrustedPart = 1e-10L;
// Nodes within this distance of each other (decay constant times time) are evaluated together
// by a series; further apart, by the difference recurrence.
constexpr long double kClusterWidth = 8;
// Series terms: with nodes at most kClusterWidth apart, term k is at most 8^k / k! times the
// first, below 1e-60 of it by k = 96.
constexpr int kSeriesTerms = 96;

struct Running {
  double alpha = 0, electron = 0, photon = 0;
};
Running g_sums;

// (-1)^(r-1) times the divided difference of e^-z over the r nodes z[i..j] (sorted, all >= 0),
// for nodes at most kClusterWidth apart. Around the largest node c, with y = c - z:
//   e^-c * sum over k of h_k(y) / (r - 1 + k)!,
// h_k the complete homogeneous symmetric polynomial of degree k. Every term is positive, so
// nothing cancels however close or equal the nodes are.
long double ClusterSeries(const std::vector<long double>& z, int i, int j) {
  const long double top = z[static_cast<std::size_t>(j)];
  std::array<long double, kSeriesTerms + 1> h{};
  h[0] = 1;
  for (int l = i; l <= j; ++l) {
    const long double y = top - z[static_cast<std::size_t>(l)];
    for (int k = 1; k <= kSeriesTerms; ++k)
      h[static_cast<std::size_t>(k)] += y * h[static_cast<std::size_t>(k - 1)];
  }
  const int r = j - i + 1;
  long double factorial = 1;
  for (int q = 2; q < r; ++q) factorial *= q;
  long double sum = 0;
  for (int k = 0; k <= kSeriesTerms; ++k) {
    sum += h[static_cast<std::size_t>(k)] / factorial;
    factorial *= r + k;
  }
  return GuardedExp(-top) * sum;
}

// (-1)^(r-1) times the divided difference of e^-z over the nodes (all >= 0, in any order, equal
// ones allowed): the value at time 1 of the Bateman function whose Laplace transform is the
// product of 1 / (s + z) over the nodes. Never negative. Blocks of sorted nodes wider than
// kClusterWidth come from the recurrence (H[i..j-1] - H[i+1..j]) / (z_j - z_i): across such a
// width e^-z falls by a factor of thousands, so the two parts cancel little. Narrower blocks,
// where they would, come from ClusterSeries.
long double ExpDividedDifference(std::vector<long double> z) {
  std::sort(z.begin(), z.end());
  const int n = static_cast<int>(z.size());
  std::vector<long double> memo(static_cast<std::size_t>(n * n), -1.0L);
  auto block = [&](auto&& self, int i, int j) -> long double {
    long double& value = memo[static_cast<std::size_t>(i * n + j)];
    if (value >= 0) return value;
    const long double width = z[static_cast<std::size_t>(j)] - z[static_cast<std::size_t>(i)];
    if (width <= kClusterWidth) {
      value = ClusterSeries(z, i, j);
    } else {
      value = (self(self, i, j - 1) - self(self, i + 1, j)) / width;
      // The exact value is positive; only the exponential floor can tip it below 0.
      value = std::max(value, 0.0L);
    }
    return value;
  };
  return block(block, 0, n - 1);
}

// The start i of a path by its Bateman sum, term by term. `trusted_*` says whether the rounding
// bound of each of the two results stays within kTrustedPart of it.
struct StartSums {
  long double activity = 0, transformations = 0;
  bool trusted_activity = false, trusted_transformations = false;
};

StartSums BatemanSums(std::span<const long double> c, std::span<const long double> lambda, std::size_t i,
                      long double t) {
  const std::size_t m = lambda.size();
  long double positive_activity = 0, negative_activity = 0;
  long double positive_transformations = 0, negative_transformations = 0;
  long double bound_activity = 0, bound_transformations = 0;
  bool finite = true;
  for (std::size_t j = i; j < m; ++j) {
    long double w = (lambda[m - 1] / c[m - 1]) * c[j] / lambda[i];
    for (std::size_t k = i; k < m; ++k) {
      if (k != j) w = w * c[k] / (lambda[k] - lambda[j]);
    }
    const long double x = lambda[j] * t;
    const long double e = GuardedExp(-x);
    const long double integral = DecayIntegral(lambda[j], t);
    finite = finite && std::isfinite(w);
    if (w >= 0) {
      positive_activity += w * e;
      positive_transformations += w * integral;
    } else {
      negative_activity += -w * e;
      negative_transformations += -w * integral;
    }
    // Rounding of the coefficient's products and quotients and of the sums; e^-x also moves by
    // x times the rounding of x, the integral by less than that rounding.
    const long double part = (3.0L * static_cast<long double>(m - i) + 10) * kRounding;
    bound_activity += std::fabs(w) * e * (part + x * kRounding);
    bound_transformations += std::fabs(w) * integral * (part + kRounding);
  }
  StartSums sums;
  sums.activity = positive_activity - negative_activity;
  sums.transformations = positive_transformations - negative_transformations;
  auto trusted = [&](long double result, long double bound) {
    if (!finite || !std::isfinite(bound)) return false;
    if (bound == 0) return true;
    return result > 0 && bound <= kTrustedPart * result;
  };
  sums.trusted_activity = trusted(sums.activity, bound_activity);
  sums.trusted_transformations = trusted(sums.transformations, bound_transformations);
  return sums;
}

}  // namespace

long double GuardedExp(long double x) { return x >= -229.0L ? std::exp(x) : 0.0L; }

long double DecayIntegral(long double lambda, long double t) {
  const long double x = lambda * t;
  // 1 - e^-x, evaluated without losing the digits of a small x to the subtraction.
  if (x >= 1e-15L) return -std::expm1(-x) / lambda;
  return t * (1 - x / 2 * (1 - x / 3 * (1 - x / 4 * (1 - x / 5))));
}

DecayResult BatemanPath(std::span<const double> a, std::span<const long double> c,
                        std::span<const long double> lambda, long double t) {
  const std::size_t m = lambda.size();
  long double activity = 0, transformations = 0;
  for (std::size_t i = 0; i < m; ++i) {
    if (a[i] == 0) continue;
    const long double share = a[i];
    if (i == m - 1) {
      // The path's own top alone: its coefficient is 1.
      activity += share * GuardedExp(-lambda[i] * t);
      transformations += share * DecayIntegral(lambda[i], t);
      continue;
    }
    // A member that does not decay passes nothing on: lambda_i 0 at the start, or some c 0.
    if (lambda[i] == 0) continue;
    if (std::any_of(c.begin() + static_cast<std::ptrdiff_t>(i), c.end(),
                    [](long double v) { return v == 0; })) {
      continue;
    }
    bool distinct = true;
    for (std::size_t j = i; j < m && distinct; ++j) {
      for (std::size_t k = j + 1; k < m; ++k) distinct = distinct && lambda[j] != lambda[k];
    }
    StartSums sums;
    if (distinct) sums = BatemanSums(c, lambda, i, t);

    // Otherwise the same start as a divided difference:
    //   A = (c_i / lambda_i) * prod over k > i of (c_k t) * H(lambda_i t, ..., lambda_m t)
    //   N = that prefactor * t * H(0, lambda_i t, ..., lambda_m t)
    // with H of ExpDividedDifference, the Bateman function at the scaled time 1.
    auto prefactor = [&] {
      long double p = c[i] / lambda[i];
      for (std::size_t k = i + 1; k < m; ++k) p *= c[k] * t;
      return p;
    };
    std::vector<long double> nodes;
    for (std::size_t k = i; k < m; ++k) nodes.push_back(lambda[k] * t);

    if (sums.trusted_activity) {
      if (sums.activity > 0) activity += sums.activity * share;
    } else {
      activity += share * prefactor() * ExpDividedDifference(nodes);
    }
    if (sums.trusted_transformations) {
      if (sums.transformations > 0) transformations += sums.transformations * share;
    } else {
      nodes.push_back(0);
      transformations += share * prefactor() * t * ExpDividedDifference(nodes);
    }
  }
  return {static_cast<double>(activity), static_cast<double>(transformations)};
}

DecayResult SolveMember(int q, double t) {
  if (q < 1 || q > DecayChain.MemberCount) return {};
  MemberArray<int> NextChoice;
  NextChoice.fill(1);
  long double activity = 0, transformations = 0;
  std::vector<int> ChainPath;  // top first, q last
  for (;;) {
    ChainPath.clear();
    for (int member = q;;) {
      ChainPath.push_back(member);
      if (DecayChain.PredecessorCount[member] == 0) break;
      member = DecayChain.Predecessor[member][NextChoice[member]];
    }
    std::reverse(ChainPath.begin(), ChainPath.end());

    const std::size_t m = ChainPath.size();
    std::vector<double> a(m);
    std::vector<long double> c(m), lambda(m);
    for (std::size_t j = 0; j < m; ++j) {
      const int member = ChainPath[j];
      a[j] = DecayChain.BranchFraction[member][member];
      lambda[j] = DecayChain.DecayConstant[member];
    }
    for (std::size_t j = 0; j + 1 < m; ++j) {
      c[j] = lambda[j] * DecayChain.BranchFraction[ChainPath[j + 1]][ChainPath[j]];
    }
    c[m - 1] = lambda[m - 1];
    const DecayResult part = BatemanPath(a, c, lambda, t);
    activity += part.activity;
    transformations += part.transformations;

    // The next path: the choice nearest the top that has another predecessor left moves on,
    // and every choice above it starts again.
    int moved = 0;
    for (std::size_t j = 1; j < m && moved == 0; ++j) {
      const int member = ChainPath[j];
      if (NextChoice[member] < DecayChain.PredecessorCount[member]) moved = member;
    }
    if (moved == 0) break;
    ++NextChoice[moved];
    for (int k = 1; k < moved; ++k) NextChoice[k] = 1;
  }
  return {static_cast<double>(activity), static_cast<double>(transformations)};
}

void ResetEnergySums() { g_sums = Running{}; }

void AccumulateEnergies(int i, double transformations) {
  g_sums.alpha += DecayChain.MemberAlpha[i] * transformations;
  g_sums.electron += DecayChain.MemberElectron[i] * transformations;
  g_sums.photon += DecayChain.MemberPhoton[i] * transformations;
  DecayChain.CumulativeAlpha[i] = g_sums.alpha;
  DecayChain.CumulativeElectron[i] = g_sums.electron;
  DecayChain.CumulativePhoton[i] = g_sums.photon;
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
