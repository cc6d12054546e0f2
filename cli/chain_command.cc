// `tarvik chain`: the chain analysis of the viewer's report, solved at the report time, at the
// time or times asked for, or drawn as a graph.
#include <functional>
#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "cli/chain_pictures.h"
#include "cli/commands.h"
#include "cli/picture_loader.h"
#include "cli/pictures/chain_graph.h"
#include "cli/options.h"
#include "cli/json_writer.h"
#include "cli/report_lines.h"
#include "cli/source_chain.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/nuclide_names.h"
#include "viewer/data/sample_data.h"
#include "viewer/display/chain_report.h"
#include "viewer/text/blanks.h"
#include "viewer/text/number_text.h"

namespace tarvik {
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

// The units of the numbers, as the JSON forms give them.
void WriteJsonUnits(JsonWriter& json) {
  json.Key("units").BeginObject();
  json.Key("time_s").String("s").Key("half_life_s").String("s").Key("fraction").String("1");
  json.Key("activity").String("Bq/Bq").Key("transformations").String("s");
  json.Key("cumulative_alpha").String("MeV/Bq").Key("cumulative_electron").String("MeV/Bq");
  json.Key("cumulative_photon").String("MeV/Bq").End();
}

std::optional<double> MemberHalfLifeSeconds(int i) {
  return HalfLifeSeconds(DecayChain.MemberHalfLife[i], DecayChain.MemberUnit[i]);
}

// Member i's numbers as DecayChain holds them; null for a member the table stops before.
void WriteNumbers(JsonWriter& json, int i) {
  const DecayChainRecord& chain = DecayChain;
  const bool solved = i <= chain.RowsSolved;
  auto value = [&](const char* key, double v) {
    json.Key(key);
    solved ? json.Number(v) : json.Null();
  };
  value("activity", chain.Activity[i]);
  value("transformations", chain.Transformations[i]);
  value("cumulative_alpha", chain.CumulativeAlpha[i]);
  value("cumulative_electron", chain.CumulativeElectron[i]);
  value("cumulative_photon", chain.CumulativePhoton[i]);
}

// A member's name, half-life and daughters, the same at every time; its object is left open.
void WriteMember(JsonWriter& json, int i) {
  const DecayChainRecord& chain = DecayChain;
  json.BeginObject().Key("member").Integer(i).Key("nuclide").String(Trim(chain.MemberName[i]));
  json.Key("half_life").String(Trim(chain.MemberHalfLife[i])).Key("unit").String(Trim(chain.MemberUnit[i]));
  json.Key("half_life_s").NumberOr(MemberHalfLifeSeconds(i));
  json.Key("daughters").BeginArray();
  for (int j = 1; j <= chain.MemberCount; ++j) {
    if (j == i || !IsShownFraction(chain.BranchFraction[j][i])) continue;
    json.BeginObject().Key("nuclide").String(Trim(chain.MemberName[j]));
    json.Key("fraction").Number(chain.BranchFraction[j][i]).End();
  }
  json.End();
}

// The chain at each of the times in turn, as the source stands at time 0 (fresh, or aged).
using Over = std::function<void(const std::vector<GivenTime>&,
                                const std::function<void(const GivenTime&, const ChainAnalysis&)>&)>;

// The notes of the solutions, each once, in the order first met.
class NoteList {
 public:
  void Add(const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
      if (seen_.insert(note).second) notes_.push_back(note);
    }
  }
  const std::vector<std::string>& notes() const { return notes_; }
  void WriteJson(JsonWriter& json) const {
    json.Key("notes").BeginArray(kJsonLines);
    for (const std::string& note : notes_) json.String(Trim(note));
    json.End();
  }

 private:
  std::set<std::string> seen_;
  std::vector<std::string> notes_;
};

// Whether the request's sources are aged: CSV then has the source's age in two columns more.
bool AgedSources(const Request& request) { return request.source_age || request.equilibrium; }

// One nuclide's rows into `rows`, at each of `times`; its notes into `notes`.
void WriteCsv(RowWriter& rows, NoteList& notes, const Request& request, const std::vector<GivenTime>& times,
              const Over& over, const SourceStart& start) {
  const DecayChainRecord& chain = DecayChain;
  const bool aged = AgedSources(request);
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
  over(times, [&](const GivenTime& time, const ChainAnalysis& analysis) {
    const std::string truncation = analysis.truncation_member > 0 ? std::to_string(analysis.truncation_member)
                                                                  : std::string();
    for (const int i : analysis.rows) {
      if (i > chain.RowsSolved) break;
      const auto at = static_cast<std::size_t>(i - 1);
      rows.Text(analysis.parent).Number(time.seconds).Integer(i).Append(names[at]);
      rows.Number(chain.Activity[i]).Number(chain.Transformations[i]).Number(chain.CumulativeAlpha[i]);
      rows.Number(chain.CumulativeElectron[i]).Number(chain.CumulativePhoton[i]).Text(time.text);
      rows.Text(half_lives[at]).Text(truncation);
      if (aged) {
        rows.Text(start.aged ? start.age.text : "");
        start.aged ? rows.Number(start.age.seconds) : rows.Text("");
      }
      rows.EndRow();
    }
    notes.Add(chain.Notes);
  });
}

// The source's age and the dates, in a JSON object, where the command line gives them.
void WriteJsonSource(JsonWriter& json, const Request& request, const SourceStart& start) {
  if (request.source_age || request.equilibrium) {
    json.Key("source_age");
    start.aged ? json.String(start.age.text) : json.Null();
    json.Key("source_age_s");
    start.aged ? json.Number(start.age.seconds) : json.Null();
    json.Key("equilibrium").Boolean(start.equilibrium);
  }
  if (request.measured)
    json.Key("measured").String(request.measured->text).Key("on").String(request.on->text);
}

// One time: the report's object, as it has always been, with half-lives in seconds and units.
// `end` follows the object: its line's end, or nothing in an array, which writes its own.
void WriteJson(Output& out, const GivenTime& time, const ChainAnalysis& analysis, bool demonstration,
               const Request& request, const SourceStart& start, std::string_view end) {
  std::string text;
  JsonWriter json(text);
  json.BeginObject(kJsonLines).Key("parent").String(analysis.parent);
  if (demonstration) WriteJsonDemonstration(json);
  WriteJsonSource(json, request, start);
  json.Key("time").String(time.text).Key("time_s").Number(time.seconds);
  json.Key("members").BeginArray(kJsonLines);
  for (const int i : analysis.rows) {
    WriteMember(json, i);
    WriteNumbers(json, i);
    json.End();
  }
  json.End();
  WriteJsonTruncation(json, analysis);
  NoteList notes;
  notes.Add(DecayChain.Notes);
  notes.WriteJson(json);
  WriteJsonUnits(json);
  json.End();
  out.Write(text);
  out.Write(end);
}

// Several times, long form: the members once, one row per time and member, and each time's
// truncation member.
void WriteJsonOverTime(Output& out, const std::vector<GivenTime>& times, const ChainAnalysis& first,
                       bool demonstration, const Over& over, const Request& request, const SourceStart& start,
                       std::string_view end) {
  std::string text;
  JsonWriter json(text);
  json.BeginObject(kJsonLines).Key("parent").String(first.parent);
  if (demonstration) WriteJsonDemonstration(json);
  WriteJsonSource(json, request, start);
  json.Key("members").BeginArray(kJsonLines);
  for (const int i : first.rows) {
    WriteMember(json, i);
    json.End();
  }
  json.End();
  json.Key("rows").BeginArray(kJsonLines);
  struct AtTime {
    const GivenTime* time;
    int truncation_member;
    std::string remark;
  };
  std::vector<AtTime> summaries;
  NoteList notes;
  over(times, [&](const GivenTime& time, const ChainAnalysis& analysis) {
    for (const int i : analysis.rows) {
      if (i > DecayChain.RowsSolved) break;
      json.BeginObject().Key("time").String(time.text).Key("time_s").Number(time.seconds);
      json.Key("member").Integer(i).Key("nuclide").String(Trim(DecayChain.MemberName[i]));
      WriteNumbers(json, i);
      json.Key("truncation_member");
      analysis.truncation_member > 0 ? json.Integer(analysis.truncation_member) : json.Null();
      json.End();
    }
    summaries.push_back({&time, analysis.truncation_member, analysis.remark});
    notes.Add(DecayChain.Notes);
    out.Write(text);
    text.clear();
  });
  json.End();
  json.Key("times").BeginArray(kJsonLines);
  for (const AtTime& at : summaries) {
    json.BeginObject().Key("time").String(at.time->text).Key("time_s").Number(at.time->seconds);
    ChainAnalysis truncation;
    truncation.truncation_member = at.truncation_member;
    truncation.remark = at.remark;
    WriteJsonTruncation(json, truncation);
    json.End();
  }
  json.End();
  notes.WriteJson(json);
  WriteJsonUnits(json);
  json.End();
  out.Write(text);
  out.Write(end);
}

// The blank-separated codes of a decay mode field ("B- A") hold `code`.
bool HasMode(std::string_view modes, std::string_view code) {
  while (!modes.empty()) {
    const std::size_t start = modes.find_first_not_of(' ');
    if (start == std::string_view::npos) return false;
    modes.remove_prefix(start);
    const std::size_t end = std::min(modes.find(' '), modes.size());
    if (modes.substr(0, end) == code) return true;
    modes.remove_prefix(end);
  }
  return false;
}

// The decay mode that leads from `parent` to `daughter`, by what changes between them: two
// protons and two neutrons (A), a neutron into a proton (B-), a proton into a neutron (EC or B+,
// as the parent's modes `modes` have them), the state alone (IT), a neutron (n); the fission
// member is SF. Empty when the names say none of these.
std::string BranchMode(const std::string& parent, const std::string& daughter, std::string_view modes) {
  if (IsFissionMember(daughter)) return "SF";
  const std::optional<TypedNuclide> from = ReadTypedNuclide(parent), to = ReadTypedNuclide(daughter);
  if (!from || !to || from->atomic_number == 0 || to->atomic_number == 0) return "";
  const int dz = to->atomic_number - from->atomic_number, da = to->mass - from->mass;
  if (dz == -2 && da == -4) return "A";
  if (dz == 1 && da == 0) return "B-";
  if (dz == -1 && da == 0) {
    const bool ec = HasMode(modes, "EC"), positron = HasMode(modes, "B+");
    return ec && positron ? "EC/B+" : positron ? "B+" : "EC";
  }
  if (dz == 0 && da == 0 && to->isomer != from->isomer) return "IT";
  if (dz == 0 && da == -1) return "n";
  if (dz == 1 && da == -1) return "B-n";
  return "";
}

// The time the graph's title names: the one asked for, or the viewer's 100 years.
std::string GraphTime(const Request& request) {
  return request.times.empty() ? "100 y" : request.times.front().text;
}

// The nuclides whose chains are written: the operands, or with --all every nuclide of the index
// once, in the order list --all gives them.
std::vector<std::string> ChainNuclides(const CommandContext& context) {
  if (!context.request.all) return context.nuclides;
  std::vector<std::string> keys;
  std::set<std::string> seen;
  for (const NuclideIndexRecord& r : EveryIndexRecord()) {
    std::string name(Trim(r.Nuclide()));
    if (seen.insert(name).second) keys.push_back(std::move(name));
  }
  return keys;
}

// Where one chain goes: CSV's one table for all, or the text and JSON of each in turn (in an
// array when there are several).
struct ChainOutput {
  RowWriter* rows = nullptr;
  NoteList* notes = nullptr;
  bool in_array = false;
};

// The chain of `key` whose source stands as `start` says, as the request asks for it; the status
// of its faults, or of a graph that could not be drawn.
int WriteOneChain(const CommandContext& context, const std::string& key, const SourceStart& start,
                  const std::vector<GivenTime>& times, bool demonstration, const ChainOutput& output) {
  const Request& request = context.request;
  const bool over_time = request.several_times || request.range.from;
  std::string error;
  ChainAnalysis first = start.aged ? ChainAnalysis{} : AnalyseChain(key, times.front().seconds);
  const bool troubled = context.faults.Tell(context.messages) > 0;
  const Over over = [&](const std::vector<GivenTime>& at,
                        const std::function<void(const GivenTime&, const ChainAnalysis&)>& each) {
    if (!start.aged) {
      OverTimes(at, &at == &times ? first : AnalyseChain(key, at.front().seconds), each);
      return;
    }
    SourceOverTimes(key, start, at, true, context.faults, each);
  };
  // An aged source's first table, for the forms that show one time.
  if (start.aged)
    over({times.front()}, [&](const GivenTime&, const ChainAnalysis& analysis) { first = analysis; });
  const std::string_view end = output.in_array ? "" : "\n";
  const bool graph = request.format == OutputFormat::kDot || request.format == OutputFormat::kSvg ||
                     request.format == OutputFormat::kPng || request.format == OutputFormat::kPdf;
  const DataSetIdentity data_set = graph ? IdentifyDataSet(request) : DataSetIdentity{};
  switch (request.format) {
    case OutputFormat::kText: {
      ReportLines lines(context.out, ReportLines::Form::kText);
      if (start.aged) {
        context.out.Line(std::string(start.equilibrium ? " At equilibrium: the source" : " The source") +
                         " aged " + start.age.text +
                         " at time 0, each member where that age puts it; A(t)/Ao and");
        context.out.Line(" nt/Ao are per becquerel of " + first.parent + " at time 0.");
        context.out.Line("");
      }
      if (request.measured) {
        context.out.Line(" Measured on " + request.measured->text + "; the time is the " +
                         times.front().text + " to " + request.on->text + ".");
        context.out.Line("");
      }
      over(times, [&](const GivenTime& time, const ChainAnalysis& analysis) {
        if (&time == &times.front()) {
          WriteChainReport(analysis, time.text, lines);
          return;
        }
        context.out.Line("");
        WriteActivityTable(analysis, time.text, lines);
      });
      break;
    }
    case OutputFormat::kCsv: WriteCsv(*output.rows, *output.notes, request, times, over, start); break;
    case OutputFormat::kJson:
      if (over_time) {
        WriteJsonOverTime(context.out, times, first, demonstration, over, request, start, end);
      } else {
        over(times, [&](const GivenTime& time, const ChainAnalysis& analysis) {
          WriteJson(context.out, time, analysis, demonstration, request, start, end);
        });
      }
      break;
    case OutputFormat::kDot:
      context.out.Write(ChainDot(GraphOfChain(first, GraphTime(request), data_set)));
      break;
    case OutputFormat::kSvg:
    case OutputFormat::kPng:
    case OutputFormat::kPdf: {
      if (request.format != OutputFormat::kSvg && context.out.IsTerminal()) {
        context.messages.Say(
            "--format png and pdf write a picture's bytes, not text for a terminal: redirect "
            "standard output to a file");
        return kExitUsage;
      }
      const PictureFunctions* pictures = LoadPictures(&error);
      if (pictures == nullptr) {
        context.messages.Say(error);
        return kExitDataOrOutput;
      }
      const GraphFormat format = request.format == OutputFormat::kSvg   ? GraphFormat::kSvg
                                 : request.format == OutputFormat::kPng ? GraphFormat::kPng
                                                                        : GraphFormat::kPdf;
      std::string drawn;
      if (!pictures->graph(ChainDot(GraphOfChain(first, GraphTime(request), data_set)), format, &drawn,
                           &error)) {
        context.messages.Say("can't draw the chain: " + error);
        return kExitDataOrOutput;
      }
      context.out.Write(drawn);
      break;
    }
    case OutputFormat::kHtml: break;  // the parser takes html for report only
  }
  return troubled ? kExitDataOrOutput : kExitDone;
}

int RunChain(const CommandContext& context) {
  const Request& request = context.request;
  std::string error;
  const std::vector<GivenTime> times = RequestedTimes(request, &error);
  if (times.empty()) {
    context.messages.Say(error);
    return kExitUsage;
  }
  const std::vector<std::string> keys = ChainNuclides(context);
  if (keys.empty()) {
    context.messages.Say("the data set has no nuclides");
    return kExitNotFound;
  }
  const bool several = keys.size() > 1 || request.all;

  // Each source as it stands at time 0, and the work of the whole run from the chains assembled,
  // before anything is written. Of several nuclides asked for at equilibrium, one that has no
  // member shorter-lived than itself is taken as it is, fresh. What the assembly met is said when
  // each chain is solved.
  std::vector<SourceStart> starts(keys.size());
  long long solutions = 0;
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (!FindSourceStart(request, keys[k], &starts[k], &error) &&
        !(several && starts[k].none_shorter_lived)) {
      context.faults.Tell(context.messages);
      context.messages.Say(error);
      return kExitUsage;
    }
    if (!starts[k].aged) AssembleChain(keys[k]);
    solutions += static_cast<long long>(times.size()) *
                 SourceSolutionsPerTime(starts[k], DecayChain.MemberCount);
  }
  context.faults.Forget();
  if (!WithinWorkBound(context, solutions)) return kExitUsage;

  const bool demonstration = DataSetHasSampleIndex();
  if (demonstration) {
    SayDemonstrationNote(context, request.format);
    if (request.format == OutputFormat::kText) context.out.Line("");
  }
  // Several chains: text one report after another, JSON an array of the objects one chain has,
  // CSV one table (the parent in each row).
  int status = kExitDone;
  if (request.format == OutputFormat::kCsv) {
    std::vector<std::string> columns = kCsvColumns;
    if (AgedSources(request)) columns.insert(columns.end(), {"source_age", "source_age_s"});
    RowWriter rows(context.out, OutputFormat::kCsv, columns);
    NoteList notes;
    for (std::size_t k = 0; k < keys.size(); ++k) {
      if (WriteOneChain(context, keys[k], starts[k], times, demonstration, {&rows, &notes, false}) !=
          kExitDone)
        status = kExitDataOrOutput;
    }
    rows.Finish();
    // The table has no place for them; they are what the analysis met in the data.
    for (const std::string& note : notes.notes()) context.messages.Say(std::string(Trim(note)));
    return status;
  }
  const bool json = request.format == OutputFormat::kJson;
  if (json && several) context.out.Write("[\n");
  for (std::size_t k = 0; k < keys.size(); ++k) {
    if (k > 0) context.out.Write(json ? ",\n" : "\n");
    const int one = WriteOneChain(context, keys[k], starts[k], times, demonstration,
                                  {nullptr, nullptr, json && several});
    // A fault in a chain's data is said, and the rest are written.
    if (one != kExitDone) status = one;
    if (request.format != OutputFormat::kText && request.format != OutputFormat::kJson && one != kExitDone)
      return one;
  }
  if (json && several) context.out.Write("\n]\n");
  return status;
}

std::string CheckChain(const Request& request) {
  const bool graph = request.format == OutputFormat::kDot || request.format == OutputFormat::kSvg ||
                     request.format == OutputFormat::kPng || request.format == OutputFormat::kPdf;
  if (graph && (request.several_times || request.range.from))
    return "--format dot, svg, png and pdf draw the chain at one time: --time, not --times or --from/--to";
  if (request.source_age && request.equilibrium)
    return "--source-age and --equilibrium can't be given together: the age is given or found";
  if (graph && (request.all || request.operands.size() > 1))
    return "--format dot, svg, png and pdf draw one chain: give one nuclide";
  if (graph && request.format != OutputFormat::kDot) return PicturesNotBuilt();
  return "";
}

std::string CheckChainOperands(const Request& request) {
  if (request.all) return request.operands.empty() ? "" : "chain takes nuclides or --all, not both";
  if (request.operands.empty()) return "chain: a nuclide (or --all) is needed";
  return "";
}

constexpr CommandOption kOptions[] = {
    kTimeRow,
    kTimesRow,
    kFromRow,
    kToRow,
    kStepsRow,
    kLogRow,
    {&kMeasuredOption, "the day the source was measured (YYYY-MM-DD, UTC)"},
    {&kOnOption, "the day of the report: its time is the days from --measured"},
    {&kSourceAgeOption,
     "the source's age at time 0: A(t)/Ao and nt/Ao are per becquerel\n"
     "of the parent then, each member where that age puts it"},
    {&kEquilibriumOption,
     "the age at which every member shorter-lived than the parent\n"
     "stands within 1e-6 of its equilibrium with it (said)"},
    {&kAllOption, "every nuclide's chain"},
    {&kFormatOption, "how to write the result (default text)"},
};

}  // namespace

ChainGraph GraphOfChain(const ChainAnalysis& analysis, const std::string& time,
                        const DataSetIdentity& data_set) {
  const DecayChainRecord& chain = DecayChain;
  ChainGraph graph;
  graph.parent = analysis.parent;
  graph.time = time;
  graph.caption = DataSetLines(data_set);
  if (data_set.demonstration) graph.caption.emplace_back(kDemonstrationNote);
  // Marked only where the chain may be cut: at its last member the whole chain counts.
  graph.truncation_member = analysis.truncation_member < chain.MemberCount ? analysis.truncation_member : 0;
  std::vector<std::string> stable;  // the stable products met, in order
  for (int i = 1; i <= chain.MemberCount; ++i) {
    GraphMember member;
    member.number = i;
    member.name = TrimmedName(chain.MemberName[i]);
    member.fission = IsFissionMember(chain.MemberName[i]);
    if (!member.fission) member.half_life = HalfLifeText(chain.MemberHalfLife[i], chain.MemberUnit[i]);
    graph.members.push_back(member);
  }
  for (int i = 1; i <= chain.MemberCount; ++i) {
    if (IsFissionMember(chain.MemberName[i])) continue;
    const int record = FindNuclideRecord(chain.MemberName[i]);
    std::string modes;
    if (record > 0) {
      ReadIndexRecord(record);
      modes = std::string(CurrentIndexRecord.DecayMode());
    }
    const NuclideIndexRecord own = CurrentIndexRecord;
    for (int j = 1; j <= chain.MemberCount; ++j) {
      if (j != i && IsShownFraction(chain.BranchFraction[j][i]))
        graph.branches.push_back(
            {i, j, chain.BranchFraction[j][i],
             BranchMode(TrimmedName(chain.MemberName[i]), TrimmedName(chain.MemberName[j]), modes), false});
    }
    if (record <= 0 || chain.MemberMissing[i]) continue;
    // The daughters without a record of their own are the stable products.
    for (int slot = 1; slot <= own.ProgenyShown(); ++slot) {
      if (ReadRecordNumber(own.DaughterRecord(slot)) != 0) continue;
      const std::string name(Trim(own.Daughter(slot)));
      const double fraction = static_cast<double>(ReadNumber(own.DaughterFraction(slot)));
      if (name.empty() || !IsShownFraction(fraction)) continue;
      bool member = false;
      for (int k = 1; k <= chain.MemberCount; ++k)
        member = member || TrimmedName(chain.MemberName[k]) == name;
      if (member) continue;
      auto at = std::find(stable.begin(), stable.end(), name);
      if (at == stable.end()) {
        stable.push_back(name);
        at = stable.end() - 1;
        GraphMember product;
        product.number = static_cast<int>(at - stable.begin()) + 1;
        product.name = name;
        product.stable = true;
        graph.members.push_back(product);
      }
      graph.branches.push_back({i, static_cast<int>(at - stable.begin()) + 1, fraction,
                                BranchMode(TrimmedName(chain.MemberName[i]), name, modes), true});
    }
  }
  return graph;
}

extern const CommandSpec kChainCommand{
    .name = "chain",
    .operands = "NUCLIDE...",
    .summary =
        "the decay chain report, at 100 years or at the times given; or\n"
        "the chain as a graph (--format dot, svg, png or pdf)",
    .usage = "[OPTION]... NUCLIDE...\n--all [OPTION]...",
    .least = 0,
    .most = -1,
    .operand = "a nuclide",
    .options = kOptions,
    .formats = "text|csv|json|dot|svg|png|pdf",
    .times = Times::kSolvedAt,
    .setup = {.nuclides = true, .coefficient_files = false},
    .before =
        "The decay chain report: the members with their branching fractions, then each member's\n"
        "activity A(t)/Ao, transformations nt/Ao (s) and cumulative alpha, electron and photon\n"
        "energies (MeV), and where an external dose calculation may truncate the chain.\n",
    .after =
        "With several times, text writes the activity table once per time; csv and json have one\n"
        "row per time and member (time in seconds and as given, member, A(t)/Ao, nt/Ao, cumulative\n"
        "energies, the truncation member at that time), ready to plot. dot is the chain as\n"
        "Graphviz text (members with their half-lives, the stable end products, branches with their\n"
        "decay modes and fractions, the truncation member filled and named in its node, a title\n"
        "with the time and the data set); svg, png and pdf are that graph drawn by Graphviz (from\n"
        "the package tarvik-pictures; png and pdf not to a terminal). All at one time, which sets\n"
        "the truncation member, of one nuclide. With several nuclides, or --all (every nuclide of\n"
        "the data set, in the order of list --all), text writes one report after another, csv one\n"
        "table (the parent in each row) and json an array of the objects one nuclide's chain has.\n",
    .check = CheckChain,
    .check_operands = CheckChainOperands,
    .run = RunChain,
};

}  // namespace tarvik
