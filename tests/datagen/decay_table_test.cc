#include "tools/datagen/decay_table.h"

#include <string>

#include <gtest/gtest.h>

namespace datagen {
namespace {

// All 20 columns the parser requires; every row built on it must have 20 tab-separated fields.
constexpr const char* kHeader =
    "name\tZ\tA\tisomer\thalf_life_s\thalf_life_value\thalf_life_unit\tdecay_mode\tprogeny1\t"
    "fraction1\tprogeny2\tfraction2\tprogeny3\tfraction3\tprogeny4\tfraction4\te_alpha\t"
    "e_electron\te_photon\tair_kerma_const\n";
// Two progeny fill slots 1 and 2, and slots 3 and 4 stay empty; the last field gives a kerma
// constant, so it must be present after parsing.
constexpr const char* kGoodRow =
    "Pa-234m\t91\t234\t1\t69.5\t1.159\tm\tB- IT\tU-234\t0.9984\tPa-234\t0.0016\t\t\t\t\t0\t0.81235"
    "\t0.01604\t5.855e-19";

TEST(DecayTableTest, ReadsARow) {
  std::vector<DecayRow> rows;
  std::string error;
  ASSERT_TRUE(ParseDecayTable(std::string(kHeader) + kGoodRow + "\n", "t", rows, error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  const DecayRow& r = rows[0];
  EXPECT_EQ(r.name, "Pa-234m");
  EXPECT_EQ(r.z, 91);
  EXPECT_EQ(r.isomer, 1);
  EXPECT_EQ(r.half_life_text, "1.159");
  EXPECT_EQ(r.half_life_unit, "m");
  EXPECT_EQ(r.decay_mode, "B- IT");
  ASSERT_EQ(r.progeny.size(), 2u);
  EXPECT_EQ(r.progeny[1].name, "Pa-234");
  EXPECT_EQ(r.progeny[1].fraction_text, "0.0016");
  // The fraction is held both as its text and as a double.
  EXPECT_DOUBLE_EQ(r.progeny[1].fraction, 0.0016);
  EXPECT_EQ(r.electron_text, "0.81235");
  EXPECT_DOUBLE_EQ(r.photon_mev, 0.01604);
  ASSERT_TRUE(r.kerma_constant.has_value());
  EXPECT_DOUBLE_EQ(*r.kerma_constant, 5.855e-19);
}

// Column A comes first here, so the parser must find fields by header name, not by position.
TEST(DecayTableTest, ColumnsMayComeInAnyOrderAndLinesEndInCrLf) {
  const std::string text =
      "A\tname\tZ\tisomer\thalf_life_s\thalf_life_value\thalf_life_unit\tdecay_mode\tprogeny1\t"
      "fraction1\tprogeny2\tfraction2\tprogeny3\tfraction3\tprogeny4\tfraction4\te_alpha\t"
      "e_electron\te_photon\tair_kerma_const\r\n"
      "3\tH-3\t1\t0\t3.9e8\t12.32\ty\tB-\tHe-3\t1\t\t\t\t\t\t\t0\t0.00569\t0\t\r\n";
  std::vector<DecayRow> rows;
  std::string error;
  ASSERT_TRUE(ParseDecayTable(text, "t", rows, error)) << error;
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "H-3");
  EXPECT_FALSE(rows[0].kerma_constant.has_value());
}

TEST(DecayTableTest, RefusesFaultyRowsNamingTheFault) {
  struct Case {
    const char* what;
    const char* row;
    const char* message;
  };
  // Each case has one fault in an otherwise good row, and a piece of the expected message. Isomer
  // 2 calls for the letter "n", so the name Pa-234m no longer fits.
  const Case cases[] = {
      {"name against Z",
       "Pa-234m\t92\t234\t1\t69.5\t1.159\tm"
       "\tB- IT\tU-234\t1\t\t\t\t\t\t\t0\t0\t0\t0",
       "t:2: Pa-234m: name does not agree with Z, A and isomer (U-234m)"},
      {"isomer letter",
       "Pa-234m\t91\t234\t2\t69.5\t1.159\tm"
       "\tB- IT\tU-234\t1\t\t\t\t\t\t\t0\t0\t0\t0",
       "(Pa-234n)"},
      {"unit", "Pa-234m\t91\t234\t1\t69.5\t1.159\tmin\tB- IT\tU-234\t1\t\t\t\t\t\t\t0\t0\t0\t0",
       "unknown half-life unit \"min\""},
      {"half-life", "Pa-234m\t91\t234\t1\t69.5\t0\tm\tB- IT\tU-234\t1\t\t\t\t\t\t\t0\t0\t0\t0",
       "half-life is not a positive number"},
      {"long half-life",
       "Pa-234m\t91\t234\t1\t69.5\t1.1590000"
       "\tm\tIT\tU-234\t1\t\t\t\t\t\t\t0\t0\t0\t0",
       "half-life text longer than 8"},
      {"long mode",
       "Pa-234m\t91\t234\t1\t69.5\t1.159\tm\tB- IT EC A"
       "\tU-234\t1\t\t\t\t\t\t\t0\t0\t0\t0",
       "decay mode empty or longer than 8"},
      {"fraction", "Pa-234m\t91\t234\t1\t69.5\t1.159\tm\tIT\tU-234\t1.5\t\t\t\t\t\t\t0\t0\t0\t0",
       "branching fraction of U-234 is not a number from 0 to 1"},
      {"gap", "Pa-234m\t91\t234\t1\t69.5\t1.159\tm\tIT\t\t\tU-234\t1\t\t\t\t\t0\t0\t0\t0",
       "progeny after an empty progeny slot"},
      {"twice",
       "Pa-234m\t91\t234\t1\t69.5\t1.159\tm\tIT\tU-234"
       "\t0.5\tU-234\t0.5\t\t\t\t\t0\t0\t0\t0",
       "progeny U-234 named twice"},
      {"energy", "Pa-234m\t91\t234\t1\t69.5\t1.159\tm\tIT\tU-234\t1\t\t\t\t\t\t\t0\t-1\t0\t0",
       "electron energy is not a number of 0 or more"},
      {"kerma", "Pa-234m\t91\t234\t1\t69.5\t1.159\tm\tIT\tU-234\t1\t\t\t\t\t\t\t0\t0\t0\tx",
       "air kerma-rate constant is not a number"},
      {"fields", "Pa-234m\t91\t234\t1\t69.5\t1.159\tm\tIT\tU-234\t1",
       "t:2: 10 fields where the header has 20"},
      {"duplicate", kGoodRow, "t:3: Pa-234m occurs twice"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = std::string(kHeader) + c.row + "\n";
    if (std::string(c.what) == "duplicate") text += std::string(kGoodRow) + "\n";
    std::vector<DecayRow> rows;
    std::string error;
    EXPECT_FALSE(ParseDecayTable(text, "t", rows, error));
    EXPECT_NE(error.find(c.message), std::string::npos) << error;
    // On any failure the output vector stays empty: no partly parsed table comes back.
    EXPECT_TRUE(rows.empty());
  }
}

TEST(DecayTableTest, RefusesAHeaderWithoutAColumnAndAMissingFile) {
  std::vector<DecayRow> rows;
  std::string error;
  // The header lacks most columns, and the message names "isomer" among them.
  EXPECT_FALSE(ParseDecayTable("name\tZ\tA\n", "t", rows, error));
  EXPECT_NE(error.find("no column \"isomer\""), std::string::npos) << error;
  EXPECT_FALSE(ReadDecayTable("/nonexistent/nuclides.tsv", rows, error));
  // The message carries the path and the system's text for a missing file.
  EXPECT_NE(error.find("/nonexistent/nuclides.tsv: No such file"), std::string::npos) << error;
}

}  // namespace
}  // namespace datagen
