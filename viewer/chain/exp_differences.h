// Divided differences of the exponential, where the Bateman sum of a path start cancels too far
// to be trusted (bateman_paths.h): (-1)^(r-1) times the divided difference of e^-z over r nodes
// z >= 0, which is the value at time 1 of the Bateman function whose Laplace transform is the
// product of 1 / (s + z) over the nodes. It is never negative, and it is worked out without
// losing digits to cancellation however close or equal the nodes are.
//
// The nodes are those of a path start at one time, z = lambda t, sorted behind one more node at
// 0 (which a start's transformations need beside its activity). A block is a run of sorted
// nodes; its value depends on its nodes alone. Blocks up to a few units wide come from a series
// of positive terms; wider ones from the recurrence (H[without the top] - H[without the bottom])
// / width, across which e^-z falls by a factor of thousands, so the two parts cancel little.
//
// DifferenceTable holds what does not depend on the time: the blocks of every start registered,
// each set of nodes once however many starts share it (the starts of a chain's paths share most
// of their nodes). DifferenceValues holds what one time needs, the blocks' values at that time;
// each thread that solves has its own.
#pragma once

#include <atomic>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <unordered_map>
#include <vector>

// The exponential floor: e^x is taken as 0 below x = -229.
inline constexpr long double kFloorExponent = -229.0L;
// The coefficients of a block's series (exp_differences.cc): enough for every block a series is
// used for.
inline constexpr int kSeriesCoefficients = 56;

// What a solution at one time has spent, in steps of about a nanosecond's worth, and what it may
// spend. Past it the values worked out are to be thrown away (those of the divided differences
// come out as 0 at once).
struct Work {
  long long spent = 0;
  long long allowed = LLONG_MAX;
  bool Over() const { return spent > allowed; }
};

class DifferenceTable {
 public:
  // Nodes are numbered 1..node_count (a chain's members, or a path's positions); node 0 is the
  // node at 0. With `shared`, blocks of equal sets of nodes are one block (node_count at most
  // 63); without it every start's blocks are its own.
  DifferenceTable(int node_count, bool shared);
  DifferenceTable(DifferenceTable&&) noexcept;
  DifferenceTable& operator=(DifferenceTable&&) noexcept;
  ~DifferenceTable();

  // Registers a start whose nodes (1..node_count, distinct) are `nodes`, sorted by decay
  // constant (any order among equal ones), and returns its number. Its blocks are found as they
  // are needed, or all at once by FindAllBlocks.
  int AddStart(std::span<const int> nodes);
  // Finds every block of every start, so that evaluating changes the table no more and several
  // threads may evaluate at once. Counts its work. (A block found as a time needs it is not
  // counted in that time's work, which must not depend on the times before it; there are at most
  // as many as FindAllBlocks finds, the square of the nodes of each start.)
  void FindAllBlocks(Work& work);

  int NodeCount() const { return node_count_; }
  int BlockCount() const { return static_cast<int>(blocks_.size()); }
  // The largest number of nodes of a start, the node at 0 included.
  int LongestStart() const { return longest_; }

 private:
  friend class DifferenceValues;
  struct Block {
    int start = 0;  // its nodes are those of this start from position i to position j
    int i = 0, j = 0;
    int first = 0;              // and in pool_ from here
    int bottom = 0, top = 0;    // its first and last node
    int left = -1, right = -1;  // the block without its top node, without its bottom node; -1: not found
  };
  struct Start {
    int first = 0;          // 0, then its nodes, in pool_ from here
    int count = 0;          // its nodes and the node at 0
    int top[2] = {-1, -1};  // its block without and with the node at 0; -1 until found
  };
  int BlockOf(int start, int i, int j);
  int TopBlock(int start, bool with_zero);
  int Left(int id);
  int Right(int id);
  // The kept coefficients of block `id`'s series, or null where they are not kept (yet).
  const long double* KeptSeries(int id) const;
  // Keeps `coefficients` for block `id` where there is room and no other thread does it first.
  void KeepSeries(int id, const long double* coefficients);

  int node_count_ = 0;
  bool shared_ = true;
  int longest_ = 0;
  std::vector<int> pool_;
  std::vector<Start> starts_;
  std::vector<Block> blocks_;
  // The blocks found, by their set of nodes (shared) or by start and place (not shared).
  std::unordered_map<std::uint64_t, int> by_key_;
  // The series' coefficients of the first kept_blocks_ blocks, each once it is first needed:
  // kept_state_ 0 (not yet), 1 (being written by one thread) or 2 (ready). Room is made for
  // every block FindAllBlocks finds (up to a bound), or as blocks are found by one thread; what
  // is written is never moved.
  std::vector<std::unique_ptr<long double[]>> kept_;  // in chunks
  std::unique_ptr<std::atomic<std::uint8_t>[]> kept_state_;
  int kept_blocks_ = 0;  // the blocks there is room for
  bool frozen_ = false;  // FindAllBlocks has run: no room is made any more
  void MakeRoom(int blocks);
  long double* KeptAt(int id) const;
};

class DifferenceValues {
 public:
  DifferenceValues() = default;
  // Room for the blocks of `table` as it stands; more is made as it grows.
  explicit DifferenceValues(const DifferenceTable& table) { Reserve(table); }
  void Reserve(const DifferenceTable& table);

  // A new time: the nodes are z[k] = lambda[k] * t for k = 1..node count (lambda[0] unused).
  // Forgets every value of the time before.
  void NewTime(std::span<const long double> lambda, long double t);

  // The divided difference over the nodes of `start` (and the node at 0 when `with_zero`).
  // Finds the blocks it needs in `table` where they are not found yet; without FindAllBlocks
  // only one thread may evaluate.
  long double Of(DifferenceTable& table, int start, bool with_zero, Work& work);

 private:
  long double Value(DifferenceTable& table, int id, Work& work);
  long double Series(DifferenceTable& table, int id, Work& work);
  // Block `id`'s series coefficients into `out` (kSeriesCoefficients of them).
  void SeriesCoefficients(const DifferenceTable& table, int id, long double* out);

  long double NodeLambda(int node) const {
    return node == 0 ? 0.0L : lambda_[static_cast<std::size_t>(node)];
  }

  std::span<const long double> lambda_;  // by node, as NewTime had them
  long double t_ = 0;
  std::vector<long double> z_;         // by node
  std::vector<long double> exp_node_;  // e^-z by node, once a time; -1 until known
  std::vector<long double> value_;     // by block
  std::vector<std::uint32_t> stamp_;   // the time a value is of
  std::uint32_t now_ = 0;
  std::vector<long double> y_, last_;      // room for a series
  std::vector<long double> coefficients_;  // a series' coefficients where they are not kept
};
