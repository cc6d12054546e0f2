// The screen services and the state they share with the kits: the console text, the graphics
// area, the box layers, the pointer and the input queue. Every rule of the console lives here, so
// the terminal and the in-memory screen behave alike.
#include <atomic>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "console/core.h"
#include "console/screen.h"
#include "console/session.h"

namespace console {
namespace {

constexpr int kDoubleClickMs = 500;
// The longest a wait blocks before it looks at signals and redraw requests again.
constexpr int kTickMs = 250;
// Bounds a drain of pending input, so a terminal that floods input cannot hold the caller.
constexpr int kMostEventsDrained = 4096;

struct Spot {
  int id = 0;
  int x = 0;  // cell in the area, 0-based
  int y = 0;
};

struct State {
  Backend* backend = nullptr;
  CellGrid text{};
  int row = 1;
  int column = 1;
  bool pending_wrap = false;  // the last column was written; the next character starts a new row
  int fg = 7;
  int bg = 0;
  bool cursor_visible = true;
  std::deque<core::Input> queue;
  std::optional<std::pair<int, int>> pointer;
  long long last_press_ms = 0;
  std::optional<std::pair<int, int>> last_press;
  // A press that came where the pointer was not: the pointer moves there first, and the press
  // itself comes at the next wait, as if it had followed the move a moment later.
  std::optional<InputEvent> deferred_press;
  core::GraphicsArea area;
  std::vector<Spot> spots;
  std::map<std::string, Picture> pictures;
  std::vector<std::vector<std::optional<Cell>>> layers;
  bool dirty = true;
};

State& S() {
  static State state;
  return state;
}

std::atomic<bool> g_refresh_requested{false};
volatile std::sig_atomic_t g_signal = 0;
// Set while the main thread waits in the backend for input or time: a signal that comes then is
// taken up by the wait. One that comes while the program computes ends the run from its handler.
volatile std::sig_atomic_t g_waiting = 0;
// TSTP (Ctrl+Z) and CONT came: the next wait puts the terminal back and stops, or sets it up
// again and redraws.
volatile std::sig_atomic_t g_suspend = 0;
volatile std::sig_atomic_t g_continued = 0;
ExitHook g_exit_hook = nullptr;
ExitHook g_signal_cleanup = nullptr;

Cell Blank() { return Cell{U' ', static_cast<std::uint8_t>(S().fg), static_cast<std::uint8_t>(S().bg)}; }

void ScrollUp() {
  auto& text = S().text;
  for (int r = 1; r < kRows; ++r) {
    for (int c = 1; c <= kColumns; ++c) text[CellIndex(r, c)] = text[CellIndex(r + 1, c)];
  }
  for (int c = 1; c <= kColumns; ++c) text[CellIndex(kRows, c)] = Blank();
}

void NextRow() {
  State& s = S();
  s.column = 1;
  s.pending_wrap = false;
  if (s.row == kRows) {
    ScrollUp();
  } else {
    ++s.row;
  }
}

void Suspend();
void Resume();

// Looked at after every wait: a signal ends the run; TSTP and CONT are served here, where the
// terminal can be put back and set up again.
void CheckSignal() {
  if (g_signal != 0) Leave(128 + g_signal);
  if (g_suspend != 0) Suspend();
  if (g_continued != 0) Resume();
}

// A backend call that waits: signals that come meanwhile are left to CheckSignal.
template <typename Call>
auto Waiting(Call call) {
  g_waiting = 1;
  auto result = call();
  g_waiting = 0;
  return result;
}

// While the terminal is smaller than the console, only a message shows; everything waits for the
// terminal to grow, or for Escape, which ends the run.
void EnsureSize() {
  State& s = S();
  for (;;) {
    auto [columns, rows] = s.backend->Size();
    if (columns >= kColumns && rows >= kRows) break;
    s.backend->PresentMessage({
        "Tarvik_Viewer needs a terminal of at least " + std::to_string(kColumns) + " columns x " +
            std::to_string(kRows) + " rows;",
        "this one has " + std::to_string(columns) + " x " + std::to_string(rows) + ".",
        "Make it larger, or press Escape to leave.",
    });
    auto event = Waiting([&] { return s.backend->ReadEvent(kTickMs); });
    CheckSignal();
    if (event && event->kind == InputEvent::Kind::kKey && event->key == kKeyEscape) Leave(0);
  }
  s.backend->Invalidate();
  s.dirty = true;
}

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

bool ChartShown() { return core::AreaShown() && S().area.state == 5 && S().layers.empty(); }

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
        case kKeyRight: along = dx; across = 40 * std::abs(dy); break;
        case kKeyLeft: along = -dx; across = 40 * std::abs(dy); break;
        case kKeyDown: along = dy; across = 2 * std::abs(dx); break;
        case kKeyUp: along = -dy; across = 2 * std::abs(dx); break;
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
    case InputEvent::Kind::kResize:
      EnsureSize();
      return;
    case InputEvent::Kind::kMove:
      s.pointer = std::make_pair(event.column, event.row);
      s.queue.push_back({event, ""});
      return;
    case InputEvent::Kind::kPress:
      AcceptPress(event.column, event.row);
      return;
    case InputEvent::Kind::kKey:
      if (ChartShown()) {
        if (event.key == kKeyUp || event.key == kKeyDown || event.key == kKeyLeft ||
            event.key == kKeyRight) {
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

// ---- session ----

void Attach(Backend* backend) {
  State& s = S();
  s = State{};
  s.backend = backend;
  for (auto& cell : s.text) cell = Blank();
  g_refresh_requested = false;
  if (backend) EnsureSize();
}

Backend* AttachedBackend() { return S().backend; }

void SetExitHook(ExitHook hook) { g_exit_hook = hook; }

void SetSignalCleanup(ExitHook cleanup) { g_signal_cleanup = cleanup; }

int PendingSignal() { return g_signal; }

bool core::Interrupted() { return g_signal != 0 || g_suspend != 0 || g_continued != 0; }

void core::NoteTerminalGone() {
#ifdef _WIN32
  if (g_signal == 0) g_signal = SIGTERM;
#else
  if (g_signal == 0) g_signal = SIGHUP;
#endif
}

namespace {

void (*g_emergency_restore)() = nullptr;

#ifdef _WIN32
// The runtime calls it on a thread of its own; the main thread's next wait ends the run.
extern "C" void OnStopSignal(int sig) { g_signal = sig; }
#else
// In a wait the wait ends the run in order (the exit hook, the terminal restored, the signal
// raised again). In the middle of a computation there is no waiting for it to end: the terminal
// is put back from here, with async-signal-safe calls only, and the signal's own action ends the
// process as soon as the handler returns. The case file loses nothing: each of its lines is
// written whole as it is finished.
extern "C" void OnStopSignal(int sig) {
  if (g_signal == 0) g_signal = sig;
  if (g_waiting) return;
  if (g_signal_cleanup) g_signal_cleanup();
  if (g_emergency_restore) g_emergency_restore();
  struct sigaction default_action = {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  sigaction(sig, &default_action, nullptr);
  raise(sig);  // blocked until the handler returns, then the default action
}

extern "C" void OnSuspendSignal(int) { g_suspend = 1; }
extern "C" void OnContinueSignal(int) { g_continued = 1; }
#endif

#ifdef _WIN32
// The C runtime's signals: INT (Ctrl+C, when the console hands it on as a signal), TERM, and the
// crash signals. Closing the console window ends the process without any of them.
void (*g_previous_crash_handlers[32])(int) = {};

extern "C" void OnCrashSignal(int sig) {
  if (g_emergency_restore) g_emergency_restore();
  std::signal(sig, g_previous_crash_handlers[sig] ? g_previous_crash_handlers[sig] : SIG_DFL);
  std::raise(sig);
}
#else
struct sigaction g_previous_crash_actions[32];

extern "C" void OnCrashSignal(int sig) {
  if (g_emergency_restore) g_emergency_restore();
  sigaction(sig, &g_previous_crash_actions[sig], nullptr);
  raise(sig);
}
#endif

}  // namespace

void core::SetEmergencyRestore(void (*restore)()) { g_emergency_restore = restore; }

#ifdef _WIN32
void InstallSignalHandlers() {
  for (int sig : {SIGINT, SIGTERM}) std::signal(sig, OnStopSignal);
  for (int sig : {SIGSEGV, SIGFPE, SIGILL, SIGABRT}) {
    auto previous = std::signal(sig, OnCrashSignal);
    g_previous_crash_handlers[sig] = previous == SIG_ERR ? nullptr : previous;
  }
}
#else
void InstallSignalHandlers() {
  struct sigaction action = {};
  action.sa_handler = OnStopSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no restart: a wait in progress wakes at once
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &action, nullptr);
  action.sa_handler = OnSuspendSignal;
  sigaction(SIGTSTP, &action, nullptr);
  action.sa_handler = OnContinueSignal;
  sigaction(SIGCONT, &action, nullptr);
  // A file that reaches its size limit is a write error the program reports, not its end.
  std::signal(SIGXFSZ, SIG_IGN);
  struct sigaction crash = {};
  crash.sa_handler = OnCrashSignal;
  sigemptyset(&crash.sa_mask);
  crash.sa_flags = SA_RESETHAND;
  for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) {
    sigaction(sig, &crash, &g_previous_crash_actions[sig]);
  }
}
#endif

namespace {

#ifdef _WIN32
void Suspend() { g_suspend = 0; }
void Resume() { g_continued = 0; }
#else
// Ctrl+Z: the terminal as it was found while the program is stopped, then set up again.
void Suspend() {
  g_suspend = 0;
  g_continued = 0;
  Backend* backend = S().backend;
  if (backend) backend->Suspend();
  // A shell around the program may have stopped first and taken the terminal back, so that
  // putting the terminal back stopped the program already (TTOU) and fg continued it: then it
  // does not stop again.
  if (g_continued == 0) {
    struct sigaction own = {}, stop = {};
    stop.sa_handler = SIG_DFL;
    sigemptyset(&stop.sa_mask);
    sigaction(SIGTSTP, &stop, &own);
    raise(SIGTSTP);  // stops here until CONT
    sigaction(SIGTSTP, &own, nullptr);
  }
  Resume();
}

// CONT, after Ctrl+Z or a stop from outside: whatever the terminal went through meanwhile, it is
// set up again and the whole screen drawn anew.
void Resume() {
  g_continued = 0;
  State& s = S();
  if (!s.backend) return;
  s.backend->Resume();
  s.backend->Invalidate();
  s.dirty = true;
  auto [columns, rows] = s.backend->Size();
  if (columns < kColumns || rows < kRows) EnsureSize();
}
#endif

}  // namespace

void Leave(int status) {
  static bool leaving = false;
  if (leaving) std::_Exit(status);
  leaving = true;
  if (g_exit_hook) g_exit_hook();
  if (S().backend) S().backend->Restore();
  int sig = g_signal;
  if (sig != 0) {
    std::signal(sig, SIG_DFL);
    std::raise(sig);
  }
  std::exit(status);
}

// ---- the services ----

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

GraphicsArea& Area() { return S().area; }

bool AreaShown() {
  const GraphicsArea& area = S().area;
  return area.exists && (area.state == 5 || area.state == 2);
}

std::optional<std::pair<int, int>> PointerCell() { return S().pointer; }

const Picture* FindPicture(const std::string& path) {
  auto it = S().pictures.find(path);
  return it == S().pictures.end() ? nullptr : &it->second;
}

void RequestRefresh() { g_refresh_requested = true; }

void PictureChanged() {
  BuildSpots();
  MarkDirty();
}

void PushLayer() {
  S().layers.emplace_back(static_cast<std::size_t>(kColumns * kRows));
  MarkDirty();
}

void PopLayer() {
  if (!S().layers.empty()) S().layers.pop_back();
  MarkDirty();
}

void LayerPut(int row, int column, std::u32string_view text, int fg, int bg) {
  if (S().layers.empty() || row < 1 || row > kRows) return;
  auto& layer = S().layers.back();
  for (char32_t ch : text) {
    if (column >= 1 && column <= kColumns) {
      layer[CellIndex(row, column)] =
          Cell{ch, static_cast<std::uint8_t>(fg), static_cast<std::uint8_t>(bg)};
    }
    ++column;
  }
  MarkDirty();
}

void LayerPut(int row, int column, std::string_view text, int fg, int bg) {
  std::u32string wide;
  for (char c : text) wide.push_back(static_cast<unsigned char>(c));
  LayerPut(row, column, wide, fg, bg);
}

void LayerFill(int row, int column, int width, int height, int fg, int bg) {
  std::string blanks(static_cast<std::size_t>(std::max(width, 0)), ' ');
  for (int r = row; r < row + height; ++r) LayerPut(r, column, blanks, fg, bg);
}

void MarkDirty() { S().dirty = true; }

void Present() {
  State& s = S();
  if (g_refresh_requested.exchange(false)) s.dirty = true;
  if (!s.dirty || !s.backend) return;
  s.dirty = false;
  Frame frame;
  frame.cells = s.text;
  if (AreaShown()) {
    const GraphicsArea& area = s.area;
    for (int y = 0; y < area.height; ++y) {
      for (int x = 0; x < area.width; ++x) {
        int row = area.row + y;
        int column = area.column + x;
        if (row < 1 || row > kRows || column < 1 || column > kColumns) continue;
        Cell cell{U' ', 15, 1};
        if (x < area.picture.width && y < area.picture.height) cell = area.picture.At(x, y);
        frame.cells[CellIndex(row, column)] = cell;
      }
    }
  }
  for (const auto& layer : s.layers) {
    for (std::size_t i = 0; i < layer.size(); ++i) {
      if (layer[i]) frame.cells[i] = *layer[i];
    }
  }
  frame.cursor_visible = s.cursor_visible;
  frame.cursor_row = s.row;
  frame.cursor_column = s.column;
  s.backend->Present(frame);
}

}  // namespace core
}  // namespace console

using console::S;

void Locate(int row, int column) {
  auto& s = S();
  if (row >= 1 && row <= console::kRows) s.row = row;
  if (column >= 1 && column <= console::kColumns) s.column = column;
  s.pending_wrap = false;
  console::core::MarkDirty();
}

void SetColor(int foreground, int background) {
  if (foreground >= 0 && foreground <= 15) S().fg = foreground;
  if (background >= 0 && background <= 15) S().bg = background;
}

void PrintText(std::string_view text) {
  auto& s = S();
  for (char c : text) {
    if (s.pending_wrap) console::NextRow();
    s.text[console::CellIndex(s.row, s.column)] =
        console::Cell{static_cast<unsigned char>(c), static_cast<std::uint8_t>(s.fg),
                      static_cast<std::uint8_t>(s.bg)};
    if (s.column == console::kColumns) {
      s.pending_wrap = true;
    } else {
      ++s.column;
    }
  }
  console::core::MarkDirty();
}

void PrintLine(std::string_view text) {
  PrintText(text);
  console::NextRow();
  console::core::MarkDirty();
}

void ClearScreen() {
  auto& s = S();
  for (auto& cell : s.text) cell = console::Blank();
  s.row = 1;
  s.column = 1;
  s.pending_wrap = false;
  console::core::MarkDirty();
}

void HideCursor() {
  S().cursor_visible = false;
  console::core::MarkDirty();
}

void ShowCursor() {
  S().cursor_visible = true;
  console::core::MarkDirty();
}

void SetTitle(std::string_view text) { S().backend->SetTitle(std::string(text)); }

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

void console::RegisterPicture(const std::string& path, Picture picture) {
  S().pictures[path] = std::move(picture);
}
