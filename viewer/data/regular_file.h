// How the programs write files: the file they write (the viewer's case file, the checker's
// report) is only ever a regular file; every write is carried through to its end; and a file
// written whole (a picture, a generated table) replaces the one before only once it is whole.
// Header-only, like data_names.h: the checker links nothing of the viewer, yet it must write its
// report by this very rule.
#pragma once

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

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

// Writes all of `bytes` to `fd`, going on after a write that took only part of them or was
// interrupted. 0 when all were written, else the error number (EIO for a write that took
// nothing); `written` (when given) is how many bytes were.
inline int WriteAll(int fd, std::string_view bytes, std::size_t* written = nullptr) {
  std::size_t done = 0;
  int failure = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      failure = n < 0 ? errno : EIO;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  if (written != nullptr) *written = done;
  return failure;
}

// A name for a file written beside `path` before it is renamed onto it: `path`, a dot and six
// letters and digits no other writer is likely to have chosen.
inline std::string AsideName(const std::string& path, unsigned attempt) {
  static constexpr char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
  auto seed = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  seed ^= static_cast<unsigned long long>(::getpid()) << 32;
  seed += attempt * 0x9e3779b97f4a7c15ULL;
  std::string name = path + ".";
  for (int i = 0; i < 6; ++i) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    name += kDigits[(seed >> 33) % 36];
  }
  return name;
}

// "can't write PATH: REASON".
inline std::string CannotWrite(const std::string& path, int error) {
  return "can't write " + path + ": " + std::strerror(error);
}

// Replaces the file at `path` with `bytes` as an editor does: they go into a new file beside it
// (or beside the file its symbolic link names, the link staying), which is renamed onto it once it
// is whole. A new file is made as any new file is (0666 less the umask); one that replaces a file
// takes that file's mode, and its owner and group where this process may give them (a
// set-user-ID or set-group-ID bit only with the owner or group it goes with), before anything is
// written to it, and until then is readable by this process alone. On a failure the new file is
// removed again, `path` is left as it was, and `error` says why ("can't write PATH: REASON").
inline bool ReplaceWhole(const std::string& path, std::string_view bytes, std::string* error) {
  if (path.empty()) {
    *error = "no file named to write";
    return false;
  }
  std::string target = path;
  struct stat link;
  if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) {
    // Through the link; one that leads nowhere is replaced itself.
    if (char* resolved = ::realpath(path.c_str(), nullptr)) {
      target = resolved;
      std::free(resolved);
    }
  }
  struct stat was;
  const bool existing = ::stat(target.c_str(), &was) == 0 && S_ISREG(was.st_mode);
  if (!existing && ::stat(target.c_str(), &was) == 0 && S_ISDIR(was.st_mode)) {
    *error = CannotWrite(path, EISDIR);
    return false;
  }
  std::string aside;
  int fd = -1;
  for (unsigned attempt = 0; fd < 0; ++attempt) {
    aside = AsideName(target, attempt);
    fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, existing ? 0600 : 0666);
    if (fd < 0 && (errno != EEXIST || attempt >= 100)) {
      *error = CannotWrite(path, errno);
      return false;
    }
  }
  int failure = 0;
  if (existing) {
    mode_t mode = was.st_mode & 07777;
    // The owner first: a change of owner may clear the set-ID bits.
    if (was.st_uid != ::geteuid() || was.st_gid != ::getegid()) {
      if (::fchown(fd, was.st_uid, was.st_gid) != 0) {
        mode &= ~static_cast<mode_t>(S_ISUID);
        if (::fchown(fd, static_cast<uid_t>(-1), was.st_gid) != 0) mode &= ~static_cast<mode_t>(S_ISGID);
      }
    }
    if (::fchmod(fd, mode) != 0) failure = errno;
  }
  if (failure == 0) failure = WriteAll(fd, bytes);
  // A close that fails (EIO, ENOSPC on some file systems) means the file may not be whole.
  if (::close(fd) != 0 && failure == 0 && errno != EINTR) failure = errno;
  if (failure == 0 && ::rename(aside.c_str(), target.c_str()) != 0) failure = errno;
  if (failure != 0) {
    ::unlink(aside.c_str());
    *error = CannotWrite(path, failure);
    return false;
  }
  return true;
}

}  // namespace regular_file
#endif
