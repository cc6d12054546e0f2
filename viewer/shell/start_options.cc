#include "viewer/shell/start_options.h"

#include "viewer/data/data_folder.h"
#include "viewer/data/data_path.h"
#include "viewer/data/working_folder.h"
#include "viewer/display/case_file.h"
#ifndef _WIN32
#include "viewer/data/sample_data.h"
#endif

namespace {

constexpr std::string_view kHelp =
    "Usage: Tarvik_Viewer [--data DIR]\n"
    "The periodic chart of the Tarvik data set in the terminal: choose an element, then a\n"
    "radionuclide, to see its external dose rate coefficients for seven exposure pathways and six\n"
    "ages beside its decay data, then its decay chain at 100 years. Everything shown is also\n"
    "written to the case file OUTPUT/CaseFile.TXT.\n"
    "\n"
    "  --data DIR    the data folder: DIR itself when it is named DATA (in any case), else the\n"
    "                folder DATA inside DIR; the environment variable TARVIK_DATA names it too\n"
    "  -h, --help    this help\n"
    "  --version     the version\n"
    "\n"
    "The data set is the one --data or else TARVIK_DATA names; else the working directory's DATA\n"
    "when it holds the index ExtDC.NDX; else the installed data set. It is read from that folder\n"
    "for the whole run. On the working directory's data set the viewer works there: the case file\n"
    "OUTPUT/CaseFile.TXT and the checker's report FileCheck.TXT are written beside DATA. Otherwise\n"
    "it works in the per-user folder $XDG_DATA_HOME/tarvik (~/.local/share/tarvik by default) and\n"
    "says on exit where the case file is. At each start the previous case file is kept as\n"
    "OUTPUT/CaseFile.1.TXT and the older ones as CaseFile.2.TXT to CaseFile.5.TXT. A viewer started\n"
    "while another one writes OUTPUT/CaseFile.TXT writes OUTPUT/CaseFile-2.TXT (or the next free\n"
    "one) and says so on exit.\n"
    "Exit status: 0 after a run, 2 a usage error, a data folder that cannot be used or no terminal\n"
    "to run in, 3 what it had to print could not be written.\n";

}  // namespace

ViewerStart ParseViewerArguments(std::span<const std::string> args) {
  ViewerStart start;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "-h" || arg == "--help") {
      start.help = true;
    } else if (arg == "--version") {
      start.version = true;
    } else if (arg == "--data" || arg.starts_with("--data=")) {
      std::string value;
      if (arg == "--data") {
        if (i + 1 == args.size()) {
          start.error = "option '--data' needs a folder";
          return start;
        }
        value = args[++i];
      } else {
        value = arg.substr(7);
      }
      if (value.empty()) {
        start.error = "option '--data' needs a folder";
        return start;
      }
      start.data_folder = value;
    } else if (arg.starts_with("-")) {
      start.error = "unknown option '" + arg + "'";
      return start;
    } else {
      start.error = "unexpected argument '" + arg + "'";
      return start;
    }
  }
  return start;
}

std::string_view ViewerHelpText() { return kHelp; }

#ifdef _WIN32

bool EnterWorkingFolder(const std::string& data_folder, ViewerFolders* folders, std::string* error) {
  *folders = ViewerFolders{};
  folders->help_file = working_folder::kHelpFileName;
  folders->in_working_directory = true;
  if (data_folder.empty()) return true;
  *error = "--data is not available on Windows; start Tarvik_Viewer.exe in the folder that holds DATA";
  return false;
}

#else

bool EnterWorkingFolder(const std::string& data_folder, ViewerFolders* folders, std::string* error) {
  *folders = ViewerFolders{};
  const DataSetChoice choice = ChooseDataSet(data_folder);
  if (!choice.error.empty()) {
    *error = choice.error;
    return false;
  }
  // The checker is named the folder that holds the data folder, which it finds there by the same
  // rule (a name that is ambiguous there is then said by it, too). Where there is none, it finds
  // that for itself.
  if (choice.source != DataSetSource::kNone) {
    folders->data_holder = choice.holder == "." ? working_folder::RealPath(".") : choice.holder;
    folders->data_folder = choice.data;
  }
  if (choice.source == DataSetSource::kWorkingDirectory || choice.source == DataSetSource::kNone) {
    // The distribution folder's layout: everything relative to the working directory, as always.
    folders->help_file = working_folder::kHelpFileName;
    folders->in_working_directory = true;
    return true;
  }
  if (!SetDataHolder(choice.holder, error)) return false;
  // The help of the installed copy, or the one beside the program in its distribution folder.
  const std::string share = working_folder::InstalledShareFolder();
  folders->help_file = (share.empty() ? working_folder::ProgramFolder() : share) + "/" +
                       working_folder::kHelpFileName;
  folders->user_folder = working_folder::EnterUserFolder(error);
  return !folders->user_folder.empty();
}

#endif

std::string ExitLines(const ViewerFolders& folders) {
  std::string lines;
  const std::string& name = CaseFileName();
  if (!name.empty() && (!folders.user_folder.empty() || name != kCaseFilePath || !CaseFileNote().empty())) {
    lines += "The case file is " + (folders.user_folder.empty() ? name : folders.user_folder + "/" + name);
    if (!CaseFileNote().empty()) lines += " (" + CaseFileNote() + ")";
    lines += "\n";
  }
  if (!folders.data_folder.empty()) lines += "The data set read is " + folders.data_folder + "\n";
#ifndef _WIN32
  if (DataSetHasSampleCoefficients()) lines += std::string(kDemonstrationNote) + "\n";
#endif
  return lines;
}
