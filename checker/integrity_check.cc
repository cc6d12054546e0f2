#include "checker/integrity_check.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "checker/crc32.h"
#include "checker/platform.h"

namespace checker {
namespace {

constexpr std::string_view kColumnHeads = " Data\\Folder\\File                     Date         Staus";
static_assert(kColumnHeads.size() == 56);
static_assert(kColumnHeads.find("Date ") == 38 && kColumnHeads.find("Staus") == 51);

constexpr std::size_t kEntryWidth = 35;  // columns 2 to 36
constexpr std::size_t kDateWidth = 15;   // columns 37 to 51

std::string RuleLine() { return " " + std::string(55, '-'); }

std::string MismatchRow(std::string_view entry, std::string_view crc_text) {
  std::string row = " ";
  row += entry;
  row += " may be corrupted; CRC was ";
  row += crc_text;
  return row;
}

void AppendPadded(std::string& row, std::string_view text, std::size_t width) {
  row += text;
  if (text.size() < width) row.append(width - text.size(), ' ');
}

// Collects the report lines and writes each one out at once, so the file is complete up to the
// last line formed whatever happens later. After the first failure nothing more goes to the file;
// the lines are still collected.
class ReportWriter {
 public:
  ReportWriter(const std::string& path, std::vector<std::string>& lines) : lines_(lines) {
    std::string why;
    file_ = CreateReportFile(path, &why);
    if (file_ == nullptr) error_ = "cannot create " + std::string(kReportName) + ": " + why;
  }
  ReportWriter(const ReportWriter&) = delete;
  ReportWriter& operator=(const ReportWriter&) = delete;
  ~ReportWriter() { Close(); }

  void Write(std::string line) {
    if (file_ != nullptr && error_.empty()) {
      if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
          std::fputs("\r\n", file_) == EOF || std::fflush(file_) != 0) {
        Fail("cannot write");
      }
    }
    lines_.push_back(std::move(line));
  }

  // Returns "" when every line reached the file and it closed cleanly, otherwise what failed.
  std::string Close() {
    if (file_ != nullptr) {
      const bool stream_failed = std::ferror(file_) != 0;
      errno = 0;
      const bool close_failed = std::fclose(file_) != 0;
      file_ = nullptr;
      if (close_failed) Fail("cannot close");
      if (stream_failed) Fail("cannot write");
    }
    return error_;
  }

 private:
  void Fail(const char* what) {
    const int error = errno;
    if (!error_.empty()) return;
    error_ = std::string(what) + " " + std::string(kReportName);
    if (error != 0) error_ += ": " + std::string(std::strerror(error));
  }

  std::FILE* file_ = nullptr;
  std::vector<std::string>& lines_;
  std::string error_;
};

}  // namespace

std::string ValidRow(std::string_view entry, std::string_view date_text) {
  std::string row = " ";
  AppendPadded(row, entry, kEntryWidth);
  AppendPadded(row, date_text, kDateWidth);
  row += "Valid";
  return row;
}

CheckOutcome RunIntegrityCheck(const std::string& folder, const FileTextList& expected_crc_list,
                               std::string_view os_text, CalendarDate run_date) {
  return RunIntegrityCheck(folder, folder, expected_crc_list, os_text, run_date);
}

CheckOutcome RunIntegrityCheck(const std::string& data_holder, const std::string& report_folder,
                               const FileTextList& expected_crc_list, std::string_view os_text,
                               CalendarDate run_date) {
  CheckOutcome outcome;
  ReportWriter report(report_folder + '/' + std::string(kReportName), outcome.lines);
  report.Write(" CRC Check of Tarvik_Viewer Data Files    " + RunDateText(run_date));
  report.Write(" ");
  report.Write(" Operating System: " + std::string(os_text));
  report.Write(" ");
  report.Write(std::string(kColumnHeads));
  report.Write(RuleLine());

  // The data folder is looked up once rather than for each of its files, as its name may differ
  // in case ("DATA") and then takes a search of the installation folder.
  const std::string data_folder = FindFolder(data_holder, kDataFolder);
  FileBuffer buffer;
  for (std::size_t i = 0; i < kDataFileCount; ++i) {
    const std::string_view entry = DataFileList[i];
    const std::string path = data_folder.empty() ? "" : FindFile(data_folder, entry);
    const std::string crc_text = FileCrcText(path, buffer);
    const std::string date_text = FileDateText(FileWriteTime(path));
    // A file with no content read (absent, unreadable or empty) is an issue whatever text is
    // expected: were "00000000" expected, a missing file would otherwise pass as intact.
    if (buffer.size > 0 && CrcMatches(crc_text, expected_crc_list[i])) {
      report.Write(ValidRow(entry, date_text));
    } else {
      report.Write(MismatchRow(entry, crc_text));
      ++outcome.issue_count;
    }
  }

  report.Write(RuleLine());
  report.Write("");
  if (outcome.issue_count == 0) {
    report.Write(" The integrity of 43 data files confirmed.");
  } else {
    report.Write(" Integrity issue with " + std::to_string(outcome.issue_count) + "  file(s).");
    report.Write(" Reinstall the software to resolve this issue.");
  }
  outcome.report_error = report.Close();
  return outcome;
}

}  // namespace checker
