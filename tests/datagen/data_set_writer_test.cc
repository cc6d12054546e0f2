#include "tools/datagen/data_set_writer.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"
#include "tools/datagen/decay_table.h"
#include "tools/datagen/nuclide_selection.h"

namespace datagen {
namespace {

std::string ReadWhole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(DataSetWriterTest, NumberTextsFitTheirFields) {
  struct Case {
    const char* text;
    std::size_t width;
    const char* fitted;
  };
  const Case cases[] = {
      {"0.9469945", 9, "0.9469945"},  // fits: kept as written
      {"1", 9, "1"},
      {"0.05300549", 9, "0.0530055"},  // one digit too many: rounded in fixed form
      {"0.000000546", 9, "5.46E-7"},   // scientific keeps all three digits
      {"0.00000000000025", 9, "2.5E-13"},
      {"0.000001399998", 9, "1.4000E-6"},
      {"0.0002027525", 9, "2.0275E-4"},  // scientific keeps 5 digits, fixed 4
      {"0.001234", 7, "0.00123"},        // both keep 3: fixed
      {"2.72758e-05", 6, "2.7E-5"},      // an alpha energy in 6 characters
      {"0.1794460", 7, "0.17945"},
      {"1.6443e-06", 7, "1.64E-6"},
      {"123456789.5", 8, "1.2346E8"},
      {"0.0000000", 3, "0"},
      {"abc", 9, ""},  // not a number
      {"", 9, ""},
      {"1.5x", 9, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(FitNumberText(c.text, c.width), c.fitted);
  }
}

TEST(DataSetWriterTest, CoefficientAndKermaTexts) {
  EXPECT_EQ(CoefficientText(0), "0.000E+00");
  EXPECT_EQ(CoefficientText(1.23456e-14), "1.235E-14");
  EXPECT_EQ(CoefficientText(9.9996e-15), "1.000E-14");  // the carry goes into the exponent
  EXPECT_EQ(KermaConstantText(std::nullopt), "      0.0");
  EXPECT_EQ(KermaConstantText(0.0), "      0.0");
  EXPECT_EQ(KermaConstantText(8.4902e-17), "8.490E-17");
}

TEST(DataSetWriterTest, FileNames) {
  const std::vector<std::string> names = DataFileNames();
  ASSERT_EQ(names.size(), 43u);
  EXPECT_EQ(names[0], "ExtDC.NDX");
  EXPECT_EQ(names[1], "Submersion/Newborn_Sub.DAT");
  EXPECT_EQ(CoefficientFileName(kGroundSurface, 4), "GRD_Surface/15-y-old_GrdPl.DAT");
  EXPECT_EQ(CoefficientFileName(kSoil1cm, 5), "GRD_Volume/Adult_Soil_01.DAT");
  EXPECT_EQ(CoefficientFileName(kSoilInfinite, 5), "GRD_Volume/Adult_Soil_00.DAT");
}

constexpr const char* kHeader =
    "name\tZ\tA\tisomer\thalf_life_s\thalf_life_value\thalf_life_unit\tdecay_mode\tprogeny1\t"
    "fraction1\tprogeny2\tfraction2\tprogeny3\tfraction3\tprogeny4\tfraction4\te_alpha\t"
    "e_electron\te_photon\tair_kerma_const\n";

// Seven nuclides in no particular order. Cs-99 is made up: it sorts after Cs-137 in the index and
// before it in the coefficient files. Th-234 has no row, so it counts as stable here.
constexpr const char* kRows =
    "Cs-137\t55\t137\t0\t949e6\t30.08\ty\tB-\tBa-137m\t0.9469945\tBa-137\t0.05300549\t\t\t\t\t"
    "0\t0.179446\t1.6443e-06\t5.9606e-23\n"
    "Ba-137m\t56\t137\t1\t153\t2.552\tm\tIT\tBa-137\t1\t\t\t\t\t\t\t0\t0.06414\t0.59725\t"
    "2.2574e-17\n"
    "I-131\t53\t131\t0\t693e3\t8.0252\td\tB-\tXe-131\t0.9891523\tXe-131m\t0.0108477\t\t\t\t\t"
    "0\t0.19169\t0.38175\t1.4425e-17\n"
    "Xe-131m\t54\t131\t1\t1e6\t11.96\td\tIT\tXe-131\t1\t\t\t\t\t\t\t0\t0.1433\t0.0201\t\n"
    "U-238\t92\t238\t0\t1.4e17\t4.468\tgy\tA SF\tTh-234\t1\tSF\t0.000000546\t\t\t\t\t"
    "4.257592\t0.00835998\t0.001281735\t2.1186e-18\n"
    "Cs-99\t55\t99\t0\t1\t1.0\ts\tEC\tXe-99\t1\t\t\t\t\t\t\t0\t0\t0\t0\n"
    "Ar-37\t18\t37\t0\t3e6\t35.04\td\tEC\tCl-37\t1\t\t\t\t\t\t\t0\t0.001935089\t0.0002297973\t0\n";

class SmallDataSetTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(ParseDecayTable(std::string(kHeader) + kRows, "small", rows_, error)) << error;
    ASSERT_TRUE(BuildDataSet(rows_, data_set_, error)) << error;
  }
  std::string Record(int r) const {
    return data_set_.index.substr(static_cast<std::size_t>(r - 1) * kIndexRecordLength, kIndexRecordLength);
  }

  std::vector<DecayRow> rows_;
  DataSet data_set_;
};

TEST_F(SmallDataSetTest, IndexRecordsInByteOrderWithEveryFieldInItsColumns) {
  ASSERT_EQ(data_set_.index.size(), 8 * kIndexRecordLength);
  EXPECT_EQ(Record(1), "   2   8" + std::string(154, ' ') + "\r\n");
  const char* const order[] = {"Ar-37  ", "Ba-137m", "Cs-137 ", "Cs-99  ", "I-131  ", "U-238  ", "Xe-131m"};
  for (int r = 2; r <= 8; ++r) EXPECT_EQ(Record(r).substr(0, 7), order[r - 2]);

  // Cs-137 (index record 4) at its coefficient record 5, fifth by atomic and mass number; its
  // progeny Ba-137m at index record 3, the stable Ba-137 with record 0.
  const std::string cs137 = std::string("Cs-137 ") + "   30.08" + "y " + "B-      " + "    5" + " " +
                            "Ba-137m " + "     3" + " 0.9469945" + " " + "Ba-137  " + "     0" +
                            " 0.0530055" + " " + std::string(25, ' ') + std::string(24, ' ') + "      0" +
                            " 0.17945" + " 1.64E-6" + "5.961E-23" + "\r\n";
  EXPECT_EQ(Record(4), cs137);
}

TEST_F(SmallDataSetTest, ProgenyWithARecordComeBeforeStableOnes) {
  // I-131's table lists the stable Xe-131 first; the radioactive Xe-131m (record 8) goes first.
  const std::string i131 = Record(6);
  EXPECT_EQ(i131.substr(31, 25), "Xe-131m      8 0.0108477 ");
  EXPECT_EQ(i131.substr(56, 25), "Xe-131       0 0.9891523 ");
  // U-238: the fission branch, with its record number 9999, before the progeny without a row.
  const std::string u238 = Record(7);
  EXPECT_EQ(u238.substr(31, 25), "SF        9999 5.46E-7   ");
  EXPECT_EQ(u238.substr(56, 25), "Th-234       0 1         ");
  EXPECT_EQ(u238.substr(7, 10), "   4.468gy");
  EXPECT_EQ(u238.substr(130, 7), " 4.2576");
  // Xe-131m has no kerma constant in the table, Cs-99 one of 0: neither is given.
  EXPECT_EQ(Record(8).substr(153, 9), "      0.0");
  EXPECT_EQ(Record(5).substr(153, 9), "      0.0");
}

TEST_F(SmallDataSetTest, CoefficientFilesHoldOneRecordPerNuclideInTableOrder) {
  const char* const order[] = {"Ar-37  ", "I-131  ", "Xe-131m", "Cs-99  ", "Cs-137 ", "Ba-137m", "U-238  "};
  for (const auto& files : data_set_.coefficient_files) {
    for (const std::string& file : files) {
      ASSERT_EQ(file.size(), 7 * kCoefficientRecordLength);
      for (std::size_t n = 0; n < 7; ++n) {
        const std::string record = file.substr(n * kCoefficientRecordLength, kCoefficientRecordLength);
        EXPECT_EQ(record.substr(0, 8), std::string(order[n]) + " ");
        EXPECT_EQ(record.substr(278), "\r\n");
      }
      // Ar-37 is one of the nuclides whose coefficients are all zero.
      std::string zeros;
      for (int k = 0; k < 30; ++k) zeros += "0.000E+00";
      EXPECT_EQ(file.substr(8, 270), zeros);
    }
  }
}

TEST_F(SmallDataSetTest, WritesTheFortyThreeFiles) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteDataSet(data_set_, folder.path() + "/DATA", error)) << error;
  EXPECT_EQ(ReadWhole(folder.path() + "/DATA/ExtDC.NDX"), data_set_.index);
  for (int p = 0; p < kPathwayCount; ++p) {
    for (int a = 0; a < kAgeCount; ++a) {
      EXPECT_EQ(ReadWhole(folder.path() + "/DATA/" + CoefficientFileName(p, a)),
                data_set_.coefficient_files[p][a]);
    }
  }
  // Nothing but the 43 files is left behind.
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    if (entry.is_regular_file()) ++files;
  }
  EXPECT_EQ(files, 43);
}

TEST_F(SmallDataSetTest, ReportsAFolderThatCannotBeMade) {
  TempFolder folder;
  std::ofstream(folder.path() + "/plain") << "a file, not a folder";
  std::string error;
  EXPECT_FALSE(WriteDataSet(data_set_, folder.path() + "/plain/DATA", error));
  EXPECT_NE(error.find(folder.path() + "/plain/DATA"), std::string::npos) << error;
}

TEST(DataSetWriterTest, RefusesMoreNuclidesThanTheIndexCanNumber) {
  // Record numbers run to 9998: 9999 marks the fission branch.
  std::vector<DecayRow> rows(9998);
  DataSet data_set;
  std::string error;
  EXPECT_FALSE(BuildDataSet(rows, data_set, error));
  EXPECT_NE(error.find("9998"), std::string::npos) << error;
}

// The build's data folder is what the generator makes of the decay table now, byte for byte: the
// output depends on nothing but the table, and the build step is not stale.
TEST(DataSetWriterTest, BuildOutputIsWhatTheTableGives) {
  std::vector<DecayRow> table;
  std::vector<DecayRow> rows;
  std::vector<std::string> notes;
  DataSet data_set;
  std::string error;
  ASSERT_TRUE(ReadDecayTable(TARVIK_DECAY_TABLE, table, error)) << error;
  ASSERT_TRUE(SelectNuclides(table, rows, notes, error)) << error;
  EXPECT_TRUE(notes.empty());  // no row of the table is left out
  ASSERT_TRUE(BuildDataSet(rows, data_set, error)) << error;
  const std::string folder = TARVIK_SAMPLE_DATA_DIR;
  EXPECT_TRUE(ReadWhole(folder + "/ExtDC.NDX") == data_set.index);
  for (int p = 0; p < kPathwayCount; ++p) {
    for (int a = 0; a < kAgeCount; ++a) {
      EXPECT_TRUE(ReadWhole(folder + "/" + CoefficientFileName(p, a)) == data_set.coefficient_files[p][a])
          << CoefficientFileName(p, a);
    }
  }
}

}  // namespace
}  // namespace datagen
