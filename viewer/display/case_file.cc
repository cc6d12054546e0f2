#include "viewer/display/case_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#endif

#include "viewer/data/regular_file.h"

namespace {

int g_fd = -1;
// False for a descriptor the caller lent us: it is never closed here.
bool g_owns_fd = true;
std::string g_name = kCaseFilePath;
std::string g_line;
std::string g_error;
// How each line's text is shown, for a terminal; null: as it stands.
std::string (*g_show)(std::string_view) = nullptr;

// Opens `path` for writing and empties it, creating it when it is missing: only ever a regular
// file (regular_file::Create); the descriptor, or -1 with the reason in `why`.
int CreateRegularFile(const char* path, std::string* why) {
#ifdef _WIN32
  // Held unshared: no other program opens the case file while the viewer writes it. Binary:
  // every line already ends in CR LF.
  int fd = -1;
  const errno_t failed = ::_sopen_s(&fd, path, _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT, _SH_DENYRW,
                                    _S_IREAD | _S_IWRITE);
  if (failed != 0 || fd < 0) {
    *why = std::strerror(failed != 0 ? failed : errno);
    return -1;
  }
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    *why = "Not a regular file";
    ::_close(fd);
    return -1;
  }
  if (::_chsize_s(fd, 0) != 0) {
    *why = std::strerror(errno);
    ::_close(fd);
    return -1;
  }
  return fd;
#else
  return regular_file::Create(path, why);
#endif
}

std::string HeaderLine() { return std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients"; }

void WriteHeader() { CaseFileWriteLine(HeaderLine()); }

// The name of the case file kept from `generation` starts ago: OUTPUT/CaseFile.1.TXT and on.
std::filesystem::path Generation(int generation) {
  return std::filesystem::path("OUTPUT") / ("CaseFile." + std::to_string(generation) + ".TXT");
}

// Before the case file is emptied, a previous one that holds more than its header line becomes
// CaseFile.1.TXT, the earlier ones moving one place on and the oldest being dropped. Only regular
// files are moved or dropped, each onto a free name: what else stands in the way (a link, a
// folder) is left alone, and the files before it stay where they are.
void KeepPreviousCaseFile() {
  std::error_code error;
  const auto is_file = [&error](const std::filesystem::path& path) {
    return std::filesystem::is_regular_file(std::filesystem::symlink_status(path, error));
  };
  const auto is_free = [&error](const std::filesystem::path& path) {
    return !std::filesystem::exists(std::filesystem::symlink_status(path, error));
  };
  const std::filesystem::path current(kCaseFilePath);
  if (!is_file(current)) return;
  const std::uintmax_t size = std::filesystem::file_size(current, error);
  if (error || size <= HeaderLine().size() + 2) return;
  if (is_file(Generation(kCaseFileGenerations)))
    std::filesystem::remove(Generation(kCaseFileGenerations), error);
  for (int generation = kCaseFileGenerations - 1; generation >= 1; --generation) {
    if (is_file(Generation(generation)) && is_free(Generation(generation + 1))) {
      std::filesystem::rename(Generation(generation), Generation(generation + 1), error);
    }
  }
  if (is_free(Generation(1))) std::filesystem::rename(current, Generation(1), error);
}

void WriteOut(std::string_view bytes) {
  if (g_fd < 0 || !g_error.empty()) return;
  // Where the line starts, so that a line the disk takes only in part can be taken back (-1 for
  // a pipe, which cannot).
  const off_t line_start = ::lseek(g_fd, 0, SEEK_CUR);
  bool partial = false;
  while (!bytes.empty()) {
#ifdef _WIN32
    // The C runtime takes an unsigned count; a line is never near its limit.
    const auto n = ::write(g_fd, bytes.data(),
                           static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30)));
#else
    ssize_t n = ::write(g_fd, bytes.data(), bytes.size());
#endif
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      g_error = "Can't write " + g_name + ": " + (n < 0 ? std::strerror(errno) : "nothing was written");
      if (partial && line_start >= 0 && ::ftruncate(g_fd, line_start) == 0)
        ::lseek(g_fd, line_start, SEEK_SET);
      return;
    }
    partial = true;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

bool OpenCaseFile(std::string* error) {
  CloseCaseFile();
  g_error.clear();
  g_owns_fd = true;
  g_show = nullptr;
  g_name = kCaseFilePath;
  KeepPreviousCaseFile();
  std::string why;
  g_fd = CreateRegularFile(kCaseFilePath, &why);
  if (g_fd < 0) {
    *error = std::string("Can't create ") + kCaseFilePath + ": " + why;
    return false;
  }
  WriteHeader();
  return true;
}

bool OpenCaseFileOn(int fd, std::string_view name, bool with_header, std::string* error,
                    std::string (*show)(std::string_view)) {
  CloseCaseFile();
  g_error.clear();
  g_name = name;
  g_show = show;
  if (fd < 0) {
    *error = "Can't write " + g_name + ": not an open file";
    return false;
  }
  g_owns_fd = false;
  g_fd = fd;
  if (with_header) WriteHeader();
  return true;
}

void CaseFileWrite(std::string_view text) { g_line.append(text); }

void CaseFileWriteLine(std::string_view text) {
  g_line.append(text);
  if (g_show != nullptr) g_line = g_show(g_line);
  g_line.append("\r\n");
  WriteOut(g_line);
  g_line.clear();
}

void CloseCaseFile() {
  if (!g_line.empty()) WriteOut(g_show != nullptr ? g_show(g_line) : g_line);
  g_line.clear();
  if (g_fd >= 0 && g_owns_fd) ::close(g_fd);
  g_fd = -1;
  g_owns_fd = true;
  g_show = nullptr;
}

void AbandonCaseFile() {
  g_line.clear();
  CloseCaseFile();
}

const std::string& CaseFileError() { return g_error; }
