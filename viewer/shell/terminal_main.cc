#include "viewer/shell/terminal_main.h"

#include <clocale>
#include <cstdio>
#include <exception>
#include <string>

#include "console/session.h"
#include "console/terminal_backend.h"
#include "viewer/shell/viewer.h"

int RunViewerInTerminal(const ViewerSetup& setup) {
  // Dates follow the user's locale; numbers keep the C locale's point.
  std::setlocale(LC_TIME, "");
  // Before curses starts, so that it leaves INT, TERM and HUP to us.
  console::InstallSignalHandlers();
  std::string error;
  auto terminal = console::OpenTerminal(&error);
  if (!terminal) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return 2;
  }
  console::Attach(terminal.get());
  int status = 0;
  try {
    status = RunViewer(setup);
  } catch (const std::exception& e) {
    terminal->Restore();
    std::fprintf(stderr, "Tarvik_Viewer: %s\n", e.what());
    return 1;
  }
  terminal->Restore();
  console::Attach(nullptr);
  return status;
}
