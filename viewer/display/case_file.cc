#include "viewer/display/case_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

int g_fd = -1;
std::string g_line;
std::string g_error;

void WriteOut(std::string_view bytes) {
  if (g_fd < 0 || !g_error.empty()) return;
  while (!bytes.empty()) {
    ssize_t n = ::write(g_fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      g_error = std::string("Can't write ") + kCaseFilePath + ": " +
                (n < 0 ? std::strerror(errno) : "nothing was written");
      return;
    }
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

}  // namespace

bool OpenCaseFile(std::string* error) {
  CloseCaseFile();
  g_error.clear();
  g_fd = ::open(kCaseFilePath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (g_fd < 0) {
    *error = std::string("Can't create ") + kCaseFilePath + ": " + std::strerror(errno);
    return false;
  }
  CaseFileWriteLine(std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients");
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
  if (g_fd >= 0) ::close(g_fd);
  g_fd = -1;
}

void AbandonCaseFile() {
  g_line.clear();
  CloseCaseFile();
}

const std::string& CaseFileError() { return g_error; }
