// The members' data, branching fractions, decay order, decay constants and predecessor lists.
#include "viewer/chain/chain_members.h"

#include <cmath>

#include "tests/chain/chain_fixture.h"

namespace {

using Daughters = std::vector<std::pair<std::string, std::string>>;

// Adds two lookups by member name on top of ChainFixture. Both go through Member, which pads the
// name to 7 characters and asks invect for its number. A name that is not in the chain gets 0, so
// row or column 0 of the tables is read instead.
class ChainMembersTest : public ChainFixture {
 protected:
  // BranchFraction is indexed daughter first, then parent, so Fraction("Po-212", "Bi-212") is the
  // share of Bi-212's decays that give Po-212.
  static double Fraction(const std::string& daughter, const std::string& parent) {
    return DecayChain.BranchFraction[Member(daughter)][Member(parent)];
  }
  // The predecessor lists are 1-based with slot 0 unused, so the copy starts one past begin() and
  // takes PredecessorCount[i] entries.
  static std::vector<int> PredecessorsOf(const std::string& name) {
    const int i = Member(name);
    return std::vector<int>(DecayChain.Predecessor[i].begin() + 1,
                            DecayChain.Predecessor[i].begin() + 1 + DecayChain.PredecessorCount[i]);
  }
};

// Half-lives and units are kept as the record's text, with the half-life right-aligned in 8
// characters ("28.79" becomes "   28.79"). The energies are parsed to double, and each daughter
// fraction is placed at [daughter][parent].
TEST_F(ChainMembersTest, MemberFieldsComeFromTheirRecords) {
  InstallIndex({{.name = "Sr-90",
                 .half_life = "28.79",
                 .unit = "y ",
                 .daughters = Daughters{{"Y-90", "1.0"}},
                 .electron = "0.1958",
                 .photon = "0.0"},
                {.name = "Y-90",
                 .half_life = "64.05",
                 .unit = "h ",
                 .alpha = "1.5",
                 .electron = "0.9267",
                 .photon = "1.7E-4"}});
  // Clearing the fractions, assembling, then loading member data is the same order Analyse uses.
  // LoadMemberData fills the table that ClearBranchFractions emptied.
  ClearBranchFractions();
  AssembleChain("Sr-90");
  LoadMemberData();
  ASSERT_EQ(DecayChain.MemberCount, 2);
  EXPECT_EQ(DecayChain.MemberHalfLife[1], "   28.79") << "as stored, blanks and all";
  EXPECT_EQ(DecayChain.MemberUnit[1], "y ");
  EXPECT_EQ(DecayChain.MemberHalfLife[2], "   64.05");
  EXPECT_EQ(DecayChain.MemberUnit[2], "h ");
  EXPECT_EQ(DecayChain.MemberElectron[1], 0.1958);
  EXPECT_EQ(DecayChain.MemberPhoton[1], 0.0);
  EXPECT_EQ(DecayChain.MemberAlpha[2], 1.5);
  EXPECT_EQ(DecayChain.MemberElectron[2], 0.9267);
  EXPECT_EQ(DecayChain.MemberPhoton[2], 1.7e-4);
  EXPECT_EQ(DecayChain.BranchFraction[1][1], 1.0) << "the parent's initial activity";
  EXPECT_EQ(DecayChain.BranchFraction[2][2], 0.0);
  EXPECT_EQ(DecayChain.BranchFraction[2][1], 1.0);
  EXPECT_EQ(DecayChain.BranchFraction[1][2], 0.0);
  EXPECT_TRUE(DecayChain.Notes.empty());
}

// Each case compares the listed fractions and then sums every off-diagonal entry. Any fraction
// written to a cell the case does not list makes the two sums differ.
TEST_F(ChainMembersTest, BranchingFractions) {
  struct Case {
    const char* what;
    std::vector<FixtureNuclide> index;
    std::vector<std::tuple<std::string, std::string, double>> fractions;  // daughter, parent
  };
  // The second case shows a first daughter at record 0 ending the walk. The chain is then Aa-1
  // alone, so Cc-1's 0.5 never becomes a fraction. In the third case the second field for Bb-1
  // overwrites the first, giving 0.7 rather than 0.3 or their sum of 1.0.
  const Case cases[] = {
      {"each daughter slot in its place",
       {{.name = "Bi-212", .daughters = Daughters{{"Po-212", "0.6406"}, {"Tl-208", "0.3594"}}},
        {.name = "Po-212", .daughters = Daughters{{"Pb-208", "1.0"}}},
        {.name = "Tl-208", .daughters = Daughters{{"Pb-208", "1.0"}}}},
       {{"Po-212", "Bi-212", 0.6406}, {"Tl-208", "Bi-212", 0.3594}, {"Po-212", "Tl-208", 0.0}}},
      {"a first daughter without a record gives no fractions, whatever follows",
       {{.name = "Aa-1", .daughters = Daughters{{"Bb-1", "0.5"}, {"Cc-1", "0.5"}}, .daughter_records = {0}},
        {.name = "Bb-1"},
        {.name = "Cc-1"}},
       {}},
      {"a record naming one daughter twice: the later field wins",
       {{.name = "Aa-1", .daughters = Daughters{{"Bb-1", "0.3"}, {"Bb-1", "0.7"}}}, {.name = "Bb-1"}},
       {{"Bb-1", "Aa-1", 0.7}}},
      {"a fraction of 0 is stored as 0",
       {{.name = "Aa-1", .daughters = Daughters{{"Bb-1", "1.0"}, {"Cc-1", "0.0"}}},
        {.name = "Bb-1"},
        {.name = "Cc-1"}},
       {{"Bb-1", "Aa-1", 1.0}, {"Cc-1", "Aa-1", 0.0}}},
      {"the fission member's fraction is placed like any other",
       {{.name = "U-238", .daughters = Daughters{{"Th-234", "1.0"}, {"SF", "5.46E-7"}}}, {.name = "Th-234"}},
       {{"Th-234", "U-238", 1.0}, {"SF", "U-238", 5.46e-7}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallIndex(c.index);
    ClearBranchFractions();
    // The parent is the first nuclide listed. InstallIndex sorts its own copy of the index, so
    // c.index keeps its written order.
    AssembleChain(c.index[0].name);
    LoadMemberData();
    double total = 0;
    for (int d = 1; d <= DecayChain.MemberCount; ++d) {
      for (int p = 1; p <= DecayChain.MemberCount; ++p) {
        // The diagonal is left out because it holds the parent's initial activity of 1, not a
        // decay link.
        if (d != p) total += DecayChain.BranchFraction[d][p];
      }
    }
    double expected_total = 0;
    for (const auto& [daughter, parent, fraction] : c.fractions) {
      EXPECT_EQ(Fraction(daughter, parent), fraction) << daughter << " from " << parent;
      expected_total += fraction;
    }
    EXPECT_DOUBLE_EQ(total, expected_total) << "no fraction anywhere else";
    EXPECT_TRUE(DecayChain.Notes.empty());
  }
}

// P -> A 0.5, P -> B 0.5 and B -> A 1: the walk gives P, A, B; A must follow B.
TEST_F(ChainMembersTest, OrderPutsEveryMemberAfterItsParents) {
  // The walk puts Aa-1 second because it is Pp-1's first daughter, yet Bb-1 also decays into Aa-1.
  // order must therefore swap them, moving each member's half-life and energies with it.
  InstallIndex(
      {{.name = "Pp-1", .half_life = "1.0", .daughters = Daughters{{"Aa-1", "0.5"}, {"Bb-1", "0.5"}}},
       {.name = "Aa-1", .half_life = "2.0", .electron = "0.3"},
       {.name = "Bb-1", .half_life = "3.0", .daughters = Daughters{{"Aa-1", "1.0"}}, .electron = "0.4"}});
  ClearBranchFractions();
  AssembleChain("Pp-1");
  LoadMemberData();
  ASSERT_EQ(Members(), (std::vector<std::string>{"Pp-1", "Aa-1", "Bb-1"}));
  ASSERT_TRUE(DecayChain.Branched);
  order();
  EXPECT_EQ(Members(), (std::vector<std::string>{"Pp-1", "Bb-1", "Aa-1"}));
  EXPECT_EQ(DecayChain.MemberHalfLife[2], "     3.0") << "the data move with their member";
  EXPECT_EQ(DecayChain.MemberElectron[2], 0.4);
  EXPECT_EQ(DecayChain.MemberHalfLife[3], "     2.0");
  EXPECT_EQ(DecayChain.MemberElectron[3], 0.3);
  EXPECT_EQ(Fraction("Bb-1", "Pp-1"), 0.5);
  EXPECT_EQ(Fraction("Aa-1", "Pp-1"), 0.5);
  EXPECT_EQ(Fraction("Aa-1", "Bb-1"), 1.0);
  EXPECT_EQ(DecayChain.BranchFraction[1][1], 1.0);
  EXPECT_EQ(DecayChain.BranchFraction[2][2], 0.0);
  EXPECT_EQ(DecayChain.BranchFraction[3][3], 0.0);
  // No key was scripted, so a finished script means order put nothing on the screen that waited
  // for input.
  EXPECT_TRUE(screen.script_done()) << "no message";
}

// Two members that decay into each other can never settle: 4 x 3 passes, then the message.
TEST_F(ChainMembersTest, OrderGivesUpWithItsMessage) {
  // Members and fractions are set directly, with no index. Aa-1 and Bb-1 each decay into the other
  // ([3][2] and [2][3]), so no order puts both after their parents.
  DecayChain.MemberCount = 3;
  DecayChain.MemberName[1] = "Pp-1   ";
  DecayChain.MemberName[2] = "Aa-1   ";
  DecayChain.MemberName[3] = "Bb-1   ";
  ClearBranchFractions();
  DecayChain.BranchFraction[2][1] = 1.0;
  DecayChain.BranchFraction[3][2] = 1.0;
  DecayChain.BranchFraction[2][3] = 1.0;
  std::string row;
  // When the next input wait comes, row 1 is captured and a space answers the wait. Locate(1, 1)
  // puts the message on that row.
  screen.Then([&] { row = screen.Row(1); }).Key(' ');
  Locate(1, 1);
  order();
  const std::string message = "Failure in order: greater than 13 passes for Pp-1.";
  EXPECT_EQ(row.substr(0, message.size()), message);
  EXPECT_TRUE(screen.script_done());
  EXPECT_EQ(DecayChain.MemberCount, 3) << "the members are all still there";
}

TEST_F(ChainMembersTest, DecayConstants) {
  struct Case {
    const char* what;
    std::string half_life, unit;
    long double seconds;  // the half-life in seconds, 0 for none
  };
  const Case cases[] = {
      {"years of 365.2425 days", "30.17", "y ", 30.17L * 31556952},
      {"milliseconds", "1.5", "ms", 1.5e-3L},
      {"minutes, not a million years", "10.0", "m ", 600},
      {"a million years", "10.0", "my", 3.1556952e14L},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallIndex({{.name = "Aa-1", .half_life = c.half_life, .unit = c.unit}});
    ClearBranchFractions();
    AssembleChain("Aa-1");
    LoadMemberData();
    SetDecayConstants();
    EXPECT_NEAR(static_cast<double>(DecayChain.DecayConstant[1] * c.seconds / 0.693147181L), 1.0, 1e-15);
  }
  // Record 9999 makes SF the second member, and that fission member gets no decay constant.
  InstallIndex(
      {{.name = "U-238", .half_life = "4.468", .unit = "gy", .daughters = Daughters{{"SF", "1.0"}}}});
  ClearBranchFractions();
  AssembleChain("U-238");
  LoadMemberData();
  SetDecayConstants();
  ASSERT_EQ(DecayChain.MemberCount, 2);
  EXPECT_EQ(DecayChain.DecayConstant[2], 0.0L) << "the fission member";
}

// A half-life that reads 0 (a member gone at once, not one that stays), negative, beyond range or
// past any sensible length, or a unit Timest cannot translate: the member is marked, gets no
// decay constant, and the solution will stop before it; the unit's own message still comes
// first.
TEST_F(ChainMembersTest, HalfLivesThatCannotBeUsed) {
  // Only the unit cases put a Timest message on the screen. A half-life that reads 0, negative,
  // out of range or outside the used span is marked silently.
  struct Case {
    const char* what;
    std::string half_life, unit;
    std::string message;  // on the screen, "" for none
  };
  const Case cases[] = {
      {"a half-life of 0", "0.0", "h ", ""},
      {"no number at all", "   ?    ", "h ", ""},
      {"a negative half-life", "-2.0", "h ", ""},
      {"beyond the range of double", "1.0E400", "s ", ""},
      {"shorter than a yoctosecond", "0.5", "ys", ""},
      {"longer than 1e40 s", "1.0E+20", "yy", ""},
      {"an upper-case unit", "2.0", "Y ", "Error in Timest; can not translate time units Y "},
      {"a blank unit", "2.0", "  ", "Error in Timest; can not translate time units   "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallIndex({{.name = "Aa-1", .daughters = Daughters{{"Bb-1", "1.0"}}},
                  {.name = "Bb-1", .half_life = c.half_life, .unit = c.unit}});
    ClearBranchFractions();
    AssembleChain("Aa-1");
    LoadMemberData();
    // Clearing the screen means row 1 holds only what SetDecayConstants shows.
    ClearScreen();
    std::string shown;
    // A key is scripted only when a message is expected. script_done then checks that the wait
    // happened and was answered.
    if (!c.message.empty()) screen.Then([&] { shown = screen.Row(1); }).Key(' ');
    SetDecayConstants();
    EXPECT_EQ(shown.substr(0, c.message.size()), c.message);
    EXPECT_TRUE(screen.script_done());
    // Only the daughter is marked, and the parent's own constant is still worked out.
    EXPECT_TRUE(DecayChain.HalfLifeUnusable[2]);
    EXPECT_FALSE(DecayChain.HalfLifeUnusable[1]);
    EXPECT_EQ(DecayChain.DecayConstant[2], 0.0L);
    EXPECT_GT(DecayChain.DecayConstant[1], 0.0L);
  }
  // The shortest and the longest half-lives that are used.
  for (const auto& [half_life, unit] : {std::pair{"1.0", "ys"}, std::pair{"1.0E+40", "s "}}) {
    InstallIndex({{.name = "Aa-1", .half_life = half_life, .unit = unit}});
    ClearBranchFractions();
    AssembleChain("Aa-1");
    LoadMemberData();
    SetDecayConstants();
    EXPECT_FALSE(DecayChain.HalfLifeUnusable[1]) << half_life << unit;
  }
}

// Branching fractions and energies that are not numbers of the kind they stand for: left out,
// with a note, so that nothing that is not finite, or negative, can reach the report.
TEST_F(ChainMembersTest, FractionsAndEnergiesOutOfRange) {
  // A fraction outside 0 to 1 is stored as 0, with a note naming the daughter and the parent. A
  // bad energy is left out with a note per energy, in the order alpha, electron, photon.
  struct Case {
    const char* what;
    std::string fraction, alpha, electron, photon;
    double stored;  // Bb-1's fraction from Aa-1
    std::vector<std::string> notes;
  };
  const std::string left_out =
      " Bb-1, a daughter of Aa-1, has a branching fraction outside 0 to 1; it is left out.";
  const Case cases[] = {
      {"fractions of 0 and 1 are fractions", "1.0", "0.0", "0.0", "0.0", 1.0, {}},
      {"beyond the range of double", "1e400", "0.0", "0.1", "0.2", 0.0, {left_out}},
      {"negative", "-0.5", "0.0", "0.1", "0.2", 0.0, {left_out}},
      {"above 1", "1.5", "0.0", "0.1", "0.2", 0.0, {left_out}},
      {"a negative energy",
       "0.5",
       "-5.0",
       "0.1",
       "0.2",
       0.5,
       {" The alpha energy of Aa-1 is negative or out of range; it is left out."}},
      {"energies beyond the range of double",
       "0.5",
       "0.0",
       "1e400",
       "-1e400",
       0.5,
       {" The electron energy of Aa-1 is negative or out of range; it is left out.",
        " The photon energy of Aa-1 is negative or out of range; it is left out."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallIndex({{.name = "Aa-1",
                   .daughters = Daughters{{"Bb-1", c.fraction}},
                   .alpha = c.alpha,
                   .electron = c.electron,
                   .photon = c.photon},
                  {.name = "Bb-1"}});
    ClearBranchFractions();
    AssembleChain("Aa-1");
    LoadMemberData();
    EXPECT_EQ(Fraction("Bb-1", "Aa-1"), c.stored);
    EXPECT_EQ(DecayChain.Notes, c.notes);
    // Whatever was dropped, all three of Aa-1's energies must be finite and non-negative.
    for (const double energy :
         {DecayChain.MemberAlpha[1], DecayChain.MemberElectron[1], DecayChain.MemberPhoton[1]}) {
      EXPECT_TRUE(std::isfinite(energy) && energy >= 0) << energy;
    }
  }
}

// Records run Aa-1 = 2, Bb-1 = 3, Cc-1 = 4, Ee-1 = 5. The walk adds the field names Qq-1 and Ff-1,
// then the nuclides of records 3 and 5 with Bb-1's daughter Cc-1. Gg-1 at 9999 is added without
// reading a record.
TEST_F(ChainMembersTest, TheIndexDisagreeingWithItself) {
  // Aa-1's daughter fields name Qq-1 and Ff-1, neither of which has a record, with the record
  // numbers of Bb-1 and Ee-1; Ee-1's daughter Gg-1 has no record either.
  InstallIndex(
      {{.name = "Aa-1", .daughters = Daughters{{"Qq-1", "0.6"}, {"Ff-1", "0.4"}}, .daughter_records = {3, 5}},
       {.name = "Bb-1", .daughters = Daughters{{"Cc-1", "1.0"}}},
       {.name = "Cc-1"},
       {.name = "Ee-1", .daughters = Daughters{{"Gg-1", "1.0"}}, .daughter_records = {9999}}});
  ClearBranchFractions();
  AssembleChain("Aa-1");
  ASSERT_EQ(Members(), (std::vector<std::string>{"Aa-1", "Qq-1", "Ff-1", "Bb-1", "Cc-1", "Ee-1", "Gg-1"}));
  LoadMemberData();
  // A member without a record of its own is marked missing and gets a blank 8-character half-life
  // and a blank 2-character unit. Its fraction from the parent is still placed.
  EXPECT_TRUE(DecayChain.MemberMissing[Member("Qq-1")]);
  EXPECT_TRUE(DecayChain.MemberMissing[Member("Ff-1")]);
  EXPECT_TRUE(DecayChain.MemberMissing[Member("Gg-1")]);
  EXPECT_FALSE(DecayChain.MemberMissing[Member("Bb-1")]);
  EXPECT_EQ(DecayChain.MemberHalfLife[Member("Qq-1")], "        ");
  EXPECT_EQ(DecayChain.MemberUnit[Member("Qq-1")], "  ");
  EXPECT_EQ(Fraction("Qq-1", "Aa-1"), 0.6);
  EXPECT_EQ(Fraction("Cc-1", "Bb-1"), 1.0);
  const std::vector<std::string> notes = {
      " Qq-1 is not in the nuclide index; it is taken as not decaying.",
      " Ff-1 is not in the nuclide index; it is taken as not decaying.",
      " Gg-1 is not in the nuclide index; it is taken as not decaying.",
  };
  EXPECT_EQ(DecayChain.Notes, notes);
  // Missing members get a constant of 0 without Timest being asked to translate their blank unit.
  SetDecayConstants();
  EXPECT_TRUE(screen.script_done()) << "no message from Timest for a member without a record";
  EXPECT_EQ(DecayChain.DecayConstant[Member("Qq-1")], 0.0L);
  EXPECT_GT(DecayChain.DecayConstant[Member("Bb-1")], 0.0L);
}

// Records run Aa-1 = 2, Bb-1 = 3, Cc-1 = 4, Xx-1 = 5. LoadMemberData still reads Bb-1's record and
// meets Xx-1, a daughter that is not a member. The notes come in order: first the walk's loop
// note, then the data notes in member order.
TEST_F(ChainMembersTest, ADaughterThatIsNoMember) {
  // Aa-1's daughter field names Bb-1 but gives the record number of Cc-1, so the walk never reads
  // Bb-1's record and never meets Bb-1's daughter Xx-1. Cc-1 names itself as its daughter.
  InstallIndex({{.name = "Aa-1", .daughters = Daughters{{"Bb-1", "1.0"}}, .daughter_records = {4}},
                {.name = "Bb-1", .daughters = Daughters{{"Xx-1", "1.0"}}},
                {.name = "Cc-1", .daughters = Daughters{{"Cc-1", "0.5"}}},
                {.name = "Xx-1"}});
  ClearBranchFractions();
  AssembleChain("Aa-1");
  ASSERT_EQ(Members(), (std::vector<std::string>{"Aa-1", "Bb-1", "Cc-1"}));
  LoadMemberData();
  EXPECT_EQ(Fraction("Bb-1", "Aa-1"), 1.0);
  EXPECT_EQ(DecayChain.BranchFraction[3][3], 0.0) << "no fraction on the diagonal";
  const std::vector<std::string> notes = {
      " The decay data of Aa-1 lead back to Cc-1; that line is not followed again.",
      " Xx-1, a daughter of Bb-1, is not in the chain; its branching fraction is left out.",
      " Cc-1 names itself as its own daughter; that branching fraction is left out.",
  };
  EXPECT_EQ(DecayChain.Notes, notes);
  double others = 0;
  for (int d = 1; d <= 3; ++d) {
    for (int p = 1; p <= 3; ++p) others += d == p ? 0 : DecayChain.BranchFraction[d][p];
  }
  EXPECT_EQ(others, 1.0) << "only Aa-1 -> Bb-1";
}

TEST_F(ChainMembersTest, Predecessors) {
  // The fractions are set directly. Leftover counts of 7 and lists filled with 9 show that
  // FindPredecessors rebuilds every list rather than appending to it.
  DecayChain.MemberCount = 5;
  ClearBranchFractions();
  auto& f = DecayChain.BranchFraction;
  f[2][1] = 0.7;
  f[3][1] = 0.3;
  f[4][2] = 1.0;
  f[4][3] = 0.5;
  f[5][3] = 0.0;  // a fraction of 0 is no link
  f[1][4] = 0.2;  // a parent standing after its daughter (a failed ordering) is no predecessor
  f[4][4] = 0.9;  // nor is the diagonal
  for (int i = 1; i <= 5; ++i) {
    DecayChain.PredecessorCount[i] = 7;  // left over from an earlier chain
    DecayChain.Predecessor[i].fill(9);
  }
  FindPredecessors();
  // A predecessor is a lower-numbered member with a non-zero fraction into this one, listed in
  // increasing order. So member 4 gets {2, 3}, and member 1 gets nothing despite f[1][4].
  const std::vector<std::vector<int>> expected = {{}, {1}, {1}, {2, 3}, {}};
  for (int i = 1; i <= 5; ++i) {
    SCOPED_TRACE(i);
    // expected is 0-based while members are 1-based, hence i - 1.
    ASSERT_EQ(DecayChain.PredecessorCount[i], static_cast<int>(expected[i - 1].size()));
    for (int k = 1; k <= DecayChain.PredecessorCount[i]; ++k) {
      EXPECT_EQ(DecayChain.Predecessor[i][k], expected[i - 1][k - 1]);
    }
  }
}

}  // namespace
