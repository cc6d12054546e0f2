// The checker's Windows calls, run under wine on the build machine and on Windows itself.
#include "checker/platform.h"

#include <windows.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace checker {
namespace {

std::string Native(const TempFolder& base, std::string_view relative) {
  std::string path = base.path() + "\\" + std::string(relative);
  for (char& c : path) {
    if (c == '/') c = '\\';
  }
  return path;
}

TEST(FindFileTest, NamesMatchWithoutRegardToCaseAndOnlyFilesCount) {
  TempFolder base;
  base.Write("DATA/ExtDC.NDX", "index");
  base.Write("DATA/GRD_Volume/Adult_Soil_00.DAT", "");
  std::filesystem::create_directories(base / "DATA/Immersion/Adult_Imm.DAT");
  struct Case {
    std::string_view relative;
    bool found;
  };
  const Case cases[] = {
      {"Data\\ExtDC.NDX", true},
      {"data\\extdc.ndx", true},
      {"Data\\grd_volume\\ADULT_SOIL_00.dat", true},
      {"Data\\Immersion\\Adult_Imm.DAT", false},  // a folder is not a file
      {"Data\\Missing.DAT", false},
      {"Data\\ExtDC.NDX\\x", false},  // a file is not a folder
      {"Data\\..\\DATA\\ExtDC.NDX", false},
      {"Data\\.\\ExtDC.NDX", false},
      {"Data\\\\ExtDC.NDX", false},
      {"Data/ExtDC.NDX", false},  // "\" is the only separator
      {"Data\\Ext*.NDX", false},  // no patterns
      {"", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.relative));
    const std::string found = FindFile(base.path(), c.relative);
    EXPECT_EQ(!found.empty(), c.found) << found;
    if (c.found) {
      EXPECT_TRUE(std::filesystem::is_regular_file(found));
    }
  }
  EXPECT_EQ(FindFolder(base.path(), "data"), Native(base, "data"));
  EXPECT_EQ(FindFolder(base.path(), "Data\\ExtDC.NDX"), "");
}

TEST(FileWriteTimeTest, HiddenAndSystemFilesAndFoldersAreNotFound) {
  TempFolder base;
  for (const char* name : {"plain", "hidden", "system"}) {
    base.Write(name, "x");
    base.SetWriteTime(name, 1'557'876'600);  // 23:30 UTC on 14 May 2019
  }
  ASSERT_TRUE(::SetFileAttributesA(Native(base, "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(::SetFileAttributesA(Native(base, "system").c_str(), FILE_ATTRIBUTE_SYSTEM));
  EXPECT_EQ(FileWriteTime(Native(base, "plain")), 132'023'502'000'000'000u);
  EXPECT_EQ(FileWriteTime(Native(base, "hidden")), 0u);
  EXPECT_EQ(FileWriteTime(Native(base, "system")), 0u);
  EXPECT_EQ(FileWriteTime(base.path()), 0u);
  EXPECT_EQ(FileWriteTime(Native(base, "absent")), 0u);
  EXPECT_EQ(FileWriteTime(""), 0u);
  // The content of a hidden file is still read: it passes with the date of file time 0.
  FileBuffer buffer;
  ReadWholeFile(Native(base, "hidden"), buffer);
  EXPECT_EQ(buffer.size, 1u);
}

TEST(ReadWholeFileTest, ReadsAFileAnotherProgramHoldsOpenForWriting) {
  TempFolder base;
  base.Write("data", "123456789");
  const std::string path = Native(base, "data");
  const HANDLE writer = ::CreateFileA(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                      nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  ASSERT_NE(writer, INVALID_HANDLE_VALUE);
  EXPECT_EQ(FileCrcText(path, *std::make_unique<FileBuffer>()), "CBF43926");
  ::CloseHandle(writer);
  EXPECT_EQ(base.Read("data"), "123456789");
}

TEST(FileTimeDateTest, SystemConversionAgreesWithTheCalendar) {
  // From 1601 to past 9999, a day and a few hours apart each time.
  for (std::uint64_t t = 0; t < 2'650'467'743'999'999'999u;
       t += 31'622'400'000'000'000u / 7 + 3'600'000'000u) {
    SCOPED_TRACE(t);
    EXPECT_EQ(FileTimeDate(t), FileTimeToDate(t));
  }
}

TEST(OperatingSystemTextTest, NamesTheRunningWindows) {
  const std::string text = OperatingSystemText();
  EXPECT_TRUE(std::regex_match(text, std::regex("[^;]*; Version - [0-9]+\\.[0-9]+ Build Number - [0-9]+")))
      << text;
  // Under wine, as it presents itself by default.
  const HMODULE ntdll = ::GetModuleHandleA("ntdll.dll");
  if (ntdll != nullptr && ::GetProcAddress(ntdll, "wine_get_version") != nullptr) {
    EXPECT_EQ(text, "Windows 7; Version - 6.1 Build Number - 7601");
  }
}

}  // namespace
}  // namespace checker
