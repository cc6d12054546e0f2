#include "viewer/display/case_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/file.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <vector>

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
// Why this run writes under another name than CaseFile.TXT, or a previous one was not kept.
std::string g_note;
// How each line's text is shown, for a terminal; null: as it stands.
std::string (*g_show)(std::string_view) = nullptr;

std::string HeaderLine() { return std::string(20, ' ') + "  Tarvik External Dose Rate Coefficients"; }

void WriteHeader() { CaseFileWriteLine(HeaderLine()); }

// The name the run `run` writes: CaseFile.TXT for the first, CaseFile-2.TXT and on for runs
// started while the earlier names are being written.
std::string RunName(int run) {
  if (run == 1) return kCaseFilePath;
  return (std::filesystem::path("OUTPUT") / ("CaseFile-" + std::to_string(run) + ".TXT")).string();
}

// The name of the case file kept from `generation` starts ago: OUTPUT/CaseFile.1.TXT and on.
std::string Generation(int generation) {
  return (std::filesystem::path("OUTPUT") / ("CaseFile." + std::to_string(generation) + ".TXT")).string();
}

enum class Place { kFree, kFile, kOther };

// What stands at `path`: nothing, a regular file, or anything else (a folder, a link, a pipe);
// a place that cannot be looked at counts as taken.
Place PlaceOf(const std::string& path) {
  std::error_code error;
  const auto status = std::filesystem::symlink_status(path, error);
  if (status.type() == std::filesystem::file_type::not_found) return Place::kFree;
  if (error) return Place::kOther;
  return std::filesystem::is_regular_file(status) ? Place::kFile : Place::kOther;
}

// Moves the file `from` to `to` only when nothing is at `to`: never over another file, whatever
// another program does meanwhile.
bool MoveToFree(const std::string& from, const std::string& to) {
#ifdef _WIN32
  return std::rename(from.c_str(), to.c_str()) == 0;  // the C runtime's rename never replaces
#else
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: a second name first, which fails where one is taken.
  return ::link(from.c_str(), to.c_str()) == 0 && ::unlink(from.c_str()) == 0;
#endif
}

// Keeps the previous case file at `path` as CaseFile.1.TXT, the earlier ones moving one place on
// and the oldest (CaseFile.5.TXT) being dropped. A place held by anything but a regular file (a
// link, a folder) is passed over, never moved or dropped, and the files go on to the next free
// place. False with the reason in `why` when the file cannot be kept: it then stays where it is.
bool KeepPreviousCaseFile(const std::string& path, std::string* why) {
  std::vector<int> places;
  for (int generation = 1; generation <= kCaseFileGenerations; ++generation) {
    if (PlaceOf(Generation(generation)) != Place::kOther) places.push_back(generation);
  }
  if (places.empty()) {
    *why = "every name it could be kept under, " + Generation(1) + " to CaseFile." +
           std::to_string(kCaseFileGenerations) + ".TXT, is taken by something that is not a case file";
    return false;
  }
  std::error_code ignored;  // a file that cannot be dropped stays, and the moves stop before it
  if (PlaceOf(Generation(places.back())) == Place::kFile)
    std::filesystem::remove(Generation(places.back()), ignored);
  for (std::size_t i = places.size() - 1; i-- > 0;) {
    if (PlaceOf(Generation(places[i])) == Place::kFile)
      MoveToFree(Generation(places[i]), Generation(places[i + 1]));
  }
  if (!MoveToFree(path, Generation(places.front()))) {
    *why = "it could not be moved to " + Generation(places.front()) + " (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

// The case file of this run, opened and held: on Linux with a lock that other runs see (flock),
// on Windows unshared. A file another run holds is busy; the name is then another run's.
enum class Taken { kOpen, kBusy, kFailed };

struct OpenedFile {
  Taken taken = Taken::kFailed;
  int fd = -1;
  std::uintmax_t size = 0;
  std::string why;  // for kFailed
};

#ifdef _WIN32
OpenedFile OpenAndHold(const std::string& path) {
  OpenedFile file;
  // Held unshared: no other program opens the case file while the viewer writes it. Binary:
  // every line already ends in CR LF.
  const errno_t failed = ::_sopen_s(&file.fd, path.c_str(), _O_WRONLY | _O_CREAT | _O_BINARY | _O_NOINHERIT,
                                    _SH_DENYRW, _S_IREAD | _S_IWRITE);
  if (failed != 0 || file.fd < 0) {
    file.fd = -1;
    file.taken = failed == EACCES && PlaceOf(path) == Place::kFile ? Taken::kBusy : Taken::kFailed;
    file.why = std::strerror(failed != 0 ? failed : errno);
    return file;
  }
  struct _stat64 info {};
  if (::_fstat64(file.fd, &info) != 0 || (info.st_mode & _S_IFMT) != _S_IFREG) {
    file.why = "Not a regular file";
    ::_close(file.fd);
    file.fd = -1;
    return file;
  }
  file.size = static_cast<std::uintmax_t>(info.st_size);
  file.taken = Taken::kOpen;
  return file;
}
#else
OpenedFile OpenAndHold(const std::string& path) {
  OpenedFile file;
  // Opened without emptying it: what is in it may be another run's, or a hard copy to keep.
  const int fd = regular_file::OpenForWriting(path.c_str(), &file.why);
  if (fd < 0) return file;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
    ::close(fd);
    file.taken = Taken::kBusy;
    return file;
  }
  // Another start may have moved the file away between the open and the lock: the name must
  // still be this very file.
  struct stat held, named;
  if (::fstat(fd, &held) != 0 || ::lstat(path.c_str(), &named) != 0 || held.st_dev != named.st_dev ||
      held.st_ino != named.st_ino) {
    ::close(fd);
    file.taken = Taken::kBusy;
    return file;
  }
  file.fd = fd;
  file.size = static_cast<std::uintmax_t>(held.st_size);
  file.taken = Taken::kOpen;
  return file;
}
#endif

bool Empty(int fd, std::string* why) {
#ifdef _WIN32
  if (::_chsize_s(fd, 0) == 0) return true;
#else
  if (::ftruncate(fd, 0) == 0) return true;
#endif
  *why = std::strerror(errno);
  return false;
}

void CloseFd(int fd) {
#ifdef _WIN32
  ::_close(fd);
#else
  ::close(fd);
#endif
}

// Holds the OUTPUT folder while a run chooses and opens its case file, so that two runs starting
// at once do not move the same files (Linux; a folder lock that cannot be had in a few seconds,
// or at all, is gone without: the moves never replace a file either way).
class StartLock {
 public:
  StartLock() {
#ifndef _WIN32
    fd_ = ::open("OUTPUT", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) return;
    for (int tries = 0; tries < 300; ++tries) {
      if (::flock(fd_, LOCK_EX | LOCK_NB) == 0 || errno != EWOULDBLOCK) return;
      ::usleep(10000);
    }
#endif
  }
  StartLock(const StartLock&) = delete;
  StartLock& operator=(const StartLock&) = delete;
  ~StartLock() {
#ifndef _WIN32
    if (fd_ >= 0) ::close(fd_);
#endif
  }

 private:
  int fd_ = -1;
};

// How many runs may write their case files in one OUTPUT folder at once.
constexpr int kCaseFileRuns = 9;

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
  g_name.clear();
  g_note.clear();
  const StartLock lock;
  std::string busy;  // the names other runs hold
  for (int run = 1, tries = 0; run <= kCaseFileRuns && tries < 4 * kCaseFileRuns; ++tries) {
    const std::string name = RunName(run);
    OpenedFile file = OpenAndHold(name);
    if (file.taken == Taken::kFailed && run == 1) {
      // Something other than a case file in the case file's own place is the user's to mend.
      *error = "Can't create " + name + ": " + file.why;
      return false;
    }
    if (file.taken != Taken::kOpen) {
      if (file.taken == Taken::kBusy) busy += (busy.empty() ? "" : ", ") + name;
      ++run;
      continue;
    }
    if (file.size > HeaderLine().size() + 2) {
#ifdef _WIN32
      // Windows renames no open file: it is closed for the move. A run that takes the name in
      // between holds it, and this one then goes on to the next name.
      CloseFd(file.fd);
      file.fd = -1;
#endif
      std::string why;
      if (!KeepPreviousCaseFile(name, &why)) {
        // Never emptied: the previous hard copy stays, and this run writes under the next name.
        if (file.fd >= 0) CloseFd(file.fd);
        g_note += (g_note.empty() ? "" : "; ") + std::string("the previous case file ") + name +
                  " is kept where it is: " + why;
        ++run;
        continue;
      }
      // The held file now has its generation's name; the case file is made anew under this one
      // (another start that made it meanwhile has it, and this run tries again).
      if (file.fd >= 0) CloseFd(file.fd);
      continue;
    }
    std::string why;
    if (!Empty(file.fd, &why)) {
      CloseFd(file.fd);
      *error = "Can't create " + name + ": " + why;
      return false;
    }
    g_fd = file.fd;
    g_name = name;
    if (!busy.empty()) {
      g_note = (busy == kCaseFilePath ? busy + " is being written by another run"
                                      : busy + " are being written by other runs") +
               (g_note.empty() ? "" : "; " + g_note);
    }
    WriteHeader();
    return true;
  }
  *error = "Can't create " + std::string(kCaseFilePath) + ": it and CaseFile-2.TXT to CaseFile-" +
           std::to_string(kCaseFileRuns) + ".TXT are being written by other runs or can't be used";
  return false;
}

const std::string& CaseFileName() { return g_name; }

const std::string& CaseFileNote() { return g_note; }

bool OpenCaseFileOn(int fd, std::string_view name, bool with_header, std::string* error,
                    std::string (*show)(std::string_view)) {
  CloseCaseFile();
  g_error.clear();
  g_note.clear();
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
