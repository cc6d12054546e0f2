/*
 * Checks ResolveDataPath against the shared table of name cases. Each case is built in a fresh
 * temporary folder that is made the current directory. A case expects one of three results: an
 * ambiguity message with an empty path, a found path, or, with neither, a path that names nothing
 * on disk.
 */
#include "viewer/data/data_path.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "tests/support/data_name_cases.h"
#include "tests/support/temp_folder.h"

namespace {

// The viewer's side of the table the checker is held against too (tests/checker).
TEST(ResolveDataPathTest, OneRuleForNamesWithTheChecker) {
  const std::filesystem::path previous = std::filesystem::current_path();
  for (const DataNameCase& c : DataNameCases()) {
    SCOPED_TRACE(c.what);
    TempFolder base;
    MakeDataNameCase(base, c);
    std::filesystem::current_path(base.path());
    // Seeded with text, so the check below proves the call overwrites it, even when the case
    // expects an empty message.
    std::string ambiguity = "left over";
    const std::string path = ResolveDataPath(c.path, &ambiguity);
    EXPECT_EQ(ambiguity, c.ambiguity);
    if (*c.ambiguity != '\0') {
      EXPECT_EQ(path, "");
    } else if (*c.found != '\0') {
      EXPECT_EQ(path, c.found);
    } else {
      EXPECT_FALSE(std::filesystem::exists(path)) << path;
    }
    // Restored before base goes out of scope, so the temporary folder is no longer the current
    // directory when it is removed.
    std::filesystem::current_path(previous);
  }
}

}  // namespace
