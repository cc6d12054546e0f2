#include "viewer/shell/build_stamp.h"

#include <langinfo.h>

#include <cstdlib>
#include <cstring>
#include <ctime>

namespace {

// The compiler's stamp of this file: "Mmm dd yyyy" and "hh:mm:ss", local time of the build.
constexpr const char* kBuildDate = __DATE__;
constexpr const char* kBuildTime = __TIME__;

}  // namespace

std::string ShortDateText(int year, int month, int day) {
  std::tm when{};
  when.tm_year = year - 1900;
  when.tm_mon = month - 1;
  when.tm_mday = day;
  char text[64];
  std::size_t n = std::strftime(text, sizeof text, nl_langinfo(D_FMT), &when);
  return std::string(text, n);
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
