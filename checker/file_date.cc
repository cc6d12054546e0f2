#include "checker/file_date.h"

#include <cstdio>

#include "checker/platform.h"

namespace checker {
namespace {

constexpr std::uint64_t kFileTimeTicksPerDay = 864'000'000'000;  // 100 ns ticks
// Days from 1 January 1601 to 1 March 2000, the start of a 400-year cycle counted from March.
constexpr std::int64_t kDaysFrom1601To20000301 = 145'791;

}  // namespace

CalendarDate FileTimeToDate(std::uint64_t file_time) {
  // Count days from 1 March 2000 so that the leap day falls at the end of each counted year and
  // every 400-year cycle (146097 days) starts alike.
  const std::int64_t days = static_cast<std::int64_t>(file_time / kFileTimeTicksPerDay) -
                            kDaysFrom1601To20000301;
  const std::int64_t era = (days >= 0 ? days : days - 146'096) / 146'097;
  const std::int64_t day_of_era = days - era * 146'097;  // 0 to 146096
  const std::int64_t year_of_era =
      (day_of_era - day_of_era / 1460 + day_of_era / 36'524 - day_of_era / 146'096) / 365;
  const std::int64_t day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
  const std::int64_t month_from_march = (5 * day_of_year + 2) / 153;  // 0 is March, 11 February
  CalendarDate date;
  date.day = static_cast<int>(day_of_year - (153 * month_from_march + 2) / 5 + 1);
  date.month = static_cast<int>(month_from_march < 10 ? month_from_march + 3 : month_from_march - 9);
  date.year = 2000 + era * 400 + year_of_era + (date.month <= 2 ? 1 : 0);
  return date;
}

std::string DateColumnText(std::string_view formatted_date) {
  const std::size_t start = formatted_date.find_first_not_of(' ');
  if (start == std::string_view::npos) return "";
  const std::string_view rest = formatted_date.substr(start);
  const std::size_t blank = rest.find(' ');
  if (blank == std::string_view::npos) return std::string(rest) + ' ';
  return std::string(rest.substr(0, blank + 1));
}

std::string FileDateText(std::uint64_t file_time) {
  return DateColumnText(ShortDateText(FileTimeDate(file_time)));
}

std::string RunDateText(CalendarDate date) {
  char text[64];
  std::snprintf(text, sizeof text, "%02d-%02d-%04lld", date.month, date.day,
                static_cast<long long>(date.year));
  return text;
}

}  // namespace checker
