// Collecting the members of a chain through the daughter record numbers of the index.
#include "viewer/chain/chain_assembly.h"

#include "tests/chain/chain_fixture.h"

namespace {

using Daughters = std::vector<std::pair<std::string, std::string>>;

class ChainAssemblyTest : public ChainFixture {};

TEST_F(ChainAssemblyTest, MembersInWalkOrder) {
  struct Case {
    const char* what;
    std::vector<FixtureNuclide> index;
    std::string parent;
    std::vector<std::string> members;
    bool branched;
  };
  const Case cases[] = {
      {"no daughter record: the parent alone",
       {{.name = "Co-60", .daughters = Daughters{{"Ni-60", "1.0"}}}},
       "Co-60",
       {"Co-60"},
       false},
      {"a linear chain comes in order",
       {{.name = "Aa-1", .daughters = Daughters{{"Bb-2", "1.0"}}},
        {.name = "Bb-2", .daughters = Daughters{{"Cc-3", "1.0"}}},
        {.name = "Cc-3", .daughters = Daughters{{"Dd-4", "1.0"}}},
        {.name = "Dd-4"}},
       "Aa-1",
       {"Aa-1", "Bb-2", "Cc-3", "Dd-4"},
       false},
      {"three daughters: P, A, B, C, then X from A's line, then Y from B's",
       {{.name = "P-1", .daughters = Daughters{{"A-1", "0.5"}, {"B-1", "0.3"}, {"C-1", "0.2"}}},
        {.name = "A-1", .daughters = Daughters{{"X-1", "1.0"}}},
        {.name = "B-1", .daughters = Daughters{{"Y-1", "1.0"}}},
        {.name = "C-1"},
        {.name = "X-1"},
        {.name = "Y-1"}},
       "P-1",
       {"P-1", "A-1", "B-1", "C-1", "X-1", "Y-1"},
       true},
      {"a grand-daughter reached from two daughters is one member",
       {{.name = "P-1", .daughters = Daughters{{"A-1", "0.6"}, {"B-1", "0.4"}}},
        {.name = "A-1", .daughters = Daughters{{"G-1", "1.0"}}},
        {.name = "B-1", .daughters = Daughters{{"G-1", "1.0"}}},
        {.name = "G-1"}},
       "P-1",
       {"P-1", "A-1", "B-1", "G-1"},
       true},
      {"a first daughter SF at 9999 ends its line and stands last",
       {{.name = "Cf-254", .daughters = Daughters{{"SF", "0.997"}, {"Cm-250", "0.003"}}}, {.name = "Cm-250"}},
       "Cf-254",
       {"Cf-254", "Cm-250", "SF"},
       true},
      {"a second daughter SF is pushed, added, and its walk ends at once",
       {{.name = "U-238", .daughters = Daughters{{"Th-234", "1.0"}, {"SF", "5.46E-7"}}},
        {.name = "Th-234", .daughters = Daughters{{"Pa-234m", "1.0"}}},
        {.name = "Pa-234m"}},
       "U-238",
       {"U-238", "Th-234", "Pa-234m", "SF"},
       true},
      {"SF second and Po-212 third: the parent, Po-212, SF",
       {{.name = "Bi-212", .daughters = Daughters{{"SF", "0.5"}, {"Po-212", "0.5"}}}, {.name = "Po-212"}},
       "Bi-212",
       {"Bi-212", "Po-212", "SF"},
       true},
      {"a stable daughter first hides the radioactive one behind it",
       {{.name = "Cs-137", .daughters = Daughters{{"Ba-137", "0.053"}, {"Ba-137m", "0.947"}}},
        {.name = "Ba-137m"}},
       "Cs-137",
       {"Cs-137"},
       false},
      {"a parent that is not in the index gives no members", {{.name = "Co-60"}}, "Zz-99", {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallIndex(c.index);
    AssembleChain(c.parent);
    EXPECT_EQ(Members(), c.members);
    EXPECT_EQ(DecayChain.Branched, c.branched);
    EXPECT_TRUE(DecayChain.Notes.empty());
  }
}

TEST_F(ChainAssemblyTest, NamesAreSevenExactCharacters) {
  InstallIndex({{.name = "Pa-234m", .daughters = Daughters{{"U-234", "1.0"}}}, {.name = "U-234"}});
  AssembleChain("Pa-234m");
  ASSERT_EQ(DecayChain.MemberCount, 2);
  EXPECT_EQ(DecayChain.MemberName[1], "Pa-234m");
  EXPECT_EQ(DecayChain.MemberName[2], "U-234  ");
  EXPECT_EQ(invect("U-234  "), 2);
  EXPECT_EQ(invect("U-234"), 0) << "without its blanks";
  EXPECT_EQ(invect("u-234  "), 0) << "case counts";
  EXPECT_EQ(invect("Pa-234m"), 1);
}

TEST_F(ChainAssemblyTest, AddMemberAddsEachNameOnce) {
  DecayChain.MemberCount = 0;
  EXPECT_TRUE(AddMember("Rn-222"));
  EXPECT_TRUE(AddMember("Po-218 "));
  EXPECT_TRUE(AddMember("Rn-222 "));
  EXPECT_TRUE(AddMember("Po-218 x"));  // an 8-character daughter field, cut to 7
  EXPECT_EQ(Members(), (std::vector<std::string>{"Rn-222", "Po-218"}));
}

TEST_F(ChainAssemblyTest, InvectOnAnEmptyListSaysSoAndWaits) {
  DecayChain.MemberCount = 0;
  bool shown = false;
  screen.Then([&] { shown = screen.Find("Error in invect, no elements in array") != std::make_pair(0, 0); })
      .Key(' ');
  EXPECT_EQ(invect("Rn-222 "), 0);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(screen.script_done()) << "it waited for the key";
}

// A chain whose records go on beyond 40 members: adding stops there, the walk ends, and the
// report learns why.
TEST_F(ChainAssemblyTest, AtFortyMembersAddingStops) {
  std::vector<FixtureNuclide> index;
  for (int k = 1; k <= 45; ++k) {
    FixtureNuclide n{.name = "Lc-" + std::to_string(100 + k)};
    if (k < 45) n.daughters = Daughters{{"Lc-" + std::to_string(101 + k), "1.0"}};
    index.push_back(n);
  }
  InstallIndex(index);
  AssembleChain("Lc-101");
  ASSERT_EQ(DecayChain.MemberCount, 40);
  EXPECT_EQ(TrimmedName(DecayChain.MemberName[40]), "Lc-140");
  ASSERT_EQ(DecayChain.Notes.size(), 1u);
  EXPECT_EQ(DecayChain.Notes[0],
            " The chain of Lc-101 has more than 40 members; only the first 40 are shown.");
}

TEST_F(ChainAssemblyTest, LoopsInTheIndexEndTheLine) {
  struct Case {
    const char* what;
    std::vector<FixtureNuclide> index;
    std::vector<std::string> members;
    std::string note;
  };
  const Case cases[] = {
      {"A's daughter is B, B's daughter is A",
       {{.name = "Aa-1", .daughters = Daughters{{"Bb-1", "1.0"}}},
        {.name = "Bb-1", .daughters = Daughters{{"Aa-1", "1.0"}}}},
       {"Aa-1", "Bb-1"},
       " The decay data of Aa-1 lead back to Aa-1; that line is not followed again."},
      {"a nuclide that is its own daughter",
       {{.name = "Aa-1", .daughters = Daughters{{"Aa-1", "1.0"}}}},
       {"Aa-1"},
       " The decay data of Aa-1 lead back to Aa-1; that line is not followed again."},
      {"the loop closes through a second daughter, which would be pushed again on every walk",
       {{.name = "Aa-1", .daughters = Daughters{{"Cc-1", "0.5"}, {"Bb-1", "0.5"}}},
        {.name = "Bb-1", .daughters = Daughters{{"Aa-1", "1.0"}}},
        {.name = "Cc-1"}},
       {"Aa-1", "Cc-1", "Bb-1"},
       " The decay data of Aa-1 lead back to Aa-1; that line is not followed again."},
      {"a loop further down the chain",
       {{.name = "Aa-1", .daughters = Daughters{{"Bb-1", "1.0"}}},
        {.name = "Bb-1", .daughters = Daughters{{"Cc-1", "1.0"}}},
        {.name = "Cc-1", .daughters = Daughters{{"Dd-1", "1.0"}}},
        {.name = "Dd-1", .daughters = Daughters{{"Bb-1", "1.0"}}}},
       {"Aa-1", "Bb-1", "Cc-1", "Dd-1"},
       " The decay data of Aa-1 lead back to Bb-1; that line is not followed again."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallIndex(c.index);
    AssembleChain("Aa-1");
    EXPECT_EQ(Members(), c.members);
    ASSERT_FALSE(DecayChain.Notes.empty());
    EXPECT_EQ(DecayChain.Notes[0], c.note);
  }
}

// Nuclides Lx-101 .. that each decay into the next `daughters` (only the last ones fewer), with
// the daughter of record numbers given where `to_first` names one: a last member leading back
// to the first makes every line end in a loop.
std::vector<FixtureNuclide> Lattice(int members, int daughters, bool to_first = false) {
  std::vector<FixtureNuclide> index;
  for (int k = 1; k <= members; ++k) {
    FixtureNuclide n{.name = "Lx-" + std::to_string(100 + k)};
    for (int d = k + 1; d <= std::min(members, k + daughters); ++d) {
      n.daughters.push_back({"Lx-" + std::to_string(100 + d), "0.5"});
    }
    if (to_first && k == members) n.daughters.push_back({"Lx-101", "1.0"});
    index.push_back(n);
  }
  return index;
}

std::vector<std::string> LatticeMembers(int members) {
  std::vector<std::string> names;
  for (int k = 1; k <= members; ++k) names.push_back("Lx-" + std::to_string(100 + k));
  return names;
}

// Lines that join again and again: each daughter is pushed by several parents and every line
// comes back to records already walked. The walk reads each record once; before, it walked every
// path again, some 2^(n/1.4) records for n members.
TEST_F(ChainAssemblyTest, LinesThatJoinAgainAreWalkedOnce) {
  struct Case {
    const char* what;
    std::vector<FixtureNuclide> index;
    std::vector<std::string> members;
  };
  std::vector<FixtureNuclide> sides;
  // 21 nuclides in a line, each pushing the same two side daughters: 42 daughters wait at once.
  for (int k = 1; k <= 21; ++k) {
    FixtureNuclide n{.name = "Ln-" + std::to_string(100 + k)};
    n.daughters = Daughters{{"Sa-1", "0.1"}, {"Sb-1", "0.1"}};
    if (k < 21) n.daughters.insert(n.daughters.begin(), {"Ln-" + std::to_string(101 + k), "0.8"});
    sides.push_back(n);
  }
  sides.push_back({.name = "Sa-1"});
  sides.push_back({.name = "Sb-1"});
  std::vector<std::string> side_members = {"Ln-101", "Ln-102", "Sa-1", "Sb-1"};
  for (int k = 3; k <= 21; ++k) side_members.push_back("Ln-" + std::to_string(100 + k));
  const Case cases[] = {
      {"each member decays into the next two", Lattice(40, 2), LatticeMembers(40)},
      {"each member decays into the next four", Lattice(40, 4), LatticeMembers(40)},
      {"a line pushing the same two daughters every time", sides, side_members},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallIndex(c.index);
    const std::int64_t before = IndexRecordsRead();
    AssembleChain(c.members.front());
    // The header, the parent's binary search, then each record once.
    EXPECT_LE(IndexRecordsRead() - before, static_cast<std::int64_t>(c.index.size()) + 10);
    EXPECT_EQ(Members(), c.members);
    EXPECT_TRUE(DecayChain.Branched);
    EXPECT_TRUE(DecayChain.Notes.empty()) << DecayChain.Notes.front();
  }
}

// The same lattice with its last member leading back to the first: every line ends in the loop,
// so no walk is ever known to be complete, and the walk stops at its budget of record reads.
TEST_F(ChainAssemblyTest, ALoopBehindEveryLineStopsAtTheBudgetOfReads) {
  InstallIndex(Lattice(30, 2, true));
  const std::int64_t before = IndexRecordsRead();
  AssembleChain("Lx-101");
  EXPECT_LE(IndexRecordsRead() - before, 2000 + 10);
  EXPECT_EQ(Members(), LatticeMembers(30));
  const std::vector<std::string> notes = {
      " The decay data of Lx-101 lead back to Lx-101; that line is not followed again.",
      " The walk through the decay data of Lx-101 stopped after 2000 index records; not every daughter was followed.",
  };
  EXPECT_EQ(DecayChain.Notes, notes);
}

// A chain cut at 40 members before any daughter waiting on the stack was taken: Yy-1, pushed by
// the parent, stands before Zz-1, which also decays into it. The members still need ordering.
TEST_F(ChainAssemblyTest, AChainCutShortBeforeAnyPushedDaughterIsTakenIsStillOrdered) {
  std::vector<FixtureNuclide> index = {
      {.name = "Pp-1", .daughters = Daughters{{"Aa-1", "0.5"}, {"Yy-1", "0.5"}}},
      {.name = "Aa-1", .daughters = Daughters{{"Zz-1", "1.0"}}},
      {.name = "Zz-1", .daughters = Daughters{{"Yy-1", "1.0"}}},
      {.name = "Yy-1", .daughters = Daughters{{"Ll-101", "1.0"}}},
  };
  for (int k = 1; k <= 40; ++k) {
    FixtureNuclide n{.name = "Ll-" + std::to_string(100 + k)};
    if (k < 40) n.daughters = Daughters{{"Ll-" + std::to_string(101 + k), "1.0"}};
    index.push_back(n);
  }
  InstallIndex(index);
  Analyse("Pp-1");
  ASSERT_EQ(DecayChain.MemberCount, 40);
  EXPECT_TRUE(DecayChain.Branched);
  const std::vector<std::string> members = Members();
  EXPECT_EQ(std::vector<std::string>(members.begin(), members.begin() + 5),
            (std::vector<std::string>{"Pp-1", "Aa-1", "Zz-1", "Yy-1", "Ll-101"}));
  EXPECT_EQ(DecayChain.PredecessorCount[Member("Yy-1")], 2) << "both its parents stand before it";
  ASSERT_FALSE(DecayChain.Notes.empty());
  EXPECT_EQ(DecayChain.Notes[0], " The chain of Pp-1 has more than 40 members; only the first 40 are shown.");
}

// A daughter field naming another nuclide than the record its number leads to: the walk adds the
// record's own nuclide after it, which can put a member before its parent in a chain that never
// branches.
TEST_F(ChainAssemblyTest, ADaughterFieldAndItsRecordDisagreeing) {
  // Aa-1 names Cc-1 but gives the record of Bb-1, whose daughter is Cc-1.
  InstallIndex({{.name = "Aa-1", .daughters = Daughters{{"Cc-1", "1.0"}}, .daughter_records = {3}},
                {.name = "Bb-1", .daughters = Daughters{{"Cc-1", "1.0"}}},
                {.name = "Cc-1"}});
  AssembleChain("Aa-1");
  EXPECT_EQ(Members(), (std::vector<std::string>{"Aa-1", "Cc-1", "Bb-1"}));
  EXPECT_TRUE(DecayChain.Branched);
  Analyse("Aa-1");
  EXPECT_EQ(Members(), (std::vector<std::string>{"Aa-1", "Bb-1", "Cc-1"}));
}

// Record numbers that name no nuclide record of the index: the header (1), 0 and below (no
// record), past the last record. None is read; the daughter is a member without a record of its
// own, like one of 9999, and a note says so.
TEST_F(ChainAssemblyTest, RecordNumbersTheIndexDoesNotHave) {
  struct Case {
    const char* what;
    Daughters daughters;
    std::vector<int> records;
    std::vector<std::string> members;
    std::string note;  // "" for none
  };
  const Daughters one = {{"Bb-1", "1.0"}};
  // Records 2 and 3 hold Aa-1 and Bb-1.
  const Case cases[] = {
      {"the header record",
       one,
       {1},
       {"Aa-1", "Bb-1"},
       " Bb-1, a daughter of Aa-1, has the record number 1, which is no nuclide record of the index; it is not "
       "followed."},
      {"a number past the end of the index",
       one,
       {40},
       {"Aa-1", "Bb-1"},
       " Bb-1, a daughter of Aa-1, has the record number 40, which is no nuclide record of the index; it is not "
       "followed."},
      {"9999 and above are never read, and are no fault", one, {12000}, {"Aa-1", "Bb-1"}, ""},
      {"a second daughter naming the header",
       {{"Bb-1", "0.5"}, {"Cc-1", "0.5"}},
       {3, 1},
       {"Aa-1", "Bb-1", "Cc-1"},
       " Cc-1, a daughter of Aa-1, has the record number 1, which is no nuclide record of the index; it is not "
       "followed."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallIndex(
        {{.name = "Aa-1", .daughters = c.daughters, .daughter_records = c.records}, {.name = "Bb-1"}});
    AssembleChain("Aa-1");
    EXPECT_EQ(Members(), c.members);
    EXPECT_EQ(DecayChain.Notes,
              c.note.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.note});
  }
  InstallIndex({{.name = "Aa-1", .daughters = Daughters{{"Bb-1", "1.0"}}, .daughter_records = {4}},
                {.name = "Bb-1"},
                {.name = "Cc-1"}});
  AssembleChain("Aa-1");
  EXPECT_EQ(Members(), (std::vector<std::string>{"Aa-1", "Bb-1", "Cc-1"}))
      << "the daughter's name, then the nuclide of the record its number names";
}

TEST_F(ChainAssemblyTest, EveryChainStartsAfresh) {
  InstallIndex({{.name = "Aa-1", .daughters = Daughters{{"Bb-1", "0.5"}, {"Cc-1", "0.5"}}},
                {.name = "Bb-1"},
                {.name = "Cc-1"},
                {.name = "Dd-1"}});
  AssembleChain("Aa-1");
  EXPECT_EQ(Members(), (std::vector<std::string>{"Aa-1", "Bb-1", "Cc-1"}));
  EXPECT_TRUE(DecayChain.Branched);
  DecayChain.Notes.push_back(" left over");
  AssembleChain("Dd-1");
  EXPECT_EQ(Members(), (std::vector<std::string>{"Dd-1"}));
  EXPECT_FALSE(DecayChain.Branched);
  EXPECT_TRUE(DecayChain.Notes.empty());
}

}  // namespace
