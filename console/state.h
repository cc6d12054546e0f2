// Inside the screen services: the state their files share (the console text, the graphics area,
// the box layers, the pointer and the input queue) and the flags the signal handlers set. Every
// rule of the console lives in these files, so the terminal and the in-memory screen behave
// alike. Not for use outside console/; the kits go through console/core.h.
#pragma once

#include <atomic>
#include <csignal>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/core.h"
#include "console/session.h"

namespace console {

// The longest a wait blocks before it looks at signals and redraw requests again.
constexpr int kTickMs = 250;
// The longest a screen that takes a burst of input before it draws goes undrawn (DrawOverdue).
constexpr int kLongestUndrawnMs = 100;

struct Spot {
  int id = 0;
  int x = 0;  // cell in the area, 0-based
  int y = 0;
};

struct State {
  Backend* backend = nullptr;
  CellGrid text{};
  int row = 1;
  int column = 1;
  bool pending_wrap = false;  // the last column was written; the next character starts a new row
  int fg = 7;
  int bg = 0;
  bool cursor_visible = true;
  std::deque<core::Input> queue;
  std::optional<std::pair<int, int>> pointer;
  long long last_press_ms = 0;
  std::optional<std::pair<int, int>> last_press;
  // A press that came where the pointer was not: the pointer moves there first, and the press
  // itself comes at the next wait, as if it had followed the move a moment later.
  std::optional<InputEvent> deferred_press;
  core::GraphicsArea area;
  std::vector<Spot> spots;
  std::map<std::string, Picture> pictures;
  std::vector<std::vector<std::optional<Cell>>> layers;
  bool dirty = true;
  // A line is being typed on the chart's screen: its keys are keys, not the keyboard pointer's.
  bool typing_on_chart = false;
  // The picture's spot drawn highlighted (HighlightSpot); 0 for none.
  int highlighted_spot = 0;
  // The line shown on the chart's screen (SetChartHint, ShowChartHint), in the console's cells.
  struct {
    int row = 0;
    int column = 0;
    std::string text;
    int fg = 0;
    int bg = 0;
    bool shown = true;  // ShowChartHint
  } chart_hint;
  // When the screen last showed everything drawn: a frame shown, or the end of a wait for input.
  long long shown_ms = 0;
};

inline State& S() {
  static State state;
  return state;
}

inline std::atomic<bool> g_refresh_requested{false};
inline volatile std::sig_atomic_t g_signal = 0;
// Set while the main thread waits in the backend for input or time: a signal that comes then is
// taken up by the wait. One that comes while the program computes ends the run from its handler.
inline volatile std::sig_atomic_t g_waiting = 0;
// TSTP (Ctrl+Z) and CONT came: the next wait puts the terminal back and stops, or sets it up
// again and redraws.
inline volatile std::sig_atomic_t g_suspend = 0;
inline volatile std::sig_atomic_t g_continued = 0;
inline ExitHook g_signal_cleanup = nullptr;
inline void (*g_emergency_restore)() = nullptr;

inline Cell Blank() {
  return Cell{U' ', static_cast<std::uint8_t>(S().fg), static_cast<std::uint8_t>(S().bg)};
}

// Served by the platform's signal handling (signals_posix.cc, signals_windows.cc): TSTP and CONT,
// at the next wait.
void Suspend();
void Resume();

// Looked at after every wait: a signal ends the run; TSTP and CONT are served here, where the
// terminal can be put back and set up again.
void CheckSignal();

// A backend call that waits: signals that come meanwhile are left to CheckSignal.
template <typename Call>
auto Waiting(Call call) {
  g_waiting = 1;
  auto result = call();
  g_waiting = 0;
  return result;
}

// While the terminal is smaller than the console, only a message shows; everything waits for the
// terminal to grow, or for Escape, which ends the run.
void EnsureSize();

}  // namespace console
