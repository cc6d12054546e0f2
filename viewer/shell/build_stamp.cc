#include "viewer/shell/build_stamp.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <langinfo.h>
#endif

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The compiler's stamp of this file: "Mmm dd yyyy" and "hh:mm:ss", local time of the build.
constexpr const char* kBuildDate = __DATE__;
constexpr const char* kBuildTime = __TIME__;

}  // namespace

std::string ShortDateText(int year, int month, int day) {
#ifdef _WIN32
  // The user's default locale and its short date form.
  SYSTEMTIME when{};
  when.wYear = static_cast<WORD>(year);
  when.wMonth = static_cast<WORD>(month);
  when.wDay = static_cast<WORD>(day);
  wchar_t wide[80];
  const int length = ::GetDateFormatW(LOCALE_USER_DEFAULT, DATE_SHORTDATE, &when, nullptr, wide, 80);
  if (length <= 1) return "";
  char text[160];
  const int n = ::WideCharToMultiByte(CP_ACP, 0, wide, length - 1, text, sizeof text, nullptr, nullptr);
  return std::string(text, n > 0 ? static_cast<std::size_t>(n) : 0);
#else
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  char text[64];
  std::size_t n = std::strftime(text, sizeof text, nl_langinfo(D_FMT), &when);
  return std::string(text, n);
#endif
}

std::string BuildDateText() {
  static constexpr const char* kMonths = "JanFebMarAprMayJunJulAugSepOctNovDec";
  const char* found = std::strstr(kMonths, std::string(kBuildDate, 3).c_str());
  int month = found ? static_cast<int>(found - kMonths) / 3 + 1 : 1;
  int day = std::atoi(kBuildDate + 4);
  int year = std::atoi(kBuildDate + 7);
  return ShortDateText(year, month, day);
}

std::string BuildTimeText() { return std::string(kBuildTime, 5); }
