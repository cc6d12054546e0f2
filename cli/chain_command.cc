// `tarvik chain`: the chain analysis of the viewer's report, solved at the report time or at the
// time asked for.
#include <string>
#include <vector>

#include "cli/commands.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/display/chain_report.h"
#include "viewer/text/blanks.h"

namespace {

// The report's case-file lines, for the output.
class ReportLines final : public ChainReportOutput {
 public:
  explicit ReportLines(Output& out) : out_(out) {}
  void Line(std::string_view text) override {
    out_.Line(building_ + std::string(text));
    building_.clear();
  }
  void Piece(std::string_view text) override { building_ += text; }
  void ScreenLine(std::string_view) override {}
  void CaseFileLine(std::string_view text) override { out_.Line(text); }
  void Colour(int) override {}
  void BetweenTables() override {}

 private:
  Output& out_;
  std::string building_;
};

const std::vector<std::string> kCsvColumns = {"parent",           "time_s",
                                              "member",           "nuclide",
                                              "half_life",        "unit",
                                              "activity",         "transformations",
                                              "cumulative_alpha", "cumulative_electron",
                                              "cumulative_photon"};

void WriteCsv(const CommandContext& context, const ChainAnalysis& result, double seconds) {
  const DecayChainRecord& chain = DecayChain;
  RowWriter rows(context.out, OutputFormat::kCsv, kCsvColumns);
  for (const int i : result.rows) {
    if (i > chain.RowsSolved) break;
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

void WriteJson(Output& out, const ChainAnalysis& result, double seconds, const std::string& when) {
  const DecayChainRecord& chain = DecayChain;
  std::string text = "{\n\"parent\":";
  AppendJsonString(text, result.parent);
  text += ",\n\"time\":";
  AppendJsonString(text, when);
  text += ",\n\"time_s\":";
  JsonNumber(text, seconds);
  text += ",\n\"members\":[";
  bool first = true;
  for (const int i : result.rows) {
    // A member the table stops before has no numbers: null, as in a table cut short.
    const bool solved = i <= chain.RowsSolved;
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
      if (j == i || !IsShownFraction(chain.BranchFraction[j][i])) continue;
      text += first_daughter ? "{\"nuclide\":" : ",{\"nuclide\":";
      first_daughter = false;
      AppendJsonString(text, Trim(chain.MemberName[j]));
      text += ",\"fraction\":";
      JsonNumber(text, chain.BranchFraction[j][i]);
      text += '}';
    }
    auto value = [&](double v) {
      if (solved) {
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
  text += result.truncation_member > 0 ? std::to_string(result.truncation_member) : "null";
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

  const ChainAnalysis result = AnalyseChain(nuclides.keys.front(), seconds);
  const bool troubled = context.faults.Tell(context.messages) > 0;
  switch (request.format) {
    case OutputFormat::kText: {
      ReportLines lines(context.out);
      WriteChainReport(result, when, lines);
      break;
    }
    case OutputFormat::kCsv: WriteCsv(context, result, seconds); break;
    case OutputFormat::kJson: WriteJson(context.out, result, seconds, when); break;
  }
  return troubled ? kExitDataOrOutput : kExitDone;
}
