#include <cstdio>
#include <string>
#include <vector>

#include "viewer/shell/start_options.h"
#include "viewer/shell/terminal_main.h"
#include "viewer/shell/viewer.h"

namespace {

// The status when what the viewer had to say on standard output could not be written, as
// Fidelix's and tarvik's.
constexpr int kOutputNotWritten = 3;

bool Say(const std::string& text) {
  return std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
  const ViewerStart start = ParseViewerArguments(args);
  if (!start.error.empty()) {
    std::fprintf(stderr, "Tarvik_Viewer: %s\nTry 'Tarvik_Viewer --help'.\n", start.error.c_str());
    return 2;
  }
  if (start.help || start.version) {
    const std::string text = start.help ? std::string(ViewerHelpText())
                                        : std::string("Tarvik_Viewer ") + TARVIK_VERSION + "\n";
    return Say(text) ? 0 : kOutputNotWritten;
  }
  ViewerFolders folders;
  std::string error;
  if (!EnterWorkingFolder(start.data_folder, &folders, &error)) {
    std::fprintf(stderr, "Tarvik_Viewer: %s\n", error.c_str());
    return 2;
  }
  ViewerSetup setup;
  setup.help_file = folders.help_file;
  setup.data_folder = folders.data_holder;
  const int status = RunViewerInTerminal(setup);
  if (status == 2) return status;
  const std::string lines = ExitLines(folders);
  if (!lines.empty() && !Say(lines)) return status == 0 ? kOutputNotWritten : status;
  return status;
}
