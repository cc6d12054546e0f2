// Inside the console layer: the state the services and the kits share. Not for use outside
// console/.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/picture.h"

namespace console::core {

// One input as the services see it: the event and its text for PollInput (empty for a move).
struct Input {
  InputEvent event;
  std::string text;
};

// The next input of any kind, waiting up to timeout_ms (negative: no limit); shows the screen
// first. nullopt when nothing came in time.
std::optional<Input> NextInput(int timeout_ms);

// Waits for the next input, then hands it to `take`, and after it, one at a time, whatever input
// has come already, until none is waiting, the screen is overdue (DrawOverdue) or `take` returns
// false, which is returned. A screen drawn before each call is drawn once for a burst of input (a
// paste, keys typed ahead), not once a key.
bool TakeInputBurst(const std::function<bool(const Input&)>& take);

// The graphics area over the console. It hides the console text under it while it is shown.
struct GraphicsArea {
  bool exists = false;
  int column = 0;
  int row = 0;
  int width = 0;
  int height = 0;
  int state = 0;
  int pointer_shape = 0;
  Picture picture;
};
GraphicsArea& Area();
bool AreaShown();
// The pointer's cell, or nullopt before the pointer was ever seen.
std::optional<std::pair<int, int>> PointerCell();
const Picture* FindPicture(const std::string& path);
void RequestRefresh();
// The area's picture was replaced: the arrow keys' spots are found again.
void PictureChanged();
// The terminal backend's last-resort restore, for the crash handler: async-signal-safe calls only.
void SetEmergencyRestore(void (*restore)());
// True once a signal, a stop (TSTP) or a continue (CONT) is waiting to be served: a backend's
// wait returns early then.
bool Interrupted();
// The backend found the terminal gone (its input at an end, the line hung up): the run ends as
// for HUP.
void NoteTerminalGone();

// Boxes are drawn on layers over the console and the graphics area; a layer's unset cells let
// what is under them show. While any layer is up, the arrow keys are not the chart's pointer.
void PushLayer();
void PopLayer();
void LayerPut(int row, int column, std::u32string_view text, int fg, int bg);
void LayerPut(int row, int column, std::string_view text, int fg, int bg);
void LayerFill(int row, int column, int width, int height, int fg, int bg);

void MarkDirty();
void Present();

}  // namespace console::core
