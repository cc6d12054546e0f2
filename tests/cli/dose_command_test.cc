// `tarvik dose`: the dose rate and dose from a concentration, progeny grown in, against numbers
// worked out by hand and against an independent computation from the same coefficients and the
// matrix exponential of the chain.
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

#include "tests/chain/reference_solution.h"
#include "tests/cli/cli_fixture.h"
#include "tests/cli/table_readers.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/text/blanks.h"
#include "viewer/text/number_text.h"

namespace tarvik {
namespace {

using Daughters = std::vector<std::pair<std::string, std::string>>;

constexpr double kYear = 31556952;
constexpr long double kLn2 = 0.693147181L;  // as the chain solution takes it

// Cs-137 with Ba-137m grown in, and Co-60, whose product is stable. Each nuclide's coefficient
// for every pathway, age and organ is one number of its own (Cs-137 1E-16, Ba-137m 2E-14, Co-60
// 3E-14), but for the adult thyroid, which is twice that.
const std::vector<FixtureNuclide> kNuclides = {
    {.name = "Cs-137",
     .half_life = "30.08",
     .unit = "y ",
     .daughters = Daughters{{"Ba-137m", "0.9470"}, {"Ba-137", "0.0530"}}},
    {.name = "Ba-137m", .half_life = "2.552", .unit = "m ", .mode = "IT"},
    {.name = "Co-60", .half_life = "5.2712", .unit = "y ", .daughters = Daughters{{"Ni-60", "1.0"}}},
};

double CoefficientOf(const std::string& name) {
  if (name == "Cs-137") return 1e-16;
  if (name == "Ba-137m") return 2e-14;
  return 3e-14;
}

CoefficientTexts TextsOf(const std::string& name) {
  return [name](int, int age, int organ) {
    char text[16];
    const double factor = age == 6 && organ == 12 ? 2 : 1;
    std::snprintf(text, sizeof text, "%9.3E", CoefficientOf(name) * factor);
    return std::string(text);
  };
}

class DoseCommandTest : public CliFixture {
 protected:
  JsonValue Json(const std::vector<std::string>& args) {
    const TarvikRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string error;
    std::optional<JsonValue> value = JsonReader::Read(run.out, &error);
    EXPECT_TRUE(value.has_value()) << error << "\n" << run.out;
    return value.value_or(JsonValue{});
  }

  static std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
};

// The text of a 9-character number as the files hold it, read as the coefficient tables do.
double Read(const std::string& text) { return static_cast<double>(ReadNumber(text)); }

TEST_F(DoseCommandTest, CaesiumWithItsBariumGrownIn) {
  InstallNuclides(kNuclides, TextsOf);
  const double c0 = 1000;  // Bq/m^3
  const long double cs = kLn2 / (30.08L * kYear), ba = kLn2 / (2.552L * 60);
  // A(t)/Ao of both members by hand, and the rate they give.
  auto rate = [&](double t) {
    const long double a_cs = std::exp(-cs * t);
    const long double a_ba = 0.9470L * ba / (ba - cs) * (std::exp(-cs * t) - std::exp(-ba * t));
    return static_cast<double>(c0 * 3600 * (a_cs * 1e-16L + a_ba * 2e-14L));
  };
  // In equilibrium Ba-137m's activity is 0.947 ba / (ba - cs) of Cs-137's.
  auto equilibrium = [&](double t) {
    return static_cast<double>(c0 * 3600 * std::exp(-cs * t) * (1e-16L + 2e-14L * 0.9470L * ba / (ba - cs)));
  };
  const JsonValue json = Json({"dose", "Cs-137", "--pathway", "submersion", "--concentration", "1", "kBq/m3",
                               "--times", "5", "30", "60", "m", "--format", "json"});
  EXPECT_EQ(json["concentration"].Number(), 1000);
  EXPECT_EQ(json["concentration_unit"].Text(), "Bq/m^3");
  EXPECT_EQ(json["units"]["dose_rate"].Text(), "Sv/h");
  EXPECT_FALSE(std::get<bool>(json["demonstration_coefficients"].value)) << "not the sample set";
  const JsonArray& results = json["results"].Array();
  ASSERT_EQ(results.size(), 3u);
  const double times[] = {300, 1800, 3600};
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(results[k]["time"].Text());
    EXPECT_EQ(results[k]["age"].Text(), "Adult");
    EXPECT_EQ(results[k]["organ"].Text(), "Effective");
    const JsonArray& members = results[k]["members"].Array();
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1]["nuclide"].Text(), "Ba-137m");
    EXPECT_EQ(members[1]["coefficient"].Number(), 2e-14);
    const double total = results[k]["total"]["dose_rate"].Number();
    EXPECT_NEAR(total, rate(times[k]), 1e-12 * total);
    EXPECT_DOUBLE_EQ(total, members[0]["dose_rate"].Number() + members[1]["dose_rate"].Number());
  }
  // After two half-lives of Ba-137m the rate is short of equilibrium; after twelve it stands at it
  // within the four digits shown.
  EXPECT_LT(results[0]["total"]["dose_rate"].Number(), 0.8 * equilibrium(300));
  EXPECT_NEAR(results[2]["total"]["dose_rate"].Number() / equilibrium(3600), 1, 5e-5);

  const TarvikRun text = Run(
      {"dose", "Cs-137", "--pathway", "1", "--concentration", "1 kBq/m3", "--time", "1", "h"});
  ASSERT_EQ(text.status, 0) << text.err;
  // 1000 x 3600 x (1E-16 + 0.947 x 2E-14) = 6.854E-8 Sv/h.
  EXPECT_NE(text.out.find("    Total                                                  68.54 nSv/h"),
            std::string::npos)
      << text.out;
  EXPECT_EQ(text.out.find("demonstration"), std::string::npos);
}

TEST_F(DoseCommandTest, AParentAloneIsCoefficientTimesConcentration) {
  InstallNuclides(kNuclides, TextsOf);
  const double c0 = 2.5e3;  // 2.5 kBq/m^2 of ground
  const JsonValue json = Json({"dose",
                               "co60",
                               "--pathway",
                               "ground surface",
                               "--concentration",
                               "2.5",
                               "kBq/m2",
                               "--times",
                               "0",
                               "s",
                               "1",
                               "y",
                               "--format",
                               "json",
                               "--age",
                               "adult",
                               "--organ",
                               "thyroid",
                               "--organ",
                               "effective"});
  const JsonArray& results = json["results"].Array();
  ASSERT_EQ(results.size(), 4u) << "two times, two organs";
  EXPECT_EQ(json["units"]["coefficient"].Text(), "Sv m^2/(Bq s)");
  // At time 0 the rate is the coefficient times the concentration, and no dose has accrued.
  EXPECT_EQ(results[0]["organ"].Text(), "Thyroid");
  EXPECT_DOUBLE_EQ(results[0]["total"]["dose_rate"].Number(), c0 * 6e-14 * 3600);
  EXPECT_EQ(results[0]["total"]["dose"].Number(), 0);
  EXPECT_DOUBLE_EQ(results[1]["total"]["dose_rate"].Number(), c0 * 3e-14 * 3600);
  // After a year: the rate decays with Co-60, the dose is its integral.
  const long double lambda = kLn2 / (5.2712L * kYear);
  const JsonValue& year = results[3];
  EXPECT_EQ(year["time"].Text(), "1 y");
  EXPECT_NEAR(year["total"]["dose_rate"].Number(),
              static_cast<double>(c0 * 3e-14 * 3600 * std::exp(-lambda * kYear)), 1e-20);
  const double dose = static_cast<double>(c0 * 3e-14L * -std::expm1(-lambda * kYear) / lambda);
  EXPECT_NEAR(year["total"]["dose"].Number(), dose, 1e-12 * dose);
  ASSERT_EQ(year["members"].Array().size(), 1u) << "Ni-60 is stable: no member";
}

// A member without a coefficient record adds nothing and is said to have none; CSV has a row per
// member and a total row.
TEST_F(DoseCommandTest, AMemberWithoutCoefficientsAddsNothing) {
  std::vector<FixtureNuclide> nuclides = kNuclides;
  nuclides[1].coefficient_record = 0;  // Ba-137m
  InstallNuclides(nuclides, TextsOf);
  const TarvikRun text = Run(
      {"dose", "Cs-137", "--pathway", "1", "--concentration", "1 Bq/m3", "--time", "1 h"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(text.out.find("  2 Ba-137m    2.552m    no record "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(" Ba-137m has no coefficient record; it adds nothing."), std::string::npos);

  const JsonValue json = Json({"dose", "Cs-137", "--pathway", "1", "--concentration", "1 Bq/m3", "--time",
                               "1 h", "--format", "json"});
  const JsonValue& ba = json["results"].Array()[0]["members"].Array()[1];
  EXPECT_TRUE(ba["coefficient"].IsNull());
  EXPECT_EQ(ba["dose_rate"].Number(), 0);
  EXPECT_GT(ba["activity"].Number(), 0.9) << "its activity is there all the same";

  const TarvikRun csv = Run(
      {"dose", "Cs-137", "--pathway", "1", "--concentration", "1 Bq/m3", "--time", "1 h", "--format", "csv"});
  std::string error;
  const auto records = ReadCsv(csv.out, &error);
  ASSERT_TRUE(records.has_value()) << error;
  ASSERT_EQ(records->size(), 4u) << "the heading, two members and the total";
  const std::vector<std::string>& heading = records->front();
  auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(heading.begin(), heading.end(), name) - heading.begin());
  };
  EXPECT_EQ((*records)[2][column("member_nuclide")], "Ba-137m");
  EXPECT_EQ((*records)[2][column("coefficient")], "");
  EXPECT_EQ((*records)[3][column("member_nuclide")], "total");
  EXPECT_EQ((*records)[3][column("dose_rate")], (*records)[1][column("dose_rate")]) << "Cs-137's alone";
  EXPECT_EQ((*records)[3][column("dose_rate_unit")], "Sv/h");
}

TEST_F(DoseCommandTest, RefusedConcentrations) {
  InstallNuclides(kNuclides, TextsOf);
  const struct {
    std::vector<std::string> args;
    const char* err;
  } cases[] = {
      {{"--pathway", "ground surface", "--concentration", "1", "Bq/m3"},
       "tarvik: --concentration '1 Bq/m3' does not fit Ground Surface, which takes an activity per area: "
       "Bq/m^2 (also cm^2, km^2), in Bq, Ci or dpm with an SI prefix (kBq, MBq, uCi, pCi, ...)\n"},
      // Per mass is for the soil pathways alone.
      {{"--pathway", "immersion", "--concentration", "1", "Bq/kg"},
       "tarvik: --concentration '1 Bq/kg' does not fit Immersion, which takes an activity per volume: Bq/m^3 "
       "(also cm^3, L, mL), in Bq, Ci or dpm with an SI prefix (kBq, MBq, uCi, pCi, ...)\n"},
      {{"--pathway", "immersion", "--concentration", "1", "Bq/lb"},
       "tarvik: --concentration '1 Bq/lb': '/lb' is neither an area (m^2, cm^2, km^2), a volume (m^3, "
       "cm^3, L, mL) nor a mass (kg, g)\n"},
      {{"--pathway", "soil-15cm", "--concentration", "1", "mSv/h"},
       "tarvik: --concentration '1 mSv/h': 'mSv' is no unit of activity (Bq, Ci or dpm, with an SI prefix: "
       "kBq, MBq, uCi)\n"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"dose", "Cs-137"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.back());
    const TarvikRun run = Run(args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string(c.err) + "Try 'tarvik dose --help'.\n");
    EXPECT_EQ(run.out, "");
  }
}

// Results that a double holds are shown, however large or small, in text with the columns apart
// and in CSV and JSON as numbers: each member's C0 x A(t)/Ao x h x 3600 and C0 x nt/Ao x h as
// long double would round them once, whatever C0 x nt/Ao alone would be. A result beyond the
// largest double (a member's, or a total's) is refused before anything is written.
TEST_F(DoseCommandTest, LargeAndSmallResultsAreShownAndTooLargeOnesRefused) {
  // Besides the chains above: a parent of a thousand million years with a coefficient of 1, a
  // daughter of a second that it feeds wholly, and one of a coefficient of 1000.
  std::vector<FixtureNuclide> nuclides = kNuclides;
  nuclides.push_back(
      {.name = "Xe-1", .half_life = "1.0", .unit = "gy", .daughters = Daughters{{"Xe-2", "1.0"}}});
  nuclides.push_back({.name = "Xe-2", .half_life = "1.0", .unit = "s "});
  nuclides.push_back({.name = "Xe-3", .half_life = "1.0", .unit = "gy"});
  InstallNuclides(nuclides, [](const std::string& name) -> CoefficientTexts {
    if (name == "Xe-3") return [](int, int, int) { return std::string("1.000E+03"); };
    if (name.rfind("Xe-", 0) == 0) return [](int, int, int) { return std::string("1.000E+00"); };
    return TextsOf(name);
  });
  const struct {
    const char* what;
    std::vector<std::string> args;  // after "dose", with --pathway 1
  } shown[] = {
      // C0 x nt/Ao is beyond a double (3e309), the dose is not (3e293).
      {"C0 x nt/Ao beyond a double", {"Cs-137", "--concentration", "1e300", "Bq/m3", "--time", "100", "y"}},
      {"near the largest double", {"Xe-1", "--concentration", "1.7e304", "Bq/m3", "--time", "1", "s"}},
      // C0 x A(t)/Ao x h (3e-314) is below the smallest normal double; times 3600 it is not.
      {"below the smallest normal double",
       {"Co-60", "--concentration", "1e-300", "Bq/m3", "--time", "1", "s"}},
  };
  for (const auto& c : shown) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"dose", "--pathway", "1"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    std::vector<std::string> json_args = args;
    json_args.insert(json_args.end(), {"--format", "json"});
    const JsonValue json = Json(json_args);
    const long double c0 = json["concentration"].Number();
    const JsonValue& result = json["results"].Array().at(0);
    long double rate = 0, dose = 0;
    for (const JsonValue& member : result["members"].Array()) {
      SCOPED_TRACE(member["nuclide"].Text());
      const long double h = member["coefficient"].Number();
      const long double member_rate = c0 * member["activity"].Number() * h * 3600;
      const long double member_dose = c0 * member["transformations"].Number() * h;
      // To the last digits a double has there (a subnormal one has fewer).
      auto near = [](double got, long double want) {
        return std::fabs(got - want) <= 1e-13L * std::fabs(want) + 1e-323L;
      };
      EXPECT_PRED2(near, member["dose_rate"].Number(), member_rate);
      EXPECT_PRED2(near, member["dose"].Number(), member_dose);
      rate += member["dose_rate"].Number();
      dose += member["dose"].Number();
    }
    EXPECT_NEAR(result["total"]["dose_rate"].Number(), static_cast<double>(rate),
                1e-15 * static_cast<double>(rate));
    EXPECT_NEAR(result["total"]["dose"].Number(), static_cast<double>(dose),
                1e-15 * static_cast<double>(dose));

    // In the text every member's row and the total stand in columns of their own: the rate and the
    // dose, each a number and a unit, last.
    const TarvikRun text = Run(args);
    ASSERT_EQ(text.status, 0) << text.err;
    const std::vector<std::string> lines = SplitLines(text.out);
    const auto rule = std::find_if(lines.begin(), lines.end(),
                                   [](const std::string& l) { return l.rfind(" ---", 0) == 0; });
    ASSERT_NE(rule, lines.end());
    std::size_t member = 0;
    for (auto line = rule + 1; line != lines.end() && line->rfind(" ---", 0) != 0; ++line, ++member) {
      SCOPED_TRACE(*line);
      std::istringstream words(*line);
      std::vector<std::string> word{std::istream_iterator<std::string>(words),
                                    std::istream_iterator<std::string>()};
      ASSERT_EQ(word.size(), 10u)
          << "number, name, half-life, coefficient, A, nt, rate and unit, dose and unit";
      const JsonValue& m = result["members"].Array().at(member);
      EXPECT_NEAR(std::strtod(word[6].c_str(), nullptr), m["dose_rate"].Number(),
                  1e-3 * m["dose_rate"].Number());
      EXPECT_NEAR(std::strtod(word[8].c_str(), nullptr), m["dose"].Number(), 1e-3 * m["dose"].Number());
    }
    EXPECT_EQ(member, result["members"].Array().size());
  }

  const struct {
    const char* what;
    std::vector<std::string> args;  // after "dose", with --pathway 1
    const char* err;
  } refused[] = {
      {"a member's dose",
       {"Xe-3", "--concentration", "1e300", "Bq/m3", "--time", "100", "y"},
       "tarvik: the dose of Xe-3 at 100 y (Adult, Effective) from --concentration '1e300 Bq/m3' is beyond the "
       "largest number that can be written (1.798E+308 Sv); give a smaller concentration\n"},
      {"a member's dose rate",
       {"Co-60", "Xe-3", "--concentration", "1e306", "Bq/m3", "--times", "1", "2", "s", "--organ", "thyroid"},
       "tarvik: the dose rate of Xe-3 at 1 s (Adult, Thyroid) from --concentration '1e306 Bq/m3' is beyond the "
       "largest number that can be written (1.798E+308 Sv/h); give a smaller concentration\n"},
      // Each member's rate is 1.2e308; the two of them are not a double.
      {"a total",
       {"Xe-1", "--concentration", "3.333e304", "Bq/m3", "--time", "1", "h"},
       "tarvik: the dose rate of Xe-1 at 1 h (Adult, Effective) from --concentration '3.333e304 Bq/m3' is beyond "
       "the largest number that can be written (1.798E+308 Sv/h); give a smaller concentration\n"},
  };
  for (const auto& c : refused) {
    for (const char* format : {"text", "csv", "json"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + format);
      std::vector<std::string> args = {"dose", "--pathway", "1", "--format", format};
      args.insert(args.end(), c.args.begin(), c.args.end());
      const TarvikRun run = Run(args);
      EXPECT_EQ(run.status, 2);
      EXPECT_EQ(run.err, c.err);
      EXPECT_EQ(run.out, "") << "nothing is written";
    }
  }
}

// What a run may cost is known before it starts: more chain members at their times than a run
// may solve, or more rows of dose tables than it may write, are refused before anything is
// written, saying what to give fewer of; --times and --steps take at most 10,000.
TEST_F(DoseCommandTest, TheCostOfARunIsBoundedBeforeItStarts) {
  // Besides the chains above, a line of eleven members, Am-101 to Am-111.
  std::vector<FixtureNuclide> nuclides = kNuclides;
  for (const FixtureNuclide& member : LineOfElevenMembers()) nuclides.push_back(member);
  InstallNuclides(nuclides, TextsOf);
  std::vector<std::string> fifty_chains;
  for (int k = 0; k < 50; ++k) fifty_chains.push_back(k % 2 == 0 ? "Cs-137" : "Co-60");
  std::vector<std::string> every_age_and_organ;
  for (int organ = 1; organ <= kOrganCount; ++organ)
    every_age_and_organ.insert(every_age_and_organ.end(), {"--organ", std::string(Trim(OrganLabel(organ)))});
  for (int age = 1; age <= kAgeGroupCount; ++age)
    every_age_and_organ.insert(every_age_and_organ.end(), {"--age", std::string(AgeGroupName(age))});
  std::vector<std::string> times_10001 = {"--times"};
  for (int k = 0; k <= 10'000; ++k) times_10001.push_back(std::to_string(k));
  times_10001.push_back("s");
  const std::vector<std::string> range = {"--from", "1", "s", "--to", "1", "y", "--steps", "10000"};
  auto joined = [](std::initializer_list<std::vector<std::string>> parts) {
    std::vector<std::string> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  };
  const std::vector<std::string> dose = {"dose", "--pathway", "1", "--concentration", "1", "Bq/m3"};
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    const char* err;  // its start
  } cases[] = {
      {"one chain at the most steps", joined({dose, {"Cs-137"}, range, {"--format", "csv"}}), 0, ""},
      {"fifty chains at the most steps", joined({dose, fifty_chains, range}), 2,
       "tarvik: this would solve 750075 chain members at their times (the times, times the members of each "
       "nuclide's chain), more than the 500000 a run may; give fewer times or fewer nuclides\n"},
      // Every member of the line stands at time 0 aged 20 days, each solved with its own chain.
      {"a chain of eleven members aged, at the most steps",
       joined({{"chain", "Am-101", "--source-age", "20", "d", "--format", "csv"}, range}), 2,
       "tarvik: this would solve 1210121 chain members at their times (the times, times the members of the "
       "chain), more than the 500000 a run may; give fewer times\n"},
      {"a chain of eleven members, fresh, at the most steps",
       joined({{"chain", "Am-101", "--format", "csv"}, range}), 0, ""},
      {"its plot", joined({{"plot", "Am-101", "--source-age", "20", "d", "--out", "x.svg"}, range}), 2,
       "tarvik: this would solve 1210121 chain members at their times"},
      {"its plot at 9,000 steps",
       {"plot", "Am-101", "--out", "x.svg", "--from", "1", "s", "--to", "1", "y", "--steps", "9000"},
       0,
       ""},
      {"eleven members aged in a dose", joined({dose, {"Am-101", "--source-age", "20", "d"}, range}), 2,
       "tarvik: this would solve 1210121 chain members at their times"},
      {"every age and organ", joined({dose, {"Cs-137"}, range, every_age_and_organ}), 2,
       "tarvik: this dose would fill 5400540 rows (the times, times each chain's members and its total, times the "
       "ages and organs), more than the 5000000 a run may write; give fewer times, nuclides, ages or organs\n"},
      {"a chain at 10,001 times", joined({{"chain", "Cs-137"}, times_10001}), 2,
       "tarvik: --times takes at most 10000 times; give fewer\n"},
      {"10,001 steps",
       joined(
           {{"plot", "Cs-137", "--out", "x.svg", "--from", "1", "s", "--to", "1", "y", "--steps", "10001"}}),
       2, "tarvik: --steps is a whole number from 1 to 10000, not '10001'\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TarvikRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.err.substr(0, std::string(c.err).size()), c.err);
    if (c.status != 0) {
      EXPECT_TRUE(run.out.empty()) << "nothing is written";
    }
  }
}

// On the bundled data set: every member's rate and dose from the coefficient texts read straight
// from the files and the reference solution of the chain, at times where the members are still
// growing, in transient and in secular equilibrium; and the note that these coefficients are
// demonstration values.
TEST_F(DoseCommandTest, TheBundledChainsAgainstAnIndependentComputation) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  const std::string index = FileText(dir_ / "DATA" / "ExtDC.NDX");
  const std::string file = FileText(dir_ / "DATA" / "GRD_Volume" / "Adult_Soil_00.DAT");
  // The effective-dose text of `name` in the soil file, found through its index record.
  auto coefficient = [&](const std::string& name) -> double {
    for (std::size_t at = kIndexRecordLength; at + kIndexRecordLength <= index.size();
         at += kIndexRecordLength) {
      if (index.compare(at, 7, Left(name, 7)) != 0) continue;
      const int record = std::stoi(index.substr(at + 25, 5));
      return Read(file.substr((static_cast<std::size_t>(record) - 1) * 280 + 269, 9));
    }
    ADD_FAILURE() << name << " has no index record";
    return 0;
  };
  const double c0 = 37;  // 1 nCi/m^3
  for (const char* parent : {"Ra-226", "Th-232", "U-238"}) {
    // The chain's members and numbers as the report analyses them.
    std::string error;
    ASSERT_TRUE(OpenNuclideIndex(&error)) << error;
    ClearBranchFractions();
    AssembleChain(Left(parent, 7));
    LoadMemberData();
    if (DecayChain.Branched) order();
    SetDecayConstants();
    int n = DecayChain.MemberCount;
    if (IsFissionMember(DecayChain.MemberName[n])) --n;
    std::vector<std::string> names;
    std::vector<long double> lambda;
    std::vector<std::vector<long double>> fraction(static_cast<std::size_t>(n),
                                                   std::vector<long double>(static_cast<std::size_t>(n)));
    for (int d = 1; d <= n; ++d) {
      names.push_back(TrimmedName(DecayChain.MemberName[d]));
      lambda.push_back(DecayChain.DecayConstant[d]);
      for (int p = 1; p < d; ++p)
        fraction[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(p - 1)] =
            DecayChain.BranchFraction[d][p];
    }
    CloseNuclideIndex();

    const JsonValue json = Json({"dose", parent, "--pathway", "soil infinite", "--concentration", "1",
                                 "nCi/m^3", "--times", "1", "30", "1000", "y", "--format", "json"});
    EXPECT_TRUE(std::get<bool>(json["demonstration_coefficients"].value));
    const double times[] = {kYear, 30 * kYear, 1000 * kYear};
    const JsonArray& results = json["results"].Array();
    ASSERT_EQ(results.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k) {
      SCOPED_TRACE(std::string(parent) + " at " + results[k]["time"].Text());
      const std::vector<ReferenceMember> reference = ReferenceChainSolution(lambda, fraction, times[k]);
      const JsonArray& members = results[k]["members"].Array();
      ASSERT_EQ(members.size(), names.size());
      long double rate = 0, dose = 0;
      for (std::size_t i = 0; i < members.size(); ++i) {
        EXPECT_EQ(members[i]["nuclide"].Text(), names[i]);
        const double h = coefficient(names[i]);
        EXPECT_EQ(members[i]["coefficient"].Number(), h) << names[i];
        rate += c0 * reference[i].activity * h * 3600;
        dose += c0 * reference[i].transformations * h;
      }
      EXPECT_NEAR(results[k]["total"]["dose_rate"].Number(), static_cast<double>(rate),
                  static_cast<double>(1e-9 * rate));
      EXPECT_NEAR(results[k]["total"]["dose"].Number(), static_cast<double>(dose),
                  static_cast<double>(1e-9 * dose));
    }
  }
  const TarvikRun text = Run({"dose", "Cs-137", "--pathway", "7", "--concentration", "1", "Bq/m3"});
  EXPECT_EQ(text.out.substr(0, 60), " These are demonstration coefficients of the bundled sample ");
  const TarvikRun csv = Run(
      {"dose", "Cs-137", "--pathway", "7", "--concentration", "1", "Bq/m3", "--format", "csv"});
  EXPECT_EQ(csv.err.substr(0, 45), "tarvik: These are demonstration coefficients ");
  EXPECT_EQ(csv.out.substr(0, 8), "nuclide,");
}

}  // namespace
}  // namespace tarvik
