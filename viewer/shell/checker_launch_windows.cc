#include <windows.h>

#include <string>
#include <vector>

#include "viewer/shell/checker_launch.h"

namespace {

std::wstring OwnFolder() {
  std::vector<wchar_t> self(MAX_PATH);
  while (true) {
    const DWORD n = ::GetModuleFileNameW(nullptr, self.data(), static_cast<DWORD>(self.size()));
    if (n == 0) return L"";
    if (n < self.size()) {
      std::wstring path(self.data(), n);
      return path.substr(0, path.find_last_of(L"\\/") + 1);
    }
    self.resize(self.size() * 2);
  }
}

std::string Narrow(const std::wstring& wide) {
  if (wide.empty()) return "";
  const int n = ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0,
                                      nullptr, nullptr);
  std::string text(static_cast<std::size_t>(n > 0 ? n : 0), '\0');
  ::WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()), text.data(), n, nullptr,
                        nullptr);
  return text;
}

std::string SystemMessage(DWORD code) {
  char* text = nullptr;
  const DWORD n = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
      code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string message = n > 0 && text != nullptr ? std::string(text, n) : "error " + std::to_string(code);
  if (text != nullptr) ::LocalFree(text);
  while (!message.empty() && (message.back() == '\n' || message.back() == '\r' || message.back() == ' ' ||
                              message.back() == '.')) {
    message.pop_back();
  }
  return message;
}

// When the report was last written, to tell whether the checker wrote it while it ran.
struct ReportStamp {
  bool exists = false;
  ULONGLONG written = 0;
};

ReportStamp StampOf(const wchar_t* path) {
  WIN32_FILE_ATTRIBUTE_DATA data;
  ReportStamp stamp;
  if (!::GetFileAttributesExW(path, GetFileExInfoStandard, &data)) return stamp;
  if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) return stamp;
  stamp.exists = true;
  stamp.written = (static_cast<ULONGLONG>(data.ftLastWriteTime.dwHighDateTime) << 32) |
                  data.ftLastWriteTime.dwLowDateTime;
  return stamp;
}

HANDLE g_checker = nullptr;

}  // namespace

std::string CheckerPath(std::string* error) {
  const std::wstring folder = OwnFolder();
  if (folder.empty()) {
    if (error) *error = "the viewer's own folder is unknown (" + SystemMessage(::GetLastError()) + ")";
    return "";
  }
  return Narrow(folder) + kCheckerProgram;
}

CheckerOutcome RunChecker(const std::string& /*data_folder*/, const CheckerWait& wait, std::string* message) {
  // The program beside the viewer, named in full: never found through PATH or the working folder.
  const std::wstring folder = OwnFolder();
  if (folder.empty()) {
    *message = "Can't find the checker Fidelix.exe: the viewer's own folder is unknown (" +
               SystemMessage(::GetLastError()) + ")";
    return CheckerOutcome::kNotStarted;
  }
  const std::wstring path = folder + L"Fidelix.exe";
  std::wstring command_line = L"Fidelix.exe";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESHOWWINDOW;
  startup.wShowWindow = SW_SHOWNORMAL;
  PROCESS_INFORMATION process{};
  const ReportStamp before = StampOf(L"FileCheck.TXT");
  if (!::CreateProcessW(path.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &process)) {
    *message = "Can't start the checker " + Narrow(path) + ": " + SystemMessage(::GetLastError());
    return CheckerOutcome::kNotStarted;
  }
  ::CloseHandle(process.hThread);
  g_checker = process.hProcess;
  bool cancelled = false;
  while (::WaitForSingleObject(process.hProcess, 50) == WAIT_TIMEOUT) {
    if (wait()) {
      ::TerminateProcess(process.hProcess, 1);
      ::WaitForSingleObject(process.hProcess, INFINITE);
      cancelled = true;
      break;
    }
  }
  DWORD code = 0;
  ::GetExitCodeProcess(process.hProcess, &code);
  g_checker = nullptr;
  ::CloseHandle(process.hProcess);
  if (cancelled) {
    *message = "The data file check was cancelled; FileCheck.TXT may be incomplete.";
    return CheckerOutcome::kCancelled;
  }
  const ReportStamp after = StampOf(L"FileCheck.TXT");
  const bool written = after.exists && (!before.exists || after.written != before.written);
  if (!written || code == static_cast<DWORD>(kCheckerReportNotWritten)) {
    *message = "The checker could not write its report FileCheck.TXT; no earlier report is shown.";
    return CheckerOutcome::kNoReport;
  }
  return CheckerOutcome::kReportWritten;
}

void EndCheckerFromSignal() {}

void EndChecker() {
  HANDLE process = g_checker;
  if (process == nullptr) return;
  g_checker = nullptr;
  ::TerminateProcess(process, 1);
  ::WaitForSingleObject(process, 5000);
}
