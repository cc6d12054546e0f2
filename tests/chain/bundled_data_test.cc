// Every chain of the bundled data set, solved as the report solves it, against the matrix
// exponential of reference_solution.h: the A(t)/Ao and nt/Ao texts of the report must agree. And
// the solution's own two methods, the sum over paths and the chain's rate matrix, each on every
// chain at several times: they too must give the same texts.
//
// The data folder is the one named by TARVIK_CHAIN_DATA in the environment, or else the one the
// build names (the data set it generates); it must hold ExtDC.NDX. Without one the test is
// skipped.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "tests/chain/chain_fixture.h"
#include "tests/chain/reference_solution.h"
#include "viewer/chain/bateman_paths.h"
#include "viewer/chain/chain_inputs.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/rate_matrix.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

namespace {

// The exponential floor of the solution (e^-229 = 3.5e-100) turns a value built only from
// exponentials below it into 0; the reference keeps them. Below this both count as nothing.
constexpr long double kBelowTheFloor = 1e-95L;
// Two values this close that still print differently lie on either side of a rounding
// boundary of the fourth digit: both are right.
constexpr long double kSameValue = 1e-12L;

std::filesystem::path DataFolder() {
  if (const char* named = std::getenv("TARVIK_CHAIN_DATA"); named != nullptr && *named != '\0') return named;
#ifdef TARVIK_CHAIN_DATA_DIR
  return TARVIK_CHAIN_DATA_DIR;
#else
  return {};
#endif
}

std::string Shown(long double v) { return FormatWithMask("##.###^^^^", v); }

struct Tally {
  int chains = 0, rows = 0, below_floor = 0, on_a_boundary = 0;
};

// Compares one value; returns how it agreed, or adds a failure.
void Compare(long double solved, long double reference, const char* what, Tally& tally,
             const char* against = "the reference") {
  if (Shown(solved) == Shown(reference)) return;
  if (solved < kBelowTheFloor && reference < kBelowTheFloor) {
    ++tally.below_floor;
    return;
  }
  if (std::fabs(solved - reference) <= kSameValue * std::fabs(reference)) {
    ++tally.on_a_boundary;
    return;
  }
  ADD_FAILURE() << what << ": " << Shown(solved) << " against " << against << " " << Shown(reference);
}

class BundledDataTest : public ChainFixture {
 protected:
  // A copy of the bundled index, open, and its nuclides, each the parent of a chain.
  void SetUp() override {
    ChainFixture::SetUp();
    const std::filesystem::path folder = DataFolder();
    const std::filesystem::path index = folder / "ExtDC.NDX";
    std::error_code error;
    if (folder.empty() || std::filesystem::file_size(index, error) < 2 * kIndexRecordLength) {
      GTEST_SKIP() << "no bundled data set at '" << index.string()
                   << "': build the sample data set or set TARVIK_CHAIN_DATA to a folder holding ExtDC.NDX";
    }
    std::filesystem::copy_file(index, dir_ / "DATA" / "ExtDC.NDX",
                               std::filesystem::copy_options::overwrite_existing);
    std::string open_error;
    ASSERT_TRUE(OpenNuclideIndex(&open_error)) << open_error;
    const IndexHeaderRecord range = NuclideRecordRange();
    ASSERT_LT(range.FirstNuclideRecord, range.LastNuclideRecord);
    for (int r = range.FirstNuclideRecord; r <= range.LastNuclideRecord; ++r) {
      ReadIndexRecord(r);
      parents_.emplace_back(CurrentIndexRecord.Nuclide());
    }
  }

  // The chain of `parent` as the report analyses it; the number of its nuclide members (the
  // fission member, which stands last, aside).
  static int AnalyseBundled(const std::string& parent) {
    // Any message on the screen would wait for a key the script does not have, and fail here.
    Analyse(parent);
    EXPECT_TRUE(DecayChain.Notes.empty()) << DecayChain.Notes.front();
    int n = DecayChain.MemberCount;
    if (n > 0 && IsFissionMember(DecayChain.MemberName[n])) --n;
    return n;
  }

  std::vector<std::string> parents_;
};

TEST_F(BundledDataTest, EveryChainAgreesWithTheMatrixExponential) {
  Tally tally;
  for (const std::string& parent : parents_) {
    SCOPED_TRACE(parent);
    const int n = AnalyseBundled(parent);
    ASSERT_GE(n, 1);

    std::vector<long double> lambda(static_cast<std::size_t>(n));
    std::vector<std::vector<long double>> fraction(lambda.size(),
                                                   std::vector<long double>(lambda.size(), 0.0L));
    for (int d = 1; d <= n; ++d) {
      lambda[static_cast<std::size_t>(d - 1)] = DecayChain.DecayConstant[d];
      for (int p = 1; p <= n; ++p) {
        const double f = DecayChain.BranchFraction[d][p];
        if (d == p || f == 0) continue;
        ASSERT_GT(d, p) << "every member stands after its parents";
        fraction[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(p - 1)] = f;
      }
    }
    const std::vector<ReferenceMember> reference = ReferenceChainSolution(lambda, fraction, kReportTime);
    ++tally.chains;
    for (int i = 1; i <= n; ++i) {
      SCOPED_TRACE(DecayChain.MemberName[i]);
      const DecayResult solved = SolveMember(i, kReportTime);
      const ReferenceMember& expected = reference[static_cast<std::size_t>(i - 1)];
      ASSERT_TRUE(std::isfinite(solved.activity) && std::isfinite(solved.transformations));
      Compare(solved.activity, expected.activity, "A(t)/Ao", tally);
      Compare(solved.transformations, expected.transformations, "nt/Ao", tally);
      ++tally.rows;
    }
  }
  std::cout << tally.chains << " chains, " << tally.rows << " member rows; " << tally.below_floor
            << " values below the exponential floor, " << tally.on_a_boundary << " on a rounding boundary\n";
  EXPECT_GT(tally.rows, tally.chains) << "the data set has chains with daughters";
}

// Beyond the four digits shown: every chain's activities and transformations as the solution
// gives them against the reference, at times from 1 s to 1e9 years. Sums over paths are taken
// where they are trusted to 1e-10; the chains with many members on their paths (the heavy
// actinides') are solved over their rate matrix, which leaves no more than rounding.
TEST_F(BundledDataTest, EveryChainAgreesWithTheMatrixExponentialToItsLastDigits) {
  const double year = 365.2425 * 86400;
  const double times[] = {1, 86400, 1e3 * 86400, kReportTime, 1e6 * year, 1e9 * year};
  struct Bound {
    const char* parent;
    long double relative;
  };
  // Over the paths, a sum within its bound of 1e-10 is within some 1e-11 of the exact value.
  constexpr long double kAnyChain = 1e-10L;
  const Bound by_matrix[] = {{"Cf-254", 1e-14L}, {"U-238", 1e-14L}, {"Pu-239", 1e-14L}, {"Fm-251", 1e-14L}};
  for (const std::string& parent : parents_) {
    SCOPED_TRACE(parent);
    const int n = AnalyseBundled(parent);
    const std::string name = parent.substr(0, parent.find_last_not_of(' ') + 1);
    long double bound = kAnyChain;
    for (const Bound& b : by_matrix) {
      if (name == b.parent) bound = b.relative;
    }
    std::vector<long double> lambda(static_cast<std::size_t>(n));
    std::vector<std::vector<long double>> fraction(lambda.size(),
                                                   std::vector<long double>(lambda.size(), 0.0L));
    for (int d = 1; d <= n; ++d) {
      lambda[static_cast<std::size_t>(d - 1)] = DecayChain.DecayConstant[d];
      for (int p = 1; p < d; ++p)
        fraction[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(p - 1)] =
            DecayChain.BranchFraction[d][p];
    }
    for (const double t : times) {
      SCOPED_TRACE(t);
      const std::vector<ReferenceMember> reference = ReferenceChainSolution(lambda, fraction, t);
      for (int q = 1; q <= n; ++q) {
        SCOPED_TRACE(DecayChain.MemberName[q]);
        const DecayResult solved = SolveMember(q, t);
        const ReferenceMember& expected = reference[static_cast<std::size_t>(q - 1)];
        for (const auto& [value, exact] : {std::pair{solved.activity, expected.activity},
                                           std::pair{solved.transformations, expected.transformations}}) {
          if (exact < kBelowTheFloor) continue;
          EXPECT_LE(std::fabs(value - exact), bound * exact) << value << " against " << exact;
        }
      }
    }
  }
}

TEST_F(BundledDataTest, PathSumsAndTheRateMatrixAgree) {
  const double year = 365.2425 * 86400;
  const double times[] = {0, 1, 86400, kReportTime, 1e6 * year, 1e9 * year};
  Tally tally;
  for (const std::string& parent : parents_) {
    SCOPED_TRACE(parent);
    const int n = AnalyseBundled(parent);
    ASSERT_GE(n, 1);
    const ChainInputs chain = CurrentChainInputs();
    Work work;  // without a limit: every member by its paths
    PathPlan paths;
    ASSERT_TRUE(paths.Build(chain, PathLimits{1 << 20, 1 << 24, kMaxMembers}, work));
    std::vector<long double> lambda(1, 0.0L);
    lambda.insert(lambda.end(), chain.lambda.begin(), chain.lambda.end());
    PathScratch path_scratch(paths, lambda);
    MatrixPlan matrix;
    matrix.Build(chain, work);
    matrix.Prepare(times, work);
    MatrixScratch matrix_scratch(matrix);
    ++tally.chains;
    for (const double t : times) {
      SCOPED_TRACE(t);
      std::vector<DecayResult> summed(static_cast<std::size_t>(chain.count + 1)), by_matrix(summed.size());
      ASSERT_EQ(paths.Solve(t, path_scratch, summed, work), chain.count + 1);
      matrix.Solve(t, matrix_scratch, by_matrix, work);
      for (int q = 1; q <= n; ++q) {
        SCOPED_TRACE(DecayChain.MemberName[q]);
        const DecayResult& a = summed[static_cast<std::size_t>(q)];
        const DecayResult& b = by_matrix[static_cast<std::size_t>(q)];
        Compare(a.activity, b.activity, "A(t)/Ao", tally, "the rate matrix's");
        Compare(a.transformations, b.transformations, "nt/Ao", tally, "the rate matrix's");
        ++tally.rows;
      }
    }
  }
  std::cout << tally.chains << " chains, " << tally.rows << " member rows at " << std::size(times)
            << " times; " << tally.below_floor << " values below the exponential floor, "
            << tally.on_a_boundary << " on a rounding boundary\n";
}

}  // namespace
