// What the Windows console's input records mean to the screen services. Kept apart from the
// backend so that it can be tried on records made by hand.
#pragma once

#include <windows.h>

#include <optional>

#include "console/backend.h"

namespace console {

struct Win32InputState {
  UINT code_page = CP_ACP;  // characters are handed on as bytes of this code page
  bool left_down = false;   // the left button as the last mouse record had it
};

// The event a record stands for, or nullopt for records that give none: key releases, Shift,
// Ctrl, Alt and the lock keys alone, other mouse buttons, releases, the wheel, focus and menu
// records. A key with a character gives its byte; one without gives kExtendedKey + its scan code
// (F11 and F12 their extended codes), and Shift+Tab kKeyShiftTab, as the console's keyboard reading
// gives them. A left press gives kPress, the second press of a double-click too (the services tell
// double-clicks by their timing); a move gives kMove; cells are 1-based. A size change gives
// kResize with the buffer's new size.
std::optional<InputEvent> TranslateInputRecord(const INPUT_RECORD& record, Win32InputState& state);

}  // namespace console
