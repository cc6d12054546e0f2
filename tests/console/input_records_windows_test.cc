// The Windows console's input records as the screen services see them, from records made by hand.
#include "console/input_records_windows.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace console {
namespace {

INPUT_RECORD Key(bool down, WORD virtual_key, WORD scan_code, WCHAR ch) {
  INPUT_RECORD record{};
  record.EventType = KEY_EVENT;
  record.Event.KeyEvent.bKeyDown = down ? TRUE : FALSE;
  record.Event.KeyEvent.wRepeatCount = 1;
  record.Event.KeyEvent.wVirtualKeyCode = virtual_key;
  record.Event.KeyEvent.wVirtualScanCode = scan_code;
  record.Event.KeyEvent.uChar.UnicodeChar = ch;
  return record;
}

INPUT_RECORD Shifted(INPUT_RECORD record) {
  record.Event.KeyEvent.dwControlKeyState |= SHIFT_PRESSED;
  return record;
}

INPUT_RECORD Mouse(SHORT x, SHORT y, DWORD buttons, DWORD flags) {
  INPUT_RECORD record{};
  record.EventType = MOUSE_EVENT;
  record.Event.MouseEvent.dwMousePosition = {x, y};
  record.Event.MouseEvent.dwButtonState = buttons;
  record.Event.MouseEvent.dwEventFlags = flags;
  return record;
}

TEST(Win32InputTest, KeysGiveTheirByteOrTheirScanCode) {
  struct Case {
    const char* what;
    INPUT_RECORD record;
    std::optional<InputEvent> event;
  };
  const std::vector<Case> cases = {
      {"a", Key(true, 'A', 30, L'a'), InputEvent::KeyPress('a')},
      {"Escape", Key(true, VK_ESCAPE, 1, 27), InputEvent::KeyPress(kKeyEscape)},
      {"Enter", Key(true, VK_RETURN, 28, L'\r'), InputEvent::KeyPress(kKeyEnter)},
      {"Ctrl+C, as a key", Key(true, 'C', 46, 3), InputEvent::KeyPress(3)},
      {"Up", Key(true, VK_UP, 72, 0), InputEvent::KeyPress(kKeyUp)},
      {"PgDn", Key(true, VK_NEXT, 81, 0), InputEvent::KeyPress(kKeyPgDn)},
      {"Home", Key(true, VK_HOME, 71, 0), InputEvent::KeyPress(kKeyHome)},
      {"F1", Key(true, VK_F1, 59, 0), InputEvent::KeyPress(kKeyF1)},
      {"F11", Key(true, VK_F11, 87, 0), InputEvent::KeyPress(kKeyF11)},
      {"F12", Key(true, VK_F12, 88, 0), InputEvent::KeyPress(kKeyF12)},
      {"Tab", Key(true, VK_TAB, 15, L'\t'), InputEvent::KeyPress(kKeyTab)},
      // The console gives it Tab's character; the finder tells it from Tab.
      {"Shift+Tab", Shifted(Key(true, VK_TAB, 15, L'\t')), InputEvent::KeyPress(kKeyShiftTab)},
      {"Shift+a is a character as any", Shifted(Key(true, 'A', 30, L'A')), InputEvent::KeyPress('A')},
      {"a released", Key(false, 'A', 30, L'a'), std::nullopt},
      {"Shift alone", Key(true, VK_SHIFT, 42, 0), std::nullopt},
      {"Ctrl alone", Key(true, VK_CONTROL, 29, 0), std::nullopt},
      {"Alt alone", Key(true, VK_MENU, 56, 0), std::nullopt},
      {"Caps Lock", Key(true, VK_CAPITAL, 58, 0), std::nullopt},
      {"Num Lock", Key(true, VK_NUMLOCK, 69, 0), std::nullopt},
      {"Scroll Lock", Key(true, VK_SCROLL, 70, 0), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Win32InputState state;
    EXPECT_EQ(TranslateInputRecord(c.record, state), c.event);
  }
}

TEST(Win32InputTest, LeftPressesAndMovesOnly) {
  // One sequence, as the console reports a move, a click, a double-click and other buttons.
  struct Step {
    const char* what;
    INPUT_RECORD record;
    std::optional<InputEvent> event;
  };
  const std::vector<Step> steps = {
      {"move", Mouse(25, 21, 0, MOUSE_MOVED), InputEvent::Move(26, 22)},
      {"left press", Mouse(25, 21, FROM_LEFT_1ST_BUTTON_PRESSED, 0), InputEvent::Press(26, 22)},
      {"moved while held", Mouse(26, 21, FROM_LEFT_1ST_BUTTON_PRESSED, MOUSE_MOVED),
       InputEvent::Move(27, 22)},
      {"release", Mouse(26, 21, 0, 0), std::nullopt},
      {"second press", Mouse(26, 21, FROM_LEFT_1ST_BUTTON_PRESSED, 0), InputEvent::Press(27, 22)},
      {"release", Mouse(26, 21, 0, 0), std::nullopt},
      {"double-click", Mouse(26, 21, FROM_LEFT_1ST_BUTTON_PRESSED, DOUBLE_CLICK), InputEvent::Press(27, 22)},
      {"release", Mouse(26, 21, 0, 0), std::nullopt},
      {"right press", Mouse(26, 21, RIGHTMOST_BUTTON_PRESSED, 0), std::nullopt},
      {"left pressed while right held",
       Mouse(26, 21, RIGHTMOST_BUTTON_PRESSED | FROM_LEFT_1ST_BUTTON_PRESSED, 0), InputEvent::Press(27, 22)},
      {"right released, left still held", Mouse(26, 21, FROM_LEFT_1ST_BUTTON_PRESSED, 0), std::nullopt},
      {"release", Mouse(26, 21, 0, 0), std::nullopt},
      {"wheel", Mouse(26, 21, 0x00780000, MOUSE_WHEELED), std::nullopt},
      {"top left cell", Mouse(0, 0, 0, MOUSE_MOVED), InputEvent::Move(1, 1)},
  };
  Win32InputState state;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    EXPECT_EQ(TranslateInputRecord(step.record, state), step.event);
  }
}

TEST(Win32InputTest, SizeChangesAndOtherRecords) {
  Win32InputState state;
  INPUT_RECORD resize{};
  resize.EventType = WINDOW_BUFFER_SIZE_EVENT;
  resize.Event.WindowBufferSizeEvent.dwSize = {100, 30};
  EXPECT_EQ(TranslateInputRecord(resize, state), InputEvent::Resize(100, 30));
  INPUT_RECORD focus{};
  focus.EventType = FOCUS_EVENT;
  EXPECT_EQ(TranslateInputRecord(focus, state), std::nullopt);
  INPUT_RECORD menu{};
  menu.EventType = MENU_EVENT;
  EXPECT_EQ(TranslateInputRecord(menu, state), std::nullopt);
}

TEST(Win32InputTest, CharactersBeyondAsciiAreBytesOfTheCodePage) {
  Win32InputState state;
  state.code_page = 1252;
  EXPECT_EQ(TranslateInputRecord(Key(true, 0, 0, L'\u00e9'), state), InputEvent::KeyPress(0xE9));
  EXPECT_EQ(TranslateInputRecord(Key(true, 0, 0, L'\u20ac'), state),
            InputEvent::KeyPress(0x80));  // euro sign
  EXPECT_EQ(TranslateInputRecord(Key(true, 0, 0, L'\u4e2d'), state), InputEvent::KeyPress('?'));
}

}  // namespace
}  // namespace console
