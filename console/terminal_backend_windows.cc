// The Windows console: the viewer's own console window, through the console API. The only code
// that calls it.
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <string>
#include <vector>

#include "console/core.h"
#include "console/input_records_windows.h"
#include "console/session.h"
#include "console/terminal_backend.h"

namespace console {
namespace {

// What the console was like before the viewer changed it, for Restore and the crash handlers.
HANDLE g_input = INVALID_HANDLE_VALUE;
HANDLE g_output = INVALID_HANDLE_VALUE;
DWORD g_saved_input_mode = 0;
DWORD g_saved_output_mode = 0;
CONSOLE_SCREEN_BUFFER_INFO g_saved_buffer{};
CONSOLE_CURSOR_INFO g_saved_cursor{};
bool g_saved = false;

// Also called from the crash handlers: only console calls, no allocation.
void EmergencyRestore() {
  if (!g_saved) return;
  ::SetConsoleMode(g_input, g_saved_input_mode);
  ::SetConsoleMode(g_output, g_saved_output_mode);
  ::SetConsoleTextAttribute(g_output, g_saved_buffer.wAttributes);
  ::SetConsoleCursorInfo(g_output, &g_saved_cursor);
}

// Ctrl+Break, the window's close button, logoff and shutdown end the process; the console modes
// go back first, for a console the viewer shares with the program that started it.
BOOL WINAPI OnConsoleControl(DWORD) {
  EmergencyRestore();
  return FALSE;  // on to the system's own handling, which ends the process
}

// Sizes the buffer and the window to columns x rows: the window first shrinks to one cell, so
// that the buffer may become smaller than the window was.
bool SizeConsole(HANDLE output, int columns, int rows) {
  SMALL_RECT tiny = {0, 0, 0, 0};
  ::SetConsoleWindowInfo(output, TRUE, &tiny);
  const COORD size = {static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
  const bool buffer = ::SetConsoleScreenBufferSize(output, size) != 0;
  SMALL_RECT window = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
  const bool shown = ::SetConsoleWindowInfo(output, TRUE, &window) != 0;
  return buffer && shown;
}

// Puts the console window in the middle of the desktop work area (the desktop less the task
// bars); only its position changes.
void CentreWindow() {
  const HWND window = ::GetConsoleWindow();
  RECT frame{};
  RECT work{};
  if (window == nullptr || !::GetWindowRect(window, &frame) ||
      !::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0)) {
    return;
  }
  const long width = frame.right - frame.left;
  const long height = frame.bottom - frame.top;
  const long x = work.left + (work.right - work.left - width) / 2;
  const long y = work.top + (work.bottom - work.top - height) / 2;
  ::SetWindowPos(window, nullptr, static_cast<int>(x), static_cast<int>(y), 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

std::wstring Wide(const std::string& text) {
  if (text.empty()) return L"";
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

WCHAR ShownCharacter(char32_t ch) {
  if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0)) return L' ';
  if (ch > 0xFFFF) return L'?';
  return static_cast<WCHAR>(ch);
}

class Win32Backend : public Backend {
 public:
  Win32Backend(HANDLE input, HANDLE output) : input_(input), output_(output) {
    input_state_.code_page = ::GetConsoleCP();
  }
  ~Win32Backend() override { Restore(); }

  void Present(const Frame& frame) override {
    std::vector<CHAR_INFO> cells(frame.cells.size());
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const Cell& cell = frame.cells[i];
      cells[i].Char.UnicodeChar = ShownCharacter(cell.ch);
      // The console's own colour numbers: foreground in the low four bits, background above.
      cells[i].Attributes = static_cast<WORD>((cell.fg & 15) | ((cell.bg & 15) << 4));
    }
    Write(cells, kColumns, kRows);
    const COORD cursor = {static_cast<SHORT>(frame.cursor_column - 1),
                          static_cast<SHORT>(frame.cursor_row - 1)};
    ::SetConsoleCursorPosition(output_, cursor);
    SetCursorShown(frame.cursor_visible);
  }

  void PresentMessage(const std::vector<std::string>& lines) override {
    const auto [columns, rows] = Size();
    if (columns <= 0 || rows <= 0) return;
    std::vector<CHAR_INFO> cells(static_cast<std::size_t>(columns) * static_cast<std::size_t>(rows));
    for (CHAR_INFO& cell : cells) {
      cell.Char.UnicodeChar = L' ';
      cell.Attributes = FOREGROUND_RED | FOREGROUND_GREEN | FOREGROUND_BLUE;
    }
    for (std::size_t row = 0; row < lines.size() && row < static_cast<std::size_t>(rows); ++row) {
      const std::string& line = lines[row];
      for (std::size_t column = 0; column < line.size() && column < static_cast<std::size_t>(columns);
           ++column) {
        cells[row * static_cast<std::size_t>(columns) + column].Char.UnicodeChar = ShownCharacter(
            static_cast<unsigned char>(line[column]));
      }
    }
    Write(cells, columns, rows);
    SetCursorShown(false);
  }

  void Invalidate() override {}  // every frame is written whole

  void SetTitle(const std::string& title) override { ::SetConsoleTitleW(Wide(title).c_str()); }

  std::optional<InputEvent> ReadEvent(int timeout_ms) override {
    const ULONGLONG start = ::GetTickCount64();
    while (true) {
      DWORD wait = INFINITE;
      if (timeout_ms >= 0) {
        const ULONGLONG spent = ::GetTickCount64() - start;
        if (spent >= static_cast<ULONGLONG>(timeout_ms)) return std::nullopt;
        wait = static_cast<DWORD>(static_cast<ULONGLONG>(timeout_ms) - spent);
      } else {
        wait = 250;  // a tick at a time, so that a signal is seen
      }
      if (::WaitForSingleObject(input_, wait) != WAIT_OBJECT_0) {
        if (timeout_ms < 0 && PendingSignal() == 0) continue;
        return std::nullopt;
      }
      INPUT_RECORD record{};
      DWORD read = 0;
      if (!::ReadConsoleInputW(input_, &record, 1, &read) || read == 0) continue;
      if (auto event = TranslateInputRecord(record, input_state_)) {
        if (event->kind == InputEvent::Kind::kResize) {
          const auto [columns, rows] = Size();
          return InputEvent::Resize(columns, rows);
        }
        return event;
      }
    }
  }

  void Sleep(int ms) override { ::Sleep(static_cast<DWORD>(ms < 0 ? 0 : ms)); }
  long long NowMs() override { return static_cast<long long>(::GetTickCount64()); }

  std::pair<int, int> Size() override {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!::GetConsoleScreenBufferInfo(output_, &info)) return {0, 0};
    // What the window shows, within the buffer.
    const int columns = info.srWindow.Right - info.srWindow.Left + 1;
    const int rows = info.srWindow.Bottom - info.srWindow.Top + 1;
    return {std::min<int>(columns, info.dwSize.X), std::min<int>(rows, info.dwSize.Y)};
  }

  void Restore() override {
    if (restored_) return;
    restored_ = true;
    EmergencyRestore();
    // The buffer as it was, and a clean page with the cursor at its top.
    if (g_saved) {
      SizeConsole(output_, g_saved_buffer.dwSize.X, g_saved_buffer.dwSize.Y);
      ::SetConsoleWindowInfo(output_, TRUE, &g_saved_buffer.srWindow);
    }
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (::GetConsoleScreenBufferInfo(output_, &info)) {
      const DWORD cells = static_cast<DWORD>(info.dwSize.X) * static_cast<DWORD>(info.dwSize.Y);
      DWORD done = 0;
      ::FillConsoleOutputCharacterW(output_, L' ', cells, {0, 0}, &done);
      ::FillConsoleOutputAttribute(output_, g_saved_buffer.wAttributes, cells, {0, 0}, &done);
      ::SetConsoleCursorPosition(output_, {0, 0});
    }
  }

  bool OpenDocument(const std::string& path) override {
    // No waiting, and the result is not looked at.
    ::ShellExecuteW(nullptr, L"open", Wide(path).c_str(), nullptr, nullptr, SW_SHOWNORMAL);
    return true;
  }
  bool OpensDocuments() const override { return true; }

 private:
  void Write(std::vector<CHAR_INFO>& cells, int columns, int rows) {
    const COORD size = {static_cast<SHORT>(columns), static_cast<SHORT>(rows)};
    SMALL_RECT area = {0, 0, static_cast<SHORT>(columns - 1), static_cast<SHORT>(rows - 1)};
    ::WriteConsoleOutputW(output_, cells.data(), size, {0, 0}, &area);
  }

  void SetCursorShown(bool visible) {
    CONSOLE_CURSOR_INFO cursor = g_saved_cursor;
    if (cursor.dwSize == 0) cursor.dwSize = 25;
    cursor.bVisible = visible ? TRUE : FALSE;
    ::SetConsoleCursorInfo(output_, &cursor);
  }

  HANDLE input_;
  HANDLE output_;
  Win32InputState input_state_;
  bool restored_ = false;
};

}  // namespace

std::unique_ptr<Backend> OpenTerminal(std::string* error) {
  const HANDLE input = ::GetStdHandle(STD_INPUT_HANDLE);
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD input_mode = 0;
  DWORD output_mode = 0;
  if (input == INVALID_HANDLE_VALUE || output == INVALID_HANDLE_VALUE ||
      !::GetConsoleMode(input, &input_mode) || !::GetConsoleMode(output, &output_mode)) {
    *error = "Tarvik_Viewer needs a console: standard input and output must both be one.";
    return nullptr;
  }
  g_input = input;
  g_output = output;
  g_saved_input_mode = input_mode;
  g_saved_output_mode = output_mode;
  ::GetConsoleScreenBufferInfo(output, &g_saved_buffer);
  ::GetConsoleCursorInfo(output, &g_saved_cursor);
  g_saved = true;
  core::SetEmergencyRestore(EmergencyRestore);
  ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);

  // Quick-edit off: with it on, a click starts a text selection instead of reaching the viewer.
  // The extended-flags setting alone, then mouse input (and window size changes, for the
  // too-small screen).
  ::SetConsoleMode(input, ENABLE_EXTENDED_FLAGS);
  SizeConsole(output, kColumns, kRows);
  CentreWindow();
  ::SetConsoleMode(input, ENABLE_EXTENDED_FLAGS | ENABLE_MOUSE_INPUT | ENABLE_WINDOW_INPUT);
  // The console's own processing of output (line wrapping at the right edge) stays as it was;
  // whole frames are written cell by cell.
  ::FlushConsoleInputBuffer(input);
  return std::make_unique<Win32Backend>(input, output);
}

}  // namespace console
