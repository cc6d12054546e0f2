// Starts the checker program that ships beside the viewer and waits for it.
#pragma once

#include <string>

#ifdef _WIN32
inline constexpr const char* kCheckerProgram = "Fidelix.exe";
#else
inline constexpr const char* kCheckerProgram = "Fidelix";
#endif

// The checker's path: the viewer's own folder and the checker's file name.
std::string CheckerPath();
// Runs the checker in the working directory and waits until it has ended: on Linux with standard
// input, output and error away from the terminal, on Windows as a program of its own (it opens its
// report itself). Returns false with the reason in `error` when it could
// not be started.
bool RunChecker(std::string* error);
