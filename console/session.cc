// The session: which backend the services run on, the hooks a cut-short run goes through, and
// how the waits serve the signals that came (the handlers themselves are in signals_posix.cc and
// signals_windows.cc).
#include <csignal>
#include <cstdlib>
#include <string>

#include "console/session.h"
#include "console/state.h"

namespace console {
namespace {

ExitHook g_exit_hook = nullptr;

}  // namespace

void CheckSignal() {
  if (g_signal != 0) Leave(128 + g_signal);
  if (g_suspend != 0) Suspend();
  if (g_continued != 0) Resume();
}

void EnsureSize() {
  State& s = S();
  for (;;) {
    auto [columns, rows] = s.backend->Size();
    if (columns >= kColumns && rows >= kRows) break;
    s.backend->PresentMessage({
        "Tarvik_Viewer needs a terminal of at least " + std::to_string(kColumns) + " columns x " +
            std::to_string(kRows) + " rows;",
        "this one has " + std::to_string(columns) + " x " + std::to_string(rows) + ".",
        "Make it larger, or press Escape to leave.",
    });
    auto event = Waiting([&] { return s.backend->ReadEvent(kTickMs); });
    CheckSignal();
    if (event && event->kind == InputEvent::Kind::kKey && event->key == kKeyEscape) Leave(0);
  }
  s.backend->Invalidate();
  s.dirty = true;
}

void Attach(Backend* backend) {
  State& s = S();
  s = State{};
  s.backend = backend;
  for (auto& cell : s.text) cell = Blank();
  g_refresh_requested = false;
  if (backend) EnsureSize();
}

Backend* AttachedBackend() { return S().backend; }

void SetExitHook(ExitHook hook) { g_exit_hook = hook; }

void SetSignalCleanup(ExitHook cleanup) { g_signal_cleanup = cleanup; }

int PendingSignal() { return g_signal; }

bool core::Interrupted() { return g_signal != 0 || g_suspend != 0 || g_continued != 0; }

void core::SetEmergencyRestore(void (*restore)()) { g_emergency_restore = restore; }

void Leave(int status) {
  static bool leaving = false;
  if (leaving) std::_Exit(status);
  leaving = true;
  if (g_exit_hook) g_exit_hook();
  if (S().backend) S().backend->Restore();
  int sig = g_signal;
  if (sig != 0) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  std::exit(status);
}

}  // namespace console
