// What `tarvik dose` takes as its amounts: a mixture (NUCLIDE=VALUE operands or --inventory) and
// its totals, each unit against its definition, concentrations per mass with the soil's density,
// and the refusals of what does not fit, each with its message.
#include <cmath>

#include "tests/cli/dose_fixture.h"

namespace tarvik {
namespace {

class DoseArithmeticTest : public DoseFixture {};

const std::vector<std::string> kTimes = {"--times", "1", "d", "1", "y"};

// A mixture is its nuclides each alone, with their concentrations, and its total their sum; each
// nuclide's share is its part of that total.
TEST_F(DoseArithmeticTest, AMixtureIsTheSumOfItsParts) {
  const JsonValue mixture = RunJson(
      With({"dose", "Cs-137=1.2kBq/m2", "co60=400Bq/m2", "--pathway", "3", "--format", "json"}, kTimes));
  const JsonValue cs = RunJson(With(
      {"dose", "Cs-137", "--pathway", "3", "--concentration", "1.2", "kBq/m2", "--format", "json"}, kTimes));
  const JsonValue co = RunJson(With(
      {"dose", "Co-60", "--pathway", "3", "--concentration", "400", "Bq/m2", "--format", "json"}, kTimes));
  ASSERT_EQ(mixture["mixture"].Array().size(), 2u);
  EXPECT_EQ(mixture["mixture"].Array()[1]["nuclide"].Text(), "Co-60");
  EXPECT_EQ(mixture["mixture"].Array()[1]["concentration"].Number(), 400);
  const JsonArray& results = mixture["results"].Array();
  ASSERT_EQ(results.size(), 4u) << "each nuclide at both times";
  for (std::size_t k = 0; k < 4; ++k) {
    const JsonValue& alone = (k < 2 ? cs : co)["results"].Array()[k % 2];
    SCOPED_TRACE(results[k]["nuclide"].Text() + " at " + results[k]["time"].Text());
    EXPECT_EQ(results[k]["nuclide"].Text(), alone["nuclide"].Text());
    EXPECT_EQ(results[k]["total"]["dose_rate"].Number(), alone["total"]["dose_rate"].Number());
    EXPECT_EQ(results[k]["total"]["dose"].Number(), alone["total"]["dose"].Number());
  }
  // Co-60 by hand: 400 Bq/m^2 x 3E-14 x 3600 at time 0, decaying with its half-life.
  const long double lambda = Lambda(5.2712L * kYear);
  EXPECT_PRED3(Near, results[2]["total"]["dose_rate"].Number(),
               400 * 3e-14L * 3600 * std::exp(-lambda * 86400), 1e-12L);
  const JsonArray& totals = mixture["mixture_totals"].Array();
  ASSERT_EQ(totals.size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    SCOPED_TRACE(totals[k]["time"].Text());
    const double rate_cs = results[k]["total"]["dose_rate"].Number();
    const double rate_co = results[k + 2]["total"]["dose_rate"].Number();
    EXPECT_EQ(totals[k]["dose_rate"].Number(), rate_cs + rate_co);
    EXPECT_EQ(totals[k]["dose"].Number(),
              results[k]["total"]["dose"].Number() + results[k + 2]["total"]["dose"].Number());
    const JsonArray& shares = totals[k]["nuclides"].Array();
    ASSERT_EQ(shares.size(), 2u);
    EXPECT_PRED3(Near, shares[0]["dose_rate_share"].Number(), 100.0L * rate_cs / (rate_cs + rate_co), 1e-14L);
    EXPECT_NEAR(shares[0]["dose_share"].Number() + shares[1]["dose_share"].Number(), 100, 1e-12);
  }

  // In CSV the mixture's rows come last, its total's member "total"; in text, its table.
  const TarvikRun csv = Run(
      With({"dose", "Cs-137=1.2kBq/m2", "Co-60=400Bq/m2", "--pathway", "3", "--format", "csv"}, kTimes));
  ASSERT_EQ(csv.status, 0) << csv.err;
  std::string error;
  const auto rows = ReadCsv(csv.out, &error);
  ASSERT_TRUE(rows.has_value()) << error;
  const std::vector<std::string>& heading = rows->front();
  auto column = [&](const char* name) {
    return static_cast<std::size_t>(std::find(heading.begin(), heading.end(), name) - heading.begin());
  };
  ASSERT_LT(column("dose_rate_share"), heading.size());
  const std::vector<std::string>& last = rows->back();
  EXPECT_EQ(last[column("nuclide")], "mixture");
  EXPECT_EQ(last[column("member_nuclide")], "total");
  EXPECT_EQ(last[column("time")], "1 y");
  EXPECT_EQ(std::stod(last[column("dose_rate")]), totals[1]["dose_rate"].Number());
  EXPECT_EQ(last[column("dose_rate_share")], "100");
  EXPECT_EQ((*rows)[rows->size() - 3][column("member_nuclide")], "Cs-137");
  EXPECT_EQ((*rows)[rows->size() - 3][column("concentration_given")], "1.2kBq/m2");

  const TarvikRun text = Run(
      {"dose", "Cs-137=1.2kBq/m2", "Co-60=400Bq/m2", "--pathway", "3", "--time", "1", "y"});
  ASSERT_EQ(text.status, 0) << text.err;
  EXPECT_NE(
      text.out.find("\n Mixture of 2 nuclides, Ground Surface\n Adult, Effective: dose rate at 1 y and dose "
                    "from 0 to 1 y\n"),
      std::string::npos)
      << text.out;
  EXPECT_NE(text.out.find("\n    Cs-137   1.2kBq/m2   "), std::string::npos) << text.out;
  EXPECT_NE(text.out.find("   100.0 %\n"), std::string::npos) << text.out;
}

// The rows of an inventory are the operands of a mixture: the same numbers.
TEST_F(DoseArithmeticTest, AnInventoryIsTheMixtureOfItsRows) {
  WriteFile("mixture.csv",
            "# a soil sample, counted on 2024-03-01\r\n"
            "Nuclide, Value, Unit\r\n"
            "\r\n"
            "Cs-137,1.2,kBq/m2\r\n"
            "\"Co-60\",400,\"Bq/m2\"\r\n");
  const JsonValue rows = RunJson(
      With({"dose", "--inventory", "mixture.csv", "--pathway", "3", "--format", "json"}, kTimes));
  const JsonValue operands = RunJson(
      With({"dose", "Cs-137=1.2kBq/m2", "Co-60=400Bq/m2", "--pathway", "3", "--format", "json"}, kTimes));
  ASSERT_EQ(rows["mixture_totals"].Array().size(), 2u);
  for (std::size_t k = 0; k < 2; ++k) {
    EXPECT_EQ(rows["mixture_totals"].Array()[k]["dose_rate"].Number(),
              operands["mixture_totals"].Array()[k]["dose_rate"].Number());
  }
  EXPECT_EQ(rows["mixture"].Array()[0]["concentration_given"].Text(), "1.2 kBq/m2");
}

// Every bad row of an inventory is said with its line number, and nothing is computed.
TEST_F(DoseArithmeticTest, BadInventoriesAreRefusedRowByRow) {
  const struct {
    const char* what;
    const char* text;  // the file; null for none
    int status;
    const char* err;
  } cases[] = {
      {"no file", nullptr, 2, "tarvik: can't read the inventory inv.csv: No such file or directory\n"},
      {"no header", "Cs-137,1,kBq/m2\n", 2,
       "tarvik: inv.csv line 1: the first row is the header nuclide,value,unit, not 'Cs-137,1,kBq/m2'\n"
       "tarvik: refused inv.csv (1 error), so nothing was computed\n"},
      {"only a header", "nuclide,value,unit\n# nothing yet\n", 2,
       "tarvik: inv.csv has no nuclide: a row nuclide,value,unit is needed after its header\n"
       "tarvik: refused inv.csv (1 error), so nothing was computed\n"},
      {"every kind of bad row",
       "nuclide,value,unit\n"
       "Cs-137,1\n"
       "Co-60,,Bq/m2\n"
       "Co-60,lots,Bq/m2\n"
       "Cs-137,1,Bq/m3\n"
       "Cs-999,1,Bq/m2\n"
       "\"Cs-137,1,Bq/m2\n"
       "Co-60,1,Bq/m2\n"
       "co60,2,Bq/m2\n",
       2,
       "tarvik: inv.csv line 2: 2 fields where a row has 3 (nuclide,value,unit): 'Cs-137,1'\n"
       "tarvik: inv.csv line 3: no value: 'Co-60,,Bq/m2'\n"
       "tarvik: inv.csv line 4: 'lots Bq/m2' needs a value and a unit (such as 1.2kBq/m2 or 400 Bq/kg)\n"
       "tarvik: inv.csv line 5: '1 Bq/m3' does not fit Ground Surface, which takes an activity per area: Bq/m^2 "
       "(also cm^2, km^2), in Bq, Ci or dpm with an SI prefix (kBq, MBq, uCi, pCi, ...)\n"
       "tarvik: inv.csv line 6: Cs-999 is not in the data set; the nearest of Cesium: Cs-137\n"
       "tarvik: inv.csv line 7: a quote is not closed where it should be\n"
       "tarvik: inv.csv line 9: '2 Bq/m2': Co-60 is given again, after inv.csv line 8: '1 Bq/m2'; give each "
       "nuclide of a mixture once\n"
       "tarvik: refused inv.csv (7 errors), so nothing was computed\n"},
      {"a name alone not found", "nuclide,value,unit\nCs-999,1,Bq/m2\n", 1,
       "tarvik: inv.csv line 2: Cs-999 is not in the data set; the nearest of Cesium: Cs-137\n"
       "tarvik: refused inv.csv (1 error), so nothing was computed\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(dir_ / "inv.csv");
    if (c.text != nullptr) WriteFile("inv.csv", c.text);
    const TarvikRun run = Run({"dose", "--inventory", "inv.csv", "--pathway", "3"});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    EXPECT_EQ(run.out, "") << "nothing is computed";
  }
}

// Each unit against its definition: 1 Ci = 3.7e10 Bq, 1 dpm = 1/60 Bq, the SI prefixes, 1 rem =
// 0.01 Sv; rates per second, hour, day and the year of 365.2425 days.
TEST_F(DoseArithmeticTest, UnitsAgainstTheirDefinitions) {
  const struct {
    const char* given;
    double bq;  // per m^2 of ground, as the definitions make it
  } concentrations[] = {
      {"1 Ci/m2", 3.7e10},   {"2 uCi/m2", 74000},  {"1 Ci/km2", 37000},
      {"37 GBq/km2", 37000}, {"60 dpm/m2", 1},     {"1 dpm/cm2", 1e4 / 60},
      {"6 kdpm/m2", 100},    {"100 uBq/m2", 1e-4}, {"3 pCi/cm2", 1110},
  };
  for (const auto& c : concentrations) {
    SCOPED_TRACE(c.given);
    const JsonValue json = RunJson({"dose", "Co-60", "--pathway", "3", "--concentration", c.given, "--time",
                                    "0", "s", "--format", "json"});
    EXPECT_EQ(json["concentration"].Number(), c.bq) << "to the last digit";
    EXPECT_PRED3(Near, json["results"].Array()[0]["total"]["dose_rate"].Number(), c.bq * 3e-14L * 3600,
                 1e-15L);
  }

  const std::vector<std::string> base = {"dose",   "Cs-137", "--pathway", "1", "--concentration", "1",
                                         "MBq/m3", "--time", "10",        "m", "--format",        "json"};
  const JsonValue sievert = RunJson(base);
  const double rate = sievert["results"].Array()[0]["total"]["dose_rate"].Number();
  const double dose = sievert["results"].Array()[0]["total"]["dose"].Number();
  const struct {
    std::vector<std::string> units;
    long double rate_factor, dose_factor;
    const char* rate_unit;
    const char* dose_unit;
  } units[] = {
      {{"--dose-unit", "rem"}, 100, 100, "rem/h", "rem"},
      {{"--per", "s"}, 1.0L / 3600, 1, "Sv/s", "Sv"},
      {{"--per", "d"}, 24, 1, "Sv/d", "Sv"},
      {{"--per", "y"}, 365.2425L * 24, 1, "Sv/y", "Sv"},
      {{"--dose-unit", "rem", "--per", "y"}, 100 * 365.2425L * 24, 100, "rem/y", "rem"},
  };
  for (const auto& u : units) {
    SCOPED_TRACE(u.rate_unit);
    const JsonValue json = RunJson(With(base, u.units));
    EXPECT_EQ(json["units"]["dose_rate"].Text(), u.rate_unit);
    EXPECT_EQ(json["units"]["dose"].Text(), u.dose_unit);
    const JsonValue& total = json["results"].Array()[0]["total"];
    EXPECT_PRED3(Near, total["dose_rate"].Number(), rate * u.rate_factor, 1e-15L);
    EXPECT_PRED3(Near, total["dose"].Number(), dose * u.dose_factor, 1e-15L);
  }
  // Text chooses the prefix; CSV has the unit in its own column.
  const TarvikRun text = Run({"dose", "Co-60", "--pathway", "1", "--concentration", "1", "kBq/m3", "--time",
                              "0", "s", "--dose-unit", "rem"});
  // 1000 x 3E-14 x 3600 x 100 = 1.08E-5 rem/h.
  EXPECT_NE(text.out.find("10.80 urem/h"), std::string::npos) << text.out;
  const TarvikRun csv = Run({"dose", "Co-60", "--pathway", "1", "--concentration", "1", "kBq/m3", "--time",
                             "0", "s", "--dose-unit", "rem", "--per", "d", "--format", "csv"});
  EXPECT_NE(csv.out.find(",rem/d,0,rem,"), std::string::npos) << csv.out;
}

// A concentration per mass on a soil pathway is the one per volume the soil's density makes of
// it; it needs the density, which is refused where it has nothing to turn.
TEST_F(DoseArithmeticTest, ConcentrationsPerMassNeedTheSoilDensity) {
  const JsonValue mass = RunJson({"dose", "Cs-137", "--pathway", "soil-15cm", "--concentration", "400",
                                  "Bq/kg", "--soil-density", "1.6", "g/cm3", "--time", "1", "d", "--format",
                                  "json"});
  const JsonValue volume = RunJson({"dose", "Cs-137", "--pathway", "soil-15cm", "--concentration", "640",
                                    "kBq/m3", "--time", "1", "d", "--format", "json"});
  EXPECT_EQ(mass["concentration"].Number(), 640000);
  EXPECT_EQ(mass["soil_density"].Number(), 1600);
  EXPECT_EQ(mass["results"].Array()[0]["total"]["dose_rate"].Number(),
            volume["results"].Array()[0]["total"]["dose_rate"].Number());
  const TarvikRun text = Run({"dose", "Cs-137", "--pathway", "6", "--concentration", "400", "Bq/kg",
                              "--soil-density", "1600", "kg/m3", "--time", "1", "d"});
  EXPECT_NE(text.out.find(" Cs-137: 400 Bq/kg at 1600 kg/m3 (6.400E+05 Bq/m^3) at time 0, Soil - 15 cm\n"),
            std::string::npos)
      << text.out;
  // In a mixture each amount may be per mass or per volume.
  const JsonValue mixture = RunJson({"dose", "Cs-137=400Bq/kg", "Co-60=1kBq/m3", "--pathway", "7",
                                     "--soil-density", "1.5", "g/cm3", "--format", "json"});
  EXPECT_EQ(mixture["mixture"].Array()[0]["concentration"].Number(), 600000);
  EXPECT_EQ(mixture["mixture"].Array()[1]["concentration"].Number(), 1000);
}

// What does not fit is refused before anything is written, each with its message.
TEST_F(DoseArithmeticTest, AmountsThatDoNotFitAreRefused) {
  const struct {
    std::vector<std::string> args;  // after "dose"
    const char* err;
  } cases[] = {
      // Per mass without the density.
      {{"Cs-137", "--pathway", "6", "--concentration", "400", "Bq/kg"},
       "tarvik: --concentration '400 Bq/kg' is per mass: give the soil's density with --soil-density VALUE UNIT "
       "(g/cm3 or kg/m3) to turn it into the Bq/m^3 of Soil - 15 cm\n"},
      // Per mass where no soil is.
      {{"Cs-137", "--pathway", "3", "--concentration", "400", "Bq/kg", "--soil-density", "1.6", "g/cm3"},
       "tarvik: --concentration '400 Bq/kg' does not fit Ground Surface, which takes an activity per area: Bq/m^2 "
       "(also cm^2, km^2), in Bq, Ci or dpm with an SI prefix (kBq, MBq, uCi, pCi, ...)\n"},
      // Per area on a soil pathway: the units that fit, per mass among them.
      {{"Cs-137", "--pathway", "soil-1cm", "--concentration", "1", "kBq/m2"},
       "tarvik: --concentration '1 kBq/m2' does not fit Soil - 1 cm, which takes an activity per volume: Bq/m^3 "
       "(also cm^3, L, mL), or per mass with --soil-density: Bq/kg (also g), in Bq, Ci or dpm with an SI prefix "
       "(kBq, MBq, uCi, pCi, ...)\n"},
      // A density where there is no soil, and one that turns nothing.
      {{"Cs-137", "--pathway", "1", "--concentration", "1", "Bq/m3", "--soil-density", "1.6", "g/cm3"},
       "tarvik: --soil-density is for concentrations per mass on the soil pathways (Soil - 1 cm to Soil - "
       "Infinite), not Submersion\n"},
      {{"Cs-137", "--pathway", "6", "--concentration", "1", "Bq/m3", "--soil-density", "1.6", "g/cm3"},
       "tarvik: --soil-density turns a concentration per mass (Bq/kg) into one per volume, and none is given\n"},
      {{"Cs-137", "--pathway", "6", "--concentration", "1", "Bq/kg", "--soil-density", "0", "g/cm3"},
       "tarvik: --soil-density '0 g/cm3': a density must be above 0\n"},
      {{"Cs-137", "--pathway", "6", "--concentration", "1", "Bq/kg", "--soil-density", "1.6", "g/L"},
       "tarvik: --soil-density '1.6 g/L': 'g/L' is no unit of density (g/cm3 or kg/m3, such as 1.6 g/cm3)\n"},
      // A mixture: each nuclide with its own amount, each once, and no --concentration.
      {{"Cs-137=1kBq/m2", "Co-60", "--pathway", "3"},
       "tarvik: 'Co-60' has no amount: in a mixture every nuclide has its own (NUCLIDE=VALUE, such as "
       "Cs-137=1.2kBq/m2)\n"},
      {{"Cs-137=1kBq/m2", "--pathway", "3", "--concentration", "1", "kBq/m2"},
       "tarvik: --concentration is for nuclides given alone; in a mixture each has its own amount "
       "(NUCLIDE=VALUE)\n"},
      {{"Cs-137=1kBq", "--pathway", "3"},
       "tarvik: 'Cs-137=1kBq': an activity alone is no concentration: per m^2, per m^3 or per kg (Bq/m^3, kBq/m2, "
       "Bq/kg)\n"},
      {{"Cs-137=1kBq/m2", "cs137=2kBq/m2", "--pathway", "3"},
       "tarvik: 'cs137=2kBq/m2': Cs-137 is given again, after 'Cs-137=1kBq/m2'; give each nuclide of a mixture "
       "once\n"},
      {{"Cs-137=1kBq/m3", "--pathway", "3"},
       "tarvik: 'Cs-137=1kBq/m3' does not fit Ground Surface, which takes an activity per area: Bq/m^2 (also cm^2, "
       "km^2), in Bq, Ci or dpm with an SI prefix (kBq, MBq, uCi, pCi, ...)\n"},
      {{"Cs-137=1kBq/m2", "--inventory", "inv.csv", "--pathway", "3"},
       "tarvik: --inventory gives the whole mixture: give its nuclides there, not also on the command line\n"},
      {{"Cs-137", "--pathway", "3", "--concentration", "1", "kBq/m2", "--dose-unit", "Gy"},
       "tarvik: --dose-unit Gy: dose is a dose in Sv or rem (Gy and rad are for point)\n"},
      {{"Cs-137", "--pathway", "3", "--concentration", "1", "kBq/m2", "--per", "w"},
       "tarvik: --per is s, h, d or y (a rate per second, hour, day or year), not 'w'\n"},
  };
  for (const auto& c : cases) {
    std::string line;
    for (const std::string& a : c.args) line += a + " ";
    SCOPED_TRACE(line);
    std::vector<std::string> args = {"dose"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const TarvikRun run = Run(args);
    EXPECT_EQ(run.status, 2);
    const std::string try_help = "Try 'tarvik dose --help'.\n";
    EXPECT_EQ(run.err.substr(0, run.err.size() - (run.err.ends_with(try_help) ? try_help.size() : 0)), c.err);
    EXPECT_EQ(run.out, "");
  }
}

// A mixture too costly to solve is refused before anything is written, saying to give fewer times
// or fewer nuclides, whether it is given as operands or as an inventory.
TEST_F(DoseArithmeticTest, AMixtureTooCostlyIsRefusedSayingWhatToGiveFewerOf) {
  // Every nuclide of the fixture and a line of eleven members besides, Am-101 to Am-111, each its
  // own chain, 1 Bq/m^2 each, at 10,001 times: more member solutions than a run may.
  std::vector<FixtureNuclide> nuclides = DoseNuclides();
  for (const FixtureNuclide& member : LineOfElevenMembers()) nuclides.push_back(member);
  InstallNuclides(nuclides, DoseTextsOf);
  std::string inventory = "nuclide,value,unit\n";
  std::vector<std::string> operands = {"dose"};
  for (const FixtureNuclide& nuclide : nuclides) {
    inventory += nuclide.name + ",1,Bq/m2\n";
    operands.push_back(nuclide.name + "=1Bq/m2");
  }
  WriteFile("inv.csv", inventory);
  const std::vector<std::string> range = {"--pathway", "3", "--from", "1",       "s",
                                          "--to",      "1", "y",      "--steps", "10000"};
  const struct {
    const char* what;
    std::vector<std::string> args;
  } cases[] = {
      {"operands", With(operands, range)},
      {"an inventory", With({"dose", "--inventory", "inv.csv"}, range)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TarvikRun run = Run(c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(
        run.err.find("(the times, times the members of each nuclide's chain), more than the 500000 a run "
                     "may; give fewer times or fewer nuclides\n"),
        std::string::npos)
        << run.err;
  }
}

}  // namespace
}  // namespace tarvik
