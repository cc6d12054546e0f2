// Every member of a chain from the exponential of its rate matrix: the method for a chain whose
// paths are too many to be summed one by one, whose cost does not depend on the number of
// paths.
//
// With activities A (A_p(0) the initial relative activity) and their integrals S = N, the chain
// is
//   A_d' = -lambda_d A_d + sum over predecessors p of lambda_d f(d, p) A_p,   S_d' = A_d,
// a link counting only when lambda_p is not 0 (a member that does not decay passes nothing on,
// as in the sum over paths). With L that lower-triangular rate matrix, the solution at t is
// (A, S)(t) = [[E, 0], [S, I]] (A(0), 0) with E = exp(t L) and S the integral of exp(s L) over
// 0..t. Every entry of E and S is at least 0, and so is every number the method below adds: it
// loses no digits to cancellation.
//
// MatrixPlan keeps what does not depend on the time:
//   - the ladder: exp(2^j L) and its integral for each j from the foot, the largest power of two
//     at which 2^j L has a norm of at most 1/8, on, by squaring;
//   - the powers of L + lambda_max I applied to A(0);
//   - for each gap of 2^70 or more between the decay constants, the chain as its slower members
//     see it (a plan of its own), and what the faster ones take from them.
// A time t is split into the powers of two of its binary digits: those below the foot together
// make a remainder r, whose factor is a series of positive terms in those powers; each digit from
// the foot on is one product of a rung with the vector. Per time that is a few dozen products of
// a matrix with a vector.
//
// Once every member above a gap has lived 2^50 of its mean lives, those members only pass on at
// once what they receive: each one's activity is the share of its slower feeders' activity that
// reaches it, and its transformations the share of their transformations less what is still on
// its way (their activity times the mean time through the fast members), plus what it had or got
// at the start. The slower members are then solved as a chain of their own, whose links go
// through the fast members. What this leaves out is of the order of the ratio of the decay
// constants across the gap (below 2^-70) and of 40 / (lambda t) for the fast ones' delay (below
// 2^-44): far below the digits shown. Such a chain needs no rung of the fast members' scale.
#pragma once

#include <memory>
#include <span>
#include <vector>

#include "viewer/chain/chain_inputs.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/exp_differences.h"

class MatrixScratch;

class MatrixPlan {
 public:
  MatrixPlan();
  ~MatrixPlan();
  MatrixPlan(MatrixPlan&&) noexcept;
  MatrixPlan& operator=(MatrixPlan&&) noexcept;

  // The members must stand after every member that decays into them, as the predecessor lists
  // have them.
  void Build(const ChainInputs& chain, Work& work);
  bool Empty() const { return n_ == 0; }

  // Keeps the rungs the times given need, for every later time (only one thread at a time, and
  // none solving meanwhile).
  void Prepare(std::span<const double> times, Work& work);

  // Members 1..count at t into results[1..count]; changes nothing of the plan, so that several
  // threads may solve at once. The rungs t needs that Prepare did not keep are worked out in
  // `scratch` and forgotten (for a single time, that is all it costs), with the same values. An
  // activity that every path builds only from exponentials below the floor is 0, as in the sum
  // over paths.
  void Solve(double t, MatrixScratch& scratch, std::span<DecayResult> results, Work& work) const;

 private:
  friend class MatrixScratch;
  struct Split;
  // The split the time t uses, or -1 for the whole chain.
  int SplitAt(double t) const;
  void PrepareLadder(double t, Work& work);
  // The foot, and each rung from the one below (true, and nothing else, once they stop
  // changing), n x n row-major.
  void ExactDiagonals(std::vector<long double>& e, std::vector<long double>& s, long double tau) const;
  void Foot(std::vector<long double>& e, std::vector<long double>& s, std::vector<long double>& columns,
            Work& work) const;
  bool Square(const std::vector<long double>& e, const std::vector<long double>& s, int rung,
              std::vector<long double>& next_e, std::vector<long double>& next_s,
              std::vector<long double>& columns, std::vector<int>& last, Work& work) const;
  // The factor of the rung at 2^j, kept or worked out in `scratch`.
  void Rung(int j, MatrixScratch& scratch, Work& work) const;
  // Activities and integrals at t into scratch.a_ and scratch.s_, not yet floored.
  void SolveValues(double t, MatrixScratch& scratch, Work& work) const;
  void SolveWhole(double t, MatrixScratch& scratch, Work& work) const;
  // A factor of the rung at 2^j, E at e and S at s (kept, or n x n), on the vector in
  // `scratch`; `settled`: a rung beyond the last that changed.
  void Factor(const long double* e, const long double* s, bool packed, int j, bool settled,
              MatrixScratch& scratch) const;

  int n_ = 0;
  std::vector<long double> lambda_;
  std::vector<long double> initial_;
  std::vector<std::vector<int>> predecessors_;  // those that count: lambda not 0
  std::vector<long double> rates_;              // L, n x n, row-major
  long double shift_ = 0;                       // lambda_max
  int foot_ = 0;                                // the ladder's first power of two
  // (L + shift I)^k A(0) and w_k = sum over i < k of shift^(k-1-i) (L + shift I)^i A(0).
  std::vector<std::vector<long double>> powers_, integrals_;
  // The rungs at 2^(foot_ + k), E then S, each its rows one after the other (row d: its entries
  // 0..d), rung_size_ entries each.
  std::vector<long double> ladder_;
  int rungs_ = 0;
  std::size_t rung_size_ = 0;
  // Set once a rung equals the one below it but for the integrals of the members that do not
  // decay (which double): every rung above is then that one, with those integrals 2^j.
  bool settled_ = false;
  // The top rung in full, n x n row-major, to square on.
  std::vector<long double> top_e_, top_s_;
  std::vector<Split> splits_;  // by their gap, the lowest first
};

// What one thread needs to solve a plan at one time.
class MatrixScratch {
 public:
  explicit MatrixScratch(const MatrixPlan& plan);
  ~MatrixScratch();
  MatrixScratch(MatrixScratch&&) noexcept;
  MatrixScratch& operator=(MatrixScratch&&) noexcept;

 private:
  friend class MatrixPlan;
  std::vector<long double> a_, s_, next_a_, next_s_;
  std::vector<bool> reached_, above_floor_;
  // The rung worked out last at the time being solved, where it is not kept (-1: none).
  int rung_ = -1;
  bool settled_ = false;
  std::vector<long double> rung_e_, rung_s_, square_e_, square_s_, columns_;
  std::vector<int> last_;                               // where each of columns_'s columns ends
  std::vector<std::unique_ptr<MatrixScratch>> splits_;  // one for each split's slower chain
};
