#include "checker/integrity_check.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/temp_folder.h"

namespace checker {
namespace {

// The Date and Staus columns of a valid row for a file last written on 14 May 2019, in the
// short date form the tests run with.
#ifdef _WIN32
const std::string kMay14DateAndStatus = "5/14/2019      Valid";  // English (United States)
#else
const std::string kMay14DateAndStatus = "05/14/19       Valid";  // the "C" locale
#endif

constexpr std::string_view kOsText = "TestOS; Version - 1.2 Build Number - 3";
constexpr CalendarDate kRunDate = {2024, 3, 7};
constexpr std::time_t k2330Utc14May2019 = 1'557'876'600;

// The CRC texts of two contents, as the usual CRC-32 check values give them.
constexpr std::string_view kDigits = "123456789";
constexpr std::string_view kDigitsCrc = "CBF43926";
constexpr std::string_view kAbcCrc = "352441C2";

FileTextList AllExpected(std::string_view text) {
  FileTextList list;
  list.fill(text);
  return list;
}

class IntegrityCheckTest : public ::testing::Test {
 protected:
  // Where data file `index` (from 0) lies: below DATA/, with the names in other cases than the
  // list gives them, as a copy onto a case-sensitive file system may have them.
  static std::string DataPath(std::size_t index) {
    std::string path = "DATA/" + std::string(DataFileList[index]);
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::pair<std::string_view, std::string_view> renames[] = {
        {"GRD_Surface", "grd_surface"},
        {"Immersion", "IMMERSION"},
        {"ExtDC.NDX", "extdc.ndx"},
        {"_Sub.DAT", "_sub.dat"},
    };
    for (const auto& [from, to] : renames) {
      const std::size_t at = path.find(from);
      if (at != std::string::npos) path.replace(at, from.size(), to);
    }
    return path;
  }

  void WriteDataFile(std::size_t index, std::string_view content) {
    folder_.Write(DataPath(index), content);
    folder_.SetWriteTime(DataPath(index), k2330Utc14May2019);
  }

  void WriteAllDataFiles(std::string_view content) {
    for (std::size_t i = 0; i < kDataFileCount; ++i) WriteDataFile(i, content);
  }

  CheckOutcome Run(const FileTextList& expected) {
    return RunIntegrityCheck(folder_.path(), expected, kOsText, kRunDate);
  }

  // The report file's lines. Every line must end in CR LF, and the file must hold the lines the
  // check formed and nothing else.
  std::vector<std::string> ReportLines(const CheckOutcome& outcome) {
    const std::string text = folder_.Read(kReportName);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
      const std::size_t end = text.find("\r\n", start);
      if (end == std::string::npos) {
        ADD_FAILURE() << "the report does not end in CR LF";
        break;
      }
      lines.push_back(text.substr(start, end - start));
      EXPECT_EQ(lines.back().find_first_of("\r\n"), std::string::npos) << "a lone CR or LF";
      start = end + 2;
    }
    EXPECT_EQ(lines, outcome.lines);
    EXPECT_EQ(outcome.report_error, "");
    return lines;
  }

  static void ExpectHead(const std::vector<std::string>& lines) {
    ASSERT_GE(lines.size(), 6u);
    EXPECT_EQ(lines[0], " CRC Check of Tarvik_Viewer Data Files    03-07-2024");
    EXPECT_EQ(lines[1], " ");
    EXPECT_EQ(lines[2], " Operating System: TestOS; Version - 1.2 Build Number - 3");
    EXPECT_EQ(lines[3], " ");
    EXPECT_EQ(lines[4], " Data\\Folder\\File                     Date         Staus");
    EXPECT_EQ(lines[5], " -------------------------------------------------------");
  }

  // Rows and tail of a report in which the files `mismatched` (from 0, with their CRC texts)
  // did not match and all others did.
  static void ExpectRowsAndTail(const std::vector<std::string>& lines,
                                const std::vector<std::pair<std::size_t, std::string_view>>& mismatched) {
    const bool intact = mismatched.empty();
    ASSERT_EQ(lines.size(), intact ? 52u : 53u);
    for (std::size_t i = 0; i < kDataFileCount; ++i) {
      SCOPED_TRACE("row of " + std::string(DataFileList[i]));
      const std::string& row = lines[6 + i];
      const auto bad = std::find_if(mismatched.begin(), mismatched.end(),
                                    [i](const auto& m) { return m.first == i; });
      if (bad != mismatched.end()) {
        EXPECT_EQ(row, " " + std::string(DataFileList[i]) + " may be corrupted; CRC was " +
                           std::string(bad->second));
        continue;
      }
      EXPECT_EQ(row.substr(0, 1 + DataFileList[i].size()), " " + std::string(DataFileList[i]));
      EXPECT_EQ(row.find_first_not_of(' ', 1 + DataFileList[i].size()), 36u);
      EXPECT_EQ(row.substr(36), kMay14DateAndStatus);  // date from column 37, "Valid" from 52
    }
    EXPECT_EQ(lines[49], " -------------------------------------------------------");
    EXPECT_EQ(lines[50], "");
    if (intact) {
      EXPECT_EQ(lines[51], " The integrity of 43 data files confirmed.");
    } else {
      EXPECT_EQ(lines[51], " Integrity issue with " + std::to_string(mismatched.size()) + "  file(s).");
      EXPECT_EQ(lines[52], " Reinstall the software to resolve this issue.");
    }
  }

  TempFolder folder_;
};

TEST_F(IntegrityCheckTest, AllFilesIntact) {
  WriteAllDataFiles(kDigits);
  const CheckOutcome outcome = Run(AllExpected(kDigitsCrc));
  EXPECT_EQ(outcome.issue_count, 0);
  const std::vector<std::string> lines = ReportLines(outcome);
  ExpectHead(lines);
  ExpectRowsAndTail(lines, {});
  EXPECT_EQ(lines[6], " ExtDC.NDX                          " + kMay14DateAndStatus);
  EXPECT_EQ(lines[48], " Submersion\\Adult_Sub.DAT           " + kMay14DateAndStatus);
}

TEST_F(IntegrityCheckTest, OneAlteredFileIsReportedInItsPlace) {
  WriteAllDataFiles(kDigits);
  WriteDataFile(16, "abc");  // Immersion\5-y-old_Imm.DAT
  const CheckOutcome outcome = Run(AllExpected(kDigitsCrc));
  EXPECT_EQ(outcome.issue_count, 1);
  const std::vector<std::string> lines = ReportLines(outcome);
  ExpectHead(lines);
  ExpectRowsAndTail(lines, {{16, kAbcCrc}});
  EXPECT_EQ(lines[22], " Immersion\\5-y-old_Imm.DAT may be corrupted; CRC was 352441C2");
  EXPECT_EQ(lines[51], " Integrity issue with 1  file(s).");
}

TEST_F(IntegrityCheckTest, EachFileIsCheckedAgainstItsOwnExpectedText) {
  WriteAllDataFiles(kDigits);
  WriteDataFile(0, "abc");
  WriteDataFile(42, "");
  FileTextList expected = AllExpected(kDigitsCrc);
  expected[0] = kAbcCrc;
  expected[4] = "cbf43926";  // lower case never matches
  expected[41] = "--------";
  expected[42] = "00000000";  // an empty file is an issue even then, or a missing one would pass
  const CheckOutcome outcome = Run(expected);
  EXPECT_EQ(outcome.issue_count, 3);
  ExpectRowsAndTail(ReportLines(outcome), {{4, kDigitsCrc}, {41, kDigitsCrc}, {42, "00000000"}});
}

TEST_F(IntegrityCheckTest, NoDataFolder) {
  FileTextList expected = AllExpected(kDigitsCrc);
  expected[7] = "00000000";  // the text of no bytes does not make a missing file intact
  const CheckOutcome outcome = Run(expected);
  EXPECT_EQ(outcome.issue_count, 43);
  const std::vector<std::string> lines = ReportLines(outcome);
  ExpectHead(lines);
  std::vector<std::pair<std::size_t, std::string_view>> all;
  for (std::size_t i = 0; i < kDataFileCount; ++i) all.emplace_back(i, "00000000");
  ExpectRowsAndTail(lines, all);
  EXPECT_EQ(lines[51], " Integrity issue with 43  file(s).");
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder_.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"FileCheck.TXT"}) << "only the report is created";
}

TEST_F(IntegrityCheckTest, NonFilesUnderDataFileNamesAreIssues) {
  WriteAllDataFiles(kDigits);
  std::filesystem::remove(folder_ / DataPath(0));
  std::filesystem::create_directory(folder_ / DataPath(0));
#ifdef _WIN32
  const CheckOutcome outcome = Run(AllExpected(kDigitsCrc));
  ExpectRowsAndTail(ReportLines(outcome), {{0, "00000000"}});
#else
  std::filesystem::remove(folder_ / DataPath(42));
  ASSERT_EQ(::mkfifo((folder_ / DataPath(42)).c_str(), 0600), 0);  // must not wait for a writer
  const CheckOutcome outcome = Run(AllExpected(kDigitsCrc));
  ExpectRowsAndTail(ReportLines(outcome), {{0, "00000000"}, {42, "00000000"}});
#endif
}

#ifndef _WIN32
// Names that differ only in case: the viewer refuses them, so none of their files may be confirmed.
TEST_F(IntegrityCheckTest, FilesUnderAmbiguousNamesAreIssues) {
  struct Case {
    const char* what;
    std::vector<std::string> twins;  // made beside the intact data files
    std::vector<std::size_t> issues;
  };
  std::vector<std::size_t> all(kDataFileCount);
  for (std::size_t i = 0; i < kDataFileCount; ++i) all[i] = i;
  const Case cases[] = {
      {"a second data folder", {"Data/ExtDC.NDX"}, all},
      {"a second index", {"DATA/ExtDC.NDX"}, {0}},  // beside DATA/extdc.ndx
      {"a second sub-folder", {"DATA/grd_SURFACE/x"}, {1, 8, 15, 22, 29, 36}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(folder_ / "DATA");
    std::filesystem::remove_all(folder_ / "Data");
    WriteAllDataFiles(kDigits);
    for (const std::string& twin : c.twins) folder_.Write(twin, kDigits);
    const CheckOutcome outcome = Run(AllExpected(kDigitsCrc));
    EXPECT_EQ(outcome.issue_count, static_cast<std::int32_t>(c.issues.size()));
    std::vector<std::pair<std::size_t, std::string_view>> rows;
    for (std::size_t i : c.issues) rows.emplace_back(i, "00000000");
    ExpectRowsAndTail(ReportLines(outcome), rows);
  }
}
#endif

TEST_F(IntegrityCheckTest, EarlierReportIsReplacedNotAppendedTo) {
  folder_.Write(kReportName, std::string(100'000, 'x') + "\r\n");
  const CheckOutcome first = Run(AllExpected(kDigitsCrc));  // 53 lines, no data folder
  ASSERT_EQ(ReportLines(first).size(), 53u);
  WriteAllDataFiles(kDigits);
  const CheckOutcome second = Run(AllExpected(kDigitsCrc));  // 52 lines
  const std::vector<std::string> lines = ReportLines(second);
  ASSERT_EQ(lines.size(), 52u);
  EXPECT_EQ(lines[51], " The integrity of 43 data files confirmed.");
}

TEST_F(IntegrityCheckTest, ReportThatCannotBeWrittenIsNoticedAndTheCheckRunsThrough) {
  WriteAllDataFiles(kDigits);
  std::filesystem::create_directory(folder_ / kReportName);
  const CheckOutcome outcome = Run(AllExpected(kDigitsCrc));
  EXPECT_NE(outcome.report_error.find("FileCheck.TXT"), std::string::npos) << outcome.report_error;
  EXPECT_EQ(outcome.issue_count, 0);
  ExpectRowsAndTail(outcome.lines, {});
}

#ifndef _WIN32
// The report goes only into a regular file: a link in its place would have its target emptied,
// and a pipe would hold the check until something read it.
TEST_F(IntegrityCheckTest, NoReportIsWrittenWhereNoRegularFileStands) {
  struct Case {
    const char* what;
    void (*make)(const std::string& report);
    const char* error;
  };
  const Case cases[] = {
      {"a link to a file elsewhere",
       [](const std::string& report) { std::filesystem::create_symlink("elsewhere.txt", report); },
       "cannot create FileCheck.TXT: Is a symbolic link, not written through"},
      {"a link to nothing",
       [](const std::string& report) { std::filesystem::create_symlink("created.txt", report); },
       "cannot create FileCheck.TXT: Is a symbolic link, not written through"},
      {"a pipe", [](const std::string& report) { ASSERT_EQ(::mkfifo(report.c_str(), 0600), 0); },
       "cannot create FileCheck.TXT: Not a regular file"},
  };
  WriteAllDataFiles(kDigits);
  folder_.Write("elsewhere.txt", "kept");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(folder_ / kReportName);
    c.make(folder_ / kReportName);
    const CheckOutcome outcome = Run(AllExpected(kDigitsCrc));
    EXPECT_EQ(outcome.report_error, c.error);
    EXPECT_EQ(outcome.issue_count, 0) << "the check still runs through";
  }
  EXPECT_EQ(folder_.Read("elsewhere.txt"), "kept");
  EXPECT_FALSE(std::filesystem::exists(folder_ / "created.txt"));
}
#endif

TEST(ValidRowTest, ColumnWidthsWidenButNeverCut) {
  const std::string entry35(35, 'e');
  const std::string entry40(40, 'e');
  struct Case {
    std::string_view entry;
    std::string_view date;
    std::string row;
  };
  const Case cases[] = {
      {"ExtDC.NDX", "05/14/19 ", " ExtDC.NDX                          05/14/19       Valid"},
      // A date text cut at its first blank.
      {"ExtDC.NDX", "14 ", " ExtDC.NDX                          14             Valid"},
      {"ExtDC.NDX", "", " ExtDC.NDX                                         Valid"},
      // A date text of 16 characters, then one of exactly 15: "Valid" follows at once.
      {"ExtDC.NDX", "Wednesday,12345 ", " ExtDC.NDX                          Wednesday,12345 Valid"},
      {"ExtDC.NDX", "123456789012345", " ExtDC.NDX                          123456789012345Valid"},
      // Entries of exactly 35 characters and longer.
      {entry35, "5/14/2019 ", " " + entry35 + "5/14/2019      Valid"},
      {entry40, "5/14/2019 ", " " + entry40 + "5/14/2019      Valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.entry) + " / \"" + std::string(c.date) + "\"");
    EXPECT_EQ(ValidRow(c.entry, c.date), c.row);
  }
}

TEST(DataFileListTest, IndexThenSevenFilesPerAgeInPathwayOrder) {
  // The coefficient file names follow one rule: folder, age, pathway suffix.
  const std::string_view ages[] = {"Newborn", "1-y-old", "5-y-old", "10-y-old", "15-y-old", "Adult"};
  const std::pair<std::string_view, std::string_view> pathways[] = {
      {"GRD_Surface\\", "_GrdPl.DAT"},  {"Immersion\\", "_Imm.DAT"},      {"GRD_Volume\\", "_Soil_00.DAT"},
      {"GRD_Volume\\", "_Soil_01.DAT"}, {"GRD_Volume\\", "_Soil_05.DAT"}, {"GRD_Volume\\", "_Soil_15.DAT"},
      {"Submersion\\", "_Sub.DAT"},
  };
  std::vector<std::string> names = {"ExtDC.NDX"};
  for (const std::string_view age : ages) {
    for (const auto& [folder, suffix] : pathways)
      names.push_back(std::string(folder) + std::string(age) + std::string(suffix));
  }
  ASSERT_EQ(names.size(), kDataFileCount);
  for (std::size_t i = 0; i < kDataFileCount; ++i) EXPECT_EQ(DataFileList[i], names[i]) << "entry " << i + 1;
}

}  // namespace
}  // namespace checker
