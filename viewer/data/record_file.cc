#include "viewer/data/record_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#ifdef _WIN32
#include <io.h>
#include <share.h>
#endif

#include "viewer/data/data_path.h"

namespace {

constexpr const char* kNotARegularFile = "Not a regular file";

}  // namespace

int OpenRecordFile(const std::string& path, FileSharing sharing, std::string* why, bool* missing) {
  if (missing != nullptr) *missing = false;
#ifdef _WIN32
  // Binary: the C runtime's text mode would change the bytes of every CR LF.
  int fd = -1;
  const int share = sharing == FileSharing::kUnshared ? _SH_DENYRW : _SH_DENYNO;
  const errno_t failed = ::_sopen_s(&fd, path.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT, share, 0);
  if (failed != 0 || fd < 0) {
    int error = failed != 0 ? failed : errno;
    // The C runtime says only "Permission denied" for a folder.
    struct _stat64 found {};
    if (::_stat64(path.c_str(), &found) == 0 && (found.st_mode & _S_IFMT) == _S_IFDIR) error = EISDIR;
    if (missing != nullptr) *missing = error == ENOENT;
    *why = std::strerror(error);
    return -1;
  }
  struct _stat64 info {};
  if (::_fstat64(fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    ::_close(fd);
    *why = (info.st_mode & _S_IFMT) == _S_IFDIR ? std::strerror(EISDIR) : kNotARegularFile;
    return -1;
  }
  return fd;
#else
  (void)sharing;
  return OpenRecordFileAt(AT_FDCWD, path, why, missing);
#endif
}

#ifndef _WIN32
int OpenRecordFileAt(int folder_fd, const std::string& path, std::string* why, bool* missing) {
  if (missing != nullptr) *missing = false;
  // Non-blocking for the open only: a pipe would otherwise hold it until a writer came.
  const int fd = ::openat(folder_fd, path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) {
    const int error = errno;
    if (missing != nullptr) *missing = error == ENOENT || error == ENOTDIR;
    *why = std::strerror(error);
    return -1;
  }
  struct stat info;
  if (::fstat(fd, &info) != 0) {
    *why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  if (!S_ISREG(info.st_mode)) {
    *why = S_ISDIR(info.st_mode) ? std::strerror(EISDIR) : kNotARegularFile;
    ::close(fd);
    return -1;
  }
  const int flags = ::fcntl(fd, F_GETFL);
  if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) {
    *why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}
#endif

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
    const ssize_t r = ::pread(fd, buffer + got, length - got,
                              static_cast<off_t>(offset) + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
#endif
  return got;
}

DataFile OpenDataFile(std::string_view data_set_path, FileSharing sharing) {
  DataFile file;
  file.path = ResolveDataPath(data_set_path, &file.error);
  if (!file.error.empty()) {
    file.path = PlatformPath(data_set_path);
    return file;
  }
#ifdef _WIN32
  file.fd = OpenRecordFile(file.path, sharing, &file.error, &file.missing);
#else
  (void)sharing;
  file.fd = OpenRecordFileAt(DataHolderDescriptor(), file.path, &file.error, &file.missing);
#endif
  return file;
}
