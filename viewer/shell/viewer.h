// The viewer as a whole run: start-up, the chart screen with its pointer loop and buttons, the
// element click, and the closing sequence. Runs on whatever console is attached.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The help file, relative to the working directory.
inline constexpr const char* kHelpFilePath = "Tarvik_Hlp.txt";

// What a run reads besides the data set: the help, and the folder that holds the data folder
// the checker is to check, as its --data (empty: the checker chooses by the programs' rule).
struct ViewerSetup {
  std::string help_file = kHelpFilePath;
  std::string data_folder;
};

// Runs the viewer from start to exit in the working directory; returns the exit status, 0 on
// every way out.
int RunViewer(const ViewerSetup& setup);
inline int RunViewer() { return RunViewer(ViewerSetup{}); }

// The no-data question: a Yes/No box reading message + " continue?" under the title, or under
// "Dose Rate Coefficient Data Set" when the title is empty. Returns the box's answer, kAnswerYes
// (6) or kAnswerNo (7).
std::int32_t AskToContinue(std::string_view message, std::string_view title);

// The refresh thread's body: every 250 ms asks the graphics area to redraw, for ever.
[[noreturn]] void RefreshLoop();

// The viewer's one exported function: returns 0 and does nothing else.
extern "C" std::int32_t Gfx_OleStringParams();

// The name the chart picture is registered and drawn under.
inline constexpr const char* kChartPicturePath = "DATA/pchart_3.emf";
