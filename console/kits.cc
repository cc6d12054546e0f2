#include "console/kits.h"

#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "console/core.h"
#include "console/screen.h"
#include "console/session.h"

namespace console {
namespace {

constexpr int kBoxFg = 0;
constexpr int kBoxBg = 7;
constexpr int kHighlightFg = 15;
constexpr int kHighlightBg = 1;

struct Box {
  int row = 0;
  int column = 0;
  int width = 0;   // outside size, borders included
  int height = 0;
};

Box CentredBox(int inner_width, int inner_height) {
  Box box;
  box.width = std::min(inner_width + 4, kColumns);
  box.height = std::min(inner_height + 2, kRows);
  box.column = (kColumns - box.width) / 2 + 1;
  box.row = (kRows - box.height) / 2 + 1;
  return box;
}

std::string Fit(std::string_view text, int width) {
  std::string out(text.substr(0, static_cast<std::size_t>(std::max(width, 0))));
  out.resize(static_cast<std::size_t>(std::max(width, 0)), ' ');
  return out;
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

bool IsKey(const core::Input& input, int key) {
  return input.event.kind == InputEvent::Kind::kKey && input.event.key == key;
}

bool IsPress(const core::Input& input) {
  return input.event.kind == InputEvent::Kind::kPress;  // a press or a double-click
}

bool Inside(const core::Input& input, int row, int column, int width) {
  return input.event.row == row && input.event.column >= column &&
         input.event.column < column + width;
}

std::string ExpandTabs(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\t') {
      do out.push_back(' ');
      while (out.size() % 8 != 0);
    } else {
      out.push_back(c);
    }
  }
  return out;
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

int PointerShape() { return core::Area().pointer_shape; }

void ShowMessage(std::string_view text) { ConsoleMessageBox(text, 0, "Tarvik_Viewer", 0, 0); }

void OpenDocument(const std::string& path, std::string_view title) {
  Backend* backend = AttachedBackend();
  if (backend != nullptr && backend->OpensDocuments()) {
    backend->OpenDocument(path);
    return;
  }
  ShowDocument(path, title);
}

bool SystemOpensDocuments() {
  Backend* backend = AttachedBackend();
  return backend != nullptr && backend->OpensDocuments();
}

namespace {

// Far more than any report or help text; a bound on what a document can make the viewer hold.
constexpr long long kLargestDocument = 16LL << 20;

// The whole of a document, or false with the reason. Only a regular file of a sane size is read;
// opening never waits (a FIFO put in a document's place is refused, not waited on).
bool ReadDocument(const std::string& path, std::string* text, std::string* error) {
#ifdef _WIN32
  int fd = ::_open(path.c_str(), _O_RDONLY | _O_BINARY);
#else
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
#endif
  if (fd < 0) {
    *error = std::strerror(errno);
    return false;
  }
  struct stat info;
  bool ok = ::fstat(fd, &info) == 0;
  if (!ok) {
    *error = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    *error = "it is not a regular file";
    ok = false;
  } else if (info.st_size > kLargestDocument) {
    *error = "it is larger than " + std::to_string(kLargestDocument >> 20) + " MiB";
    ok = false;
  }
  if (ok) {
    text->clear();
    char buffer[65536];
    for (;;) {
#ifdef _WIN32
      int n = ::_read(fd, buffer, sizeof buffer);
#else
      ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n < 0 && errno == EINTR) continue;
#endif
      if (n < 0) {
        *error = std::strerror(errno);
        ok = false;
        break;
      }
      if (n == 0) break;
      // A file that grows while it is read is cut at the bound.
      if (static_cast<long long>(text->size()) + n > kLargestDocument) {
        *error = "it is larger than " + std::to_string(kLargestDocument >> 20) + " MiB";
        ok = false;
        break;
      }
      text->append(buffer, static_cast<std::size_t>(n));
    }
  }
#ifdef _WIN32
  ::_close(fd);
#else
  ::close(fd);
#endif
  return ok;
}

}  // namespace

bool ShowDocument(const std::string& path, std::string_view title) {
  std::string content, error;
  if (!ReadDocument(path, &content, &error)) {
    ShowMessage("Can't open " + path + ": " + error);
    return false;
  }
  std::vector<std::string> lines;
  std::string line;
  for (char c : content) {
    if (c == '\n') {
      lines.push_back(ExpandTabs(line));
      line.clear();
    } else if (c != '\r') {
      line.push_back(c);
    }
  }
  if (!line.empty()) lines.push_back(ExpandTabs(line));

  constexpr int kTextRows = kRows - 2;
  const int count = static_cast<int>(lines.size());
  const int last_top = std::max(0, count - kTextRows);
  int top = 0;
  core::PushLayer();
  for (;;) {
    core::LayerPut(1, 1, Fit(" " + std::string(title) + "  (" + path + ")", kColumns), kBoxFg, kBoxBg);
    for (int i = 0; i < kTextRows; ++i) {
      int n = top + i;
      core::LayerPut(2 + i, 1, Fit(n < count ? lines[static_cast<std::size_t>(n)] : "", kColumns), 15, 1);
    }
    std::string status = " Up, Down, PgUp, PgDn, Home, End: move    Escape or q: back    lines " +
                         std::to_string(count == 0 ? 0 : top + 1) + "-" +
                         std::to_string(std::min(count, top + kTextRows)) + " of " + std::to_string(count);
    core::LayerPut(kRows, 1, Fit(status, kColumns), kBoxFg, kBoxBg);
    auto input = core::NextInput(-1);
    if (!input) continue;
    if (IsKey(*input, kKeyEscape) || IsKey(*input, 'q') || IsKey(*input, 'Q')) break;
    if (IsKey(*input, kKeyUp)) top = std::max(0, top - 1);
    if (IsKey(*input, kKeyDown)) top = std::min(last_top, top + 1);
    if (IsKey(*input, kKeyPgUp)) top = std::max(0, top - kTextRows);
    if (IsKey(*input, kKeyPgDn) || IsKey(*input, ' ')) top = std::min(last_top, top + kTextRows);
    if (IsKey(*input, kKeyHome)) top = 0;
    if (IsKey(*input, kKeyEnd)) top = last_top;
  }
  core::PopLayer();
  return true;
}

}  // namespace console

using console::core::Area;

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
  for (;;) {
    if (chosen < top) top = chosen;
    if (chosen >= top + visible) top = chosen - visible + 1;
    for (int i = 0; i < visible; ++i) {
      int n = top + i;
      bool lit = n == chosen;
      console::core::LayerPut(first_row + i, entry_column,
                              console::Fit(" " + shown[static_cast<std::size_t>(n)], inner_width),
                              lit ? console::kHighlightFg : console::kBoxFg,
                              lit ? console::kHighlightBg : console::kBoxBg);
    }
    if (style == 3) {
      // The scrolling style says where the highlight is in the whole list.
      std::string where = " " + std::to_string(chosen + 1) + "/" + std::to_string(count) + " ";
      console::core::LayerPut(box.row + box.height - 1, box.column + box.width - 2 - static_cast<int>(where.size()),
                              where, console::kBoxFg, console::kBoxBg);
    }
    if (style == 3 || count > visible) {
      int right = box.column + box.width - 1;
      console::core::LayerPut(first_row, right, top > 0 ? U"▲" : U"│", console::kBoxFg, console::kBoxBg);
      console::core::LayerPut(first_row + visible - 1, right, top + visible < count ? U"▼" : U"│",
                              console::kBoxFg, console::kBoxBg);
    }
    auto input = console::core::NextInput(-1);
    if (!input) continue;
    if (console::IsKey(*input, console::kKeyEscape)) break;
    if (console::IsKey(*input, console::kKeyEnter)) {
      result = std::to_string(chosen + 1);
      break;
    }
    if (console::IsKey(*input, console::kKeyUp)) chosen = std::max(0, chosen - 1);
    if (console::IsKey(*input, console::kKeyDown)) chosen = std::min(count - 1, chosen + 1);
    if (console::IsKey(*input, console::kKeyPgUp)) chosen = std::max(0, chosen - visible);
    if (console::IsKey(*input, console::kKeyPgDn)) chosen = std::min(count - 1, chosen + visible);
    if (console::IsKey(*input, console::kKeyHome)) chosen = 0;
    if (console::IsKey(*input, console::kKeyEnd)) chosen = count - 1;
    if (console::IsPress(*input)) {
      int i = input->event.row - first_row;
      if (i >= 0 && i < visible && console::Inside(*input, input->event.row, entry_column, inner_width)) {
        result = std::to_string(top + i + 1);
        break;
      }
    }
  }
  console::core::PopLayer();
  return result;
}

int ConsoleMessageBox(std::string_view text, int style, std::string_view title, int, int) {
  const bool yes_no = style == 4;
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
        answer = 6;
      } else if (console::IsKey(*input, 'n') || console::IsKey(*input, 'N') ||
                 console::IsKey(*input, console::kKeyEscape)) {
        answer = 7;
      } else if (console::IsPress(*input)) {
        if (console::Inside(*input, button_row, first_column, static_cast<int>(yes.size()))) answer = 6;
        if (console::Inside(*input, button_row, second_column, static_cast<int>(no.size()))) answer = 7;
      }
    } else if (console::IsKey(*input, console::kKeyEnter) || console::IsKey(*input, console::kKeyEscape) ||
               (console::IsPress(*input) &&
                console::Inside(*input, button_row, first_column, static_cast<int>(ok.size())))) {
      answer = 1;
    }
  }
  console::core::PopLayer();
  return answer;
}

int ConsoleGfx(int column, int row, int width, int height) {
  auto& area = Area();
  area = console::core::GraphicsArea{};
  area.exists = true;
  area.column = column;
  area.row = row;
  area.width = std::max(width, 1);
  area.height = std::max(height, 1);
  console::core::PictureChanged();
  return 0;
}

int GfxMetrics(int measure) {
  if (measure == 2) return Area().width;
  if (measure == 7) return Area().height;
  return 0;
}

int GfxConvert(int code, int value) {
  if (code == 1) return Area().width > 0 ? value * 1024 / Area().width : 0;
  if (code == 2) return value * 16;
  return value;
}

int StretchImage(std::string_view path, int, int) {
  const console::Picture* picture = console::core::FindPicture(std::string(path));
  Area().picture = picture ? *picture : console::Picture{};
  console::core::PictureChanged();
  return picture ? 0 : 1;
}

int GfxWindow(int state) {
  auto& area = Area();
  area.state = state;
  if (state == 1) area.exists = false;
  console::core::MarkDirty();
  return 0;
}

namespace {

// The pointer's cell in the area, from 0, or nullopt when it is not over the shown area.
std::optional<std::pair<int, int>> PointerInArea() {
  auto pointer = console::core::PointerCell();
  if (!pointer || !console::core::AreaShown()) return std::nullopt;
  const auto& area = Area();
  int c = pointer->first - area.column;
  int r = pointer->second - area.row;
  if (c < 0 || r < 0 || c >= area.width || r >= area.height) return std::nullopt;
  return std::make_pair(c, r);
}

}  // namespace

int MouseOverX() {
  auto cell = PointerInArea();
  if (!cell) return console::kPointerOutside;
  return (2 * cell->first + 1) * 512 / Area().width;
}

int MouseOverY() {
  auto cell = PointerInArea();
  if (!cell) return console::kPointerOutside;
  return (2 * cell->second + 1) * 8;
}

void GfxRefresh(int) { console::core::RequestRefresh(); }

void GfxCursor(int shape) { Area().pointer_shape = shape; }

