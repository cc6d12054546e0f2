// Divided differences of the exponential, where the Bateman sum of a path start cancels too far
// to be trusted (bateman_paths.h): (-1)^(r-1) times the divided difference of e^-z over r nodes
// z >= 0, which is the value at time 1 of the Bateman function whose Laplace transform is the
// product of 1 / (s + z) over the nodes. It is never negative, and it is worked out without
// losing digits to cancellation however close or equal the nodes are.
#pragma once

#include <climits>
#include <cstddef>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

// The exponential floor: e^x is taken as 0 below x = -229.
inline constexpr long double kFloorExponent = -229.0L;

// The series of a block of nodes worked out so far while solving one chain at one time, by their
// nodes (the bytes of their values). The starts of a chain's paths share most of their nodes, so
// the same block of nodes comes back many times; its series is the same each time, to the bit.
class KnownSeries {
 public:
  // The key of the nodes z[i..j]: their significant bytes, one after the other.
  static std::string Key(const std::vector<long double>& z, int i, int j);
  const long double* Find(const std::string& key) const;
  void Keep(std::string key, long double value) { known_.emplace(std::move(key), value); }

 private:
  std::unordered_map<std::string, long double> known_;
};

// What the sum over paths has spent, in steps of about a nanosecond's worth (a factor of a
// Bateman coefficient counts 6, a term of a series one per node and 6 besides, a path 15 per
// member), and what it may spend; the series it may take instead of working them out.
struct Work {
  long long spent = 0;
  long long allowed = LLONG_MAX;
  KnownSeries* series = nullptr;  // none: every series is worked out
  bool Over() const { return spent > allowed; }
};

// (-1)^(r-1) times the divided difference of e^-z over the nodes lambda_k t (all >= 0, in any
// order, equal ones allowed). Blocks of sorted nodes wider than a few units come from the
// recurrence (H[i..j-1] - H[i+1..j]) / (z_j - z_i): across such a width e^-z falls by a factor
// of thousands, so the two parts cancel little. Narrower blocks, where they would, come from a
// series of positive terms.
//
// Of() is the divided difference over the nodes given, WithZero() over them and one node more
// at 0, which a start's transformations need beside its activity. The nodes are kept sorted
// behind that 0, so that every block of the one is a block of the other: a block's value
// depends on its nodes alone, and each is worked out once for both. Past what `work` may spend
// the results are 0 and are to be thrown away.
class ExpDifferences {
 public:
  ExpDifferences(std::span<const long double> lambda, long double t, Work& work);
  ExpDifferences(const ExpDifferences&) = delete;
  ExpDifferences& operator=(const ExpDifferences&) = delete;

  long double Of() { return Over(1); }
  long double WithZero() { return Over(0); }

 private:
  long double Z(int i) const { return z_[static_cast<std::size_t>(i)]; }
  long double& Memo(int i, int j) { return memo_[static_cast<std::size_t>(i * n_ + j)]; }
  // The block from `first` to the last node.
  long double Over(int first);
  long double Block(int i, int j);
  long double Cluster(int i, int j);

  Work& work_;
  int n_ = 0;
  std::vector<long double> z_;         // 0, then the nodes in ascending order
  std::vector<long double> memo_;      // block (i, j) at i * n_ + j; -1 until known
  std::vector<long double> exp_node_;  // e^-z, once a node; -1 until known
};
