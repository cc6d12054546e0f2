#include "viewer/chain/bateman_paths.h"
#include "viewer/chain/extended_exp.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <numeric>

namespace {

// Half a unit in the last place of long double.
constexpr long double kRounding = LDBL_EPSILON / 2;
// A Bateman sum is taken as it stands when its rounding bound stays below this part of it:
// six digits to spare behind the four the report shows.
constexpr long double kTrustedPart = 1e-10L;

// What the steps below count in Work's units: a path, a start and a term of a Bateman sum at one
// time, and a term worked out while the plan is built.
constexpr long long kPathCost = 20;
constexpr long long kStartCost = 20;
constexpr long long kTermCost = 10;
constexpr long long kWeightCost = 6;

bool Trusted(bool finite, long double result, long double bound) {
  if (!finite || !std::isfinite(bound)) return false;
  if (bound == 0) return true;
  return result > 0 && bound <= kTrustedPart * result;
}

}  // namespace

void PathPlan::AddPath(std::span<const int> nodes, std::span<const double> a, std::span<const long double> c,
                       std::span<const long double> lambda) {
  const std::size_t m = lambda.size();
  path_length_.push_back(static_cast<int>(m));
  for (std::size_t i = 0; i < m; ++i) {
    if (a[i] == 0) continue;
    Start start;
    start.share = a[i];
    if (i == m - 1) {
      // The path's own top alone: its coefficient is 1.
      start.own_top = true;
      start.node = nodes[i];
      starts_.push_back(start);
      continue;
    }
    // A member that does not decay passes nothing on: lambda_i 0 at the start, or some c 0.
    if (lambda[i] == 0) continue;
    if (std::any_of(c.begin() + static_cast<std::ptrdiff_t>(i), c.end(),
                    [](long double v) { return v == 0; }))
      continue;
    start.first = static_cast<int>(terms_.size());
    start.count = static_cast<int>(m - i);
    start.min_lambda = *std::min_element(lambda.begin() + static_cast<std::ptrdiff_t>(i), lambda.end());
    bool distinct = true;
    for (std::size_t j = i; j < m && distinct; ++j) {
      for (std::size_t k = j + 1; k < m; ++k) distinct = distinct && lambda[j] != lambda[k];
    }
    bool finite = true;
    for (std::size_t j = i; j < m; ++j) {
      Term term;
      term.node = nodes[j];
      term.lambda = lambda[j];
      term.c = c[j];
      if (distinct) {
        long double w = (lambda[m - 1] / c[m - 1]) * c[j] / lambda[i];
        for (std::size_t k = i; k < m; ++k) {
          if (k != j) w = w * c[k] / (lambda[k] - lambda[j]);
        }
        term.weight = w;
        finite = finite && std::isfinite(w);
      }
      terms_.push_back(term);
    }
    start.by_sums = distinct && finite;
    start.part = (3.0L * static_cast<long double>(m - i) + 10) * kRounding;
    start.first_factor = c[i] / lambda[i];
    // The start's nodes by decay constant, for its divided differences.
    std::vector<int> sorted(nodes.begin() + static_cast<std::ptrdiff_t>(i), nodes.end());
    std::vector<std::size_t> order(sorted.size());
    std::iota(order.begin(), order.end(), i);
    std::sort(order.begin(), order.end(), [&](std::size_t l, std::size_t r) {
      return lambda[l] < lambda[r] || (lambda[l] == lambda[r] && l < r);
    });
    for (std::size_t k = 0; k < order.size(); ++k) sorted[k] = nodes[order[k]];
    start.differences = differences_.AddStart(sorted);
    starts_.push_back(start);
  }
  path_starts_.push_back(static_cast<int>(starts_.size()));
}

bool PathPlan::Build(const ChainInputs& chain, const PathLimits& limits, Work& work) {
  *this = PathPlan();
  const int n = chain.count;
  // Paths into each member, the members on them and the longest, counted over the predecessor
  // lists first (with the limits as a ceiling), so that a chain whose paths multiply is not gone
  // through.
  const auto size = static_cast<std::size_t>(n + 1);
  std::vector<long long> paths(size, 0), on_paths(size, 0);
  std::vector<int> longest(size, 0);
  long long all_paths = 0, all_members = 0;
  int longest_path = 0;
  for (int q = 1; q <= n; ++q) {
    const auto qu = static_cast<std::size_t>(q);
    if (chain.PredecessorCount(q) == 0) paths[qu] = 1;
    for (int k = 1; k <= chain.PredecessorCount(q); ++k) {
      const auto p = static_cast<std::size_t>(chain.Predecessor(q, k));
      paths[qu] = std::min(limits.paths + 1, paths[qu] + paths[p]);
      on_paths[qu] = std::min(limits.members + 1, on_paths[qu] + on_paths[p]);
      longest[qu] = std::max(longest[qu], longest[p]);
    }
    on_paths[qu] = std::min(limits.members + 1, on_paths[qu] + paths[qu]);
    longest[qu] += 1;
    all_paths = std::min(limits.paths + 1, all_paths + paths[qu]);
    all_members = std::min(limits.members + 1, all_members + on_paths[qu]);
    longest_path = std::max(longest_path, longest[qu]);
  }
  work.spent += 10LL * n;
  if (all_paths > limits.paths || all_members > limits.members || longest_path > limits.longest) return false;
  if (limits.members_per_member > 0 && all_members > limits.members_per_member * n) return false;

  node_count_ = n;
  differences_ = DifferenceTable(n, true);
  terms_.reserve(static_cast<std::size_t>(all_members));
  starts_.reserve(static_cast<std::size_t>(all_paths));
  path_length_.reserve(static_cast<std::size_t>(all_paths));
  path_starts_.reserve(static_cast<std::size_t>(all_paths + 1));
  member_paths_.push_back(0);
  path_starts_.push_back(0);
  std::vector<int> NextChoice(static_cast<std::size_t>(n + 1), 1);
  std::vector<int> ChainPath;  // top first, q last
  std::vector<double> a;
  std::vector<long double> c, lambda;
  for (int q = 1; q <= n; ++q) {
    std::fill(NextChoice.begin(), NextChoice.end(), 1);
    for (;;) {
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
      for (std::size_t j = 0; j < m; ++j) {
        a[j] = chain.Initial(ChainPath[j]);
        lambda[j] = chain.Lambda(ChainPath[j]);
      }
      for (std::size_t j = 0; j + 1 < m; ++j)
        c[j] = lambda[j] * chain.Fraction(ChainPath[j + 1], ChainPath[j]);
      c[m - 1] = lambda[m - 1];
      AddPath(ChainPath, a, c, lambda);
      work.spent += static_cast<long long>(kWeightCost * m * m + 20 * m);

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
    member_paths_.push_back(static_cast<int>(path_length_.size()));
  }
  return true;
}

void PathPlan::BuildOnePath(std::span<const double> a, std::span<const long double> c,
                            std::span<const long double> lambda) {
  *this = PathPlan();
  const int m = static_cast<int>(lambda.size());
  node_count_ = m;
  differences_ = DifferenceTable(m, false);
  std::vector<int> nodes(static_cast<std::size_t>(m));
  std::iota(nodes.begin(), nodes.end(), 1);
  member_paths_ = {0, 1};
  path_starts_.push_back(0);
  AddPath(nodes, a, c, lambda);
}

PathScratch::PathScratch(const PathPlan& plan, std::span<const long double> lambda)
    : lambda_(lambda.begin(), lambda.end()),
      exp_(lambda.size(), 0.0L),
      integral_(lambda.size(), 0.0L),
      values_(plan.differences_) {}

DecayResult PathPlan::SolvePath(int path, long double t, PathScratch& scratch, Work& work) {
  // The largest value a term whose exponential was floored to 0 could have had, per unit of |w|.
  static const long double floor_value = ExtendedExp(kFloorExponent);
  long double activity = 0, transformations = 0;
  work.spent += kPathCost;
  for (int s = path_starts_[static_cast<std::size_t>(path)];
       s < path_starts_[static_cast<std::size_t>(path) + 1]; ++s) {
    const Start& start = starts_[static_cast<std::size_t>(s)];
    const long double share = start.share;
    const auto node = static_cast<std::size_t>(start.node);
    if (start.own_top) {
      activity += share * scratch.exp_[node];
      transformations += share * scratch.integral_[node];
      continue;
    }
    work.spent += kStartCost + kTermCost * start.count;
    // An activity built only from exponentials below the floor is 0, however its terms would
    // have cancelled.
    const bool all_floored = -start.min_lambda * t < kFloorExponent;
    long double sum_activity = 0, sum_transformations = 0;
    bool trusted_activity = false, trusted_transformations = false;
    if (start.by_sums) {
      long double positive_activity = 0, negative_activity = 0;
      long double positive_transformations = 0, negative_transformations = 0;
      long double bound_activity = 0, bound_transformations = 0;
      const Term* term = terms_.data() + start.first;
      for (int j = 0; j < start.count; ++j, ++term) {
        const long double w = term->weight;
        const long double x = term->lambda * t;
        const long double e = scratch.exp_[static_cast<std::size_t>(term->node)];
        const long double integral = scratch.integral_[static_cast<std::size_t>(term->node)];
        if (w >= 0) {
          positive_activity += w * e;
          positive_transformations += w * integral;
        } else {
          negative_activity += -w * e;
          negative_transformations += -w * integral;
        }
        // Rounding of the coefficient's products and quotients and of the sums; e^-x also moves
        // by x times the rounding of x, the integral by less than that rounding. A term whose
        // exponential was floored is left out of the sum, but its partner of the other sign may
        // be as large as it was: what it could have been counts in full.
        bound_activity += std::fabs(w) * e * (start.part + x * kRounding);
        if (e == 0 && -x < kFloorExponent) bound_activity += std::fabs(w) * floor_value;
        bound_transformations += std::fabs(w) * integral * (start.part + kRounding);
      }
      sum_activity = positive_activity - negative_activity;
      sum_transformations = positive_transformations - negative_transformations;
      trusted_activity = Trusted(true, sum_activity, bound_activity);
      trusted_transformations = Trusted(true, sum_transformations, bound_transformations);
    }

    // Otherwise the same start as a divided difference:
    //   A = (c_i / lambda_i) * prod over k > i of (c_k t) * H(lambda_i t, ..., lambda_m t)
    //   N = that prefactor * t * H(0, lambda_i t, ..., lambda_m t)
    // with H the Bateman function at the scaled time 1.
    // (Both take the same prefactor, worked out at most once.)
    long double p = 0;
    bool have_prefactor = false;
    auto prefactor = [&] {
      if (!have_prefactor) {
        p = start.first_factor;
        for (int k = 1; k < start.count; ++k) p *= terms_[static_cast<std::size_t>(start.first + k)].c * t;
        have_prefactor = true;
      }
      return p;
    };
    if (all_floored) {
      // Nothing to add.
    } else if (trusted_activity) {
      if (sum_activity > 0) activity += sum_activity * share;
    } else {
      activity += share * prefactor() * scratch.values_.Of(differences_, start.differences, false, work);
    }
    if (trusted_transformations) {
      if (sum_transformations > 0) transformations += sum_transformations * share;
    } else {
      transformations += share * prefactor() * t *
                         scratch.values_.Of(differences_, start.differences, true, work);
    }
  }
  return {static_cast<double>(activity), static_cast<double>(transformations)};
}

int PathPlan::Solve(long double t, PathScratch& scratch, std::span<DecayResult> results, Work& work) {
  for (std::size_t k = 1; k < scratch.lambda_.size(); ++k) {
    scratch.exp_[k] = GuardedExp(-scratch.lambda_[k] * t);
    scratch.integral_[k] = DecayIntegral(scratch.lambda_[k], t);
  }
  scratch.values_.NewTime(scratch.lambda_, t);
  const int members = MemberCount();
  for (int q = 1; q <= members; ++q) {
    long double activity = 0, transformations = 0;
    for (int p = member_paths_[static_cast<std::size_t>(q - 1)];
         p < member_paths_[static_cast<std::size_t>(q)]; ++p) {
      const DecayResult part = SolvePath(p, t, scratch, work);
      activity += part.activity;
      transformations += part.transformations;
      if (work.Over()) return q;
    }
    results[static_cast<std::size_t>(q)] = {static_cast<double>(activity),
                                            static_cast<double>(transformations)};
  }
  return members + 1;
}
