/*
 * Tests the text that names the running system. A version triple is turned into a name by looking
 * up its major and minor numbers, then joined with the numbers as "name; Version - major.minor
 * Build Number - build". On Windows the triple comes from one query, and from a second query only
 * when the first gives 6.2. Elsewhere the numbers are parsed from the kernel release string. A
 * pair that no row covers leaves the name empty, so the text then starts with the semicolon.
 */
#include "checker/os_identification.h"

#ifndef _WIN32
#include <sys/utsname.h>
#endif

#include <optional>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "checker/platform.h"

namespace checker {
namespace {

TEST(WindowsSystemNameTest, FirstFittingRowNamesTheSystem) {
  struct Case {
    std::uint32_t major;
    std::uint32_t minor;
    std::string_view name;
  };
  const Case cases[] = {
      // One pair per row, in table order.
      {4, 0, "Windows 95"},
      {4, 10, "Windows 98"},
      {4, 90, "Windows ME"},
      {3, 51, "Windows NT"},
      {4, 1, "Windows NT"},
      {5, 0, "Windows 2K"},
      {5, 1, "Windows XP"},
      {5, 2, "Windows 2K3"},
      {6, 0, "Windows Vista"},
      {6, 1, "Windows 7"},
      {6, 2, "Windows 8.0"},
      {6, 3, "Windows 8.1"},
      {10, 0, "Windows 10"},
      // The "any" rows.
      {3, 0, "Windows NT"},
      {4, 4294967295, "Windows NT"},
      // Pairs no row covers.
      {6, 4, ""},
      {10, 1, ""},
      {11, 0, ""},
      {5, 3, ""},
      {0, 0, ""},
      {2, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.major) + "." + std::to_string(c.minor));
    EXPECT_EQ(WindowsSystemName(c.major, c.minor), c.name);
  }
}

// The build is printed in full as an unsigned 32-bit number. The all-zero triple, which is what a
// query leaves when it filled nothing, still gives a complete line with an empty name.
TEST(OperatingSystemDescriptionTest, NameVersionAndBuild) {
  struct Case {
    VersionNumbers numbers;
    std::string_view description;
  };
  const Case cases[] = {
      {{10, 0, 950}, "Windows 10; Version - 10.0 Build Number - 950"},
      {{6, 1, 760}, "Windows 7; Version - 6.1 Build Number - 760"},
      {{6, 4, 77}, "; Version - 6.4 Build Number - 77"},
      {{0, 0, 0}, "; Version - 0.0 Build Number - 0"},  // a query that filled nothing
      {{10, 0, 4294967295}, "Windows 10; Version - 10.0 Build Number - 4294967295"},
  };
  for (const Case& c : cases) {
    const VersionNumbers& n = c.numbers;
    EXPECT_EQ(OperatingSystemDescription(WindowsSystemName(n.major, n.minor), n), c.description);
  }
  // The name need not come from the Windows table; the non-Windows check below expects the
  // kernel's system name in this place.
  EXPECT_EQ(OperatingSystemDescription("Linux", {6, 1, 0}), "Linux; Version - 6.1 Build Number - 0");
}

TEST(KernelReleaseNumbersTest, LeadingDigitsOfTheFirstThreeParts) {
  struct Case {
    std::string_view release;
    std::uint32_t major, minor, patch;
  };
  const Case cases[] = {
      {"6.1.0-18-amd64", 6, 1, 0},
      {"5.15.153.1-microsoft-standard-WSL2", 5, 15, 153},
      {"6.8.0", 6, 8, 0},
      {"6.8", 6, 8, 0},
      {"6", 6, 0, 0},
      {"4.19.0+", 4, 19, 0},
      {"6.10-rc3", 6, 10, 0},
      {"", 0, 0, 0},
      {"x.y.z", 0, 0, 0},
      {"99999999999.1.2", 0, 1, 2},  // does not fit in 32 bits
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.release));
    const VersionNumbers n = KernelReleaseNumbers(c.release);
    EXPECT_EQ(n.major, c.major);
    EXPECT_EQ(n.minor, c.minor);
    EXPECT_EQ(n.build, c.patch);
  }
}

// The first query is always made. The second is made only when the first reports exactly 6.2, and
// its answer is then taken as it stands, even when it is 6.2 again or 10.0. When the second query
// fills nothing, the 6.2 answer from the first stands. 6.1, 10.0 and 0.0 never trigger the second
// query.
TEST(SettleWindowsVersionTest, SecondQueryOnlyAfterSixTwo) {
  struct Case {
    VersionNumbers first;
    std::optional<VersionNumbers> second;  // empty: the second query fills nothing
    bool second_asked;
    std::string_view description;
  };
  const Case cases[] = {
      {{6, 2, 9200}, VersionNumbers{6, 3, 9600}, true, "Windows 8.1; Version - 6.3 Build Number - 9600"},
      {{6, 2, 9200}, VersionNumbers{6, 2, 9200}, true, "Windows 8.0; Version - 6.2 Build Number - 9200"},
      {{6, 2, 9200}, VersionNumbers{10, 0, 19045}, true, "Windows 10; Version - 10.0 Build Number - 19045"},
      {{6, 2, 9200}, std::nullopt, true, "Windows 8.0; Version - 6.2 Build Number - 9200"},
      {{6, 1, 7601}, VersionNumbers{10, 0, 1}, false, "Windows 7; Version - 6.1 Build Number - 7601"},
      {{10, 0, 950}, VersionNumbers{6, 3, 1}, false, "Windows 10; Version - 10.0 Build Number - 950"},
      {{0, 0, 0}, VersionNumbers{6, 3, 1}, false, "; Version - 0.0 Build Number - 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.description));
    // Records whether the second query was called at all, so the test fails if it is made after
    // anything other than 6.2.
    bool asked = false;
    const VersionNumbers numbers = SettleWindowsVersion([&](VersionNumbers& into) { into = c.first; },
                                                        [&](VersionNumbers& into) {
                                                          asked = true;
                                                          if (c.second) into = *c.second;
                                                        });
    EXPECT_EQ(asked, c.second_asked);
    EXPECT_EQ(OperatingSystemDescription(WindowsSystemName(numbers.major, numbers.minor), numbers),
              c.description);
  }
}

#ifndef _WIN32
TEST(OperatingSystemTextTest, NamesTheRunningSystemItself) {
  struct utsname system;
  ASSERT_EQ(::uname(&system), 0);
  const std::string text = OperatingSystemText();
  // The text must begin with uname's system name, and its numbers must be plain digits, whatever
  // the release string's suffix.
  EXPECT_EQ(text.rfind(std::string(system.sysname) + "; Version - ", 0), 0u) << text;
  EXPECT_TRUE(std::regex_search(text, std::regex("; Version - [0-9]+\\.[0-9]+ Build Number - [0-9]+$")))
      << text;
}

#endif

}  // namespace
}  // namespace checker
