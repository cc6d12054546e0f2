#include "viewer/data/record_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#ifdef _WIN32
#include <io.h>
#endif

int OpenRecordFile(const std::string& path) {
#ifdef _WIN32
  // Binary: the C runtime's text mode would change the bytes of every CR LF.
  return ::_open(path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT);
#else
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
#endif
}

void CloseRecordFile(int fd) {
  if (fd >= 0) ::close(fd);
}

std::size_t ReadRecordAt(int fd, char* buffer, std::size_t length, std::int64_t offset) {
  std::size_t got = 0;
#ifdef _WIN32
  // No positioned read in the C runtime; the viewer reads from one thread only.
  if (::_lseeki64(fd, offset, SEEK_SET) != offset) return 0;
  while (got < length) {
    const int r = ::_read(fd, buffer + got, static_cast<unsigned>(length - got));
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
#else
  while (got < length) {
    const ssize_t r = ::pread(fd, buffer + got, length - got, static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
#endif
  return got;
}
