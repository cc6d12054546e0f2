#include "viewer/shell/finder.h"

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

// The names as they fit after the typed text, two blanks apart, "..." when more are left out.
std::string NamesThatFit(const std::vector<std::string>& names, std::size_t room) {
  std::string shown;
  for (std::size_t k = 0; k < names.size(); ++k) {
    const std::string next = (k == 0 ? "" : "  ") + names[k];
    const bool last = k + 1 == names.size();
    if (shown.size() + next.size() + (last ? 0 : 5) > room) return shown + "  ...";
    shown += next;
  }
  return shown;
}

// A message cut to `room` at a ", " between names when it is longer.
std::string Fitted(const std::string& text, std::size_t room) {
  if (text.size() <= room) return text;
  const std::size_t cut = text.rfind(", ", room - 5);
  return cut == std::string::npos ? text.substr(0, room) : text.substr(0, cut) + ", ...";
}

void Draw(const std::string& typed, const std::string& said, const std::vector<std::string>& names) {
  Locate(kFinderRow, kFirstColumn);
  SetColor(kWhite);
  const std::string line = std::string(kLabel) + typed + "_  ";
  PrintText(line);
  std::string rest;
  if (!said.empty()) {
    SetColor(kYellow);
    rest = Fitted(said, kWidth - line.size());
  } else if (typed.empty()) {
    SetColor(kYellow);
    rest = std::string(kHint);
  } else {
    SetColor(kLightGreen);
    rest = NamesThatFit(NamesBeginningWith(names, typed), kWidth - line.size());
  }
  rest.resize(kWidth - line.size(), ' ');
  PrintText(rest);
}

void Erase() {
  Locate(kFinderRow, kFirstColumn);
  PrintText(std::string(kWidth, ' '));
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

}  // namespace

bool OpensFinder(const std::string& input) {
  return input.size() == 1 && input[0] > ' ' && input[0] <= '~' && input[0] != '?';
}

std::string RunFinder(const std::string& input) {
  const TypingOnChart typing;
  const std::vector<std::string> names = IndexNuclideNames();
  std::string typed = input == "/" ? "" : input;
  std::string said;  // why Enter found nothing, until the next key
  bool changed = true;
  for (;;) {
    const std::string k = PollInput();
    // Drawn, and the names looked up, only when something changed, not on every idle wake; and
    // once the input that has come already is all taken, so that a paste is drawn once and not
    // once a character (a flood of input is still drawn as it goes).
    if (changed && (k.empty() || console::DrawOverdue())) {
      Draw(typed, said, names);
      changed = false;
    }
    if (k.empty()) {
      console::WaitForActivity(kIdleWaitMs);
      continue;
    }
    const int key = k.size() == 1 ? static_cast<unsigned char>(k[0]) : -1;
    const console::LineEdit edit = console::EditLine(typed, key, kMostTyped);
    if (edit == console::LineEdit::kIgnored) continue;
    said.clear();
    changed = true;
    if (edit == console::LineEdit::kClosed) break;
    if (edit == console::LineEdit::kEnter) {
      const NuclideLookup lookup = LookUpNuclide(typed);
      if (lookup.outcome == NuclideLookup::Outcome::kFound) {
        Erase();
        return lookup.key;
      }
      const std::vector<std::string> left = NamesBeginningWith(names, typed);
      if (left.size() == 1) {
        Erase();
        return IndexKey(left.front());
      }
      said = typed.empty() ? std::string(kHint) : lookup.message;
    }
  }
  Erase();
  return "";
}
