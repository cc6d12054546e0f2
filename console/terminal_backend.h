// The real terminal, one implementation for each platform: a terminal through curses
// (terminal_backend_posix.cc, the only code that includes curses or writes escapes), or the
// Windows console through the console API (terminal_backend_windows.cc, the only code that calls
// it).
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"

namespace console {

// Opens the terminal on standard input and output: pointer moves and presses reported, made
// 114 x 41 where it can be, the cursor hidden on request. Through curses: the mouse modes on
// (any-event tracking, SGR reports), a request to resize, and the terminal's flow control off
// (IXON, IXOFF), so that Ctrl+S and Ctrl+Q come in as keys and never stop the output; Restore and
// Suspend put the terminal's own flow control back, Resume takes it off again. In the Windows
// console: mouse and window-size input on, quick-edit off, the buffer and the window sized.
// Returns nullptr with a one-line reason in `error` when standard input or output is not a
// terminal (a console, on Windows) or, for curses, TERM is unusable.
std::unique_ptr<Backend> OpenTerminal(std::string* error);

}  // namespace console
