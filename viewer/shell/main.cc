#include <cstdio>
#include <string>
#include <vector>

#include "viewer/shell/start_options.h"
#include "viewer/shell/terminal_main.h"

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
    const bool written = std::fputs(text.c_str(), stdout) >= 0 && std::fflush(stdout) == 0;
    return written ? 0 : 1;
  }
  std::string user_folder;
  std::string error;
  if (!EnterWorkingFolder(start.data_folder, &user_folder, &error)) {
    std::fprintf(stderr, "Tarvik_Viewer: %s\n", error.c_str());
    return 2;
  }
  const int status = RunViewerInTerminal();
  if (!user_folder.empty() && status != 2) {
    std::printf("The case file is %s/OUTPUT/CaseFile.TXT\n", user_folder.c_str());
  }
  return status;
}
