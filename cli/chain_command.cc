// `tarvik chain`: the chain analysis of the viewer's report, solved at the report time, at the
// time or times asked for, or drawn as a graph.
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "cli/chain_graph.h"
#include "cli/commands.h"
#include "cli/report_lines.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/sample_data.h"
#include "viewer/display/chain_report.h"
#include "viewer/text/blanks.h"

namespace {

// The columns of one row per time and member; the first eleven are those the command has
// always written, the rest came with several times.
const std::vector<std::string> kCsvColumns = {"parent",
                                              "time_s",
                                              "member",
                                              "nuclide",
                                              "half_life",
                                              "unit",
                                              "activity",
                                              "transformations",
                                              "cumulative_alpha",
                                              "cumulative_electron",
                                              "cumulative_photon",
                                              "time",
                                              "half_life_s",
                                              "truncation_member"};

constexpr std::string_view kJsonUnits =
    "{\"time_s\":\"s\",\"half_life_s\":\"s\",\"fraction\":\"1\",\"activity\":\"Bq/Bq\","
    "\"transformations\":\"s\",\"cumulative_alpha\":\"MeV/Bq\",\"cumulative_electron\":\"MeV/Bq\","
    "\"cumulative_photon\":\"MeV/Bq\"}";

void JsonNumber(std::string& out, double value) { AppendNumber(out, value, "null"); }
void JsonOptional(std::string& out, std::optional<double> value) {
  if (value) {
    JsonNumber(out, *value);
  } else {
    out += "null";
  }
}

std::optional<double> MemberHalfLifeSeconds(int i) {
  return HalfLifeSeconds(DecayChain.MemberHalfLife[i], DecayChain.MemberUnit[i]);
}

// Member i's numbers as DecayChain holds them; null for a member the table stops before.
void AppendNumbers(std::string& text, int i) {
  const DecayChainRecord& chain = DecayChain;
  const bool solved = i <= chain.RowsSolved;
  auto value = [&](const char* key, double v) {
    text += std::string(",\"") + key + "\":";
    if (solved) {
      JsonNumber(text, v);
    } else {
      text += "null";
    }
  };
  value("activity", chain.Activity[i]);
  value("transformations", chain.Transformations[i]);
  value("cumulative_alpha", chain.CumulativeAlpha[i]);
  value("cumulative_electron", chain.CumulativeElectron[i]);
  value("cumulative_photon", chain.CumulativePhoton[i]);
}

// A member's name, half-life and daughters, the same at every time.
void AppendMember(std::string& text, int i) {
  const DecayChainRecord& chain = DecayChain;
  text += "{\"member\":" + std::to_string(i) + ",\"nuclide\":";
  AppendJsonString(text, Trim(chain.MemberName[i]));
  text += ",\"half_life\":";
  AppendJsonString(text, Trim(chain.MemberHalfLife[i]));
  text += ",\"unit\":";
  AppendJsonString(text, Trim(chain.MemberUnit[i]));
  text += ",\"half_life_s\":";
  JsonOptional(text, MemberHalfLifeSeconds(i));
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
  text += ']';
}

// The notes of the solutions, each once, in the order first met.
class NoteList {
 public:
  void Add(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
      if (seen_.insert(note).second) notes_.push_back(note);
    }
  }
  const std::vector<std::string>& notes() const { return notes_; }
  void AppendJson(std::string& text) const {
    text += "\"notes\":[";
    for (std::size_t k = 0; k < notes_.size(); ++k) {
      text += k == 0 ? "\n" : ",\n";
      AppendJsonString(text, Trim(notes_[k]));
    }
    text += notes_.empty() ? "]" : "\n]";
  }

 private:
  std::set<std::string> seen_;
  std::vector<std::string> notes_;
};

void WriteCsv(const CommandContext& context, const std::vector<GivenTime>& times,
              const ChainAnalysis& first) {
  const DecayChainRecord& chain = DecayChain;
  RowWriter rows(context.out, OutputFormat::kCsv, kCsvColumns);
  std::vector<RowWriter::Prepared> names;
  std::vector<std::string> half_lives;
  for (int i = 1; i <= chain.MemberCount; ++i) {
    names.push_back(rows.Prepare(
        3, {Trim(chain.MemberName[i]), Trim(chain.MemberHalfLife[i]), Trim(chain.MemberUnit[i])}));
    std::string seconds;
    if (const std::optional<double> half_life = MemberHalfLifeSeconds(i))
      AppendNumber(seconds, *half_life, "");
    half_lives.push_back(seconds);
  }
  NoteList notes;
  OverTimes(times, first, [&](const GivenTime& time, const ChainAnalysis& analysis) {
    const std::string truncation = analysis.truncation_member > 0 ? std::to_string(analysis.truncation_member)
                                                                  : std::string();
    for (const int i : analysis.rows) {
      if (i > chain.RowsSolved) break;
      const auto at = static_cast<std::size_t>(i - 1);
      rows.Text(analysis.parent).Number(time.seconds).Integer(i).Append(names[at]);
      rows.Number(chain.Activity[i]).Number(chain.Transformations[i]).Number(chain.CumulativeAlpha[i]);
      rows.Number(chain.CumulativeElectron[i]).Number(chain.CumulativePhoton[i]).Text(time.text);
      rows.Text(half_lives[at]).Text(truncation).EndRow();
    }
    notes.Add(chain.Notes);
  });
  rows.Finish();
  // The table has no place for them; they are what the analysis met in the data.
  for (const std::string& note : notes.notes()) context.messages.Say(std::string(Trim(note)));
}

// `,` and the fields that mark the bundled sample set, on a line of their own, when it is used.
void AppendJsonDemonstrationLine(std::string& text, bool demonstration) {
  if (!demonstration) return;
  text += ",\n";
  AppendJsonDemonstration(text);
}

// One time: the report's object, as it has always been, with half-lives in seconds and units.
void WriteJson(Output& out, const GivenTime& time, const ChainAnalysis& analysis, bool demonstration) {
  std::string text = "{\n\"parent\":";
  AppendJsonString(text, analysis.parent);
  AppendJsonDemonstrationLine(text, demonstration);
  text += ",\n\"time\":";
  AppendJsonString(text, time.text);
  text += ",\n\"time_s\":";
  JsonNumber(text, time.seconds);
  text += ",\n\"members\":[";
  bool first = true;
  for (const int i : analysis.rows) {
    text += first ? "\n" : ",\n";
    first = false;
    AppendMember(text, i);
    AppendNumbers(text, i);
    text += '}';
  }
  text += "\n],\n";
  AppendJsonTruncation(text, analysis);
  text += ",\n";
  NoteList notes;
  notes.Add(DecayChain.Notes);
  notes.AppendJson(text);
  text += ",\n\"units\":" + std::string(kJsonUnits) + "\n}\n";
  out.Write(text);
}

// Several times, long form: the members once, one row per time and member, and each time's
// truncation member.
void WriteJsonOverTime(Output& out, const std::vector<GivenTime>& times, const ChainAnalysis& first,
                       bool demonstration) {
  std::string text = "{\n\"parent\":";
  AppendJsonString(text, first.parent);
  AppendJsonDemonstrationLine(text, demonstration);
  text += ",\n\"members\":[";
  bool first_row = true;
  for (const int i : first.rows) {
    text += first_row ? "\n" : ",\n";
    first_row = false;
    AppendMember(text, i);
    text += '}';
  }
  text += "\n],\n\"rows\":[";
  first_row = true;
  std::string summaries;
  NoteList notes;
  OverTimes(times, first, [&](const GivenTime& time, const ChainAnalysis& analysis) {
    std::string when;
    AppendJsonString(when, time.text);
    when += ",\"time_s\":";
    JsonNumber(when, time.seconds);
    const std::string truncation = analysis.truncation_member > 0 ? std::to_string(analysis.truncation_member)
                                                                  : "null";
    for (const int i : analysis.rows) {
      if (i > DecayChain.RowsSolved) break;
      text += first_row ? "\n{\"time\":" : ",\n{\"time\":";
      first_row = false;
      text += when + ",\"member\":" + std::to_string(i) + ",\"nuclide\":";
      AppendJsonString(text, Trim(DecayChain.MemberName[i]));
      AppendNumbers(text, i);
      text += ",\"truncation_member\":" + truncation + '}';
    }
    summaries += summaries.empty() ? "\n{\"time\":" : ",\n{\"time\":";
    summaries += when + ',';
    AppendJsonTruncation(summaries, analysis);
    summaries += '}';
    notes.Add(DecayChain.Notes);
    out.Write(text);
    text.clear();
  });
  text += "\n],\n\"times\":[" + summaries + "\n],\n";
  notes.AppendJson(text);
  text += ",\n\"units\":" + std::string(kJsonUnits) + "\n}\n";
  out.Write(text);
}

ChainGraph GraphOfChain(const ChainAnalysis& analysis, bool demonstration) {
  const DecayChainRecord& chain = DecayChain;
  ChainGraph graph;
  graph.parent = analysis.parent;
  if (demonstration) graph.caption = kDemonstrationNote;
  // Marked only where the chain may be cut: at its last member the whole chain counts.
  graph.truncation_member = analysis.truncation_member < chain.MemberCount ? analysis.truncation_member : 0;
  for (int i = 1; i <= chain.MemberCount; ++i) {
    GraphMember member;
    member.number = i;
    member.name = TrimmedName(chain.MemberName[i]);
    member.fission = IsFissionMember(chain.MemberName[i]);
    if (!member.fission) member.half_life = HalfLifeText(chain.MemberHalfLife[i], chain.MemberUnit[i]);
    graph.members.push_back(member);
    for (int j = 1; j <= chain.MemberCount; ++j) {
      if (j != i && IsShownFraction(chain.BranchFraction[j][i]))
        graph.branches.push_back({i, j, chain.BranchFraction[j][i]});
    }
  }
  return graph;
}

}  // namespace

std::vector<GivenTime> RequestedTimes(const Request& request, std::string* error) {
  if (request.range.from) return RangeTimes(request.range, kDefaultRangeSteps, error);
  if (!request.times.empty()) return request.times;
  return {GivenTime{kReportTime, "100y"}};
}

int RunChainCommand(const CommandContext& context) {
  const ResolvedNuclides nuclides = ResolveNuclides(context);
  if (nuclides.status != kExitDone) return nuclides.status;
  const Request& request = context.request;
  std::string error;
  const std::vector<GivenTime> times = RequestedTimes(request, &error);
  if (times.empty()) {
    context.messages.Say(error);
    return kExitUsage;
  }
  const bool over_time = request.several_times || request.range.from;

  const ChainAnalysis first = AnalyseChain(nuclides.keys.front(), times.front().seconds);
  if (!WithinWorkBound(context, static_cast<long long>(times.size()) * DecayChain.MemberCount))
    return kExitUsage;
  const bool troubled = context.faults.Tell(context.messages) > 0;
  const bool demonstration = DataSetHasSampleIndex();
  if (demonstration) {
    SayDemonstrationNote(context, request.format);
    if (request.format == OutputFormat::kText) context.out.Line("");
  }
  switch (request.format) {
    case OutputFormat::kText: {
      ReportLines lines(context.out, ReportLines::Form::kText);
      OverTimes(times, first, [&](const GivenTime& time, const ChainAnalysis& analysis) {
        if (&time == &times.front()) {
          WriteChainReport(analysis, time.text, lines);
          return;
        }
        context.out.Line("");
        WriteActivityTable(analysis, time.text, lines);
      });
      break;
    }
    case OutputFormat::kCsv: WriteCsv(context, times, first); break;
    case OutputFormat::kJson:
      if (over_time) {
        WriteJsonOverTime(context.out, times, first, demonstration);
      } else {
        WriteJson(context.out, times.front(), first, demonstration);
      }
      break;
    case OutputFormat::kDot: context.out.Write(ChainDot(GraphOfChain(first, demonstration))); break;
    case OutputFormat::kSvg: {
      std::string svg;
      if (!RenderDotAsSvg(ChainDot(GraphOfChain(first, demonstration)), &svg, &error)) {
        context.messages.Say("can't draw the chain: " + error);
        return kExitDataOrOutput;
      }
      context.out.Write(svg);
      break;
    }
  }
  return troubled ? kExitDataOrOutput : kExitDone;
}
