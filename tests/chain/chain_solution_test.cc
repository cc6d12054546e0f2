// The chain solution at the report time: paths, their Bateman solutions, energies and the
// truncation member. Expected values are closed forms, values worked out to 21 digits outside
// this code, or the matrix exponential of reference_solution.h.
#include "viewer/chain/chain_solution.h"

#include <cmath>
#include <functional>

#include "tests/chain/chain_fixture.h"
#include "tests/chain/crafted_chains.h"
#include "tests/chain/reference_solution.h"

namespace {

constexpr long double kT = kReportTime;

// Long double values of a double computation agree to about 1e-16; the solution keeps about
// 1e-17 on these paths, so 1e-14 leaves room and still catches any wrong term.
constexpr double kClose = 1e-14;

void ExpectClose(long double actual, long double expected, double relative, const char* what) {
  if (expected == 0) {
    EXPECT_EQ(actual, 0) << what;
    return;
  }
  EXPECT_LE(std::fabs(static_cast<double>((actual - expected) / expected)), relative)
      << what << ": " << static_cast<double>(actual) << " against " << static_cast<double>(expected);
}

// A linear path, top first, from dimensionless decay constants x = lambda t and the fractions
// between neighbours; the top has initial activity 1.
DecayResult Path(const std::vector<long double>& x, const std::vector<double>& fraction) {
  const std::size_t m = x.size();
  std::vector<double> a(m, 0.0);
  a[0] = 1;
  std::vector<long double> lambda(m), c(m);
  for (std::size_t j = 0; j < m; ++j) lambda[j] = x[j] / kT;
  for (std::size_t j = 0; j + 1 < m; ++j) c[j] = lambda[j] * fraction[j];
  c[m - 1] = lambda[m - 1];
  return BatemanPath(a, c, lambda, kT);
}

// The same path by the reference: a chain in which member j + 1 is fed only by member j.
ReferenceMember ReferencePath(const std::vector<long double>& x, const std::vector<double>& fraction) {
  const std::size_t m = x.size();
  std::vector<long double> lambda(m);
  std::vector<std::vector<long double>> f(m, std::vector<long double>(m, 0.0L));
  for (std::size_t j = 0; j < m; ++j) lambda[j] = x[j] / kT;
  for (std::size_t j = 0; j + 1 < m; ++j) f[j + 1][j] = fraction[j];
  return ReferenceChainSolution(lambda, f, kT).back();
}

TEST(GuardedExpTest, FloorAtMinus229) {
  struct Case {
    long double x;
    long double expected;
  };
  const Case cases[] = {
      {0, 1},
      {-1, 0.367879441171442321596L},
      {-229, 3.52017005458447857598e-100L},  // the last exponent that is not cut
      {-229.0001L, 0},
      {-1e6L, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    ExpectClose(GuardedExp(c.x), c.expected, kClose, "e^x");
  }
}

TEST(DecayIntegralTest, DirectAndSeries) {
  struct Case {
    const char* what;
    long double x;         // lambda t
    long double expected;  // the integral over 0..kT
  };
  const Case cases[] = {
      {"a member that does not decay gets t", 0, kT},
      {"the series: t (1 - x/2) to 40 digits", 1e-20L, 3155799999.99999999998L},
      {"just below the switch", 0.99e-15L, kT * (1 - 0.99e-15L / 2)},
      {"just above it, without losing digits to 1 - e^-x", 1.01e-15L, kT * (1 - 1.01e-15L / 2)},
      {"x = 1e-3", 1e-3L, 3154222625.83520129395L},
      {"x = 1", 1, 1994846059.55116232151L},
      {"past the floor the integral is 1 / lambda", 1e4L, kT / 1e4L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ExpectClose(DecayIntegral(c.x / kT, kT), c.expected, 1e-17, "integral");
  }
}

// The parent alone: A(t)/Ao = e^-lambda t, 0 once lambda t passes 229, and
// nt/Ao = (1 - e^-lambda t) / lambda.
TEST(BatemanPathTest, TheParentAlone) {
  struct Case {
    long double x;
    long double activity, transformations;
  };
  const Case cases[] = {
      {1e-20L, 0.99999999999999999999L, 3155799999.99999999998L},
      {1e-3L, 0.999000499833374991668L, 3154222625.83520129395L},
      {1, 0.367879441171442321596L, 1994846059.55116232151L},
      {50, 1.92874984796391778302e-22L, 63116000.0L},
      {228.9L, 3.89038957100753079993e-100L, 13786806.4657055482744L},
      {229.1L, 0, 13774770.8424268878219L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<double>(c.x));
    const DecayResult r = Path({c.x}, {});
    // x itself is rounded on its way through lambda = x / t, which moves e^-x by x times that.
    ExpectClose(r.activity, c.activity, 1e-15 * std::fmax(1.0, static_cast<double>(c.x)), "A(t)/Ao");
    ExpectClose(r.transformations, c.transformations, kClose, "nt/Ao");
  }
}

// f x2 / (x2 - x1) (e^-x1 - e^-x2), and its integral, worked out to 21 digits.
TEST(BatemanPathTest, ParentAndDaughter) {
  struct Case {
    const char* what;
    double f;
    long double x1, x2;
    long double activity, transformations;
  };
  const Case cases[] = {
      {"both of the order of the report time", 1.0, 1, 2, 0.465088315869659259403L, 1260983205.9404269761L},
      {"a long-lived parent: the daughter in equilibrium", 0.3, 1e-8L, 5, 0.297978613496231601863L,
       758667813.572018477947L},
      {"a long-lived daughter", 1.0, 5, 1e-3L, 0.000198492209008659636842L, 505564.182529134642401L},
      {"a parent past the floor", 0.5, 300, 1e-2L, 0.0000165013806085064177735L, 52160.9742342113457084L},
      {"both long gone: every decay of the parent counted, 1 / lambda1", 1.0, 1e5L, 2e5L, 0, 31558.0L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DecayResult r = Path({c.x1, c.x2}, {c.f});
    ExpectClose(r.activity, c.activity, 1e-15 * std::fmax(1.0, static_cast<double>(c.x1)), "A(t)/Ao");
    ExpectClose(r.transformations, c.transformations, kClose, "nt/Ao");
  }
}

// The limits of the Bateman solution when decay constants repeat: for k equal ones after the
// parent's, A = f (x^(k-1) / (k-1)!) e^-x per link, and the integral
// (f / lambda) (1 - e^-x (1 + x + ... + x^(k-1) / (k-1)!)).
TEST(BatemanPathTest, EqualDecayConstants) {
  const long double x = 2.5L;
  const long double lambda = x / kT;
  {
    SCOPED_TRACE("two equal");
    const DecayResult r = Path({x, x}, {0.8});
    ExpectClose(r.activity, 0.8L * x * std::exp(-x), kClose, "A(t)/Ao");
    ExpectClose(r.transformations, 0.8L / lambda * (1 - std::exp(-x) * (1 + x)), kClose, "nt/Ao");
  }
  {
    SCOPED_TRACE("three equal");
    const DecayResult r = Path({x, x, x}, {0.5, 0.4});
    ExpectClose(r.activity, 0.2L * x * x / 2 * std::exp(-x), kClose, "A(t)/Ao");
    ExpectClose(r.transformations, 0.2L / lambda * (1 - std::exp(-x) * (1 + x + x * x / 2)), kClose, "nt/Ao");
  }
  struct Case {
    const char* what;
    std::vector<long double> x;
    std::vector<double> f;
  };
  const Case cases[] = {
      {"two equal among others", {3e-4L, 2.5L, 40, 2.5L}, {1.0, 0.6, 1.0}},
      {"the parent's equal to the last", {0.7L, 1e3L, 0.7L}, {1.0, 1.0}},
      {"equal and a fraction of a unit in the last place apart",
       {1.0L, std::nextafter(1.0L, 2.0L), std::nextafter(std::nextafter(1.0L, 2.0L), 2.0L)},
       {1.0, 1.0}},
      {"one part in 1e12 apart", {0.02L, 0.02L * (1 + 1e-12L), 5}, {0.9, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DecayResult r = Path(c.x, c.f);
    const ReferenceMember expected = ReferencePath(c.x, c.f);
    ExpectClose(r.activity, expected.activity, 1e-12, "A(t)/Ao");
    ExpectClose(r.transformations, expected.transformations, 1e-12, "nt/Ao");
    EXPECT_TRUE(std::isfinite(r.activity) && std::isfinite(r.transformations));
  }
}

// Paths whose Bateman terms cancel to far below their own size: a short-lived parent ahead of
// many long-lived members, whose product of small lambda t makes the late members' values tiny.
// Summed term by term they would keep only rounding noise there; the result must still have every
// shown digit.
TEST(BatemanPathTest, PathsWhoseTermsCancel) {
  struct Case {
    const char* what;
    std::vector<long double> x;
    std::vector<double> f;
  };
  const Case cases[] = {
      {"a short-lived parent and a run of long-lived members",
       {1.9e5L, 5.3L, 1.47e-2L, 1.9e-4L, 1.5e-8L, 1.5e3L, 1.1e6L, 2.8e-4L, 9.2e-4L, 4.3e-2L, 2.9e2L, 1e7L,
        1.1e6L},
       {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 2e-4}},
      {"very long-lived members one after another", {6.4e-12L, 1e-14L, 3e-14L, 5e-3L}, {1.0, 1.0, 1.0}},
      {"a cluster of close decay constants",
       {0.5L, 0.51L, 0.52L, 0.53L, 0.54L, 0.55L, 0.56L, 0.57L},
       {1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
      {"a spread between clusters of the width the evaluation switches at",
       {0.05L, 7.9L, 8.1L, 16.2L, 15.9L, 24.0L, 1.0L},
       {1.0, 1.0, 1.0, 1.0, 1.0, 1.0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (std::size_t m = 2; m <= c.x.size(); ++m) {
      SCOPED_TRACE(m);
      const std::vector<long double> x(c.x.begin(), c.x.begin() + static_cast<std::ptrdiff_t>(m));
      const std::vector<double> f(c.f.begin(), c.f.begin() + static_cast<std::ptrdiff_t>(m - 1));
      const DecayResult r = Path(x, f);
      const ReferenceMember expected = ReferencePath(x, f);
      ExpectClose(r.activity, expected.activity, 1e-10, "A(t)/Ao");
      ExpectClose(r.transformations, expected.transformations, 1e-10, "nt/Ao");
    }
  }
}

// Decay constants on either side of the exponential floor (lambda t = 229): a term whose
// exponential was floored to 0 may hide a partner of the other sign as large as itself, so such
// a start is evaluated as a divided difference, which gives the exact value however far below
// the floor its terms are. Only an activity built from floored exponentials alone is 0.
TEST(BatemanPathTest, DecayConstantsAcrossTheExponentialFloor) {
  struct Case {
    const char* what;
    std::vector<long double> x;
    std::vector<double> f;
    long double activity;  // -1: the reference's
  };
  const Case cases[] = {
      // f x2 / (x1 - x2) (e^-x2 - e^-x1), worked out to 21 digits: 8.061E-98, not 1.682E-94.
      {"the parent just past the floor, the daughter just before it",
       {229.0001L, 228.9999L},
       {1.0},
       8.06118591826371120262e-98L},
      {"the other way round", {228.9999L, 229.0001L}, {1.0}, -1},
      {"three members straddling it", {229.0002L, 228.9999L, 229.0001L}, {1.0, 0.5}, -1},
      {"a daughter of equal decay constant past it", {228.9L, 229.1L, 229.1L}, {1.0, 1.0}, -1},
      {"every exponential floored: 0", {229.1L, 229.2L}, {1.0}, 0},
      {"every exponential floored, equal decay constants: 0", {300, 300, 300}, {1.0, 1.0}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DecayResult r = Path(c.x, c.f);
    const ReferenceMember expected = ReferencePath(c.x, c.f);
    ExpectClose(r.activity, c.activity >= 0 ? c.activity : expected.activity, 1e-9, "A(t)/Ao");
    ExpectClose(r.transformations, expected.transformations, 1e-12, "nt/Ao");
  }
}

// A path longer than any chain the report builds: its divided differences are worked out over
// as many nodes as it has (close decay constants put them all in one series).
TEST(BatemanPathTest, APathLongerThanAnyChain) {
  for (const std::size_t m : {41, 60}) {
    SCOPED_TRACE(m);
    std::vector<long double> x;
    for (std::size_t j = 0; j < m; ++j) x.push_back(0.5L + 1e-3L * static_cast<long double>(j));
    const std::vector<double> f(m - 1, 1.0);
    const DecayResult r = Path(x, f);
    const ReferenceMember expected = ReferencePath(x, f);
    ExpectClose(r.activity, expected.activity, 1e-10, "A(t)/Ao");
    ExpectClose(r.transformations, expected.transformations, 1e-10, "nt/Ao");
  }
}

TEST(BatemanPathTest, ClusterWidthBoundary) {
  // Nodes either side of the width at which the evaluation switches from its series to the
  // difference recurrence; both sides must agree with the reference.
  for (long double gap : {7.9L, 8.0L, 8.1L, 16.0L}) {
    SCOPED_TRACE(static_cast<double>(gap));
    const std::vector<long double> x = {0.3L, 0.3L + gap / 2, 0.3L + gap, 0.3L + gap};
    const std::vector<double> f = {1.0, 0.5, 1.0};
    const DecayResult r = Path(x, f);
    const ReferenceMember expected = ReferencePath(x, f);
    ExpectClose(r.activity, expected.activity, 1e-12, "A(t)/Ao");
    ExpectClose(r.transformations, expected.transformations, 1e-12, "nt/Ao");
  }
}

// A member that does not decay (lambda 0) keeps what it has and passes nothing on.
TEST(BatemanPathTest, AMemberThatDoesNotDecay) {
  {
    SCOPED_TRACE("the parent alone: e^0 and t");
    const DecayResult r = Path({0}, {});
    EXPECT_EQ(r.activity, 1.0);
    EXPECT_EQ(r.transformations, static_cast<double>(kT));
  }
  struct Case {
    const char* what;
    std::vector<long double> x;
  };
  const Case cases[] = {
      {"its daughter gets nothing", {0, 1}},
      {"at the end: no activity, no transformations", {1, 0}},
      {"in the middle: nothing passes it", {1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const DecayResult r = Path(c.x, std::vector<double>(c.x.size() - 1, 1.0));
    EXPECT_EQ(r.activity, 0.0);
    EXPECT_EQ(r.transformations, 0.0);
  }
}

TEST(BatemanPathTest, OnlyStartsWithAnInitialActivityCount) {
  const std::vector<double> a = {0.0, 0.0};
  const std::vector<long double> lambda = {1 / kT, 2 / kT};
  const std::vector<long double> c = {1 / kT, 2 / kT};
  const DecayResult r = BatemanPath(a, c, lambda, kT);
  EXPECT_EQ(r.activity, 0.0);
  EXPECT_EQ(r.transformations, 0.0);
}

// The reference itself against the closed forms it is trusted for.
TEST(ReferenceSolutionTest, AgreesWithClosedForms) {
  const auto alone = ReferencePath({1}, {});
  ExpectClose(alone.activity, 0.367879441171442321596L, 1e-15, "A(t)/Ao alone");
  ExpectClose(alone.transformations, 1994846059.55116232151L, 1e-15, "nt/Ao alone");
  const auto pair = ReferencePath({1e-8L, 5}, {0.3});
  ExpectClose(pair.activity, 0.297978613496231601863L, 1e-15, "A(t)/Ao daughter");
  ExpectClose(pair.transformations, 758667813.572018477947L, 1e-15, "nt/Ao daughter");
  const auto tiny = ReferencePath({5, 1e-3L}, {1.0});
  ExpectClose(tiny.activity, 0.000198492209008659636842L, 1e-15, "A(t)/Ao long-lived daughter");
  const auto equal = ReferencePath({2.5L, 2.5L, 2.5L}, {0.5, 0.4});
  ExpectClose(equal.activity, 0.2L * 2.5L * 2.5L / 2 * std::exp(-2.5L), 1e-15, "A(t)/Ao three equal");
}

class SolveMemberTest : public ChainFixture {
 protected:
  // A chain set up directly: decay constants from x = lambda t, fractions (daughter, parent).
  void SetChain(const std::vector<long double>& x, const std::vector<std::tuple<int, int, double>>& links) {
    DecayChain.MemberCount = static_cast<int>(x.size());
    ClearBranchFractions();
    for (std::size_t i = 0; i < x.size(); ++i) {
      DecayChain.MemberName[i + 1] = "Mm-" + std::to_string(i + 1) + (i + 1 < 10 ? "   " : "  ");
      DecayChain.DecayConstant[i + 1] = x[i] / kT;
    }
    for (const auto& [d, p, f] : links) DecayChain.BranchFraction[d][p] = f;
    FindPredecessors();
  }
  // Seven members in ranks, each member of one rank feeding both of the next.
  void SetLattice() {
    SetChain({0.3L, 1.1L, 0.02L, 4, 0.6L, 2.2L, 0.9L}, {{2, 1, 0.4},
                                                        {3, 1, 0.6},
                                                        {4, 2, 0.5},
                                                        {5, 2, 0.5},
                                                        {4, 3, 0.25},
                                                        {5, 3, 0.75},
                                                        {6, 4, 1.0},
                                                        {6, 5, 0.5},
                                                        {7, 5, 0.5},
                                                        {7, 6, 1.0}});
  }
  std::vector<ReferenceMember> Reference() {
    const std::size_t n = static_cast<std::size_t>(DecayChain.MemberCount);
    std::vector<long double> lambda(n);
    std::vector<std::vector<long double>> f(n, std::vector<long double>(n, 0.0L));
    for (std::size_t i = 0; i < n; ++i) {
      lambda[i] = DecayChain.DecayConstant[i + 1];
      for (std::size_t p = 0; p < i; ++p) f[i][p] = DecayChain.BranchFraction[i + 1][p + 1];
    }
    return ReferenceChainSolution(lambda, f, kT);
  }
};

// P -> A -> D and P -> B -> D: D gets the sum of both paths, which are the two linear chains
// P -> A -> D and P -> B -> D on their own.
TEST_F(SolveMemberTest, ADaughterByTwoPaths) {
  SetChain({0.2L, 3, 0.05L, 1.5L}, {{2, 1, 0.7}, {3, 1, 0.3}, {4, 2, 1.0}, {4, 3, 1.0}});
  const DecayResult d = SolveMember(4, kReportTime);
  const ReferenceMember through_a = ReferencePath({0.2L, 3, 1.5L}, {0.7, 1.0});
  const ReferenceMember through_b = ReferencePath({0.2L, 0.05L, 1.5L}, {0.3, 1.0});
  ExpectClose(d.activity, through_a.activity + through_b.activity, 1e-13, "A(t)/Ao");
  ExpectClose(d.transformations, through_a.transformations + through_b.transformations, 1e-13, "nt/Ao");
  const std::vector<ReferenceMember> whole = Reference();
  for (int q = 1; q <= 4; ++q) {
    SCOPED_TRACE(q);
    const DecayResult r = SolveMember(q, kReportTime);
    ExpectClose(r.activity, whole[static_cast<std::size_t>(q - 1)].activity, 1e-13, "A(t)/Ao");
    ExpectClose(r.transformations, whole[static_cast<std::size_t>(q - 1)].transformations, 1e-13, "nt/Ao");
  }
}

// Every path from the parent, through choices at several members: a lattice where each member
// of one rank feeds both of the next.
TEST_F(SolveMemberTest, EveryPathOnce) {
  SetLattice();
  const std::vector<ReferenceMember> whole = Reference();
  for (int q = 1; q <= 7; ++q) {
    SCOPED_TRACE(q);
    const DecayResult r = SolveMember(q, kReportTime);
    ExpectClose(r.activity, whole[static_cast<std::size_t>(q - 1)].activity, 1e-13, "A(t)/Ao");
    ExpectClose(r.transformations, whole[static_cast<std::size_t>(q - 1)].transformations, 1e-13, "nt/Ao");
  }
}

// Chains whose paths multiply, 40 members: each member decaying into the next two (some 10^8
// paths into the last), into the next four, or into every later one (2^38). Such a chain is
// solved over its rate matrix; every member agrees with the reference, and an activity that
// every path builds from floored exponentials alone is 0, as it is in the sum over paths.
TEST_F(SolveMemberTest, ChainsWhosePathsMultiply) {
  struct Case {
    const char* what;
    int daughters;  // 0: every later member
    std::function<long double(int)> x;
  };
  const Case cases[] = {
      {"two daughters, decay constants spread", 2, [](int k) { return std::pow(10.0L, (k * 7 % 11) - 5); }},
      {"four daughters, nearly equal ones", 4, [](int k) { return 2 * (1 + k * 1e-7L); }},
      {"every later member, short and long ones", 0, [](int k) { return k % 2 ? 1e30L : 1e-20L; }},
      {"two daughters, all past the floor but one", 2, [](int k) { return k == 20 ? 5.0L : 300.0L + k; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<long double> x;
    std::vector<std::tuple<int, int, double>> links;
    for (int k = 1; k <= 40; ++k) {
      x.push_back(c.x(k));
      const int last = c.daughters == 0 ? 40 : std::min(40, k + c.daughters);
      for (int d = k + 1; d <= last; ++d) links.emplace_back(d, k, 1.0 / (last - k));
    }
    SetChain(x, links);
    const std::vector<ReferenceMember> whole = Reference();
    bool floored_alone = true;  // every member so far past the floor
    for (int q = 1; q <= 40; ++q) {
      SCOPED_TRACE(q);
      floored_alone = floored_alone && x[static_cast<std::size_t>(q - 1)] > 229;
      const DecayResult r = SolveMember(q, kReportTime);
      const ReferenceMember& expected = whole[static_cast<std::size_t>(q - 1)];
      if (floored_alone) {
        EXPECT_EQ(r.activity, 0.0);
      } else if (expected.activity > 1e-95L) {
        ExpectClose(r.activity, expected.activity, 1e-12, "A(t)/Ao");
      }
      ExpectClose(r.transformations, expected.transformations, 1e-12, "nt/Ao");
    }
  }
}

// The crafted chains of the benchmark, 40 members in every shape and with every pattern of
// half-lives, at times from a second to a thousand million years: each member's activity and
// transformations within 1e-10 of the reference (the part of it a Bateman sum's rounding may
// reach and be taken as it stands: six digits to spare behind the four the report shows).
// Below 1e-95 the exponential floor may have made an activity 0 that the reference keeps; and
// below the range of double (1e-300 here) a value can hold no four digits: there it need only
// be as small.
TEST_F(SolveMemberTest, CraftedChainsAtManyTimes) {
  const double year = 365.2425 * 86400;
  const double times[] = {1, 86400, kReportTime, 1e6 * year, 1e9 * year};
  auto agree = [](long double solved, long double expected, const char* what) {
    if (expected < 1e-300L) {
      EXPECT_LT(solved, 1e-280L) << what;
      return;
    }
    EXPECT_LE(std::fabs(static_cast<double>((solved - expected) / expected)), 1e-10)
        << what << ": " << static_cast<double>(solved) << " against " << static_cast<double>(expected);
  };
  for (const CraftedShape& shape : CraftedShapes()) {
    for (const CraftedPattern& pattern : CraftedPatterns()) {
      SCOPED_TRACE(std::string(shape.name) + ", " + pattern.name);
      SetUpCraftedChain(40, shape, pattern);
      for (const double t : times) {
        SCOPED_TRACE(t);
        const std::size_t n = 40;
        std::vector<long double> lambda(n);
        std::vector<std::vector<long double>> f(n, std::vector<long double>(n, 0.0L));
        for (std::size_t i = 0; i < n; ++i) {
          lambda[i] = DecayChain.DecayConstant[i + 1];
          for (std::size_t p = 0; p < i; ++p) f[i][p] = DecayChain.BranchFraction[i + 1][p + 1];
        }
        const std::vector<ReferenceMember> reference = ReferenceChainSolution(lambda, f, t);
        for (int q = 1; q <= 40; ++q) {
          SCOPED_TRACE(q);
          const DecayResult r = SolveMember(q, t);
          ASSERT_TRUE(std::isfinite(r.activity) && std::isfinite(r.transformations));
          const ReferenceMember& expected = reference[static_cast<std::size_t>(q - 1)];
          if (expected.activity > 1e-95L || expected.activity < 1e-300L)
            agree(r.activity, expected.activity, "A(t)/Ao");
          agree(r.transformations, expected.transformations, "nt/Ao");
        }
      }
    }
  }
}

// The times SolveChainAhead works out, and those asked for one after another (as a mixture's
// chains and a search for a time are, the chain keeping what it works out for the next time), are
// to the bit those each time gives alone (a fresh chain each time: another is solved in between),
// whichever method the chain takes and whatever the times around it, later or earlier.
TEST_F(SolveMemberTest, TimesSolvedAheadOrOneAfterAnotherAreThoseSolvedAlone) {
  const double year = 365.2425 * 86400;
  const std::vector<double> times = {1, 86400, kReportTime, 1e6 * year, 1e9 * year, 86400, 1e3 * year};
  struct Case {
    const char* what;
    std::function<void()> set_up;
  };
  const Case cases[] = {
      {"paths that branch and join", [&] { SetLattice(); }},
      {"four daughters, spread", [] { SetUpCraftedChain(40, CraftedShapes()[2], CraftedPatterns()[0]); }},
      {"every later member, short, long",
       [] { SetUpCraftedChain(40, CraftedShapes()[4], CraftedPatterns()[5]); }},
      {"a line, near-equal", [] { SetUpCraftedChain(40, CraftedShapes()[0], CraftedPatterns()[2]); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::vector<DecayResult>> alone;
    for (const double t : times) {
      SetChain({1}, {});  // another chain
      SolveChain(t);
      c.set_up();
      std::vector<DecayResult> members;
      for (int q = 1; q <= DecayChain.MemberCount; ++q) members.push_back(SolveMember(q, t));
      alone.push_back(members);
    }
    for (const bool ahead : {true, false}) {
      SCOPED_TRACE(ahead ? "solved ahead" : "one after another");
      SetChain({1}, {});
      SolveChain(1);
      c.set_up();
      if (ahead) SolveChainAhead(times);
      for (std::size_t k = 0; k < times.size(); ++k) {
        SCOPED_TRACE(times[k]);
        SolveChain(times[k]);
        for (int q = 1; q <= DecayChain.MemberCount; ++q) {
          const DecayResult& a = alone[k][static_cast<std::size_t>(q - 1)];
          EXPECT_EQ(DecayChain.Activity[q], a.activity) << q;
          EXPECT_EQ(DecayChain.Transformations[q], a.transformations) << q;
        }
      }
    }
  }
}

// The activity table: the members in order until one that can not be solved. A half-life that
// can not be used, or numbers that would not be finite (an energy of 1e308 MeV per decay times
// the member's transformations), stop it before that member, with a note; only a whole table is
// solved.
TEST_F(SolveMemberTest, TheTableStopsBeforeAMemberThatCanNotBeSolved) {
  struct Case {
    const char* what;
    int unusable;   // the member whose half-life can not be used, 0 for none
    double energy;  // electron energy of member 3
    int rows;
    std::vector<std::string> notes;
  };
  const Case cases[] = {
      {"every member solved", 0, 0.5, 4, {}},
      {"the half-life of member 3",
       3,
       0.5,
       2,
       {" The half-life of Mm-3 can not be used; the chain is shown only up to the member before it."}},
      {"the half-life of the parent",
       1,
       0.5,
       0,
       {" The half-life of Mm-1 can not be used; the chain can not be solved."}},
      {"numbers beyond the range of double",
       0,
       1e308,
       2,
       {" The numbers of Mm-3 are out of range; the chain is shown only up to the member before it."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetChain({0.1L, 1, 1e-3L, 2}, {{2, 1, 1.0}, {3, 2, 1.0}, {4, 3, 1.0}});
    DecayChain.HalfLifeUnusable.fill(false);
    if (c.unusable > 0) DecayChain.HalfLifeUnusable[c.unusable] = true;
    for (int i = 1; i <= 4; ++i) DecayChain.MemberElectron[i] = i == 3 ? c.energy : 0.5;
    DecayChain.Notes.clear();
    SolveChain(kReportTime);
    EXPECT_EQ(DecayChain.RowsSolved, c.rows);
    EXPECT_EQ(DecayChain.ChainSolved, c.notes.empty());
    EXPECT_EQ(DecayChain.Notes, c.notes);
    for (int i = 1; i <= DecayChain.RowsSolved; ++i) {
      EXPECT_EQ(DecayChain.Activity[i], SolveMember(i, kReportTime).activity);
      EXPECT_TRUE(std::isfinite(DecayChain.CumulativeElectron[i]));
    }
  }
}

TEST_F(SolveMemberTest, MembersNoPathFromTheParentReaches) {
  // Member 3 is fed only through a fraction of 0, member 4 only by member 3.
  SetChain({1, 2, 3, 4}, {{2, 1, 1.0}, {3, 1, 0.0}, {4, 3, 1.0}});
  for (int q : {3, 4}) {
    SCOPED_TRACE(q);
    const DecayResult r = SolveMember(q, kReportTime);
    EXPECT_EQ(r.activity, 0.0);
    EXPECT_EQ(r.transformations, 0.0);
  }
  EXPECT_GT(SolveMember(2, kReportTime).activity, 0.0);
}

TEST_F(SolveMemberTest, EnergiesAddUpMemberAfterMember) {
  DecayChain.MemberCount = 3;
  const double alpha[] = {5.0, 0.0, 2.0}, electron[] = {0.1, 0.5, 0.0}, photon[] = {0.0, 1.0, 0.25};
  for (int i = 1; i <= 3; ++i) {
    DecayChain.MemberAlpha[i] = alpha[i - 1];
    DecayChain.MemberElectron[i] = electron[i - 1];
    DecayChain.MemberPhoton[i] = photon[i - 1];
  }
  ResetEnergySums();
  AccumulateEnergies(1, 100);
  AccumulateEnergies(2, 10);
  AccumulateEnergies(3, 4);
  const double expected[3][3] = {{500, 10, 0}, {500, 15, 10}, {508, 15, 11}};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(DecayChain.CumulativeAlpha[i], expected[i - 1][0]);
    EXPECT_EQ(DecayChain.CumulativeElectron[i], expected[i - 1][1]);
    EXPECT_EQ(DecayChain.CumulativePhoton[i], expected[i - 1][2]);
  }
  ResetEnergySums();
  AccumulateEnergies(1, 1);
  EXPECT_EQ(DecayChain.CumulativeAlpha[1], 5.0) << "a new report starts from 0";
}

TEST(TruncationMemberTest, Examples) {
  struct Case {
    const char* what;
    std::vector<double> electron, photon;
    int expected;
  };
  const Case cases[] = {
      {"photon 1, 50, 99.5, 100: from member 3 on at least 99 %", {0, 0, 0, 0}, {1, 50, 99.5, 100}, 3},
      {"photon 1, 2, 3, 100: only the last", {0, 0, 0, 0}, {1, 2, 3, 100}, 4},
      {"exactly 99 % is enough", {0, 0, 0}, {1, 99, 100}, 2},
      {"the first member already carries 99 % of both", {99.5, 99.6, 100}, {10, 10, 10}, 1},
      {"the later of the two cuts", {1, 2, 100}, {1, 100, 100}, 3},
      {"no energy of either kind", {0, 0, 0}, {0, 0, 0}, 1},
      {"a single member", {3}, {4}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int n = static_cast<int>(c.photon.size());
    for (int i = 1; i <= n; ++i) {
      DecayChain.CumulativeElectron[i] = c.electron[static_cast<std::size_t>(i - 1)];
      DecayChain.CumulativePhoton[i] = c.photon[static_cast<std::size_t>(i - 1)];
      DecayChain.CumulativeAlpha[i] = 1e6 * i;  // plays no part
    }
    EXPECT_EQ(TruncationMember(n), c.expected);
  }
}

}  // namespace
