// The viewer's command line and the folder it works in. Started in a folder that holds DATA/ it
// works there, exactly as the distribution folder is laid out; named another data folder (--data
// or TARVIK_DATA), or installed and started elsewhere, it works in the per-user folder
// (viewer/data/working_folder.h).
#pragma once

#include <span>
#include <string>
#include <string_view>

struct ViewerStart {
  bool help = false;
  bool version = false;
  std::string data_folder;  // --data as given; empty when not given
  std::string error;        // a usage error, for "Tarvik_Viewer: " + error
};

// Reads the arguments after the program's name: --data DIR (or --data=DIR), -h/--help and
// --version. Anything else is a usage error.
ViewerStart ParseViewerArguments(std::span<const std::string> args);

// The text --help prints.
std::string_view ViewerHelpText();

// Makes the folder the run works in the working directory: the per-user folder with DATA linked
// to `data_folder` (or else to TARVIK_DATA's folder), the working directory itself when it holds
// DATA/, else the per-user folder reaching the installed data set, else the working directory
// (the viewer then says that it can't open the nuclide index). `user_folder` is the per-user
// folder when it is used, else empty. False with the reason in `error`.
bool EnterWorkingFolder(const std::string& data_folder, std::string* user_folder, std::string* error);
