#include "viewer/display/case_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace {

int g_fd = -1;
// False for a descriptor the caller lent us: it is never closed here.
bool g_owns_fd = true;
std::string g_name = kCaseFilePath;
std::string g_line;
std::string g_error;

void WriteHeader() { CaseFileWriteLine(std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients"); }

void WriteOut(std::string_view bytes) {
  if (g_fd < 0 || !g_error.empty()) return;
  // Where the line starts, so that a line the disk takes only in part can be taken back (-1 for
  // a pipe, which cannot).
  const off_t line_start = ::lseek(g_fd, 0, SEEK_CUR);
  bool partial = false;
  while (!bytes.empty()) {
#ifdef _WIN32
    // The C runtime takes an unsigned count; a line is never near its limit.
    const auto n = ::write(g_fd, bytes.data(), static_cast<unsigned>(std::min<std::size_t>(bytes.size(), 1u << 30)));
#else
    ssize_t n = ::write(g_fd, bytes.data(), bytes.size());
#endif
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      g_error = "Can't write " + g_name + ": " +
                (n < 0 ? std::strerror(errno) : "nothing was written");
      if (partial && line_start >= 0 && ::ftruncate(g_fd, line_start) == 0) ::lseek(g_fd, line_start, SEEK_SET);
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
  g_name = kCaseFilePath;
  #ifdef _WIN32
  // Binary: every line already ends in CR LF.
  g_fd = ::open(kCaseFilePath, O_WRONLY | O_CREAT | O_TRUNC | O_BINARY | O_NOINHERIT, 0644);
#else
  g_fd = ::open(kCaseFilePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
#endif
  if (g_fd < 0) {
    *error = std::string("Can't create ") + kCaseFilePath + ": " + std::strerror(errno);
    return false;
  }
  WriteHeader();
  return true;
}

bool OpenCaseFileOn(int fd, std::string_view name, bool with_header, std::string* error) {
  CloseCaseFile();
  g_error.clear();
  g_name = name;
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
  g_line.append("\r\n");
  WriteOut(g_line);
  g_line.clear();
}

void CloseCaseFile() {
  if (!g_line.empty()) WriteOut(g_line);
  g_line.clear();
  if (g_fd >= 0 && g_owns_fd) ::close(g_fd);
  g_fd = -1;
  g_owns_fd = true;
}

void AbandonCaseFile() {
  g_line.clear();
  CloseCaseFile();
}

const std::string& CaseFileError() { return g_error; }
