// `tarvik chain`: the chain analysis of the viewer's report, solved at the report time or at the
// time asked for.
#include <cmath>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "console/screen.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/display/text_fields.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

namespace {

// More members than the viewer's screen shows with both tables: its report then has one more
// empty line between them.
constexpr int kMembersOnOneScreen = 10;

struct MemberRow {
  int member = 0;
  // Whether the member has its numbers: the table stops before a member that can not be solved.
  bool solved = false;
};

struct ChainResult {
  std::string parent;
  std::vector<MemberRow> rows;  // every member but the fission member
  int cut = 0;                  // 0 when the chain has one member or is not solved whole
  std::string remark;           // empty then too
};

// A fraction the daughter table shows: above 0, and never one that is not finite.
bool Shown(double fraction) { return fraction > 0 && std::isfinite(fraction); }

// The analysis in the order the viewer's report runs it.
ChainResult Analyse(const std::string& key, double seconds) {
  ClearBranchFractions();
  AssembleChain(key);
  LoadMemberData();
  if (DecayChain.Branched) order();
  SetDecayConstants();
  FindPredecessors();
  const DecayChainRecord& chain = DecayChain;
  ChainResult result;
  result.parent = TrimmedName(chain.MemberName[1]);
  SolveChain(seconds);
  for (int i = 1; i <= chain.MemberCount; ++i) {
    if (IsFissionMember(chain.MemberName[i])) continue;
    result.rows.push_back({i, i <= chain.RowsSolved});
  }
  const int count = chain.MemberCount;
  if (count > 1 && chain.ChainSolved) {
    result.cut = TruncationMember(IsFissionMember(chain.MemberName[count]) ? count - 1 : count);
    const std::string start = " External dosimetric calculations for " + result.parent;
    // As the report has it: compared with the count, the fission member included.
    result.remark = result.cut == count ? start + " should consider the full chain."
                                        : start + " might be truncated at member" + NumberText(result.cut) + ".";
  }
  return result;
}

std::string Value(double v) { return FormatWithMask("##.###^^^^", static_cast<long double>(v)); }
std::string MemberNumber(int i) { return FormatWithMask(" ##", static_cast<long double>(i)) + " "; }

// The report's case-file lines from the title on, at `when` ("100y" for the viewer's time).
void WriteText(Output& out, const ChainResult& result, const std::string& when) {
  const DecayChainRecord& chain = DecayChain;
  out.Line(" " + result.parent + " Decay Chain:" +
           (chain.MemberCount >= 2 ? " Half-lives and Branching Fractions" : " No radioactive daughters."));
  out.Line("");
  const std::string gap(6, ' ');
  out.Line(std::string(23, ' ') + std::string(25, '-') + "  Daughter Products  " + std::string(25, '-'));
  out.Line("    Nuclide  Halflife    f1" + gap + "Nuclide   f2" + gap + "Nuclide   f3" + gap + "Nuclide   f4" + gap +
           "Nuclide");
  out.Line(" " + std::string(93, '-'));
  for (const MemberRow& row : result.rows) {
    const int i = row.member;
    std::string line = MemberNumber(i) + chain.MemberName[i] + " " + chain.MemberHalfLife[i] + chain.MemberUnit[i];
    for (int j = 1; j <= chain.MemberCount; ++j) {
      if (j != i && Shown(chain.BranchFraction[j][i])) line += Value(chain.BranchFraction[j][i]) + " " + chain.MemberName[j];
    }
    out.Line(line);
  }
  out.Line(" " + std::string(93, '-'));
  out.Line("");
  if (chain.MemberCount > kMembersOnOneScreen) out.Line("");
  out.Line(" " + result.parent + ": Activity, Transformations, and Cumulative Energies (MeV) at " + when);
  out.Line("");
  out.Line(std::string(43, ' ') + "-- Cumulative Energy (MeV) --");
  out.Line("    Nuclide     T1/2    A(t)/Ao   nt/Ao(s)  Alpha    Electron    Photon");
  out.Line(" " + std::string(71, '-'));
  for (const MemberRow& row : result.rows) {
    if (!row.solved) break;
    const int i = row.member;
    out.Line(MemberNumber(i) + chain.MemberName[i] + " " + chain.MemberHalfLife[i] + chain.MemberUnit[i] +
             Value(chain.Activity[i]) + Value(chain.Transformations[i]) + Value(chain.CumulativeAlpha[i]) +
             Value(chain.CumulativeElectron[i]) + Value(chain.CumulativePhoton[i]));
  }
  out.Line(" " + std::string(71, '-'));
  for (const std::string& note : chain.Notes) out.Line(note);
  if (!result.remark.empty()) out.Line(result.remark);
}

const std::vector<std::string> kCsvColumns = {
    "parent",   "time_s",          "member",           "nuclide",            "half_life",        "unit",
    "activity", "transformations", "cumulative_alpha", "cumulative_electron", "cumulative_photon"};

void WriteCsv(const CommandContext& context, const ChainResult& result, double seconds) {
  const DecayChainRecord& chain = DecayChain;
  RowWriter rows(context.out, OutputFormat::kCsv, kCsvColumns);
  for (const MemberRow& row : result.rows) {
    if (!row.solved) break;
    const int i = row.member;
    rows.Text(result.parent).Number(seconds).Integer(i).Text(Trim(chain.MemberName[i]));
    rows.Text(Trim(chain.MemberHalfLife[i])).Text(Trim(chain.MemberUnit[i]));
    rows.Number(chain.Activity[i]).Number(chain.Transformations[i]).Number(chain.CumulativeAlpha[i]);
    rows.Number(chain.CumulativeElectron[i]).Number(chain.CumulativePhoton[i]).EndRow();
  }
  rows.Finish();
  // The table has no place for them; they are what the analysis met in the data.
  for (const std::string& note : chain.Notes) context.messages.Say(std::string(Trim(note)));
}

void JsonNumber(std::string& out, double value) { AppendNumber(out, value, "null"); }

void WriteJson(Output& out, const ChainResult& result, double seconds, const std::string& when) {
  const DecayChainRecord& chain = DecayChain;
  std::string text = "{\n\"parent\":";
  AppendJsonString(text, result.parent);
  text += ",\n\"time\":";
  AppendJsonString(text, when);
  text += ",\n\"time_s\":";
  JsonNumber(text, seconds);
  text += ",\n\"members\":[";
  bool first = true;
  for (const MemberRow& row : result.rows) {
    const int i = row.member;
    text += first ? "\n" : ",\n";
    first = false;
    text += "{\"member\":" + std::to_string(i) + ",\"nuclide\":";
    AppendJsonString(text, Trim(chain.MemberName[i]));
    text += ",\"half_life\":";
    AppendJsonString(text, Trim(chain.MemberHalfLife[i]));
    text += ",\"unit\":";
    AppendJsonString(text, Trim(chain.MemberUnit[i]));
    text += ",\"daughters\":[";
    bool first_daughter = true;
    for (int j = 1; j <= chain.MemberCount; ++j) {
      if (j == i || !Shown(chain.BranchFraction[j][i])) continue;
      text += first_daughter ? "{\"nuclide\":" : ",{\"nuclide\":";
      first_daughter = false;
      AppendJsonString(text, Trim(chain.MemberName[j]));
      text += ",\"fraction\":";
      JsonNumber(text, chain.BranchFraction[j][i]);
      text += '}';
    }
    // A member the table stops before has no numbers: null, as in a table cut short.
    auto value = [&](double v) {
      if (row.solved) {
        JsonNumber(text, v);
      } else {
        text += "null";
      }
    };
    text += "],\"activity\":";
    value(chain.Activity[i]);
    text += ",\"transformations\":";
    value(chain.Transformations[i]);
    text += ",\"cumulative_alpha\":";
    value(chain.CumulativeAlpha[i]);
    text += ",\"cumulative_electron\":";
    value(chain.CumulativeElectron[i]);
    text += ",\"cumulative_photon\":";
    value(chain.CumulativePhoton[i]);
    text += '}';
  }
  text += "\n],\n\"truncated_at_member\":";
  text += result.cut > 0 ? std::to_string(result.cut) : "null";
  text += ",\n\"remark\":";
  if (result.remark.empty()) {
    text += "null";
  } else {
    AppendJsonString(text, Trim(result.remark));
  }
  text += ",\n\"notes\":[";
  for (std::size_t k = 0; k < chain.Notes.size(); ++k) {
    text += k == 0 ? "\n" : ",\n";
    AppendJsonString(text, Trim(chain.Notes[k]));
  }
  text += chain.Notes.empty() ? "]\n}\n" : "\n]\n}\n";
  out.Write(text);
}

}  // namespace

int RunChainCommand(const CommandContext& context) {
  const ResolvedNuclides nuclides = ResolveNuclides(context);
  if (nuclides.status != kExitDone) return nuclides.status;
  const Request& request = context.request;
  const double seconds = request.time_given ? request.time_seconds : kReportTime;
  const std::string when = request.time_given ? request.time_text : "100y";

  // The analysis tells what it cannot get past on the screen: start from a clear one.
  ClearScreen();
  const ChainResult result = Analyse(nuclides.keys.front(), seconds);
  const bool troubled = ReportScreenMessages(context) > 0;
  switch (request.format) {
    case OutputFormat::kText: WriteText(context.out, result, when); break;
    case OutputFormat::kCsv: WriteCsv(context, result, seconds); break;
    case OutputFormat::kJson: WriteJson(context.out, result, seconds, when); break;
  }
  return troubled ? kExitDataOrOutput : kExitDone;
}
