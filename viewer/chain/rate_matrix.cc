#include "viewer/chain/rate_matrix.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "viewer/chain/exp_differences.h"

namespace {

// The n x n lower-triangular matrices of the rate-matrix solution, row-major; entries above the
// diagonal stay 0 and are never read.
using Matrix = std::vector<long double>;

// out = x * y, both lower triangular. Every product the chain's matrices make has terms of one
// sign (their entries off the diagonal are not negative), except those of the Taylor polynomial,
// whose diagonal is small. Each entry is summed in registers over the rows of y's column that
// can hold anything: from the first entry of x's row that is not 0. `columns` is room for y by
// columns.
//
// Entries below kNegligible come out as 0. Nothing the report shows can depend on them (they
// stay below 1e-600 however often the squarings multiply them), and products of numbers at the
// bottom of the range of long double are slow.
constexpr long double kNegligible = 1e-1000L;

void LowerProduct(const Matrix& x, const Matrix& y, Matrix& out, int n, Matrix& columns) {
  // y by columns, so that both factors of a sum are read in order.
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

}  // namespace

// With L the chain's lower-triangular rate matrix,
//   exp(t [[L, 0], [I, 0]]) = [[E, 0], [S, I]],  E = exp(t L),  S = integral of exp(s L) over 0..t,
// taken by scaling and squaring: t L / 2^s with a norm of at most 1/8, Taylor polynomials for E
// and S of degree n + 20 (past the longest path, so that no entry loses its leading terms), then
// s squarings [[E, 0], [S, I]]^2 = [[E E, 0], [S E + S, I]]. E and S have no negative entries,
// so the squarings add terms of one sign; their diagonals, where rounding would grow with every
// squaring, are set to their exact values e^(-lambda tau) and the decay integral after each.
std::vector<DecayResult> SolveByRateMatrix(const ChainInputs& chain, double time) {
  const int n = chain.count;
  const long double t = time;
  const auto size = static_cast<std::size_t>(n * n);
  auto at = [n](Matrix& m, int r, int c) -> long double& { return m[static_cast<std::size_t>(r * n + c)]; };
  std::vector<long double> lambda(static_cast<std::size_t>(n));
  for (int d = 0; d < n; ++d) lambda[static_cast<std::size_t>(d)] = chain.Lambda(d + 1);
  Matrix columns;

  Matrix x(size, 0.0L);
  long double norm = 0;
  for (int d = 0; d < n; ++d) {
    const long double ld = lambda[static_cast<std::size_t>(d)];
    at(x, d, d) = -ld * t;
    long double row = ld * t;
    for (int k = 1; k <= chain.PredecessorCount(d + 1); ++k) {
      const int p = chain.Predecessor(d + 1, k) - 1;
      if (lambda[static_cast<std::size_t>(p)] == 0) continue;
      const long double entry = ld * static_cast<long double>(chain.Fraction(d + 1, p + 1)) * t;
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
    LowerProduct(x, r, product, n, columns);
    const long double divisor = k;
    for (std::size_t e = 0; e < size; ++e) r[e] = product[e] / divisor;
    for (int d = 0; d < n; ++d) at(r, d, d) += 1;
  }
  Matrix e(size, 0.0L), s(size, 0.0L);
  LowerProduct(x, r, e, n, columns);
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
    LowerProduct(s, e, next, n, columns);
    for (std::size_t k = 0; k < size; ++k) s[k] += next[k];
    LowerProduct(e, e, next, n, columns);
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
    bool from_any = chain.Initial(d + 1) != 0;
    for (int k = 1; k <= chain.PredecessorCount(d + 1); ++k) {
      const auto p = static_cast<std::size_t>(chain.Predecessor(d + 1, k) - 1);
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
      const long double a = chain.Initial(c + 1);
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
