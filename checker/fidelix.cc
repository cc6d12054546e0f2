#include "checker/fidelix.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "checker/expected_crc_list.h"
#include "checker/integrity_check.h"
#include "checker/platform.h"
#include "viewer/data/data_folder.h"
#include "viewer/data/working_folder.h"

namespace checker {
namespace {

constexpr std::string_view kHelp =
    "Usage: Fidelix [--data DIR]\n"
    "Checks the 43 data files of a Tarvik data set against the CRC-32 texts built into the program\n"
    "and writes the report FileCheck.TXT. The data set is chosen as the viewer and tarvik choose\n"
    "it: the folder named by --data DIR or else by the environment variable TARVIK_DATA (DIR itself\n"
    "when it is named DATA in any case, else the folder DATA inside it); else the folder Data (in\n"
    "any case; the viewer's DATA) of the working directory when it holds the index ExtDC.NDX; else\n"
    "the installed data set. The report is written in the working directory when the data set is\n"
    "the working directory's own, else in the per-user folder $XDG_DATA_HOME/tarvik\n"
    "(~/.local/share/tarvik by default). The folder checked is named on standard output; the report\n"
    "is printed there too when standard output is a terminal, otherwise a one-line summary goes to\n"
    "standard error.\n"
    "\n"
    "  --data DIR    the data folder to check\n"
    "  -h, --help    this help\n"
    "  --version     the version\n"
    "\n"
    "Exit status: 0 all files confirmed, 1 a file altered or missing, 2 a usage error or a data\n"
    "folder that cannot be used, 3 the report (or this help) could not be written.\n";

bool Print(std::string_view text) {
  return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0;
}

bool OnTerminal() {
#ifdef _WIN32
  return false;
#else
  return ::isatty(STDOUT_FILENO) == 1;
#endif
}

int UsageError(const std::string& what) {
  std::fprintf(stderr, "Fidelix: %s\nTry 'Fidelix --help'.\n", what.c_str());
  return kFidelixUsage;
}

#ifndef _WIN32
// True when `folder` is the working directory itself.
bool IsWorkingDirectory(const std::string& folder) {
  struct stat here, there;
  return ::stat(".", &here) == 0 && ::stat(folder.c_str(), &there) == 0 && here.st_dev == there.st_dev &&
         here.st_ino == there.st_ino;
}
#endif

}  // namespace

int RunFidelix(std::span<const std::string> args) {
  std::string data_option;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") return Print(kHelp) ? kFidelixConfirmed : kFidelixReportNotWritten;
    if (arg == "--version") {
      return Print(std::string("Fidelix ") + TARVIK_VERSION + "\n") ? kFidelixConfirmed
                                                                    : kFidelixReportNotWritten;
    }
  }
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--data" || arg.starts_with("--data=")) {
      if (!data_option.empty()) return UsageError("option '--data' is given more than once");
      data_option = arg == "--data" ? (i + 1 < args.size() ? args[++i] : "") : arg.substr(7);
      if (data_option.empty()) return UsageError("option '--data' needs a folder");
    } else {
      return UsageError((arg.starts_with("-") ? "unknown option '" : "unexpected argument '") + arg + "'");
    }
  }

  std::string holder = ".";
  std::string report_folder = ".";
  std::string report = "FileCheck.TXT";
  bool in_user_folder = false;  // the report is then named in full, on a terminal too
#ifdef _WIN32
  if (!data_option.empty()) return UsageError("--data is not available on Windows");
#else
  const DataSetChoice choice = ChooseDataSet(data_option);
  if (!choice.error.empty()) {
    std::fprintf(stderr, "Fidelix: %s\n", choice.error.c_str());
    return kFidelixUsage;
  }
  holder = choice.holder;
  if (!IsWorkingDirectory(holder)) {
    std::string error;
    const std::string folder = working_folder::EnterUserFolder(&error);
    if (folder.empty()) {
      std::fprintf(stderr, "Fidelix: %s\n", error.c_str());
      return kFidelixReportNotWritten;
    }
    report = folder + "/" + report;
    in_user_folder = true;
  }
  // Which folder was checked, in full, whatever its name's case.
  const std::string found = FindFolder(holder, kDataFolder);
  const std::string checked = !found.empty() ? working_folder::RealPath(found)
                                             : (holder == "." ? working_folder::RealPath(".") : holder) +
                                                   "/" + std::string(kDataFolder);
#endif

  const std::string os_text = OperatingSystemText();
  const CheckOutcome outcome = RunIntegrityCheck(holder, report_folder, ExpectedCrcList, os_text,
                                                 LocalDate());

  PresentReport(outcome.lines, outcome.report_error.empty());
#ifndef _WIN32
  // On standard output, where the report itself goes on a terminal.
  if (!Print("Data folder checked: " + checked + "\n") && outcome.report_error.empty()) {
    std::fprintf(stderr, "Fidelix: can't write to standard output: %s\n", std::strerror(errno));
  }
#endif
  if (!outcome.report_error.empty()) {
    std::fprintf(stderr, "Fidelix: %s\n", outcome.report_error.c_str());
    return kFidelixReportNotWritten;
  }
  if (!OnTerminal() || in_user_folder) {
    if (outcome.issue_count == 0) {
      std::fprintf(stderr, "Fidelix: all %zu data files confirmed; report %s\n", kDataFileCount,
                   report.c_str());
    } else {
      std::fprintf(stderr, "Fidelix: %d of %zu data files altered or missing; report %s\n",
                   static_cast<int>(outcome.issue_count), kDataFileCount, report.c_str());
    }
  }
  return outcome.issue_count == 0 ? kFidelixConfirmed : kFidelixIssues;
}

}  // namespace checker
