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

// Where a run works and what it reads there.
struct ViewerFolders {
  // The per-user folder when the run works there, else empty (the working directory as it was).
  std::string user_folder;
  // The help to show: Tarvik_Hlp.txt in the working directory in a folder that holds DATA/, else
  // the installed help (or the one beside the program) in full.
  std::string help_file;
  // The folder that holds the data folder read, in full, for the checker, and the data folder
  // itself in full; empty when there is none.
  std::string data_holder;
  std::string data_folder;
  // Whether it is the set the programs found by themselves in the working directory.
  bool in_working_directory = false;
};

// Chooses the data set by the programs' one rule (viewer/data/data_folder.h) from `data_folder`
// (--data as given) or TARVIK_DATA, holds it open for the run (viewer/data/data_path.h), and
// makes the folder the run works in the working directory: the working directory itself when
// the set is its DATA/ (or there is none to be found: the viewer then says that it can't open the
// nuclide index), else the per-user folder. False with the reason in `error`.
bool EnterWorkingFolder(const std::string& data_folder, ViewerFolders* folders, std::string* error);

// What the viewer says on standard output once the terminal is restored after a run that worked
// in `folders`: where the case file is, when it is in the per-user folder or not under its usual
// name (with why), which data folder was read, and that the coefficients were demonstration values
// when the bundled sample set was read. Each line ends in a line break; empty when there is nothing to say.
std::string ExitLines(const ViewerFolders& folders);
