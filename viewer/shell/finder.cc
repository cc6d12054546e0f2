#include "viewer/shell/finder.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/screen.h"
#include "viewer/data/nuclide_names.h"

namespace {

constexpr int kFirstColumn = 2;
constexpr std::size_t kWidth = 112;  // columns 2 to 113
constexpr std::size_t kMostTyped = 24;
constexpr int kIdleWaitMs = 250;
constexpr std::string_view kLabel = "Find: ";
constexpr std::string_view kHint = "type its name (Cs-137, cs137, 137Cs); Enter shows it, Escape closes";
constexpr std::string_view kMoreAfter = "  ...";
constexpr std::string_view kMoreBefore = "...  ";
// The highlighted name: the names' light green as its background.
constexpr int kChosenFg = 0;
constexpr int kChosenBg = kLightGreen;
constexpr int kNone = -1;

// The offered names as they fit on the room after the typed text.
struct ShownNames {
  std::string text;
  std::size_t chosen_at = std::string::npos;  // where the highlighted name stands in it
  std::size_t chosen_size = 0;
};

// The names two blanks apart, as many as fit with "  ..." after them when more are left out; when
// the highlighted name is not among them, the next of them that fit after "...  ", and so on.
ShownNames NamesThatFit(const std::vector<std::string>& names, int chosen, std::size_t room) {
  std::size_t first = 0;
  for (;;) {
    ShownNames shown;
    shown.text = first == 0 ? "" : std::string(kMoreBefore);
    std::size_t k = first;
    for (; k < names.size(); ++k) {
      const std::string next = (k == first ? "" : "  ") + names[k];
      const bool last = k + 1 == names.size();
      // The first name of each stretch always goes in, so that every name is shown somewhere.
      if (k > first && shown.text.size() + next.size() + (last ? 0 : kMoreAfter.size()) > room) break;
      if (static_cast<int>(k) == chosen) {
        shown.chosen_at = shown.text.size() + next.size() - names[k].size();
        shown.chosen_size = names[k].size();
      }
      shown.text += next;
    }
    if (k < names.size()) shown.text += kMoreAfter;
    if (chosen < static_cast<int>(k) || k >= names.size()) return shown;
    first = k;
  }
}

// A message cut to `room` at a ", " between names when it is longer.
std::string Fitted(const std::string& text, std::size_t room) {
  if (text.size() <= room) return text;
  const std::size_t cut = text.rfind(", ", room - 5);
  return cut == std::string::npos ? text.substr(0, room) : text.substr(0, cut) + ", ...";
}

// `text` cut or filled with blanks to `width`.
std::string Padded(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

void Draw(const std::string& typed, const std::string& said, const std::vector<std::string>& offered,
          int chosen) {
  // The chart's key hint is not the finder's: Escape closes the finder, the arrow keys choose.
  console::ShowChartHint(false);
  Locate(kFinderRow, kFirstColumn);
  SetColor(kWhite);
  const std::string line = std::string(kLabel) + typed + "_  ";
  PrintText(line);
  const std::size_t room = kWidth - line.size();
  if (!said.empty() || typed.empty()) {
    SetColor(kYellow);
    PrintText(Padded(said.empty() ? std::string(kHint) : Fitted(said, room), room));
    return;
  }
  SetColor(kLightGreen);
  const ShownNames shown = NamesThatFit(offered, chosen, room);
  const std::string text = Padded(shown.text, room);
  if (shown.chosen_at >= room) {
    PrintText(text);
    return;
  }
  const std::size_t size = std::min(shown.chosen_size, room - shown.chosen_at);
  PrintText(text.substr(0, shown.chosen_at));
  SetColor(kChosenFg, kChosenBg);
  PrintText(text.substr(shown.chosen_at, size));
  SetColor(kLightGreen, kBlue);
  PrintText(text.substr(shown.chosen_at + size));
}

void Erase() {
  Locate(kFinderRow, kFirstColumn);
  PrintText(std::string(kWidth, ' '));
  console::ShowChartHint(true);
}

// The chart's keyboard pointer rests while the finder is open, whichever way it closes.
class TypingOnChart {
 public:
  TypingOnChart() { console::SetTypingOnChart(true); }
  TypingOnChart(const TypingOnChart&) = delete;
  TypingOnChart& operator=(const TypingOnChart&) = delete;
  ~TypingOnChart() { console::SetTypingOnChart(false); }
};

std::string IndexKey(std::string name) {
  name.resize(7, ' ');
  return name;
}

// The key of PollInput's text: a character, or kExtendedKey + the scan code after a character 0;
// -1 for anything else (a click).
int KeyOf(const std::string& input) {
  if (input.size() == 1) return static_cast<unsigned char>(input[0]);
  if (input.size() == 2 && input[0] == '\0')
    return console::kExtendedKey + static_cast<unsigned char>(input[1]);
  return -1;
}

// The highlight after a step forward or back among `count` names: from none to the first (the
// last, going back), and past the last (the first) to none again.
int Stepped(int chosen, bool forward, std::size_t count) {
  const int last = static_cast<int>(count) - 1;
  if (forward) return chosen == last ? kNone : chosen + 1;
  return chosen == kNone ? last : chosen - 1;
}

}  // namespace

bool OpensFinder(const std::string& input) {
  return input.size() == 1 && input[0] > ' ' && input[0] <= '~' && input[0] != '?';
}

FinderChoice RunFinder(const std::string& input) {
  const TypingOnChart typing;
  const std::vector<std::string> names = IndexNuclideNames();
  std::string typed = input == "/" ? "" : input;
  std::string said;  // why Enter found nothing, until the next key
  // The names offered for what is typed, looked up only when they are needed (a draw, a step of
  // the highlight, Enter), not at every key of a paste.
  std::vector<std::string> offered;
  bool offered_stale = true;
  const auto offer = [&]() -> const std::vector<std::string>& {
    if (offered_stale) offered = NamesBeginningWith(names, typed);
    offered_stale = false;
    return offered;
  };
  int chosen = kNone;
  bool changed = true;
  for (;;) {
    const std::string k = PollInput();
    // Drawn only when something changed, not on every idle wake; and once the input that has
    // come already is all taken, so that a paste is drawn once and not once a character (a flood
    // of input is still drawn as it goes).
    if (changed && (k.empty() || console::DrawOverdue())) {
      Draw(typed, said, offer(), chosen);
      changed = false;
    }
    if (k.empty()) {
      console::WaitForActivity(kIdleWaitMs);
      continue;
    }
    const int key = KeyOf(k);
    const bool forward = key == console::kKeyTab || key == console::kKeyDown;
    if (forward || key == console::kKeyShiftTab || key == console::kKeyUp) {
      if (offer().empty()) continue;
      chosen = Stepped(chosen, forward, offer().size());
      said.clear();
      changed = true;
      continue;
    }
    const console::LineEdit edit = console::EditLine(typed, key, kMostTyped);
    if (edit == console::LineEdit::kIgnored) continue;
    said.clear();
    changed = true;
    if (edit == console::LineEdit::kClosed) break;
    if (edit == console::LineEdit::kChanged) {
      offered_stale = true;
      chosen = kNone;
      continue;
    }
    // Enter.
    if (chosen != kNone) {
      Erase();
      return {IndexKey(offer()[static_cast<std::size_t>(chosen)]), 0};
    }
    const NuclideLookup lookup = LookUpNuclide(typed);
    if (lookup.outcome == NuclideLookup::Outcome::kFound) {
      Erase();
      return {lookup.key, 0};
    }
    if (const int element = ElementNumber(typed); element > 0) {
      Erase();
      return {"", element};
    }
    if (offer().size() == 1) {
      Erase();
      return {IndexKey(offer().front()), 0};
    }
    said = typed.empty() ? std::string(kHint) : lookup.message;
  }
  Erase();
  return {};
}
