// Starts the checker program that ships beside the viewer and waits for it.
#pragma once

#include <string>

inline constexpr const char* kCheckerProgram = "Fidelix";

// The checker's path: the viewer's own folder and the checker's file name.
std::string CheckerPath();
// Runs the checker in the working directory with standard input, output and error away from the
// terminal, and waits until it has ended. Returns false with the reason in `error` when it could
// not be started.
bool RunChecker(std::string* error);
