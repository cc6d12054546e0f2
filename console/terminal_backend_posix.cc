#include "console/terminal_backend.h"

#include <curses.h>
#include <langinfo.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <clocale>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <thread>

#include "console/core.h"
#include "console/input_decoder.h"
#include "console/terminal_look.h"

namespace console {
namespace {

// Mouse: any-event tracking (1003) so moves are reported, in SGR form (1006) so columns past 223
// work. Many terminfo entries only know 1000, so both are switched by hand.
constexpr std::string_view kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr std::string_view kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1000l";
constexpr std::string_view kResizeRequest = "\x1b[8;41;114t";
// What any exit leaves behind: mouse reports off, cursor shown, colours reset.
constexpr std::string_view kLeaveTerminal = "\x1b[?1006l\x1b[?1003l\x1b[?1000l\x1b[?25h\x1b[0m";
// After an Escape byte, how long to wait for the rest of a sequence.
constexpr int kEscapeWaitMs = 25;
// The longest one look at the input blocks, so that signals are seen.
constexpr int kLongestBlockMs = 250;

struct termios g_saved_termios;
bool g_have_saved_termios = false;

// Flow control: the terminal's driver takes Ctrl+S as "stop the output" and Ctrl+Q as "go on".
// Left on, a Ctrl+S freezes the screen, and Escape with it, until a Ctrl+Q nobody knows to type.
constexpr tcflag_t kFlowControl = IXON | IXOFF;

void WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (n <= 0) return;  // a dead terminal: nothing more to do
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

// Flow control off, so that Ctrl+S and Ctrl+Q come in as keys. Curses takes the modes so made as
// the program's own: every mode it sets from then on, and its reset_prog_mode after a stop, keep
// flow control off. TCSANOW, not a drain first: output that a Ctrl+S typed before the start has
// stopped would never drain; taking flow control off lets it go on.
void FlowControlOff() {
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  modes.c_iflag &= ~kFlowControl;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  def_prog_mode();
}

// The terminal's own flow control as it was found, whatever modes curses put back before this.
void FlowControlAsFound() {
  if (!g_have_saved_termios) return;
  struct termios modes;
  if (tcgetattr(STDIN_FILENO, &modes) != 0) return;
  const tcflag_t found = g_saved_termios.c_iflag & kFlowControl;
  if ((modes.c_iflag & kFlowControl) == found) return;
  modes.c_iflag = (modes.c_iflag & ~kFlowControl) | found;
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
}

// Only async-signal-safe calls: it runs from the crash handler.
void EmergencyRestore() {
  WriteAll(kLeaveTerminal);
  WriteAll("\x1b[?1049l\r\n");
  if (g_have_saved_termios) tcsetattr(STDIN_FILENO, TCSANOW, &g_saved_termios);
}

char32_t AsciiFallback(char32_t ch) {
  switch (ch) {
    case U'┌':
    case U'┐':
    case U'└':
    case U'┘': return U'+';
    case U'─': return U'-';
    case U'│': return U'|';
    case U'▲': return U'^';
    case U'▼': return U'v';
    default: return ch < 0x80 ? ch : U'?';
  }
}

class TerminalBackend : public Backend {
 public:
  TerminalBackend(SCREEN* screen, bool utf8) : screen_(screen), utf8_(utf8) {
    const bool colours = has_colors() && start_color() == OK;
    colours_ = !colours       ? TerminalColours::kNone
               : COLORS >= 16 ? TerminalColours::kSixteen
                              : TerminalColours::kEight;
    reverse_ = (termattrs() & A_REVERSE) != 0;
    cbreak();
    noecho();
    nonl();
    intrflush(stdscr, FALSE);
    keypad(stdscr, FALSE);  // every byte comes to DecodeInput, escape sequences included
    meta(stdscr, TRUE);
    FlowControlOff();
    curs_set(0);
    refresh();
    WriteAll(kMouseOn);
    WriteAll(kResizeRequest);
    core::SetEmergencyRestore(EmergencyRestore);
  }

  ~TerminalBackend() override { Restore(); }

  void Present(const Frame& frame) override {
    if (ended_) return;
    bool changed = !valid_;
    for (int r = 1; r <= kRows; ++r) {
      for (int c = 1; c <= kColumns; ++c) {
        const Cell& cell = frame.cells[CellIndex(r, c)];
        Cell& shown = shown_[CellIndex(r, c)];
        if (valid_ && shown == cell) continue;
        shown = cell;
        Put(r, c, cell);
        changed = true;
      }
    }
    // The redraw requests come four times a second; most change nothing and send nothing.
    if (!changed && frame.cursor_visible == cursor_visible_ && frame.cursor_row == cursor_row_ &&
        frame.cursor_column == cursor_column_) {
      return;
    }
    valid_ = true;
    if (frame.cursor_visible != cursor_visible_) curs_set(frame.cursor_visible ? 1 : 0);
    cursor_visible_ = frame.cursor_visible;
    cursor_row_ = frame.cursor_row;
    cursor_column_ = frame.cursor_column;
    move(frame.cursor_row - 1, std::min(frame.cursor_column, kColumns) - 1);
    wnoutrefresh(stdscr);
    doupdate();
  }

  void PresentMessage(const std::vector<std::string>& lines) override {
    if (ended_) return;
    attrset(A_NORMAL);
    if (colours_ != TerminalColours::kNone) bkgdset(' ');
    erase();
    int row = 0;
    for (const std::string& line : lines) {
      mvaddnstr(row++, 0, line.c_str(), std::max(COLS - 1, 1));
    }
    wnoutrefresh(stdscr);
    doupdate();
    valid_ = false;
  }

  void Invalidate() override {
    valid_ = false;
    if (!ended_) clearok(curscr, TRUE);
  }

  void SetTitle(const std::string& title) override {
    if (ended_) return;
    std::string clean;
    for (char c : title) clean.push_back(static_cast<unsigned char>(c) < 0x20 || c == 0x7F ? ' ' : c);
    WriteAll("\x1b]2;" + clean + "\x07");
  }

  std::optional<InputEvent> ReadEvent(int timeout_ms) override {
    if (ended_) return std::nullopt;
    auto deadline = Clock::now() + std::chrono::milliseconds(std::max(timeout_ms, 0));
    for (;;) {
      if (!pending_.empty()) {
        DecodeResult result = DecodeInput(pending_, false);
        if (result.status == DecodeStatus::kIncomplete) {
          int more = ReadByte(kEscapeWaitMs);
          if (more == KEY_RESIZE) return ResizeEvent();
          if (more == kGone) return std::nullopt;
          if (more >= 0) {
            pending_.push_back(static_cast<char>(more));
            continue;
          }
          result = DecodeInput(pending_, true);
        }
        pending_.erase(0, result.consumed);
        if (result.event) return result.event;
        continue;
      }
      int wait = -1;
      if (timeout_ms >= 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        wait = static_cast<int>(std::max<long long>(left.count(), 0));
      }
      if (core::Interrupted()) return std::nullopt;
      int byte = ReadByte(wait);
      if (byte == KEY_RESIZE) return ResizeEvent();
      if (byte == kGone) return std::nullopt;
      if (byte < 0) {
        if (timeout_ms < 0) continue;
        if (Clock::now() >= deadline) return std::nullopt;
        continue;  // woken early (a signal): the caller looks at it through its next wait
      }
      pending_.push_back(static_cast<char>(byte));
    }
  }

  void Sleep(int ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

  long long NowMs() override {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
  }

  std::pair<int, int> Size() override { return {COLS, LINES}; }

  void Suspend() override {
    if (ended_) return;
    // What the shell sees first, also if the terminal modes cannot be put back yet.
    WriteAll(kLeaveTerminal);
    WriteAll("\x1b[?1049l");
    endwin();
    FlowControlAsFound();
  }

  void Resume() override {
    if (ended_) return;
    reset_prog_mode();
    // Whatever the terminal went through while the program was stopped.
    FlowControlOff();
    refresh();
    WriteAll(kMouseOn);
    curs_set(cursor_visible_ ? 1 : 0);
    Invalidate();
  }

  void Restore() override {
    if (ended_) return;
    ended_ = true;
    core::SetEmergencyRestore(nullptr);
    endwin();
    FlowControlAsFound();
    WriteAll(kLeaveTerminal);
    delscreen(screen_);
  }

 private:
  using Clock = std::chrono::steady_clock;

  static constexpr int kGone = -2;

  // One byte, KEY_RESIZE, -1 when none came within wait_ms (negative: up to a tick, so that
  // signals are seen), or kGone when the terminal is gone: its line hung up, or its input at an
  // end (readable, yet nothing to read), as when the terminal closes without a HUP reaching us.
  int ReadByte(int wait_ms) {
    if (ahead_at_ < ahead_.size()) return static_cast<unsigned char>(ahead_[ahead_at_++]);
    timeout(0);
    int c = getch();  // what curses holds already, and a resize it has seen
    if (c == ERR) {
      pollfd input{STDIN_FILENO, POLLIN, 0};
      int ready = ::poll(&input, 1, wait_ms < 0 ? kLongestBlockMs : std::min(wait_ms, kLongestBlockMs));
      if (ready <= 0) return -1;  // the time is up, or a signal came
      c = getch();
      if (c == ERR) {
        // Readable or hung up, and still nothing: twice in a row is no accident.
        if (++empty_reads_ >= 2 || (input.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
          core::NoteTerminalGone();
          return kGone;
        }
        return -1;
      }
    }
    empty_reads_ = 0;
    if (c == KEY_RESIZE) return KEY_RESIZE;
    ReadAhead();
    return c & 0xFF;
  }

  // What else has come already, read at once: a paste is a few reads of the terminal, not one
  // a byte. Curses holds none of it, since without keypad it reads a byte at a time; a resize
  // meanwhile is seen at the next getch, once these bytes are taken.
  void ReadAhead() {
    ahead_.clear();
    ahead_at_ = 0;
    pollfd input{STDIN_FILENO, POLLIN, 0};
    if (::poll(&input, 1, 0) <= 0 || (input.revents & POLLIN) == 0) return;
    char buffer[4096];
    ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (n > 0) ahead_.assign(buffer, static_cast<std::size_t>(n));
  }

  InputEvent ResizeEvent() { return InputEvent::Resize(COLS, LINES); }

  void Put(int row, int column, const Cell& cell) {
    char32_t ch = cell.ch;
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) ch = U' ';
    if (!utf8_) ch = AsciiFallback(ch);
    const TerminalLook look = LookOnTerminal(cell.fg, cell.bg, colours_, reverse_);
    attr_t attrs = A_NORMAL;
    if (look.bold) attrs |= A_BOLD;
    if (look.reverse) attrs |= A_REVERSE;
    int pair = 0;
    if (colours_ != TerminalColours::kNone) {
      pair = alloc_pair(look.fg, look.bg);
      if (pair < 0) pair = 0;
    }
    wchar_t text[2] = {static_cast<wchar_t>(ch), L'\0'};
    cchar_t cc;
    setcchar(&cc, text, attrs, 0, &pair);
    mvadd_wch(row - 1, column - 1, &cc);
  }

  SCREEN* screen_;
  bool utf8_;
  TerminalColours colours_ = TerminalColours::kNone;
  bool reverse_ = false;  // the terminal has reverse video
  int empty_reads_ = 0;
  bool ended_ = false;
  bool valid_ = false;
  bool cursor_visible_ = false;  // curses starts with it hidden (curs_set(0) above)
  int cursor_row_ = 0;
  int cursor_column_ = 0;
  CellGrid shown_{};
  std::string pending_;
  std::string ahead_;  // bytes read past the one getch gave (ReadAhead), from ahead_at_ on
  std::size_t ahead_at_ = 0;
};

}  // namespace

std::unique_ptr<Backend> OpenTerminal(std::string* error) {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *error = "Tarvik_Viewer needs a terminal: standard input and output must both be one.";
    return nullptr;
  }
  const char* term = std::getenv("TERM");
  if (term == nullptr || *term == '\0' || std::strcmp(term, "dumb") == 0) {
    *error = std::string("Tarvik_Viewer needs a terminal with a cursor and colours; TERM is ") +
             (term && *term ? "\"" + std::string(term) + "\"" : "not set") + ".";
    return nullptr;
  }
  std::setlocale(LC_CTYPE, "");
  bool utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  if (tcgetattr(STDIN_FILENO, &g_saved_termios) == 0) g_have_saved_termios = true;
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    *error = "Tarvik_Viewer can't use this terminal: TERM \"" + std::string(term) +
             "\" is not a terminal type this system knows.";
    return nullptr;
  }
  set_term(screen);
  // Escape sequences are told from a lone Escape by DecodeInput; curses waits on none.
  set_escdelay(kEscapeWaitMs);
  return std::make_unique<TerminalBackend>(screen, utf8);
}

}  // namespace console
