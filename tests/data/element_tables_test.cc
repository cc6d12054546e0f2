/*
 * Checks element names at and past the table's ends and the spelling of a few names. Also checks
 * that each element's two-character cell sits at offset 2n-2 of ElementSymbols, and counts the
 * elements marked as having no data.
 */
#include "viewer/data/element_tables.h"

#include <gtest/gtest.h>

namespace {

TEST(ElementTablesTest, NamesAndNoDataCells) {
  EXPECT_EQ(ElementName(0), "");
  EXPECT_EQ(ElementName(104), "");
  EXPECT_EQ(ElementName(16), "Sulphur");
  EXPECT_EQ(ElementName(13), "Aluminum");
  EXPECT_EQ(ElementName(55), "Cesium");
  EXPECT_EQ(ElementName(103), "Lawrencium");
  int no_data = 0;
  for (int n = 1; n <= kElementCount; ++n) {
    SCOPED_TRACE(n);
    std::string_view cell = ElementCell(n);
    // Element 16 must be found at offset 30; a match that began earlier, straddling two
    // neighbouring cells, fails this check.
    EXPECT_EQ(ElementSymbols.find(cell), static_cast<std::size_t>(2 * n - 2))
        << "a search for the cell finds the element's own position";
    if (IsNoDataElement(cell)) ++no_data;
  }
  EXPECT_EQ(no_data, 6);
  for (std::string_view cell : {"He", "Li", "B-", "Md", "No", "Lr"})
    EXPECT_TRUE(IsNoDataElement(cell)) << cell;
  for (std::string_view cell : {"Be", "H-", "Fe"}) EXPECT_FALSE(IsNoDataElement(cell)) << cell;
}

}  // namespace
