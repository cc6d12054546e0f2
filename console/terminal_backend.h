// The real terminal, through curses. The only code that includes curses or writes escapes.
#pragma once

#include <memory>
#include <string>

#include "console/backend.h"

namespace console {

// Opens the terminal on standard input and output: the mouse modes on (any-event tracking, SGR
// reports), a request to resize to 114 x 41, the cursor hidden on request. Returns nullptr with a
// one-line reason in `error` when standard input or output is not a terminal or TERM is unusable.
std::unique_ptr<Backend> OpenTerminal(std::string* error);

}  // namespace console
