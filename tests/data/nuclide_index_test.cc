/*
 * Exercises the nuclide index: opening it from DATA/ExtDC.NDX, the search by 7-character name and
 * how many records it reads, the header's record range, files cut short or unusable, and the fixed
 * columns of a record. The fixture writes each index into its data folder and closes it again in
 * TearDown. The index stays open between calls, and CurrentIndexRecord holds the last record read.
 */
#include "viewer/data/nuclide_index.h"

#include <cmath>
#include <filesystem>
#include <fstream>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "tests/support/data_folder_fixture.h"
#include "tests/support/index_fixture.h"
#include "viewer/data/data_path.h"

namespace {

// In the index's byte order: blank, then "-", digits, upper case, lower case.
const std::vector<FixtureNuclide> kNuclides = {
    {"Ba-137m"}, {"C-14"},  {"Ca-45"}, {"Cs-134"},  {"Cs-134m"}, {"Cs-137"},
    {"Cs-99"},   {"Fe-55"}, {"H-3"},   {"Pa-234m"}, {"U-235m"},
};

class NuclideIndexTest : public DataFolderFixture {
 protected:
  // Writes the index and opens it; the one open before is closed first, as on Windows an open
  // index cannot be written.
  bool Install(const std::string& text, std::string* error) {
    CloseNuclideIndex();
    WriteFile("DATA/ExtDC.NDX", text);
    return OpenNuclideIndex(error);
  }
  void Install(const std::string& text) {
    std::string error;
    ASSERT_TRUE(Install(text, &error)) << error;
  }
  void TearDown() override {
    CloseNuclideIndex();
    DataFolderFixture::TearDown();
  }
  // Runs a search and says how many records it read.
  int Search(const std::string& name, std::int64_t* reads) {
    // IndexRecordsRead is a running count, so its difference across one FindNuclideRecord is that
    // search's reads, the header read included.
    std::int64_t before = IndexRecordsRead();
    int found = FindNuclideRecord(name);
    *reads = IndexRecordsRead() - before;
    return found;
  }
};

TEST_F(NuclideIndexTest, EveryNameIsFoundWithinTheReadBound) {
  Install(IndexFileText(kNuclides));
  const int n = static_cast<int>(kNuclides.size());
  // With the 11 nuclides, log2(12) is about 3.58, so the bound is 1 + 4 = 5 reads.
  const int most = 1 + static_cast<int>(std::ceil(std::log2(n + 1)));  // the header, then the probes
  for (int i = 0; i < n; ++i) {
    // The key is the full 7-character Nuclide field as the record holds it; the next test shows
    // that a 6-character key finds nothing.
    std::string name = Left(kNuclides[static_cast<std::size_t>(i)].name, 7);
    SCOPED_TRACE(name);
    std::int64_t reads = 0;
    // Record 1 is the header, so the i-th nuclide in file order is record i + 2: C-14, at i = 1,
    // is record 3.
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
  // Only an exact match of the whole 7-character field counts: no prefix, no extra characters, no
  // folding of case.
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
  // first and last are the header's range of nuclide records, written as text. With both at 3,
  // only C-14's record is searched, within two reads. Records past the file's 12 are left out, so
  // the range 12 to 20 still finds U-235m at 12.
  const Case cases[] = {
      {"one record: found", "3", "3", "C-14   ", 3, 2},
      {"one record: another name", "3", "3", "Cs-137 ", 0, 2},
      {"from the header on: the nuclide records", "0", "12", "Cs-134 ", 5, 5},
      {"past the file's end: the records the file holds", "2", "9999", "Cs-134 ", 5, 5},
      {"partly past the file's end", "12", "20", "U-235m ", 12, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The header is rebuilt for each case, and the same 11 nuclide records follow it.
    std::string text = HeaderRecordText(c.first, c.last);
    for (const auto& n : kNuclides) text += IndexRecordText(n);
    Install(text);
    std::int64_t reads = 0;
    EXPECT_EQ(Search(c.name, &reads), c.found);
    EXPECT_LE(reads, c.most_reads);
  }
}

// An index that cannot serve a single search is refused at the open, with what is wrong with it:
// otherwise every list would be empty and every search fail without a word.
TEST_F(NuclideIndexTest, AnIndexThatHoldsNoNuclideIsRefused) {
  std::string nuclides;
  for (const auto& n : kNuclides) nuclides += IndexRecordText(n);
  const std::string use = "Can't use the nuclide index " + PlatformPath("DATA\\ExtDC.NDX") + ": ";
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  // Two messages cover every case: a file shorter than one header record, or a header whose range
  // selects no nuclide record the file holds. The file holds records 2 to 12, so 13 to 20 selects
  // none, as do 5 to 4, zeros, negatives, letters and an overflowing exponent.
  const Case cases[] = {
      {"empty", "", use + "too short to hold its header record"},
      {"a cut header", HeaderRecordText("2", "12").substr(0, 163),
       use + "too short to hold its header record"},
      {"the header alone", HeaderRecordText("2", "12"), use + "its header names no nuclide record it holds"},
      {"an empty range", HeaderRecordText("5", "4") + nuclides,
       use + "its header names no nuclide record it holds"},
      {"zero and zero", HeaderRecordText("0", "0") + nuclides,
       use + "its header names no nuclide record it holds"},
      {"not numbers", HeaderRecordText("ab", "cd") + nuclides,
       use + "its header names no nuclide record it holds"},
      {"negative", HeaderRecordText("-5", "-1") + nuclides,
       use + "its header names no nuclide record it holds"},
      {"huge exponent", HeaderRecordText("9e99", "9e99") + nuclides,
       use + "its header names no nuclide record it holds"},
      {"all past the file's end", HeaderRecordText("13", "20") + nuclides,
       use + "its header names no nuclide record it holds"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ReadIndexRecord(0);
    // A marker in byte 0 of the current record; the check below shows that a refused open read
    // nothing into it.
    CurrentIndexRecord.bytes[0] = 'x';
    std::string error;
    EXPECT_FALSE(Install(c.text, &error));
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(NuclideIndexIsOpen());
    EXPECT_EQ(CurrentIndexRecord.bytes[0], 'x') << "the current record is left as it was";
    std::int64_t reads = 0;
    // With no index open, a search returns 0 after at most one read.
    EXPECT_EQ(Search("Cs-137 ", &reads), 0);
    EXPECT_LE(reads, 1);
  }
}

TEST_F(NuclideIndexTest, ACutFileReadsWholeRecordsOrBlanks) {
  const std::string whole = IndexFileText(kNuclides);
  // Steps of 7 bytes put the cut at many offsets inside a record, not only at record ends.
  for (std::size_t length = 0; length <= whole.size(); length += 7) {
    SCOPED_TRACE(length);
    // Only complete records count. A cut two whole records plus a few bytes in gives 2, the header
    // and the first nuclide, and the partial record after them must read as blanks.
    int last_whole_record = static_cast<int>(length / kIndexRecordLength);
    std::string error;
    // The header and one nuclide at the least, or the index is refused (above).
    ASSERT_EQ(Install(whole.substr(0, length), &error), last_whole_record >= 2) << error;
    if (last_whole_record < 2) continue;
    // Record 13 lies past even the whole file's 12 records, so it reads blank at every length.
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

TEST_F(NuclideIndexTest, AnIndexThatCannotBeOpenedIsNamedAndReadsNothing) {
  const std::string open = "Can't open the nuclide index " + PlatformPath("DATA\\ExtDC.NDX") + ": ";
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path& index);
    std::string error;
  };
  const Case cases[] = {
      {"missing", [](const std::filesystem::path&) {}, open + "No such file or directory"},
      {"a folder", [](const std::filesystem::path& index) { std::filesystem::create_directory(index); },
       open + "Is a directory"},
#ifndef _WIN32
      // Refused at once: opened as a file, a pipe would hold the viewer until a writer came.
      {"a pipe", [](const std::filesystem::path& index) { ASSERT_EQ(::mkfifo(index.c_str(), 0600), 0); },
       open + "Not a regular file"},
      {"a device",
       [](const std::filesystem::path& index) { std::filesystem::create_symlink("/dev/zero", index); },
       open + "Not a regular file"},
      {"a name that differs only in case from another",
       [](const std::filesystem::path& index) {
         // Two files whose names differ only in case; the open refuses the pair and names both.
         std::ofstream(index) << IndexFileText(kNuclides);
         std::ofstream(index.parent_path() / "EXTDC.NDX") << IndexFileText(kNuclides);
       },
       open + "DATA/EXTDC.NDX and DATA/ExtDC.NDX differ only in case"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from a closed index and an empty DATA folder, so nothing left by the
    // previous case can be opened.
    CloseNuclideIndex();
    std::filesystem::remove_all(dir_ / "DATA");
    std::filesystem::create_directory(dir_ / "DATA");
    // make leaves the index path missing, or makes it a folder, a pipe, a link to a device, or a
    // file next to another that differs only in case.
    c.make(dir_ / "DATA/ExtDC.NDX");
    std::string error;
    EXPECT_FALSE(OpenNuclideIndex(&error));
    EXPECT_EQ(error, c.error);
    std::int64_t reads = 0;
    // After a failed open, a search finds nothing.
    EXPECT_EQ(Search("Cs-137 ", &reads), 0);
  }
}

TEST_F(NuclideIndexTest, FolderAndFileNamesMatchWithoutRegardToCase) {
  std::filesystem::remove_all(dir_ / "DATA");
  std::filesystem::create_directories(dir_ / "data");
  // Folder and file are in lower case, while the error messages elsewhere name DATA/ExtDC.NDX.
  // Fe-55, eighth in file order, is record 9.
  WriteFile("data/extdc.ndx", IndexFileText(kNuclides));
  std::string error;
  ASSERT_TRUE(OpenNuclideIndex(&error)) << error;
  std::int64_t reads = 0;
  EXPECT_EQ(Search("Fe-55  ", &reads), 9);
}

TEST_F(NuclideIndexTest, FieldsStandInTheirColumns) {
  FixtureNuclide cs{"Cs-137", "30.08", "y ", "B-", 417, {{"Ba-137m", "0.9469945"}, {"Ba-137", "0.05300549"}},
                    {2, 0}};
  Install(IndexFileText({cs}));
  // Record 2 is the first after the header, here the only nuclide.
  ReadIndexRecord(2);
  const NuclideIndexRecord& r = CurrentIndexRecord;
  // Names and the decay mode are padded on the right, numbers aligned to the right. The half-life
  // takes 8 characters, the coefficient record 5, a daughter's record 6 and its fraction 10.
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
  // Daughter slots the fixture leaves unused read as blanks.
  EXPECT_EQ(r.Daughter(3), "        ");
  EXPECT_EQ(r.Daughter(4), "        ");
  EXPECT_EQ(r.AlphaEnergy(), "    0.0");
  EXPECT_EQ(r.ElectronEnergy(), "     0.1");
  EXPECT_EQ(r.PhotonEnergy(), "     0.2");
  EXPECT_EQ(r.AirKermaConstant(), "  1.0E-17");
}

}  // namespace
