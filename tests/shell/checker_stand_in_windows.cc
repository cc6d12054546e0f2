// Stands in for the checker in the viewer's tests on Windows: writes a report in the working
// directory telling whether the nuclide index was open elsewhere while it ran (1) or not (0).
#include <windows.h>

#include <cstdio>

int main() {
  // No sharing at all: this open fails while any other program holds the file.
  const HANDLE index = ::CreateFileW(L"DATA\\ExtDC.NDX", GENERIC_READ, 0, nullptr, OPEN_EXISTING,
                                     FILE_ATTRIBUTE_NORMAL, nullptr);
  const bool held_elsewhere = index == INVALID_HANDLE_VALUE;
  if (!held_elsewhere) ::CloseHandle(index);
  std::FILE* report = std::fopen("FileCheck.TXT", "wb");
  if (report == nullptr) return 1;
  std::fprintf(report, "Checked by the stand-in\r\n%d\r\n", held_elsewhere ? 1 : 0);
  return std::fclose(report) == 0 ? 0 : 1;
}
