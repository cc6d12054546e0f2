#include "console/input_decoder.h"

#include <string>
#include <vector>

namespace console {
namespace {

constexpr char kEsc = '\x1b';
// Longer than any sequence a terminal sends for a key or a mouse report.
constexpr std::size_t kLongestSequence = 48;

DecodeResult Done(std::size_t consumed, std::optional<InputEvent> event = std::nullopt) {
  return {DecodeStatus::kDone, consumed, event};
}

DecodeResult Incomplete() { return {DecodeStatus::kIncomplete, 0, std::nullopt}; }

std::optional<InputEvent> KeyEvent(int key) { return InputEvent::KeyPress(key); }

// Splits "1;2;3" into numbers; an empty field reads as 0; nullopt for anything but digits and ';'.
std::optional<std::vector<int>> Parameters(std::string_view text) {
  std::vector<int> values(1, 0);
  for (char c : text) {
    if (c == ';') {
      values.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (values.back() > 99999) return std::nullopt;
      values.back() = values.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return values;
}

// The SGR mouse report, ESC [ < button ; column ; row, then M for a press or a move, m for a
// release. Button bits: 0-1 the button (0 left, 3 none), 4/8/16 Shift/Meta/Ctrl, 32 a move,
// 64 the wheel (64 up, 65 down). Left presses, moves and wheel steps give events; everything else is
// consumed and dropped.
std::optional<InputEvent> SgrMouse(std::string_view params, char final) {
  auto values = Parameters(params);
  if (!values || values->size() != 3) return std::nullopt;
  int button = (*values)[0];
  int column = (*values)[1];
  int row = (*values)[2];
  if (column < 1 || row < 1) return std::nullopt;
  if (button & 32) return InputEvent::Move(column, row);
  if (final == 'M' && (button & 64) && (button & 3) <= 1)
    return InputEvent::Wheel((button & 1) ? 1 : -1, column, row);
  if (final != 'M' || (button & 64)) return std::nullopt;
  if ((button & 3) != 0) return std::nullopt;
  return InputEvent::Press(column, row);
}

std::optional<InputEvent> TildeKey(int code) {
  switch (code) {
    case 1:
    case 7: return KeyEvent(kKeyHome);
    case 2: return KeyEvent(kKeyInsert);
    case 3: return KeyEvent(kKeyDelete);
    case 4:
    case 8: return KeyEvent(kKeyEnd);
    case 5: return KeyEvent(kKeyPgUp);
    case 6: return KeyEvent(kKeyPgDn);
    case 11:
    case 12:
    case 13:
    case 14:
    case 15: return KeyEvent(kKeyF1 + code - 11);
    case 17:
    case 18:
    case 19:
    case 20:
    case 21: return KeyEvent(kKeyF1 + 5 + code - 17);
    case 23: return KeyEvent(kKeyF11);
    case 24: return KeyEvent(kKeyF12);
    default: return std::nullopt;
  }
}

std::optional<InputEvent> LetterKey(char final) {
  switch (final) {
    case 'A': return KeyEvent(kKeyUp);
    case 'B': return KeyEvent(kKeyDown);
    case 'C': return KeyEvent(kKeyRight);
    case 'D': return KeyEvent(kKeyLeft);
    case 'H': return KeyEvent(kKeyHome);
    case 'F': return KeyEvent(kKeyEnd);
    case 'Z': return KeyEvent(kKeyShiftTab);  // the back tab
    case 'P':
    case 'Q':
    case 'R':
    case 'S': return KeyEvent(kKeyF1 + (final - 'P'));
    default: return std::nullopt;
  }
}

// ESC [ then parameter bytes 0x30-0x3F, intermediate bytes 0x20-0x2F and one final byte 0x40-0x7E.
DecodeResult Csi(std::string_view bytes) {
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x3F) ++i;
  if (i == bytes.size()) return i >= kLongestSequence ? Done(i) : Incomplete();
  char final = bytes[i];
  if (final < 0x40 || final > 0x7E) return Done(i);  // broken off: drop what came so far
  std::string_view params = bytes.substr(2, i - 2);
  std::size_t length = i + 1;
  if (final == 'M' && params.empty()) {
    // The old mouse report: three raw bytes follow. Not asked for; skipped whole.
    if (bytes.size() < length + 3) return Incomplete();
    return Done(length + 3);
  }
  if (!params.empty() && params[0] == '<') {
    if (final == 'M' || final == 'm') return Done(length, SgrMouse(params.substr(1), final));
    return Done(length);
  }
  if (final == '~') {
    auto values = Parameters(params);
    return Done(length, values ? TildeKey(values->front()) : std::nullopt);
  }
  auto values = Parameters(params);
  if (!values) return Done(length);
  return Done(length, LetterKey(final));
}

}  // namespace

DecodeResult DecodeInput(std::string_view bytes, bool timed_out) {
  if (bytes.empty()) return Incomplete();
  auto first = static_cast<unsigned char>(bytes[0]);
  if (first != kEsc) {
    // Terminals send DEL for Backspace; the console's key is character 8.
    return Done(1, KeyEvent(first == 0x7F ? 8 : first));
  }
  DecodeResult result;
  if (bytes.size() == 1) {
    result = Incomplete();
  } else if (bytes[1] == kEsc) {
    return Done(1, KeyEvent(kKeyEscape));
  } else if (bytes[1] == '[') {
    result = Csi(bytes);
  } else if (bytes[1] == 'O') {
    if (bytes.size() < 3) {
      result = Incomplete();
    } else {
      return Done(3, LetterKey(bytes[2]));
    }
  } else {
    // A key held with Alt or Meta: not a key the console knows; dropped.
    return Done(2);
  }
  if (result.status == DecodeStatus::kIncomplete && timed_out) {
    if (bytes.size() == 1) return Done(1, KeyEvent(kKeyEscape));
    return Done(bytes.size());
  }
  return result;
}

}  // namespace console
