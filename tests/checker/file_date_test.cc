#include "checker/file_date.h"

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <optional>
#include <string>

#include <gtest/gtest.h>

namespace checker {
namespace {

TEST(FileTimeToDateTest, UtcCalendarDate) {
  // File times worked out with another calendar library, at the edges of days and leap rules.
  struct Case {
    std::uint64_t file_time;
    CalendarDate date;
    const char* what;
  };
  const Case cases[] = {
      {0, {1601, 1, 1}, "the start of file time"},
      {315'359'990'000'000, {1601, 12, 31}, "23:59:59 on the last day of 1601"},
      {94'405'823'990'000'000, {1900, 2, 28}, "1900 has no 29 February"},
      {94'405'824'000'000'000, {1900, 3, 1}, "midnight after 28 February 1900"},
      {116'444'736'000'000'000, {1970, 1, 1}, "the Unix epoch"},
      {125'962'560'000'000'000, {2000, 2, 29}, "2000 has a 29 February"},
      {132'023'502'000'000'000, {2019, 5, 14}, "23:30 UTC on 14 May 2019"},
      {157'519'296'000'000'000, {2100, 2, 28}, "2100 is no leap year"},
      {252'190'368'000'000'000, {2400, 2, 29}, "2400 is one"},
      {2'650'466'880'000'000'000, {9999, 12, 31}, "the last day of year 9999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FileTimeToDate(c.file_time), c.date);
  }
  EXPECT_GT(FileTimeToDate(std::numeric_limits<std::uint64_t>::max()).year, 58'000);
}

TEST(DateColumnTextTest, FirstBlankRule) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"5/14/2019", "5/14/2019 "},     // no blank: one is added
      {"   5/14/2019", "5/14/2019 "},  // leading blanks are dropped
      {"14 May 2019", "14 "},          // up to and including the first blank
      {"  14 May 2019", "14 "},        //
      {"2019. 05. 14.", "2019. "},     // a short form with blanks in it
      {"Tuesday, 14 May 2019", "Tuesday, "},
      {"14.05.2019 ", "14.05.2019 "},  // a trailing blank is the first blank
      {"14\t05", "14\t05 "},           // only the blank counts, not a tab
      {"   ", ""},                     // nothing but blanks
      {"", ""},
  };
  for (const auto& [formatted, column] : cases) {
    SCOPED_TRACE("\"" + std::string(formatted) + "\"");
    EXPECT_EQ(DateColumnText(formatted), column);
  }
}

class TimeZone {
 public:
  explicit TimeZone(const char* zone) {
    if (const char* old = std::getenv("TZ")) old_ = old;
    Set(zone);
  }
  ~TimeZone() { Set(old_ ? old_->c_str() : nullptr); }

  static void Set(const char* zone) {
#ifdef _WIN32
    ::_putenv_s("TZ", zone ? zone : "");
    ::_tzset();
#else
    if (zone) {
      ::setenv("TZ", zone, 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
#endif
  }

 private:
  std::optional<std::string> old_;
};

TEST(FileDateTextTest, UtcDateInTheShortFormOfTheLocale) {
  constexpr std::uint64_t k2330Utc14May2019 = 132'023'502'000'000'000;
#ifdef _WIN32
  // The user's short date; English (United States) under wine, month/day/year.
  const std::string may_14 = "5/14/2019 ", first_day = "1/1/1601 ";
#else
  // The tests run in the "C" locale, whose short date is MM/DD/YY.
  const std::string may_14 = "05/14/19 ", first_day = "01/01/01 ";
#endif
  EXPECT_EQ(FileDateText(k2330Utc14May2019), may_14);
  EXPECT_EQ(FileDateText(0), first_day);  // a file the lookup did not find
  // Far east of Greenwich it is already 15 May there; the column still shows the UTC date.
  const TimeZone east("XYZ-14");
  EXPECT_EQ(FileDateText(k2330Utc14May2019), may_14);
}

TEST(RunDateTextTest, MonthDayYearWithLeadingZeros) {
  EXPECT_EQ(RunDateText({2024, 3, 7}), "03-07-2024");
  EXPECT_EQ(RunDateText({1999, 12, 31}), "12-31-1999");
  EXPECT_EQ(RunDateText({987, 1, 1}), "01-01-0987");
}

}  // namespace
}  // namespace checker
