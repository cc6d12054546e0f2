// The kits' document pager, and documents handed to the system where it opens them.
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
#include "console/kit_helpers.h"
#include "console/screen.h"
#include "console/session.h"

namespace console {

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

// The look of the line a search found.
constexpr int kFoundFg = 0;
constexpr int kFoundBg = 14;
constexpr std::size_t kMostSought = 60;

bool ContainsIgnoringCase(std::string_view line, std::string_view sought) {
  if (sought.empty() || sought.size() > line.size()) return false;
  for (std::size_t at = 0; at + sought.size() <= line.size(); ++at) {
    std::size_t i = 0;
    while (i < sought.size() && LowerAscii(line[at + i]) == LowerAscii(sought[i])) ++i;
    if (i == sought.size()) return true;
  }
  return false;
}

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
  // "/" as in less: a text typed on the bottom row, found in the lines below the last match.
  bool typing = false;
  std::string typed;
  std::string sought;
  int match = -1;    // the line last found, drawn highlighted
  std::string said;  // what the last search says, until the next key
  const auto find_next = [&] {
    for (int n = match + 1; n < count; ++n) {
      if (ContainsIgnoringCase(lines[static_cast<std::size_t>(n)], sought)) {
        match = n;
        top = std::min(n, last_top);
        return;
      }
    }
    said = " Not found below: " + sought + "    (n: from the top again)";
    match = -1;
  };
  core::PushLayer();
  for (;;) {
    core::LayerPut(1, 1, Fit(" " + std::string(title) + "  (" + path + ")", kColumns), kBoxFg, kBoxBg);
    for (int i = 0; i < kTextRows; ++i) {
      int n = top + i;
      const bool found = n == match;
      core::LayerPut(2 + i, 1, Fit(n < count ? lines[static_cast<std::size_t>(n)] : "", kColumns),
                     found ? kFoundFg : 15, found ? kFoundBg : 1);
    }
    std::string status =
        " Up, Down, PgUp, PgDn, Home, End: move    /: find, n: next    Escape or q: back    lines " +
        std::to_string(count == 0 ? 0 : top + 1) + "-" + std::to_string(std::min(count, top + kTextRows)) +
        " of " + std::to_string(count);
    if (typing) status = " Find: " + typed + "_    Enter: find    Escape: back to the document";
    if (!said.empty()) status = said;
    core::LayerPut(kRows, 1, Fit(status, kColumns), kBoxFg, kBoxBg);
    auto input = core::NextInput(-1);
    if (!input) continue;
    if (input->event.kind == InputEvent::Kind::kKey) said.clear();
    if (typing) {
      const int key = input->event.kind == InputEvent::Kind::kKey ? input->event.key : -1;
      const LineEdit edit = EditLine(typed, key, kMostSought);
      if (edit == LineEdit::kClosed || edit == LineEdit::kEnter) typing = false;
      if (edit == LineEdit::kEnter && !typed.empty()) {
        sought = typed;
        match = top - 1;
        find_next();
      }
      continue;
    }
    if (IsKey(*input, kKeyEscape) || IsKey(*input, 'q') || IsKey(*input, 'Q')) break;
    if (IsKey(*input, '/')) {
      typing = true;
      typed.clear();
    }
    if (IsKey(*input, 'n') && !sought.empty()) find_next();
    if (IsKey(*input, kKeyUp)) top = std::max(0, top - 1);
    if (IsKey(*input, kKeyDown)) top = std::min(last_top, top + 1);
    if (IsKey(*input, kKeyPgUp)) top = std::max(0, top - kTextRows);
    if (IsKey(*input, kKeyPgDn) || IsKey(*input, ' ')) top = std::min(last_top, top + kTextRows);
    if (IsKey(*input, kKeyHome)) top = 0;
    if (IsKey(*input, kKeyEnd)) top = last_top;
    if (input->event.kind == InputEvent::Kind::kWheel)
      top = std::clamp(top + 3 * input->event.key, 0, last_top);
  }
  core::PopLayer();
  return true;
}

}  // namespace console
