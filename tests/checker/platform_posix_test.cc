/*
 * Tests how data files are looked up on POSIX systems. A path relative to a base folder, written
 * with "\" separators, is resolved one name at a time without regard to case, and must end in a
 * regular file or a folder. "" stands for no result. Empty parts, "." and "..", a file used as a
 * folder, and a name matched by entries in two cases all give "". FileWriteTime converts a file's
 * modification time to Windows file time and gives 0 when no regular file stands at the path.
 */
#include "checker/platform.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/data_name_cases.h"
#include "tests/support/temp_folder.h"

namespace checker {
namespace {

// The checker's side of the table the viewer is held against too (tests/data).
TEST(FindFileTest, OneRuleForNamesWithTheViewer) {
  for (const DataNameCase& c : DataNameCases()) {
    SCOPED_TRACE(c.what);
    TempFolder base;
    MakeDataNameCase(base, c);
    // The shared cases give `found` as a C string, and an empty one means the lookup must fail.
    EXPECT_EQ(FindFile(base.path(), c.path), *c.found == '\0' ? "" : base / c.found);
  }
}

TEST(FindFileTest, OnlyRegularFilesCount) {
  TempFolder base;
  base.Write("DATA/ExtDC.NDX", "exact");
  base.Write("DATA/grd_volume/ADULT_SOIL_00.dat", "");
  base.Write("DATA/Submersion/Adult_Sub.DAT", "");
  std::filesystem::create_directories(base / "DATA/Immersion/Adult_Imm.DAT");
  std::filesystem::create_symlink("ExtDC.NDX", base / "DATA/Linked.NDX");
  // Links are followed, both to files and to folders, so "GRD_Surface" here leads into grd_volume
  // and finds ADULT_SOIL_00.dat by its case-blind name.
  std::filesystem::create_directory_symlink("grd_volume", base / "DATA/GRD_Surface");
  struct Case {
    std::string_view relative;
    std::string_view found;  // below the base folder; "" for none
  };
  const Case cases[] = {
      {"Data\\Linked.NDX", "DATA/Linked.NDX"},  // links are followed
      {"Data\\GRD_Surface\\Adult_Soil_00.DAT", "DATA/GRD_Surface/ADULT_SOIL_00.dat"},
      {"Data\\Immersion\\Adult_Imm.DAT", ""},  // a folder is not a file
      {"Data\\Immersion", ""},
      {"Data\\Missing.DAT", ""},
      {"Data\\Submersion\\Adult_Sub.DAT\\x", ""},  // a file is not a folder
      {"Data\\..\\DATA\\ExtDC.NDX", ""},           // no way out of the folder
      {"..\\ExtDC.NDX", ""},
      {"Data\\.\\ExtDC.NDX", ""},
      {"Data\\\\ExtDC.NDX", ""},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relative));
    EXPECT_EQ(FindFile(base.path(), c.relative), c.found.empty() ? "" : base / c.found);
  }
}

TEST(FindFolderTest, EveryNameMustBeAFolder) {
  TempFolder base;
  base.Write("DATA/ExtDC.NDX", "");
  std::filesystem::create_directories(base / "DATA/Immersion");
  EXPECT_EQ(FindFolder(base.path(), "Data"), base / "DATA");
  EXPECT_EQ(FindFolder(base.path(), "Data\\immersion"), base / "DATA/Immersion");
  EXPECT_EQ(FindFolder(base.path(), "data\\ExtDC.NDX"), "");
  EXPECT_EQ(FindFolder(base.path(), ".."), "");
  base.Write("data", "a file");
  // Once a file named "data" stands beside the folder DATA, the name is ambiguous and fails, even
  // though only one of the two entries is a folder.
  EXPECT_EQ(FindFolder(base.path(), "Data"), "") << "DATA and data: neither is taken";
}

TEST(FindFileTest, MissingBaseFolder) {
  TempFolder base;
  // A base folder that does not exist gives "" rather than an error.
  EXPECT_EQ(FindFile(base / "nothing", "Data\\ExtDC.NDX"), "");
}

TEST(FileWriteTimeTest, FileTimeOfRegularFilesOnly) {
  TempFolder base;
  base.Write("file", "x");
  base.SetWriteTime("file", 1'557'876'600);  // 23:30 UTC on 14 May 2019
  // 1'557'876'600 s plus the 11'644'473'600 s from 1601 to 1970, times 10'000'000 ticks of 100 ns,
  // gives 132'023'502'000'000'000.
  EXPECT_EQ(FileWriteTime(base / "file"), 132'023'502'000'000'000u);
  base.SetWriteTime("file", 0);
  EXPECT_EQ(FileWriteTime(base / "file"), 116'444'736'000'000'000u);  // the Unix epoch
  // A missing path, a folder and an empty path all give 0, the same value as the first instant of
  // file time.
  EXPECT_EQ(FileWriteTime(base / "absent"), 0u);
  EXPECT_EQ(FileWriteTime(base.path()), 0u);
  EXPECT_EQ(FileWriteTime(""), 0u);
}

}  // namespace
}  // namespace checker
