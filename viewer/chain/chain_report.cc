#include "viewer/chain/chain_report.h"

#include <cmath>
#include <string>

#include "console/screen.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/display/case_file.h"
#include "viewer/text/centre_text.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

namespace {

constexpr int kTitleWidth = 97;
// More members than fit one screen with both tables.
constexpr int kMembersOnOneScreen = 10;

constexpr const char* kValueMask = "##.###^^^^";
constexpr const char* kMemberNumberMask = " ##";

// A line of the report: on the screen and as one line of the case file.
void Line(std::string_view text) {
  PrintLine(text);
  CaseFileWriteLine(text);
}

// A piece of a row: on the screen and added to the case file's line being built.
void Piece(std::string_view text) {
  PrintText(text);
  CaseFileWrite(text);
}

// The member number and the yellow name that open a row of either table.
void RowStart(int i) {
  Piece(FormatWithMask(kMemberNumberMask, static_cast<long double>(i)) + " ");
  SetColor(kYellow);
  Piece(DecayChain.MemberName[i]);
  SetColor(kWhite);
}

std::string Value(double v) { return FormatWithMask(kValueMask, static_cast<long double>(v)); }

// A fraction the daughter table shows: above 0, and never one that is not finite (member data
// refuse those).
bool Shown(double fraction) { return fraction > 0 && std::isfinite(fraction); }

}  // namespace

void ShowDaughterTable() {
  const DecayChainRecord& chain = DecayChain;
  SetColor(kYellow);
  Line(std::string(23, ' ') + std::string(25, '-') + "  Daughter Products  " + std::string(25, '-'));
  const std::string gap(6, ' ');
  Line("    Nuclide  Halflife    f1" + gap + "Nuclide   f2" + gap + "Nuclide   f3" + gap + "Nuclide   f4" +
       gap + "Nuclide");
  Line(" " + std::string(93, '-'));
  SetColor(kWhite);
  for (int i = 1; i <= chain.MemberCount; ++i) {
    if (IsFissionMember(chain.MemberName[i])) continue;
    RowStart(i);
    Piece(" " + chain.MemberHalfLife[i] + chain.MemberUnit[i]);
    for (int j = 1; j <= chain.MemberCount; ++j) {
      if (j == i || !Shown(chain.BranchFraction[j][i])) continue;
      Piece(Value(chain.BranchFraction[j][i]) + " ");
      SetColor(kYellow);
      Piece(chain.MemberName[j]);
      SetColor(kWhite);
    }
    Line("");
  }
  SetColor(kYellow);
  Line(" " + std::string(93, '-'));
  Line("");
  if (chain.MemberCount > kMembersOnOneScreen) {
    Line("");
    SetColor(kYellow);
    Locate(40, 1);
    PrintText(" ");
    PrintText("Press space bar or left click mouse to continue...");
    FlushInput();
    WaitInput();
    ClearScreen();
  }
}

void ShowDecayChain(int closing_prompt, std::string_view name) {
  ClearScreen();
  Locate(2, 1);
  SetColor(kWhite, kBlue);

  ClearBranchFractions();
  AssembleChain(name);
  LoadMemberData();
  if (DecayChain.Branched) order();
  SetDecayConstants();

  const DecayChainRecord& chain = DecayChain;
  const std::string parent = TrimmedName(chain.MemberName[1]);
  std::string title = parent + " Decay Chain:";
  if (chain.MemberCount >= 2) {
    CaseFileWriteLine();
    title += " Half-lives and Branching Fractions";
  } else {
    title += " No radioactive daughters.";
  }
  SetColor(kYellow);
  PrintLine(CentreText(title, kTitleWidth));
  CaseFileWriteLine(" " + title);
  SetColor(kWhite);
  Line("");

  ShowDaughterTable();
  FindPredecessors();

  SetColor(kYellow);
  const std::string activity_title =
      parent + ": Activity, Transformations, and Cumulative Energies " + "(MeV) at 100y";
  PrintLine("");
  PrintLine(CentreText(activity_title, kTitleWidth));
  CaseFileWriteLine(" " + activity_title);
  Line("");
  Line(std::string(43, ' ') + "-- Cumulative Energy (MeV) --");
  Line("    Nuclide     T1/2    A(t)/Ao   nt/Ao(s)  Alpha    Electron    Photon");
  Line(" " + std::string(71, '-'));

  SetColor(kWhite);
  // Rows only for the members solved: a table cut short says why in the notes below it.
  SolveChain(kReportTime);
  for (int i = 1; i <= chain.RowsSolved; ++i) {
    if (IsFissionMember(chain.MemberName[i])) continue;
    RowStart(i);
    Line(" " + chain.MemberHalfLife[i] + chain.MemberUnit[i] + Value(chain.Activity[i]) +
         Value(chain.Transformations[i]) + Value(chain.CumulativeAlpha[i]) +
         Value(chain.CumulativeElectron[i]) + Value(chain.CumulativePhoton[i]));
  }
  SetColor(kYellow);
  Line(" " + std::string(71, '-'));
  SetColor(kWhite);
  for (const std::string& note : chain.Notes) Line(note);

  const int count = chain.MemberCount;
  // Without every row the totals are not known, and neither is where the chain may be cut.
  const bool remark = count > 1 && chain.ChainSolved;
  int cut = 0;
  if (remark) {
    const bool fission_last = IsFissionMember(chain.MemberName[count]);
    cut = TruncationMember(fission_last ? count - 1 : count);
  }
  PrintLine("");
  if (remark) {
    const std::string start = " External dosimetric calculations for " + parent;
    // Compared with MemberCount, the fission member included: with one, the chain is always
    // said to be truncatable.
    Line(cut == count ? start + " should consider the full chain."
                      : start + " might be truncated at member" + NumberText(cut) + ".");
  }

  if (closing_prompt == 0) {
    Locate(40, 2);
    SetColor(kYellow);
    PrintText("Press any key (or left click mouse) to select new nuclide or exit...");
    FlushInput();
    WaitInput();
    console::Pause(10);
  }
}
