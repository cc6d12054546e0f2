// Names as people type them, and what becomes of those the index does not hold.
#include "viewer/data/nuclide_names.h"

#include <gtest/gtest.h>

#include "tests/support/coefficient_fixture.h"

namespace {

TEST(NuclideNamesTest, TypedFormsBecomeTheIndexName) {
  struct Case {
    const char* typed;
    const char* key;  // nullptr: not a nuclide name
  } cases[] = {
      {"Cs-137", "Cs-137 "},     // as the index writes it, without the padding
      {"cs137", "Cs-137 "},      // lower case, no dash
      {"CS137", "Cs-137 "},      // upper case
      {"Cs137m", "Cs-137m"},     // an isomer
      {"Tc-99M", "Tc-99m "},     // the isomer letter in upper case
      {"  Cs-137 ", "Cs-137 "},  // blanks around
      {"Cs 137", "Cs-137 "},     // a blank for the dash
      {"Cs_137", "Cs-137 "},     // an underscore for the dash
      {"Cs-0137", "Cs-137 "},    // leading zeros
      {"h3", "H-3    "},         // a one-letter symbol: its cell already holds the dash
      {"U-235m", "U-235m "},
      {"u235n", "U-235n "},
      {"Pr-142o", "Pr-142o"},     // the longest name, 7 characters
      {"cesium-137", "Cs-137 "},  // the element's name
      {"Caesium137", "Cs-137 "},  // another spelling of it
      {"137Cs", "Cs-137 "},       // the mass number first
      {"137cs", "Cs-137 "},
      {"137-Cs", "Cs-137 "},
      {"99mTc", "Tc-99m "},  // the isomer letter after the mass number
      {"99m-tc", "Tc-99m "},
      {"235U", "U-235  "},
      {"3h", "H-3    "},
      {"16O", "O-16   "},     // letters that name an element are the element, not an isomer
      {"137Cs-", nullptr},    // a dash after the letters
      {"Cs-", nullptr},       // no mass number
      {"137", nullptr},       // no element
      {"Cs-1370", nullptr},   // four digits
      {"Cs-0", nullptr},      // mass 0
      {"Cs-137mm", nullptr},  // two isomer letters
      {"Cs-137x", nullptr},   // not an isomer letter
      {"Cs--137", nullptr},   // two dashes
      {"Cs-13 7", nullptr},   // a blank inside the number
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const std::optional<TypedNuclide> read = ReadTypedNuclide(c.typed);
    if (c.key == nullptr) {
      EXPECT_FALSE(read.has_value());
      continue;
    }
    ASSERT_TRUE(read.has_value());
    EXPECT_EQ(read->key, c.key);
    EXPECT_EQ(read->key.size(), 7u);
  }
  // Well formed, but the letters are no element: no key, and the letters kept for the message.
  const std::optional<TypedNuclide> nothing = ReadTypedNuclide("Xx-12");
  ASSERT_TRUE(nothing.has_value());
  EXPECT_EQ(nothing->atomic_number, 0);
  EXPECT_EQ(nothing->element, "Xx");
  EXPECT_EQ(nothing->key, "");
}

TEST(NuclideNamesTest, ElementsBySymbolOrName) {
  struct Case {
    const char* typed;
    int z;
  } cases[] = {
      {"Cs", 55},      {"cs", 55},        {"CS", 55},  {"cesium", 55}, {"CESIUM", 55},
      {"caesium", 55}, {"H", 1},          {"h", 1},    {"U", 92},      {"Sulphur", 16},
      {"sulfur", 16},  {"aluminium", 13}, {"Lr", 103}, {" Fe ", 26},   {"Xx", 0},
      {"", 0},         {"C-", 0},         {"Cs1", 0},  {"Ces", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    EXPECT_EQ(ElementNumber(c.typed), c.z);
  }
}

class LookUpTest : public CoefficientFixture {
 protected:
  void SetUp() override {
    CoefficientFixture::SetUp();
    // Written out of mass order on purpose: the index holds Cs-99 after Cs-137.
    InstallNuclides(
        {{"Cs-134"}, {"Cs-134m"}, {"Cs-135"}, {"Cs-136"}, {"Cs-137"}, {"Cs-99"}, {"H-3"}, {"Ba-133"}});
    std::string error;
    ASSERT_TRUE(OpenNuclideIndex(&error)) << error;
  }
  void TearDown() override {
    CloseNuclideIndex();
    CoefficientFixture::TearDown();
  }
};

TEST_F(LookUpTest, FoundNamesAndWhatIsSaidOfTheOthers) {
  using Outcome = NuclideLookup::Outcome;
  struct Case {
    const char* typed;
    Outcome outcome;
    const char* said;  // the key when found, else the message
  } cases[] = {
      {"cs137", Outcome::kFound, "Cs-137 "},
      {"Cs-134m", Outcome::kFound, "Cs-134m"},
      {"cs99", Outcome::kFound, "Cs-99  "},
      {"h3", Outcome::kFound, "H-3    "},
      // Nearest mass first, at most five; the viewer's order among equals.
      {"Cs-138", Outcome::kNotFound,
       "Cs-138 is not in the data set; the nearest of Cesium: Cs-137, Cs-136, Cs-135, Cs-134, Cs-134m"},
      {"Cs-137m", Outcome::kNotFound,
       "Cs-137m is not in the data set; the nearest of Cesium: Cs-137, Cs-136, Cs-135, Cs-134, Cs-134m"},
      {"Cs-100", Outcome::kNotFound,
       "Cs-100 is not in the data set; the nearest of Cesium: Cs-99, Cs-134, Cs-134m, Cs-135, Cs-136"},
      {"H-2", Outcome::kNotFound, "H-2 is not in the data set; the nearest of Hydrogen: H-3"},
      {"He-3", Outcome::kNotFound, "He-3 is not in the data set, which has no nuclides of Helium"},
      {"Xx-12", Outcome::kNotFound, "Xx-12: no element has the symbol Xx"},
      {"Foo-12", Outcome::kNotFound, "Foo-12: no element is called Foo"},
      {"Cs", Outcome::kNotAName, "'Cs' is not a nuclide name (names look like Cs-137, cs137, Tc-99m)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    const NuclideLookup lookup = LookUpNuclide(c.typed);
    EXPECT_EQ(lookup.outcome, c.outcome);
    if (c.outcome == Outcome::kFound) {
      EXPECT_EQ(lookup.key, c.said);
      EXPECT_EQ(lookup.record, FindNuclideRecord(c.said));
    } else {
      EXPECT_EQ(lookup.message, c.said);
    }
  }
}

TEST_F(LookUpTest, AnElementsNuclidesInTheViewersOrder) {
  std::vector<std::string> names;
  for (const ElementNuclide& n : ListElement("Cs")) names.emplace_back(n.fields.Nuclide());
  EXPECT_EQ(names,
            (std::vector<std::string>{"Cs-99  ", "Cs-134 ", "Cs-134m", "Cs-135 ", "Cs-136 ", "Cs-137 "}));
  EXPECT_TRUE(ListElement("He").empty());
  ASSERT_EQ(ListElement("H-").size(), 1u) << "H- is not He";
}

TEST_F(LookUpTest, MoreThanTheViewersFortyAreAllListed) {
  CloseNuclideIndex();
  std::vector<FixtureNuclide> many;
  for (int a = 101; a <= 145; ++a) many.push_back({"Sb-" + std::to_string(a)});
  InstallNuclides(many);
  std::string error;
  ASSERT_TRUE(OpenNuclideIndex(&error)) << error;
  const std::vector<ElementNuclide> listed = ListElement("Sb");
  ASSERT_EQ(listed.size(), 45u);
  EXPECT_EQ(listed.back().fields.Nuclide(), "Sb-145 ");
}

}  // namespace
