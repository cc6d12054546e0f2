#include "checker/fidelix.h"

#include <cstdio>
#include <string_view>

#ifndef _WIN32
#include <unistd.h>
#endif

#include "checker/expected_crc_list.h"
#include "checker/integrity_check.h"
#include "checker/platform.h"
#include "viewer/data/working_folder.h"

namespace checker {
namespace {

constexpr std::string_view kHelp =
    "Usage: Fidelix\n"
    "Checks the 43 data files of Tarvik in the folder Data (in any case; the viewer's DATA) of the\n"
    "working directory against the CRC-32 texts built into the program, and writes the report\n"
    "FileCheck.TXT in the working directory. The report is printed when standard output is a\n"
    "terminal; otherwise a one-line summary goes to standard error. Started in a folder with no\n"
    "data folder, an installed Fidelix checks the installed data set and writes its report in the\n"
    "per-user folder $XDG_DATA_HOME/tarvik (~/.local/share/tarvik by default).\n"
    "\n"
    "  -h, --help    this help\n"
    "  --version     the version\n"
    "\n"
    "Exit status: 0 all files confirmed, 1 a file altered or missing, 2 a usage error, 3 the report\n"
    "could not be written.\n";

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

}  // namespace

int RunFidelix(std::span<const std::string> args) {
  for (const std::string& arg : args) {
    if (arg == "-h" || arg == "--help") return Print(kHelp) ? kFidelixConfirmed : kFidelixUsage;
    if (arg == "--version") {
      return Print(std::string("Fidelix ") + TARVIK_VERSION + "\n") ? kFidelixConfirmed : kFidelixUsage;
    }
  }
  if (!args.empty()) {
    const std::string& arg = args.front();
    std::fprintf(stderr, "Fidelix: %s '%s'\nTry 'Fidelix --help'.\n",
                 arg.starts_with("-") ? "unknown option" : "unexpected argument", arg.c_str());
    return kFidelixUsage;
  }

  std::string report = "FileCheck.TXT";
  bool in_user_folder = false;  // the report is then named in full, on a terminal too
#ifndef _WIN32
  if (!working_folder::WorkingDirectoryHoldsData()) {
    const std::string share = working_folder::InstalledShareFolder();
    if (!share.empty()) {
      std::string error;
      const std::string folder = working_folder::EnterUserFolder(
          working_folder::DataFolderIn(share), share + "/" + working_folder::kHelpFileName, &error);
      if (folder.empty()) {
        std::fprintf(stderr, "Fidelix: %s\n", error.c_str());
        return kFidelixReportNotWritten;
      }
      report = folder + "/" + report;
      in_user_folder = true;
    }
  }
#endif

  const std::string os_text = OperatingSystemText();
  const CheckOutcome outcome = RunIntegrityCheck(".", ExpectedCrcList, os_text, LocalDate());

  PresentReport(outcome.lines, outcome.report_error.empty());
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
