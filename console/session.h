// Which backend the screen services run on, and how a run ends when it is cut short.
#pragma once

#include <string>

#include "console/backend.h"

namespace console {

// Makes `backend` the one the services use and starts from a blank screen (bright white on black,
// cursor at 1,1, no graphics area, no pending input). The backend stays owned by the caller and
// must outlive the session; Attach(nullptr) ends the session.
void Attach(Backend* backend);
Backend* AttachedBackend();

// Called once, first, when a run is cut short (a signal, Escape while the terminal is too small):
// the program closes its files there. The terminal is restored after it.
using ExitHook = void (*)();
void SetExitHook(ExitHook hook);

// Called from a signal handler when a signal ends the run in the middle of a computation, before
// the terminal is restored: async-signal-safe calls only (it ends the programs the run started).
void SetSignalCleanup(ExitHook cleanup);

// INT, TERM, HUP and QUIT that come while the program waits for input or time end the run
// through the exit hook; the terminal is restored and the signal raised again with its default
// action. Coming in the middle of a computation they do not wait for it: the signal cleanup, the
// terminal restored from the handler, then the signal's default action. TSTP (Ctrl+Z) puts the
// terminal back as it was found and stops; CONT sets it up again and redraws the screen. Both are
// served at the next wait. SEGV, BUS, FPE, ILL and ABRT restore the terminal, then go on to the
// handler that was there. XFSZ is ignored: a file past its size limit fails its write instead.
// On Windows INT and TERM only set the flag the waits look at.
void InstallSignalHandlers();
// Set by the signal handlers; 0 while no signal came.
int PendingSignal();

// Ends the run now: the exit hook, the terminal restored, then exit(status). Does not return.
[[noreturn]] void Leave(int status);

}  // namespace console
