// Half-lives in their unit codes turned into seconds, and the message for a code that is unknown.
#include "viewer/text/time_units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <utility>

#include "console/headless_backend.h"
#include "console/screen.h"
#include "console/session.h"
#include "viewer/display/screen_faults.h"

namespace {

// The Gregorian calendar's mean year, the year on which every y row is expected to be built.
constexpr double kYear = 365.2425 * 86400;  // 31556952 s

// Attaches an in-memory screen before each test and detaches it after, so any message Timest
// writes lands where the test can read it.
class TimestTest : public ::testing::Test {
 protected:
  void SetUp() override { console::Attach(&screen); }
  void TearDown() override { console::Attach(nullptr); }

  console::HeadlessBackend screen;
  const FaultsOnScreen faults_;
};

// With nothing in the input script, a wait would end the test with an exception.
TEST_F(TimestTest, KnownUnitsNeitherWriteNorWait) {
  struct Case {
    const char* what;
    const char* value;
    const char* unit;
    double expected;
  };
  const double inf = std::numeric_limits<double>::infinity();
  // Unit codes lose blanks on either side but keep their case, so m is the minute and my a million
  // years. A value that is no number counts as 0, and a value or product past the double range is
  // expected as infinity, with no message.
  const Case cases[] = {
      {"years, blanks around both", "  30.17 ", " y", static_cast<double>(30.17L) * kYear},
      {"milliseconds", "1.5", "ms", 0.0015},
      {"m is the minute", "1", "m ", 60},
      {"my is a million years", "1", "my", 1e6 * kYear},
      {"hours", "2", " h", 7200},
      {"days", "1", "d ", 86400},
      {"seconds", "3", "s ", 3},
      {"the shortest unit", " 1.0E+00", "ys", 1e-24},
      {"the longest unit", "1", "yy", 1e24 * kYear},
      {"blanks on both sides of the code", "5", " ms ", 0.005},
      {"a value that is no number is 0 seconds", "abc", "y ", 0},
      {"an empty value is 0 seconds", "", "s ", 0},
      {"a negative value is kept", "-2", "d", -172800},
      {"a product past the range of double", "1e300", "yy", inf},
      {"a value past the range of double", "1e400", "s", inf},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_DOUBLE_EQ(Timest(c.value, c.unit), c.expected);
  }
  PollInput();  // shows the screen
  // Find gives (0, 0) when the text is nowhere on screen, so no known code wrote an error.
  EXPECT_EQ(screen.Find("Error"), std::make_pair(0, 0));
}

TEST_F(TimestTest, EveryCodeFindsItsOwnRow) {
  std::set<std::string_view> codes;
  for (const TimeUnitRow& row : TimeUnit) {
    SCOPED_TRACE(std::string(row.code));
    // insert returns false for a code already in the set, which marks a duplicate; each code must
    // also give exactly its own row's factor.
    EXPECT_TRUE(codes.insert(row.code).second) << "code listed twice";
    EXPECT_EQ(Timest("1", row.code), row.seconds);
  }
}

// Seconds in powers of 1000 from 1e-24 up to the second; years in powers of 1000 from the year.
TEST(TimeUnitTest, FactorsFollowTheirPrefixes) {
  const char* const seconds[] = {"ys", "zs", "as", "fs", "ps", "ns", "us", "ms", "s"};
  const char* const years[] = {"y", "ky", "my", "gy", "ty", "py", "ey", "zy", "yy"};
  // Nine second rows, then m, h and d at 9 to 11, then nine year rows from 12, 21 in all; the
  // ASSERT stops the test before any index below could run past the table.
  ASSERT_EQ(TimeUnit.size(), std::size(seconds) + 3 + std::size(years));
  for (std::size_t i = 0; i < std::size(seconds); ++i) {
    SCOPED_TRACE(seconds[i]);
    EXPECT_EQ(TimeUnit[i].code, seconds[i]);
    // i = 0 gives 1000^-8 = 1e-24 for ys, and i = 8 gives 1 for s.
    EXPECT_DOUBLE_EQ(TimeUnit[i].seconds, std::pow(1000.0, static_cast<double>(i) - 8));
  }
  EXPECT_EQ(TimeUnit[9].code, "m");
  EXPECT_EQ(TimeUnit[9].seconds, 60);
  EXPECT_EQ(TimeUnit[10].code, "h");
  EXPECT_EQ(TimeUnit[10].seconds, 3600);
  EXPECT_EQ(TimeUnit[11].code, "d");
  EXPECT_EQ(TimeUnit[11].seconds, 86400);
  for (std::size_t i = 0; i < std::size(years); ++i) {
    SCOPED_TRACE(years[i]);
    EXPECT_EQ(TimeUnit[12 + i].code, years[i]);
    // i = 2, the my row, is expected to be 31556952 × 10^6 seconds.
    EXPECT_DOUBLE_EQ(TimeUnit[12 + i].seconds, 31556952.0 * std::pow(1000.0, static_cast<double>(i)));
  }
}

// An unknown code makes Timest return 0, write its message at the cursor and wait for a key or a
// click. Each case gets a fresh screen with the cursor at row 5, column 3. The Then callback
// records the row and the cursor at that point of the script, while Timest waits and before the
// answer is taken.
TEST(TimestMessageTest, UnknownCodesAreReportedAndWaitedOn) {
  struct Case {
    const char* what;
    const char* unit;
    bool click;  // answered with a click instead of a key
  };
  const Case cases[] = {
      {"upper-case year", "Y ", false},
      {"two blanks", "  ", false},
      {"empty", "", false},
      {"upper-case milliseconds", "MS", false},
      {"upper-case minute", "M ", false},
      {"mixed case", "mY", false},
      {"not a code of the table", "yr", false},
      {"a blank inside the code", "m y", false},
      {"answered with a click", "Y ", true},
  };
  const std::string message = "Error in Timest; can not translate time units ";
  const FaultsOnScreen faults;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    console::HeadlessBackend screen;
    console::Attach(&screen);
    Locate(5, 3);
    std::string row;
    int cursor_row = 0;
    int cursor_column = 0;
    screen.Then([&] {
      row = screen.Row(5);
      cursor_row = screen.frame().cursor_row;
      cursor_column = screen.frame().cursor_column;
    });
    if (c.click) {
      screen.Click(40, 20);
    } else {
      screen.Key(13);
    }
    EXPECT_EQ(Timest("1.5", c.unit), 0);
    // True only once Timest has taken the queued key or click.
    EXPECT_TRUE(screen.script_done()) << "did not wait for the answer";
    // From the cursor: the message, the unit exactly as given, nothing else on the row.
    std::string expected = "  " + message + c.unit;
    // The row is compared whole: two blanks before column 3, then the text, then blanks out to 114
    // characters.
    expected.resize(114, ' ');
    EXPECT_EQ(row, expected);
    EXPECT_EQ(cursor_row, 6) << "the line is ended";
    EXPECT_EQ(cursor_column, 1);
    // Detached before this iteration's screen is destroyed, so the console never points at a
    // screen that no longer exists.
    console::Attach(nullptr);
  }
}

}  // namespace
