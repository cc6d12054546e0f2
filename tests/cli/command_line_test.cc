// Reading the command line: what each command takes, the option forms, and the errors.
#include "cli/command_line.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

ParsedCommandLine Parse(std::vector<std::string> args) { return ParseCommandLine(args); }

TEST(CommandLineTest, OptionsInEitherFormAndPlace) {
  const ParsedCommandLine parsed = Parse({"--data", "/d", "coefficients", "cs137", "--pathway=3", "--age",
                                          "Adult", "Co-60", "--pathway", "submersion", "--organ", "b-surface",
                                          "--pathway", "3", "--format=csv", "--", "--odd"});
  ASSERT_EQ(parsed.error, "");
  const Request& r = parsed.request;
  EXPECT_EQ(r.command, Command::kCoefficients);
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
    const char* text;
  } cases[] = {
      {{"10", "d"}, 864000, "10 d"},         // value and unit apart
      {{"10 d"}, 864000, "10 d"},            // in one argument
      {{"10d"}, 864000, "10d"},              // without a blank
      {{"1e3", "y"}, 31556952000, "1e3 y"},  // the 365.2425-day year
      {{"1.5", "ms"}, 0.0015, "1.5 ms"},
      {{"2", "m"}, 120, "2 m"},                 // m is the minute ...
      {{"2", "my"}, 2 * 3.1556952e13, "2 my"},  // ... my a million years
      {{"0", "s"}, 0, "0 s"},
      {{"10", "Y"}, -1, ""},  // codes are exact in case
      {{"10", "years"}, -1, ""},
      {{"10"}, -1, ""},           // no unit
      {{"-5", "d"}, -1, ""},      // negative
      {{"1e400", "s"}, -1, ""},   // beyond double
      {{"1e300", "yy"}, -1, ""},  // a product beyond double
      {{"inf", "s"}, -1, ""},
      {{"abc", "d"}, -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.time.front() + (c.time.size() > 1 ? " " + c.time.back() : ""));
    std::vector<std::string> args = {"chain", "Cs-137", "--time"};
    args.insert(args.end(), c.time.begin(), c.time.end());
    const ParsedCommandLine parsed = Parse(args);
    if (c.seconds < 0) {
      EXPECT_NE(parsed.error.find("--time needs a value and a unit code"), std::string::npos) << parsed.error;
      continue;
    }
    ASSERT_EQ(parsed.error, "");
    EXPECT_TRUE(parsed.request.time_given);
    EXPECT_DOUBLE_EQ(parsed.request.time_seconds, c.seconds);
    EXPECT_EQ(parsed.request.time_text, c.text);
    EXPECT_EQ(parsed.request.operands, std::vector<std::string>{"Cs-137"}) << "the unit is not an operand";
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
      {{"list"}, "list: an element is needed"},
      {{"chain", "Cs-137", "Co-60"}, "chain takes one nuclide, not 2"},
      {{"list", "Cs", "Ba"}, "list takes one element, not 2"},
      {{"case", "Cs-137", "--format", "csv"}, "case does not take --format"},
      {{"chain", "Cs-137", "--age", "adult"}, "chain does not take --age"},
      {{"coefficients", "Cs-137", "--time", "1", "d"}, "coefficients does not take --time"},
      {{"show", "Cs-137", "--format", "xml"}, "--format is text, csv or json, not 'xml'"},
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
  };
  for (const Case& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    const ParsedCommandLine parsed = Parse(c.args);
    EXPECT_EQ(parsed.error.substr(0, std::string(c.error).size()), c.error) << parsed.error;
  }
}

TEST(CommandLineTest, HelpAndVersionNeedNothingElse) {
  struct Case {
    std::vector<std::string> args;
    Command command;
    bool help, version;
  } cases[] = {
      {{"--help"}, Command::kNone, true, false},
      {{"-h"}, Command::kNone, true, false},
      {{"chain", "--help"}, Command::kChain, true, false},                   // no nuclide needed
      {{"--help", "case", "--format", "csv"}, Command::kCase, true, false},  // nor a good line
      {{"--version"}, Command::kNone, false, true},
      {{"list", "--version", "--bogus"}, Command::kList, false, true},
      {{"show", "--", "--help"}, Command::kShow, false, false},  // an operand after --
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.front() + " " + c.args.back());
    const ParsedCommandLine parsed = Parse(c.args);
    EXPECT_EQ(parsed.error, "");
    EXPECT_EQ(parsed.request.command, c.command);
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
