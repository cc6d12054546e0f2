// `tarvik chain`: at the viewer's 100 years the report's own lines and numbers; at any other time
// the numbers of an independent solution, the matrix exponential of the whole chain.
#include <cmath>
#include <limits>
#include <sstream>

#include "tests/chain/reference_solution.h"
#include "tests/cli/cli_fixture.h"
#include "tests/cli/table_readers.h"
#include "tests/support/xml_reader.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/display/case_file.h"
#include "viewer/display/chain_report.h"
#include "viewer/text/format_mask.h"

namespace tarvik {
namespace {

using Daughters = std::vector<std::pair<std::string, std::string>>;

// A branched chain with a member of 0.3 microseconds (Pb-212 to Pb-208 by two ways), and one
// with spontaneous fission.
const std::vector<FixtureNuclide> kChains = {
    {.name = "Pb-212",
     .half_life = "10.64",
     .unit = "h ",
     .daughters = Daughters{{"Bi-212", "1.0"}},
     .electron = "0.1761",
     .photon = "0.1432"},
    {.name = "Bi-212",
     .half_life = "60.55",
     .unit = "m ",
     .mode = "B- A",
     .daughters = Daughters{{"Po-212", "0.6406"}, {"Tl-208", "0.3594"}},
     .alpha = "2.174",
     .electron = "0.4725",
     .photon = "0.1047"},
    {.name = "Po-212",
     .half_life = "0.299",
     .unit = "us",
     .mode = "A",
     .daughters = Daughters{{"Pb-208", "1.0"}},
     .alpha = "8.785",
     .electron = "0.0",
     .photon = "0.0"},
    {.name = "Tl-208",
     .half_life = "3.053",
     .unit = "m ",
     .daughters = Daughters{{"Pb-208", "1.0"}},
     .electron = "0.5980",
     .photon = "3.375"},
    {.name = "Cf-252",
     .half_life = "2.645",
     .unit = "y ",
     .mode = "A SF",
     .daughters = Daughters{{"Cm-248", "0.96908"}, {"SF", "0.03092"}},
     .alpha = "5.93"},
    {.name = "Cm-248",
     .half_life = "348.0",
     .unit = "ky",
     .mode = "A SF",
     .daughters = Daughters{{"Pu-244", "0.9161"}},
     .alpha = "5.05"},
    {.name = "Co-60", .half_life = "5.2712", .unit = "y ", .daughters = Daughters{{"Ni-60", "1.0"}}},
};

class ChainCommandTest : public CliFixture {
 protected:
  // The viewer's report for `key` as its case-file lines, from the title on, without their
  // trailing blanks.
  std::vector<std::string> ViewersReport(const std::string& key) {
    std::string error;
    EXPECT_TRUE(OpenNuclideIndex(&error)) << error;
    EXPECT_TRUE(OpenCaseFile(&error)) << error;
    screen.AnswerEveryWait(' ');
    ShowDecayChain(1, key);
    CloseCaseFile();
    CloseNuclideIndex();
    std::vector<std::string> lines = SplitLines(ReadFile("OUTPUT/CaseFile.TXT"), "\r\n");
    lines.erase(lines.begin());                                               // the header
    if (!lines.empty() && lines.front().empty()) lines.erase(lines.begin());  // before a chain of two or more
    for (std::string& line : lines) line = WithoutTrailingBlanks(line);
    return lines;
  }

  // The analysis of `key` as the report runs it, for the reference: decay constants and
  // branching fractions of the members but the fission member.
  struct Chain {
    std::vector<std::string> names;
    std::vector<long double> lambda;
    std::vector<std::vector<long double>> fraction;
    std::vector<double> alpha, electron, photon;
  };
  Chain Analysed(const std::string& key) {
    std::string error;
    EXPECT_TRUE(OpenNuclideIndex(&error)) << error;
    ClearBranchFractions();
    AssembleChain(key);
    LoadMemberData();
    if (DecayChain.Branched) order();
    SetDecayConstants();
    CloseNuclideIndex();
    int n = DecayChain.MemberCount;
    if (n > 0 && IsFissionMember(DecayChain.MemberName[n])) --n;
    Chain chain;
    const auto size = static_cast<std::size_t>(n);
    chain.fraction.assign(size, std::vector<long double>(size, 0.0L));
    for (int d = 1; d <= n; ++d) {
      chain.names.push_back(TrimmedName(DecayChain.MemberName[d]));
      chain.lambda.push_back(DecayChain.DecayConstant[d]);
      chain.alpha.push_back(DecayChain.MemberAlpha[d]);
      chain.electron.push_back(DecayChain.MemberElectron[d]);
      chain.photon.push_back(DecayChain.MemberPhoton[d]);
      for (int p = 1; p < d; ++p) {
        chain.fraction[static_cast<std::size_t>(d - 1)][static_cast<std::size_t>(p - 1)] =
            DecayChain.BranchFraction[d][p];
      }
    }
    return chain;
  }

  JsonValue Json(const std::vector<std::string>& args) {
    const TarvikRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::string error;
    std::optional<JsonValue> value = JsonReader::Read(run.out, &error);
    EXPECT_TRUE(value.has_value()) << error;
    return value.value_or(JsonValue{});
  }

  // Both values agree: to 1e-9 of the reference, or both below what the solution's exponential
  // floor (e^-229) lets through, where the reference still carries values of 1e-100 and less.
  static void ExpectClose(double solved, long double reference, const std::string& what) {
    if (std::fabs(solved) < 1e-95 && std::fabs(reference) < 1e-95L) return;
    EXPECT_LE(std::fabs(solved - reference), 1e-9L * std::fabs(reference))
        << what << ": " << solved << " against " << static_cast<double>(reference);
  }
};

TEST_F(ChainCommandTest, AtTheViewersTimeTheTextIsTheReport) {
  InstallNuclides(kChains);
  for (const char* parent : {"Pb-212", "Bi-212", "Cf-252", "Co-60", "Po-212"}) {
    SCOPED_TRACE(parent);
    const TarvikRun run = Run({"chain", parent});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(SplitLines(run.out), ViewersReport(Left(parent, 7)));
  }
}

TEST_F(ChainCommandTest, AtTheViewersTimeTheNumbersAreTheReportsNumbers) {
  InstallNuclides(kChains);
  for (const char* parent : {"Pb-212", "Cf-252"}) {
    SCOPED_TRACE(parent);
    const std::vector<std::string> report = ViewersReport(Left(parent, 7));
    // The activity rows: after the table's rule, one per member but the fission member.
    const auto rule = std::find(report.rbegin(), report.rend(), " " + std::string(71, '-'));
    std::vector<std::string> rows;
    for (auto at = std::find(report.begin(), report.end(), *rule) + 1; *at != *rule; ++at)
      rows.push_back(*at);

    for (const char* format : {"csv", "json"}) {
      SCOPED_TRACE(format);
      const TarvikRun run = Run({"chain", parent, "--format", format});
      ASSERT_EQ(run.status, 0) << run.err;
      std::vector<std::vector<double>> numbers;  // per member: A, nt, the three cumulative energies
      if (std::string(format) == "csv") {
        std::string error;
        auto records = ReadCsv(run.out, &error);
        ASSERT_TRUE(records.has_value()) << error;
        ASSERT_EQ(records->front(),
                  (std::vector<std::string>{"parent", "time_s", "member", "nuclide", "half_life", "unit",
                                            "activity", "transformations", "cumulative_alpha",
                                            "cumulative_electron", "cumulative_photon", "time", "half_life_s",
                                            "truncation_member"}));
        for (std::size_t r = 1; r < records->size(); ++r) {
          const std::vector<std::string>& f = (*records)[r];
          EXPECT_EQ(f[0], parent);
          EXPECT_EQ(f[1], "3155800000");
          std::vector<double> v;
          for (std::size_t k = 6; k <= 10; ++k) v.push_back(std::stod(f[k]));
          numbers.push_back(v);
        }
      } else {
        const JsonValue json = Json({"chain", parent, "--format", format});
        EXPECT_EQ(json["time_s"].Number(), 3.1558e9);
        for (const JsonValue& m : json["members"].Array()) {
          numbers.push_back({m["activity"].Number(), m["transformations"].Number(),
                             m["cumulative_alpha"].Number(), m["cumulative_electron"].Number(),
                             m["cumulative_photon"].Number()});
        }
      }
      ASSERT_EQ(numbers.size(), rows.size());
      for (std::size_t i = 0; i < rows.size(); ++i) {
        std::string shown = rows[i].substr(0, 22);
        for (double v : numbers[i]) shown += FormatWithMask("##.###^^^^", static_cast<long double>(v));
        EXPECT_EQ(shown, rows[i]);
      }
    }
  }
}

TEST_F(ChainCommandTest, AtOtherTimesTheMatrixExponential) {
  InstallNuclides(kChains);
  struct Case {
    const char* parent;
    std::vector<std::string> time;
    double seconds;
  } cases[] = {
      {"Pb-212", {"10", "d"}, 864000},        {"Pb-212", {"30 m"}, 1800},
      {"Bi-212", {"1e-6", "s"}, 1e-6},  // before the short member has settled
      {"Cf-252", {"1e3", "y"}, 3.1556952e10}, {"Cf-252", {"0", "s"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.parent) + " at " + c.time.front());
    const Chain chain = Analysed(Left(c.parent, 7));
    const std::vector<ReferenceMember> reference = ReferenceChainSolution(chain.lambda, chain.fraction,
                                                                          c.seconds);
    std::vector<std::string> args = {"chain", c.parent, "--format", "json", "--time"};
    args.insert(args.end(), c.time.begin(), c.time.end());
    const JsonValue json = Json(args);
    EXPECT_EQ(json["time_s"].Number(), c.seconds);
    const JsonArray& members = json["members"].Array();
    ASSERT_EQ(members.size(), chain.names.size());
    long double alpha = 0, electron = 0, photon = 0;
    for (std::size_t i = 0; i < members.size(); ++i) {
      SCOPED_TRACE(chain.names[i]);
      EXPECT_EQ(members[i]["nuclide"].Text(), chain.names[i]);
      ExpectClose(members[i]["activity"].Number(), reference[i].activity, "A(t)/Ao");
      ExpectClose(members[i]["transformations"].Number(), reference[i].transformations, "nt/Ao");
      // The energies released up to t, member after member.
      alpha += chain.alpha[i] * reference[i].transformations;
      electron += chain.electron[i] * reference[i].transformations;
      photon += chain.photon[i] * reference[i].transformations;
      ExpectClose(members[i]["cumulative_alpha"].Number(), alpha, "alpha");
      ExpectClose(members[i]["cumulative_electron"].Number(), electron, "electron");
      ExpectClose(members[i]["cumulative_photon"].Number(), photon, "photon");
    }
  }
  // The text says the time it was asked for.
  const TarvikRun run = Run({"chain", "pb212", "--time", "10", "d"});
  EXPECT_NE(run.out.find(" Pb-212: Activity, Transformations, and Cumulative Energies (MeV) at 10 d\n"),
            std::string::npos);
}

TEST_F(ChainCommandTest, TheBundledChainsAtOtherTimes) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  for (const char* parent : {"U-238", "Th-232", "Ra-226", "Cs-137", "Tc-99m"}) {
    for (double years : {1e-3, 1.0, 1e4}) {
      SCOPED_TRACE(std::string(parent) + " at " + std::to_string(years) + " y");
      const Chain chain = Analysed(Left(parent, 7));
      const double seconds = years * 31556952;
      const std::vector<ReferenceMember> reference = ReferenceChainSolution(chain.lambda, chain.fraction,
                                                                            seconds);
      char time[32];
      std::snprintf(time, sizeof time, "%.17g y", years);
      const JsonValue json = Json({"chain", parent, "--format", "json", "--time", time});
      const JsonArray& members = json["members"].Array();
      ASSERT_EQ(members.size(), chain.names.size());
      for (std::size_t i = 0; i < members.size(); ++i) {
        SCOPED_TRACE(chain.names[i]);
        ExpectClose(members[i]["activity"].Number(), reference[i].activity, "A(t)/Ao");
        ExpectClose(members[i]["transformations"].Number(), reference[i].transformations, "nt/Ao");
      }
    }
  }
}

// Over several times: one row per time and member, each with the numbers the chain has at that
// time alone (as --time gives them, to the bit) and those of the reference; and the activity
// ratios of transient and of secular equilibrium where they hold.
TEST_F(ChainCommandTest, OverTimeEachTimeAsItsOwn) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  struct Case {
    const char* parent;
    std::vector<std::string> times;  // after the chain's name
    std::vector<double> seconds;
  } cases[] = {
      {"Pb-212", {"--times", "1", "10", "100", "h"}, {3600, 36000, 360000}},
      {"Ra-226", {"--from", "1", "d", "--to", "1e4", "y", "--steps", "4", "--log"}, {}},
      {"Th-232", {"--times=1,100,1e4", "y"}, {31556952, 3155695200, 315569520000}},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.parent);
    const Chain chain = Analysed(Left(c.parent, 7));
    std::vector<std::string> args = {"chain", c.parent, "--format", "csv"};
    args.insert(args.end(), c.times.begin(), c.times.end());
    const TarvikRun run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    std::string error;
    const auto records = ReadCsv(run.out, &error);
    ASSERT_TRUE(records.has_value()) << error;
    if (c.seconds.empty()) {
      // Five times from a day to 10,000 years, equal steps in the logarithm.
      for (int k = 0; k <= 4; ++k) c.seconds.push_back(86400 * std::pow(3.1556952e11 / 86400, k / 4.0));
    }
    ASSERT_EQ(records->size(), 1 + c.seconds.size() * chain.names.size());
    for (std::size_t k = 0; k < c.seconds.size(); ++k) {
      const double seconds = std::stod((*records)[1 + k * chain.names.size()][1]);
      EXPECT_NEAR(seconds, c.seconds[k], 5e-6 * c.seconds[k]) << "six digits of the time";
      const std::vector<ReferenceMember> reference = ReferenceChainSolution(chain.lambda, chain.fraction,
                                                                            seconds);
      // The rows of this time, and the same time asked for alone.
      const std::string time_text = (*records)[1 + k * chain.names.size()][11];
      SCOPED_TRACE(time_text);
      const TarvikRun alone = Run({"chain", c.parent, "--format", "csv", "--time", time_text});
      const auto alone_records = ReadCsv(alone.out, &error);
      ASSERT_TRUE(alone_records.has_value()) << error;
      ASSERT_EQ(alone_records->size(), 1 + chain.names.size());
      for (std::size_t i = 0; i < chain.names.size(); ++i) {
        const std::vector<std::string>& row = (*records)[1 + k * chain.names.size() + i];
        EXPECT_EQ(row, (*alone_records)[1 + i]);
        EXPECT_EQ(row[3], chain.names[i]);
        ExpectClose(std::stod(row[6]), reference[i].activity, "A(t)/Ao");
        ExpectClose(std::stod(row[7]), reference[i].transformations, "nt/Ao");
      }
    }
  }
  // Pb-212 and Bi-212 in transient equilibrium after four days: Bi-212's activity is
  // lambda_Bi / (lambda_Bi - lambda_Pb) of Pb-212's. Ra-226 and Rn-222 in secular equilibrium
  // after a year: the same activity.
  const JsonValue lead = Json({"chain", "Pb-212", "--format", "json", "--times", "4", "5", "d"});
  const JsonArray& members = lead["members"].Array();
  ASSERT_EQ(members[1]["nuclide"].Text(), "Bi-212");
  const double pb = std::log(2) / members[0]["half_life_s"].Number();
  const double bi = std::log(2) / members[1]["half_life_s"].Number();
  for (const JsonValue& row : lead["rows"].Array()) {
    if (row["nuclide"].Text() != "Bi-212") continue;
    const double parent = lead["rows"].Array()[&row - &lead["rows"].Array()[0] - 1]["activity"].Number();
    EXPECT_NEAR(row["activity"].Number() / parent, bi / (bi - pb), 1e-6) << row["time"].Text();
  }
  const JsonValue radium = Json({"chain", "Ra-226", "--format", "json", "--times", "1", "y"});
  double ra = 0;
  for (const JsonValue& row : radium["rows"].Array()) {
    if (row["nuclide"].Text() == "Ra-226") ra = row["activity"].Number();
    if (row["nuclide"].Text() == "Rn-222") {
      EXPECT_NEAR(row["activity"].Number() / ra, 1, 1e-5);
    }
  }
  EXPECT_EQ(radium["times"].Array().size(), 1u);
  EXPECT_EQ(radium["units"]["transformations"].Text(), "s");
  EXPECT_GT(radium["members"].Array()[0]["half_life_s"].Number(), 5e10);
}

// A range whose ends lie close together is solved and drawn at times that lie between them and
// rise; one too narrow for its steps is refused before anything is written.
TEST_F(ChainCommandTest, ARangeWithCloseEnds) {
  InstallNuclides(kChains);
  const std::vector<std::string> range = {"--from",    "1.0000001", "y",       "--to",
                                          "1.0000009", "y",         "--steps", "4"};
  std::vector<std::string> args = {"chain", "Pb-212", "--format", "csv"};
  args.insert(args.end(), range.begin(), range.end());
  const TarvikRun run = Run(args);
  ASSERT_EQ(run.status, 0) << run.err;
  std::string error;
  const auto records = ReadCsv(run.out, &error);
  ASSERT_TRUE(records.has_value()) << error;
  std::vector<std::string> texts;
  std::vector<double> seconds;
  for (std::size_t r = 1; r < records->size(); ++r) {
    if ((*records)[r][3] != "Pb-212") continue;
    texts.push_back((*records)[r][11]);
    seconds.push_back(std::stod((*records)[r][1]));
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"1.0000001 y", "1.0000003 y", "1.0000005 y", "1.0000007 y",
                                             "1.0000009 y"}));
  EXPECT_TRUE(std::is_sorted(seconds.begin(), seconds.end(), std::less_equal<double>()));

  args = {"plot", "Pb-212", "--out", "close.svg"};
  args.insert(args.end(), range.begin(), range.end());
  const TarvikRun plot = Run(args);
  ASSERT_EQ(plot.status, 0) << plot.err;
  EXPECT_TRUE(XmlReader::Read(ReadFile("close.svg"), &error).has_value()) << error;

  const TarvikRun narrow = Run(
      {"plot", "Pb-212", "--out", "narrow.svg", "--from", "1", "y", "--to", "1", "y"});
  EXPECT_EQ(narrow.status, 2);
  EXPECT_EQ(narrow.err.rfind("tarvik: --from 1 y and --to 1 y are too close together for 200 steps", 0), 0u);
  EXPECT_FALSE(std::filesystem::exists(dir_ / "narrow.svg"));
}

// The text writes the daughter table once and then the activity table of each time.
TEST_F(ChainCommandTest, OverTimeATablePerTime) {
  InstallNuclides(kChains);
  const TarvikRun run = Run({"chain", "pb212", "--times", "1", "10", "h", "1d"});
  ASSERT_EQ(run.status, 0) << run.err;
  std::vector<std::string> titles;
  for (const std::string& line : SplitLines(run.out)) {
    if (line.find("Daughter Products") != std::string::npos) titles.push_back("daughters");
    if (line.find(": Activity, Transformations") != std::string::npos) titles.push_back(line);
  }
  EXPECT_EQ(titles, (std::vector<std::string>{
                        "daughters",
                        " Pb-212: Activity, Transformations, and Cumulative Energies (MeV) at 1 h",
                        " Pb-212: Activity, Transformations, and Cumulative Energies (MeV) at 10 h",
                        " Pb-212: Activity, Transformations, and Cumulative Energies (MeV) at 1d",
                    }));
  // The first time's report is the report at that time.
  const TarvikRun alone = Run({"chain", "pb212", "--time", "1", "h"});
  EXPECT_EQ(run.out.substr(0, alone.out.size()), alone.out);
}

// The graph: a node per member, an edge per branch with its fraction; SVG drawn by Graphviz.
TEST_F(ChainCommandTest, TheChainAsAGraph) {
  InstallNuclides(kChains);
  const TarvikRun dot = Run({"chain", "Pb-212", "--format", "dot"});
  ASSERT_EQ(dot.status, 0) << dot.err;
  EXPECT_EQ(dot.out.substr(0, 8), "digraph ");
  // The members, the stable end product Pb-208, the decay modes beside the fractions.
  for (const char* text :
       {"Pb-212", "Bi-212", "Po-212", "Tl-208", "B- 6.406E-01", "A 3.594E-01",
        "s1 [label=\"Pb-208\\nstable\"", "m3 -> s1", "m4 -> s1", "label=\"Decay chain of Pb-212 at 100 y\\n"})
    EXPECT_NE(dot.out.find(text), std::string::npos) << text;
  std::size_t edges = 0;
  for (std::size_t at = dot.out.find("->"); at != std::string::npos; at = dot.out.find("->", at + 2)) ++edges;
  EXPECT_EQ(edges, 5u);
  const TarvikRun svg = Run({"chain", "Pb-212", "--format", "svg", "--time", "1", "d"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  EXPECT_NE(svg.out.find("<svg"), std::string::npos);
  EXPECT_NE(svg.out.find("Tl&#45;208"), std::string::npos);
}

// A stable product is said to be stable, not only missing.
TEST_F(ChainCommandTest, AStableProduct) {
  InstallNuclides(kChains);
  for (const char* command : {"chain", "show"}) {
    const TarvikRun run = Run({command, "Pb-208"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err,
              "tarvik: Pb-208 is stable: the data set has it only as the decay product of Po-212, Tl-208, "
              "with no decay data or chain of its own\n");
  }
  EXPECT_EQ(Run({"chain", "Pb-207"}).err,
            "tarvik: Pb-207 is not in the data set; the nearest of Lead: Pb-212\n");
}

// tarvik plot: the picture holds a legend entry per member chosen, with its half-life, and a
// time axis of powers of ten from --from to --to, the report time marked on it.
TEST_F(ChainCommandTest, ThePlotOfAChain) {
  InstallNuclides(kChains);
  struct Label {
    std::string text;
    double y = 0;
    std::optional<int> power;  // "10" with a raised exponent
  };
  auto labels = [](const std::string& svg) {
    std::string error;
    const std::optional<XmlElement> root = XmlReader::Read(svg, &error);
    EXPECT_TRUE(root.has_value()) << error;
    std::vector<Label> found;
    if (!root) return found;
    for (const XmlElement* text : root->FindAll("text")) {
      Label label{text->Text(), 0, std::nullopt};
      const std::string* transform = text->Attribute("transform");
      if (transform != nullptr) {
        std::istringstream numbers(transform->substr(transform->find('(') + 1));
        double a, b, c, d, x;
        numbers >> a >> b >> c >> d >> x >> label.y;
      }
      const auto spans = text->Children("tspan");
      if (spans.size() == 1 && spans[0]->OwnText() == "10" && spans[0]->Children("tspan").size() == 1)
        label.power = std::stoi(spans[0]->Children("tspan")[0]->OwnText());
      found.push_back(label);
    }
    return found;
  };
  auto shows = [](const std::vector<Label>& found, const std::string& text) {
    return std::any_of(found.begin(), found.end(), [&](const Label& l) { return l.text == text; });
  };

  TarvikRun run = Run({"plot", "Pb-212", "--out", "chain.svg", "--from", "1", "s", "--to", "1e6", "y"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::vector<Label> found = labels(ReadFile("chain.svg"));
  auto time_powers = [](const std::vector<Label>& shown) {
    double lowest = std::numeric_limits<double>::infinity();
    for (const Label& l : shown) {
      if (l.power) lowest = std::min(lowest, l.y);
    }
    std::vector<int> powers;
    for (const Label& l : shown) {
      if (l.power && std::abs(l.y - lowest) < 0.5) powers.push_back(*l.power);
    }
    return powers;
  };
  for (const char* entry : {"Pb-212  10.64 h", "Bi-212  60.55 m", "Po-212  0.299 us", "Tl-208  3.053 m"})
    EXPECT_TRUE(shows(found, entry)) << entry;
  EXPECT_TRUE(shows(found, "Decay chain of Pb-212"));
  EXPECT_TRUE(shows(found, "100 y"));
  // The time axis's labels are the powers of ten lowest on the picture, in the axis's unit: a
  // range that ends in years is in years (from 1 s, 3.2e-8 y, to 1e6 y); one whose ends are
  // both in one unit, in that unit; --time-unit sets it.
  const struct {
    const char* what;
    std::vector<std::string> args;
    const char* title;
    int first, last;  // the lowest and the highest power labelled
  } axes[] = {
      {"a range from seconds to years", {"--from", "1", "s", "--to", "1e6", "y"}, "Time (y)", -7, 6},
      {"both ends in seconds", {"--from", "1", "s", "--to", "1e6", "s"}, "Time (s)", 0, 6},
      {"both ends in days", {"--from", "1", "d", "--to", "1e4", "d"}, "Time (d)", 0, 4},
      {"the unit asked for", {"--from", "1", "s", "--to", "1e6", "y", "--time-unit", "s"}, "Time (s)", 0, 13},
  };
  for (const auto& axis : axes) {
    SCOPED_TRACE(axis.what);
    std::vector<std::string> args = {"plot", "Pb-212", "--out", "axis.svg"};
    args.insert(args.end(), axis.args.begin(), axis.args.end());
    const TarvikRun drawn = Run(args);
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const std::vector<Label> axis_labels = labels(ReadFile("axis.svg"));
    EXPECT_TRUE(shows(axis_labels, axis.title));
    const std::vector<int> powers = time_powers(axis_labels);
    ASSERT_FALSE(powers.empty());
    EXPECT_GE(*std::min_element(powers.begin(), powers.end()), axis.first);
    EXPECT_LE(*std::min_element(powers.begin(), powers.end()), axis.first + 1);
    // Labels every decade or every other one.
    EXPECT_GE(*std::max_element(powers.begin(), powers.end()), axis.last - 1);
    EXPECT_LE(*std::max_element(powers.begin(), powers.end()), axis.last);
  }

  // The default axis spans the members drawn: Po-212's 0.3 us brings it down to 1e-8 s; without
  // it, it starts at 1 s.
  for (const auto& [members, first] : {std::pair<std::string, int>{"1,2,3,4", -8}, {"pb212,tl208", 0}}) {
    SCOPED_TRACE(members);
    const TarvikRun drawn = Run(
        {"plot", "Pb-212", "--out", "members.svg", "--members", members, "--time-unit", "s"});
    ASSERT_EQ(drawn.status, 0) << drawn.err;
    const std::vector<int> powers = time_powers(labels(ReadFile("members.svg")));
    ASSERT_FALSE(powers.empty());
    EXPECT_EQ(*std::min_element(powers.begin(), powers.end()), first);
  }
  // Linear axes, from 0 when asked; a logarithmic axis still refuses 0.
  run = Run(
      {"plot", "Pb-212", "--out", "linear.svg", "--linear", "both", "--from", "0", "d", "--to", "3", "d"});
  ASSERT_EQ(run.status, 0) << run.err;
  found = labels(ReadFile("linear.svg"));
  EXPECT_TRUE(shows(found, "Time (d)"));
  EXPECT_TRUE(time_powers(found).empty());
  run = Run({"plot", "Pb-212", "--out", "log.svg", "--from", "0", "d", "--to", "3", "d"});
  EXPECT_EQ(run.status, 2);
  // The caption names the data set.
  const std::string folder = std::filesystem::canonical(dir_ / "DATA").string();
  EXPECT_TRUE(std::any_of(found.begin(), found.end(), [&](const Label& l) {
    return l.text.rfind("Data set: " + folder + ", index CRC-32 ", 0) == 0;
  }));

  // Only the members asked for, by name or number, in PNG.
  run = Run({"plot", "Pb-212", "--out", "some.PNG", "--members", "tl208,1"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(ReadFile("some.PNG").substr(1, 3), "PNG");
  run = Run({"plot", "Pb-212", "--out", "some.svg", "--members", "tl208", "--members", "1"});
  found = labels(ReadFile("some.svg"));
  EXPECT_TRUE(shows(found, "Tl-208  3.053 m"));
  EXPECT_TRUE(shows(found, "Pb-212  10.64 h"));
  EXPECT_FALSE(shows(found, "Bi-212  60.55 m"));

  // A name relative to where the program was started, whatever data folder it works in.
  std::filesystem::create_directories(dir_ / "elsewhere");
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(dir_ / "elsewhere");
  run = Run({"plot", "Pb-212", "--data", dir_.string(), "--out", "here.svg"});
  std::filesystem::current_path(here);
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(std::filesystem::exists(dir_ / "elsewhere" / "here.svg"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "here.svg"));

  const struct {
    std::vector<std::string> args;
    int status;
    const char* err;
  } refused[] = {
      {{"--out", "chain.pdf"},
       2,
       "tarvik: --out names the picture: a name ending in .svg or .png, not 'chain.pdf'\n"},
      {{"--out", "x.svg", "--members", "Cs-137"},
       2,
       "tarvik: --members: 'Cs-137' is no member of Pb-212's chain (Pb-212, Bi-212, Po-212, Tl-208; or their "
       "numbers 1 to 4)\n"},
      {{"--out", "x.svg", "--members", "7"}, 2, "tarvik: --members: '7' is no member of Pb-212's chain"},
      {{"--out", "no/such/folder/x.svg"}, 3, "tarvik: can't write the picture: "},
  };
  for (const auto& c : refused) {
    std::vector<std::string> args = {"plot", "Pb-212"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(c.args.back());
    run = Run(args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.substr(0, std::string(c.err).size()), c.err);
  }
}

TEST_F(ChainCommandTest, TheJsonHoldsTheDaughterTableAndTheRemark) {
  InstallNuclides(kChains);
  const JsonValue json = Json({"chain", "Cf-252", "--format", "json"});
  EXPECT_EQ(json["parent"].Text(), "Cf-252");
  EXPECT_EQ(json["time"].Text(), "100y");
  const JsonArray& members = json["members"].Array();
  ASSERT_EQ(members.size(), 2u) << "no member for the fission";
  EXPECT_EQ(members[0]["half_life"].Text(), "2.645");
  EXPECT_EQ(members[0]["unit"].Text(), "y");
  const JsonArray& daughters = members[0]["daughters"].Array();
  ASSERT_EQ(daughters.size(), 2u);
  EXPECT_EQ(daughters[0]["nuclide"].Text(), "Cm-248");
  EXPECT_EQ(daughters[0]["fraction"].Number(), 0.96908);
  EXPECT_EQ(daughters[1]["nuclide"].Text(), "SF");
  EXPECT_EQ(daughters[1]["fraction"].Number(), 0.03092);
  EXPECT_TRUE(members[1]["daughters"].Array().empty()) << "Pu-244 has no record: no member";
  EXPECT_EQ(json["truncated_at_member"].Number(), 1);
  EXPECT_EQ(json["remark"].Text(),
            "External dosimetric calculations for Cf-252 might be truncated at member 1.");
  EXPECT_TRUE(json["notes"].Array().empty());

  const JsonValue alone = Json({"chain", "Po-212", "--format", "json"});
  EXPECT_EQ(alone["members"].Array().size(), 1u);
  EXPECT_TRUE(alone["truncated_at_member"].IsNull());
  EXPECT_TRUE(alone["remark"].IsNull());
}

// A member whose half-life can not be used: a unit code the time-unit table does not have (the
// viewer's message comes first, and the status tells a script that the data were not all usable)
// or a half-life of 0. Every format stops where the report's table stops, before that member:
// the text is the report's, the CSV has the rows before it, the JSON has no numbers for it or
// after it, and none has a remark on truncation.
TEST_F(ChainCommandTest, WhatTheAnalysisMeetsIsSaid) {
  struct Case {
    const char* what;
    std::string half_life, unit;
    int status;
    std::string message;  // before the note on the error stream
  };
  const Case cases[] = {
      {"a unit that can not be translated", "3.0", "Y ", 3,
       "tarvik: Error in Timest; can not translate time units Y\n"},
      {"a half-life of 0", "0.0", "d ", 0, ""},
  };
  const std::string note =
      "The half-life of Am-1 can not be used; the chain is shown only up to the member before it.";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallNuclides(
        {{.name = "Ac-1", .half_life = "2.0", .unit = "d ", .daughters = Daughters{{"Am-1", "1.0"}}},
         {.name = "Am-1", .half_life = c.half_life, .unit = c.unit, .daughters = Daughters{{"Ar-1", "1.0"}}},
         {.name = "Ar-1", .half_life = "4.0", .unit = "d "}});
    TarvikRun run = Run({"chain", "Ac-1"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.message);
    EXPECT_EQ(SplitLines(run.out), ViewersReport("Ac-1   "));
    EXPECT_NE(run.out.find("\n " + note + "\n"), std::string::npos) << "the note stands in the report";
    EXPECT_EQ(run.out.find("External dosimetric"), std::string::npos);

    run = Run({"chain", "Ac-1", "--format", "csv"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.message + "tarvik: " + note + "\n");
    std::string error;
    const auto records = ReadCsv(run.out, &error);
    ASSERT_TRUE(records.has_value()) << error;
    ASSERT_EQ(records->size(), 2u) << "the heading and Ac-1's row";
    EXPECT_EQ((*records)[1][3], "Ac-1");

    run = Run({"chain", "Ac-1", "--format", "json"});
    EXPECT_EQ(run.status, c.status);
    const std::optional<JsonValue> json = JsonReader::Read(run.out, &error);
    ASSERT_TRUE(json.has_value()) << error;
    const JsonArray& members = (*json)["members"].Array();
    ASSERT_EQ(members.size(), 3u) << "every member, with its daughters";
    EXPECT_GT(members[0]["transformations"].Number(), 0);
    for (std::size_t i = 1; i < 3; ++i) {
      for (const char* field :
           {"activity", "transformations", "cumulative_alpha", "cumulative_electron", "cumulative_photon"}) {
        EXPECT_TRUE(members[i][field].IsNull()) << i << " " << field;
      }
    }
    EXPECT_EQ(members[1]["daughters"].Array().size(), 1u);
    EXPECT_TRUE((*json)["truncated_at_member"].IsNull());
    EXPECT_TRUE((*json)["remark"].IsNull());
    ASSERT_EQ((*json)["notes"].Array().size(), 1u);
    EXPECT_EQ((*json)["notes"].Array()[0].Text(), note);
  }
}

// Several nuclides in one run: each chain as a run of its own writes it, text one report after
// another, CSV one table, JSON an array of the objects; --all every nuclide of the data set.
TEST_F(ChainCommandTest, SeveralNuclidesAsTheirOwnRunsWriteThem) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  const std::vector<std::string> nuclides = {"Cs-137", "U-238", "Tc-99m"};
  // The demonstration note and the blank line after it, once at the top of a text.
  auto without_note = [](const std::string& text) { return text.substr(text.find("\n\n") + 2); };
  auto without_header = [](const std::string& csv) { return csv.substr(csv.find('\n') + 1); };
  auto without_end = [](std::string json) { return json.substr(0, json.size() - 1); };
  struct Case {
    const char* what;
    std::vector<std::string> options;
  } cases[] = {
      {"at 100 years", {}},
      {"at several times", {"--times", "1", "10", "d"}},
      {"over a range", {"--from", "1", "h", "--to", "1e3", "y", "--steps", "5", "--log"}},
  };
  for (const Case& c : cases) {
    for (const char* format : {"text", "csv", "json"}) {
      SCOPED_TRACE(std::string(c.what) + ", " + format);
      std::vector<std::string> args = {"chain"};
      args.insert(args.end(), nuclides.begin(), nuclides.end());
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.insert(args.end(), {"--format", format});
      const TarvikRun several = Run(args);
      ASSERT_EQ(several.status, 0) << several.err;
      std::string expected;
      for (std::size_t k = 0; k < nuclides.size(); ++k) {
        std::vector<std::string> one = {"chain", nuclides[k]};
        one.insert(one.end(), c.options.begin(), c.options.end());
        one.insert(one.end(), {"--format", format});
        const TarvikRun alone = Run(one);
        ASSERT_EQ(alone.status, 0) << alone.err;
        if (format == std::string("text")) {
          expected += k == 0 ? alone.out : "\n" + without_note(alone.out);
        } else if (format == std::string("csv")) {
          expected += k == 0 ? alone.out : without_header(alone.out);
          EXPECT_EQ(several.err, alone.err);  // the note on standard error, once
        } else {
          expected += (k == 0 ? "[\n" : ",\n") + without_end(alone.out);
        }
      }
      if (format == std::string("json")) expected += "\n]\n";
      EXPECT_EQ(several.out, expected);
    }
  }
}

TEST_F(ChainCommandTest, EveryNuclidesChainInOneRun) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  const TarvikRun all = Run({"chain", "--all", "--format", "csv"});
  ASSERT_EQ(all.status, 0) << all.err;
  std::string error;
  const auto rows = ReadCsv(all.out, &error);
  ASSERT_TRUE(rows.has_value()) << error;
  // Each nuclide of list --all is the parent of its own rows, in that order, its member 1 first.
  const TarvikRun list = Run({"list", "--all", "--format", "csv"});
  const auto listed = ReadCsv(list.out, &error);
  ASSERT_TRUE(listed.has_value()) << error;
  std::vector<std::string> parents;
  for (std::size_t r = 1; r < rows->size(); ++r) {
    if ((*rows)[r][2] == "1") parents.push_back((*rows)[r][0]);
  }
  std::vector<std::string> names;
  for (std::size_t r = 1; r < listed->size(); ++r) names.push_back((*listed)[r][0]);
  EXPECT_EQ(parents, names);
  // A chain's rows are those of its own run.
  for (const char* nuclide : {"Cs-137", "Cf-254", "Pu-241"}) {
    SCOPED_TRACE(nuclide);
    const TarvikRun alone = Run({"chain", nuclide, "--format", "csv"});
    const std::string rows_alone = alone.out.substr(alone.out.find('\n') + 1);
    EXPECT_NE(all.out.find(rows_alone), std::string::npos);
  }
  // Every chain at 200 times is more than a run may solve: refused before anything is written.
  const TarvikRun too_much = Run({"chain", "--all", "--from", "1", "s", "--to", "1", "y", "--steps", "199"});
  EXPECT_EQ(too_much.status, 2);
  EXPECT_EQ(too_much.out, "");
  EXPECT_NE(too_much.err.find("or fewer nuclides"), std::string::npos) << too_much.err;
}

TEST_F(ChainCommandTest, WhatSeveralChainsRefuse) {
  struct Case {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{"chain"}, "chain: a nuclide (or --all) is needed"},
      {{"chain", "--all", "Cs-137"}, "chain takes nuclides or --all, not both"},
      {{"chain", "Cs-137", "Co-60", "--format", "dot"},
       "--format dot, svg, png and pdf draw one chain: give one nuclide"},
      {{"chain", "--all", "--format", "svg"},
       "--format dot, svg, png and pdf draw one chain: give one nuclide"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message);
    const TarvikRun run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
  }
}

}  // namespace
}  // namespace tarvik
