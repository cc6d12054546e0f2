#include "viewer/chain/chain_solution.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <unordered_map>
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
// The exponential floor: e^x is taken as 0 below x = -229.
constexpr long double kFloorExponent = -229.0L;

// How much the sum over paths may spend on one chain (Work below), some 20 ms. The heaviest chain
// of the bundled data set takes less than half of it; a chain that would take more is finished
// over its rate matrix, whose cost does not depend on the number of paths.
constexpr long long kPathWorkBudget = 10'000'000;
// A member with more paths than this goes to the rate matrix without trying them.
constexpr long long kMostPaths = 4096;

// The series of ClusterSeries worked out so far while solving one chain at one time, by their
// nodes (the bytes of their values). The starts of a chain's paths share most of their nodes, so
// the same block of nodes comes back many times; its series is the same each time, to the bit.
class KnownSeries {
 public:
  // The key of the nodes z[i..j]: their significant bytes, one after the other.
  static std::string Key(const std::vector<long double>& z, int i, int j) {
    std::string key(static_cast<std::size_t>(j - i + 1) * kBytes, '\0');
    for (int l = i; l <= j; ++l)
      std::memcpy(key.data() + static_cast<std::size_t>(l - i) * kBytes, &z[static_cast<std::size_t>(l)],
                  kBytes);
    return key;
  }
  const long double* Find(const std::string& key) const {
    const auto found = known_.find(key);
    return found == known_.end() ? nullptr : &found->second;
  }
  void Keep(std::string key, long double value) { known_.emplace(std::move(key), value); }

 private:
  // x86's long double holds its value in 10 bytes and pads them to 16 with bytes of no meaning.
  static constexpr std::size_t kBytes = std::min<std::size_t>(sizeof(long double),
                                                              LDBL_MANT_DIG == 64 ? 10 : 16);
  std::unordered_map<std::string, long double> known_;
};

// The coefficients of the Bateman sums of a chain's paths, which do not depend on the time:
// met while the chain is solved at one time, and taken as they stand at every later time. By
// member, path (in the order the sum over paths goes through them) and start.
class KnownWeights {
 public:
  static std::uint64_t Key(int q, long long path, std::size_t start) {
    return (static_cast<std::uint64_t>(q) << 56) | (static_cast<std::uint64_t>(path) << 8) | start;
  }
  const std::vector<long double>* Find(std::uint64_t key) const {
    const auto found = known_.find(key);
    return found == known_.end() ? nullptr : &found->second;
  }
  // Keeps them while what is kept stays within reason; false once it would not.
  bool Keep(std::uint64_t key, std::vector<long double> weights) {
    if (kept_ + weights.size() > kMostKept) return false;
    kept_ += weights.size();
    known_.emplace(key, std::move(weights));
    return true;
  }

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

// What the sum over paths has spent, in steps of about a nanosecond's worth (a factor of a
// Bateman coefficient counts 6, a term of a series one per node and 6 besides, a path 15 per
// member), and what it may spend; the series and weights it may take instead of working them out.
struct Work {
  long long spent = 0;
  long long allowed = LLONG_MAX;
  KnownSeries* series = nullptr;  // none: every series is worked out
  PathPlace place;
  bool Over() const { return spent > allowed; }
};

struct Running {
  double alpha = 0, electron = 0, photon = 0;
};
Running g_sums;

// The most threads SolveChainAhead solves on at once.
constexpr unsigned kMostSolvers = 8;

// Degrees of the series below worked out at a time.
constexpr int kSeriesChunk = 16;

// Adds, for each y in turn, y times h[k-1] to each h[k] of the series below, for the degrees
// done + 1 .. done + length held in h[1..length]; last[l] holds the value after node l at degree
// done, and is moved on to done + length. The nodes are taken four at a time, in one pass over
// k: each h value is still worked out from the same operands in the same order as one node at
// a time, but four chains of dependent operations proceed side by side instead of one.
void AddNodes(std::array<long double, kSeriesChunk + 1>& h, const long double* y, long double* last,
              int count, int length) {
  int l = 0;
  for (; l + 4 <= count; l += 4) {
    const long double y1 = y[l], y2 = y[l + 1], y3 = y[l + 2], y4 = y[l + 3];
    long double p1 = last[l], p2 = last[l + 1], p3 = last[l + 2], p4 = last[l + 3];
    for (int k = 1; k <= length; ++k) {
      const auto at = static_cast<std::size_t>(k);
      p1 = h[at] + y1 * p1;
      p2 = p1 + y2 * p2;
      p3 = p2 + y3 * p3;
      p4 = p3 + y4 * p4;
      h[at] = p4;
    }
    last[l] = p1;
    last[l + 1] = p2;
    last[l + 2] = p3;
    last[l + 3] = p4;
  }
  for (; l < count; ++l) {
    const long double y1 = y[l];
    long double p1 = last[l];
    for (int k = 1; k <= length; ++k) {
      const auto at = static_cast<std::size_t>(k);
      p1 = h[at] + y1 * p1;
      h[at] = p1;
    }
    last[l] = p1;
  }
}

// (-1)^(r-1) times the divided difference of e^-z over the r nodes z[i..j] (sorted, all >= 0),
// for nodes at most kClusterWidth apart. Around the largest node c, with y = c - z:
//   e^-c * sum over k of h_k(y) / (r - 1 + k)!,
// h_k the complete homogeneous symmetric polynomial of degree k. Every term is positive, so
// nothing cancels however close or equal the nodes are. e^-c is not floored: the block may well
// be above the floor when c is below it; `exp_top` is e^-c.
//
// The series stops where its terms no longer change the sum: with Y the largest y,
// (k + 1) h_(k+1) <= Y (k + r) h_k, so from k = 2Y - 1 on each term is at most half the one
// before; once one is below a quarter of the sum's last place, none after it can move the sum,
// which is then the one all kSeriesTerms terms give, to the last bit.
long double ClusterSeries(const std::vector<long double>& z, int i, int j, long double exp_top, Work& work) {
  const long double top = z[static_cast<std::size_t>(j)];
  const long double widest = top - z[static_cast<std::size_t>(i)];
  // A node equal to the top (y = 0) adds nothing to any h.
  std::array<long double, kMaxMembers + 2> y{}, last{};
  int count = 0;
  for (int l = i; l <= j; ++l) {
    const long double d = top - z[static_cast<std::size_t>(l)];
    if (d != 0) {
      y[static_cast<std::size_t>(count)] = d;
      last[static_cast<std::size_t>(count)] = 1;  // h_0 after every node
      ++count;
    }
  }
  const int r = j - i + 1;
  long double factorial = 1;
  for (int q = 2; q < r; ++q) factorial *= q;
  long double sum = 1 / factorial;  // h_0 = 1
  factorial *= r;
  std::array<long double, kSeriesChunk + 1> h{};
  for (int done = 0; done < kSeriesTerms;) {
    // Most series end within a few terms: a shorter first chunk, and the sum is the same.
    const int length = std::min(done == 0 ? kSeriesChunk / 2 : kSeriesChunk, kSeriesTerms - done);
    std::fill(h.begin(), h.end(), 0.0L);
    AddNodes(h, y.data(), last.data(), count, length);
    work.spent += static_cast<long long>(count + 6) * length;
    for (int step = 1; step <= length; ++step) {
      const int k = done + step;
      const long double term = h[static_cast<std::size_t>(step)] / factorial;
      if (k + 1 >= 2 * widest && term < sum * 0x1p-66L) return exp_top * sum;
      sum += term;
      factorial *= r + k;
    }
    done += length;
  }
  return exp_top * sum;
}

// e^-z without the floor, and without asking for it where it is too small for long double.
long double UnflooredExp(long double z) { return z < 11400 ? std::exp(-z) : 0.0L; }

// (-1)^(r-1) times the divided difference of e^-z over the nodes (all >= 0, in any order, equal
// ones allowed): the value at time 1 of the Bateman function whose Laplace transform is the
// product of 1 / (s + z) over the nodes. Never negative. Blocks of sorted nodes wider than
// kClusterWidth come from the recurrence (H[i..j-1] - H[i+1..j]) / (z_j - z_i): across such a
// width e^-z falls by a factor of thousands, so the two parts cancel little. Narrower blocks,
// where they would, come from ClusterSeries.
//
// Of() is the divided difference over the nodes given, WithZero() over them and one node more
// at 0, which a start's transformations need beside its activity. The nodes are kept sorted
// behind that 0, so that every block of the one is a block of the other: a block's value
// depends on its nodes alone, and each is worked out once for both.
class ExpDifferences {
 public:
  // The nodes lambda_k t of the decay constants given.
  ExpDifferences(std::span<const long double> lambda, long double t, Work& work) : work_(work) {
    z_.clear();
    z_.push_back(0);
    for (const long double l : lambda) z_.push_back(l * t);
    std::sort(z_.begin() + 1, z_.end());
    n_ = static_cast<int>(z_.size());
    memo_.assign(static_cast<std::size_t>(n_ * n_), -1.0L);
    exp_node_.assign(static_cast<std::size_t>(n_), -1.0L);
  }
  ExpDifferences(const ExpDifferences&) = delete;
  ExpDifferences& operator=(const ExpDifferences&) = delete;

  long double Of() { return Over(1); }
  long double WithZero() { return Over(0); }

 private:
  long double Z(int i) const { return z_[static_cast<std::size_t>(i)]; }
  long double& Memo(int i, int j) { return memo_[static_cast<std::size_t>(i * n_ + j)]; }

  // The block from `first` to the last node.
  long double Over(int first) {
    const int count = n_ - first;
    work_.spent += 100 + count * count + 10 * count;
    return Block(first, n_ - 1);
  }

  long double Block(int i, int j) {
    // Past what may be spent the result is thrown away: stop at once.
    if (work_.Over()) return 0.0L;
    long double& value = Memo(i, j);
    if (value >= 0) return value;
    work_.spent += 8;
    const long double width = Z(j) - Z(i);
    if (width <= kClusterWidth) {
      value = Cluster(i, j);
    } else {
      const long double below = Block(i, j - 1);
      value = (below - Block(i + 1, j)) / width;
      // The exact value is positive; only rounding at the bottom of the range can tip it below 0.
      value = std::max(value, 0.0L);
    }
    return value;
  }

  long double Cluster(int i, int j) {
    std::string key;
    if (work_.series != nullptr) {
      key = KnownSeries::Key(z_, i, j);
      if (const long double* known = work_.series->Find(key)) {
        work_.spent += 2 * (j - i + 1);
        return *known;
      }
    }
    long double& top = exp_node_[static_cast<std::size_t>(j)];
    if (top < 0) top = UnflooredExp(Z(j));
    const long double value = ClusterSeries(z_, i, j, top, work_);
    // A value worked out past what may be spent is thrown away, and is not kept either.
    if (work_.series != nullptr && !work_.Over()) work_.series->Keep(std::move(key), value);
    return value;
  }

  Work& work_;
  int n_ = 0;
  // One set of nodes at a time on a thread: the room is kept from one to the next.
  static thread_local std::vector<long double> z_;         // 0, then the nodes in ascending order
  static thread_local std::vector<long double> memo_;      // block (i, j) at i * n_ + j; -1 until known
  static thread_local std::vector<long double> exp_node_;  // e^-z, once a node
};
thread_local std::vector<long double> ExpDifferences::z_;
thread_local std::vector<long double> ExpDifferences::memo_;
thread_local std::vector<long double> ExpDifferences::exp_node_;

// The start i of a path by its Bateman sum, term by term. `trusted_*` says whether the rounding
// bound of each of the two results stays within kTrustedPart of it.
struct StartSums {
  long double activity = 0, transformations = 0;
  bool trusted_activity = false, trusted_transformations = false;
};

// The exponentials and decay integrals of a path's members at time t, which every start and
// every path through the member share.
struct PathTerms {
  std::span<const long double> exp;       // GuardedExp(-lambda t)
  std::span<const long double> integral;  // DecayIntegral(lambda, t)
};

StartSums BatemanSums(std::span<const long double> c, std::span<const long double> lambda, std::size_t i,
                      long double t, const PathTerms& terms, Work& work) {
  const std::size_t m = lambda.size();
  // The largest value a term whose exponential was floored to 0 could have had, per unit of |w|.
  static const long double floor_value = std::exp(kFloorExponent);
  long double positive_activity = 0, negative_activity = 0;
  long double positive_transformations = 0, negative_transformations = 0;
  long double bound_activity = 0, bound_transformations = 0;
  bool finite = true;
  const std::uint64_t key = KnownWeights::Key(work.place.member, work.place.path, i);
  const std::vector<long double>* known = work.place.known != nullptr ? work.place.known->Find(key) : nullptr;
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
      if (work.place.keep != nullptr) worked_out.push_back(w);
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
  if (known == nullptr && work.place.keep != nullptr && !work.place.keep->Keep(key, std::move(worked_out)))
    work.place.keep = nullptr;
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

DecayResult BatemanPathCounted(std::span<const double> a, std::span<const long double> c,
                               std::span<const long double> lambda, long double t, const PathTerms& terms,
                               Work& work) {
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
    if (distinct) sums = BatemanSums(c, lambda, i, t, terms, work);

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

// Member q as the sum over its paths, or nothing when the work passes what it may spend.
std::optional<DecayResult> SumOverPaths(int q, double t, const MemberArray<long double>& member_exp,
                                        const MemberArray<long double>& member_integral, Work& work) {
  MemberArray<int> NextChoice;
  NextChoice.fill(1);
  long double activity = 0, transformations = 0;
  std::vector<int> ChainPath;  // top first, q last
  std::vector<double> a;
  std::vector<long double> c, lambda, exps, integrals;
  work.place.member = q;
  work.place.path = 0;
  for (;; ++work.place.path) {
    ChainPath.clear();
    for (int member = q;;) {
      ChainPath.push_back(member);
      if (DecayChain.PredecessorCount[member] == 0) break;
      member = DecayChain.Predecessor[member][NextChoice[member]];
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
      a[j] = DecayChain.BranchFraction[member][member];
      lambda[j] = DecayChain.DecayConstant[member];
      exps[j] = member_exp[member];
      integrals[j] = member_integral[member];
    }
    for (std::size_t j = 0; j + 1 < m; ++j) {
      c[j] = lambda[j] * DecayChain.BranchFraction[ChainPath[j + 1]][ChainPath[j]];
    }
    c[m - 1] = lambda[m - 1];
    const DecayResult part = BatemanPathCounted(a, c, lambda, t, {exps, integrals}, work);
    activity += part.activity;
    transformations += part.transformations;
    if (work.Over()) return std::nullopt;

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
  return DecayResult{static_cast<double>(activity), static_cast<double>(transformations)};
}

// The n x n lower-triangular matrices of the rate-matrix solution, row-major; entries above the
// diagonal stay 0 and are never read.
using Matrix = std::vector<long double>;

// out = x * y, both lower triangular. Every product the chain's matrices make has terms of one
// sign (their entries off the diagonal are not negative), except those of the Taylor polynomial,
// whose diagonal is small. Each entry is summed in registers over the rows of y's column that
// can hold anything: from the first entry of x's row that is not 0.
//
// Entries below kNegligible come out as 0. Nothing the report shows can depend on them (they
// stay below 1e-600 however often the squarings multiply them), and products of numbers at the
// bottom of the range of long double are slow.
constexpr long double kNegligible = 1e-1000L;

void LowerProduct(const Matrix& x, const Matrix& y, Matrix& out, int n) {
  // y by columns, so that both factors of a sum are read in order.
  static thread_local Matrix columns;
  columns.assign(y.size(), 0.0L);
  for (int k = 0; k < n; ++k) {
    for (int c = 0; c <= k; ++c)
      columns[static_cast<std::size_t>(c * n + k)] = y[static_cast<std::size_t>(k * n + c)];
  }
  std::fill(out.begin(), out.end(), 0.0L);
  for (int r = 0; r < n; ++r) {
    const long double* row = x.data() + static_cast<std::ptrdiff_t>(r * n);
    int first = 0;
    while (first <= r && row[first] == 0) ++first;
    for (int c = 0; c <= r; ++c) {
      const long double* column = columns.data() + static_cast<std::ptrdiff_t>(c * n);
      long double even = 0, odd = 0;
      int k = std::max(first, c);
      for (; k + 1 <= r; k += 2) {
        even += row[k] * column[k];
        odd += row[k + 1] * column[k + 1];
      }
      if (k == r) even += row[k] * column[k];
      const long double sum = even + odd;
      out[static_cast<std::size_t>(r * n + c)] = std::fabs(sum) < kNegligible ? 0.0L : sum;
    }
  }
}

// Every member of DecayChain at time t from the exponential of its rate matrix. With activities
// A (A_p(0) the initial relative activity on the diagonal of BranchFraction) and their integrals
// S = N, the chain is
//   A_d' = -lambda_d A_d + sum over predecessors p of lambda_d f(d, p) A_p,   S_d' = A_d,
// a link counting only when lambda_p is not 0 (a member that does not decay passes nothing on,
// as in the sum over paths). With L that lower-triangular rate matrix,
//   exp(t [[L, 0], [I, 0]]) = [[E, 0], [S, I]],  E = exp(t L),  S = integral of exp(s L) over 0..t,
// taken by scaling and squaring: t L / 2^s with a norm of at most 1/8, Taylor polynomials for E
// and S of degree n + 20 (past the longest path, so that no entry loses its leading terms), then
// s squarings [[E, 0], [S, I]]^2 = [[E E, 0], [S E + S, I]]. E and S have no negative entries,
// so the squarings add terms of one sign; their diagonals, where rounding would grow with every
// squaring, are set to their exact values e^(-lambda tau) and the decay integral after each.
std::vector<DecayResult> SolveByRateMatrix(double time) {
  const int n = DecayChain.MemberCount;
  const long double t = time;
  const auto size = static_cast<std::size_t>(n * n);
  auto at = [n](Matrix& m, int r, int c) -> long double& { return m[static_cast<std::size_t>(r * n + c)]; };
  std::vector<long double> lambda(static_cast<std::size_t>(n));
  for (int d = 0; d < n; ++d) lambda[static_cast<std::size_t>(d)] = DecayChain.DecayConstant[d + 1];

  Matrix x(size, 0.0L);
  long double norm = 0;
  for (int d = 0; d < n; ++d) {
    const long double ld = lambda[static_cast<std::size_t>(d)];
    at(x, d, d) = -ld * t;
    long double row = ld * t;
    for (int k = 1; k <= DecayChain.PredecessorCount[d + 1]; ++k) {
      const int p = DecayChain.Predecessor[d + 1][k] - 1;
      if (lambda[static_cast<std::size_t>(p)] == 0) continue;
      const long double entry = ld * static_cast<long double>(DecayChain.BranchFraction[d + 1][p + 1]) * t;
      at(x, d, p) += entry;
      row += std::fabs(entry);
    }
    norm = std::max(norm, row);
  }
  int squarings = 0;
  if (norm > 0.125L) squarings = std::max(0, std::ilogb(norm / 0.125L) + 1);
  for (long double& v : x) v = std::ldexp(v, -squarings);
  long double tau = std::ldexp(t, -squarings);

  // R = sum over k of X^k / (k + 1)! by Horner's rule; then E = I + X R and S = tau R.
  const int degree = n + 20;
  Matrix r(size, 0.0L), product(size, 0.0L);
  for (int d = 0; d < n; ++d) at(r, d, d) = 1;
  for (int k = degree; k >= 2; --k) {
    LowerProduct(x, r, product, n);
    const long double divisor = k;
    for (std::size_t e = 0; e < size; ++e) r[e] = product[e] / divisor;
    for (int d = 0; d < n; ++d) at(r, d, d) += 1;
  }
  Matrix e(size, 0.0L), s(size, 0.0L);
  LowerProduct(x, r, e, n);
  for (int d = 0; d < n; ++d) at(e, d, d) += 1;
  for (std::size_t k = 0; k < size; ++k) s[k] = tau * r[k];
  auto exact_diagonals = [&] {
    for (int d = 0; d < n; ++d) {
      const long double ld = lambda[static_cast<std::size_t>(d)];
      at(e, d, d) = std::exp(-ld * tau);
      at(s, d, d) = DecayIntegral(ld, tau);
    }
  };
  exact_diagonals();
  Matrix next(size, 0.0L);
  for (int j = 0; j < squarings; ++j) {
    LowerProduct(s, e, next, n);
    for (std::size_t k = 0; k < size; ++k) s[k] += next[k];
    LowerProduct(e, e, next, n);
    e.swap(next);
    tau *= 2;
    exact_diagonals();
  }

  // Which members some path from an initial activity reaches (`reached`), and which of those
  // have such a path with a member whose exponential is not below the floor (`above_floor`).
  std::vector<bool> reached(static_cast<std::size_t>(n)), above_floor(static_cast<std::size_t>(n));
  for (int d = 0; d < n; ++d) {
    const auto du = static_cast<std::size_t>(d);
    bool from_above = false;
    bool from_any = DecayChain.BranchFraction[d + 1][d + 1] != 0;
    for (int k = 1; k <= DecayChain.PredecessorCount[d + 1]; ++k) {
      const auto p = static_cast<std::size_t>(DecayChain.Predecessor[d + 1][k] - 1);
      if (lambda[p] == 0 || !reached[p]) continue;
      from_any = true;
      from_above = from_above || above_floor[p];
    }
    reached[du] = from_any;
    above_floor[du] = from_above || (from_any && -lambda[du] * t >= kFloorExponent);
  }

  std::vector<DecayResult> results(static_cast<std::size_t>(n + 1));
  for (int d = 0; d < n; ++d) {
    long double activity = 0, transformations = 0;
    for (int c = 0; c <= d; ++c) {
      const long double a = DecayChain.BranchFraction[c + 1][c + 1];
      if (a == 0) continue;
      activity += at(e, d, c) * a;
      transformations += at(s, d, c) * a;
    }
    if (!above_floor[static_cast<std::size_t>(d)]) activity = 0;
    results[static_cast<std::size_t>(d + 1)] = {static_cast<double>(std::max(activity, 0.0L)),
                                                static_cast<double>(std::max(transformations, 0.0L))};
  }
  return results;
}

// What a chain's solution depends on: the solution is worked out once per chain and time.
struct ChainInputs {
  int count = 0;
  double time = 0;
  std::vector<long double> lambda;
  std::vector<double> fraction;
  std::vector<int> predecessors;
  bool operator==(const ChainInputs&) const = default;
};

ChainInputs CurrentInputs(double t) {
  ChainInputs inputs;
  inputs.count = DecayChain.MemberCount;
  inputs.time = t;
  for (int i = 1; i <= inputs.count; ++i) {
    inputs.lambda.push_back(DecayChain.DecayConstant[i]);
    for (int j = 1; j <= inputs.count; ++j) inputs.fraction.push_back(DecayChain.BranchFraction[i][j]);
    inputs.predecessors.push_back(DecayChain.PredecessorCount[i]);
    for (int k = 1; k <= DecayChain.PredecessorCount[i]; ++k)
      inputs.predecessors.push_back(DecayChain.Predecessor[i][k]);
  }
  return inputs;
}

struct SolvedChain {
  bool valid = false;
  ChainInputs inputs;
  std::vector<DecayResult> results;  // 1..count
};
SolvedChain g_solved;

// The solution of DecayChain at inputs.time, member by member (1..count), with the weights of
// its Bateman sums taken from `known` where it has them and kept in `keep` where it is given.
// Reads DecayChain and `known` and writes nothing else shared, so that several times can be
// solved at once.
std::vector<DecayResult> WholeChainResults(const ChainInputs& inputs, const KnownWeights* known,
                                           KnownWeights* keep) {
  const int n = inputs.count;
  const double t = inputs.time;
  std::vector<DecayResult> results(static_cast<std::size_t>(n + 1));
  // Paths into each member, counted over the predecessor lists (kMostPaths + 1 meaning more).
  std::vector<long long> paths(static_cast<std::size_t>(n + 1), 0);
  std::vector<bool> by_matrix(static_cast<std::size_t>(n + 1), false);
  MemberArray<long double> member_exp{}, member_integral{};
  for (int q = 1; q <= n; ++q) {
    const long double lambda = DecayChain.DecayConstant[q];
    const long double time = t;
    member_exp[q] = GuardedExp(-lambda * time);
    member_integral[q] = DecayIntegral(lambda, time);
  }
  KnownSeries series;
  Work work;
  work.allowed = kPathWorkBudget;
  work.series = &series;
  work.place.known = known;
  work.place.keep = keep;
  bool any_by_matrix = false;
  for (int q = 1; q <= n; ++q) {
    const auto qu = static_cast<std::size_t>(q);
    if (DecayChain.PredecessorCount[q] == 0) paths[qu] = 1;
    for (int k = 1; k <= DecayChain.PredecessorCount[q]; ++k) {
      paths[qu] = std::min(kMostPaths + 1,
                           paths[qu] + paths[static_cast<std::size_t>(DecayChain.Predecessor[q][k])]);
    }
    if (!work.Over() && paths[qu] <= kMostPaths) {
      if (const std::optional<DecayResult> summed = SumOverPaths(q, t, member_exp, member_integral, work)) {
        results[qu] = *summed;
        continue;
      }
    }
    by_matrix[qu] = true;
    any_by_matrix = true;
  }
  if (any_by_matrix) {
    const std::vector<DecayResult> matrix = SolveByRateMatrix(t);
    for (int q = 1; q <= n; ++q) {
      if (by_matrix[static_cast<std::size_t>(q)])
        results[static_cast<std::size_t>(q)] = matrix[static_cast<std::size_t>(q)];
    }
  }
  return results;
}

// Solutions worked out ahead by SolveChainAhead, for the times it was given.
std::vector<SolvedChain> g_ahead;

// The weights of the chain solved last, and that chain's inputs but the time.
KnownWeights g_weights;
ChainInputs g_weights_chain;
bool g_weights_valid = false;

ChainInputs Timeless(ChainInputs inputs) {
  inputs.time = 0;
  return inputs;
}

// The weights known for the chain of `inputs`: none when the last chain solved was another.
const KnownWeights* WeightsFor(const ChainInputs& inputs) {
  return g_weights_valid && Timeless(inputs) == g_weights_chain ? &g_weights : nullptr;
}

void SolveWholeChain(ChainInputs inputs) {
  for (SolvedChain& ahead : g_ahead) {
    if (ahead.valid && ahead.inputs == inputs) {
      g_solved = std::move(ahead);
      ahead.valid = false;
      return;
    }
  }
  const KnownWeights* known = WeightsFor(inputs);
  KnownWeights* keep = nullptr;
  if (known == nullptr) {
    // Another chain: its weights are kept as this solution works them out.
    g_weights = KnownWeights();
    g_weights_chain = Timeless(inputs);
    g_weights_valid = true;
    keep = &g_weights;
  }
  g_solved.results = WholeChainResults(inputs, known, keep);
  g_solved.inputs = std::move(inputs);
  g_solved.valid = true;
}

bool ShowableValue(double v) { return std::isfinite(v) && v >= 0; }

}  // namespace

long double GuardedExp(long double x) { return x >= kFloorExponent ? std::exp(x) : 0.0L; }

long double DecayIntegral(long double lambda, long double t) {
  const long double x = lambda * t;
  // 1 - e^-x, evaluated without losing the digits of a small x to the subtraction.
  if (x >= 1e-15L) return -std::expm1(-x) / lambda;
  return t * (1 - x / 2 * (1 - x / 3 * (1 - x / 4 * (1 - x / 5))));
}

DecayResult BatemanPath(std::span<const double> a, std::span<const long double> c,
                        std::span<const long double> lambda, long double t) {
  std::vector<long double> exps, integrals;
  for (const long double l : lambda) {
    exps.push_back(GuardedExp(-l * t));
    integrals.push_back(DecayIntegral(l, t));
  }
  Work work;
  return BatemanPathCounted(a, c, lambda, t, {exps, integrals}, work);
}

DecayResult SolveMember(int q, double t) {
  if (q < 1 || q > DecayChain.MemberCount) return {};
  ChainInputs inputs = CurrentInputs(t);
  if (!g_solved.valid || !(g_solved.inputs == inputs)) SolveWholeChain(std::move(inputs));
  return g_solved.results[static_cast<std::size_t>(q)];
}

void SolveChainAhead(std::span<const double> times) {
  g_ahead.clear();
  g_ahead.resize(times.size());
  for (std::size_t k = 0; k < times.size(); ++k) g_ahead[k].inputs = CurrentInputs(times[k]);
  const KnownWeights* known = times.empty() ? nullptr : WeightsFor(g_ahead.front().inputs);
  const unsigned processors = std::max(1u, std::min(std::thread::hardware_concurrency(), kMostSolvers));
  const auto solvers = static_cast<unsigned>(std::min<std::size_t>(processors, times.size()));
  // Each solver takes every solvers-th time; one that fails leaves its times to SolveChain.
  auto solve = [&](unsigned first) {
    try {
      for (std::size_t k = first; k < g_ahead.size(); k += solvers) {
        g_ahead[k].results = WholeChainResults(g_ahead[k].inputs, known, nullptr);
        g_ahead[k].valid = true;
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
  SolveWholeChain(CurrentInputs(t));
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
