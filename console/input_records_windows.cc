#include "console/input_records_windows.h"

namespace console {
namespace {

bool IsModifierOrLock(WORD key) {
  switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_CAPITAL:
    case VK_NUMLOCK:
    case VK_SCROLL:
    case VK_LWIN:
    case VK_RWIN: return true;
    default: return false;
  }
}

// The scan code that follows a character 0, as the console's keyboard reading gives it; F11 and
// F12 have their extended codes there.
int ExtendedKey(const KEY_EVENT_RECORD& key) {
  if (key.wVirtualKeyCode == VK_F11) return kKeyF11;
  if (key.wVirtualKeyCode == VK_F12) return kKeyF12;
  return kExtendedKey + key.wVirtualScanCode;
}

}  // namespace

std::optional<InputEvent> TranslateInputRecord(const INPUT_RECORD& record, Win32InputState& state) {
  switch (record.EventType) {
    case KEY_EVENT: {
      const KEY_EVENT_RECORD& key = record.Event.KeyEvent;
      if (!key.bKeyDown || IsModifierOrLock(key.wVirtualKeyCode)) return std::nullopt;
      const WCHAR ch = key.uChar.UnicodeChar;
      // The console gives Shift+Tab the character of Tab; its keyboard reading, a character 0 and
      // the scan code.
      if (key.wVirtualKeyCode == VK_TAB && (key.dwControlKeyState & SHIFT_PRESSED) != 0) {
        return InputEvent::KeyPress(kKeyShiftTab);
      }
      if (ch == 0) return InputEvent::KeyPress(ExtendedKey(key));
      if (ch < 0x80) return InputEvent::KeyPress(ch);
      char byte = '?';
      if (::WideCharToMultiByte(state.code_page, 0, &ch, 1, &byte, 1, nullptr, nullptr) != 1) byte = '?';
      return InputEvent::KeyPress(static_cast<unsigned char>(byte));
    }
    case MOUSE_EVENT: {
      const MOUSE_EVENT_RECORD& mouse = record.Event.MouseEvent;
      const int column = mouse.dwMousePosition.X + 1;
      const int row = mouse.dwMousePosition.Y + 1;
      const bool left = (mouse.dwButtonState & FROM_LEFT_1ST_BUTTON_PRESSED) != 0;
      const bool was_left = state.left_down;
      state.left_down = left;
      if (mouse.dwEventFlags == MOUSE_MOVED) return InputEvent::Move(column, row);
      if ((mouse.dwEventFlags == 0 && left && !was_left) || (mouse.dwEventFlags == DOUBLE_CLICK && left)) {
        return InputEvent::Press(column, row);
      }
      return std::nullopt;
    }
    case WINDOW_BUFFER_SIZE_EVENT:
      return InputEvent::Resize(record.Event.WindowBufferSizeEvent.dwSize.X,
                                record.Event.WindowBufferSizeEvent.dwSize.Y);
    default: return std::nullopt;
  }
}

}  // namespace console
