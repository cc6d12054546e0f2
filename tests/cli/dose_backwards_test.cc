// `tarvik dose` backwards: the concentration that gives a dose over a time or a rate at a time,
// and the time at which a dose is reached, against the forward results; the time of a
// calculation from two dates; the dose rate drawn against time (plot --dose).
#include <cmath>

#include "tests/cli/dose_fixture.h"
#include "tests/support/xml_reader.h"
#include "viewer/text/time_units.h"

namespace tarvik {
namespace {

// Adds Forward, which reruns a calculation the ordinary way, so each backwards answer can be
// checked against what the forward direction gives for it.
class DoseBackwardsTest : public DoseFixture {
 protected:
  // The total dose (or rate) of a forward run at `time`.
  double Forward(const std::vector<std::string>& amounts, const std::string& time, const char* what) {
    // The time goes in as one argument such as "1 y" or "12.34 d", the same form the backwards
    // runs print, so an answer's text can be passed back unchanged.
    const JsonValue json = RunJson(
        With(With({"dose", "--pathway", "1", "--format", "json"}, amounts), {"--time", time}));
    // A NaN makes every later EXPECT_LT or EXPECT_GT against it fail, so a run that produced no
    // JSON cannot pass.
    if (json.IsNull()) return NAN;
    // One nuclide at one time has a single result; a mixture has one result per nuclide, so its
    // combined value is read from the first entry of mixture_totals.
    if (json["results"].Array().size() == 1) return json["results"].Array()[0]["total"][what].Number();
    return json["mixture_totals"].Array()[0][what].Number();
  }
};

// The concentration each answer gives is the target, forward; in a mixture the amounts are
// scaled together.
TEST_F(DoseBackwardsTest, TheConcentrationThatGivesATarget) {
  // Co-60 and Cs-137 are given alone, not as a mixture, so each gets its own answer, scaled from
  // the shared 1 kBq/m3.
  const JsonValue dose = RunJson({"dose", "Co-60", "Cs-137", "--pathway", "1", "--concentration", "1",
                                  "kBq/m3", "--target-dose", "1", "mSv", "--over", "1", "y", "--format",
                                  "json"});
  // The target is reported in Sv: 1 mSv becomes 1e-3.
  EXPECT_EQ(dose["target_value"].Number(), 1e-3);
  for (const JsonValue& answer : dose["results"].Array()[0]["nuclides"].Array()) {
    SCOPED_TRACE(answer["nuclide"].Text());
    const double concentration = answer["target_concentration"].Number();
    // The answer is the given concentration, 1000 Bq/m^3, times the nuclide's own scale factor.
    EXPECT_PRED3(Near, concentration, 1000 * answer["scale_factor"].Number(), 1e-15L);
    char amount[64];
    // Seventeen significant digits print a double so that reading it back gives the same value, so
    // the forward run sees exactly the concentration found.
    std::snprintf(amount, sizeof amount, "%.17g", concentration);
    EXPECT_PRED3(
        Near,
        Forward({answer["nuclide"].Text(), "--concentration", std::string(amount) + " Bq/m3"}, "1 y", "dose"),
        1e-3L, 1e-14L);
  }
  // Co-60 by hand: a rate of 1 uSv/h at time 0 from C x 3E-14 x 3600.
  const JsonValue rate = RunJson(
      {"dose", "Co-60", "--pathway", "1", "--target-rate", "1", "uSv/h", "--format", "json"});
  // With no --target-dose time and no --time, the rate is asked for at time 0, as the next check
  // shows.
  const JsonValue& co = rate["results"].Array()[0]["nuclides"].Array()[0];
  EXPECT_EQ(rate["time"].Text(), "0 s");
  EXPECT_EQ(co["concentration_given"].Text(), "1 Bq/m^3")
      << "without a concentration, a unit of the pathway's";
  // 3e-14 x 3600 = 1.08e-10 Sv/h per Bq/m^3, so 1 uSv/h needs about 9259.26 Bq/m^3; from 1 Bq/m^3
  // that is also the scale factor.
  EXPECT_PRED3(Near, co["target_concentration"].Number(), 1e-6L / (3e-14L * 3600), 1e-15L);
  EXPECT_PRED3(Near, co["scale_factor"].Number(), 1e-6L / (3e-14L * 3600), 1e-15L);
  // A mixture: one factor for all; the mixture's dose from the scaled amounts is the target.
  const JsonValue mixture = RunJson({"dose", "Co-60=1kBq/m3", "Cs-137=3kBq/m3", "--pathway", "1",
                                     "--target-dose", "100", "mrem", "--over", "30", "d", "--dose-unit",
                                     "rem", "--format", "json"});
  const JsonValue& result = mixture["results"].Array()[0];
  // One factor scales every amount of the mixture together, keeping their 1:3 proportion.
  const double factor = result["mixture"]["scale_factor"].Number();
  // With --dose-unit rem the target is stated in rem, so 100 mrem is 0.1.
  EXPECT_EQ(mixture["target_value"].Number(), 0.1) << "100 mrem in rem";
  // The mixture's result from the amounts as given, times the factor, has to give the target
  // exactly.
  EXPECT_PRED3(Near, result["mixture"]["result"].Number() * factor, 0.1L, 1e-15L);
  std::vector<std::string> scaled;
  for (const JsonValue& answer : result["nuclides"].Array()) {
    char amount[64];
    std::snprintf(amount, sizeof amount, "%s=%.17gBq/m3", answer["nuclide"].Text().c_str(),
                  answer["target_concentration"].Number());
    scaled.push_back(amount);
  }
  // Forward runs without --dose-unit, so the check is in Sv: 0.1 rem x 0.01 = 1e-3 Sv.
  EXPECT_PRED3(Near, Forward(scaled, "30 d", "dose"), 1e-3L, 1e-14L) << "in Sv, 100 mrem";
  const TarvikRun text = Run({"dose", "Co-60", "--pathway", "1", "--concentration", "1", "kBq/m3",
                              "--target-dose", "1", "mSv", "--over", "1", "y"});
  EXPECT_NE(
      text.out.find(" 1 mSv from 0 to 1 y, Submersion, Adult, Effective: the concentration of each nuclide "
                    "that gives it\n"),
      std::string::npos)
      << text.out;
}

// The time at which the dose reaches a value, to four digits: Co-60's dose is C h (1 - e^-lt) / l,
// reached at -ln(1 - D l / (C h)) / l; beyond C h / l it is never reached.
TEST_F(DoseBackwardsTest, TheTimeAtWhichADoseIsReached) {
  // lambda is per second from Co-60's half-life; c is the 1 MBq/m3 of the runs below, and h is the
  // rate per Bq/m^3 that the formula above uses.
  const long double lambda = Lambda(5.2712L * kYear), c = 1e6, h = 3e-14L;
  const struct {
    const char* target;
    long double sieverts;
  } cases[] = {{"1 mSv", 1e-3L}, {"100 nSv", 1e-7L}, {"5 Sv", 5}, {"20 rem", 0.2L}};
  for (const auto& each : cases) {
    SCOPED_TRACE(each.target);
    const JsonValue json = RunJson({"dose", "Co-60", "--pathway", "1", "--concentration", "1", "MBq/m3",
                                    "--time-to-dose", each.target, "--format", "json"});
    const JsonValue& answer = json["results"].Array()[0]["nuclides"].Array()[0];
    // std::get throws if "reached" is not a boolean, which fails the test instead of reading a
    // wrong type.
    ASSERT_TRUE(std::get<bool>(answer["reached"].value));
    // log1p keeps the digits that ln(1 - x) would lose for tiny x: at 100 nSv, x is only about
    // 1.4e-8.
    const long double exact = -std::log1p(-each.sieverts * lambda / (c * h)) / lambda;
    // The text is the exact time to four digits in its unit.
    const std::string text = answer["time"].Text();
    // The unit code follows the first space and is looked up in TimeUnit for its length in
    // seconds.
    const std::string code = text.substr(text.find(' ') + 1);
    double unit = 0;
    for (const TimeUnitRow& row : TimeUnit) {
      if (row.code == code) unit = row.seconds;
    }
    ASSERT_GT(unit, 0) << text;
    char want[32];
    // %#.4g keeps trailing zeros, so an exact time prints as "1.000" in the same form as the
    // tool's text.
    std::snprintf(want, sizeof want, "%#.4g", static_cast<double>(exact / unit));
    EXPECT_EQ(text.substr(0, text.find(' ')), want) << "the time is " << static_cast<double>(exact) << " s";
    // Forward, the dose at that time is the target to the four digits of the time.
    EXPECT_PRED3(Near, Forward({"Co-60", "--concentration", "1 MBq/m3"}, text, "dose"), each.sieverts, 2e-3L);
  }
  // C h / lambda is about 7.199 Sv, the most this concentration ever gives, so 20 Sv has no time.
  const JsonValue never = RunJson({"dose", "Co-60", "--pathway", "1", "--concentration", "1", "MBq/m3",
                                   "--time-to-dose", "20", "Sv", "--format", "json"});
  const JsonValue& answer = never["results"].Array()[0]["nuclides"].Array()[0];
  EXPECT_FALSE(std::get<bool>(answer["reached"].value));
  EXPECT_TRUE(answer["time"].IsNull());
  // Instead of a time, the answer gives the limit the dose approaches, C h / lambda.
  EXPECT_PRED3(Near, answer["approaches"].Number(), c * h / lambda, 1e-9L);
  const TarvikRun text = Run(
      {"dose", "Co-60", "--pathway", "1", "--concentration", "1", "MBq/m3", "--time-to-dose", "20", "Sv"});
  EXPECT_NE(text.out.find("never: it approaches 7.199 Sv as the chain decays away"), std::string::npos)
      << text.out;
}

// Cs-137 with its barium growing in, and a mixture: the forward result at the time found, and at
// the times four digits either side of it, brackets the target.
TEST_F(DoseBackwardsTest, TheTimeFoundAgainstTheForwardResult) {
  // The first two cases grow barium in from Cs-137, and the third is a mixture, whose answer is
  // read from the mixture's own entry.
  const struct {
    std::vector<std::string> amounts;
    const char* target;
    long double sieverts;
  } cases[] = {
      {{"Cs-137", "--concentration", "1 kBq/m3"}, "1 uSv", 1e-6L},
      {{"Cs-137", "--concentration", "1 kBq/m3"}, "10 mSv", 1e-2L},
      {{"Cs-137=1kBq/m3", "Co-60=10Bq/m3"}, "1 mSv", 1e-3L},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.amounts.front() + " to " + c.target);
    const JsonValue json = RunJson(
        With(With({"dose", "--pathway", "1", "--format", "json"}, c.amounts), {"--time-to-dose", c.target}));
    const JsonValue& result = json["results"].Array()[0];
    // A result whose last member is "mixture" is a mixture's, so that entry is used; otherwise the
    // one nuclide's answer is.
    const JsonValue& answer = result.Object().back().first == "mixture" ? result["mixture"]
                                                                        : result["nuclides"].Array()[0];
    ASSERT_TRUE(std::get<bool>(answer["reached"].value));
    const std::string text = answer["time"].Text();
    // stod reads the number and stops at the space before the unit.
    const double value = std::stod(text);
    // The code keeps its leading space, so it can be appended straight after a reprinted number.
    const std::string code = text.substr(text.find(' '));
    // The count of digits between the point and the space: "12.34 d" gives 2 decimals and a step
    // of 0.01.
    const int decimals = static_cast<int>(text.find(' ') - text.find('.') - 1);
    const double step = std::pow(10.0, -decimals);
    char before[32], after[32];
    // One step of the last digit either side of the answer: the dose grows with time, so the
    // target has to lie strictly between the two forward doses.
    std::snprintf(before, sizeof before, "%.*f%s", decimals, value - step, code.c_str());
    std::snprintf(after, sizeof after, "%.*f%s", decimals, value + step, code.c_str());
    EXPECT_LT(Forward(c.amounts, before, "dose"), c.sieverts) << before;
    EXPECT_GT(Forward(c.amounts, after, "dose"), c.sieverts) << after;
    EXPECT_PRED3(Near, Forward(c.amounts, text, "dose"), c.sieverts, 2e-3L) << text;
  }
}

// A zero time gives a dose of 0, which no scaling can raise to a target; both the single nuclide
// and the mixture are refused for it.
TEST_F(DoseBackwardsTest, TargetsThatCanNotBeReachedAndOtherRefusals) {
  const struct {
    std::vector<std::string> args;  // after "dose --pathway 1"
    const char* err;
  } cases[] = {
      {{"Co-60", "--target-dose", "1", "mSv", "--over", "0", "s"},
       "tarvik: the dose of Co-60 from 1 Bq/m^3 from 0 to 0 s (Adult, Effective) is 0: no concentration gives 1 "
       "mSv\n"},
      {{"Co-60=1kBq/m3", "Cs-137=1kBq/m3", "--target-dose", "1", "mSv", "--over", "0", "s"},
       "tarvik: the dose of the mixture from 0 to 0 s (Adult, Effective) is 0: no amounts give 1 mSv\n"},
      {{"Co-60", "--target-dose", "1", "mSv"},
       "tarvik: --target-dose needs --over T UNIT, the time the dose is over\nTry 'tarvik dose --help'.\n"},
      {{"Co-60", "--over", "1", "y", "--concentration", "1", "Bq/m3"},
       "tarvik: --over is the time of --target-dose, which is not given\nTry 'tarvik dose --help'.\n"},
      {{"Co-60", "--target-dose", "1", "mSv", "--over", "1", "y", "--time", "1", "d"},
       "tarvik: --target-dose takes its time from --over, not from --time, --times, --from/--to or "
       "--measured/--on\nTry 'tarvik dose --help'.\n"},
      {{"Co-60", "--concentration", "1", "Bq/m3", "--time-to-dose", "1", "mSv", "--times", "1", "2", "d"},
       "tarvik: --time-to-dose looks for the time itself, not from --time, --times, --from/--to or "
       "--measured/--on\nTry 'tarvik dose --help'.\n"},
      {{"Co-60", "--target-dose", "1", "mSv", "--over", "1", "y", "--target-rate", "1", "uSv/h"},
       "tarvik: give one of --target-dose, --target-rate and --time-to-dose\nTry 'tarvik dose --help'.\n"},
      {{"Co-60", "--time-to-dose", "1", "mSv"},
       "tarvik: dose: --concentration VALUE UNIT is needed\nTry 'tarvik dose --help'.\n"},
      {{"Co-60", "--target-rate", "1", "uSv"},
       "tarvik: --target-rate '1 uSv': 'uSv' is no unit of dose rate (a dose per s, h, d or y, such as 10 uSv/h "
       "or 100 mrem/y)\nTry 'tarvik dose --help'.\n"},
      {{"Co-60", "--target-rate", "1", "uSv/min"},
       "tarvik: --target-rate '1 uSv/min': '/min' is none of /s, /h, /d and /y\nTry 'tarvik dose --help'.\n"},
      {{"Co-60", "--target-dose", "0", "mSv", "--over", "1", "y"},
       "tarvik: --target-dose '0 mSv': a dose must be above 0\nTry 'tarvik dose --help'.\n"},
      {{"Co-60", "--target-dose", "1", "Gy", "--over", "1", "y"},
       "tarvik: --target-dose '1 Gy': 'Gy' is no unit of dose (Sv or rem with an SI prefix, such as 1 mSv or 100 "
       "mrem)\nTry 'tarvik dose --help'.\n"},
  };
  // The whole of stderr is compared, so the first two cases, which have no help line, also check
  // that refusals after a calculation add no "Try" line.
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const TarvikRun run = Run(With({"dose", "--pathway", "1"}, c.args));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "");
  }
}

// The days from --measured to --on are the time, for dose, point and chain.
TEST_F(DoseBackwardsTest, TheTimeBetweenTwoDates) {
  // The dates span 2024, a leap year, so they have to give exactly the same dose as --time 366 d.
  const JsonValue dated = RunJson({"dose", "Co-60", "--pathway", "1", "--concentration", "1", "kBq/m3",
                                   "--measured", "2024-01-01", "--on", "2025-01-01", "--format", "json"});
  const JsonValue timed = RunJson({"dose", "Co-60", "--pathway", "1", "--concentration", "1", "kBq/m3",
                                   "--time", "366", "d", "--format", "json"});
  EXPECT_EQ(dated["measured"].Text(), "2024-01-01");
  EXPECT_EQ(dated["results"].Array()[0]["time"].Text(), "366 d") << "2024 is a leap year";
  EXPECT_EQ(dated["results"].Array()[0]["time_s"].Number(), 366 * 86400);
  EXPECT_EQ(dated["results"].Array()[0]["total"]["dose"].Number(),
            timed["results"].Array()[0]["total"]["dose"].Number());
  // point also takes the compact date 20240301; one day to the next is 86400 s.
  const JsonValue point = RunJson({"point", "Co-60=1mCi", "--distance", "1", "m", "--measured", "20240301",
                                   "--on", "2024-03-02", "--format", "json"});
  EXPECT_EQ(point["results"].Array()[0]["time_s"].Number(), 86400);
  // 1999-12-31 to 2000-03-01 is 61 days because 2000 has 29 February.
  const TarvikRun chain = Run({"chain", "Co-60", "--measured", "1999-12-31", "--on", "2000-03-01"});
  ASSERT_EQ(chain.status, 0) << chain.err;
  EXPECT_NE(chain.out.find(" Measured on 1999-12-31; the time is the 61 d to 2000-03-01.\n"),
            std::string::npos)
      << chain.out;
  const struct {
    std::vector<std::string> args;  // after "chain Co-60"
    const char* err;
  } refused[] = {
      {{"--measured", "2025-01-02", "--on", "2025-01-01"},
       "--on 2025-01-01 is before --measured 2025-01-02: the time of the calculation starts at the measurement"},
      {{"--measured", "2023-02-29", "--on", "2025-01-01"},
       "--measured '2023-02-29' is no day of the calendar"},
      {{"--measured", "01/02/2024", "--on", "2025-01-01"},
       "--measured '01/02/2024' is no date: a date is written YYYY-MM-DD (such as 2024-03-01)"},
      {{"--measured", "2024-01-01"}, "--measured needs --on"},
      {{"--on", "2024-01-01"}, "--on needs --measured"},
      {{"--measured", "2024-01-01", "--on", "2025-01-01", "--time", "1", "d"},
       "--time and --measured/--on can't be given together: the days between the dates are the time"},
  };
  // Each message is expected between the "tarvik: " prefix and chain's help line.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.err);
    const TarvikRun run = Run(With({"chain", "Co-60"}, c.args));
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "tarvik: " + std::string(c.err) + "\nTry 'tarvik chain --help'.\n");
  }
}

// plot --dose: a curve of each nuclide's dose rate and one of their total, the unit in the axis's
// title.
TEST_F(DoseBackwardsTest, APlotOfTheDoseRate) {
  // Two labelled curves and a total, in rem, so the axis title reads rem/h.
  const TarvikRun run = Run({"plot", "--dose", "Cs-137=1kBq/m2", "Co-60=2kBq/m2", "--pathway", "3",
                             "--dose-unit", "rem", "--out", "dose.svg"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::string error;
  // The SVG is parsed and every text element collected, so each label has to match a whole element
  // exactly.
  const std::optional<XmlElement> root = XmlReader::Read(ReadFile("dose.svg"), &error);
  ASSERT_TRUE(root.has_value()) << error;
  std::vector<std::string> texts;
  for (const XmlElement* text : root->FindAll("text")) texts.push_back(text->Text());
  for (const char* shown : {"Dose rate, Ground Surface, Adult, Effective", "Dose rate (rem/h)",
                            "Cs-137  1kBq/m2", "Co-60  2kBq/m2", "Total", "Time (y)"}) {
    EXPECT_NE(std::find(texts.begin(), texts.end(), shown), texts.end()) << shown;
  }
  const struct {
    std::vector<std::string> args;
    const char* err;
  } refused[] = {
      {{"plot", "--dose", "Cs-137", "--pathway", "3", "--concentration", "1", "kBq/m2", "--age", "adult",
        "--age", "newborn", "--out", "a.svg"},
       "plot --dose draws one age and one organ"},
      {{"plot", "Cs-137", "--pathway", "3", "--out", "a.svg"},
       "--pathway is for plot --dose, the picture of a dose rate"},
      {{"plot", "Cs-137=1kBq/m2", "--out", "a.svg"},
       "plot: NUCLIDE=VALUE is for plot --dose, the picture of a mixture's dose rate"},
      {{"plot", "Cs-137", "Co-60", "--out", "a.svg"}, "plot takes one nuclide, not 2"},
      {{"plot", "--dose", "Cs-137", "--pathway", "3", "--out", "a.svg"},
       "plot: --concentration VALUE UNIT is needed"},
  };
  // Every plot refusal exits with status 2 and ends with plot's help line.
  for (const auto& c : refused) {
    SCOPED_TRACE(c.err);
    const TarvikRun bad = Run(c.args);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.err, "tarvik: " + std::string(c.err) + "\nTry 'tarvik plot --help'.\n");
  }
}

}  // namespace
}  // namespace tarvik
