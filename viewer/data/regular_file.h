// How both programs create the file they write (the viewer's case file, the checker's report):
// only ever a regular file. Header-only, like data_names.h: the checker links nothing of the
// viewer, yet it must write its report by this very rule.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace regular_file {

// Opens `path` for writing, creating it when it is missing, without emptying it; the descriptor
// (blocking, positioned at the start), or -1 with the reason in `why`. A symbolic link in its
// place is not followed (its target would be written), and a pipe or device is refused without
// waiting for a reader. The folders above it are followed, links or not: a linked folder is the
// administrator's choice.
inline int OpenForWriting(const char* path, std::string* why) {
  const int fd = ::open(path, O_WRONLY | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int error = errno;
    struct stat info;
    // ELOOP for a link in the file's place, ENXIO for a pipe that no one reads.
    if ((error == ELOOP || error == ENXIO) && ::lstat(path, &info) == 0) {
      *why = S_ISLNK(info.st_mode) ? "Is a symbolic link, not written through" : "Not a regular file";
    } else {
      *why = std::strerror(error);
    }
    return -1;
  }
  struct stat info;
  const char* refused = nullptr;
  if (::fstat(fd, &info) != 0) {
    refused = std::strerror(errno);
  } else if (!S_ISREG(info.st_mode)) {
    refused = "Not a regular file";
  } else {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) != 0) refused = std::strerror(errno);
  }
  if (refused != nullptr) {
    *why = refused;
    ::close(fd);
    return -1;
  }
  return fd;
}

// As OpenForWriting, and empties the file: nothing is emptied before it is known to be a regular
// one.
inline int Create(const char* path, std::string* why) {
  const int fd = OpenForWriting(path, why);
  if (fd >= 0 && ::ftruncate(fd, 0) != 0) {
    *why = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace regular_file
#endif
