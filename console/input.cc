// The screen services' input: the queue and the waits, the pointer, double-clicks, and the arrow
// keys that move the chart's pointer from spot to spot.
#include <cstdlib>
#include <map>
#include <optional>
#include <string>

#include "console/core.h"
#include "console/kits.h"
#include "console/screen.h"
#include "console/state.h"

namespace console {
namespace {

constexpr int kDoubleClickMs = 500;
// Bounds a drain of pending input, so a terminal that floods input cannot hold the caller.
constexpr int kMostEventsDrained = 4096;

void BuildSpots() {
  State& s = S();
  s.spots.clear();
  const Picture& p = s.area.picture;
  std::map<int, std::pair<long long, long long>> sums;
  std::map<int, int> counts;
  for (int y = 0; y < p.height; ++y) {
    for (int x = 0; x < p.width; ++x) {
      int id = p.SpotAt(x, y);
      if (id == 0) continue;
      sums[id].first += x;
      sums[id].second += y;
      ++counts[id];
    }
  }
  for (auto& [id, sum] : sums) {
    // The spot's cell nearest its centre, so the pointer lands on the spot itself.
    double cx = static_cast<double>(sum.first) / counts[id];
    double cy = static_cast<double>(sum.second) / counts[id];
    Spot best{id, 0, 0};
    double best_distance = 1e300;
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        if (p.SpotAt(x, y) != id) continue;
        double d = (x - cx) * (x - cx) + (y - cy) * (y - cy);
        if (d < best_distance) {
          best_distance = d;
          best = {id, x, y};
        }
      }
    }
    s.spots.push_back(best);
  }
}

bool ChartShown() {
  return core::AreaShown() && S().area.state == kGfxPicture && S().layers.empty() && !S().typing_on_chart;
}

// The arrow keys move the chart's pointer to the nearest spot that way; a step across rows
// weighs more than a step along the row, so Right stays in the row while there is a spot in it.
void MovePointerByKey(int key) {
  State& s = S();
  if (s.spots.empty()) return;
  auto& area = s.area;
  const Spot* from = nullptr;
  int fx = 0, fy = 0;
  if (s.pointer) {
    fx = s.pointer->first - area.column;
    fy = s.pointer->second - area.row;
    if (fx >= 0 && fy >= 0 && fx < area.picture.width && fy < area.picture.height) {
      int id = area.picture.SpotAt(fx, fy);
      for (const Spot& spot : s.spots) {
        if (spot.id == id) from = &spot;
      }
      if (from) {
        fx = from->x;
        fy = from->y;
      }
    } else {
      s.pointer.reset();
    }
  }
  const Spot* best = nullptr;
  if (!s.pointer) {
    best = &s.spots.front();
  } else {
    int best_score = 0;
    for (const Spot& spot : s.spots) {
      if (&spot == from) continue;
      int dx = spot.x - fx;
      int dy = spot.y - fy;
      int along = 0, across = 0;
      switch (key) {
        case kKeyRight:
          along = dx;
          across = 40 * std::abs(dy);
          break;
        case kKeyLeft:
          along = -dx;
          across = 40 * std::abs(dy);
          break;
        case kKeyDown:
          along = dy;
          across = 2 * std::abs(dx);
          break;
        case kKeyUp:
          along = -dy;
          across = 2 * std::abs(dx);
          break;
        default: return;
      }
      if (along <= 0) continue;
      int score = along + across;
      if (!best || score < best_score) {
        best = &spot;
        best_score = score;
      }
    }
  }
  if (best) {
    s.pointer = std::make_pair(area.column + best->x, area.row + best->y);
    s.queue.push_back({InputEvent::Move(s.pointer->first, s.pointer->second), ""});
  }
}

const std::string kPressText = "\xff\xff\x04\x01";
const std::string kDoubleClickText = "\xff\xff\x02\x01";

void AcceptPress(int column, int row) {
  State& s = S();
  auto cell = std::make_pair(column, row);
  if (s.pointer != cell) {
    // Whoever reads the pointer before taking the press must see where it happened.
    s.pointer = cell;
    s.queue.push_back({InputEvent::Move(column, row), ""});
    s.deferred_press = InputEvent::Press(column, row);
    return;
  }
  long long now = s.backend->NowMs();
  bool is_double = s.last_press == cell && now - s.last_press_ms <= kDoubleClickMs;
  // As the console reports it: the second press of a double-click comes as the double-click.
  if (is_double) {
    s.queue.push_back({InputEvent::Press(column, row), kDoubleClickText});
    s.last_press.reset();
  } else {
    s.queue.push_back({InputEvent::Press(column, row), kPressText});
    s.last_press = cell;
    s.last_press_ms = now;
  }
}

std::string KeyText(int key) {
  if (key >= kExtendedKey) return std::string{'\0', static_cast<char>(key - kExtendedKey)};
  return std::string(1, static_cast<char>(key));
}

void Accept(const InputEvent& event) {
  State& s = S();
  switch (event.kind) {
    case InputEvent::Kind::kResize: EnsureSize(); return;
    case InputEvent::Kind::kMove:
      s.pointer = std::make_pair(event.column, event.row);
      s.queue.push_back({event, ""});
      return;
    case InputEvent::Kind::kWheel:
      // No input text: only a list box scrolls by it.
      s.queue.push_back({event, ""});
      return;
    case InputEvent::Kind::kPress: AcceptPress(event.column, event.row); return;
    case InputEvent::Kind::kKey:
      if (ChartShown()) {
        if (event.key == kKeyUp || event.key == kKeyDown || event.key == kKeyLeft || event.key == kKeyRight) {
          MovePointerByKey(event.key);
          return;
        }
        if (event.key == kKeyEnter) {
          if (s.pointer) AcceptPress(s.pointer->first, s.pointer->second);
          return;
        }
      }
      s.queue.push_back({event, KeyText(event.key)});
      return;
  }
}

// Takes one event from the backend, if one comes within timeout_ms.
bool ReadOne(int timeout_ms) {
  core::Present();
  State& s = S();
  if (s.deferred_press) {
    // Nothing overtakes the press; a look that does not wait does not find it yet.
    if (timeout_ms == 0) return false;
    InputEvent press = *s.deferred_press;
    s.deferred_press.reset();
    AcceptPress(press.column, press.row);
    return true;
  }
  auto event = Waiting([&] { return s.backend->ReadEvent(timeout_ms); });
  if (timeout_ms != 0) s.shown_ms = s.backend->NowMs();
  CheckSignal();
  if (!event) return false;
  Accept(*event);
  return true;
}

void Drain() {
  for (int i = 0; i < kMostEventsDrained && ReadOne(0); ++i) {
  }
}

}  // namespace

void WaitForActivity(int timeout_ms) {
  CheckSignal();
  if (!S().queue.empty()) return;
  ReadOne(timeout_ms);
}

void Pause(int ms) {
  CheckSignal();
  core::Present();
  Waiting([&] {
    S().backend->Sleep(ms);
    return 0;
  });
  CheckSignal();
}

namespace core {

std::optional<Input> NextInput(int timeout_ms) {
  State& s = S();
  long long deadline = s.backend->NowMs() + timeout_ms;
  while (s.queue.empty()) {
    int wait = kTickMs;
    if (timeout_ms >= 0) {
      long long left = deadline - s.backend->NowMs();
      if (left <= 0) {
        ReadOne(0);
        break;
      }
      if (left < wait) wait = static_cast<int>(left);
    }
    ReadOne(wait);
  }
  if (s.queue.empty()) return std::nullopt;
  Input input = s.queue.front();
  s.queue.pop_front();
  return input;
}

bool TakeInputBurst(const std::function<bool(const Input&)>& take) {
  for (auto input = NextInput(-1); input; input = NextInput(0)) {
    if (!take(*input)) return false;
    if (DrawOverdue()) break;
  }
  return true;
}

std::optional<std::pair<int, int>> PointerCell() { return S().pointer; }

void PictureChanged() {
  BuildSpots();
  MarkDirty();
}

}  // namespace core
}  // namespace console

using console::S;

void console::SetTypingOnChart(bool on) { S().typing_on_chart = on; }

bool console::DrawOverdue() { return S().backend->NowMs() - S().shown_ms >= kLongestUndrawnMs; }

console::LineEdit console::EditLine(std::string& line, int key, std::size_t most) {
  if (key == kKeyEscape) return LineEdit::kClosed;
  if (key == kKeyEnter) return LineEdit::kEnter;
  if (key == '\b' || key == 0x7f) {
    if (line.empty()) return LineEdit::kClosed;
    line.pop_back();
    return LineEdit::kChanged;
  }
  if (key >= ' ' && key <= '~' && line.size() < most) {
    line += static_cast<char>(key);
    return LineEdit::kChanged;
  }
  return LineEdit::kIgnored;
}

void FlushInput() {
  console::Drain();
  S().queue.clear();
}

std::string PollInput() {
  auto& s = S();
  console::CheckSignal();
  // Pointer moves are no input: the pointer already stands where they put it. They are passed
  // over, so that a key or press that came in the same burst is found now and not lost to a flush
  // that follows. A move read here that takes the pointer elsewhere ends the look: the caller
  // looks at the pointer again before it takes what came after.
  for (int i = 0; i < console::kMostEventsDrained; ++i) {
    while (!s.queue.empty() && s.queue.front().text.empty()) s.queue.pop_front();
    if (!s.queue.empty()) break;
    const auto pointer = s.pointer;
    if (!console::ReadOne(0) || s.pointer != pointer) break;
  }
  while (!s.queue.empty() && s.queue.front().text.empty()) s.queue.pop_front();
  if (s.queue.empty()) return "";
  std::string text = s.queue.front().text;
  s.queue.pop_front();
  return text;
}

std::string WaitInput() {
  for (;;) {
    auto input = console::core::NextInput(-1);
    if (input && !input->text.empty()) return input->text;
  }
}
