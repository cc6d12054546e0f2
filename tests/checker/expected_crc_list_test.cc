#include "checker/expected_crc_list.h"

#include <string>

#include <gtest/gtest.h>

#include "checker/crc32.h"
#include "checker/platform.h"

namespace checker {
namespace {

// The list built into the program must be that of the data folder being packaged, so a data file
// changed after the last build would show up here.
TEST(ExpectedCrcListTest, HoldsTheTextsOfThePackagedDataFiles) {
  FileBuffer buffer;
  for (std::size_t i = 0; i < kDataFileCount; ++i) {
    SCOPED_TRACE(std::string(DataFileList[i]));
    const std::string path = FindFile(TARVIK_DATA_SOURCE, DataFileList[i]);
    EXPECT_EQ(ExpectedCrcList[i], path.empty() ? kNotShippedCrcText : FileCrcText(path, buffer));
  }
}

TEST(ExpectedCrcListTest, PlaceholderNeverMatchesAComputedText) {
  for (const std::string_view computed : {"00000000", "2D2D2D2D", "FFFFFFFF"}) {
    EXPECT_FALSE(CrcMatches(computed, kNotShippedCrcText));
  }
  EXPECT_EQ(kNotShippedCrcText.find_first_of("0123456789ABCDEF"), std::string_view::npos);
}

}  // namespace
}  // namespace checker
