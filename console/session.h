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

// INT, TERM and HUP only set a flag that the input waits look at; the run then ends through the
// exit hook, the terminal is restored and the signal is raised again with its default action.
// SEGV, BUS, FPE, ILL and ABRT restore the terminal, then go on to the handler that was there.
// XFSZ is ignored: a file past its size limit fails its write instead.
void InstallSignalHandlers();
// Set by the signal handlers; 0 while no signal came.
int PendingSignal();

// Ends the run now: the exit hook, the terminal restored, then exit(status). Does not return.
[[noreturn]] void Leave(int status);

}  // namespace console
