#include "viewer/chain/exp_differences.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstring>

#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"

namespace {

// Nodes within this distance of each other (decay constant times time) are evaluated together
// by a series; further apart, by the difference recurrence.
constexpr long double kClusterWidth = 8;
// Series terms: with nodes at most kClusterWidth apart, term k is at most 8^k / k! times the
// first, below 1e-60 of it by k = 96.
constexpr int kSeriesTerms = 96;
// Degrees of the series worked out at a time.
constexpr int kSeriesChunk = 16;

// x86's long double holds its value in 10 bytes and pads them to 16 with bytes of no meaning.
constexpr std::size_t kSignificantBytes = std::min<std::size_t>(sizeof(long double),
                                                                LDBL_MANT_DIG == 64 ? 10 : 16);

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

}  // namespace

long double GuardedExp(long double x) { return x >= kFloorExponent ? std::exp(x) : 0.0L; }

long double DecayIntegral(long double lambda, long double t) {
  const long double x = lambda * t;
  // 1 - e^-x, evaluated without losing the digits of a small x to the subtraction.
  if (x >= 1e-15L) return -std::expm1(-x) / lambda;
  return t * (1 - x / 2 * (1 - x / 3 * (1 - x / 4 * (1 - x / 5))));
}

std::string KnownSeries::Key(const std::vector<long double>& z, int i, int j) {
  std::string key(static_cast<std::size_t>(j - i + 1) * kSignificantBytes, '\0');
  for (int l = i; l <= j; ++l)
    std::memcpy(key.data() + static_cast<std::size_t>(l - i) * kSignificantBytes,
                &z[static_cast<std::size_t>(l)], kSignificantBytes);
  return key;
}

const long double* KnownSeries::Find(const std::string& key) const {
  const auto found = known_.find(key);
  return found == known_.end() ? nullptr : &found->second;
}

ExpDifferences::ExpDifferences(std::span<const long double> lambda, long double t, Work& work) : work_(work) {
  z_.push_back(0);
  for (const long double l : lambda) z_.push_back(l * t);
  std::sort(z_.begin() + 1, z_.end());
  n_ = static_cast<int>(z_.size());
  memo_.assign(static_cast<std::size_t>(n_ * n_), -1.0L);
  exp_node_.assign(static_cast<std::size_t>(n_), -1.0L);
}

long double ExpDifferences::Over(int first) {
  const int count = n_ - first;
  work_.spent += 100 + count * count + 10 * count;
  return Block(first, n_ - 1);
}

long double ExpDifferences::Block(int i, int j) {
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

long double ExpDifferences::Cluster(int i, int j) {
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
