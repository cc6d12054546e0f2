// The chain report on the in-memory screen and in the case file.
#include "viewer/display/chain_report.h"

#include "tests/chain/chain_fixture.h"

namespace {

using Daughters = std::vector<std::pair<std::string, std::string>>;

const std::string kDaughterRule = std::string(23, ' ') + std::string(25, '-') + "  Daughter Products  " +
                                  std::string(25, '-');
const std::string kDaughterHeader =
    "    Nuclide  Halflife    f1      Nuclide   f2      Nuclide   f3      Nuclide   f4      Nuclide";
const std::string kDaughterLine = " " + std::string(93, '-');
const std::string kEnergyHeading = std::string(43, ' ') + "-- Cumulative Energy (MeV) --";
const std::string kActivityHeader = "    Nuclide     T1/2    A(t)/Ao   nt/Ao(s)  Alpha    Electron    Photon";
const std::string kActivityLine = " " + std::string(71, '-');
const std::string kClosingPrompt = "Press any key (or left click mouse) to select new nuclide or exit...";
const std::string kMorePrompt = "Press space bar or left click mouse to continue...";

// `text` as the screen shows it on a row of 114 columns.
std::string OnRow(const std::string& text) {
  std::string row = text.substr(0, 114);
  row.resize(114, ' ');
  return row;
}

std::string Centred(const std::string& text) {
  const std::size_t left = (97 - text.size()) / 2;
  return std::string(left, ' ') + text + std::string(97 - text.size() - left, ' ');
}

// Sr-90 (28.79 y) -> Y-90 (64.05 h) -> Zr-90, stable. The values are the closed forms for a
// parent and one daughter, worked out to 12 digits outside this code:
//   Sr-90  A = e^-l1 t = 0.0900241805   nt = (1 - e^-l1 t) / l1 = 1.19272714916e9 s
//   Y-90   A = l2 / (l2 - l1) (e^-l1 t - e^-l2 t) = 0.0900470341   nt = 1.19269719442e9 s
// with l = 0.693147181 / half-life and t = 3.1558e9 s; the energies are those times the
// electron and photon energies per decay, added member after member.
const std::vector<FixtureNuclide> kStrontium = {
    {.name = "Sr-90",
     .half_life = "28.79",
     .unit = "y ",
     .daughters = Daughters{{"Y-90", "1.0"}},
     .electron = "0.1958",
     .photon = "0.0"},
    {.name = "Y-90",
     .half_life = "64.05",
     .unit = "h ",
     .daughters = Daughters{{"Zr-90", "1.0"}},
     .electron = "0.9267",
     .photon = "1.7E-4"},
};

const std::vector<std::string> kStrontiumReport = {
    " Sr-90 Decay Chain: Half-lives and Branching Fractions",
    "",
    kDaughterRule,
    kDaughterHeader,
    kDaughterLine,
    "  1 Sr-90      28.79y  1.000E+00 Y-90   ",
    "  2 Y-90       64.05h ",
    kDaughterLine,
    "",
    " Sr-90: Activity, Transformations, and Cumulative Energies (MeV) at 100y",
    "",
    kEnergyHeading,
    kActivityHeader,
    kActivityLine,
    "  1 Sr-90      28.79y  9.002E-02 1.193E+09 0.000E+00 2.335E+08 0.000E+00",
    "  2 Y-90       64.05h  9.005E-02 1.193E+09 0.000E+00 1.339E+09 2.028E+05",
    kActivityLine,
    " External dosimetric calculations for Sr-90 should consider the full chain.",
};

class ChainReportTest : public ChainFixture {
 protected:
  void SetUp() override {
    ChainFixture::SetUp();
    OpenCase();
  }
  std::vector<std::string> Rows(int first, int last) const {
    std::vector<std::string> rows;
    for (int r = first; r <= last; ++r) rows.push_back(screen.Row(r));
    return rows;
  }
  static std::vector<std::string> OnRows(const std::vector<std::string>& lines) {
    std::vector<std::string> rows;
    for (const std::string& line : lines) rows.push_back(OnRow(line));
    return rows;
  }
  bool Shows(const std::string& text) const { return screen.Find(text) != std::make_pair(0, 0); }
};

TEST_F(ChainReportTest, TheReportOnScreenAndInTheCaseFile) {
  InstallIndex(kStrontium);
  std::vector<std::string> shown;
  console::Cell name_cell, number_cell, title_cell;
  screen
      .Then([&] {
        shown = Rows(1, 41);
        name_cell = screen.At(7, 5);
        number_cell = screen.At(17, 20);
        title_cell = screen.At(2, 23);
      })
      .Key('x');
  ShowDecayChain(0, "Sr-90  ");
  EXPECT_TRUE(screen.script_done()) << "the closing prompt waited for the key";

  std::vector<std::string> expected(41, OnRow(""));
  expected[1] = OnRow(Centred("Sr-90 Decay Chain: Half-lives and Branching Fractions"));
  const std::vector<std::string> daughter_table(kStrontiumReport.begin() + 2, kStrontiumReport.begin() + 8);
  for (std::size_t k = 0; k < daughter_table.size(); ++k) expected[3 + k] = OnRow(daughter_table[k]);
  // An empty line after the daughter table, another before the second title (screen only).
  expected[11] = OnRow(Centred("Sr-90: Activity, Transformations, and Cumulative Energies (MeV) at 100y"));
  const std::vector<std::string> activity_table(kStrontiumReport.begin() + 11, kStrontiumReport.begin() + 17);
  for (std::size_t k = 0; k < activity_table.size(); ++k) expected[13 + k] = OnRow(activity_table[k]);
  // An empty line before the remark (screen only).
  expected[20] = OnRow(kStrontiumReport.back());
  expected[39] = OnRow(" " + kClosingPrompt);
  EXPECT_EQ(shown, expected);

  EXPECT_EQ(name_cell, (console::Cell{U'S', 14, 1})) << "names yellow on blue";
  EXPECT_EQ(number_cell, (console::Cell{U'9', 15, 1})) << "values white on blue";
  EXPECT_EQ(title_cell, (console::Cell{U'S', 14, 1})) << "titles yellow";

  std::vector<std::string> file = {""};  // an empty line before a chain of two or more
  file.insert(file.end(), kStrontiumReport.begin(), kStrontiumReport.end());
  EXPECT_EQ(CaseFileLines(), file) << "the prompt is not written";
}

TEST_F(ChainReportTest, WithoutTheClosingPromptItReturnsAtOnce) {
  InstallIndex(kStrontium);
  ShowDecayChain(1, "Sr-90");
  Show();
  EXPECT_EQ(screen.slept_ms(), 0) << "no pause";
  EXPECT_EQ(screen.Row(21), OnRow(kStrontiumReport.back()));
  EXPECT_FALSE(Shows(kClosingPrompt));
  EXPECT_EQ(screen.At(21, 3).fg, 15) << "the colour stays white";
  std::vector<std::string> file = {""};
  file.insert(file.end(), kStrontiumReport.begin(), kStrontiumReport.end());
  EXPECT_EQ(CaseFileLines(), file);
  EXPECT_EQ(CurrentIndexRecord.Nuclide(), "Y-90   ") << "the record the analysis read last";
}

TEST_F(ChainReportTest, ANuclideWithoutRadioactiveDaughters) {
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> rows;  // of each table
  };
  const Case cases[] = {
      {"one member: a row in each table", "Co-60", {"  1 Co-60      5.271y "}},
      {"a parent not in the index: no rows", "Zz-99", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallIndex(
        {{.name = "Co-60", .half_life = "5.271", .unit = "y ", .daughters = Daughters{{"Ni-60", "1.0"}}}});
    OpenCase();
    ShowDecayChain(1, c.name);
    Show();
    const std::string title = c.name + " Decay Chain: No radioactive daughters.";
    EXPECT_EQ(screen.Row(2), OnRow(Centred(title)));
    std::vector<std::string> file = {" " + title, "", kDaughterRule, kDaughterHeader, kDaughterLine};
    for (const std::string& row : c.rows) file.push_back(row);
    file.insert(file.end(),
                {kDaughterLine, "",
                 " " + c.name + ": Activity, Transformations, and Cumulative Energies (MeV) at 100y", "",
                 kEnergyHeading, kActivityHeader, kActivityLine});
    for (const std::string& row : c.rows) {
      // Co-60 alone: A = e^-lt = 1.94424010e-6 and nt = (1 - A) / l = 2.399726568e8 s, with the
      // energies 0.1 and 0.2 MeV per decay.
      file.push_back(row + " 1.944E-06 2.400E+08 0.000E+00 2.400E+07 4.799E+07");
    }
    file.push_back(kActivityLine);
    EXPECT_EQ(CaseFileLines(), file) << "no empty line before the title, no remark";
    EXPECT_FALSE(Shows(" External dosimetric"));
  }
}

// Cf-252 -> Cm-248 and spontaneous fission: the fission member is a daughter in its parent's
// row, has no row of its own, and the remark is the one about truncating.
TEST_F(ChainReportTest, AChainWithAFissionMember) {
  InstallIndex(
      {{.name = "Cf-252",
        .half_life = "2.645",
        .unit = "y ",
        .daughters = Daughters{{"Cm-248", "0.96908"}, {"SF", "0.03092"}}},
       {.name = "Cm-248", .half_life = "348.0", .unit = "ky", .daughters = Daughters{{"Pu-244", "0.9161"}}}});
  ShowDecayChain(1, "Cf-252 ");
  Show();
  const std::vector<std::string> file = CaseFileLines();
  ASSERT_EQ(file.size(), 19u);
  EXPECT_EQ(file[6], "  1 Cf-252     2.645y  9.691E-01 Cm-248  3.092E-02 SF     ");
  EXPECT_EQ(file[7], "  2 Cm-248     348.0ky");
  EXPECT_EQ(file[8], kDaughterLine) << "no row for SF";
  EXPECT_EQ(file[15].substr(0, 22), "  1 Cf-252     2.645y ");
  EXPECT_EQ(file[16].substr(0, 22), "  2 Cm-248     348.0ky");
  EXPECT_EQ(file[17], kActivityLine);
  // Cm-248 adds about 1e-4 of Cf-252's energy: the cut is at member 1.
  EXPECT_EQ(file[18], " External dosimetric calculations for Cf-252 might be truncated at member 1.");
  EXPECT_EQ(screen.Row(21), OnRow(file[18]));
}

TEST_F(ChainReportTest, MoreThanTenMembersWaitBetweenTheTables) {
  struct Case {
    int members;
    bool prompt;
  };
  for (const Case c : {Case{10, false}, Case{11, true}}) {
    SCOPED_TRACE(c.members);
    std::vector<FixtureNuclide> index;
    for (int k = 1; k <= c.members; ++k) {
      FixtureNuclide n{.name = "Ch-" + std::to_string(100 + k)};
      if (k < c.members) n.daughters = Daughters{{"Ch-" + std::to_string(101 + k), "1.0"}};
      index.push_back(n);
    }
    InstallIndex(index);
    OpenCase();
    ClearScreen();
    std::string prompt_row, first_table_row;
    if (c.prompt) {
      screen
          .Then([&] {
            prompt_row = screen.Row(40);
            first_table_row = screen.Row(7);
          })
          .Key(' ');
    }
    std::string activity_title_row, daughter_heading;
    screen
        .Then([&] {
          // Title, empty line, three heading lines, the rows, the rule, two empty lines.
          activity_title_row = screen.Row(c.prompt ? 2 : 10 + c.members);
          daughter_heading = screen.Find("Daughter Products").first ? "shown" : "gone";
        })
        .Key(13);
    ShowDecayChain(0, "Ch-101");
    EXPECT_TRUE(screen.script_done());
    const std::string activity_title = Centred(
        "Ch-101: Activity, Transformations, and Cumulative Energies (MeV) at 100y");
    EXPECT_EQ(activity_title_row, OnRow(activity_title));
    if (c.prompt) {
      EXPECT_EQ(prompt_row, OnRow(" " + kMorePrompt));
      EXPECT_EQ(first_table_row.substr(0, 11), "  1 Ch-101 ");
      EXPECT_EQ(daughter_heading, "gone") << "the activity table starts on a cleared screen";
    } else {
      EXPECT_EQ(daughter_heading, "shown");
    }
    const std::vector<std::string> file = CaseFileLines();
    // The daughter table's rule, its empty line and, with the prompt, one more.
    const std::size_t rule = 6 + static_cast<std::size_t>(c.members);
    ASSERT_GT(file.size(), rule + 3);
    EXPECT_EQ(file[rule], kDaughterLine);
    EXPECT_EQ(file[rule + 1], "");
    const std::string title_line =
        " Ch-101: Activity, Transformations, and Cumulative Energies (MeV) at 100y";
    EXPECT_EQ(file[rule + 2], c.prompt ? "" : title_line);
    EXPECT_EQ(file[rule + 3], c.prompt ? title_line : "");
    for (const std::string& line : file)
      EXPECT_EQ(line.find("Press"), std::string::npos) << "prompts stay off the file";
  }
}

// Bad decay data met by the analysis: its messages come first, the report goes on, every number
// shown is finite and not negative, and the lines after the activity table say what was left
// out. A member that can not be solved ends the table before it, and without every row there is
// no remark on truncation: the totals it is drawn from are not known.
TEST_F(ChainReportTest, DecayDataThatCanNotBeUsed) {
  struct Case {
    const char* what;
    std::vector<FixtureNuclide> index;
    std::string message;            // on the screen first, "" for none
    std::vector<std::string> rows;  // the activity rows, up to their numbers
    std::vector<std::string> notes;
    std::string remark;  // after " External dosimetric calculations for Aa-1", "" for none
  };
  auto chain = [](std::string bb_half_life, std::string bb_unit, std::string fraction = "1.0",
                  std::string aa_half_life = "2.0", std::string electron = "0.1",
                  std::vector<int> records = {}) {
    return std::vector<FixtureNuclide>{
        {.name = "Aa-1",
         .half_life = aa_half_life,
         .unit = "d ",
         .daughters = Daughters{{"Bb-1", fraction}},
         .daughter_records = records,
         .electron = electron},
        {.name = "Bb-1", .half_life = bb_half_life, .unit = bb_unit, .daughters = Daughters{{"Cc-1", "1.0"}}},
        {.name = "Cc-1", .half_life = "4.0", .unit = "y "}};
  };
  const std::vector<std::string> all = {"  1 Aa-1    ", "  2 Bb-1    ", "  3 Cc-1    "};
  const Case cases[] = {
      {"a unit Timest can not translate",
       chain("3.0", "Y "),
       "Error in Timest; can not translate time units Y ",
       {"  1 Aa-1    "},
       {" The half-life of Bb-1 can not be used; the chain is shown only up to the member before it."},
       ""},
      {"a half-life of 0: gone at once, not stable",
       chain("0.0", "d "),
       "",
       {"  1 Aa-1    "},
       {" The half-life of Bb-1 can not be used; the chain is shown only up to the member before it."},
       ""},
      {"the parent's half-life negative",
       chain("3.0", "d ", "1.0", "-2.0"),
       "",
       {},
       {" The half-life of Aa-1 can not be used; the chain can not be solved."},
       ""},
      {"a branching fraction beyond the range of double",
       chain("3.0", "d ", "1e400"),
       "",
       all,
       {" Bb-1, a daughter of Aa-1, has a branching fraction outside 0 to 1; it is left out."},
       " might be truncated at member 1."},
      {"a negative branching fraction",
       chain("3.0", "d ", "-0.5"),
       "",
       all,
       {" Bb-1, a daughter of Aa-1, has a branching fraction outside 0 to 1; it is left out."},
       " might be truncated at member 1."},
      {"an energy beyond the range of double",
       chain("3.0", "d ", "1.0", "2.0", "1e400"),
       "",
       all,
       {" The electron energy of Aa-1 is negative or out of range; it is left out."},
       " should consider the full chain."},
      {"a daughter's record number naming the header",
       chain("3.0", "d ", "1.0", "2.0", "0.1", {1}),
       "",
       {"  1 Aa-1    ", "  2 Bb-1    "},
       {" Bb-1, a daughter of Aa-1, has the record number 1, which is no nuclide record of the index; it is not "
        "followed.",
        // Bb-1's data come from its record, found by name; its daughter was never walked.
        " Cc-1, a daughter of Bb-1, is not in the chain; its branching fraction is left out."},
       " should consider the full chain."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    InstallIndex(c.index);
    OpenCase();
    ClearScreen();
    std::string message_row;
    if (!c.message.empty()) screen.Then([&] { message_row = screen.Row(2); }).Key(' ');
    ShowDecayChain(1, "Aa-1");
    Show();
    EXPECT_TRUE(screen.script_done());
    if (!c.message.empty()) {
      EXPECT_EQ(message_row, OnRow(c.message));
    }
    const std::vector<std::string> file = CaseFileLines();
    const auto header = std::find(file.begin(), file.end(), kActivityHeader);
    ASSERT_NE(header, file.end());
    const auto rule = std::find(header + 2, file.end(), kActivityLine);
    ASSERT_NE(rule, file.end());
    std::vector<std::string> rows;
    for (auto row = header + 2; row != rule; ++row) {
      rows.push_back(row->substr(0, 12));
      // Five numbers, each finite and not negative.
      ASSERT_EQ(row->size(), 72u) << *row;
      for (std::size_t at = 22; at < 72; at += 10) {
        const std::string value = row->substr(at, 10);
        EXPECT_EQ(value.find_first_of("NI"), std::string::npos) << value;
        EXPECT_EQ(value[0], ' ') << value << ": no sign";
        EXPECT_EQ(value[6], 'E') << value;
      }
    }
    EXPECT_EQ(rows, c.rows);
    const std::vector<std::string> after(rule + 1, file.end());
    std::vector<std::string> expected = c.notes;
    if (!c.remark.empty()) expected.push_back(" External dosimetric calculations for Aa-1" + c.remark);
    EXPECT_EQ(after, expected);
    for (const std::string& line : file) {
      EXPECT_EQ(line.find("nan"), std::string::npos) << line;
      EXPECT_EQ(line.find("NaN"), std::string::npos) << line;
      EXPECT_EQ(line.find("Inf"), std::string::npos) << line;
    }
  }
}

}  // namespace
