#include "viewer/chain/rate_matrix.h"
#include "viewer/chain/extended_exp.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>
#include <cstdint>

namespace {

using Matrix = std::vector<long double>;

// Entries below kNegligible come out as 0. Nothing the report shows can depend on them (they
// stay below 1e-600 however often the squarings multiply them), and products of numbers at the
// bottom of the range of long double are slow.
constexpr long double kNegligible = 1e-1000L;

// Terms of the series past the longest path: enough for the leading terms of every entry and
// twenty more, each at most a quarter of the one before.
constexpr int kTermsPastThePaths = 20;

// A gap between decay constants across which the chain is split, and how many mean lives the
// faster members must have lived for it (rate_matrix.h).
constexpr long double kGap = 0x1p70L;
constexpr long double kSettledLives = 0x1p50L;

// y's lower triangle by columns, into `columns` (n x n, column c from c * n; 0 above the
// diagonal), so that both factors of a product are read in order; and where each column's last
// entry that is not 0 stands (`last`, by column; c - 1 for a column of zeros).
void Columns(const Matrix& y, Matrix& columns, std::vector<int>& last, int n) {
  // Only the entries at and below the diagonal are ever written: the others stay 0.
  if (columns.size() != y.size()) columns.assign(y.size(), 0.0L);
  last.assign(static_cast<std::size_t>(n), 0);
  for (int c = 0; c < n; ++c) last[static_cast<std::size_t>(c)] = c - 1;
  for (int k = 0; k < n; ++k) {
    for (int c = 0; c <= k; ++c) {
      const long double v = y[static_cast<std::size_t>(k * n + c)];
      columns[static_cast<std::size_t>(c * n + k)] = v;
      if (v != 0) last[static_cast<std::size_t>(c)] = k;
    }
  }
}

// out = x * y, n x n, both lower triangular, y given by its Columns; out's entries above the
// diagonal are left as they are (0). Every product the ladder makes has terms of one sign (the
// entries off the diagonal are not negative), except those of the Taylor polynomial, whose
// diagonal is small. Each entry is summed in registers over the rows of y's column that can
// hold anything: from the first entry of x's row that is not 0 to the last of y's column that
// is not 0 (a term left out is exactly 0, so the sum is the same to the bit). A rung's columns of
// the members that have decayed away are all 0, as are a power's columns below its band.
void LowerProduct(const Matrix& x, const Matrix& columns, const std::vector<int>& last, Matrix& out, int n) {
  for (int r = 0; r < n; ++r) {
    const long double* row = x.data() + static_cast<std::ptrdiff_t>(r * n);
    int first = 0;
    while (first <= r && row[first] == 0) ++first;
    int c = 0;
    // Three entries of the row at once: three independent sums, each still over k in order (the
    // columns hold 0 above their diagonal and below their last entry, which adds nothing).
    for (; c + 2 <= r; c += 3) {
      const long double* c0 = columns.data() + static_cast<std::ptrdiff_t>(c * n);
      const long double* c1 = c0 + n;
      const long double* c2 = c1 + n;
      const auto lc = static_cast<std::size_t>(c);
      const int end = std::min(r, std::max({last[lc], last[lc + 1], last[lc + 2]}));
      long double s0 = 0, s1 = 0, s2 = 0;
      for (int k = std::max(first, c); k <= end; ++k) {
        const long double a = row[k];
        s0 += a * c0[k];
        s1 += a * c1[k];
        s2 += a * c2[k];
      }
      out[static_cast<std::size_t>(r * n + c)] = std::fabs(s0) < kNegligible ? 0.0L : s0;
      out[static_cast<std::size_t>(r * n + c + 1)] = std::fabs(s1) < kNegligible ? 0.0L : s1;
      out[static_cast<std::size_t>(r * n + c + 2)] = std::fabs(s2) < kNegligible ? 0.0L : s2;
    }
    for (; c <= r; ++c) {
      const long double* column = columns.data() + static_cast<std::ptrdiff_t>(c * n);
      const int end = std::min(r, last[static_cast<std::size_t>(c)]);
      long double sum = 0;
      for (int k = std::max(first, c); k <= end; ++k) sum += row[k] * column[k];
      out[static_cast<std::size_t>(r * n + c)] = std::fabs(sum) < kNegligible ? 0.0L : sum;
    }
  }
}

long long ProductCost(int n) { return static_cast<long long>(n) * n * n / 6 + 2LL * n * n; }

}  // namespace

// The chain below a gap, and what each member above it takes from those below (by index into
// `slow`): the share of their activity that reaches it, that share times the mean time it takes
// (the lag), and the transformations it gets from what the fast members had at the start.
struct MatrixPlan::Split {
  long double lowest_fast = 0;
  std::vector<int> slow, fast;  // members, 0..n-1, in member order
  MatrixPlan reduced;
  std::vector<long double> share, lag;  // fast.size() x slow.size()
  std::vector<long double> at_start;    // by fast member
};

MatrixPlan::MatrixPlan() = default;
MatrixPlan::~MatrixPlan() = default;
MatrixPlan::MatrixPlan(MatrixPlan&&) noexcept = default;
MatrixPlan& MatrixPlan::operator=(MatrixPlan&&) noexcept = default;

void MatrixPlan::Build(const ChainInputs& chain, Work& work) {
  *this = MatrixPlan();
  const int n = chain.count;
  n_ = n;
  const auto size = static_cast<std::size_t>(n);
  lambda_.resize(size);
  initial_.resize(size);
  predecessors_.resize(size);
  rates_.assign(size * size, 0.0L);
  long double norm = 0;
  for (int d = 0; d < n; ++d) {
    const auto du = static_cast<std::size_t>(d);
    const long double ld = chain.Lambda(d + 1);
    lambda_[du] = ld;
    initial_[du] = chain.Initial(d + 1);
    rates_[du * size + du] = -ld;
    long double row = ld;
    for (int k = 1; k <= chain.PredecessorCount(d + 1); ++k) {
      const int p = chain.Predecessor(d + 1, k) - 1;
      if (chain.Lambda(p + 1) == 0) continue;
      predecessors_[du].push_back(p);
      const long double entry = ld * static_cast<long double>(chain.Fraction(d + 1, p + 1));
      rates_[du * size + static_cast<std::size_t>(p)] += entry;
      row += std::fabs(entry);
    }
    norm = std::max(norm, row);
    shift_ = std::max(shift_, ld);
  }
  rung_size_ = size * (size + 1) / 2;
  // The ladder's foot: the largest 2^j with 2^j times the norm at most 1/8. A chain in which
  // nothing decays has no ladder: every time is a remainder, and its series is A(0) and t A(0).
  foot_ = INT_MAX;
  if (norm > 0) {
    foot_ = std::ilogb(0.125L / norm);
    if (std::ldexp(norm, foot_) > 0.125L) --foot_;
  }

  // (L + shift I)^k A(0), up to the last that is not 0 or n + kTermsPastThePaths.
  std::vector<long double> u(initial_.begin(), initial_.end());
  for (int k = 0; k <= n + kTermsPastThePaths; ++k) {
    if (std::all_of(u.begin(), u.end(), [](long double v) { return v == 0; })) break;
    powers_.push_back(u);
    std::vector<long double> next(size, 0.0L);
    for (int d = 0; d < n; ++d) {
      const auto du = static_cast<std::size_t>(d);
      long double v = (shift_ - lambda_[du]) * u[du];
      for (const int p : predecessors_[du])
        v += rates_[du * size + static_cast<std::size_t>(p)] * u[static_cast<std::size_t>(p)];
      next[du] = std::fabs(v) < kNegligible ? 0.0L : v;
    }
    u.swap(next);
  }
  // w_(k+1) = shift w_k + u_k: past the last power u_k is 0 but w goes on (a member whose decay
  // constant is the largest one still has an integral below 1 / lambda), for as many terms again
  // as the series past the paths has, each at most an eighth of the one before.
  std::vector<long double> w(size, 0.0L);
  const std::size_t integrals = powers_.size() + (shift_ > 0 ? kTermsPastThePaths : 0);
  for (std::size_t k = 0; k < integrals; ++k) {
    for (std::size_t d = 0; d < size; ++d) w[d] = shift_ * w[d] + (k < powers_.size() ? powers_[k][d] : 0.0L);
    integrals_.push_back(w);
  }
  work.spent += static_cast<long long>(integrals_.size()) * 14LL * n;

  // The gaps, from the lowest: a member is fast when its decay constant is above the gap.
  std::vector<long double> distinct;
  for (const long double l : lambda_) {
    if (l > 0) distinct.push_back(l);
  }
  std::sort(distinct.begin(), distinct.end());
  distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
  for (std::size_t g = 0; g + 1 <= distinct.size(); ++g) {
    const long double below = g == 0 ? 0.0L : distinct[g - 1];
    // Members that do not decay are below every gap, the lowest one included.
    if (g > 0 && distinct[g] < kGap * below) continue;
    Split split;
    split.lowest_fast = distinct[g];
    for (int d = 0; d < n; ++d)
      (lambda_[static_cast<std::size_t>(d)] >= split.lowest_fast ? split.fast : split.slow).push_back(d);
    // What reaches each member through fast members alone from one source: a slow member, or
    // (for the start) each fast member's atoms at time 0.
    const std::size_t fast_count = split.fast.size(), slow_count = split.slow.size();
    std::vector<int> fast_index(size, -1), slow_index(size, -1);
    for (std::size_t k = 0; k < fast_count; ++k)
      fast_index[static_cast<std::size_t>(split.fast[k])] = static_cast<int>(k);
    for (std::size_t k = 0; k < slow_count; ++k)
      slow_index[static_cast<std::size_t>(split.slow[k])] = static_cast<int>(k);
    split.share.assign(fast_count * slow_count, 0.0L);
    split.lag.assign(fast_count * slow_count, 0.0L);
    split.at_start.assign(fast_count, 0.0L);
    // Into slow members from each slow source (its links through fast members included), and
    // the atoms the slow members get at the start.
    std::vector<long double> into_slow(slow_count * slow_count, 0.0L), start_atoms(slow_count, 0.0L);
    std::vector<long double> reach(size), mean(size);
    auto fraction = [&](int d, int p) { return static_cast<long double>(chain.Fraction(d + 1, p + 1)); };
    for (std::size_t source = 0; source <= slow_count; ++source) {
      // source < slow_count: a slow member with a unit of activity; slow_count: the atoms the
      // fast members have at the start.
      std::fill(reach.begin(), reach.end(), 0.0L);
      std::fill(mean.begin(), mean.end(), 0.0L);
      const int from = source < slow_count ? split.slow[source] : -1;
      for (int d = 0; d < n; ++d) {
        const auto du = static_cast<std::size_t>(d);
        long double r = 0, m = 0;
        for (const int p : predecessors_[du]) {
          const auto pu = static_cast<std::size_t>(p);
          if (p == from) {
            r += fraction(d, p);
          } else if (fast_index[pu] >= 0) {
            r += fraction(d, p) * reach[pu];
            m += fraction(d, p) * mean[pu];
          }
        }
        if (fast_index[du] >= 0) {
          if (from < 0) r += initial_[du] / lambda_[du];  // its atoms at the start
          reach[du] = r;
          mean[du] = m + r / lambda_[du];
          const auto f = static_cast<std::size_t>(fast_index[du]);
          if (from >= 0) {
            split.share[f * slow_count + source] = r;
            split.lag[f * slow_count + source] = mean[du];
          } else {
            split.at_start[f] = r;
          }
        } else if (from >= 0) {
          into_slow[static_cast<std::size_t>(slow_index[du]) * slow_count + source] = r;
        } else {
          start_atoms[static_cast<std::size_t>(slow_index[du])] = r;
        }
      }
      work.spent += 4LL * n * n;
    }
    // The chain below: its members' fractions through the fast ones, and their activity at the
    // start with what reaches them then.
    ChainInputs below_gap;
    below_gap.count = static_cast<int>(slow_count);
    below_gap.fraction.assign(slow_count * slow_count, 0.0);
    below_gap.predecessors.resize(slow_count);
    for (std::size_t k = 0; k < slow_count; ++k) {
      const auto d = static_cast<std::size_t>(split.slow[k]);
      below_gap.lambda.push_back(lambda_[d]);
      below_gap.fraction[k * slow_count + k] = static_cast<double>(initial_[d] + lambda_[d] * start_atoms[k]);
      for (std::size_t p = 0; p < k; ++p) {
        const long double f = into_slow[k * slow_count + p];
        if (f == 0) continue;
        below_gap.fraction[k * slow_count + p] = static_cast<double>(f);
        below_gap.predecessors[k].push_back(static_cast<int>(p) + 1);
      }
    }
    split.reduced.Build(below_gap, work);
    splits_.push_back(std::move(split));
  }
}

int MatrixPlan::SplitAt(double t) const {
  for (std::size_t k = 0; k < splits_.size(); ++k) {
    if (splits_[k].lowest_fast * static_cast<long double>(t) >= kSettledLives) return static_cast<int>(k);
  }
  return -1;
}

void MatrixPlan::Prepare(std::span<const double> times, Work& work) {
  double whole = -1;
  std::vector<double> latest(splits_.size(), -1);
  for (const double t : times) {
    const int split = SplitAt(t);
    if (split < 0) {
      whole = std::max(whole, t);
    } else {
      latest[static_cast<std::size_t>(split)] = std::max(latest[static_cast<std::size_t>(split)], t);
    }
  }
  if (whole > 0) PrepareLadder(whole, work);
  for (std::size_t k = 0; k < splits_.size(); ++k) {
    const double t = latest[k];
    if (t > 0) splits_[k].reduced.Prepare(std::span<const double>(&t, 1), work);
  }
}

void MatrixPlan::ExactDiagonals(std::vector<long double>& e, std::vector<long double>& s,
                                long double tau) const {
  const auto n = static_cast<std::size_t>(n_);
  for (std::size_t d = 0; d < n; ++d) {
    const long double exact = ExtendedExp(-lambda_[d] * tau);
    e[d * n + d] = exact < kNegligible ? 0.0L : exact;
    s[d * n + d] = DecayIntegral(lambda_[d], tau);
  }
}

void MatrixPlan::Foot(std::vector<long double>& e, std::vector<long double>& s,
                      std::vector<long double>& columns, Work& work) const {
  // By its Taylor polynomial: with X = 2^foot L, R = sum over k < degree of X^k / (k + 1)!, of
  // degree n + 20 (past the longest path, so that no entry loses its leading terms), by Paterson
  // and Stockmeyer: the powers X^2 .. X^b, then Horner's rule in X^b over polynomials in those
  // powers. Then E = I + X R and S = 2^foot R.
  const int n = n_;
  const auto size = static_cast<std::size_t>(n * n);
  const long double tau = std::ldexp(1.0L, foot_);
  const int degree = n + kTermsPastThePaths;
  const int b = std::max(2, static_cast<int>(std::sqrt(static_cast<double>(degree))));
  std::vector<Matrix> powers(static_cast<std::size_t>(b + 1), Matrix(size, 0.0L));
  for (int d = 0; d < n; ++d) powers[0][static_cast<std::size_t>(d * n + d)] = 1;
  powers[1] = rates_;
  for (long double& v : powers[1]) v *= tau;
  Matrix x_columns;
  std::vector<int> x_last, last;
  Columns(powers[1], x_columns, x_last, n);
  for (int k = 2; k <= b; ++k) {
    // X^k = X^(k-1) X.
    LowerProduct(powers[static_cast<std::size_t>(k - 1)], x_columns, x_last,
                 powers[static_cast<std::size_t>(k)], n);
  }
  std::vector<long double> coefficient(static_cast<std::size_t>(degree));  // 1 / (k + 1)!
  long double factorial = 1;
  for (int k = 0; k < degree; ++k) {
    factorial *= k + 1;
    coefficient[static_cast<std::size_t>(k)] = 1 / factorial;
  }
  const int chunks = (degree + b - 1) / b;
  Matrix r(size, 0.0L), product(size, 0.0L);
  Columns(powers[static_cast<std::size_t>(b)], columns, last, n);
  for (int chunk = chunks - 1; chunk >= 0; --chunk) {
    if (chunk < chunks - 1) {
      LowerProduct(r, columns, last, product, n);
      r.swap(product);
    }
    for (int i = 0; i < b && chunk * b + i < degree; ++i) {
      const long double c = coefficient[static_cast<std::size_t>(chunk * b + i)];
      const Matrix& power = powers[static_cast<std::size_t>(i)];
      // (Above the diagonal both stay 0.)
      for (int row = 0; row < n; ++row) {
        for (int k = row * n; k <= row * n + row; ++k)
          r[static_cast<std::size_t>(k)] += c * power[static_cast<std::size_t>(k)];
      }
    }
  }
  e.assign(size, 0.0L);
  s.assign(size, 0.0L);
  Columns(r, columns, last, n);
  LowerProduct(powers[1], columns, last, e, n);
  for (int d = 0; d < n; ++d) e[static_cast<std::size_t>(d * n + d)] += 1;
  for (std::size_t k = 0; k < size; ++k) s[k] = tau * r[k];
  ExactDiagonals(e, s, tau);
  work.spent += static_cast<long long>(b + chunks + 3) * ProductCost(n);
}

bool MatrixPlan::Square(const std::vector<long double>& e, const std::vector<long double>& s, int rung,
                        std::vector<long double>& next_e, std::vector<long double>& next_s,
                        std::vector<long double>& columns, std::vector<int>& last, Work& work) const {
  // [[E, 0], [S, I]]^2 = [[E E, 0], [S E + S, I]]. E and S have no negative entries, so the
  // squarings add terms of one sign; their diagonals, where rounding would grow with every
  // squaring, are set to their exact values after each.
  const int n = n_;
  const auto size = static_cast<std::size_t>(n * n);
  // The entries above the diagonal are never written: they stay 0 from the first rung on.
  if (next_e.size() != size) next_e.assign(size, 0.0L);
  if (next_s.size() != size) next_s.assign(size, 0.0L);
  Columns(e, columns, last, n);
  LowerProduct(s, columns, last, next_s, n);
  for (std::size_t k = 0; k < size; ++k) next_s[k] += s[k];
  LowerProduct(e, columns, last, next_e, n);
  ExactDiagonals(next_e, next_s, std::ldexp(1.0L, foot_ + rung));
  work.spent += 2 * ProductCost(n) + static_cast<long long>(size);
  // Once every member that decays has decayed past the negligible, the rungs stop changing but
  // for the integrals of those that do not.
  if (next_e != e) return false;
  for (int r = 0; r < n; ++r) {
    for (int c = 0; c <= r; ++c) {
      const auto k = static_cast<std::size_t>(r * n + c);
      if (next_s[k] != s[k] && !(r == c && lambda_[static_cast<std::size_t>(r)] == 0)) return false;
    }
  }
  return true;
}

void MatrixPlan::PrepareLadder(double t, Work& work) {
  if (n_ == 0 || !(t > 0) || !std::isfinite(t)) return;
  const int top = std::ilogb(t);
  if (top < foot_ || settled_ || top < foot_ + rungs_) return;
  const int n = n_;
  Matrix columns, e, s;
  std::vector<int> last;
  auto keep = [&] {
    for (const Matrix* m : {&top_e_, &top_s_}) {
      for (int r = 0; r < n; ++r) {
        const auto row = m->begin() + static_cast<std::ptrdiff_t>(r * n);
        ladder_.insert(ladder_.end(), row, row + r + 1);
      }
    }
    ++rungs_;
  };
  // Room for the rungs up to `top`, at least twice what there was: times asked for in batches,
  // each reaching a little further, move the kept rungs a few times, not once a batch.
  const std::size_t needed = static_cast<std::size_t>(top - foot_ + 1) * 2 * rung_size_;
  if (needed > ladder_.capacity()) ladder_.reserve(std::max(needed, 2 * ladder_.capacity()));
  if (rungs_ == 0) {
    Foot(top_e_, top_s_, columns, work);
    keep();
  }
  while (foot_ + rungs_ - 1 < top) {
    if (Square(top_e_, top_s_, rungs_, e, s, columns, last, work)) {
      settled_ = true;
      break;
    }
    top_e_.swap(e);
    top_s_.swap(s);
    keep();
  }
}

MatrixScratch::MatrixScratch(const MatrixPlan& plan)
    : a_(static_cast<std::size_t>(plan.n_)),
      s_(a_.size()),
      next_a_(a_.size()),
      next_s_(a_.size()),
      reached_(a_.size()),
      above_floor_(a_.size()) {
  for (const MatrixPlan::Split& split : plan.splits_)
    splits_.push_back(std::make_unique<MatrixScratch>(split.reduced));
}

MatrixScratch::~MatrixScratch() = default;
MatrixScratch::MatrixScratch(MatrixScratch&&) noexcept = default;
MatrixScratch& MatrixScratch::operator=(MatrixScratch&&) noexcept = default;

void MatrixPlan::Factor(const long double* e, const long double* s, bool packed, int j, bool settled,
                        MatrixScratch& scratch) const {
  const int n = n_;
  // Past the settled rung a member that does not decay has the integral of its own rung's time.
  const long double tau = std::ldexp(1.0L, j);
  // The members before the first with an activity add nothing to any row (the ones that have
  // decayed away, at late times): the sums start at the even place before it, so that each
  // pair of sums still adds the same terms in the same order, to the bit.
  int first = 0;
  while (first < n && scratch.a_[static_cast<std::size_t>(first)] == 0) ++first;
  first &= ~1;
  for (int r = 0; r < n; ++r) {
    long double a0 = 0, a1 = 0, s0 = 0, s1 = 0;
    int c = first;
    for (; c + 1 < r; c += 2) {
      const long double x0 = scratch.a_[static_cast<std::size_t>(c)],
                        x1 = scratch.a_[static_cast<std::size_t>(c + 1)];
      a0 += e[c] * x0;
      a1 += e[c + 1] * x1;
      s0 += s[c] * x0;
      s1 += s[c + 1] * x1;
    }
    for (; c <= r; ++c) {
      const long double x0 = scratch.a_[static_cast<std::size_t>(c)];
      const long double sc = settled && c == r && lambda_[static_cast<std::size_t>(r)] == 0 ? tau : s[c];
      a0 += e[c] * x0;
      s0 += sc * x0;
    }
    const long double a = a0 + a1;
    const long double sum = s0 + s1 + scratch.s_[static_cast<std::size_t>(r)];
    scratch.next_a_[static_cast<std::size_t>(r)] = a < kNegligible ? 0.0L : a;
    scratch.next_s_[static_cast<std::size_t>(r)] = sum < kNegligible ? 0.0L : sum;
    e += packed ? r + 1 : n;
    s += packed ? r + 1 : n;
  }
  scratch.a_.swap(scratch.next_a_);
  scratch.s_.swap(scratch.next_s_);
}

void MatrixPlan::Rung(int j, MatrixScratch& scratch, Work& work) const {
  const int k = j - foot_;
  if (k < rungs_ || (settled_ && rungs_ > 0)) {
    const auto rung = static_cast<std::size_t>(std::min(k, rungs_ - 1));
    const long double* e = ladder_.data() + rung * 2 * rung_size_;
    Factor(e, e + rung_size_, true, j, k >= rungs_, scratch);
    return;
  }
  // A rung not kept: squared on from the top one kept (or the foot), in the scratch alone, and
  // forgotten after this time. The same steps as Prepare's, so the same values to the bit.
  if (scratch.rung_ < 0) {
    if (rungs_ > 0) {
      scratch.rung_e_ = top_e_;
      scratch.rung_s_ = top_s_;
      scratch.rung_ = rungs_ - 1;
    } else {
      Foot(scratch.rung_e_, scratch.rung_s_, scratch.columns_, work);
      scratch.rung_ = 0;
    }
  }
  while (!scratch.settled_ && scratch.rung_ < k) {
    if (Square(scratch.rung_e_, scratch.rung_s_, scratch.rung_ + 1, scratch.square_e_, scratch.square_s_,
               scratch.columns_, scratch.last_, work)) {
      scratch.settled_ = true;
      break;
    }
    scratch.rung_e_.swap(scratch.square_e_);
    scratch.rung_s_.swap(scratch.square_s_);
    ++scratch.rung_;
  }
  Factor(scratch.rung_e_.data(), scratch.rung_s_.data(), false, j, scratch.rung_ < k, scratch);
}

void MatrixPlan::SolveWhole(double time, MatrixScratch& scratch, Work& work) const {
  const int n = n_;
  const auto size = static_cast<std::size_t>(n);
  // t = m 2^e with m an integer of 53 binary digits: the digits below the ladder's foot are the
  // remainder, the others its rungs.
  std::uint64_t mantissa = 0;
  int exponent = 0;
  if (time > 0) {
    int e2 = 0;
    const double fraction = std::frexp(time, &e2);
    mantissa = static_cast<std::uint64_t>(std::ldexp(fraction, 53));
    exponent = e2 - 53;
  }
  std::uint64_t low = 0;
  for (int b = 0; b < 53; ++b) {
    if (((mantissa >> b) & 1) != 0 && exponent + b < foot_) low |= std::uint64_t{1} << b;
  }
  const long double r = std::ldexp(static_cast<long double>(low), exponent);

  // The remainder: exp(r L) = e^(-shift r) exp(r (L + shift I)), whose series has no negative
  // term, and its integral e^(-shift r) sum over j >= 1 of r^j / j! w_j.
  const long double scale = ExtendedExp(-shift_ * r);
  std::fill(scratch.a_.begin(), scratch.a_.end(), 0.0L);
  std::fill(scratch.s_.begin(), scratch.s_.end(), 0.0L);
  long double coefficient = 1;  // r^k / k!
  // (A time with no digit below the foot has r = 0: every term past the first is 0.)
  const std::size_t terms = r == 0 ? std::min<std::size_t>(1, integrals_.size()) : integrals_.size();
  for (std::size_t k = 0; k < terms; ++k) {
    if (k < powers_.size()) {
      const std::vector<long double>& power = powers_[k];
      for (std::size_t d = 0; d < size; ++d) scratch.a_[d] += coefficient * power[d];
    }
    coefficient = coefficient * r / static_cast<long double>(k + 1);
    const std::vector<long double>& integral = integrals_[k];
    for (std::size_t d = 0; d < size; ++d) scratch.s_[d] += coefficient * integral[d];
  }
  for (std::size_t d = 0; d < size; ++d) {
    scratch.a_[d] *= scale;
    scratch.s_[d] *= scale;
  }
  work.spent += static_cast<long long>(integrals_.size()) * 4 * n;
  scratch.rung_ = -1;
  scratch.settled_ = false;
  for (int b = 0; b < 53; ++b) {
    if (((mantissa >> b) & 1) == 0 || exponent + b < foot_) continue;
    Rung(exponent + b, scratch, work);
    work.spent += 2LL * n * n;
  }
}

void MatrixPlan::SolveValues(double t, MatrixScratch& scratch, Work& work) const {
  const int at = SplitAt(t);
  if (at < 0) return SolveWhole(t, scratch, work);
  const Split& split = splits_[static_cast<std::size_t>(at)];
  MatrixScratch& below = *scratch.splits_[static_cast<std::size_t>(at)];
  split.reduced.SolveValues(t, below, work);
  const std::size_t slow_count = split.slow.size();
  for (std::size_t k = 0; k < slow_count; ++k) {
    scratch.a_[static_cast<std::size_t>(split.slow[k])] = below.a_[k];
    scratch.s_[static_cast<std::size_t>(split.slow[k])] = below.s_[k];
  }
  for (std::size_t f = 0; f < split.fast.size(); ++f) {
    long double activity = 0, transformations = split.at_start[f], on_the_way = 0;
    for (std::size_t k = 0; k < slow_count; ++k) {
      const long double share = split.share[f * slow_count + k];
      activity += share * below.a_[k];
      transformations += share * below.s_[k];
      on_the_way += split.lag[f * slow_count + k] * below.a_[k];
    }
    scratch.a_[static_cast<std::size_t>(split.fast[f])] = activity;
    scratch.s_[static_cast<std::size_t>(split.fast[f])] = std::max(transformations - on_the_way, 0.0L);
  }
  work.spent += static_cast<long long>(split.fast.size() * slow_count) * 6;
}

void MatrixPlan::Solve(double time, MatrixScratch& scratch, std::span<DecayResult> results,
                       Work& work) const {
  const int n = n_;
  const long double t = time;
  SolveValues(time, scratch, work);
  // Which members some path from an initial activity reaches (`reached`), and which of those
  // have such a path with a member whose exponential is not below the floor (`above_floor`).
  for (int d = 0; d < n; ++d) {
    const auto du = static_cast<std::size_t>(d);
    bool from_above = false;
    bool from_any = initial_[du] != 0;
    for (const int p : predecessors_[du]) {
      const auto pu = static_cast<std::size_t>(p);
      if (!scratch.reached_[pu]) continue;
      from_any = true;
      from_above = from_above || scratch.above_floor_[pu];
    }
    scratch.reached_[du] = from_any;
    scratch.above_floor_[du] = from_above || (from_any && -lambda_[du] * t >= kFloorExponent);
  }
  for (int d = 0; d < n; ++d) {
    const auto du = static_cast<std::size_t>(d);
    const long double activity = scratch.above_floor_[du] ? scratch.a_[du] : 0.0L;
    results[du + 1] = {static_cast<double>(std::max(activity, 0.0L)),
                       static_cast<double>(std::max(scratch.s_[du], 0.0L))};
  }
}
