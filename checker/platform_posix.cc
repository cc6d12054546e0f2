// The checker's operating-system calls on Linux.
#include <fcntl.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <limits>

#include "checker/os_identification.h"
#include "checker/platform.h"
#include "viewer/data/data_names.h"
#include "viewer/data/regular_file.h"

namespace checker {
namespace {

// Seconds from 1 January 1601 to 1 January 1970, both UTC.
constexpr std::int64_t kSecondsFrom1601To1970 = 11'644'473'600;

bool IsKind(const std::string& path, bool want_folder) {
  struct stat info;
  if (::stat(path.c_str(), &info) != 0) return false;
  return want_folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

// Names are found by the viewer's own rule, so that the two programs always read the same files;
// a name two entries match is ambiguous and finds nothing, and the file is then unreadable here.
std::string Find(const std::string& base, std::string_view relative_path, bool want_folder) {
  const data_names::FoundPath found = data_names::FindPath(base.empty() ? "." : base, relative_path);
  if (found.path.empty() || !IsKind(found.path, want_folder)) return "";
  return found.path;
}

}  // namespace

std::string FindFile(const std::string& base, std::string_view relative_path) {
  return Find(base, relative_path, false);
}

std::string FindFolder(const std::string& base, std::string_view relative_path) {
  return Find(base, relative_path, true);
}

void ReadWholeFile(const std::string& path, FileBuffer& buffer) {
  buffer.size = 0;
  if (path.empty()) return;
  // Non-blocking, so that a pipe put where a data file belongs cannot stall the check; anything
  // but a regular file is refused after the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return;
  struct stat info;
  const int flags = ::fcntl(fd, F_GETFL);
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && flags >= 0 &&
      ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK) == 0 && info.st_size > 0 &&
      static_cast<std::uintmax_t>(info.st_size) <= std::numeric_limits<std::size_t>::max()) {
    const auto length = static_cast<std::size_t>(info.st_size);
    if (ReserveFileBuffer(buffer, length)) {
      // One request for the whole length; Linux hands out at most about 2 GiB per read, so a
      // larger file takes further requests until its end.
      while (buffer.size < length) {
        const ssize_t got = ::read(fd, buffer.bytes.get() + buffer.size, length - buffer.size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        buffer.size += static_cast<std::size_t>(got);
      }
    }
  }
  ::close(fd);
}

std::FILE* CreateReportFile(const std::string& path, std::string* why) {
  // The viewer's rule for the file it writes: never through a link, never into a pipe.
  const int fd = regular_file::Create(path.c_str(), why);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, "wb");
  if (file == nullptr) {
    *why = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

std::uint64_t FileWriteTime(const std::string& path) {
  if (path.empty()) return 0;
  struct stat info;
  if (::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return 0;
  const std::int64_t seconds = static_cast<std::int64_t>(info.st_mtim.tv_sec);
  if (seconds < -kSecondsFrom1601To1970) return 0;
  const auto since_1601 = static_cast<std::uint64_t>(seconds + kSecondsFrom1601To1970);
  constexpr std::uint64_t kTicksPerSecond = 10'000'000;
  if (since_1601 > (std::numeric_limits<std::uint64_t>::max() - kTicksPerSecond) / kTicksPerSecond) {
    return std::numeric_limits<std::uint64_t>::max();
  }
  return since_1601 * kTicksPerSecond + static_cast<std::uint64_t>(info.st_mtim.tv_nsec / 100);
}

CalendarDate FileTimeDate(std::uint64_t file_time) { return FileTimeToDate(file_time); }

std::string ShortDateText(CalendarDate date) {
  std::tm fields{};
  fields.tm_year = static_cast<int>(date.year - 1900);
  fields.tm_mon = date.month - 1;
  fields.tm_mday = date.day;
  ::timegm(&fields);  // fills in the weekday and day of the year, for formats that show them
  const char* format = ::nl_langinfo(D_FMT);
  if (format == nullptr || *format == '\0') format = "%x";
  char text[256];
  const std::size_t length = std::strftime(text, sizeof text, format, &fields);
  return std::string(text, length);
}

CalendarDate LocalDate() {
  const std::time_t now = std::time(nullptr);
  std::tm fields{};
  if (::localtime_r(&now, &fields) == nullptr) return {};
  return {fields.tm_year + 1900, fields.tm_mon + 1, fields.tm_mday};
}

std::string OperatingSystemText() {
  // The Windows naming table would call a 6.1 kernel "Windows 7"; here the system names itself and
  // the kernel release gives the three numbers.
  struct utsname system;
  if (::uname(&system) != 0) return OperatingSystemDescription("", {});
  return OperatingSystemDescription(system.sysname, KernelReleaseNumbers(system.release));
}

void PresentReport(const std::vector<std::string>& lines, bool /*written*/) {
  // There is no document viewer to hand the report to: it is shown where the user can see it,
  // and a program that started the checker without a terminal reads the file itself.
  if (::isatty(STDOUT_FILENO) != 1) return;
  for (const std::string& line : lines) std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace checker
