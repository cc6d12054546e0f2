// Calendar dates for the report: the run date on its first line and the Date column of its rows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace checker {

struct CalendarDate {
  std::int64_t year = 1601;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
  friend bool operator==(const CalendarDate&, const CalendarDate&) = default;
};

// The calendar date, in UTC, of a file time (100-nanosecond intervals since 1 January 1601, UTC).
// No time-zone conversion: 23:30 UTC on 14 May 2019 is 14 May 2019 wherever the program runs.
CalendarDate FileTimeToDate(std::uint64_t file_time);

// The Date column text from a formatted date: leading blanks dropped; then everything up to and
// including the first blank, or, with no blank left, the whole text followed by one blank; "" when
// nothing but blanks was given. "5/14/2019" gives "5/14/2019 ", "14 May 2019" gives "14 ".
std::string DateColumnText(std::string_view formatted_date);

// The Date column text for a file's last-write time: its UTC date in the locale's short date form,
// through DateColumnText.
std::string FileDateText(std::uint64_t file_time);

// The run date as the report's first line shows it: MM-DD-YYYY.
std::string RunDateText(CalendarDate date);

}  // namespace checker
