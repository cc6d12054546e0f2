// The checker's operating-system calls on Windows.
#include <windows.h>
#include <shellapi.h>

#include <share.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>

#include "checker/os_identification.h"
#include "checker/platform.h"

namespace checker {
namespace {

static_assert(sizeof(OSVERSIONINFOEXW) == 284, "the version record the first query is given");

std::wstring Wide(const std::string& text) {
  if (text.empty()) return L"";
  const int n = ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(n > 0 ? n : 0), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, text.data(), static_cast<int>(text.size()), wide.data(), n);
  return wide;
}

std::string Narrow(const wchar_t* wide, int length) {
  if (length <= 0) return "";
  const int n = ::WideCharToMultiByte(CP_ACP, 0, wide, length, nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide, length, text.data(), n, nullptr, nullptr);
  return text;
}

bool IsKind(const std::string& path, bool want_folder) {
  const DWORD attributes = ::GetFileAttributesW(Wide(path).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  return want_folder == ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0);
}

// Names on Windows already match without regard to case; each one is still taken on its own so
// that "", "." and ".." never reach the system, and the kinds are checked along the way.
std::string Find(const std::string& base, std::string_view relative_path, bool want_folder) {
  std::string path = base.empty() ? "." : base;
  while (true) {
    const std::size_t separator = relative_path.find('\\');
    const std::string_view name = relative_path.substr(0, separator);
    const bool last = separator == std::string_view::npos;
    if (name.empty() || name == "." || name == ".." ||
        name.find_first_of("/:*?\"<>|") != std::string_view::npos) {
      return "";
    }
    path += '\\';
    path += name;
    if (!IsKind(path, want_folder || !last)) return "";
    if (last) return path;
    relative_path.remove_prefix(separator + 1);
  }
}

std::uint64_t Ticks(const FILETIME& time) {
  return (static_cast<std::uint64_t>(time.dwHighDateTime) << 32) | time.dwLowDateTime;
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
  // Shared with every other program, read only, never created.
  const HANDLE file = ::CreateFileW(Wide(path).c_str(), GENERIC_READ,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) return;
  LARGE_INTEGER length{};
  if (::GetFileType(file) == FILE_TYPE_DISK && ::GetFileSizeEx(file, &length) && length.QuadPart > 0 &&
      static_cast<std::uint64_t>(length.QuadPart) <= std::numeric_limits<std::size_t>::max()) {
    const auto wanted = static_cast<std::size_t>(length.QuadPart);
    if (ReserveFileBuffer(buffer, wanted)) {
      // One request for the whole length; a request holds at most 4 GiB, so a larger file takes
      // further ones.
      while (buffer.size < wanted) {
        const std::size_t rest = wanted - buffer.size;
        const DWORD ask = rest > 0xFFFF0000u ? 0xFFFF0000u : static_cast<DWORD>(rest);
        DWORD got = 0;
        if (!::ReadFile(file, buffer.bytes.get() + buffer.size, ask, &got, nullptr) || got == 0) break;
        buffer.size += got;
      }
    }
  }
  ::CloseHandle(file);
}

std::FILE* CreateReportFile(const std::string& path, std::string* why) {
  // Not shared with other programs while it is written.
  std::FILE* file = ::_fsopen(path.c_str(), "wb", _SH_DENYRW);
  if (file == nullptr) *why = std::strerror(errno);
  return file;
}

std::uint64_t FileWriteTime(const std::string& path) {
  if (path.empty()) return 0;
  WIN32_FIND_DATAW found{};
  const HANDLE search = ::FindFirstFileW(Wide(path).c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return 0;
  ::FindClose(search);
  // Hidden and system files, and folders, are not counted as found.
  constexpr DWORD kNotCounted = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_DIRECTORY;
  if ((found.dwFileAttributes & kNotCounted) != 0) return 0;
  return Ticks(found.ftLastWriteTime);
}

CalendarDate FileTimeDate(std::uint64_t file_time) {
  FILETIME time{};
  time.dwLowDateTime = static_cast<DWORD>(file_time & 0xFFFFFFFFu);
  time.dwHighDateTime = static_cast<DWORD>(file_time >> 32);
  SYSTEMTIME date{};
  // No time-zone conversion: the date in UTC. Times past what the system converts use the same
  // calendar arithmetic.
  if (!::FileTimeToSystemTime(&time, &date)) return FileTimeToDate(file_time);
  return {date.wYear, date.wMonth, date.wDay};
}

std::string ShortDateText(CalendarDate date) {
  if (date.year < 1601 || date.year > 30827) return "";
  SYSTEMTIME when{};
  when.wYear = static_cast<WORD>(date.year);
  when.wMonth = static_cast<WORD>(date.month);
  when.wDay = static_cast<WORD>(date.day);
  wchar_t text[256];
  const int length = ::GetDateFormatW(0, DATE_SHORTDATE, &when, nullptr, text, 256);
  return Narrow(text, length - 1);  // the length counts the closing zero
}

CalendarDate LocalDate() {
  SYSTEMTIME now{};
  ::GetLocalTime(&now);
  return {now.wYear, now.wMonth, now.wDay};
}

std::string OperatingSystemText() {
  OSVERSIONINFOEXW record{};
  record.dwOSVersionInfoSize = 284;
  const VersionNumbers numbers = SettleWindowsVersion(
      [&](VersionNumbers& into) {
  // Deprecated in the headers, and the reason for the second query: from Windows 8 on it
  // reports 6.2 to programs without a manifest.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        ::GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&record));
#pragma GCC diagnostic pop
        into = {record.dwMajorVersion, record.dwMinorVersion, record.dwBuildNumber};
      },
      [&](VersionNumbers& into) {
        const HMODULE library = ::LoadLibraryA("NtDll.dll");
        if (library == nullptr) return;
        using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOEXW*);
        const auto rtl_get_version = reinterpret_cast<RtlGetVersionFunction>(
            reinterpret_cast<void*>(::GetProcAddress(library, "RtlGetVersion")));
        if (rtl_get_version != nullptr) {
          rtl_get_version(&record);
          into = {record.dwMajorVersion, record.dwMinorVersion, record.dwBuildNumber};
        }
        ::FreeLibrary(library);
      });
  return OperatingSystemDescription(WindowsSystemName(numbers.major, numbers.minor), numbers);
}

void PresentReport(const std::vector<std::string>&, bool written) {
  // A report this run could not write may be an earlier one, whose rows no longer hold.
  if (!written) return;
  ::ShellExecuteA(nullptr, "open", "FileCheck.TXT", nullptr, nullptr, SW_SHOWNORMAL);  // a failure is ignored
}

}  // namespace checker
