#include "viewer/data/coefficient_files.h"

#include <filesystem>
#include <fstream>
#include <set>

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include "console/screen.h"
#include "tests/support/data_folder_fixture.h"
#include "viewer/data/data_path.h"

namespace {

// A coefficient text that says where it came from: pathway, age, organ and record.
std::string Tag(int p, int a, int k, int n) {
  char text[16];
  std::snprintf(text, sizeof text, "%d%d%02d%05d", p, a, k, n);
  return std::string(text).substr(0, 9);
}

std::string RecordText(int p, int a, int n, const std::string& name) {
  std::string r = name;
  r.resize(7, ' ');
  r += '#';  // column 8 is not read
  for (int k = 1; k <= kOrganCount; ++k) r += Tag(p, a, k, n);
  r += "@@";  // columns 279-280 are not read
  return r;
}

class CoefficientFilesTest : public DataFolderFixture {
 protected:
  // Every one of the 42 files, with `records` records each.
  void InstallAll(int records) {
    for (int p = 1; p <= kPathwayCount; ++p) {
      for (int a = 1; a <= kAgeGroupCount; ++a) {
        std::string path = PlatformPath(CoefficientFilePath(p, a));
        std::filesystem::create_directories((dir_ / path).parent_path());
        std::string text;
        for (int n = 1; n <= records; ++n) text += RecordText(p, a, n, "Nuc-" + std::to_string(n));
        WriteFile(path, text);
      }
    }
  }
};

TEST_F(CoefficientFilesTest, TheFortyTwoPaths) {
  std::set<std::string> paths;
  for (int p = 1; p <= kPathwayCount; ++p) {
    for (int a = 1; a <= kAgeGroupCount; ++a) paths.insert(CoefficientFilePath(p, a));
  }
  EXPECT_EQ(paths.size(), 42u);
  EXPECT_EQ(CoefficientFilePath(1, 1), "DATA\\Submersion\\Newborn_Sub.DAT");
  EXPECT_EQ(CoefficientFilePath(3, 5), "DATA\\GRD_Surface\\15-y-old_GrdPl.DAT");
  EXPECT_EQ(CoefficientFilePath(7, 6), "DATA\\GRD_Volume\\Adult_Soil_00.DAT");
  EXPECT_EQ(CoefficientFilePath(4, 2), "DATA\\GRD_Volume\\1-y-old_Soil_01.DAT");
  EXPECT_EQ(CoefficientFilePath(5, 3), "DATA\\GRD_Volume\\5-y-old_Soil_05.DAT");
  EXPECT_EQ(CoefficientFilePath(6, 4), "DATA\\GRD_Volume\\10-y-old_Soil_15.DAT");
  EXPECT_EQ(CoefficientFilePath(2, 6), "DATA\\Immersion\\Adult_Imm.DAT");
  EXPECT_EQ(PathwayUnit(3), "Sv m^2/(Bq s)");
  EXPECT_EQ(PathwayUnit(4), "Sv m^3/(Bq s)");
  EXPECT_EQ(OrganLabel(30), "Effective");
  EXPECT_EQ(OrganLabel(1), "Brain    ");
  EXPECT_EQ(PathwayName(7), "Soil - Infinite");
  EXPECT_EQ(AgeGroupName(4), "10-y-old");
}

TEST_F(CoefficientFilesTest, OneRecordNumberReadFromAllFortyTwoFiles) {
  InstallAll(5);
  for (int p = 1; p <= kPathwayCount; ++p) {
    for (int a = 1; a <= kAgeGroupCount; ++a) {
      SCOPED_TRACE(CoefficientFilePath(p, a));
      CoefficientDataRecord record = ReadCoefficientRecord(p, a, 3);
      EXPECT_EQ(record.nuclide, "Nuc-3  ");
      for (int k = 1; k <= kOrganCount; ++k) {
        EXPECT_EQ(record.coefficients[static_cast<std::size_t>(k - 1)], Tag(p, a, k, 3)) << "organ " << k;
      }
    }
  }
  EXPECT_EQ(screen.Find("Can't find file").first, 0);
}

TEST_F(CoefficientFilesTest, AFileThatCannotBeReadIsNamedAndWaits) {
  const std::string named = "Can't find file: " + PlatformPath("DATA\\Immersion\\Adult_Imm.DAT");
  struct Case {
    const char* what;
    void (*make)(const std::filesystem::path& file);
    std::string said;
  };
  const Case cases[] = {
      {"missing", [](const std::filesystem::path&) {}, named},
      {"a folder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); },
       named + ": Is a directory"},
#ifndef _WIN32
      // Refused at once rather than waited on for a writer.
      {"a pipe", [](const std::filesystem::path& file) { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); },
       named + ": Not a regular file"},
      // The checker would not confirm it: neither is read.
      {"two folders of the name",
       [](const std::filesystem::path& file) {
         std::filesystem::create_directories(file.parent_path().parent_path() / "IMMERSION");
         std::ofstream(file) << RecordText(2, 6, 1, "Nuc-1");
       },
       named + ": DATA/IMMERSION and DATA/Immersion differ only in case"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(dir_ / "DATA");
    InstallAll(2);
    std::filesystem::remove(dir_ / "DATA/Immersion/Adult_Imm.DAT");
    c.make(dir_ / "DATA/Immersion/Adult_Imm.DAT");
    ClearScreen();
    Locate(5, 3);
    screen.Then([&] { EXPECT_EQ(screen.Text(5, 3, static_cast<int>(c.said.size()) + 5), c.said + "     "); })
        .Key(13);
    CoefficientDataRecord record = ReadCoefficientRecord(2, 6, 1);
    EXPECT_TRUE(screen.script_done()) << "it waited for the key";
    EXPECT_EQ(record.nuclide, "       ");
    EXPECT_EQ(record.coefficients[29], "         ");
  }
}

TEST_F(CoefficientFilesTest, RecordsThatAreNotThereWholeReadBlank) {
  InstallAll(2);
  struct Case {
    const char* what;
    int n;
  };
  const Case cases[] = {{"record 0", 0}, {"negative", -4}, {"one past the end", 3}, {"far past", 1 << 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CoefficientDataRecord record = ReadCoefficientRecord(1, 1, c.n);
    EXPECT_EQ(record.nuclide, "       ");
    EXPECT_EQ(record.coefficients[0], "         ");
  }
  // A file cut short anywhere: its last record is whole or blank, never half.
  std::string whole = RecordText(1, 1, 1, "A-1") + RecordText(1, 1, 2, "A-2");
  for (std::size_t length = 0; length <= whole.size(); length += 13) {
    SCOPED_TRACE(length);
    WriteFile("DATA/Submersion/Newborn_Sub.DAT", whole.substr(0, length));
    CoefficientDataRecord record = ReadCoefficientRecord(1, 1, 2);
    EXPECT_EQ(record.nuclide, length >= 560 ? "A-2    " : "       ");
  }
}

TEST_F(CoefficientFilesTest, FoldersMatchWithoutRegardToCase) {
  InstallAll(1);
  std::filesystem::rename(dir_ / "DATA", dir_ / "Data");
  std::filesystem::rename(dir_ / "Data/GRD_Volume", dir_ / "Data/grd_volume");
  CoefficientDataRecord record = ReadCoefficientRecord(7, 6, 1);
  EXPECT_EQ(record.nuclide, "Nuc-1  ");
  EXPECT_EQ(record.coefficients[29], Tag(7, 6, 30, 1));
}

}  // namespace
