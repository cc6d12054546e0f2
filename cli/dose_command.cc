// `tarvik dose`: the dose rate at time t and the dose from 0 to t from a concentration of a
// nuclide at time 0, its progeny grown in: the chain solved as the report solves it, each member's
// activity and transformations times its coefficient for the pathway, age and organ.
#include <sys/stat.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/options.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/chain_assembly.h"
#include "viewer/chain/chain_members.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/record_file.h"
#include "viewer/data/sample_data.h"
#include "viewer/display/chain_report.h"
#include "viewer/text/blanks.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

namespace tarvik {
namespace {

constexpr double kSecondsPerHour = 3600;

// A member's coefficient for one age and organ: the text as stored and its value, or none when
// the member has no coefficient record.
struct MemberCoefficient {
  bool has_record = false;
  std::string text;
  double value = 0;
};

// Every member's coefficients for the pathway, by member, age and organ (as the request lists
// them). Records that belong to another nuclide are taken as none, each with what is wrong
// with it, for the command to say.
struct ChainCoefficients {
  std::vector<std::vector<std::vector<MemberCoefficient>>> of;  // [member][age][organ]
  std::vector<std::string> wrong;
  // The largest of their magnitudes, as read (long double: a text may say more than a double
  // holds).
  long double largest = 0;
};

// The coefficients of DecayChain's members (as AssembleChain leaves them, or the analysis).
ChainCoefficients ReadChainCoefficients(const CoefficientFileSet& files, int pathway,
                                        const std::vector<int>& ages, const std::vector<int>& organs) {
  const DecayChainRecord& chain = DecayChain;
  ChainCoefficients result;
  result.of.resize(static_cast<std::size_t>(chain.MemberCount + 1));
  for (int i = 1; i <= chain.MemberCount; ++i) {
    auto& member = result.of[static_cast<std::size_t>(i)];
    member.assign(ages.size(), std::vector<MemberCoefficient>(organs.size()));
    if (IsFissionMember(chain.MemberName[i])) continue;
    if (FindNuclideRecord(chain.MemberName[i]) == 0) continue;
    const int n = ReadRecordNumber(CurrentIndexRecord.CoefficientRecord());
    if (n <= 0) continue;
    for (std::size_t a = 0; a < ages.size(); ++a) {
      const CoefficientDataRecord record = files.Read(pathway, ages[a], n);
      if (record.nuclide != chain.MemberName[i]) {
        result.wrong.push_back(
            WrongRecord(n, pathway, ages[a], record.nuclide, TrimmedName(chain.MemberName[i])) +
            "; it is taken as without a coefficient");
        continue;
      }
      for (std::size_t k = 0; k < organs.size(); ++k) {
        MemberCoefficient& c = member[a][k];
        c.has_record = true;
        c.text = record.coefficients[static_cast<std::size_t>(organs[k] - 1)];
        const long double read = ReadNumber(c.text);
        c.value = NearestDouble(read);
        result.largest = std::max(result.largest, std::fabs(read));
      }
    }
  }
  return result;
}

// "830.5 nSv/h": four digits with the SI prefix that puts one to three of them before the point;
// beyond the prefixes from yocto to exa, "1.007E-25 Sv/h".
std::string WithPrefix(double value, const char* unit) {
  static constexpr const char* kSymbols[] = {"y", "z", "a", "f", "p", "n", "u", "m",
                                             "",  "k", "M", "G", "T", "P", "E"};
  constexpr int kLowest = -8;  // the power of 1000 of kSymbols[0]
  constexpr int kHighest = 6;
  if (!std::isfinite(value)) return "-";
  if (value == 0) return std::string("0 ") + unit;
  int power = static_cast<int>(std::floor(std::log10(std::fabs(value)) / 3));
  char text[64];
  for (int attempt = 0; attempt < 2 && power >= kLowest && power <= kHighest; ++attempt) {
    std::snprintf(text, sizeof text, "%#.4g", value / std::pow(10.0, 3 * power));
    // Rounding may carry the digits to 1000, or log10 fall just short of a power: one prefix on.
    const double shown = std::fabs(std::strtod(text, nullptr));
    if (shown >= 1000) {
      ++power;
      continue;
    }
    if (shown < 1) {
      --power;
      continue;
    }
    return std::string(text) + " " + kSymbols[power - kLowest] + unit;
  }
  std::snprintf(text, sizeof text, "%.3E", value);
  return std::string(text) + " " + unit;
}

constexpr std::size_t kTableWidth = 84;

// `text` right-aligned in `width` columns, and never against what stands before it: a text
// as wide as the column or wider ("1.920E+287 Sv/h") gets a blank in front.
std::string RightAligned(const std::string& text, std::size_t width) {
  return text.size() >= width ? " " + text : std::string(width - text.size(), ' ') + text;
}

struct DoseRow {
  int member = 0;
  double coefficient = 0;
  bool has_coefficient = false;
  std::string coefficient_text;
  double activity = 0, transformations = 0;
  double rate = 0, dose = 0;  // Sv/h and Sv
};

// C0 x value x coefficient x per (kSecondsPerHour for a rate per hour, 1 for a dose), multiplied
// in the order it always has been. Where that order overflows, or underflows and loses a result
// a double still holds, the product is taken again in long double and rounded once: infinite
// only when the result itself is beyond the largest double.
double DoseProduct(double concentration, double value, double coefficient, double per) {
  const double product = concentration * value * coefficient * per;
  const bool none_zero = concentration != 0 && value != 0 && coefficient != 0;
  if (std::isfinite(product) && (std::fabs(product) >= DBL_MIN || !none_zero)) return product;
  return NearestDouble(static_cast<long double>(concentration) * value * coefficient * per);
}

// The sum of `field` over the rows in their order, as it always has been; where that overflows,
// summed again in long double and rounded once.
double Total(const std::vector<DoseRow>& rows, double DoseRow::*field) {
  double sum = 0;
  for (const DoseRow& row : rows) sum += row.*field;
  if (std::isfinite(sum)) return sum;
  long double wide = 0;
  for (const DoseRow& row : rows) wide += row.*field;
  return NearestDouble(wide);
}

// One table: the members the chain was solved for at this time, with their contributions, and
// the totals.
struct DoseTable {
  std::vector<DoseRow> rows;
  double rate = 0, dose = 0;  // Sv/h and Sv
  // "dose rate" or "dose" when one of them is beyond what a double holds; empty when none is.
  std::string Beyond() const {
    bool rate_beyond = !std::isfinite(rate), dose_beyond = !std::isfinite(dose);
    for (const DoseRow& row : rows) {
      rate_beyond = rate_beyond || !std::isfinite(row.rate);
      dose_beyond = dose_beyond || !std::isfinite(row.dose);
    }
    return rate_beyond ? "dose rate" : dose_beyond ? "dose" : "";
  }
};

DoseTable Tabulate(const ChainAnalysis& analysis, const ChainCoefficients& coefficients, std::size_t age,
                   std::size_t organ, double concentration) {
  const DecayChainRecord& chain = DecayChain;
  DoseTable table;
  for (const int i : analysis.rows) {
    if (i > chain.RowsSolved) break;
    const MemberCoefficient& c = coefficients.of[static_cast<std::size_t>(i)][age][organ];
    DoseRow row;
    row.member = i;
    row.has_coefficient = c.has_record;
    row.coefficient = c.value;
    row.coefficient_text = c.text;
    row.activity = chain.Activity[i];
    row.transformations = chain.Transformations[i];
    if (c.has_record) {
      row.rate = DoseProduct(concentration, row.activity, c.value, kSecondsPerHour);
      row.dose = DoseProduct(concentration, row.transformations, c.value, 1);
    }
    table.rows.push_back(row);
  }
  table.rate = Total(table.rows, &DoseRow::rate);
  table.dose = Total(table.rows, &DoseRow::dose);
  return table;
}

const std::vector<std::string> kCsvColumns = {"nuclide",
                                              "pathway",
                                              "age",
                                              "organ",
                                              "concentration",
                                              "concentration_unit",
                                              "time",
                                              "time_s",
                                              "member",
                                              "member_nuclide",
                                              "half_life_s",
                                              "coefficient_text",
                                              "coefficient",
                                              "coefficient_unit",
                                              "activity",
                                              "transformations",
                                              "dose_rate",
                                              "dose_rate_unit",
                                              "dose",
                                              "dose_unit",
                                              "truncation_member"};

std::string ConcentrationUnit(int pathway) { return std::string(PathwayConcentrationUnit(pathway)); }

class DoseWriter {
 public:
  DoseWriter(const CommandContext& context, int pathway, bool demonstration)
      : context_(context),
        request_(context.request),
        pathway_(pathway),
        demonstration_(demonstration),
        rows_(context.out, OutputFormat::kCsv, kCsvColumns) {}

  void Start() {
    const Concentration& c = *request_.concentration;
    if (demonstration_) SayDemonstrationNote(context_, request_.format);
    switch (request_.format) {
      case OutputFormat::kText:
      case OutputFormat::kCsv: break;
      default: {
        json_.BeginObject(kJsonLines).Key("pathway").String(PathwayName(pathway_));
        json_.Key("concentration").Number(c.value);
        json_.Key("concentration_unit").String(PathwayConcentrationUnit(pathway_));
        json_.Key("concentration_given").String(c.text);
        json_.Key("demonstration_coefficients").Boolean(demonstration_);
        json_.Key("note");
        demonstration_ ? json_.String(kDemonstrationNote) : json_.Null();
        json_.Key("results").BeginArray(kJsonLines);
        WriteOut();
      }
    }
  }

  void Table(const std::string& parent, const GivenTime& time, int age, int organ,
             const ChainAnalysis& analysis, const DoseTable& table) {
    const std::vector<DoseRow>& rows = table.rows;
    const double rate = table.rate, dose = table.dose;
    switch (request_.format) {
      case OutputFormat::kText: Text(parent, time, age, organ, analysis, rows, rate, dose); break;
      case OutputFormat::kCsv: Csv(parent, time, age, organ, analysis, rows, rate, dose); break;
      default: Json(parent, time, age, organ, analysis, rows, rate, dose);
    }
  }

  void Finish(const std::vector<std::string>& notes) {
    switch (request_.format) {
      case OutputFormat::kText: break;
      case OutputFormat::kCsv:
        rows_.Finish();
        for (const std::string& note : notes) context_.messages.Say(std::string(Trim(note)));
        break;
      default: {
        json_.End();
        json_.Key("notes").BeginArray(kJsonLines);
        for (const std::string& note : notes) json_.String(Trim(note));
        json_.End();
        json_.Key("units").BeginObject().Key("concentration").String(PathwayConcentrationUnit(pathway_));
        json_.Key("coefficient").String(PathwayUnit(pathway_)).Key("time_s").String("s");
        json_.Key("half_life_s")
            .String("s")
            .Key("activity")
            .String("Bq/Bq")
            .Key("transformations")
            .String("s");
        json_.Key("dose_rate").String("Sv/h").Key("dose").String("Sv").End();
        json_.End();
        text_ += '\n';
        WriteOut();
      }
    }
  }

 private:
  void WriteOut() {
    context_.out.Write(text_);
    text_.clear();
  }

  void Text(const std::string& parent, const GivenTime& time, int age, int organ,
            const ChainAnalysis& analysis, const std::vector<DoseRow>& rows, double rate, double dose) {
    const DecayChainRecord& chain = DecayChain;
    Output& out = context_.out;
    const Concentration& c = *request_.concentration;
    out.Line("");
    out.Line(" " + parent + ": " + c.text + " (" + ReportNumberText(c.value).substr(1) + " " +
             ConcentrationUnit(pathway_) + ") at time 0, " + std::string(PathwayName(pathway_)));
    out.Line(" " + std::string(AgeGroupName(age)) + ", " + std::string(Trim(OrganLabel(organ))) +
             ": dose rate at " + time.text + " and dose from 0 to " + time.text);
    out.Line("");
    // The columns, as the rows below lay them out: member and name to 12, half-life to 22, the
    // coefficient text from 25, A(t)/Ao and nt/Ao from 35 in the report's masks, then the rate
    // and the dose right-aligned in 15 and 14.
    std::string units(22, ' ');
    units += PathwayUnit(pathway_);
    std::string header = "    Nuclide     T1/2    Coefficient   A(t)/Ao   nt/Ao(s)";
    header += RightAligned("Dose rate", 15) + RightAligned("Dose", 14);
    out.Line(header);
    out.Line(units);
    const std::string rule = " " + std::string(kTableWidth - 1, '-');
    out.Line(rule);
    const bool cut = analysis.truncation_member > 0 && analysis.truncation_member < chain.MemberCount;
    for (const DoseRow& row : rows) {
      const int i = row.member;
      std::string line = FormatWithMask(" ##", i);
      if (cut && i == analysis.truncation_member) line[0] = '*';
      line += " " + chain.MemberName[i] + " " + chain.MemberHalfLife[i] + chain.MemberUnit[i];
      line += "   " +
              (row.has_coefficient ? FormatWithMask("\\       \\ ", row.coefficient_text) : "no record ");
      line += ReportNumberText(row.activity) + ReportNumberText(row.transformations);
      line += RightAligned(WithPrefix(row.rate, "Sv/h"), 15) + RightAligned(WithPrefix(row.dose, "Sv"), 14);
      out.Line(line);
    }
    out.Line(rule);
    out.Line(std::string("    Total") + std::string(46, ' ') + RightAligned(WithPrefix(rate, "Sv/h"), 15) +
             RightAligned(WithPrefix(dose, "Sv"), 14));
    for (const DoseRow& row : rows) {
      if (!row.has_coefficient)
        out.Line(" " + TrimmedName(chain.MemberName[row.member]) +
                 " has no coefficient record; it adds nothing.");
    }
    for (const std::string& note : chain.Notes) out.Line(note);
    if (!analysis.remark.empty()) out.Line(analysis.remark + (cut ? " (marked *)" : ""));
  }

  void Csv(const std::string& parent, const GivenTime& time, int age, int organ,
           const ChainAnalysis& analysis, const std::vector<DoseRow>& rows, double rate, double dose) {
    const DecayChainRecord& chain = DecayChain;
    const RowWriter::Prepared where = rows_.Prepare(
        0, {parent, PathwayName(pathway_), AgeGroupName(age), Trim(OrganLabel(organ))});
    const std::string truncation = analysis.truncation_member > 0 ? std::to_string(analysis.truncation_member)
                                                                  : std::string();
    auto start = [&] {
      rows_.Append(where).Number(request_.concentration->value).Text(ConcentrationUnit(pathway_));
      rows_.Text(time.text).Number(time.seconds);
    };
    for (const DoseRow& row : rows) {
      start();
      rows_.Integer(row.member).Text(TrimmedName(chain.MemberName[row.member]));
      const std::optional<double> half_life = HalfLifeSeconds(chain.MemberHalfLife[row.member],
                                                              chain.MemberUnit[row.member]);
      if (half_life) {
        rows_.Number(*half_life);
      } else {
        rows_.Text("");
      }
      if (row.has_coefficient) {
        rows_.Text(Trim(row.coefficient_text)).Number(row.coefficient);
      } else {
        rows_.Text("").Text("");
      }
      rows_.Text(PathwayUnit(pathway_)).Number(row.activity).Number(row.transformations);
      rows_.Number(row.rate).Text("Sv/h").Number(row.dose).Text("Sv").Text(truncation).EndRow();
    }
    start();
    rows_.Text("").Text("total").Text("").Text("").Text("").Text("").Text("").Text("");
    rows_.Number(rate).Text("Sv/h").Number(dose).Text("Sv").Text(truncation).EndRow();
  }

  void Json(const std::string& parent, const GivenTime& time, int age, int organ,
            const ChainAnalysis& analysis, const std::vector<DoseRow>& rows, double rate, double dose) {
    const DecayChainRecord& chain = DecayChain;
    json_.BeginObject().Key("nuclide").String(parent).Key("time").String(time.text).Key("time_s").Number(
        time.seconds);
    json_.Key("age").String(AgeGroupName(age)).Key("organ").String(Trim(OrganLabel(organ)));
    json_.Key("members").BeginArray({true, " ", false});
    for (const DoseRow& row : rows) {
      json_.BeginObject().Key("member").Integer(row.member);
      json_.Key("nuclide").String(TrimmedName(chain.MemberName[row.member]));
      json_.Key("half_life_s")
          .NumberOr(HalfLifeSeconds(chain.MemberHalfLife[row.member], chain.MemberUnit[row.member]));
      json_.Key("coefficient_text");
      row.has_coefficient ? json_.String(Trim(row.coefficient_text)) : json_.Null();
      json_.Key("coefficient");
      row.has_coefficient ? json_.Number(row.coefficient) : json_.Null();
      json_.Key("activity").Number(row.activity).Key("transformations").Number(row.transformations);
      json_.Key("dose_rate").Number(row.rate).Key("dose").Number(row.dose).End();
    }
    json_.End();
    json_.NewLine(" ")
        .Key("total")
        .BeginObject()
        .Key("dose_rate")
        .Number(rate)
        .Key("dose")
        .Number(dose)
        .End();
    WriteJsonTruncation(json_, analysis);
    json_.End();
    WriteOut();
  }

  const CommandContext& context_;
  const Request& request_;
  int pathway_;
  bool demonstration_;
  RowWriter rows_;
  std::string text_;
  JsonWriter json_{text_};
};

// The members of DecayChain but the fission member.
int MembersWithRows() {
  int members = 0;
  for (int i = 1; i <= DecayChain.MemberCount; ++i)
    members += IsFissionMember(DecayChain.MemberName[i]) ? 0 : 1;
  return members;
}

// Whether a result for a chain of `members` (the fission member aside) whose coefficients are at
// most `largest` could be beyond what a double holds, from what is known before it is solved: no
// member's activity per becquerel of the parent at time 0 exceeds the sum over the paths that
// lead to it of the products of their branching fractions, each at most 1, with at most
// kDaughterSlots branches from a member; its transformations are at most that times the time.
// Generous, so that a chain it passes needs no second look.
bool MayBeBeyondADouble(long double largest, int members, double concentration, double latest) {
  const long double paths = members * std::pow(static_cast<long double>(kDaughterSlots), members);
  const long double most = static_cast<long double>(concentration) * largest * paths *
                           std::max<long double>(kSecondsPerHour, latest);
  return !(most <= DBL_MAX / 4);
}

// The largest magnitude of the coefficients for `ages` and `organs` in every record of the
// pathway's files, any member's bound; infinite when a file's size can not be told.
long double LargestCoefficient(const CoefficientFileSet& files, int pathway, const std::vector<int>& ages,
                               const std::vector<int>& organs) {
  long double largest = 0;
  for (const int age : ages) {
    // The size of the file as the data set in use holds it.
    const DataFile file = OpenDataFile(CoefficientFilePath(pathway, age), FileSharing::kShared);
    struct stat info;
    const bool sized = file.fd >= 0 && ::fstat(file.fd, &info) == 0;
    CloseRecordFile(file.fd);
    if (!sized) return HUGE_VALL;
    const auto size = static_cast<std::uintmax_t>(info.st_size);
    const auto records = static_cast<int>(
        std::min<std::uintmax_t>(size / kCoefficientRecordLength + 1, INT_MAX));
    for (int n = 1; n <= records; ++n) {
      const CoefficientDataRecord record = files.Read(pathway, age, n);
      for (const int organ : organs)
        largest = std::max(largest,
                           std::fabs(ReadNumber(record.coefficients[static_cast<std::size_t>(organ - 1)])));
    }
  }
  return largest;
}

// The first result of `key`'s tables that is beyond what a double holds, as a message; empty
// when there is none. Solves the chain at every time and writes nothing.
std::string FirstBeyondADouble(const CommandContext& context, const CoefficientFileSet& files,
                               const std::string& key, const std::vector<GivenTime>& times, int pathway,
                               const std::vector<int>& ages, const std::vector<int>& organs,
                               double concentration) {
  ChainAnalysis analysis = AnalyseChain(key, times.front().seconds);
  // Told when the tables are written, if they are.
  context.faults.Forget();
  const ChainCoefficients coefficients = ReadChainCoefficients(files, pathway, ages, organs);
  std::string beyond;
  OverTimes(times, std::move(analysis), [&](const GivenTime& time, const ChainAnalysis& at) {
    for (std::size_t a = 0; a < ages.size() && beyond.empty(); ++a) {
      for (std::size_t o = 0; o < organs.size() && beyond.empty(); ++o) {
        const std::string what = Tabulate(at, coefficients, a, o, concentration).Beyond();
        if (what.empty()) continue;
        beyond = "the " + what + " of " + at.parent + " at " + time.text + " (" +
                 std::string(AgeGroupName(ages[a])) + ", " + std::string(Trim(OrganLabel(organs[o]))) +
                 ") from --concentration '" + context.request.concentration->text +
                 "' is beyond the largest number that can be written (" +
                 ReportNumberText(DBL_MAX).substr(1) + (what == "dose" ? " Sv" : " Sv/h") +
                 "); give a smaller concentration";
      }
    }
  });
  return beyond;
}

int RunDose(const CommandContext& context) {
  const CoefficientFileSet& files = *context.files;
  const std::vector<std::string>& nuclides = context.nuclides;

  const Request& request = context.request;
  const int pathway = request.pathways.front();
  const std::vector<int> ages = request.ages.empty() ? std::vector<int>{kAdultAge} : request.ages;
  const std::vector<int> organs = request.organs.empty() ? std::vector<int>{kEffectiveOrgan} : request.organs;
  std::string error;
  const std::vector<GivenTime> times = RequestedTimes(request, &error);
  if (times.empty()) {
    context.messages.Say(error);
    return kExitUsage;
  }
  const double concentration = request.concentration->value;

  // Before anything is written: what the run costs, and whether a result could be beyond what a
  // number holds. Each chain is assembled for that, not yet solved.
  double latest = 0;
  for (const GivenTime& time : times) latest = std::max(latest, time.seconds);
  const auto time_count = static_cast<long long>(times.size());
  const auto tables = static_cast<long long>(ages.size() * organs.size());
  long long solutions = 0, rows = 0;
  int most_members = 0;
  for (const std::string& key : nuclides) {
    ClearBranchFractions();
    AssembleChain(key);
    const int members = MembersWithRows();
    most_members = std::max(most_members, members);
    solutions += time_count * DecayChain.MemberCount;
    rows += time_count * tables * (members + 1);
  }
  if (!WithinWorkBound(context, solutions)) return kExitUsage;
  if (rows > kMostDoseRows) {
    context.messages.Say(
        "this dose would fill " + std::to_string(rows) + " rows (the times, times each chain's " +
        "members and its total, times the ages and organs), more than the " + std::to_string(kMostDoseRows) +
        " a run may write; give fewer times, nuclides, ages or organs");
    return kExitUsage;
  }
  // Every coefficient the pathway's files hold at first, and only where that leaves the question
  // open, each chain's own, and where even that does, the chain solved at its times.
  if (MayBeBeyondADouble(LargestCoefficient(files, pathway, ages, organs), most_members, concentration,
                         latest)) {
    for (const std::string& key : nuclides) {
      ClearBranchFractions();
      AssembleChain(key);
      const long double largest = ReadChainCoefficients(files, pathway, ages, organs).largest;
      if (!MayBeBeyondADouble(largest, MembersWithRows(), concentration, latest)) continue;
      const std::string beyond = FirstBeyondADouble(context, files, key, times, pathway, ages, organs,
                                                    concentration);
      if (beyond.empty()) continue;
      context.messages.Say(beyond);
      return kExitUsage;
    }
  }

  DoseWriter writer(context, pathway, PathwayHasSampleCoefficients(pathway));
  writer.Start();
  bool troubled = false;
  std::string beyond;
  std::vector<std::string> notes;
  for (const std::string& key : nuclides) {
    ChainAnalysis analysis = AnalyseChain(key, times.front().seconds);
    troubled = context.faults.Tell(context.messages) > 0 || troubled;
    const ChainCoefficients coefficients = ReadChainCoefficients(files, pathway, ages, organs);
    for (const std::string& wrong : coefficients.wrong) context.messages.Say(wrong);
    troubled = troubled || !coefficients.wrong.empty();
    OverTimes(times, std::move(analysis), [&](const GivenTime& time, const ChainAnalysis& at) {
      for (std::size_t a = 0; a < ages.size(); ++a) {
        for (std::size_t o = 0; o < organs.size(); ++o) {
          const DoseTable table = Tabulate(at, coefficients, a, o, concentration);
          // Looked for above, and not to be met here; should one be, nothing after it is written.
          if (beyond.empty()) beyond = table.Beyond();
          if (beyond.empty()) writer.Table(at.parent, time, ages[a], organs[o], at, table);
        }
      }
      for (const std::string& note : DecayChain.Notes) {
        const std::string line = " " + at.parent + ": " + std::string(Trim(note));
        if (std::find(notes.begin(), notes.end(), line) == notes.end()) notes.push_back(line);
      }
    });
  }
  if (!beyond.empty()) {
    context.messages.Say("a " + beyond +
                         " is beyond the largest number that can be written; the output stops there");
    return kExitUsage;
  }
  writer.Finish(notes);
  return troubled ? kExitDataOrOutput : kExitDone;
}

std::string CheckDose(const Request& request) {
  if (request.pathways.size() != 1)
    return request.pathways.empty() ? "dose: --pathway is needed (the pathway the concentration is for)"
                                    : "dose takes one --pathway";
  if (!request.concentration) return "dose: --concentration VALUE UNIT is needed";
  const int pathway = request.pathways.front();
  const bool area = PathwayIsPerArea(pathway);
  if (request.concentration->per_area != area) {
    return "--concentration '" + request.concentration->text + "' does not fit " +
           std::string(PathwayName(pathway)) + ", which takes " +
           (area ? "an activity per area: Bq/m^2 (also cm^2, km^2)"
                 : "an activity per volume: Bq/m^3 (also cm^3, L, mL)") +
           ", in Bq or Ci with an SI prefix (kBq, MBq, uCi, pCi, ...)";
  }
  return "";
}

constexpr CommandOption kOptions[] = {
    {&kPathwayOption, "the one pathway the concentration is for (see coefficients)"},
    {&kConcentrationOption,
     "Bq/m^3 (air, water or soil: every pathway but the ground\n"
     "surface) or Bq/m^2 (Ground Surface); also m3, cm^3, L, mL, m2,\n"
     "cm^2, km^2, with Bq or Ci and an SI prefix: kBq/m3, 2 uCi/m^2"},
    {&kAgeOption, "may be given more than once (default: Adult)"},
    {&kOrganOption, "may be given more than once (default: Effective)"},
    kTimeRow,
    kTimesRow,
    kFromRow,
    kToRow,
    kStepsRow,
    kLogRow,
    {&kFormatOption,
     "csv: one row per nuclide, age, organ, time and member, and a\n"
     "total row (member empty, nuclide \"total\")"},
};

}  // namespace

extern const CommandSpec kDoseCommand{
    .name = "dose",
    .operands = "NUCLIDE...",
    .summary = "the dose rate and the dose from a concentration, progeny grown in",
    .usage = "NUCLIDE... --pathway P --concentration VALUE UNIT [OPTION]...",
    .least = 1,
    .most = -1,
    .operand = "a nuclide",
    .options = kOptions,
    .formats = "text|csv|json",
    .times = Times::kSolvedAt,
    .setup = {.nuclides = true, .coefficient_files = true},
    .before =
        "The dose rate and the dose from a concentration of the nuclide at time 0, with its progeny\n"
        "grown in: at time t the dose rate is the sum over the chain's members of C0 x A(t)/Ao x h,\n"
        "and the dose from 0 to t the sum of C0 x nt/Ao x h, where h is the member's coefficient for\n"
        "the pathway, age and organ. A member without a coefficient record adds nothing and is\n"
        "listed as such. Rates are in Sv/h, doses in Sv (text: with an SI prefix, uSv/h).\n",
    .after =
        "At most 5000000 rows (the times, times each chain's members and total, times the ages and\n"
        "organs). A result beyond the largest number a double holds (1.798E+308) is refused.\n"
        "With the bundled sample data set the coefficients are demonstration values, and the output\n"
        "says so (text and json; csv on standard error).\n",
    .check = CheckDose,
    .check_operands = nullptr,
    .run = RunDose,
};

}  // namespace tarvik
