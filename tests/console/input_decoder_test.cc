#include "console/input_decoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace console {
namespace {

// Decodes a whole byte stream the way the terminal backend does, treating the end of the stream
// as the short wait running out.
std::vector<InputEvent> DecodeAll(std::string bytes) {
  std::vector<InputEvent> events;
  while (!bytes.empty()) {
    DecodeResult r = DecodeInput(bytes, false);
    if (r.status == DecodeStatus::kIncomplete) r = DecodeInput(bytes, true);
    EXPECT_EQ(r.status, DecodeStatus::kDone);
    EXPECT_GT(r.consumed, 0u);
    if (r.consumed == 0) break;
    if (r.event) events.push_back(*r.event);
    bytes.erase(0, r.consumed);
  }
  return events;
}

TEST(InputDecoderTest, SequencesGiveTheirEvents) {
  struct Case {
    const char* what;
    std::string bytes;
    std::vector<InputEvent> events;
  };
  const std::vector<Case> cases = {
      {"a plain key", "a", {InputEvent::KeyPress('a')}},
      {"Enter", "\r", {InputEvent::KeyPress(13)}},
      {"Backspace sent as DEL", "\x7f", {InputEvent::KeyPress(8)}},
      {"a byte past 127 as itself", "\xe9", {InputEvent::KeyPress(0xe9)}},
      {"Ctrl+S and Ctrl+Q are keys like any other",
       "\x13\x11",
       {InputEvent::KeyPress(0x13), InputEvent::KeyPress(0x11)}},
      {"lone Escape", "\x1b", {InputEvent::KeyPress(kKeyEscape)}},
      {"two Escapes", "\x1b\x1b", {InputEvent::KeyPress(kKeyEscape), InputEvent::KeyPress(kKeyEscape)}},
      {"arrows, normal mode",
       "\x1b[A\x1b[B\x1b[C\x1b[D",
       {InputEvent::KeyPress(kKeyUp), InputEvent::KeyPress(kKeyDown), InputEvent::KeyPress(kKeyRight),
        InputEvent::KeyPress(kKeyLeft)}},
      {"arrows, application mode",
       "\x1bOA\x1bOD",
       {InputEvent::KeyPress(kKeyUp), InputEvent::KeyPress(kKeyLeft)}},
      {"page and home keys",
       "\x1b[5~\x1b[6~\x1b[1~\x1b[4~\x1b[H\x1b[F",
       {InputEvent::KeyPress(kKeyPgUp), InputEvent::KeyPress(kKeyPgDn), InputEvent::KeyPress(kKeyHome),
        InputEvent::KeyPress(kKeyEnd), InputEvent::KeyPress(kKeyHome), InputEvent::KeyPress(kKeyEnd)}},
      {"F1 and F12", "\x1bOP\x1b[24~", {InputEvent::KeyPress(kKeyF1), InputEvent::KeyPress(kKeyF12)}},
      // The finder's keys for its offered names.
      {"Tab", "\t", {InputEvent::KeyPress(kKeyTab)}},
      {"Shift-Tab, the back tab", "\x1b[Z", {InputEvent::KeyPress(kKeyShiftTab)}},
      {"a shifted arrow keeps its key", "\x1b[1;2A", {InputEvent::KeyPress(kKeyUp)}},
      {"left press", "\x1b[<0;80;35M", {InputEvent::Press(80, 35)}},
      {"left press with Ctrl", "\x1b[<16;3;4M", {InputEvent::Press(3, 4)}},
      {"release gives nothing", "\x1b[<0;80;35m", {}},
      {"right and middle presses give nothing", "\x1b[<2;1;1M\x1b[<1;1;1M", {}},
      {"wheel steps, up and down",
       "\x1b[<64;5;5M\x1b[<65;5;6M",
       {InputEvent::Wheel(-1, 5, 5), InputEvent::Wheel(1, 5, 6)}},
      {"move with no button", "\x1b[<35;10;20M", {InputEvent::Move(10, 20)}},
      {"drag with the left button", "\x1b[<32;11;20M", {InputEvent::Move(11, 20)}},
      {"columns past 223", "\x1b[<0;300;41M", {InputEvent::Press(300, 41)}},
      {"old-style mouse report skipped whole", "\x1b[M !!x", {InputEvent::KeyPress('x')}},
      {"unknown sequence dropped, next key kept", "\x1b[99zq", {InputEvent::KeyPress('q')}},
      {"Alt and a key dropped", "\x1bxq", {InputEvent::KeyPress('q')}},
      {"sequence broken by a new one", "\x1b[12\x1b[A", {InputEvent::KeyPress(kKeyUp)}},
      {"mouse report with too few fields dropped", "\x1b[<0;5Mz", {InputEvent::KeyPress('z')}},
      {"unfinished sequence at the end dropped", "a\x1b[<0;5", {InputEvent::KeyPress('a')}},
      {"over-long parameters dropped, final byte too", "\x1b[" + std::string(60, '1') + "k", {}},
      {"a sequence that never ends is cut off", "\x1b[" + std::string(60, '1'), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(DecodeAll(c.bytes), c.events);
  }
}

TEST(InputDecoderTest, WaitsForTheRestOfASequence) {
  for (std::string partial : {"\x1b", "\x1b[", "\x1b[<0;1", "\x1bO", "\x1b[M!"}) {
    SCOPED_TRACE(partial);
    EXPECT_EQ(DecodeInput(partial, false).status, DecodeStatus::kIncomplete);
  }
}

}  // namespace
}  // namespace console
