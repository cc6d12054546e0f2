#include "viewer/display/chain_report.h"

#include <string>

#include "console/screen.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/text/centre_text.h"
#include "viewer/text/format_mask.h"

namespace {

constexpr int kTitleWidth = 97;

constexpr const char* kValueMask = "##.###^^^^";
constexpr const char* kMemberNumberMask = " ##";

// The member number and the yellow name that open a row of either table.
void RowStart(ScreenOutput& out, int i) {
  out.Piece(FormatWithMask(kMemberNumberMask, static_cast<long double>(i)) + " ");
  out.Colour(kYellow);
  out.Piece(DecayChain.MemberName[i]);
  out.Colour(kWhite);
}

void WriteDaughterTable(const ChainAnalysis& analysis, ScreenOutput& out) {
  const DecayChainRecord& chain = DecayChain;
  out.Colour(kYellow);
  out.Line(std::string(23, ' ') + std::string(25, '-') + "  Daughter Products  " + std::string(25, '-'));
  const std::string gap(6, ' ');
  out.Line("    Nuclide  Halflife    f1" + gap + "Nuclide   f2" + gap + "Nuclide   f3" + gap +
           "Nuclide   f4" + gap + "Nuclide");
  out.Line(" " + std::string(93, '-'));
  out.Colour(kWhite);
  for (const int i : analysis.rows) {
    RowStart(out, i);
    out.Piece(" " + chain.MemberHalfLife[i] + chain.MemberUnit[i]);
    for (int j = 1; j <= chain.MemberCount; ++j) {
      if (j == i || !IsShownFraction(chain.BranchFraction[j][i])) continue;
      out.Piece(ReportNumberText(chain.BranchFraction[j][i]) + " ");
      out.Colour(kYellow);
      out.Piece(chain.MemberName[j]);
      out.Colour(kWhite);
    }
    out.Line("");
  }
  out.Colour(kYellow);
  out.Line(" " + std::string(93, '-'));
  out.Line("");
  if (chain.MemberCount > kMembersOnOneScreen) {
    out.Line("");
    out.Colour(kYellow);
    out.Place(40, 1);
    out.ScreenText(" ");
    out.ScreenText("Press space bar or left click mouse to continue...");
    out.FlushKeys();
    out.AwaitKey();
    out.Clear();
  }
}

}  // namespace

void WriteChainReport(const ChainAnalysis& analysis, std::string_view when, ScreenOutput& out) {
  const DecayChainRecord& chain = DecayChain;
  std::string title = analysis.parent + " Decay Chain:";
  title += chain.MemberCount >= 2 ? " Half-lives and Branching Fractions" : " No radioactive daughters.";
  out.Colour(kYellow);
  out.ScreenLine(CentreText(title, kTitleWidth));
  out.CaseFileLine(" " + title);
  out.Colour(kWhite);
  out.Line("");

  WriteDaughterTable(analysis, out);
  WriteActivityTable(analysis, when, out);
}

void WriteActivityTable(const ChainAnalysis& analysis, std::string_view when, ScreenOutput& out) {
  const DecayChainRecord& chain = DecayChain;
  out.Colour(kYellow);
  const std::string activity_title = analysis.parent +
                                     ": Activity, Transformations, and Cumulative Energies " + "(MeV) at " +
                                     std::string(when);
  out.ScreenLine("");
  out.ScreenLine(CentreText(activity_title, kTitleWidth));
  out.CaseFileLine(" " + activity_title);
  out.Line("");
  out.Line(std::string(43, ' ') + "-- Cumulative Energy (MeV) --");
  out.Line("    Nuclide     T1/2    A(t)/Ao   nt/Ao(s)  Alpha    Electron    Photon");
  out.Line(" " + std::string(71, '-'));

  out.Colour(kWhite);
  // Rows only for the members solved: a table cut short says why in the notes below it.
  for (const int i : analysis.rows) {
    if (i > chain.RowsSolved) break;
    RowStart(out, i);
    out.Line(" " + chain.MemberHalfLife[i] + chain.MemberUnit[i] + ReportNumberText(chain.Activity[i]) +
             ReportNumberText(chain.Transformations[i]) + ReportNumberText(chain.CumulativeAlpha[i]) +
             ReportNumberText(chain.CumulativeElectron[i]) + ReportNumberText(chain.CumulativePhoton[i]));
  }
  out.Colour(kYellow);
  out.Line(" " + std::string(71, '-'));
  out.Colour(kWhite);
  for (const std::string& note : chain.Notes) out.Line(note);

  out.ScreenLine("");
  if (!analysis.remark.empty()) out.Line(analysis.remark);
}

std::string ReportNumberText(double value) {
  return FormatWithMask(kValueMask, static_cast<long double>(value));
}

void ShowDecayChain(int closing_prompt, std::string_view name) {
  ShowDecayChain(closing_prompt, name, ViewerScreen());
}

void ShowDecayChain(int closing_prompt, std::string_view name, ScreenOutput& out) {
  out.Clear();
  out.Place(2, 1);
  out.Colour(kWhite, kBlue);
  const ChainAnalysis analysis = AnalyseChain(name, kReportTime);
  // A chain with daughters is set off from what the case file has before it.
  if (DecayChain.MemberCount >= 2) out.CaseFileLine("");
  WriteChainReport(analysis, "100y", out);

  if (closing_prompt == 0) {
    out.Place(40, 2);
    out.Colour(kYellow);
    out.ScreenText("Press any key (or left click mouse) to select new nuclide or exit...");
    out.FlushKeys();
    out.AwaitKey();
    out.Pause(10);
  }
}
