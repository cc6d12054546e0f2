// A source whose progeny stand grown in at time 0 (--source-age, --equilibrium), in dose, chain,
// point and plot: against the equilibrium ratios worked out by hand, against the parent alone
// solved at the age plus t and scaled to its activity at the age, and on the bundled data set
// against an independent solution of the chain.
#include <cmath>
#include <fstream>
#include <iterator>

#include "tests/chain/reference_solution.h"
#include "tests/cli/dose_fixture.h"
#include "tests/support/xml_reader.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/text/number_text.h"

namespace tarvik {
namespace {

class SourceChainTest : public DoseFixture {
 protected:
  // The activities of `nuclide`'s chain alone at `seconds`, by member, from chain's JSON.
  std::vector<double> ActivitiesAt(const std::string& nuclide, const std::string& time) {
    const JsonValue json = RunJson({"chain", nuclide, "--time", time, "--format", "json"});
    std::vector<double> activities;
    for (const JsonValue& member : json["members"].Array()) activities.push_back(member["activity"].Number());
    return activities;
  }
};

// Cs-137 at equilibrium: Ba-137m stands at the branching fraction times the parent (secular: its
// half-life is some six million times shorter), and the dose rate at time 0 is the coefficient
// sum at that ratio, the rate a fresh source reaches only once Ba-137m has grown in.
TEST_F(SourceChainTest, CaesiumAtEquilibriumHasItsBariumAtTheBranchingFraction) {
  const long double cs = Lambda(30.08L * kYear), ba = Lambda(2.552L * 60);
  const long double ratio = 0.9470L * ba / (ba - cs);
  const JsonValue json = RunJson({"dose", "Cs-137", "--pathway", "1", "--concentration", "1", "kBq/m3",
                                  "--time", "0", "s", "--equilibrium", "--format", "json"});
  const JsonValue& result = json["results"].Array()[0];
  EXPECT_TRUE(std::get<bool>(result["equilibrium"].value));
  const JsonArray& members = result["members"].Array();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_EQ(members[0]["activity"].Number(), 1) << "the concentration given is the parent's at time 0";
  EXPECT_PRED3(Near, members[1]["activity"].Number(), ratio, 1e-6L);
  EXPECT_PRED3(Near, members[1]["activity"].Number(), 0.9470L, 1e-6L) << "secular: the branching fraction";
  const long double equilibrium_rate = 1000 * 3600 * (1e-16L + 2e-14L * ratio);
  EXPECT_PRED3(Near, result["total"]["dose_rate"].Number(), equilibrium_rate, 1e-6L);
  // The fresh source after an hour (23 half-lives of Ba-137m), back to the parent's activity then.
  const JsonValue fresh = RunJson({"dose", "Cs-137", "--pathway", "1", "--concentration", "1", "kBq/m3",
                                   "--time", "1", "h", "--format", "json"});
  const double fresh_rate = fresh["results"].Array()[0]["total"]["dose_rate"].Number();
  EXPECT_PRED3(Near, fresh_rate / std::exp(-cs * 3600), equilibrium_rate, 1e-6L);
  const JsonValue at_zero = RunJson({"dose", "Cs-137", "--pathway", "1", "--concentration", "1", "kBq/m3",
                                     "--time", "0", "s", "--format", "json"});
  EXPECT_LT(at_zero["results"].Array()[0]["total"]["dose_rate"].Number(), 0.01 * equilibrium_rate)
      << "fresh, its barium has not grown in";

  // The age said is the one used: there Ba-137m stands within 1e-6 of its ratio, and a little
  // before it (four digits down in the last, a thousandth) not yet.
  const std::string age = result["source_age"].Text();
  EXPECT_EQ(result["source_age_s"].Number(), std::stod(age) * 60) << age;
  EXPECT_EQ(age.substr(age.size() - 2), " m") << "in minutes, the largest unit it fills";
  const std::vector<double> at = ActivitiesAt("Cs-137", age);
  EXPECT_LE(std::fabs(at[1] / (at[0] * ratio) - 1), 1e-6L);
  char before[32];
  std::snprintf(before, sizeof before, "%.6g m", std::stod(age) * 0.998);
  const std::vector<double> earlier = ActivitiesAt("Cs-137", before);
  EXPECT_GT(std::fabs(earlier[1] / (earlier[0] * ratio) - 1), 1e-6L) << before;
  const TarvikRun text = Run({"dose", "Cs-137", "--pathway", "1", "--concentration", "1", "kBq/m3", "--time",
                              "0", "s", "--equilibrium"});
  EXPECT_NE(text.out.find("\n At equilibrium: the source aged " + age +
                          " at time 0, each member where that age puts it\n"),
            std::string::npos)
      << text.out;
}

// The dose rate at time 0 of an aged source is the sum over its members of the amount each holds
// then (the chain of the parent alone at the age, relative to the parent) times its coefficient:
// for dose in JSON and CSV, time 0 given first or after another, and the air kerma rate of point
// from the members' constants the same way.
TEST_F(SourceChainTest, AnAgedSourceAtTimeZeroIsEveryMemberItHoldsTimesItsCoefficient) {
  auto fixture_coefficient = [](const std::string& name) {
    for (const FixtureNuclide& nuclide : DoseNuclides())
      if (nuclide.name == name) return static_cast<long double>(DoseCoefficientOf(name));
    return 0.0L;  // a member without a record of its own adds nothing
  };
  const struct {
    const char* what;
    std::string nuclide;
    std::vector<std::string> age;    // the option that ages the source
    std::vector<std::string> times;  // time 0 among them
    std::size_t zero;                // which of them it is
  } cases[] = {
      {"secular, found", "Cs-137", {"--equilibrium"}, {"--time", "0", "s"}, 0},
      {"secular, time 0 after another", "Cs-137", {"--equilibrium"}, {"--times", "1", "0", "h"}, 1},
      {"short of equilibrium", "Cs-137", {"--source-age", "3", "m"}, {"--times", "0", "1", "d"}, 0},
      {"transient, found", "Ba-140", {"--equilibrium"}, {"--time", "0", "s"}, 0},
      {"transient, young", "Ba-140", {"--source-age", "12", "h"}, {"--times", "0", "5", "d"}, 0},
      {"branched, two paths", "Ru-201", {"--source-age", "2", "d"}, {"--time", "0", "s"}, 0},
      {"branched, past its daughters' equilibrium",
       "Ru-201",
       {"--source-age", "30", "d"},
       {"--times", "2", "0", "d"},
       1},
      {"nothing to grow in: the parent alone", "Co-60", {"--source-age", "10", "y"}, {"--time", "0", "s"}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nuclide + " " + c.what);
    const std::vector<std::string> dose = With(
        With({"dose", c.nuclide, "--pathway", "1", "--concentration", "1", "kBq/m3"}, c.age), c.times);
    const JsonValue json = RunJson(With(dose, {"--format", "json"}));
    const JsonValue& result = json["results"].Array()[c.zero];
    ASSERT_EQ(result["time_s"].Number(), 0);
    const std::vector<double> at_age = ActivitiesAt(c.nuclide, result["source_age"].Text());
    const JsonArray& members = result["members"].Array();
    ASSERT_EQ(members.size(), at_age.size());
    long double rate = 0;
    for (std::size_t m = 0; m < members.size(); ++m) {
      const long double amount = at_age[m] / static_cast<long double>(at_age[0]);
      EXPECT_PRED3(Near, members[m]["activity"].Number(), amount, 1e-12L) << members[m]["nuclide"].Text();
      rate += 1000 * 3600 * amount * fixture_coefficient(members[m]["nuclide"].Text());
    }
    EXPECT_GT(at_age.back(), 0) << "the last member is there at time 0";
    EXPECT_PRED3(Near, result["total"]["dose_rate"].Number(), rate, 1e-12L);
    EXPECT_EQ(result["total"]["dose"].Number(), 0);

    const TarvikRun csv = Run(With(dose, {"--format", "csv"}));
    ASSERT_EQ(csv.status, 0) << csv.err;
    std::string error;
    const auto rows = ReadCsv(csv.out, &error);
    ASSERT_TRUE(rows.has_value()) << error;
    auto column = [&](const char* name) {
      const std::vector<std::string>& heading = rows->front();
      return static_cast<std::size_t>(std::find(heading.begin(), heading.end(), name) - heading.begin());
    };
    bool total_at_zero = false;
    for (const std::vector<std::string>& row : *rows) {
      if (row[column("member_nuclide")] != "total" || row[column("time_s")] != "0") continue;
      total_at_zero = true;
      EXPECT_PRED3(Near, std::stod(row[column("dose_rate")]), rate, 1e-12L);
    }
    EXPECT_TRUE(total_at_zero) << csv.out;

    // The point source of the same age: each member's constant times what it holds.
    const JsonValue point = RunJson(With(With({"point", c.nuclide + "=1kBq", "--distance", "2", "m"}, c.age),
                                         With(c.times, {"--format", "json"})));
    const JsonValue& at_zero = point["results"].Array()[c.zero];
    ASSERT_EQ(at_zero["time_s"].Number(), 0);
    long double kerma_rate = 0;
    for (std::size_t m = 0; m < at_age.size(); ++m) {
      const JsonValue& member = at_zero["members"].Array()[m];
      if (!member["gamma"].IsNull())
        kerma_rate += 1000 * 3600 * member["gamma"].Number() *
                      (at_age[m] / static_cast<long double>(at_age[0])) / 4;
    }
    EXPECT_PRED3(Near, at_zero["total"]["kerma_rate"].Number(), kerma_rate, 1e-12L);
  }
}

// At time 0 the remark on where a calculation may leave the chain weighs the members an aged
// source holds by their activities (nothing has transformed yet): it is the remark of the moment
// just after, in chain and dose alike. A fresh source at 0 holds its parent alone, as before.
TEST_F(SourceChainTest, TheRemarkAtTimeZeroSeesTheMembersAnAgedSourceHolds) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  const struct {
    const char* what;
    std::vector<std::string> source;  // the nuclide and how it stands at time 0
    int member;                       // the truncation member at 0
  } cases[] = {
      {"secular: its barium gives the photons", {"Cs-137", "--equilibrium"}, 2},
      {"secular, a beta emitter's daughter", {"Sr-90", "--equilibrium"}, 2},
      {"transient", {"Mo-99", "--equilibrium"}, 2},
      {"a day old: radon's short-lived progeny", {"Ra-226", "--source-age", "1", "d"}, 6},
      {"a century old: lead and polonium grown in", {"Ra-226", "--source-age", "100", "y"}, 11},
      {"fresh: the parent alone", {"Cs-137"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.source.front() + ", " + c.what);
    const JsonValue at_zero = RunJson(
        With(With({"chain"}, c.source), {"--time", "0", "s", "--format", "json"}));
    EXPECT_EQ(at_zero["truncated_at_member"].Number(), c.member);
    if (c.source.size() > 1) {
      const JsonValue after = RunJson(
          With(With({"chain"}, c.source), {"--time", "1e-3", "s", "--format", "json"}));
      EXPECT_EQ(at_zero["truncated_at_member"].Number(), after["truncated_at_member"].Number());
      EXPECT_EQ(at_zero["remark"].Text(), after["remark"].Text());
    }
    const JsonValue dose = RunJson(
        With(With({"dose"}, c.source), {"--pathway", "ground-surface", "--concentration", "1", "kBq/m2",
                                        "--time", "0", "s", "--format", "json"}));
    const JsonValue& result = dose["results"].Array()[0];
    EXPECT_EQ(result["truncated_at_member"].Number(), c.member);
    EXPECT_EQ(result["remark"].Text(), at_zero["remark"].Text());
    // The cumulative energies at 0 are still 0: only the remark weighs the activities.
    for (const JsonValue& member : at_zero["members"].Array()) {
      EXPECT_EQ(member["cumulative_electron"].Number(), 0);
      EXPECT_EQ(member["cumulative_photon"].Number(), 0);
    }
  }
  const TarvikRun text = Run({"dose", "Cs-137", "--pathway", "ground-surface", "--concentration", "1",
                              "kBq/m2", "--equilibrium", "--time", "0", "s"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("\n  1 Cs-137     30.08y "), std::string::npos) << "not marked:\n" << text.out;
  EXPECT_NE(text.out.find("\n External dosimetric calculations for Cs-137 should consider the full chain.\n"),
            std::string::npos)
      << text.out;
}

// A transient equilibrium: La-140 after Ba-140 stands at lambda_La / (lambda_La - lambda_Ba), some
// 1.15 times its parent.
TEST_F(SourceChainTest, ATransientEquilibriumStandsAtItsRatio) {
  const long double ba = Lambda(12.753L * 86400), la = Lambda(1.6785L * 86400);
  const JsonValue json = RunJson(
      {"chain", "Ba-140", "--equilibrium", "--time", "0", "s", "--format", "json"});
  const JsonArray& members = json["members"].Array();
  ASSERT_EQ(members.size(), 2u);
  EXPECT_PRED3(Near, members[1]["activity"].Number(), la / (la - ba), 1e-6L);
  EXPECT_NEAR(members[1]["activity"].Number(), 1.15, 0.005);
  EXPECT_TRUE(std::get<bool>(json["equilibrium"].value));
  EXPECT_EQ(json["source_age"].Text().substr(json["source_age"].Text().size() - 2), " d");
}

// The chain is linear: a source aged T has at t each member's activity A_q(T + t) / A_1(T) of the
// parent alone, and the transformations (N_q(T + t) - N_q(T)) / A_1(T); here for a branched
// chain, whose last member is fed by two paths.
TEST_F(SourceChainTest, ASourceOfAnAgeIsItsParentAloneAtAgePlusTScaled) {
  const double age = 2 * 86400;
  const JsonValue aged = RunJson(
      {"chain", "Ru-201", "--source-age", "2", "d", "--times", "3600", "259200", "s", "--format", "json"});
  const JsonValue alone = RunJson(
      {"chain", "Ru-201", "--times", "172800", "176400", "432000", "s", "--format", "json"});
  EXPECT_EQ(aged["source_age_s"].Number(), age);
  // The rows: time after time, member after member (three each).
  const JsonArray& rows = aged["rows"].Array();
  const JsonArray& parent = alone["rows"].Array();
  ASSERT_EQ(rows.size(), 6u);
  ASSERT_EQ(parent.size(), 9u);
  const double parent_at_age = parent[0]["activity"].Number();
  for (std::size_t k = 0; k < 6; ++k) {
    SCOPED_TRACE(rows[k]["nuclide"].Text() + " at " + rows[k]["time"].Text());
    const std::size_t member = k % 3, later = 3 * (1 + k / 3) + member;
    EXPECT_EQ(rows[k]["nuclide"].Text(), parent[later]["nuclide"].Text());
    EXPECT_PRED3(Near, rows[k]["activity"].Number(), parent[later]["activity"].Number() / parent_at_age,
                 1e-12L);
    const long double grown = static_cast<long double>(parent[later]["transformations"].Number()) -
                              parent[member]["transformations"].Number();
    EXPECT_PRED3(Near, rows[k]["transformations"].Number(), grown / parent_at_age, 1e-9L);
  }
  // At time 0 the members stand as the age leaves them, relative to the parent.
  const JsonValue start = RunJson(
      {"chain", "Ru-201", "--source-age", "2", "d", "--time", "0", "s", "--format", "json"});
  for (std::size_t m = 0; m < 3; ++m) {
    EXPECT_PRED3(Near, start["members"].Array()[m]["activity"].Number(),
                 parent[m]["activity"].Number() / parent_at_age, 1e-12L);
    EXPECT_EQ(start["members"].Array()[m]["transformations"].Number(), 0);
  }
}

// The same options in dose, point, chain and plot; what can not be is refused with the reason.
TEST_F(SourceChainTest, AnEquilibriumNeedsAMemberShorterLivedThanTheParent) {
  const TarvikRun alone = Run(
      {"dose", "Co-60", "--pathway", "3", "--concentration", "1", "kBq/m2", "--equilibrium"});
  EXPECT_EQ(alone.status, 2);
  EXPECT_EQ(
      alone.err,
      "tarvik: --equilibrium: Co-60 has no member shorter-lived than itself, so there is no equilibrium for "
      "its progeny to grow into\n");
  EXPECT_EQ(alone.out, "");
  // Of several, the one without stands as given, and says so.
  const TarvikRun both = Run({"dose", "Cs-137", "Co-60", "--pathway", "3", "--concentration", "1", "kBq/m2",
                              "--equilibrium", "--time", "1", "d"});
  ASSERT_EQ(both.status, 0) << both.err;
  EXPECT_NE(
      both.out.find(" No member of Co-60's chain is shorter-lived than it: it stands alone, as given\n"),
      std::string::npos)
      << both.out;
  EXPECT_NE(both.out.find(" At equilibrium: the source aged "), std::string::npos);
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"chain", "Co-60", "--equilibrium"},
       "tarvik: --equilibrium: Co-60 has no member shorter-lived than itself, so there is no equilibrium for its "
       "progeny to grow into\n"},
      {{"point", "Co-60=1mCi", "--distance", "1", "m", "--equilibrium"},
       "tarvik: --equilibrium: Co-60 has no member shorter-lived than itself, so there is no equilibrium for its "
       "progeny to grow into\n"},
      {{"dose", "Co-60", "Ba-137m", "--pathway", "3", "--concentration", "1", "kBq/m2", "--equilibrium"},
       "tarvik: --equilibrium: no nuclide given has a member shorter-lived than itself, so there is no "
       "equilibrium for their progeny to grow into\n"},
      // Ba-140's activity after a thousand years is below what the solution counts.
      {{"chain", "Ba-140", "--source-age", "1e3", "y"},
       "tarvik: --source-age 1e3 y: Ba-140's activity is then below what the chain solution counts (e^-229 of "
       "its start); give a shorter age\n"},
      {{"plot", "Cs-137", "--out", "a.svg", "--source-age", "1", "d", "--equilibrium"},
       "tarvik: --source-age and --equilibrium can't be given together: the age is given or found\nTry 'tarvik "
       "plot --help'.\n"},
      {{"chain", "Cs-137", "--source-age", "-1", "d"},
       "tarvik: --source-age '-1 d': a time can't be negative\nTry 'tarvik chain --help'.\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args[1]);
    const TarvikRun run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

// The chain report of an aged source says so, and its CSV has the age in columns of its own; the
// plot draws the members as the age leaves them.
TEST_F(SourceChainTest, TheChainReportAndThePlotOfAnAgedSource) {
  const TarvikRun text = Run({"chain", "Cs-137", "--equilibrium", "--time", "0", "s"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_EQ(text.out.rfind(" At equilibrium: the source aged ", 0), 0u) << text.out;
  EXPECT_NE(text.out.find(" nt/Ao are per becquerel of Cs-137 at time 0.\n"), std::string::npos);
  EXPECT_NE(text.out.find("  2 Ba-137m    2.552m  9.470E-01 0.000E+00"), std::string::npos) << text.out;
  const TarvikRun csv = Run(
      {"chain", "Cs-137", "--source-age", "1", "h", "--times", "1", "2", "d", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  EXPECT_EQ(
      csv.out.substr(0, csv.out.find('\n')),
      "parent,time_s,member,nuclide,half_life,unit,activity,transformations,cumulative_alpha,"
      "cumulative_electron,cumulative_photon,time,half_life_s,truncation_member,source_age,source_age_s");
  EXPECT_NE(csv.out.find(",1 h,3600\n"), std::string::npos) << csv.out;
  const TarvikRun plot = Run({"plot", "Cs-137", "--equilibrium", "--out", "aged.svg"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  std::string error;
  const std::optional<XmlElement> root = XmlReader::Read(ReadFile("aged.svg"), &error);
  ASSERT_TRUE(root.has_value()) << error;
  bool titled = false;
  for (const XmlElement* shown : root->FindAll("text"))
    titled = titled || shown->Text().rfind("Decay chain of Cs-137, at equilibrium, aged ", 0) == 0;
  EXPECT_TRUE(titled);
}

// On the bundled data set: Ra-226 and U-238 at equilibrium, in a mixture; every member's rate and dose
// against the reference solution of the chain (the matrix exponential of the whole chain) at the age plus t,
// scaled to the parent at the age, with the coefficients read straight from the files; the mixture's total
// their sum.
TEST_F(SourceChainTest, TheBundledChainsAgedAgainstAnIndependentComputation) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  auto file_text = [&](const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string index = file_text(dir_ / "DATA" / "ExtDC.NDX");
  const std::string file = file_text(dir_ / "DATA" / "GRD_Surface" / "Adult_GrdPl.DAT");
  auto coefficient = [&](const std::string& name) -> double {
    for (std::size_t at = kIndexRecordLength; at + kIndexRecordLength <= index.size();
         at += kIndexRecordLength) {
      if (index.compare(at, 7, Left(name, 7)) != 0) continue;
      const int record = std::stoi(index.substr(at + 25, 5));
      return static_cast<double>(
          ReadNumber(file.substr((static_cast<std::size_t>(record) - 1) * 280 + 269, 9)));
    }
    return 0;
  };
  // Times of decades, so that the reference's transformations from the age on, a difference, keep
  // their digits (the reference holds each to about 1e-15 of itself; over 30 years of U-238's five
  // million, that is some 2e-10 of the difference).
  const JsonValue json = RunJson({"dose", "Ra-226=1kBq/m2", "U-238=2kBq/m2", "--pathway", "3",
                                  "--equilibrium", "--times", "30", "1000", "y", "--format", "json"});
  const JsonArray& results = json["results"].Array();
  ASSERT_EQ(results.size(), 4u);
  std::vector<long double> totals(2, 0);
  for (std::size_t k = 0; k < results.size(); ++k) {
    const JsonValue& result = results[k];
    const std::string parent = result["nuclide"].Text();
    SCOPED_TRACE(parent + " at " + result["time"].Text());
    const double c0 = k < 2 ? 1000 : 2000;
    std::string error;
    ASSERT_TRUE(OpenNuclideIndex(&error)) << error;
    ClearBranchFractions();
    AssembleChain(Left(parent, 7));
    LoadMemberData();
    if (DecayChain.Branched) order();
    SetDecayConstants();
    int n = DecayChain.MemberCount;
    if (IsFissionMember(DecayChain.MemberName[n])) --n;
    std::vector<long double> lambda;
    std::vector<std::vector<long double>> fraction(static_cast<std::size_t>(n),
                                                   std::vector<long double>(static_cast<std::size_t>(n)));
    for (int d = 1; d <= n; ++d) {
      lambda.push_back(DecayChain.DecayConstant[d]);
      for (int p = 1; p < d; ++p)
        fraction[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(p - 1)] =
            DecayChain.BranchFraction[d][p];
    }
    CloseNuclideIndex();
    const long double age = result["source_age_s"].Number(), t = result["time_s"].Number();
    const std::vector<ReferenceMember> at_age = ReferenceChainSolution(lambda, fraction, age);
    const std::vector<ReferenceMember> later = ReferenceChainSolution(lambda, fraction, age + t);
    const JsonArray& members = result["members"].Array();
    ASSERT_EQ(members.size(), static_cast<std::size_t>(n));
    long double rate = 0, dose = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      const double h = coefficient(members[i]["nuclide"].Text());
      EXPECT_EQ(members[i]["coefficient"].Number(), h) << members[i]["nuclide"].Text();
      rate += c0 * later[i].activity / at_age[0].activity * h * 3600;
      dose += c0 * (later[i].transformations - at_age[i].transformations) / at_age[0].activity * h;
    }
    EXPECT_PRED3(Near, result["total"]["dose_rate"].Number(), rate, 1e-9L);
    EXPECT_PRED3(Near, result["total"]["dose"].Number(), dose, 1e-9L);
    totals[k % 2] += result["total"]["dose_rate"].Number();
  }
  for (std::size_t k = 0; k < 2; ++k)
    EXPECT_PRED3(Near, json["mixture_totals"].Array()[k]["dose_rate"].Number(), totals[k], 1e-15L);
}

}  // namespace
}  // namespace tarvik
