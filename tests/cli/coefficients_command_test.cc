// `tarvik coefficients`: every stored text in csv and json, the viewer's tables in text.
#include <cstdlib>
#include <fstream>

#include "tests/cli/cli_fixture.h"
#include "tests/cli/table_readers.h"

namespace tarvik {
namespace {

const std::vector<std::string> kColumns = {"nuclide", "pathway", "unit", "age", "organ", "text", "value"};

// Texts that say where they stand, and a few that are not plain numbers, as the files may hold.
std::string MixedText(int pathway, int age, int organ) {
  if (pathway == 2 && age == 3) {
    switch (organ) {
      case 1: return "         ";  // blank: reads as 0
      case 2: return "1.5E-14x ";  // the number stops at the x; the text keeps its blank
      case 3: return "  2.0E-15";  // leading blanks
      case 4: return "1,5E-14  ";  // a comma: quoted in csv, and the number stops at it
      case 5: return "-3.25D-16";  // a D exponent
    }
  }
  return PlaceText(pathway, age, organ);
}

// The value the viewer reads from a text, worked out here without its reader.
double ExpectedValue(const std::string& text) {
  if (text == "         ") return 0;
  if (text == "1.5E-14x ") return 1.5e-14;
  if (text == "1,5E-14  ") return 1;
  if (text == "-3.25D-16") return -3.25e-16;
  return std::strtod(text.c_str(), nullptr);
}

class CoefficientsCommandTest : public CliFixture {
 protected:
  void SetUp() override {
    CliFixture::SetUp();
    InstallNuclides({{"Co-60"}, {"Cs-137"}}, MixedText);
  }

  // The rows of the csv or json output, each as its seven fields (the value as written).
  std::vector<std::vector<std::string>> Rows(const std::vector<std::string>& args,
                                             const std::string& format) {
    std::vector<std::string> full = args;
    full.push_back("--format=" + format);
    const TarvikRun run = Run(full);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    for (const std::string& line : SplitLines(run.out)) {
      EXPECT_TRUE(line.empty() || (line.back() != ' ' && line.back() != '\t'))
          << "a trailing blank: " << line;
    }
    std::vector<std::vector<std::string>> rows;
    std::string error;
    if (format == "csv") {
      auto records = ReadCsv(run.out, &error);
      EXPECT_TRUE(records.has_value()) << error;
      if (!records) return rows;
      EXPECT_EQ(records->front(), kColumns) << "the header row";
      rows.assign(records->begin() + 1, records->end());
      return rows;
    }
    auto json = JsonReader::Read(run.out, &error);
    EXPECT_TRUE(json.has_value()) << error;
    if (!json) return rows;
    for (const JsonValue& object : json->Array()) {
      std::vector<std::string> row;
      EXPECT_EQ(object.Object().size(), kColumns.size());
      for (const std::string& column : kColumns) {
        const JsonValue& v = object[column];
        if (column != "value") {
          row.push_back(v.Text());
          continue;
        }
        char text[32];
        std::snprintf(text, sizeof text, "%.17g", v.Number());
        row.push_back(text);
      }
      rows.push_back(row);
    }
    return rows;
  }
};

TEST_F(CoefficientsCommandTest, CsvAndJsonHoldEveryValue) {
  for (const char* format : {"csv", "json"}) {
    SCOPED_TRACE(format);
    const auto rows = Rows({"coefficients", "co60", "Cs-137"}, format);
    ASSERT_EQ(rows.size(), 2u * 7 * 6 * 30);
    std::size_t at = 0;
    for (const char* nuclide : {"Co-60", "Cs-137"}) {
      for (int p = 1; p <= 7; ++p) {
        for (int a = 1; a <= 6; ++a) {
          for (int k = 1; k <= 30; ++k) {
            SCOPED_TRACE(std::string(nuclide) + " " + std::to_string(p) + " " + std::to_string(a) + " " +
                         std::to_string(k));
            const std::vector<std::string>& row = rows[at++];
            const std::string text = MixedText(p, a, k);
            std::string organ(OrganLabel(k));
            organ.erase(organ.find_last_not_of(' ') + 1);
            EXPECT_EQ(row, (std::vector<std::string>{nuclide, std::string(PathwayName(p)),
                                                     std::string(PathwayUnit(p)),
                                                     std::string(AgeGroupName(a)), organ, text, row[6]}));
            EXPECT_EQ(std::strtod(row[6].c_str(), nullptr), ExpectedValue(text)) << row[6];
          }
        }
      }
    }
  }
}

TEST_F(CoefficientsCommandTest, SelectionsKeepTheViewersOrder) {
  const auto rows = Rows({"coefficients", "Cs-137", "--organ", "effective", "--pathway", "3", "--age",
                          "adult", "--pathway", "submersion", "--organ", "Brain", "--age", "Adult"},
                         "csv");
  std::vector<std::string> where;
  for (const auto& row : rows) where.push_back(row[1] + "/" + row[3] + "/" + row[4] + "=" + row[5]);
  EXPECT_EQ(where, (std::vector<std::string>{"Submersion/Adult/Brain=" + PlaceText(1, 6, 1),
                                             "Submersion/Adult/Effective=" + PlaceText(1, 6, 30),
                                             "Ground Surface/Adult/Brain=" + PlaceText(3, 6, 1),
                                             "Ground Surface/Adult/Effective=" + PlaceText(3, 6, 30)}));
}

TEST_F(CoefficientsCommandTest, TextIsTheViewersTables) {
  // Co-60 has no progeny here, so its case-file lines are the seven tables and nothing else.
  const TarvikRun hard_copy = Run({"case", "Co-60"});
  ASSERT_EQ(hard_copy.status, 0);
  std::vector<std::string> tables = SplitLines(hard_copy.out, "\r\n");
  ASSERT_EQ(tables.size(), 7u * 37);
  ASSERT_EQ(tables.front(), "");
  tables.erase(tables.begin());  // the empty line in front of the first
  for (std::string& line : tables) line = WithoutTrailingBlanks(line);
  const TarvikRun run = Run({"coefficients", "Co-60"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(SplitLines(run.out), tables);

  // Fewer ages: narrower columns and rules.
  const TarvikRun some = Run(
      {"coefficients", "Co-60", "--pathway", "3", "--age", "newborn", "--age", "adult", "--organ", "lung"});
  EXPECT_EQ(SplitLines(some.out),
            (std::vector<std::string>{" Co-60  External Exposure Pathway: Ground Surface", "",
                                      std::string(13, ' ') + std::string(11, '-') +
                                          " Dose Rate Coefficient (Sv m^2/Bq s) " + std::string(10, '-'),
                                      "  Organ      Newborn   Adult", "  " + std::string(29, '-'),
                                      "  Lung      " + PlaceText(3, 1, 6) + " " + PlaceText(3, 6, 6),
                                      "  " + std::string(29, '-')}));
}

TEST_F(CoefficientsCommandTest, RecordsThatAreNotTheNuclidesAreSaid) {
  struct Case {
    const char* what;
    std::function<void()> damage;
    const char* said;
  } cases[] = {
      {"the file ends before Cs-137's record",
       [&] { std::filesystem::resize_file(dir_ / "DATA/Immersion/5-y-old_Imm.DAT", 282 + 10); },
       "tarvik: no record 2 in DATA/Immersion/5-y-old_Imm.DAT for Cs-137; its texts are blank\n"},
      {"another nuclide's name in the record",
       [&] {
         std::fstream file(dir_ / "DATA/Immersion/5-y-old_Imm.DAT",
                           std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(kCoefficientRecordLength);
         file.write("Cs-134 ", 7);
       },
       "tarvik: record 2 of DATA/Immersion/5-y-old_Imm.DAT is Cs-134's, not Cs-137's\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallNuclides({{"Co-60"}, {"Cs-137"}});
    c.damage();
    const TarvikRun run = Run({"coefficients", "Cs-137", "--format", "csv"});
    EXPECT_EQ(run.status, 3);
    EXPECT_EQ(run.err, c.said);
    EXPECT_EQ(SplitLines(run.out).size(), 1u + 7 * 6 * 30) << "every row is still written";
  }
}

}  // namespace
}  // namespace tarvik
