#include "tools/datagen/nuclide_selection.h"

#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace datagen {
namespace {

// A row with what the selection looks at: name, half-life and progeny.
DecayRow Row(const std::string& name, const std::string& half_life, const std::string& unit,
             std::vector<std::string> progeny = {}) {
  DecayRow row;
  row.name = name;
  row.half_life_text = half_life;
  row.half_life_unit = unit;
  for (const std::string& p : progeny) row.progeny.push_back({p, "1", 1.0});
  return row;
}

std::vector<std::string> Names(const std::vector<DecayRow>& rows) {
  std::vector<std::string> names;
  for (const DecayRow& r : rows) names.push_back(r.name);
  return names;
}

bool Has(const std::vector<DecayRow>& rows, const std::string& name) {
  const std::vector<std::string> names = Names(rows);
  return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(NuclideSelectionTest, KeepsEveryRowOfAnElementWithAtMost40) {
  std::vector<DecayRow> table;
  for (int a = 101; a <= 140; ++a) table.push_back(Row("Xe-" + std::to_string(a), "1", "s"));
  std::vector<DecayRow> selected;
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(SelectNuclides(table, selected, notes, error)) << error;
  EXPECT_EQ(Names(selected), Names(table));
  // The kept and zero-coefficient nuclides are missing from this table: it says so.
  EXPECT_NE(std::find(notes.begin(), notes.end(), "Cs-137: not in the decay table"), notes.end());
}

TEST(NuclideSelectionTest, CutsTheShortestLivedButNeverWhatAKeptNuclideNeeds) {
  std::vector<DecayRow> table;
  // 45 xenon nuclides, Xe-101 living 1 s, Xe-102 2 s, ... Xe-145 45 s.
  for (int a = 101; a <= 145; ++a) {
    table.push_back(Row("Xe-" + std::to_string(a), std::to_string(a - 100), "s"));
  }
  // I-131 (kept whatever happens) decays into the shortest-lived, Xe-101, which must stay.
  table.push_back(Row("I-131", "8.0252", "d", {"Xe-101"}));
  // Cs-103 decays into Xe-103, which goes: Cs-103 goes with it.
  table.push_back(Row("Cs-103", "1", "h", {"Xe-103"}));
  // Two with the same half-life: the name that sorts first goes first.
  table[5].half_life_text = "3000";
  table[5].half_life_unit = "ms";  // Xe-106 at 3 s, as long as Xe-103

  std::vector<DecayRow> selected;
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(SelectNuclides(table, selected, notes, error)) << error;
  int xenon = 0;
  for (const DecayRow& r : selected) xenon += r.name.rfind("Xe-", 0) == 0;
  EXPECT_EQ(xenon, 40);
  for (const char* gone : {"Xe-102", "Xe-103", "Xe-106", "Xe-104", "Xe-105", "Cs-103"}) {
    EXPECT_FALSE(Has(selected, gone)) << gone;
  }
  for (const char* kept : {"Xe-101", "I-131", "Xe-107", "Xe-145"}) {
    EXPECT_TRUE(Has(selected, kept)) << kept;
  }
  EXPECT_NE(std::find(notes.begin(), notes.end(),
                      "Cs-103: left out, decays into Xe-103, which is the shortest-lived of more "
                      "than 40 Xe nuclides"),
            notes.end());
}

TEST(NuclideSelectionTest, LeavesOutTheNoDataElementsAndWhatDecaysIntoThem) {
  const std::vector<DecayRow> table = {
      Row("H-3", "12.32", "y", {"He-3"}),  // He-3 has no row: stable, H-3 stays
      Row("He-6", "0.8", "s", {"Li-6"}),
      Row("H-6", "1", "ms", {"He-6"}),  // goes with He-6
      Row("Li-8", "0.8", "s"),
      Row("B-12", "20", "ms"),
      Row("Be-7", "53.22", "d"),
      Row("Md-258", "51", "d"),
      Row("Fm-257", "100", "d"),
  };
  std::vector<DecayRow> selected;
  std::vector<std::string> notes;
  std::string error;
  ASSERT_TRUE(SelectNuclides(table, selected, notes, error)) << error;
  EXPECT_EQ(Names(selected), (std::vector<std::string>{"H-3", "Be-7", "Fm-257"}));
}

TEST(NuclideSelectionTest, FailsWhenMoreThan40MustStay) {
  // Cs-137 is kept, and with it every progeny: a line of 41 xenon nuclides.
  std::vector<DecayRow> table = {Row("Cs-137", "30.08", "y", {"Xe-101"})};
  for (int a = 101; a <= 141; ++a) {
    table.push_back(
        Row("Xe-" + std::to_string(a), "1", "s",
            a < 141 ? std::vector<std::string>{"Xe-" + std::to_string(a + 1)} : std::vector<std::string>{}));
  }
  std::vector<DecayRow> selected;
  std::vector<std::string> notes;
  std::string error;
  EXPECT_FALSE(SelectNuclides(table, selected, notes, error));
  EXPECT_EQ(error, "Xe: more than 40 nuclides must stay");
}

TEST(NuclideSelectionTest, ZeroCoefficientNuclidesAreNamedWhole) {
  for (const char* name : {"Ar-37", "Pr-142m", "U-235m", "V-49", "Rn-217"}) {
    EXPECT_TRUE(HasZeroCoefficients(name)) << name;
  }
  for (const char* name : {"Pr-142", "U-235", "Ar-3", "Rn-21", "", "Pr-142mm"}) {
    EXPECT_FALSE(HasZeroCoefficients(name)) << name;
  }
}

TEST(NuclideSelectionTest, HalfLifeInSeconds) {
  EXPECT_DOUBLE_EQ(HalfLifeSeconds(Row("X", "30.17", "y")), 30.17 * 31556952);
  EXPECT_DOUBLE_EQ(HalfLifeSeconds(Row("X", "1.5", "ms")), 0.0015);
  EXPECT_DOUBLE_EQ(HalfLifeSeconds(Row("X", "2", "my")), 2 * 3.1556952e13);
}

}  // namespace
}  // namespace datagen
