// The signal handling on POSIX systems: the handlers, a terminal gone taken as HUP, and Ctrl+Z
// (TSTP) and CONT served at the next wait.
#include <csignal>

#include "console/core.h"
#include "console/session.h"
#include "console/state.h"

namespace console {

void core::NoteTerminalGone() {
  if (g_signal == 0) g_signal = SIGHUP;
}

namespace {

// In a wait the wait ends the run in order (the exit hook, the terminal restored, the signal
// raised again). In the middle of a computation there is no waiting for it to end: the terminal
// is put back from here, with async-signal-safe calls only, and the signal's own action ends the
// process as soon as the handler returns. The case file loses nothing: each of its lines is
// written whole as it is finished.
extern "C" void OnStopSignal(int sig) {
  if (g_signal == 0) g_signal = sig;
  if (g_waiting) return;
  if (g_signal_cleanup) g_signal_cleanup();
  if (g_emergency_restore) g_emergency_restore();
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(sig, &default_action, nullptr);
  raise(sig);  // blocked until the handler returns, then the default action
}

extern "C" void OnSuspendSignal(int) { g_suspend = 1; }
extern "C" void OnContinueSignal(int) { g_continued = 1; }

struct sigaction g_previous_crash_actions[32];

extern "C" void OnCrashSignal(int sig) {
  if (g_emergency_restore) g_emergency_restore();
  sigaction(sig, &g_previous_crash_actions[sig], nullptr);
  raise(sig);
}

}  // namespace

void InstallSignalHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait in progress wakes at once
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &action, nullptr);
  action.sa_handler = OnSuspendSignal;
  sigaction(SIGTSTP, &action, nullptr);
  action.sa_handler = OnContinueSignal;
  sigaction(SIGCONT, &action, nullptr);
  // A file that reaches its size limit is a write error the program reports, not its end.
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction crash = {};
  crash.sa_handler = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    sigaction(sig, &crash, &g_previous_crash_actions[sig]);
  }
}

// Ctrl+Z: the terminal as it was found while the program is stopped, then set up again.
void Suspend() {
  g_suspend = 0;
  g_continued = 0;
  Backend* backend = S().backend;
  if (backend) backend->Suspend();
  // A shell around the program may have stopped first and taken the terminal back, so that
  // putting the terminal back stopped the program already (TTOU) and fg continued it: then it
  // does not stop again.
  if (g_continued == 0) {
    struct sigaction own = {}, stop = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &own);
    raise(SIGTSTP);  // stops here until CONT
    sigaction(SIGTSTP, &own, nullptr);
  }
  Resume();
}

// CONT, after Ctrl+Z or a stop from outside: whatever the terminal went through meanwhile, it is
// set up again and the whole screen drawn anew.
void Resume() {
  g_continued = 0;
  State& s = S();
  if (!s.backend) return;
  s.backend->Resume();
  s.backend->Invalidate();
  s.dirty = true;
  auto [columns, rows] = s.backend->Size();
  if (columns < kColumns || rows < kRows) EnsureSize();
}

}  // namespace console
