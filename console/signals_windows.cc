// The signal handling on Windows: the C runtime's signals, and a terminal gone taken as TERM (there
// is no HUP). There is no Ctrl+Z stop and no CONT to serve.
#include <csignal>

#include "console/core.h"
#include "console/session.h"
#include "console/state.h"

namespace console {

void core::NoteTerminalGone() {
  if (g_signal == 0) g_signal = SIGTERM;
}

namespace {

// The runtime calls it on a thread of its own; the main thread's next wait ends the run.
extern "C" void OnStopSignal(int sig) { g_signal = sig; }

// The C runtime's signals: INT (Ctrl+C, when the console hands it on as a signal), TERM, and the
// crash signals. Closing the console window ends the process without any of them.
void (*g_previous_crash_handlers[32])(int) = {};

extern "C" void OnCrashSignal(int sig) {
  if (g_emergency_restore) g_emergency_restore();
  std::signal(sig, g_previous_crash_handlers[sig] ? g_previous_crash_handlers[sig] : SIG_DFL);
  std::raise(sig);
}

}  // namespace

void InstallSignalHandlers() {
  for (int sig : {SIGINT, SIGTERM}) std::signal(sig, OnStopSignal);
  for (int sig : {SIGSEGV, SIGFPE, SIGILL, SIGABRT}) {
    auto previous = std::signal(sig, OnCrashSignal);
    g_previous_crash_handlers[sig] = previous == SIG_ERR ? nullptr : previous;
  }
}

void Suspend() { g_suspend = 0; }
void Resume() { g_continued = 0; }

}  // namespace console
