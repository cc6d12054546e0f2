// Reading the command line: what each command takes, the option forms, and the errors.
#include "cli/command_line.h"

#include "cli/command_table.h"
#include "cli/name_matching.h"
#include "cli/value_readers.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tarvik {
namespace {

ParsedCommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLineTest, OptionsInEitherFormAndPlace) {
  const ParsedCommandLine parsed = Parse({"--data", "/d", "coefficients", "cs137", "--pathway=3", "--age",
                                          "Adult", "Co-60", "--pathway", "submersion", "--organ", "b-surface",
                                          "--pathway", "3", "--format=csv", "--", "--odd"});
  ASSERT_EQ(parsed.error, "");
  const Request& r = parsed.request;
  EXPECT_EQ(r.command, CommandNamed("coefficients"));
  EXPECT_EQ(r.data_folder, "/d");
  EXPECT_EQ(r.operands, (std::vector<std::string>{"cs137", "Co-60", "--odd"})) << "after --, an operand";
  EXPECT_EQ(r.pathways, (std::vector<int>{1, 3})) << "ascending, each once";
  EXPECT_EQ(r.ages, (std::vector<int>{6}));
  EXPECT_EQ(r.organs, (std::vector<int>{20}));
  EXPECT_EQ(r.format, OutputFormat::kCsv);
}

TEST(CommandLineTest, ReportTimes) {
  struct Case {
    std::vector<std::string> time;  // what follows --time
    double seconds;                 // negative: refused
    const char* text;               // or the error
  } cases[] = {
      {{"10", "d"}, 864000, "10 d"},         // value and unit apart
      {{"10 d"}, 864000, "10 d"},            // in one argument
      {{"10d"}, 864000, "10d"},              // without a blank
      {{"1e3", "y"}, 31556952000, "1e3 y"},  // the 365.2425-day year
      {{"1.5", "ms"}, 0.0015, "1.5 ms"},
      {{"2", "m"}, 120, "2 m"},                 // m is the minute ...
      {{"2", "my"}, 2 * 3.1556952e13, "2 my"},  // ... my a million years
      {{"0", "s"}, 0, "0 s"},
      // Codes are exact in case; the error names the unit it could not use and lists the codes.
      {{"10", "Y"}, -1, "--time '10 Y': 'Y' is no unit code (did you mean y?); the codes are ys zs as"},
      {{"10", "years"}, -1, "--time '10 years': 'years' is no unit code (did you mean y?); the codes are"},
      {{"10 yr"}, -1, "--time '10 yr': 'yr' is no unit code (did you mean y?)"},
      {{"10", "fortnights"}, -1, "--time '10 fortnights': 'fortnights' is no unit code; the codes are ys"},
      {{"10"}, -1, "--time '10' has no unit code; the codes are ys zs as fs ps ns us ms s m h d y ky"},
      {{"-5", "d"}, -1, "--time '-5 d': a time can't be negative"},
      {{"1e400", "s"}, -1, "--time needs a value and a unit code (such as 10 d or 1e3 y), not '1e400'"},
      {{"1e300", "yy"}, -1, "--time '1e300 yy' is beyond the longest time that can be counted"},
      {{"inf", "s"}, -1, "--time needs a value and a unit code"},
      {{"abc", "d"}, -1, "--time needs a value and a unit code (such as 10 d or 1e3 y), not 'abc'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time.front() + (c.time.size() > 1 ? " " + c.time.back() : ""));
    std::vector<std::string> args = {"chain", "Cs-137", "--time"};
    args.insert(args.end(), c.time.begin(), c.time.end());
    const ParsedCommandLine parsed = Parse(args);
    if (c.seconds < 0) {
      EXPECT_EQ(parsed.error.substr(0, std::string(c.text).size()), c.text) << parsed.error;
      continue;
    }
    ASSERT_EQ(parsed.error, "");
    ASSERT_EQ(parsed.request.times.size(), 1u);
    EXPECT_FALSE(parsed.request.several_times);
    EXPECT_DOUBLE_EQ(parsed.request.times[0].seconds, c.seconds);
    EXPECT_EQ(parsed.request.times[0].text, c.text);
    EXPECT_EQ(parsed.request.operands, std::vector<std::string>{"Cs-137"}) << "the unit is not an operand";
  }
}

// --times in its forms, and the ranges of --from and --to.
TEST(CommandLineTest, SeveralTimes) {
  struct Case {
    std::vector<std::string> args;  // after "chain"
    std::vector<std::string> texts;
    std::vector<double> seconds;
  } cases[] = {
      {{"--times", "1", "10", "100", "d", "Cs-137"}, {"1 d", "10 d", "100 d"}, {86400, 864000, 8640000}},
      {{"Cs-137", "--times", "1d", "2 h", "3", "m"}, {"1d", "2 h", "3 m"}, {86400, 7200, 180}},
      {{"Cs-137", "--times=1,10,100d"}, {"1 d", "10 d", "100d"}, {86400, 864000, 8640000}},
      {{"--times", "1,2", "y", "Cs-137"}, {"1 y", "2 y"}, {31556952, 63113904}},
      {{"--times", "0", "s", "--format", "csv", "Cs-137"}, {"0 s"}, {0}},
      {{"Cs-137", "--from", "0", "d", "--to", "10", "d", "--steps", "5"},
       {"0 d", "2 d", "4 d", "6 d", "8 d", "10 d"},
       {0, 172800, 345600, 518400, 691200, 864000}},
      {{"Cs-137", "--from=1 s", "--to=1e3 s", "--steps=3", "--log"},
       {"1 s", "10 s", "100 s", "1e3 s"},
       {1, 10, 100, 1000}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"chain"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(args[1] + " " + args[2]);
    const ParsedCommandLine parsed = Parse(args);
    ASSERT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.request.operands, std::vector<std::string>{"Cs-137"});
    const Request& r = parsed.request;
    const std::vector<GivenTime> times = r.range.from ? RangeTimes(r.range, 10) : r.times;
    ASSERT_EQ(times.size(), c.texts.size());
    for (std::size_t k = 0; k < times.size(); ++k) {
      EXPECT_EQ(times[k].text, c.texts[k]);
      EXPECT_NEAR(times[k].seconds, c.seconds[k], 1e-12 * c.seconds[k]);
    }
  }
  // Without --steps, the command's own number.
  const ParsedCommandLine parsed = Parse({"chain", "Cs-137", "--from", "1", "y", "--to", "2", "y"});
  EXPECT_EQ(RangeTimes(parsed.request.range, 4).size(), 5u);
}

// The times of a range lie from --from to --to, rise strictly, end on both as they were written,
// and each between the ends reads back as its own time: with six digits where they say a time
// that rises, with as many more as that takes where the ends lie close together. A range too
// narrow for that many distinct times is refused, saying so.
TEST(CommandLineTest, RangeTimesLieInTheRangeAndRise) {
  struct Case {
    const char* what;
    std::vector<std::string> args;   // after "chain Cs-137"
    std::vector<std::string> texts;  // all of them; empty: only the rules are checked
  } cases[] = {
      {"six digits, as ever",
       {"--from", "1", "d", "--to", "1e4", "y", "--steps", "4", "--log"},
       {"1 d", "0.119692 y", "5.2325 y", "228.747 y", "1e4 y"}},
      {"six digits, linear",
       {"--from", "0", "s", "--to", "1", "y", "--steps", "3"},
       {"0 s", "0.333333 y", "0.666667 y", "1 y"}},
      {"ends a ten-millionth apart",
       {"--from", "1.0000001", "y", "--to", "1.0000009", "y", "--steps", "4"},
       {"1.0000001 y", "1.0000003 y", "1.0000005 y", "1.0000007 y", "1.0000009 y"}},
      {"six digits would round onto --to",
       {"--from", "0.999999", "y", "--to", "1", "y", "--steps", "3"},
       {"0.999999 y", "0.9999993 y", "0.9999997 y", "1 y"}},
      {"a few roundings apart", {"--from", "1", "y", "--to", "1.000000000000001", "y", "--steps", "3"}, {}},
      {"in the logarithm, close",
       {"--from", "1", "s", "--to", "1.000001", "s", "--steps", "10", "--log"},
       {}},
      {"ends in other units", {"--from", "86399.99999", "s", "--to", "1", "d", "--steps", "5"}, {}},
      {"the most steps", {"--from", "1", "s", "--to", "1.00000001", "s", "--steps", "10000"}, {}},
      {"a plot's 200 steps", {"--from", "3.1558", "s", "--to", "3.15581", "s"}, {}},
      // Many values of yoctoseconds say each of these times: found without trying them all.
      {"yoctoseconds among the smallest doubles",
       {"--from", "0", "ys", "--to", "3e-299", "ys", "--steps", "5"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> args = {"chain", "Cs-137"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const ParsedCommandLine parsed = Parse(args);
    ASSERT_EQ(parsed.error, "");
    const TimeRange& range = parsed.request.range;
    const std::vector<GivenTime> times = RangeTimes(range, kDefaultPlotSteps);
    const std::size_t steps = range.steps > 0 ? static_cast<std::size_t>(range.steps) : kDefaultPlotSteps;
    ASSERT_EQ(times.size(), steps + 1);
    EXPECT_EQ(times.front().text, range.from->text);
    EXPECT_EQ(times.front().seconds, range.from->seconds);
    EXPECT_EQ(times.back().text, range.to->text);
    EXPECT_EQ(times.back().seconds, range.to->seconds);
    for (std::size_t k = 1; k < times.size(); ++k) {
      SCOPED_TRACE(times[k].text);
      EXPECT_GT(times[k].seconds, times[k - 1].seconds);
      EXPECT_LE(times[k].seconds, range.to->seconds);
      double said = -1;
      EXPECT_TRUE(ReadReportTime(times[k].text, &said));
      EXPECT_EQ(said, times[k].seconds) << "the time its text says";
    }
    if (c.texts.empty()) continue;
    std::vector<std::string> texts;
    for (const GivenTime& time : times) texts.push_back(time.text);
    EXPECT_EQ(texts, c.texts);
  }

  const struct {
    std::vector<std::string> args;  // after "chain Cs-137"
    const char* error;
  } refused[] = {
      {{"--from", "1", "y", "--to", "1", "y"},
       "--from 1 y and --to 1 y are too close together for 10 steps: only 1 distinct time lies from one to "
       "the other, not 11; give fewer --steps or a wider range"},
      {{"--from", "1", "y", "--to", "1", "y", "--steps", "1"},
       "--from 1 y and --to 1 y are too close together for 1 step: only 1 distinct time lies"},
      {{"--from", "1", "y", "--to", "1.0000000000000002", "y", "--steps", "3"},
       "--from 1 y and --to 1.0000000000000002 y are too close together for 3 steps: only 2 distinct times "
       "lie from one to the other, not 4"},
      {{"--from", "0", "ys", "--to", "1e-299", "ys", "--steps", "3"},
       "--from 0 ys and --to 1e-299 ys are too close together for 3 steps: only 3 distinct times"},
      {{"--from", "5e-324", "s", "--to", "2e-323", "s", "--steps", "4", "--log"},
       "--from 5e-324 s and --to 2e-323 s are too close together for 4 steps: only 4 distinct times"},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = {"chain", "Cs-137"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.error);
    const ParsedCommandLine parsed = Parse(args);
    EXPECT_EQ(parsed.error.substr(0, std::string(c.error).size()), c.error) << parsed.error;
  }
  // A plot's 200 steps without --steps: the plot's own number decides.
  const std::string plot_error =
      Parse({"plot", "Cs-137", "--out", "a.svg", "--from", "1", "s", "--to", "1.00000000000001", "s"}).error;
  EXPECT_EQ(
      plot_error.rfind("--from 1 s and --to 1.00000000000001 s are too close together for 200 steps: ", 0),
      0u)
      << plot_error;
  EXPECT_EQ(Parse({"chain", "Cs-137", "--from", "1", "s", "--to", "1.00000000000001", "s"}).error, "");
}

// Becquerels or curies with a prefix, per area or per volume.
TEST(CommandLineTest, Concentrations) {
  struct Case {
    std::string text;
    double value;  // Bq/m^2 or Bq/m^3; negative: refused
    bool per_area;
    std::string error;
  } cases[] = {
      {"1000 Bq/m^3", 1000, false, ""},
      {"1 kBq/m3", 1000, false, ""},
      {"2.5MBq/m^2", 2.5e6, true, ""},
      {"1 Bq/L", 1000, false, ""},
      {"1 Bq/mL", 1e6, false, ""},
      {"1 Bq/cm^2", 1e4, true, ""},
      {"1 Bq/km2", 1e-6, true, ""},
      {"1 Ci/m^3", 3.7e10, false, ""},
      {"2 uCi/m2", 2 * 3.7e4, true, ""},
      {"1 \xc2\xb5"
       "Ci/m2",
       3.7e4, true, ""},
      {"3 pCi/L", 3 * 3.7e-2 * 1e3, false, ""},
      // Per mass, for the soil pathways with a density (the command's to check).
      {"1 Bq/kg", 1, false, ""},
      {"2 Bq/g", 2000, false, ""},
      {"1 Bq/lb", -1, false,
       "'/lb' is neither an area (m^2, cm^2, km^2), a volume (m^3, cm^3, L, mL) nor a mass"},
      // Disintegrations per minute, a sixtieth of a becquerel.
      {"60 dpm/m2", 1, true, ""},
      {"6 kdpm/L", 1e5, false, ""},
      {"1 Bq", -1, false, "an activity alone is no concentration"},
      {"1 Sv/m^3", -1, false, "'Sv' is no unit of activity"},
      {"1 KBq/m3", -1, false, "'KBq' is no unit of activity"},
      {"-1 Bq/m3", -1, false, "a concentration can't be negative"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<Concentration> read = ReadConcentration(c.text, &error);
    if (c.value < 0) {
      EXPECT_FALSE(read.has_value());
      EXPECT_EQ(error.substr(0, c.error.size()), c.error) << error;
      continue;
    }
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_NEAR(read->value, c.value, 1e-12 * c.value);
    EXPECT_EQ(read->per_area, c.per_area);
  }
  // On the command line, the unit may stand apart; it must fit the pathway.
  const ParsedCommandLine parsed = Parse(
      {"dose", "Cs-137", "--pathway", "ground surface", "--concentration", "3", "kBq/m2"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_DOUBLE_EQ(parsed.request.concentration->value, 3000);
  EXPECT_EQ(parsed.request.concentration->text, "3 kBq/m2");
}

// The values of the dose questions' options, each against its unit's definition, converted with
// one rounding: 1 rem = 0.01 Sv, 1 ft = 0.3048 m, 1 Ci = 3.7e10 Bq, 1 dpm = 1/60 Bq.
TEST(CommandLineTest, ValuesWithTheirUnits) {
  using Reader = std::optional<GivenValue> (*)(std::string_view, std::string*);
  const struct {
    Reader read;
    const char* text;
    double value;  // negative: refused
    const char* error;
  } cases[] = {
      {ReadDose, "1 rem", 0.01, ""},
      {ReadDose, "100 mrem", 1e-3, ""},
      {ReadDose, "1mSv", 1e-3, ""},
      {ReadDose, "250 uSv", 2.5e-4, ""},
      {ReadDose, "1 Gy", -1,
       "'Gy' is no unit of dose (Sv or rem with an SI prefix, such as 1 mSv or 100 mrem)"},
      {ReadDose, "0 Sv", -1, "a dose must be above 0"},
      {ReadDose, "1 uSv/h", -1, "'uSv/h' is no unit of dose"},
      {ReadDoseRate, "3600 uSv/h", 1e-6, ""},
      {ReadDoseRate, "1 rem/s", 0.01, ""},
      {ReadDoseRate, "8640 mSv/d", 1e-4, ""},
      {ReadDoseRate, "31556952 Sv/y", 1, ""},
      {ReadDoseRate, "1 uSv", -1, "'uSv' is no unit of dose rate"},
      {ReadDoseRate, "1 uSv/wk", -1, "'/wk' is none of /s, /h, /d and /y"},
      {ReadDistance, "1 m", 1, ""},
      {ReadDistance, "3 ft", 0.9144, ""},
      {ReadDistance, "10 in", 0.254, ""},
      {ReadDistance, "25 cm", 0.25, ""},
      {ReadDistance, "2.5mm", 0.0025, ""},
      {ReadDistance, "0.5 km", 500, ""},
      {ReadDistance, "0 m", 0, ""},
      {ReadDistance, "-1 m", -1, "a distance can't be negative"},
      {ReadDistance, "1 yd", -1, "'yd' is no unit of distance"},
      {ReadSoilDensity, "1.6 g/cm3", 1600, ""},
      {ReadSoilDensity, "1.6 g/cm^3", 1600, ""},
      {ReadSoilDensity, "1500 kg/m3", 1500, ""},
      {ReadSoilDensity, "1.6", -1, "has no unit (g/cm3 or kg/m3, such as 1.6 g/cm3)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string error;
    const std::optional<GivenValue> read = c.read(c.text, &error);
    if (c.value < 0) {
      EXPECT_FALSE(read.has_value());
      EXPECT_EQ(error.substr(0, std::string(c.error).size()), c.error) << error;
      continue;
    }
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->value, c.value) << "to the last digit";
  }
  // A point source's activity: Bq, Ci or dpm alone.
  const struct {
    const char* text;
    double bq;
  } activities[] = {{"1 mCi", 3.7e7}, {"1Ci", 3.7e10}, {"370 kBq", 3.7e5}, {"120 dpm", 2}, {"1 uCi", 37000}};
  for (const auto& a : activities) {
    SCOPED_TRACE(a.text);
    std::string error;
    const std::optional<Concentration> read = ReadActivity(a.text, &error);
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->value, a.bq);
    EXPECT_TRUE(read->activity_alone);
  }
  // Days of the calendar.
  const struct {
    const char* text;
    long long day;  // from 1970-01-01; negative: refused
  } dates[] = {
      {"1970-01-01", 0},     {"1970-01-02", 1},  {"2000-03-01", 11017}, {"20000301", 11017},
      {"2024-02-29", 19782}, {"1969-12-31", -1}, {"2023-02-29", -2},    {"2024-13-01", -2},
      {"2024-1-1", -2},      {"today", -2},
  };
  for (const auto& d : dates) {
    SCOPED_TRACE(d.text);
    std::string error;
    const std::optional<GivenDate> read = ReadIsoDate(d.text, &error);
    if (d.day == -2) {
      EXPECT_FALSE(read.has_value());
      continue;
    }
    ASSERT_TRUE(read.has_value()) << error;
    EXPECT_EQ(read->day, d.day);
  }
}

TEST(CommandLineTest, UsageErrors) {
  struct Case {
    std::vector<std::string> args;
    const char* error;
  } cases[] = {
      {{}, "no command given"},
      {{"--data", "x"}, "no command given"},
      {{"frobnicate"}, "unknown command 'frobnicate'"},
      {{"Cs-137"}, "unknown command 'Cs-137'"},
      {{"case"}, "case: a nuclide is needed"},
      {{"list"}, "list: an element (or --all) is needed"},
      {{"chain", "Cs-137", "Co-60", "--format", "svg"},
       "--format dot, svg, png and pdf draw one chain: give one nuclide"},
      {{"list", "Cs", "Ba"}, "list takes one element, not 2"},
      {{"case", "Cs-137", "--format", "csv"}, "case does not take --format"},
      {{"chain", "Cs-137", "--age", "adult"}, "chain does not take --age"},
      {{"coefficients", "Cs-137", "--time", "1", "d"}, "coefficients does not take --time"},
      {{"show", "Cs-137", "--format", "xml"},
       "--format is text, csv or json (or for chain dot, svg, png or pdf; for report html or pdf), not 'xml'"},
      {{"show", "Cs-137", "--format"}, "--format needs a value"},
      {{"show", "Cs-137", "--data="}, "--data needs a folder"},
      {{"show", "Cs-137", "--colour"}, "unknown option '--colour'"},
      {{"show", "-x", "Cs-137"}, "unknown option '-x'"},
      {{"coefficients", "Cs-137", "--pathway", "8"},
       "--pathway '8' is none of: Submersion, Immersion, Ground Surface, Soil - 1 cm, Soil - 5 cm, Soil - 15 cm, "
       "Soil - Infinite, or 1 to 7"},
      {{"coefficients", "Cs-137", "--pathway", "soil"}, "--pathway 'soil' is none of:"},
      {{"coefficients", "Cs-137", "--age", "1"},
       "--age '1' is none of: Newborn, 1-y-old, 5-y-old, 10-y-old, 15-y-old, Adult"},
      {{"coefficients", "Cs-137", "--organ", "heart"}, "--organ 'heart' is none of: Brain, O-mucosa,"},
      {{"show", "Cs-137", "--version=2"}, "--version takes no value"},
      // Did you mean: commands, options, and names of organs, pathways and ages.
      {{"chian", "Cs-137"}, "unknown command 'chian'; did you mean 'chain'?"},
      {{"coef", "Cs-137"}, "unknown command 'coef'; did you mean 'coefficients'?"},
      {{"search"}, "unknown command 'search'; 'list --all' lists every nuclide"},
      {{"chain", "Cs-137", "--fromat", "csv"}, "unknown option '--fromat'; did you mean '--format'?"},
      {{"dose", "Cs-137", "--concentraton", "1"},
       "unknown option '--concentraton'; did you mean '--concentration'?"},
      {{"show", "Cs-137", "--colour"}, "unknown option '--colour'"},
      {{"coefficients", "Cs-137", "--organ", "thyriod"}, "--organ 'thyriod' is none of: Brain, O-mucosa,"},
      {{"coefficients", "Cs-137", "--organ", "red marow"}, "--organ 'red marow' is none of:"},
      {{"coefficients", "Cs-137", "--pathway", "imersion"}, "--pathway 'imersion' is none of:"},
      // One value for each option that takes one, and one way of giving times.
      {{"show", "Cs-137", "--format", "csv", "--format", "json"}, "--format is given more than once"},
      {{"show", "Cs-137", "--data", "a", "--data", "b"}, "--data is given more than once"},
      {{"chain", "Cs-137", "--time", "1", "d", "--time", "2", "d"}, "--time is given more than once"},
      {{"chain", "Cs-137", "--time", "1", "d", "--times", "2", "d"},
       "--time and --times can't be given together"},
      {{"chain", "Cs-137", "--time", "1", "d", "--from", "2", "d", "--to", "3", "d"},
       "--time and --from/--to can't be given together"},
      {{"chain", "Cs-137", "--from", "1", "d"}, "--from needs --to"},
      {{"chain", "Cs-137", "--to", "1", "d"}, "--to needs --from"},
      {{"chain", "Cs-137", "--steps", "4"}, "--steps needs --from and --to"},
      {{"chain", "Cs-137", "--log"}, "--log needs --from and --to"},
      {{"chain", "Cs-137", "--from", "2", "d", "--to", "1", "d"}, "--from 2 d is after --to 1 d"},
      {{"chain", "Cs-137", "--from", "0", "d", "--to", "1", "d", "--log"},
       "with --log, --from must be above 0"},
      {{"chain", "Cs-137", "--from", "0", "d", "--to", "1", "d", "--steps", "0"},
       "--steps is a whole number from 1"},
      {{"chain", "Cs-137", "--from", "0", "d", "--to", "1", "d", "--steps", "1e9"},
       "--steps is a whole number from 1"},
      {{"chain", "Cs-137", "--from", "0", "d", "--to", "1", "d", "--steps", "10001"},
       "--steps is a whole number from 1 to 10000, not '10001'"},
      {{"chain", "Cs-137", "--times", "1", "10"}, "--times '10' has no unit code"},
      {{"chain", "Cs-137", "--times", "1", "10", "yr"},
       "--times '10 yr': 'yr' is no unit code (did you mean y?)"},
      {{"chain", "Cs-137", "--times"}, "--times needs a value"},
      {{"chain", "Cs-137", "--format", "dot", "--times", "1", "2", "d"},
       "--format dot, svg, png and pdf draw the chain at one"},
      {{"show", "Cs-137", "--format", "svg"},
       "--format dot, svg, png and pdf are for chain only (svg and png also for plot, html and pdf for report, "
       "with --out -)"},
      {{"dose", "Cs-137", "--concentration", "1", "Bq/m3"}, "dose: --pathway is needed"},
      {{"dose", "Cs-137", "--pathway", "1", "--pathway", "2", "--concentration", "1", "Bq/m3"},
       "dose takes one --pathway"},
      {{"dose", "Cs-137", "--pathway", "1"}, "dose: --concentration VALUE UNIT is needed"},
      {{"dose", "Cs-137", "--pathway", "3", "--concentration", "1", "Bq/m3"},
       "--concentration '1 Bq/m3' does not fit Ground Surface, which takes an activity per area: Bq/m^2"},
      {{"dose", "Cs-137", "--pathway", "1", "--concentration", "1", "Bq/m2"},
       "--concentration '1 Bq/m2' does not fit Submersion, which takes an activity per volume: Bq/m^3"},
      {{"dose", "Cs-137", "--pathway", "1", "--concentration", "1", "Bq/kg"},
       "--concentration '1 Bq/kg' does not fit Submersion, which takes an activity per volume: Bq/m^3"},
      {{"dose", "Cs-137", "--pathway", "1", "--concentration", "lots"},
       "--concentration needs a value and a unit"},
      {{"plot", "Cs-137"}, "plot: --out FILE.svg or FILE.png is needed"},
      {{"plot", "Cs-137", "--out", "a.svg", "--time", "1", "d"}, "plot does not take --time"},
      {{"plot", "Cs-137", "--out", "a.svg", "--from", "0", "s", "--to", "1", "d"},
       "a plot's time axis is logarithmic: --from must be above 0"},
      {{"list", "--all", "Cs"}, "list takes an element or --all, not both"},
      {{"list", "--mode", "A"}, "list: an element (or --all) is needed"},
      {{"chain", "Cs-137", "--all"}, "chain takes nuclides or --all, not both"},
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const ParsedCommandLine parsed = Parse(c.args);
    EXPECT_EQ(parsed.error.substr(0, std::string(c.error).size()), c.error) << parsed.error;
  }
}

// A name near one of the choices ends the message with it; an organ's full name is offered as
// the label the tables show.
TEST(CommandLineTest, DidYouMean) {
  const struct {
    std::vector<std::string> args;
    const char* ending;  // empty: no suggestion
  } cases[] = {
      {{"coefficients", "Cs-137", "--organ", "thyriod"}, "; did you mean 'Thyroid'?"},
      {{"coefficients", "Cs-137", "--organ", "red marow"}, "; did you mean 'R-Marrow' (red marrow)?"},
      {{"coefficients", "Cs-137", "--organ", "heart"}, "; did you mean 'Ht-wall' (heart wall)?"},
      {{"coefficients", "Cs-137", "--pathway", "imersion"}, "; did you mean 'Immersion'?"},
      {{"coefficients", "Cs-137", "--age", "adlut"}, "; did you mean 'Adult'?"},
      {{"coefficients", "Cs-137", "--organ", "elbow"}, ""},
      {{"frobnicate"}, ""},
      {{"show", "Cs-137", "--colour"}, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const std::string error = Parse(c.args).error;
    const std::string ending = c.ending;
    if (ending.empty()) {
      EXPECT_EQ(error.find("did you mean"), std::string::npos) << error;
    } else {
      ASSERT_GE(error.size(), ending.size());
      EXPECT_EQ(error.substr(error.size() - ending.size()), ending) << error;
    }
  }
}

// Every option whose value is a value and a unit takes it in one argument, as the next two, or
// after "=" with the unit as the next argument; and the short spellings stand for the long ones.
TEST(CommandLineTest, AValueAndItsUnitInEveryForm) {
  struct Case {
    std::vector<std::string> args;
    double seconds;     // the time read, for a time option
    double becquerels;  // the concentration, for --concentration
  } options[] = {
      {{"chain", "Cs-137", "--time"}, 864000, 0},
      {{"chain", "Cs-137", "-t"}, 864000, 0},
      {{"chain", "Cs-137", "--time", "0 s", "--times"}, 864000, 0},
      {{"chain", "Cs-137", "--to", "20 d", "--from"}, 864000, 0},
      {{"chain", "Cs-137", "--from", "1 s", "--to"}, 864000, 0},
      {{"list", "--all", "--longer-than"}, 864000, 0},
      {{"list", "--all", "--shorter-than"}, 864000, 0},
      {{"dose", "Cs-137", "--pathway", "1", "--concentration"}, 0, 10},
  };
  for (const Case& c : options) {
    const std::string& option = c.args.back();
    const bool concentration = option == "--concentration";
    const std::vector<std::vector<std::string>> forms =
        concentration ? std::vector<std::vector<std::string>>{{"10 Bq/m3"},
                                                              {"10", "Bq/m3"},
                                                              {"=10", "Bq/m3"},
                                                              {"=10Bq/m3"}}
                      : std::vector<std::vector<std::string>>{{"10 d"}, {"10", "d"}, {"=10", "d"}, {"=10d"}};
    for (const std::vector<std::string>& form : forms) {
      std::vector<std::string> args = c.args;
      if (option == "--times" && form.front()[0] != '=') {
        // --times takes several values; a time after it must not be read as one of them.
      }
      if (form.front()[0] == '=') {
        args.back() += form.front();
        args.insert(args.end(), form.begin() + 1, form.end());
      } else {
        args.insert(args.end(), form.begin(), form.end());
      }
      if (option == "--time" && c.args.size() > 3) args.erase(args.begin() + 2, args.begin() + 4);
      std::string line;
      for (const std::string& a : args) line += a + " ";
      SCOPED_TRACE(line);
      const ParsedCommandLine parsed = Parse(args);
      if (option == "--times" || option == "--time" || option == "-t") {
        if (option == "--times") {
          EXPECT_NE(parsed.error, "") << "--time and --times together";
          continue;
        }
        ASSERT_EQ(parsed.error, "");
        ASSERT_EQ(parsed.request.times.size(), 1u);
        EXPECT_EQ(parsed.request.times.front().seconds, c.seconds);
      } else if (concentration) {
        ASSERT_EQ(parsed.error, "");
        EXPECT_EQ(parsed.request.concentration->value, c.becquerels);
      } else {
        ASSERT_EQ(parsed.error, "");
        const Request& r = parsed.request;
        const double read = option == "--from"          ? r.range.from->seconds
                            : option == "--to"          ? r.range.to->seconds
                            : option == "--longer-than" ? r.longer_than->seconds
                                                        : r.shorter_than->seconds;
        EXPECT_EQ(read, c.seconds);
      }
    }
  }
  // The short spellings.
  const ParsedCommandLine parsed = Parse({"plot", "Cs-137", "-o", "x.svg", "-d", "/d"});
  ASSERT_EQ(parsed.error, "");
  EXPECT_EQ(parsed.request.out_path, "x.svg");
  EXPECT_EQ(parsed.request.data_folder, "/d");
  EXPECT_EQ(Parse({"show", "Cs-137", "-f", "csv"}).request.format, OutputFormat::kCsv);
  EXPECT_EQ(Parse({"show", "Cs-137", "-f=json"}).request.format, OutputFormat::kJson);
  EXPECT_EQ(Parse({"show", "Cs-137", "-f", "csv", "--format", "json"}).error,
            "--format is given more than once");
}

TEST(CommandLineTest, HelpAndVersionNeedNothingElse) {
  struct Case {
    std::vector<std::string> args;
    const char* command;  // null for none
    bool help, version;
  } cases[] = {
      {{"--help"}, nullptr, true, false},
      {{"-h"}, nullptr, true, false},
      {{"chain", "--help"}, "chain", true, false},                   // no nuclide needed
      {{"--help", "case", "--format", "csv"}, "case", true, false},  // nor a good line
      {{"--version"}, nullptr, false, true},
      {{"list", "--version", "--bogus"}, "list", false, true},
      {{"show", "--", "--help"}, "show", false, false},  // an operand after --
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const ParsedCommandLine parsed = Parse(c.args);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.request.command, c.command == nullptr ? nullptr : CommandNamed(c.command));
    EXPECT_EQ(parsed.request.help, c.help);
    EXPECT_EQ(parsed.request.version, c.version);
  }
  EXPECT_EQ(Parse({"nonsense", "--help"}).error, "unknown command 'nonsense'") << "no help of its own";
}

TEST(CommandLineTest, PathwaysAgesAndOrgansByName) {
  struct Case {
    const char* text;
    int pathway, age, organ;
  } cases[] = {
      {"Submersion", 1, 0, 0},
      {"ground surface", 3, 0, 0},
      {"Ground-Surface", 3, 0, 0},
      {"soil-1cm", 4, 0, 0},
      {"Soil - 15 cm", 6, 0, 0},
      {"SOIL INFINITE", 7, 0, 0},
      {"7", 7, 0, 0},
      {"0", 0, 0, 0},
      {"newborn", 0, 1, 0},
      {"1-y-old", 0, 2, 0},
      {"10yold", 0, 4, 0},
      {"ADULT", 0, 6, 0},
      {"B-Surface", 0, 0, 20},
      {"r marrow", 0, 0, 21},
      {"effective", 0, 0, 30},
      {"red marrow", 0, 0, 21},  // organs by their full names as well
      {"Thyroid", 0, 0, 12},
      {"urinary bladder wall", 0, 0, 28},
      {"Gall-Bladder Wall", 0, 0, 19},
      {"lungs", 0, 0, 6},
      {"ET-region", 0, 0, 5},
      {"", 0, 0, 0},
      {"--", 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(PathwayNumber(c.text), c.pathway);
    EXPECT_EQ(AgeNumber(c.text), c.age);
    EXPECT_EQ(OrganNumber(c.text), c.organ);
  }
}

}  // namespace
}  // namespace tarvik
