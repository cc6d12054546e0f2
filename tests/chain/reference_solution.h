// An independent solution of a decay chain for the tests: the matrix exponential of the whole
// chain, not a sum over paths.
//
// With activities A (A_1(0) = 1, the others 0) and their integrals S, the chain is the linear
// system
//   A_d' = lambda_d (sum over p of f(d, p) A_p - A_d),   S_d' = A_d,
// and [A(t); S(t)] is the first column of exp(t B), B the 2n x 2n matrix of that system. exp is
// taken by scaling and squaring: t B / 2^s with a norm of at most 1/8, a Taylor polynomial of
// degree 90 (more than the longest path of a 40-member chain, so no entry is cut), then s
// squarings. B is lower triangular when every member stands after its parents, and its
// off-diagonal entries are not negative, so every product in the squarings adds terms of one
// sign; the diagonal, which repeated squaring would otherwise carry with a relative error
// growing as 2^s, is set to its exact exponentials after every squaring. What is left is a
// relative error of about 1e-15 on every entry, tiny ones included, far below the four digits
// the report shows.
#pragma once

#include <cmath>
#include <cstddef>
#include <vector>

struct ReferenceMember {
  long double activity = 0;
  long double transformations = 0;
};

// `lambda` per member (per second; 0 for a member that does not decay), `fraction[d][p]` the
// fraction of member p's decays that produce member d, only for d > p (other entries are not
// read), t in seconds. Member 0 is the parent.
inline std::vector<ReferenceMember> ReferenceChainSolution(
    const std::vector<long double>& lambda, const std::vector<std::vector<long double>>& fraction,
    long double t) {
  const std::size_t n = lambda.size();
  const std::size_t size = 2 * n;
  using Matrix = std::vector<long double>;  // row-major, size x size
  auto at = [size](Matrix& m, std::size_t r, std::size_t c) -> long double& { return m[r * size + c]; };

  Matrix b(size * size, 0.0L);
  for (std::size_t d = 0; d < n; ++d) {
    at(b, d, d) = -lambda[d] * t;
    for (std::size_t p = 0; p < d; ++p) at(b, d, p) = lambda[d] * fraction[d][p] * t;
    at(b, n + d, d) = t;
  }
  long double norm = 0;
  for (std::size_t r = 0; r < size; ++r) {
    long double row = 0;
    for (std::size_t c = 0; c < size; ++c) row += std::fabs(at(b, r, c));
    norm = std::fmax(norm, row);
  }
  int squarings = 0;
  long double scale = 1;
  while (norm * scale > 0.125L) {
    scale /= 2;
    ++squarings;
  }
  for (long double& v : b) v *= scale;

  auto multiply = [&](Matrix& x, Matrix& y) {
    Matrix product(size * size, 0.0L);
    for (std::size_t r = 0; r < size; ++r) {
      for (std::size_t k = 0; k <= r; ++k) {  // lower triangular
        const long double left = at(x, r, k);
        if (left == 0) continue;
        for (std::size_t c = 0; c <= k; ++c) product[r * size + c] += left * at(y, k, c);
      }
    }
    return product;
  };
  // The diagonal of exp(t B / 2^j): e^(-lambda t / 2^j) for the activities, 1 for the integrals.
  auto exact_diagonal = [&](Matrix& m, long double step) {
    for (std::size_t d = 0; d < n; ++d) {
      at(m, d, d) = std::exp(-lambda[d] * t * step);
      at(m, n + d, n + d) = 1;
    }
  };

  // Taylor polynomial by Horner's rule: I + X (I + X/2 (I + X/3 (...))).
  constexpr int kDegree = 90;
  Matrix e(size * size, 0.0L);
  for (std::size_t d = 0; d < size; ++d) at(e, d, d) = 1;
  for (int k = kDegree; k >= 1; --k) {
    Matrix next = multiply(b, e);
    for (long double& v : next) v /= k;
    for (std::size_t d = 0; d < size; ++d) at(next, d, d) += 1;
    e = std::move(next);
  }
  long double step = scale;
  exact_diagonal(e, step);
  for (int j = 0; j < squarings; ++j) {
    e = multiply(e, e);
    step *= 2;
    exact_diagonal(e, step);
  }

  std::vector<ReferenceMember> result(n);
  for (std::size_t d = 0; d < n; ++d) result[d] = {at(e, d, 0), at(e, n + d, 0)};
  return result;
}
