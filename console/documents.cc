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
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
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
// The bottom row as it is, and what "?" shows there until the next key.
constexpr std::string_view kMoves =
    " Up, Down, PgUp, PgDn, Home, End: move    /: find    ?: keys    Escape or q: back    ";
constexpr std::string_view kAllKeys =
    " Space/PgDn b/PgUp: page  j/Down k/Up: line  g/Home G/End: top/end  /: find  n: next  N: previous  "
    "Escape/q: back";
static_assert(kAllKeys.size() < kColumns, "the pager's keys fit its bottom row");

bool ContainsIgnoringCase(std::string_view line, std::string_view sought) {
  if (sought.empty() || sought.size() > line.size()) return false;
  for (std::size_t at = 0; at + sought.size() <= line.size(); ++at) {
    std::size_t i = 0;
    while (i < sought.size() && LowerAscii(line[at + i]) == LowerAscii(sought[i])) ++i;
    if (i == sought.size()) return true;
  }
  return false;
}

// Whether the line as shown, TABs expanded, holds `sought` (without regard to case). A long line
// is expanded a piece at a time, never whole: a line of TABs shows eight times its size.
bool ShownLineContains(std::string_view line, std::string_view sought) {
  if (sought.empty()) return false;
  if (line.find('\t') == std::string_view::npos) return ContainsIgnoringCase(line, sought);
  constexpr std::size_t kPiece = 4096;
  std::string shown;       // the end of the piece before (a match may start there), then this one
  std::size_t column = 0;  // where the piece starts on the line as shown
  for (std::size_t at = 0; at < line.size(); at += kPiece) {
    const std::string piece = ExpandTabs(line.substr(at, kPiece), std::string::npos, column);
    column += piece.size();
    shown += piece;
    if (ContainsIgnoringCase(shown, sought)) return true;
    shown.erase(0, shown.size() - std::min(shown.size(), sought.size() - 1));
  }
  return false;
}

// Far more than any report or help text; a bound on what a document can make the viewer hold.
constexpr long long kLargestDocument = 16LL << 20;

// A document as the pager holds it: its text once, carriage returns taken out, and where each
// line ends, four bytes a line. Whatever the file's shape, that is at most five times its size
// (a file of line ends alone); lines are cut and their TABs expanded only as they are shown.
class Document {
 public:
  explicit Document(std::string text) : text_(std::move(text)) {
    std::erase(text_, '\r');
    static_assert(kLargestDocument < (1LL << 32), "a line's end is held in 32 bits");
    const auto line_ends = std::count(text_.begin(), text_.end(), '\n');
    ends_.reserve(static_cast<std::size_t>(line_ends) + 1);
    for (std::size_t at = text_.find('\n'); at != std::string::npos; at = text_.find('\n', at + 1)) {
      ends_.push_back(static_cast<std::uint32_t>(at));
    }
    // The text after the last line end is a line when it holds anything.
    if (!text_.empty() && text_.back() != '\n') ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  }

  int LineCount() const { return static_cast<int>(ends_.size()); }

  // Line n (from 0) as read, without its line end, TABs as they are.
  std::string_view Line(int n) const {
    const std::size_t i = static_cast<std::size_t>(n);
    const std::size_t start = i == 0 ? 0 : ends_[i - 1] + 1;
    return std::string_view(text_).substr(start, ends_[i] - start);
  }

 private:
  std::string text_;
  std::vector<std::uint32_t> ends_;
};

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
    // Room for the whole file at once: a text grown as it is read would hold twice as much.
    text->reserve(static_cast<std::size_t>(info.st_size));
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
  const Document document(std::move(content));

  constexpr int kTextRows = kRows - 2;
  const int count = document.LineCount();
  const int last_top = std::max(0, count - kTextRows);
  int top = 0;
  // "/" as in less: a text typed on the bottom row, found in the lines below the last match.
  bool typing = false;
  std::string typed;
  std::string sought;
  int match = -1;    // the line last found, drawn highlighted
  std::string said;  // what the last search says, until the next key
  // The first line below the last one found (from the top after a search that found nothing), or
  // above it (from the end), that holds what is sought.
  const auto find = [&](bool down) {
    const int step = down ? 1 : -1;
    const int from = match >= 0 ? match : down ? -1 : count;
    for (int n = from + step; n >= 0 && n < count; n += step) {
      if (ShownLineContains(document.Line(n), sought)) {
        match = n;
        top = std::min(n, last_top);
        return;
      }
    }
    said = down ? " Not found below: " + sought + "    (n: from the top again)"
                : " Not found above: " + sought + "    (N: from the end again)";
    match = -1;
  };
  // One input taken; false when it leaves the document.
  const auto take = [&](const core::Input& input) {
    if (input.event.kind == InputEvent::Kind::kKey) said.clear();
    if (typing) {
      const int key = input.event.kind == InputEvent::Kind::kKey ? input.event.key : -1;
      const LineEdit edit = EditLine(typed, key, kMostSought);
      if (edit == LineEdit::kClosed || edit == LineEdit::kEnter) typing = false;
      if (edit == LineEdit::kEnter && !typed.empty()) {
        sought = typed;
        match = top - 1;
        find(true);
      }
      return true;
    }
    if (IsKey(input, kKeyEscape) || IsKey(input, 'q') || IsKey(input, 'Q')) return false;
    if (IsKey(input, '/')) {
      typing = true;
      typed.clear();
    }
    if (IsKey(input, 'n') && !sought.empty()) find(true);
    if (IsKey(input, 'N') && !sought.empty()) find(false);
    if (IsKey(input, '?')) said = std::string(kAllKeys);
    // Beside the console's keys, the ones a pager's users type without thinking.
    if (IsKey(input, kKeyUp) || IsKey(input, 'k')) top = std::max(0, top - 1);
    if (IsKey(input, kKeyDown) || IsKey(input, 'j')) top = std::min(last_top, top + 1);
    if (IsKey(input, kKeyPgUp) || IsKey(input, 'b')) top = std::max(0, top - kTextRows);
    if (IsKey(input, kKeyPgDn) || IsKey(input, ' ')) top = std::min(last_top, top + kTextRows);
    if (IsKey(input, kKeyHome) || IsKey(input, 'g')) top = 0;
    if (IsKey(input, kKeyEnd) || IsKey(input, 'G')) top = last_top;
    if (input.event.kind == InputEvent::Kind::kWheel)
      top = std::clamp(top + 3 * input.event.key, 0, last_top);
    return true;
  };
  core::PushLayer();
  for (bool open = true; open;) {
    core::LayerPut(1, 1, Fit(" " + std::string(title) + "  (" + path + ")", kColumns), kBoxFg, kBoxBg);
    for (int i = 0; i < kTextRows; ++i) {
      int n = top + i;
      const bool found = n == match;
      core::LayerPut(2 + i, 1, Fit(n < count ? ExpandTabs(document.Line(n), kColumns) : "", kColumns),
                     found ? kFoundFg : 15, found ? kFoundBg : 1);
    }
    std::string status = std::string(kMoves) + "lines " + std::to_string(count == 0 ? 0 : top + 1) + "-" +
                         std::to_string(std::min(count, top + kTextRows)) + " of " + std::to_string(count);
    if (typing) status = " Find: " + typed + "_    Enter: find    Escape: back to the document";
    if (!said.empty()) status = said;
    core::LayerPut(kRows, 1, Fit(status, kColumns), kBoxFg, kBoxBg);
    // A paste into the search line, or keys typed ahead, is drawn once, not once a key.
    open = core::TakeInputBurst(take);
  }
  core::PopLayer();
  return true;
}

}  // namespace console
