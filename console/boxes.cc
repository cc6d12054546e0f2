// The kits' boxes: the splash box, the list box and the message box, drawn on a layer of their own
// over the screen; and the console tools' set-up calls, which have nothing to set up.
#include "console/kits.h"

#include <algorithm>
#include <string>
#include <vector>

#include "console/core.h"
#include "console/kit_helpers.h"
#include "console/screen.h"
#include "console/state.h"

namespace console {
namespace {

constexpr int kHighlightFg = 15;
constexpr int kHighlightBg = 1;

struct Box {
  int row = 0;
  int column = 0;
  int width = 0;  // outside size, borders included
  int height = 0;
};

// Characters typed within this long of each other make one text to find in a list box.
constexpr long long kTypeAheadMs = 1000;
// Entries one step of the wheel moves the list box's highlight.
constexpr int kWheelStep = 3;

// Lower case, without the dashes: "Cs-137" and "cs137" fold alike.
std::string Folded(std::string_view text) {
  std::string folded;
  for (char c : text) {
    if (c != '-') folded += LowerAscii(c);
  }
  return folded;
}

// Whether the entry's first word, or the part of it after its first "-", begins with `typed`,
// without regard to case or dashes: "cs-13", "cs13" and "137" all find "Cs-137  B-  30.08 y".
bool EntryBeginsWith(std::string_view entry, std::string_view typed) {
  const std::string_view word = entry.substr(0, entry.find(' '));
  const std::size_t dash = word.find('-');
  const std::string start = Folded(typed);
  return Folded(word).starts_with(start) ||
         (dash != std::string_view::npos && Folded(word.substr(dash + 1)).starts_with(start));
}

// The first entry that begins with `typed`, or -1.
int FirstBeginningWith(const std::vector<std::string>& entries, std::string_view typed) {
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (EntryBeginsWith(entries[i], typed)) return static_cast<int>(i);
  }
  return -1;
}

Box CentredBox(int inner_width, int inner_height) {
  Box box;
  box.width = std::min(inner_width + 4, kColumns);
  box.height = std::min(inner_height + 2, kRows);
  box.column = (kColumns - box.width) / 2 + 1;
  box.row = (kRows - box.height) / 2 + 1;
  return box;
}

// Draws the frame and fills the inside; `title` goes into the top border.
void DrawBox(const Box& box, std::string_view title) {
  core::LayerFill(box.row, box.column, box.width, box.height, kBoxFg, kBoxBg);
  std::u32string top = U"┌" + std::u32string(static_cast<std::size_t>(box.width - 2), U'─') + U"┐";
  std::u32string bottom = U"└" + std::u32string(static_cast<std::size_t>(box.width - 2), U'─') + U"┘";
  core::LayerPut(box.row, box.column, top, kBoxFg, kBoxBg);
  core::LayerPut(box.row + box.height - 1, box.column, bottom, kBoxFg, kBoxBg);
  for (int r = box.row + 1; r < box.row + box.height - 1; ++r) {
    core::LayerPut(r, box.column, U"│", kBoxFg, kBoxBg);
    core::LayerPut(r, box.column + box.width - 1, U"│", kBoxFg, kBoxBg);
  }
  if (!title.empty()) {
    std::string shown = " " + std::string(title.substr(0, static_cast<std::size_t>(box.width - 6))) + " ";
    core::LayerPut(box.row, box.column + 2, shown, kBoxFg, kBoxBg);
  }
}

bool IsPress(const core::Input& input) {
  return input.event.kind == InputEvent::Kind::kPress;  // a press or a double-click
}

bool Inside(const core::Input& input, int row, int column, int width) {
  return input.event.row == row && input.event.column >= column && input.event.column < column + width;
}

// Breaks text into lines of at most `width` characters, at blanks where it can.
std::vector<std::string> Wrap(std::string_view text, std::size_t width) {
  std::vector<std::string> lines;
  std::string rest(text);
  while (rest.size() > width) {
    std::size_t cut = rest.rfind(' ', width);
    if (cut == std::string::npos || cut == 0) cut = width;
    lines.push_back(rest.substr(0, cut));
    rest.erase(0, cut);
    if (!rest.empty() && rest[0] == ' ') rest.erase(0, 1);
  }
  lines.push_back(rest);
  return lines;
}

bool g_splash_up = false;

}  // namespace

void ShowMessage(std::string_view text) { ConsoleMessageBox(text, kMessageBoxOk, "Tarvik_Viewer", 0, 0); }

}  // namespace console

int InitConsoleTools(int, int, int, int, int* reserved, int) {
  if (reserved) *reserved = 0;
  return 0;
}

int CustomFont(std::string_view, int, int, int, int) { return 0; }

int CustomIcon(std::string_view) { return 0; }

int SplashBoxShow(int, int milliseconds, int, int, std::string_view title, std::string_view line2,
                  std::string_view line3, int, int) {
  if (console::g_splash_up) SplashBoxHide();
  int inner = static_cast<int>(std::max({title.size(), line2.size(), line3.size()})) + 4;
  console::Box box = console::CentredBox(inner, 5);
  console::core::PushLayer();
  console::g_splash_up = true;
  console::DrawBox(box, "");
  auto centred = [&](int row, std::string_view text) {
    int column = box.column + (box.width - static_cast<int>(text.size())) / 2;
    console::core::LayerPut(row, column, text, console::kBoxFg, console::kBoxBg);
  };
  centred(box.row + 1, title);
  centred(box.row + 3, line2);
  centred(box.row + 4, line3);
  console::Pause(std::clamp(milliseconds, 600, 900));
  return 0;
}

void SplashBoxHide() {
  if (!console::g_splash_up) return;
  console::g_splash_up = false;
  console::core::PopLayer();
}

std::string ConsoleListBox(int style, int, int, std::string_view prompt, std::string_view,
                           std::span<const std::string> entries, int, int, int) {
  std::vector<std::string> shown;
  for (const std::string& entry : entries) {
    if (entry.empty()) break;
    shown.push_back(console::ExpandTabs(entry));
  }
  const int count = static_cast<int>(shown.size());
  if (count == 0) return "";
  std::size_t widest = prompt.size();
  for (const auto& entry : shown) widest = std::max(widest, entry.size() + 2);
  const int visible = std::min(count, 30);
  const int inner_width = static_cast<int>(std::min<std::size_t>(widest, console::kColumns - 4));
  // Inside: the prompt, a blank row, the entries.
  console::Box box = console::CentredBox(inner_width, visible + 2);
  const int first_row = box.row + 3;
  const int entry_column = box.column + 2;
  int chosen = 0;
  int top = 0;
  console::core::PushLayer();
  console::DrawBox(box, "");
  console::core::LayerPut(box.row + 1, entry_column, console::Fit(prompt, inner_width), console::kBoxFg,
                          console::kBoxBg);
  std::string result;
  std::string typed;  // typed ahead: characters that came close together
  long long typed_ms = 0;
  // One input taken; false when it chooses or cancels.
  const auto take = [&](const console::core::Input& input) {
    if (console::IsKey(input, console::kKeyEscape)) return false;
    if (console::IsKey(input, console::kKeyEnter)) {
      result = std::to_string(chosen + 1);
      return false;
    }
    if (console::IsKey(input, console::kKeyUp)) chosen = std::max(0, chosen - 1);
    if (console::IsKey(input, console::kKeyDown)) chosen = std::min(count - 1, chosen + 1);
    if (console::IsKey(input, console::kKeyPgUp)) chosen = std::max(0, chosen - visible);
    if (console::IsKey(input, console::kKeyPgDn)) chosen = std::min(count - 1, chosen + visible);
    if (console::IsKey(input, console::kKeyHome)) chosen = 0;
    if (console::IsKey(input, console::kKeyEnd)) chosen = count - 1;
    if (input.event.kind == console::InputEvent::Kind::kWheel) {
      chosen = std::clamp(chosen + console::kWheelStep * input.event.key, 0, count - 1);
    }
    // A character jumps to the first entry that begins with what was typed; after a pause, or
    // when the longer text finds nothing, the character starts a new text.
    if (input.event.kind == console::InputEvent::Kind::kKey && input.event.key > ' ' &&
        input.event.key <= '~') {
      const long long now = console::S().backend->NowMs();
      if (now - typed_ms > console::kTypeAheadMs) typed.clear();
      typed_ms = now;
      typed += static_cast<char>(input.event.key);
      int found = console::FirstBeginningWith(shown, typed);
      if (found < 0 && typed.size() > 1) {
        typed = std::string(1, static_cast<char>(input.event.key));
        found = console::FirstBeginningWith(shown, typed);
      }
      if (found >= 0) chosen = found;
    }
    if (console::IsPress(input)) {
      int i = input.event.row - first_row;
      if (i >= 0 && i < visible && console::Inside(input, input.event.row, entry_column, inner_width)) {
        result = std::to_string(top + i + 1);
        return false;
      }
    }
    return true;
  };
  for (;;) {
    if (chosen < top) top = chosen;
    if (chosen >= top + visible) top = chosen - visible + 1;
    for (int i = 0; i < visible; ++i) {
      int n = top + i;
      bool lit = n == chosen;
      console::core::LayerPut(
          first_row + i, entry_column, console::Fit(" " + shown[static_cast<std::size_t>(n)], inner_width),
          lit ? console::kHighlightFg : console::kBoxFg, lit ? console::kHighlightBg : console::kBoxBg);
    }
    if (style == kListBoxScrolling) {
      // The scrolling style says where the highlight is in the whole list.
      std::string where = " " + std::to_string(chosen + 1) + "/" + std::to_string(count) + " ";
      console::core::LayerPut(box.row + box.height - 1,
                              box.column + box.width - 2 - static_cast<int>(where.size()), where,
                              console::kBoxFg, console::kBoxBg);
    }
    if (style == kListBoxScrolling || count > visible) {
      int right = box.column + box.width - 1;
      console::core::LayerPut(first_row, right, top > 0 ? U"▲" : U"│", console::kBoxFg, console::kBoxBg);
      console::core::LayerPut(first_row + visible - 1, right, top + visible < count ? U"▼" : U"│",
                              console::kBoxFg, console::kBoxBg);
    }
    if (!console::core::TakeInputBurst(take)) break;
  }
  console::core::PopLayer();
  return result;
}

int ConsoleMessageBox(std::string_view text, int style, std::string_view title, int, int) {
  const bool yes_no = style == kMessageBoxYesNo;
  auto lines = console::Wrap(text, 100);
  std::size_t widest = title.size() + 4;
  for (const auto& line : lines) widest = std::max(widest, line.size());
  const std::string yes = "[ Yes ]", no = "[ No ]", ok = "[ OK ]";
  widest = std::max(widest, yes_no ? yes.size() + no.size() + 4 : ok.size());
  const int inner_width = static_cast<int>(widest);
  const int inner_height = static_cast<int>(lines.size()) + 2;
  console::Box box = console::CentredBox(inner_width, inner_height);
  console::core::PushLayer();
  console::DrawBox(box, title);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    console::core::LayerPut(box.row + 1 + static_cast<int>(i), box.column + 2, lines[i], console::kBoxFg,
                            console::kBoxBg);
  }
  const int button_row = box.row + box.height - 2;
  int first_width = static_cast<int>(yes_no ? yes.size() : ok.size());
  int buttons_width = yes_no ? static_cast<int>(yes.size() + no.size() + 4) : first_width;
  const int first_column = box.column + (box.width - buttons_width) / 2;
  const int second_column = first_column + first_width + 4;
  console::core::LayerPut(button_row, first_column, yes_no ? yes : ok, console::kHighlightFg,
                          console::kHighlightBg);
  if (yes_no) {
    console::core::LayerPut(button_row, second_column, no, console::kHighlightFg, console::kHighlightBg);
  }
  int answer = 0;
  while (answer == 0) {
    auto input = console::core::NextInput(-1);
    if (!input) continue;
    if (yes_no) {
      if (console::IsKey(*input, 'y') || console::IsKey(*input, 'Y') ||
          console::IsKey(*input, console::kKeyEnter)) {
        answer = kAnswerYes;
      } else if (console::IsKey(*input, 'n') || console::IsKey(*input, 'N') ||
                 console::IsKey(*input, console::kKeyEscape)) {
        answer = kAnswerNo;
      } else if (console::IsPress(*input)) {
        if (console::Inside(*input, button_row, first_column, static_cast<int>(yes.size())))
          answer = kAnswerYes;
        if (console::Inside(*input, button_row, second_column, static_cast<int>(no.size())))
          answer = kAnswerNo;
      }
    } else if (console::IsKey(*input, console::kKeyEnter) || console::IsKey(*input, console::kKeyEscape) ||
               (console::IsPress(*input) &&
                console::Inside(*input, button_row, first_column, static_cast<int>(ok.size())))) {
      answer = kAnswerOk;
    }
  }
  console::core::PopLayer();
  return answer;
}
