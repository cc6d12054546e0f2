// `tarvik point`: the air kerma rate of an unshielded point source, Gamma x A / d^2 summed over
// the chain's members, against the numbers worked out by hand and, on the bundled data set, the
// constants read straight from the index; what it is said in every form; what it refuses.
#include <cmath>
#include <fstream>
#include <iterator>

#include "tests/cli/dose_fixture.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/text/number_text.h"

namespace tarvik {
namespace {

class PointCommandTest : public DoseFixture {};

// Co-60's constant in the fixture, Gy m^2/(Bq s), and 1 mCi.
constexpr long double kCobaltGamma = 3.5e-17L;
constexpr long double kMillicurie = 3.7e7L;

TEST_F(PointCommandTest, ACobaltSourceIsGammaTimesActivityOverTheSquareOfTheDistance) {
  const long double lambda = Lambda(5.2712L * kYear);
  const struct {
    const char* what;
    std::vector<std::string> args;  // after "point Co-60=1mCi"
    long double distance;           // m
    long double rate_factor;        // to Gy/h
    long double dose_factor;        // to Gy
  } cases[] = {
      {"1 m", {"--distance", "1", "m"}, 1, 1, 1},
      {"twice as far, a quarter", {"--distance", "2", "m"}, 2, 1, 1},
      {"in centimetres", {"--distance", "100", "cm"}, 1, 1, 1},
      {"ten feet are 3.048 m", {"--distance", "10", "ft"}, 3.048L, 1, 1},
      {"1 rad = 0.01 Gy", {"--distance", "1", "m", "--dose-unit", "rem"}, 1, 100, 100},
      {"rad by its name", {"--distance", "1", "m", "--dose-unit", "rad"}, 1, 100, 100},
      {"per second", {"--distance", "1", "m", "--per", "s"}, 1, 1.0L / 3600, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const JsonValue json = RunJson(
        With(With({"point", "Co-60=1mCi"}, c.args), {"--times", "0", "1", "y", "--format", "json"}));
    const JsonArray& results = json["results"].Array();
    ASSERT_EQ(results.size(), 2u);
    const long double per_bq = kCobaltGamma / (c.distance * c.distance);
    EXPECT_PRED3(Near, results[0]["total"]["kerma_rate"].Number(),
                 kMillicurie * per_bq * 3600 * c.rate_factor, 1e-15L);
    EXPECT_EQ(results[0]["total"]["kerma"].Number(), 0);
    EXPECT_PRED3(Near, results[1]["total"]["kerma_rate"].Number(),
                 kMillicurie * per_bq * std::exp(-lambda * kYear) * 3600 * c.rate_factor, 1e-12L);
    EXPECT_PRED3(Near, results[1]["total"]["kerma"].Number(),
                 kMillicurie * per_bq * -std::expm1(-lambda * kYear) / lambda * c.dose_factor, 1e-12L);
    EXPECT_EQ(results[0]["members"].Array()[0]["gamma_text"].Text(), "3.500E-17");
  }
}

// Cs-137's record gives no constant: it adds nothing and is listed; its barium, in equilibrium,
// gives the whole air kerma rate. What the numbers are is said in every form.
TEST_F(PointCommandTest, AMemberWithoutAConstantAddsNothingAndWhatItIsIsSaid) {
  const TarvikRun text = Run(
      {"point", "Cs-137=1mCi", "--distance", "1", "m", "--equilibrium", "--time", "0", "s"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(
      text.out.find(" Air kerma of an unshielded point source by the inverse square of the distance: not an\n"
                    " effective dose; no buildup, scatter or attenuation in air.\n"),
      std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("  1 Cs-137     30.08y    none      "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find(" Cs-137 has no air kerma-rate constant; it adds nothing.\n"), std::string::npos);
  const JsonValue json = RunJson({"point", "Cs-137=1mCi", "--distance", "1", "m", "--equilibrium", "--time",
                                  "0", "s", "--format", "json"});
  EXPECT_EQ(json["quantity"].Text(), "air kerma");
  EXPECT_NE(json["what_it_is"].Text().find("not an effective dose; no buildup, scatter or attenuation"),
            std::string::npos);
  const JsonArray& members = json["results"].Array()[0]["members"].Array();
  EXPECT_TRUE(members[0]["gamma"].IsNull());
  EXPECT_EQ(members[0]["kerma_rate"].Number(), 0);
  EXPECT_PRED3(Near, json["results"].Array()[0]["total"]["kerma_rate"].Number(),
               kMillicurie * 2e-17L * members[1]["activity_ratio"].Number() * 3600, 1e-15L);
  const TarvikRun csv = Run(
      {"point", "Cs-137=1mCi", "Co-60=2mCi", "--distance", "1", "m", "--format", "csv"});
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::string error;
  const auto rows = ReadCsv(csv.out, &error);
  ASSERT_TRUE(rows.has_value()) << error;
  const std::vector<std::string>& heading = rows->front();
  const auto quantity = static_cast<std::size_t>(std::find(heading.begin(), heading.end(), "quantity") -
                                                 heading.begin());
  ASSERT_LT(quantity, heading.size());
  for (std::size_t k = 1; k < rows->size(); ++k)
    EXPECT_EQ(
        (*rows)[k][quantity],
        "air kerma of an unshielded point source (inverse square; no buildup or scatter), not an effective "
        "dose");
  EXPECT_EQ(rows->back()[0], "sources") << "the sources' total last";
  EXPECT_EQ(rows->back()[9], "total");
}

TEST_F(PointCommandTest, WhatAPointSourceRefuses) {
  const struct {
    std::vector<std::string> args;  // after "point"
    const char* err;
  } cases[] = {
      {{"Co-60=1mCi", "--distance", "0", "m"},
       "tarvik: --distance '0 m': a point source's air kerma at a distance of 0 is not finite; give a distance "
       "above 0\n"},
      {{"Co-60=1mCi", "--distance", "-1", "m"}, "tarvik: --distance '-1 m': a distance can't be negative\n"},
      {{"Co-60=1mCi", "--distance", "1", "yd"},
       "tarvik: --distance '1 yd': 'yd' is no unit of distance (m, cm, mm, km, ft or in, such as 1 m)\n"},
      {{"Co-60=1mCi"}, "tarvik: point: --distance VALUE UNIT is needed (such as 1 m)\n"},
      {{"Co-60", "--distance", "1", "m"},
       "tarvik: 'Co-60' has no activity: a source is NUCLIDE=ACTIVITY, such as Co-60=1mCi or Cs-137=370kBq\n"},
      {{"Co-60=1kBq/m2", "--distance", "1", "m"},
       "tarvik: 'Co-60=1kBq/m2': a point source's activity is in Bq, Ci or dpm alone, not per area, volume or "
       "mass\n"},
      {{"Co-60=1mSv", "--distance", "1", "m"},
       "tarvik: 'Co-60=1mSv': 'mSv' is no unit of activity (Bq, Ci or dpm, with an SI prefix: kBq, MBq, uCi)\n"},
      {{"--distance", "1", "m"},
       "tarvik: point: a source is needed (NUCLIDE=ACTIVITY, such as Co-60=1mCi)\n"},
      {{"Co-60=1mCi", "--distance", "1", "m", "--dose-unit", "Bq"},
       "tarvik: --dose-unit is Sv or rem (for point also Gy or rad), not 'Bq'\n"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const TarvikRun run = Run(With({"point"}, c.args));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string(c.err) + "Try 'tarvik point --help'.\n");
    EXPECT_EQ(run.out, "");
  }
}

// On the bundled data set every member's constant is its index record's, as stored.
TEST_F(PointCommandTest, TheBundledConstantsAreTheIndexRecords) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  std::ifstream in(dir_ / "DATA" / "ExtDC.NDX", std::ios::binary);
  const std::string index((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto gamma_text = [&](const std::string& name) {
    for (std::size_t at = kIndexRecordLength; at + kIndexRecordLength <= index.size();
         at += kIndexRecordLength) {
      if (index.compare(at, 7, Left(name, 7)) == 0) return index.substr(at + 153, 9);
    }
    return std::string();
  };
  for (const char* source : {"Co-60=1Ci", "Cs-137=1Ci", "Ra-226=1Ci"}) {
    SCOPED_TRACE(source);
    const JsonValue json = RunJson(
        {"point", source, "--distance", "1", "m", "--time", "1", "d", "--format", "json"});
    const JsonValue& result = json["results"].Array()[0];
    long double rate = 0;
    for (const JsonValue& member : result["members"].Array()) {
      const std::string text = gamma_text(member["nuclide"].Text());
      SCOPED_TRACE(member["nuclide"].Text() + " '" + text + "'");
      if (text == "      0.0") {
        EXPECT_TRUE(member["gamma"].IsNull());
        continue;
      }
      const double gamma = static_cast<double>(ReadNumber(text));
      EXPECT_EQ(member["gamma"].Number(), gamma);
      rate += 3.7e10L * member["activity_ratio"].Number() * gamma * 3600;
    }
    EXPECT_PRED3(Near, result["total"]["kerma_rate"].Number(), rate, 1e-14L);
  }
}

}  // namespace
}  // namespace tarvik
