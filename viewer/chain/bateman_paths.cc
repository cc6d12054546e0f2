#include "viewer/chain/bateman_paths.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

// Half a unit in the last place of long double.
constexpr long double kRounding = LDBL_EPSILON / 2;
// A Bateman sum is taken as it stands when its rounding bound stays below this part of it:
// six digits to spare behind the four the report shows.
constexpr long double kTrustedPart = 1e-10L;

// The start i of a path by its Bateman sum, term by term. `trusted_*` says whether the rounding
// bound of each of the two results stays within kTrustedPart of it.
struct StartSums {
  long double activity = 0, transformations = 0;
  bool trusted_activity = false, trusted_transformations = false;
};

StartSums BatemanSums(std::span<const long double> c, std::span<const long double> lambda, std::size_t i,
                      long double t, const PathTerms& terms, PathPlace& place, Work& work) {
  const std::size_t m = lambda.size();
  // The largest value a term whose exponential was floored to 0 could have had, per unit of |w|.
  static const long double floor_value = std::exp(kFloorExponent);
  long double positive_activity = 0, negative_activity = 0;
  long double positive_transformations = 0, negative_transformations = 0;
  long double bound_activity = 0, bound_transformations = 0;
  bool finite = true;
  const std::uint64_t key = KnownWeights::Key(place.member, place.path, i);
  const std::vector<long double>* known = place.known != nullptr ? place.known->Find(key) : nullptr;
  std::vector<long double> worked_out;
  for (std::size_t j = i; j < m; ++j) {
    long double w;
    if (known != nullptr) {
      w = (*known)[j - i];
    } else {
      w = (lambda[m - 1] / c[m - 1]) * c[j] / lambda[i];
      for (std::size_t k = i; k < m; ++k) {
        if (k != j) w = w * c[k] / (lambda[k] - lambda[j]);
      }
      if (place.keep != nullptr) worked_out.push_back(w);
    }
    const long double x = lambda[j] * t;
    const long double e = terms.exp[j];
    const long double integral = terms.integral[j];
    finite = finite && std::isfinite(w);
    if (w >= 0) {
      positive_activity += w * e;
      positive_transformations += w * integral;
    } else {
      negative_activity += -w * e;
      negative_transformations += -w * integral;
    }
    // Rounding of the coefficient's products and quotients and of the sums; e^-x also moves by
    // x times the rounding of x, the integral by less than that rounding. A term whose
    // exponential was floored is left out of the sum, but its partner of the other sign may be
    // as large as it was: what it could have been counts in full.
    const long double part = (3.0L * static_cast<long double>(m - i) + 10) * kRounding;
    bound_activity += std::fabs(w) * e * (part + x * kRounding);
    if (e == 0 && -x < kFloorExponent) bound_activity += std::fabs(w) * floor_value;
    bound_transformations += std::fabs(w) * integral * (part + kRounding);
  }
  work.spent += static_cast<long long>(6 * (m - i) * (m - i) + 10 * (m - i));
  if (known == nullptr && place.keep != nullptr && !place.keep->Keep(key, std::move(worked_out)))
    place.keep = nullptr;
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

const std::vector<long double>* KnownWeights::Find(std::uint64_t key) const {
  const auto found = known_.find(key);
  return found == known_.end() ? nullptr : &found->second;
}

bool KnownWeights::Keep(std::uint64_t key, std::vector<long double> weights) {
  if (kept_ + weights.size() > kMostKept) return false;
  kept_ += weights.size();
  known_.emplace(key, std::move(weights));
  return true;
}

DecayResult BatemanPathCounted(std::span<const double> a, std::span<const long double> c,
                               std::span<const long double> lambda, long double t, const PathTerms& terms,
                               PathPlace& place, Work& work) {
  const std::size_t m = lambda.size();
  long double activity = 0, transformations = 0;
  work.spent += static_cast<long long>(40 + 15 * m);
  for (std::size_t i = 0; i < m; ++i) {
    if (a[i] == 0) continue;
    const long double share = a[i];
    if (i == m - 1) {
      // The path's own top alone: its coefficient is 1.
      activity += share * terms.exp[i];
      transformations += share * terms.integral[i];
      continue;
    }
    // A member that does not decay passes nothing on: lambda_i 0 at the start, or some c 0.
    if (lambda[i] == 0) continue;
    if (std::any_of(c.begin() + static_cast<std::ptrdiff_t>(i), c.end(),
                    [](long double v) { return v == 0; })) {
      continue;
    }
    // An activity built only from exponentials below the floor is 0, however its terms would
    // have cancelled.
    const bool all_floored = std::all_of(lambda.begin() + static_cast<std::ptrdiff_t>(i), lambda.end(),
                                         [t](long double l) { return -l * t < kFloorExponent; });
    work.spent += static_cast<long long>(50 + (m - i) * (m - i));
    bool distinct = true;
    for (std::size_t j = i; j < m && distinct; ++j) {
      for (std::size_t k = j + 1; k < m; ++k) distinct = distinct && lambda[j] != lambda[k];
    }
    StartSums sums;
    if (distinct) sums = BatemanSums(c, lambda, i, t, terms, place, work);

    // Otherwise the same start as a divided difference:
    //   A = (c_i / lambda_i) * prod over k > i of (c_k t) * H(lambda_i t, ..., lambda_m t)
    //   N = that prefactor * t * H(0, lambda_i t, ..., lambda_m t)
    // with H of ExpDifferences, the Bateman function at the scaled time 1.
    auto prefactor = [&] {
      long double p = c[i] / lambda[i];
      for (std::size_t k = i + 1; k < m; ++k) p *= c[k] * t;
      return p;
    };
    std::optional<ExpDifferences> differences;
    auto nodes = [&]() -> ExpDifferences& {
      if (!differences) differences.emplace(lambda.subspan(i), t, work);
      return *differences;
    };

    if (all_floored) {
      // Nothing to add.
    } else if (sums.trusted_activity) {
      if (sums.activity > 0) activity += sums.activity * share;
    } else {
      activity += share * prefactor() * nodes().Of();
    }
    if (sums.trusted_transformations) {
      if (sums.transformations > 0) transformations += sums.transformations * share;
    } else {
      transformations += share * prefactor() * t * nodes().WithZero();
    }
  }
  return {static_cast<double>(activity), static_cast<double>(transformations)};
}

std::optional<DecayResult> SumOverPaths(const ChainInputs& chain, int q, double t,
                                        std::span<const long double> member_exp,
                                        std::span<const long double> member_integral, PathPlace& place,
                                        Work& work) {
  std::vector<int> NextChoice(static_cast<std::size_t>(chain.count + 1), 1);
  long double activity = 0, transformations = 0;
  std::vector<int> ChainPath;  // top first, q last
  std::vector<double> a;
  std::vector<long double> c, lambda, exps, integrals;
  place.member = q;
  place.path = 0;
  for (;; ++place.path) {
    ChainPath.clear();
    for (int member = q;;) {
      ChainPath.push_back(member);
      if (chain.PredecessorCount(member) == 0) break;
      member = chain.Predecessor(member, NextChoice[static_cast<std::size_t>(member)]);
    }
    std::reverse(ChainPath.begin(), ChainPath.end());

    const std::size_t m = ChainPath.size();
    a.assign(m, 0.0);
    c.assign(m, 0.0L);
    lambda.assign(m, 0.0L);
    exps.assign(m, 0.0L);
    integrals.assign(m, 0.0L);
    for (std::size_t j = 0; j < m; ++j) {
      const int member = ChainPath[j];
      const auto at = static_cast<std::size_t>(member);
      a[j] = chain.Initial(member);
      lambda[j] = chain.Lambda(member);
      exps[j] = member_exp[at];
      integrals[j] = member_integral[at];
    }
    for (std::size_t j = 0; j + 1 < m; ++j) c[j] = lambda[j] * chain.Fraction(ChainPath[j + 1], ChainPath[j]);
    c[m - 1] = lambda[m - 1];
    const DecayResult part = BatemanPathCounted(a, c, lambda, t, {exps, integrals}, place, work);
    activity += part.activity;
    transformations += part.transformations;
    if (work.Over()) return std::nullopt;

    // The next path: the choice nearest the top that has another predecessor left moves on,
    // and every choice above it starts again.
    int moved = 0;
    for (std::size_t j = 1; j < m && moved == 0; ++j) {
      const int member = ChainPath[j];
      if (NextChoice[static_cast<std::size_t>(member)] < chain.PredecessorCount(member)) moved = member;
    }
    if (moved == 0) break;
    ++NextChoice[static_cast<std::size_t>(moved)];
    for (int k = 1; k < moved; ++k) NextChoice[static_cast<std::size_t>(k)] = 1;
  }
  return DecayResult{static_cast<double>(activity), static_cast<double>(transformations)};
}
