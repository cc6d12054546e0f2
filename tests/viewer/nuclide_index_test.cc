/*
 * Checks the nuclide index reader against index files built from fixture nuclides. Record 1 is a
 * header giving the first and last record numbers to search, and the nuclide records follow from
 * record 2 in the byte order of their 7-character names. Install writes DATA/ExtDC.NDX and opens
 * it. Search counts the records FindNuclideRecord reads as the change in IndexRecordsRead, and the
 * record it finds is left as CurrentIndexRecord.
 */
#include "viewer/data/nuclide_index.h"

#include <cmath>

#include "tests/viewer/index_fixture.h"
#include "tests/viewer/viewer_fixture.h"
#include "viewer/data/data_path.h"

namespace {

// In the index's byte order: blank, then "-", digits, upper case, lower case.
const std::vector<FixtureNuclide> kNuclides = {
    {"Ba-137m"}, {"C-14"},  {"Ca-45"},   {"Cs-134"}, {"Cs-134m"}, {"Cs-137"},
    {"Cs-99"},   {"Fe-55"}, {"H-3"},     {"Pa-234m"}, {"U-235m"},
};

class NuclideIndexTest : public ViewerFixture {
 protected:
  void Install(const std::string& text) {
    WriteFile("DATA/ExtDC.NDX", text);
    std::string error;
    ASSERT_TRUE(OpenNuclideIndex(&error)) << error;
  }
  // The index is closed before the base class removes the working directory that holds it.
  void TearDown() override {
    CloseNuclideIndex();
    ViewerFixture::TearDown();
  }
  // Runs a search and says how many records it read.
  int Search(const std::string& name, std::int64_t* reads) {
    std::int64_t before = IndexRecordsRead();
    int found = FindNuclideRecord(name);
    *reads = IndexRecordsRead() - before;
    return found;
  }
};

TEST_F(NuclideIndexTest, EveryNameIsFoundWithinTheReadBound) {
  Install(IndexFileText(kNuclides));
  const int n = static_cast<int>(kNuclides.size());
  // With 11 nuclides the bound is 1 + ceil(log2 12) = 1 + 4 = 5 reads at most.
  const int most = 1 + static_cast<int>(std::ceil(std::log2(n + 1)));  // the header, then the probes
  for (int i = 0; i < n; ++i) {
    std::string name = Left(kNuclides[static_cast<std::size_t>(i)].name, 7);
    SCOPED_TRACE(name);
    std::int64_t reads = 0;
    // kNuclides is already in the index's order, so its i-th name sits at record i + 2.
    EXPECT_EQ(Search(name, &reads), i + 2);
    EXPECT_LE(reads, most);
    EXPECT_EQ(CurrentIndexRecord.Nuclide(), name) << "the found record is the current one";
  }
}

TEST_F(NuclideIndexTest, NamesNotInTheIndex) {
  Install(IndexFileText(kNuclides));
  struct Case {
    const char* what;
    std::string name;
  };
  // Names match only over exactly 7 characters with the same case, so Cs-134 with 6 characters and
  // with 8 both miss.
  const Case cases[] = {
      {"the 6-character key finds neither Cs-134 nor Cs-134m", "Cs-134"},
      {"an eighth character", "Cs-134  "},
      {"between two records", "Cs-135 "},
      {"before the first", "Ag-108m"},
      {"after the last", "Zr-95  "},
      {"lower case", "cs-137 "},
      {"empty", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::int64_t reads = 0;
    EXPECT_EQ(Search(c.name, &reads), 0);
  }
}

TEST_F(NuclideIndexTest, HeaderRanges) {
  struct Case {
    const char* what;
    std::string first, last;
    std::string name;
    int found;
    std::int64_t most_reads;
  };
  // Tracing one case: first 2 and last 9999 search only the records the file holds, 2 to 12, and
  // Cs-134, the fourth nuclide, is found at record 5. An empty range, first above last, is
  // expected to read only the header.
  const Case cases[] = {
      {"one record: found", "3", "3", "C-14   ", 3, 2},
      {"one record: another name", "3", "3", "Cs-137 ", 0, 2},
      {"empty range: no nuclide record read", "5", "4", "Cs-134 ", 0, 1},
      {"zero and zero", "0", "0", "Cs-134 ", 0, 2},
      {"not numbers", "ab", "cd", "Cs-134 ", 0, 2},
      {"negative", "-5", "-1", "Cs-134 ", 0, 1},
      {"past the file's end: the records the file holds", "2", "9999", "Cs-134 ", 5, 5},
      {"huge exponent", "9e99", "9e99", "Cs-134 ", 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text = HeaderRecordText(c.first, c.last);
    for (const auto& n : kNuclides) text += IndexRecordText(n);
    Install(text);
    std::int64_t reads = 0;
    EXPECT_EQ(Search(c.name, &reads), c.found);
    EXPECT_LE(reads, c.most_reads);
  }
}

TEST_F(NuclideIndexTest, ACutFileReadsWholeRecordsOrBlanks) {
  const std::string whole = IndexFileText(kNuclides);
  // Steps of 7 cut the file inside records as well as at their ends.
  for (std::size_t length = 0; length <= whole.size(); length += 7) {
    SCOPED_TRACE(length);
    Install(whole.substr(0, length));
    // Record r is whole when r * kIndexRecordLength <= length, so records 1 to length /
    // kIndexRecordLength, header included, survive the cut.
    int last_whole_record = static_cast<int>(length / kIndexRecordLength);
    for (int r = 1; r <= 13; ++r) {
      ReadIndexRecord(r);
      bool blank = CurrentIndexRecord.Field(1, 164) == std::string(164, ' ');
      EXPECT_EQ(blank, r > last_whole_record) << "record " << r;
    }
    // A search never finds a record the cut took away, and never fails on one it left.
    std::int64_t reads = 0;
    int found = Search("Cs-137 ", &reads);
    EXPECT_TRUE(found == 0 || found <= last_whole_record);
  }
}

TEST_F(NuclideIndexTest, MissingIndexIsNamedAndReadsNothing) {
  std::filesystem::remove(dir_ / "DATA/ExtDC.NDX");
  std::string error;
  EXPECT_FALSE(OpenNuclideIndex(&error));
  EXPECT_EQ(error, "Can't open the nuclide index " + PlatformPath("DATA\\ExtDC.NDX") + ": No such file or directory");
  std::int64_t reads = 0;
  // With the index not open, a search finds nothing rather than failing.
  EXPECT_EQ(Search("Cs-137 ", &reads), 0);
}

TEST_F(NuclideIndexTest, FolderAndFileNamesMatchWithoutRegardToCase) {
  std::filesystem::remove_all(dir_ / "DATA");
  std::filesystem::create_directories(dir_ / "data");
  WriteFile("data/extdc.ndx", IndexFileText(kNuclides));
  std::string error;
  ASSERT_TRUE(OpenNuclideIndex(&error)) << error;
  std::int64_t reads = 0;
  // Fe-55 is the eighth nuclide in index order, so record 9, found although folder and file are
  // named in lower case.
  EXPECT_EQ(Search("Fe-55  ", &reads), 9);
}

TEST_F(NuclideIndexTest, FieldsStandInTheirColumns) {
  // The last braces hold daughter record numbers: the first daughter's 2 shows in
  // DaughterRecord(1). The energies and air kerma constant checked below are not given here.
  FixtureNuclide cs{"Cs-137", "30.08", "y ", "B-", 417, {{"Ba-137m", "0.9469945"}, {"Ba-137", "0.05300549"}}, {2, 0}};
  Install(IndexFileText({cs}));
  ReadIndexRecord(2);
  const NuclideIndexRecord& r = CurrentIndexRecord;
  // Each field is a fixed-width column: names are filled with blanks on the right, numbers on the
  // left, and daughter slots not given are all blanks.
  EXPECT_EQ(r.Nuclide(), "Cs-137 ");
  EXPECT_EQ(r.HalfLife(), "   30.08");
  EXPECT_EQ(r.HalfLifeUnit(), "y ");
  EXPECT_EQ(r.DecayMode(), "B-      ");
  EXPECT_EQ(r.CoefficientRecord(), "  417");
  EXPECT_EQ(r.Daughter(1), "Ba-137m ");
  EXPECT_EQ(r.DaughterRecord(1), "     2");
  EXPECT_EQ(r.DaughterFraction(1), " 0.9469945");
  EXPECT_EQ(r.Daughter(2), "Ba-137  ");
  EXPECT_EQ(r.DaughterFraction(2), "0.05300549");
  EXPECT_EQ(r.Daughter(3), "        ");
  EXPECT_EQ(r.Daughter(4), "        ");
  EXPECT_EQ(r.AlphaEnergy(), "    0.0");
  EXPECT_EQ(r.ElectronEnergy(), "     0.1");
  EXPECT_EQ(r.PhotonEnergy(), "     0.2");
  EXPECT_EQ(r.AirKermaConstant(), "  1.0E-17");
}

}  // namespace
