/*
 * Checks NuclideSortKey and ListElementNuclides, which fills a fixed NuclideList with one
 * element's entries from the open index. The list comes in mass order, with each isomer after its
 * ground state, not in file order. It is cut at the list's size while total still counts every
 * match. An element with no nuclides, or no open index, gives an empty list.
 */
#include "viewer/data/nuclide_list.h"

#include "tests/support/data_folder_fixture.h"
#include "tests/support/index_fixture.h"
#include "viewer/data/nuclide_index.h"

namespace {

class NuclideListTest : public DataFolderFixture {
 protected:
  // Closes the index first: on Windows an open index cannot be written.
  void Install(const std::vector<FixtureNuclide>& nuclides) {
    CloseNuclideIndex();
    WriteFile("DATA/ExtDC.NDX", IndexFileText(nuclides));
    std::string error;
    ASSERT_TRUE(OpenNuclideIndex(&error)) << error;
  }
  void TearDown() override {
    CloseNuclideIndex();
    DataFolderFixture::TearDown();
  }
  std::vector<std::string> Names(std::string_view element, int* total = nullptr) {
    NuclideList list;
    // Seeded with text and a count of -1, so the checks below prove the call sets the count and
    // blanks every entry past it.
    list.fill("left over");
    int count = -1;
    ListElementNuclides(element, list, count, total);
    std::vector<std::string> names;
    // The first 7 characters of an entry are the nuclide name.
    for (int i = 0; i < count; ++i) names.push_back(list[static_cast<std::size_t>(i)].substr(0, 7));
    for (int i = count; i < kNuclideListSize; ++i) EXPECT_EQ(list[static_cast<std::size_t>(i)], "");
    return names;
  }
};

TEST_F(NuclideListTest, SortKeys) {
  struct Case {
    const char* name;
    int key;
  };
  const Case cases[] = {
      {"Pr-142m", 591421}, {"Nd-144 ", 601440}, {"U-235m ", 922351}, {"H-3    ", 10030},
      {"Ir-192n", 771922}, {"Cs-99  ", 550990}, {"Es-254o", 992543},
  };
  for (const Case& c : cases) EXPECT_EQ(NuclideSortKey(c.name), c.key) << c.name;
}

TEST_F(NuclideListTest, MassNumberOrderWithIsomersAfterTheirGroundState) {
  // The index's byte order puts Cs-99 last; the list puts it first.
  Install({{"Ba-133"}, {"Cs-134"}, {"Cs-134m"}, {"Cs-135"}, {"Cs-135m"}, {"Cs-137"}, {"Cs-99"}, {"Fe-55"}});
  EXPECT_EQ(Names("Cs"),
            (std::vector<std::string>{"Cs-99  ", "Cs-134 ", "Cs-134m", "Cs-135 ", "Cs-135m", "Cs-137 "}));
  EXPECT_EQ(Names("Fe"), (std::vector<std::string>{"Fe-55  "})) << "the run last in the file";
  EXPECT_EQ(Names("Ba"), (std::vector<std::string>{"Ba-133 "})) << "the run first in the file";
  EXPECT_TRUE(Names("Ag").empty());
}

TEST_F(NuclideListTest, OneLetterSymbolListsNoneOfTheTwoLetterElement) {
  Install({{"H-3"}, {"He-3"}, {"He-6"}, {"Hf-182"}});
  // The cell H- includes its dash, so He and Hf names never match it.
  EXPECT_EQ(Names("H-"), (std::vector<std::string>{"H-3    "}));
}

TEST_F(NuclideListTest, EntryBytes) {
  Install({{"Cs-137", "   30.08", "y ", "B-"},
           {"Pa-234m", "1.159", "m ", "B- IT SF"},
           {"U-235m", "25.7", "m ", "IT"}});
  NuclideList list;
  int count = 0;
  ListElementNuclides("Cs", list, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0], "Cs-137 \t B-      \t  30.08 y ") << "a short decay mode: TAB and two blanks";
  ListElementNuclides("Pa", list, count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(list[0], "Pa-234m\t B- IT SF 1.159 m ") << "a full decay mode: one blank";
}

TEST_F(NuclideListTest, FortyFitAndMoreAreCut) {
  std::vector<FixtureNuclide> nuclides;
  // 45 tin nuclides, Sn-100 to Sn-144, five more than the list holds.
  for (int a = 100; a < 145; ++a) nuclides.push_back({"Sn-" + std::to_string(a)});
  Install(nuclides);
  int total = 0;
  auto names = Names("Sn", &total);
  ASSERT_EQ(names.size(), 40u);
  // total counts every match, not only those kept; the cut drops the highest mass numbers, Sn-140
  // to Sn-144.
  EXPECT_EQ(total, 45);
  EXPECT_EQ(names.front(), "Sn-100 ");
  EXPECT_EQ(names.back(), "Sn-139 ");

  // Exactly 40 fit with nothing cut, and total equals the count.
  nuclides.resize(40);
  Install(nuclides);
  names = Names("Sn", &total);
  EXPECT_EQ(names.size(), 40u);
  EXPECT_EQ(total, 40);
}

TEST_F(NuclideListTest, NoIndexListsNothing) {
  // With the file gone the open fails, and listing then gives no entries.
  std::filesystem::remove(dir_ / "DATA/ExtDC.NDX");
  std::string error;
  EXPECT_FALSE(OpenNuclideIndex(&error));
  EXPECT_TRUE(Names("Cs").empty());
}

}  // namespace
