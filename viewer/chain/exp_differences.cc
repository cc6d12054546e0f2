#include "viewer/chain/exp_differences.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "viewer/chain/chain_solution.h"
#include "viewer/chain/extended_exp.h"

namespace {

// Nodes within this distance of each other (decay constant times time) are evaluated together
// by a series; further apart, by the difference recurrence.
constexpr long double kClusterWidth = 8;
// The blocks whose series' coefficients are kept, at most (some 14 MiB): a block past them has
// its coefficients worked out again each time it is needed, to the same values.
constexpr int kMostKeptBlocks = 16384;
// They are kept in chunks of this many blocks, made as they are needed.
constexpr int kKeptChunk = 256;
// Degrees of a series worked out at a time (a multiple of 4): the series is the same whatever
// this is, and with four at a time at most three are worked out past its end.
constexpr int kSeriesChunk = 4;

// What the steps below count in Work's units: a block found by its nodes, a block's value, and
// a term of a series besides one per node.
constexpr long long kLookupCost = 40;
constexpr long long kBlockCost = 8;
constexpr long long kTermCost = 6;

// Adds, for each y in turn, y times h[k-1] to each h[k] of the series below, for the degrees
// done + 1 .. done + length held in h[1..length] (length a multiple of 4); last[l] holds the
// value after node l at degree done, and is moved on to done + length. Four degrees at a time
// stay in registers while every node passes over them: each h value is still worked out from the
// same operands in the same order as one degree and one node at a time, the value after the
// last node the same to the bit, but long doubles go to memory far less often.
void AddNodes(std::array<long double, kSeriesChunk + 1>& h, const long double* y, long double* last,
              int count, int length) {
  for (int base = 1; base + 3 <= length; base += 4) {
    const auto at = static_cast<std::size_t>(base);
    long double h1 = h[at], h2 = h[at + 1], h3 = h[at + 2], h4 = h[at + 3];
    for (int l = 0; l < count; ++l) {
      const long double yl = y[l];
      long double p = last[l];
      p = h1 + yl * p;
      h1 = p;
      p = h2 + yl * p;
      h2 = p;
      p = h3 + yl * p;
      h3 = p;
      p = h4 + yl * p;
      h4 = p;
      last[l] = p;
    }
    h[at] = h1;
    h[at + 1] = h2;
    h[at + 2] = h3;
    h[at + 3] = h4;
  }
}

// e^-z without the floor, and without asking for it where it is too small for long double.
long double UnflooredExp(long double z) { return z < 11400 ? ExtendedExp(-z) : 0.0L; }

}  // namespace

long double GuardedExp(long double x) { return x >= kFloorExponent ? ExtendedExp(x) : 0.0L; }

long double DecayIntegral(long double lambda, long double t) {
  const long double x = lambda * t;
  // 1 - e^-x, evaluated without losing the digits of a small x to the subtraction.
  if (x >= 1e-15L) return -ExtendedExpm1(-x) / lambda;
  return t * (1 - x / 2 * (1 - x / 3 * (1 - x / 4 * (1 - x / 5))));
}

DifferenceTable::DifferenceTable(int node_count, bool shared)
    : node_count_(node_count), shared_(shared && node_count < 64) {}
DifferenceTable::DifferenceTable(DifferenceTable&&) noexcept = default;
DifferenceTable& DifferenceTable::operator=(DifferenceTable&&) noexcept = default;
DifferenceTable::~DifferenceTable() = default;

void DifferenceTable::MakeRoom(int blocks) {
  const int room = std::min(blocks, kMostKeptBlocks);
  if (room <= kept_blocks_) return;
  if (!kept_state_) kept_state_ = std::make_unique<std::atomic<std::uint8_t>[]>(kMostKeptBlocks);
  kept_.resize((kMostKeptBlocks + kKeptChunk - 1) / kKeptChunk);
  // Whole chunks, never moved once made: a block's coefficients stay where they were written.
  const int chunks = (room + kKeptChunk - 1) / kKeptChunk;
  for (int c = kept_blocks_ / kKeptChunk; c < chunks; ++c) {
    auto& chunk = kept_[static_cast<std::size_t>(c)];
    if (!chunk)
      chunk = std::make_unique_for_overwrite<long double[]>(static_cast<std::size_t>(kKeptChunk) *
                                                            kSeriesCoefficients);
  }
  kept_blocks_ = std::min(chunks * kKeptChunk, kMostKeptBlocks);
}

long double* DifferenceTable::KeptAt(int id) const {
  return kept_[static_cast<std::size_t>(id / kKeptChunk)].get() +
         static_cast<std::size_t>(id % kKeptChunk) * kSeriesCoefficients;
}

const long double* DifferenceTable::KeptSeries(int id) const {
  if (id >= kept_blocks_) return nullptr;
  const auto at = static_cast<std::size_t>(id);
  if (kept_state_[at].load(std::memory_order_acquire) != 2) return nullptr;
  return KeptAt(id);
}

void DifferenceTable::KeepSeries(int id, const long double* coefficients) {
  // One thread alone finds blocks and makes room; once FindAllBlocks has run there is room for
  // all there will be (up to the bound) and threads only claim theirs.
  if (!frozen_ && id >= kept_blocks_) MakeRoom(id + 1);
  if (id >= kept_blocks_) return;
  const auto at = static_cast<std::size_t>(id);
  std::uint8_t expected = 0;
  if (!kept_state_[at].compare_exchange_strong(expected, 1, std::memory_order_acq_rel)) return;
  std::copy_n(coefficients, kSeriesCoefficients, KeptAt(id));
  kept_state_[at].store(2, std::memory_order_release);
}

int DifferenceTable::AddStart(std::span<const int> nodes) {
  Start start;
  start.first = static_cast<int>(pool_.size());
  start.count = static_cast<int>(nodes.size()) + 1;
  pool_.push_back(0);
  pool_.insert(pool_.end(), nodes.begin(), nodes.end());
  starts_.push_back(start);
  longest_ = std::max(longest_, start.count);
  return static_cast<int>(starts_.size()) - 1;
}

int DifferenceTable::BlockOf(int start, int i, int j) {
  const Start& s = starts_[static_cast<std::size_t>(start)];
  std::uint64_t key = 0;
  if (shared_) {
    for (int p = i; p <= j; ++p) key |= std::uint64_t{1} << pool_[static_cast<std::size_t>(s.first + p)];
  } else {
    key = (static_cast<std::uint64_t>(start) << 32) | (static_cast<std::uint64_t>(i) << 16) |
          static_cast<std::uint64_t>(j);
  }
  const auto [found, added] = by_key_.try_emplace(key, static_cast<int>(blocks_.size()));
  if (added) {
    const int first = s.first + i;
    blocks_.push_back(Block{start, i, j, first, pool_[static_cast<std::size_t>(first)],
                            pool_[static_cast<std::size_t>(s.first + j)], -1, -1});
  }
  return found->second;
}

int DifferenceTable::TopBlock(int start, bool with_zero) {
  int& top = starts_[static_cast<std::size_t>(start)].top[with_zero ? 1 : 0];
  if (top < 0) top = BlockOf(start, with_zero ? 0 : 1, starts_[static_cast<std::size_t>(start)].count - 1);
  return top;
}

int DifferenceTable::Left(int id) {
  Block& block = blocks_[static_cast<std::size_t>(id)];
  if (block.left < 0) {
    const int found = BlockOf(block.start, block.i, block.j - 1);
    blocks_[static_cast<std::size_t>(id)].left = found;  // `block` may have moved
  }
  return blocks_[static_cast<std::size_t>(id)].left;
}

int DifferenceTable::Right(int id) {
  Block& block = blocks_[static_cast<std::size_t>(id)];
  if (block.right < 0) {
    const int found = BlockOf(block.start, block.i + 1, block.j);
    blocks_[static_cast<std::size_t>(id)].right = found;
  }
  return blocks_[static_cast<std::size_t>(id)].right;
}

void DifferenceTable::FindAllBlocks(Work& work) {
  long long looked_up = 0;
  for (std::size_t s = 0; s < starts_.size(); ++s) {
    (void)TopBlock(static_cast<int>(s), false);
    (void)TopBlock(static_cast<int>(s), true);
  }
  // Every block below the tops: each one's two halves, until none is left without them.
  for (std::size_t b = 0; b < blocks_.size(); ++b) {
    if (blocks_[b].i == blocks_[b].j) continue;
    (void)Left(static_cast<int>(b));
    (void)Right(static_cast<int>(b));
    looked_up += 2;
  }
  work.spent += kLookupCost * (looked_up + 2 * static_cast<long long>(starts_.size()));
  MakeRoom(BlockCount());
  frozen_ = true;
}

void DifferenceValues::Reserve(const DifferenceTable& table) {
  const auto nodes = static_cast<std::size_t>(table.NodeCount() + 1);
  z_.resize(nodes);
  exp_node_.resize(nodes);
  const auto blocks = static_cast<std::size_t>(table.BlockCount());
  if (value_.size() < blocks) {
    value_.resize(blocks);
    stamp_.resize(blocks, 0);
  }
  const auto longest = static_cast<std::size_t>(table.LongestStart());
  if (y_.size() < longest) {
    y_.resize(longest);
    last_.resize(longest);
  }
  coefficients_.resize(static_cast<std::size_t>(kSeriesCoefficients));
}

void DifferenceValues::NewTime(std::span<const long double> lambda, long double t) {
  lambda_ = lambda;
  t_ = t;
  z_[0] = 0;
  for (std::size_t k = 1; k < z_.size(); ++k) z_[k] = lambda[k] * t;
  std::fill(exp_node_.begin(), exp_node_.end(), -1.0L);
  if (++now_ == 0) {
    // After 2^32 times the stamps start again.
    std::fill(stamp_.begin(), stamp_.end(), 0);
    now_ = 1;
  }
}

long double DifferenceValues::Of(DifferenceTable& table, int start, bool with_zero, Work& work) {
  const int id = table.TopBlock(start, with_zero);
  const auto at = static_cast<std::size_t>(id);
  if (at < value_.size() && stamp_[at] == now_) return value_[at];
  return Value(table, id, work);
}

long double DifferenceValues::Value(DifferenceTable& table, int id, Work& work) {
  // Past what may be spent the result is thrown away: stop at once.
  if (work.Over()) return 0.0L;
  if (static_cast<std::size_t>(id) >= value_.size()) Reserve(table);
  const auto at = static_cast<std::size_t>(id);
  if (stamp_[at] == now_) return value_[at];
  work.spent += kBlockCost;
  const DifferenceTable::Block& block = table.blocks_[at];
  const long double width = z_[static_cast<std::size_t>(block.top)] -
                            z_[static_cast<std::size_t>(block.bottom)];
  long double value;
  if (width <= kClusterWidth) {
    value = Series(table, id, work);
  } else {
    // Its two halves, found in the table where they are not yet (which may add blocks: `block`
    // is not read after this).
    int left = block.left;
    if (left < 0) left = table.Left(id);
    int right = table.blocks_[at].right;
    if (right < 0) right = table.Right(id);
    if (static_cast<std::size_t>(std::max(left, right)) >= value_.size()) Reserve(table);
    // (A block known already is taken without a call.)
    const auto l = static_cast<std::size_t>(left), r = static_cast<std::size_t>(right);
    const long double below = stamp_[l] == now_ ? value_[l] : Value(table, left, work);
    const long double above = stamp_[r] == now_ ? value_[r] : Value(table, right, work);
    value = (below - above) / width;
    // The exact value is positive; only rounding at the bottom of the range can tip it below 0.
    value = std::max(value, 0.0L);
  }
  // (The room for values only grows: `at` is still within it.)
  value_[at] = value;
  stamp_[at] = now_;
  return value;
}

// (-1)^(r-1) times the divided difference of e^-z over the r nodes of a block at most
// kClusterWidth wide. Around the largest node c, with y = c - z:
//   e^-c * sum over k of h_k(y) / (r - 1 + k)!,
// h_k the complete homogeneous symmetric polynomial of degree k. Every term is positive, so
// nothing cancels however close or equal the nodes are. e^-c is not floored: the block may well
// be above the floor when c is below it.
//
// The y are the block's width x at the time (its decay constants' span W times t) times the
// fixed v = (lambda_top - lambda) / W, and h_k(y) = x^k h_k(v): the series is the polynomial
// sum over k of a_k x^k with a_k = h_k(v) / (r - 1 + k)!, whose coefficients are worked out once
// per block (SeriesCoefficients) and then kept, so that a time pays a multiply-add a term.
//
// The series stops where its terms no longer change the sum: (k + 1) h_(k+1)(y) <= x (k + r)
// h_k(y), so from k = 2x - 1 on each term is at most half the one before; once one is below a
// quarter of the sum's last place, none after it can move the sum. With x at most kClusterWidth
// that is before term kSeriesCoefficients (8^k / k! is below 2^-66 from k = 52 on).
long double DifferenceValues::Series(DifferenceTable& table, int id, Work& work) {
  const DifferenceTable::Block& block = table.blocks_[static_cast<std::size_t>(id)];
  const long double top = z_[static_cast<std::size_t>(block.top)];
  long double& exp_top = exp_node_[static_cast<std::size_t>(block.top)];
  if (exp_top < 0) exp_top = UnflooredExp(top);
  const long double* a = table.KeptSeries(id);
  if (a == nullptr) {
    // (Not counted in the time's work, which must not depend on the times before it: a block's
    // coefficients are worked out at most once a time, kSeriesCoefficients a node, for at most
    // the blocks FindAllBlocks finds.)
    SeriesCoefficients(table, id, coefficients_.data());
    table.KeepSeries(id, coefficients_.data());
    a = coefficients_.data();
  }
  const long double x = (NodeLambda(block.top) - NodeLambda(block.bottom)) * t_;
  long double sum = a[0];
  long double power = 1;
  int k = 1;
  for (; k < kSeriesCoefficients; ++k) {
    power *= x;
    const long double term = a[k] * power;
    if (k + 1 >= 2 * x && term < sum * 0x1p-66L) break;
    sum += term;
  }
  work.spent += kTermCost * k;
  return exp_top * sum;
}

void DifferenceValues::SeriesCoefficients(const DifferenceTable& table, int id, long double* out) {
  const DifferenceTable::Block& block = table.blocks_[static_cast<std::size_t>(id)];
  const long double top = NodeLambda(block.top);
  const long double span = top - NodeLambda(block.bottom);
  // A node equal to the top (v = 0) adds nothing to any h.
  int count = 0;
  const int* nodes = table.pool_.data() + block.first;
  for (int p = 0; p <= block.j - block.i; ++p) {
    const long double d = top - NodeLambda(nodes[p]);
    if (d != 0) {
      y_[static_cast<std::size_t>(count)] = d / span;
      last_[static_cast<std::size_t>(count)] = 1;  // h_0 after every node
      ++count;
    }
  }
  const int r = block.j - block.i + 1;
  long double factorial = 1;
  for (int q = 2; q < r; ++q) factorial *= q;
  out[0] = 1 / factorial;  // h_0 = 1
  factorial *= r;
  std::array<long double, kSeriesChunk + 1> h{};
  for (int done = 0; done + 1 < kSeriesCoefficients; done += kSeriesChunk) {
    std::fill(h.begin(), h.end(), 0.0L);
    AddNodes(h, y_.data(), last_.data(), count, kSeriesChunk);
    for (int step = 1; step <= kSeriesChunk; ++step) {
      const int k = done + step;
      if (k < kSeriesCoefficients) out[k] = h[static_cast<std::size_t>(step)] / factorial;
      factorial *= r + k;
    }
  }
}
