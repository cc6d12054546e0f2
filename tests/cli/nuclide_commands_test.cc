// `tarvik list` and `tarvik show`.
#include "tests/cli/cli_fixture.h"
#include "tests/cli/table_readers.h"

namespace tarvik {
namespace {

using Daughters = std::vector<std::pair<std::string, std::string>>;

class NuclideCommandsTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    InstallNuclides({
        {.name = "Cs-137",
         .half_life = "30.08",
         .unit = "y ",
         .mode = "B-",
         .daughters = Daughters{{"Ba-137m", "0.9470"}, {"Ba-137", "0.0530"}},
         .alpha = "0.0",
         .electron = "0.1871",
         .photon = "0.6621",
         .kerma = "2.1E-17"},
        {.name = "Cs-134m", .half_life = "2.912", .unit = "h ", .mode = "IT", .kerma = "      0.0"},
        {.name = "Cs-134", .half_life = "2.0652", .unit = "y ", .mode = "B- EC"},
        {.name = "Cs-99", .half_life = "1.2", .unit = "s ", .mode = "B-,EC A"},
        {.name = "H-3",
         .half_life = "12.32",
         .unit = "y ",
         .alpha = "-1",
         .electron = "0.0057",
         .photon = "",
         .kerma = "0.0E+00"},
    });
  }
};

TEST_F(NuclideCommandsTest, ListInTheViewersOrder) {
  TarvikRun run = Run({"list", "CESIUM"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "Cs-99    1.2 s         B-,EC A\n"
            "Cs-134   2.0652 y      B- EC\n"
            "Cs-134m  2.912 h       IT\n"
            "Cs-137   30.08 y       B-\n");
  run = Run({"list", "h", "--format", "csv"});
  // The half-life in seconds last, after the columns scripts have read by their place.
  EXPECT_EQ(run.out, "nuclide,half_life,unit,decay_mode,half_life_s\nH-3,12.32,y,B-,388781648.64\n")
      << "H- is not He";
  run = Run({"list", "Cs", "--format", "csv"});
  EXPECT_NE(run.out.find("\nCs-99,1.2,s,\"B-,EC A\",1.2\n"), std::string::npos) << run.out;
  run = Run({"list", "cs", "--format", "json"});
  std::string error;
  const auto json = JsonReader::Read(run.out, &error);
  ASSERT_TRUE(json.has_value()) << error;
  ASSERT_EQ(json->Array().size(), 4u);
  EXPECT_EQ(json->Array()[1]["nuclide"].Text(), "Cs-134");
  EXPECT_EQ(json->Array()[1]["half_life"].Text(), "2.0652");
  EXPECT_EQ(json->Array()[1]["unit"].Text(), "y");
  EXPECT_EQ(json->Array()[1]["decay_mode"].Text(), "B- EC");
}

TEST_F(NuclideCommandsTest, ShowAsTheDecayDataPanelHasIt) {
  const TarvikRun run = Run({"show", "cs137", "Cs-134m", "h3"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(SplitLines(run.out), (std::vector<std::string>{
                                     "Cs-137",
                                     "Half-Life: 30.08 y",
                                     "Decay Mode: B-",
                                     "Decay Energy (MeV/nt)",
                                     " Electron   0.1871",
                                     " Photon     0.6621",
                                     "Progeny   Fraction",
                                     " Ba-137m     0.9470",
                                     " Ba-137      0.0530",
                                     "Air Kerma-rate Constant",
                                     "  2.1E-17 Gy m^2/nt",
                                     "",
                                     "Cs-134m",
                                     "Half-Life: 2.912 h",
                                     "Decay Mode: IT",
                                     "Decay Energy (MeV/nt)",
                                     " Electron   0.1000",
                                     " Photon     0.2000",
                                     "Progeny   Fraction",
                                     " None",
                                     "",
                                     "H-3",
                                     "Half-Life: 12.32 y",
                                     "Decay Mode: B-",
                                     "Decay Energy (MeV/nt)",
                                     " Electron   0.0057",  // no line for a negative or blank energy
                                     "Progeny   Fraction",
                                     " None",
                                     "Air Kerma-rate Constant",  // any text but "      0.0" is shown
                                     "  0.0E+00 Gy m^2/nt",
                                 }));
}

TEST_F(NuclideCommandsTest, ShowInCsvAndJson) {
  TarvikRun run = Run({"show", "cs137", "Cs-134m", "--format", "csv"});
  EXPECT_EQ(run.status, 0);
  std::string error;
  const auto rows = ReadCsv(run.out, &error);
  ASSERT_TRUE(rows.has_value()) << error;
  EXPECT_EQ(*rows, (std::vector<std::vector<std::string>>{
                       {"nuclide", "half_life", "unit", "decay_mode", "alpha", "electron", "photon",
                        "progeny1", "fraction1", "progeny2", "fraction2", "progeny3", "fraction3", "progeny4",
                        "fraction4", "air_kerma_constant"},
                       {"Cs-137", "30.08", "y", "B-", "0", "0.1871", "0.6621", "Ba-137m", "0.947", "Ba-137",
                        "0.053", "", "", "", "", "2.1e-17"},
                       {"Cs-134m", "2.912", "h", "IT", "0", "0.1", "0.2", "", "", "", "", "", "", "", "", ""},
                   }));

  run = Run({"show", "cs137", "--format", "json"});
  const auto json = JsonReader::Read(run.out, &error);
  ASSERT_TRUE(json.has_value()) << error;
  ASSERT_EQ(json->Array().size(), 1u);
  const JsonValue& cs = json->Array()[0];
  EXPECT_EQ(cs["nuclide"].Text(), "Cs-137");
  EXPECT_EQ(cs["half_life"].Text(), "30.08");
  EXPECT_EQ(cs["unit"].Text(), "y");
  EXPECT_EQ(cs["decay_mode"].Text(), "B-");
  EXPECT_EQ(cs["alpha"].Number(), 0);
  EXPECT_EQ(cs["electron"].Number(), 0.1871);
  EXPECT_EQ(cs["photon"].Number(), 0.6621);
  ASSERT_EQ(cs["progeny"].Array().size(), 2u);
  EXPECT_EQ(cs["progeny"].Array()[1]["nuclide"].Text(), "Ba-137");
  EXPECT_EQ(cs["progeny"].Array()[1]["fraction"].Number(), 0.053);
  EXPECT_EQ(cs["air_kerma_constant"].Number(), 2.1e-17);
  run = Run({"show", "cs134m", "--format", "json"});
  EXPECT_TRUE(JsonReader::Read(run.out, &error).value().Array()[0]["air_kerma_constant"].IsNull());
}

// list --all: every nuclide by atomic number, and the filters on half-life and decay mode, with
// an element as well.
TEST_F(NuclideCommandsTest, ListAllAndTheFilters) {
  auto names = [this](std::vector<std::string> args) {
    args.insert(args.begin(), "list");
    const TarvikRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::string> listed;
    for (const std::string& line : SplitLines(run.out)) listed.push_back(line.substr(0, line.find(' ')));
    return listed;
  };
  const std::vector<std::vector<std::string>> all = {{"H-3", "Cs-99", "Cs-134", "Cs-134m", "Cs-137"}};
  EXPECT_EQ(names({"--all"}), all[0]);
  const struct {
    std::vector<std::string> args;
    std::vector<std::string> listed;
  } cases[] = {
      {{"--all", "--longer-than", "1", "y"}, {"H-3", "Cs-134", "Cs-137"}},
      {{"--all", "--shorter-than", "1 d"}, {"Cs-99", "Cs-134m"}},
      {{"--all", "--longer-than", "1", "y", "--shorter-than", "20", "y"}, {"H-3", "Cs-134"}},
      {{"--all", "--mode", "IT"}, {"Cs-134m"}},
      {{"--all", "--mode", "ec"}, {"Cs-99", "Cs-134"}},  // "B-,EC A" and "B- EC"
      {{"--all", "--mode", "alpha"}, {"Cs-99"}},
      {{"--all", "--mode", "beta-", "--mode", "it"}, {"H-3", "Cs-99", "Cs-134", "Cs-134m", "Cs-137"}},
      {{"cs", "--mode", "B-", "--longer-than", "10", "y"}, {"Cs-137"}},
      {{"--all", "--mode", "SF"}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(names(c.args), c.listed);
  }
  TarvikRun run = Run({"list", "--all", "--mode", "SF"});
  EXPECT_EQ(run.err, "tarvik: no nuclide passes the filters\n");
  run = Run({"list", "--all", "--mode", "beta minus"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(
      run.err,
      "tarvik: --mode 'beta minus' is no decay mode: A (alpha), B- (beta-), B+ (beta+), EC, IT, SF, n\n");

  // JSON gives the half-life in seconds beside its text.
  run = Run({"list", "--all", "--format", "json", "--shorter-than", "1", "d"});
  std::string error;
  const auto json = JsonReader::Read(run.out, &error);
  ASSERT_TRUE(json.has_value()) << error;
  ASSERT_EQ(json->Array().size(), 2u);
  EXPECT_EQ(json->Array()[0]["half_life_s"].Number(), 1.2);
  EXPECT_EQ(json->Array()[1]["half_life_s"].Number(), 2.912 * 3600);
}

// list --all lists the records themselves, every one once: an index whose records are not in
// the order of their names (which a lookup by name relies on) loses none and gains no blank row.
TEST_F(NuclideCommandsTest, ListAllTakesEveryRecordWhateverItsOrder) {
  const struct {
    const char* what;
    std::vector<std::string> records;  // the names, in the index's order
    std::vector<std::string> listed;
  } cases[] = {
      {"in name order", {"Ba-137m", "Co-60", "Cs-137", "H-3"}, {"H-3", "Co-60", "Cs-137", "Ba-137m"}},
      {"backwards", {"H-3", "Cs-137", "Co-60", "Ba-137m"}, {"H-3", "Co-60", "Cs-137", "Ba-137m"}},
      {"shuffled",
       {"Cs-137", "H-3", "Am-241", "Ba-137m", "Co-60", "Cs-134"},
       {"H-3", "Co-60", "Cs-134", "Cs-137", "Ba-137m", "Am-241"}},
      {"a name twice", {"Cs-137", "Co-60", "Cs-137"}, {"Co-60", "Cs-137", "Cs-137"}},
      {"a name that is no nuclide's, and a blank one",
       {"Xx", "Cs-137", "       ", "Co-60"},
       {"Co-60", "Cs-137", "Xx"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<FixtureNuclide> nuclides;
    for (const std::string& name : c.records) nuclides.push_back({.name = name});
    WriteFile("DATA/ExtDC.NDX", IndexFileText(nuclides));
    for (const char* format : {"text", "csv", "json"}) {
      SCOPED_TRACE(format);
      const TarvikRun run = Run({"list", "--all", "--format", format});
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.err, "");
      std::vector<std::string> listed;
      std::string error;
      if (std::string(format) == "text") {
        for (const std::string& line : SplitLines(run.out)) listed.push_back(line.substr(0, line.find(' ')));
      } else if (std::string(format) == "csv") {
        const auto rows = ReadCsv(run.out, &error);
        ASSERT_TRUE(rows.has_value()) << error;
        for (std::size_t r = 1; r < rows->size(); ++r) listed.push_back((*rows)[r][0]);
      } else {
        const auto json = JsonReader::Read(run.out, &error);
        ASSERT_TRUE(json.has_value()) << error;
        for (const JsonValue& row : json->Array()) listed.push_back(row["nuclide"].Text());
      }
      EXPECT_EQ(listed, c.listed);
    }
  }
}

TEST_F(NuclideCommandsTest, ShowJsonGivesSecondsAndUnits) {
  const TarvikRun run = Run({"show", "cs137", "h3", "--format", "json"});
  std::string error;
  const auto json = JsonReader::Read(run.out, &error);
  ASSERT_TRUE(json.has_value()) << error;
  const JsonValue& cs = json->Array()[0];
  EXPECT_EQ(cs["half_life_s"].Number(), 30.08 * 31556952);
  EXPECT_EQ(cs["units"]["half_life_s"].Text(), "s");
  EXPECT_EQ(cs["units"]["electron"].Text(), "MeV/nt");
  EXPECT_EQ(cs["units"]["air_kerma_constant"].Text(), "Gy m^2/nt");
  EXPECT_EQ(json->Array()[1]["half_life_s"].Number(), 12.32 * 31556952);
}

}  // namespace
}  // namespace tarvik
