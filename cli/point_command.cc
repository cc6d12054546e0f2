// `tarvik point`: the air kerma rate at a distance from an unshielded point source, and the air
// kerma over a time, from each chain member's air kerma-rate constant as its index record holds
// it: K = sum over the members of Gamma_i x A_i(t) / d^2. Air kerma, not an effective dose; no
// buildup, scatter or attenuation in air.
#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/dose_arithmetic.h"
#include "cli/options.h"
#include "cli/source_chain.h"
#include "cli/value_readers.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/sample_data.h"
#include "viewer/display/chain_report.h"
#include "viewer/text/blanks.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"

namespace tarvik {
namespace {

// What the numbers are, said in every form.
constexpr const char* kWhatItIs =
    "Air kerma of an unshielded point source by the inverse square of the distance: not an effective dose; "
    "no buildup, scatter or attenuation in air.";
// The unit of a member's constant, written in the CSV gamma_unit column and in JSON's units.
constexpr const char* kKermaUnit = "Gy m^2/(Bq s)";
// The same, in the column of every CSV row.
constexpr const char* kQuantity =
    "air kerma of an unshielded point source (inverse square; no buildup or scatter), not an effective dose";

// A member's air kerma-rate constant: the text as stored and its value; none where the record
// gives none ("      0.0") or there is no record.
struct MemberGamma {
  // False for fission members, members without an index record and records without a constant.
  // Such members contribute 0.
  bool given = false;
  // The constant's text as stored, kept for display through the text table's mask and the
  // gamma_text column.
  std::string text;
  // The stored text read as a number and rounded to the nearest double.
  double value = 0;
};

// The constants of DecayChain's members, by member number.
std::vector<MemberGamma> ReadGammas() {
  // Reads the constants for whatever chain DecayChain holds, so it must run after that chain is
  // loaded.
  const DecayChainRecord& chain = DecayChain;
  // Indexed by member number from 1 to MemberCount, so index 0 stays unused.
  std::vector<MemberGamma> gammas(static_cast<std::size_t>(chain.MemberCount) + 1);
  for (int i = 1; i <= chain.MemberCount; ++i) {
    if (IsFissionMember(chain.MemberName[i]) || FindNuclideRecord(chain.MemberName[i]) == 0) continue;
    // A successful FindNuclideRecord leaves the found record in CurrentIndexRecord, so it is read
    // right after the lookup.
    const NuclideIndexRecord& record = CurrentIndexRecord;
    if (!record.HasAirKermaConstant()) continue;
    MemberGamma& gamma = gammas[static_cast<std::size_t>(i)];
    gamma.given = true;
    gamma.text = std::string(record.AirKermaConstant());
    gamma.value = NearestDouble(ReadNumber(gamma.text));
  }
  return gammas;
}

// One member's line in a table: what is printed about it and what it adds to the totals.
struct PointRow {
  int member = 0;
  // The name, half-life and unit texts as the chain stores them; the text table pads with them as
  // they are.
  std::string name, half_life, unit;
  // Empty when the stored half-life has no value in seconds. It is then written as "" in CSV and
  // null in JSON.
  std::optional<double> half_life_s;
  MemberGamma gamma;
  double activity = 0, transformations = 0;  // per becquerel of the parent at time 0
  // Already multiplied by the source's activity, the constant over d squared and the unit scale.
  // Both stay 0 for a member without a constant.
  double rate = 0, kerma = 0;
};

// One nuclide's table at one time.
struct PointTable {
  // The index of the source in RunPoint's entries.
  std::size_t entry = 0;
  // Points into RunPoint's `times`, which must outlive every table. Totals matches tables to times
  // by this pointer, and RunPoint finds a table's time index by subtracting times.data().
  const GivenTime* time = nullptr;
  std::vector<PointRow> rows;
  // Sums over the rows, including the zeros of members without a constant.
  double rate = 0, kerma = 0;
  ChainAnalysis analysis;
  std::vector<std::string> notes;
};

// The CSV row's 21 fixed columns in the order Csv writes them. Columns() appends the share and age
// columns when they apply.
const std::vector<std::string> kCsvColumns = {
    "nuclide", "activity",   "activity_unit",  "activity_given",  "distance",    "distance_unit",
    "time",    "time_s",     "member",         "member_nuclide",  "half_life_s", "gamma_text",
    "gamma",   "gamma_unit", "activity_ratio", "transformations", "kerma_rate",  "kerma_rate_unit",
    "kerma",   "kerma_unit", "quantity"};

// Writes a run's results in text, CSV or JSON. Calls must come in order: Start, then Table for
// each table, Totals, Finish. JSON builds up in text_ through json_ and is flushed by WriteOut
// after each piece. CSV goes through rows_, and text lines go straight to the output.
class PointWriter {
 public:
  PointWriter(const CommandContext& context, const std::vector<DoseEntry>& entries, const DoseScale& scale,
              bool demonstration)
      : context_(context),
        request_(context.request),
        entries_(entries),
        scale_(scale),
        demonstration_(demonstration),
        aged_(context.request.source_age || context.request.equilibrium),
        several_(entries.size() > 1),
        rows_(context.out, OutputFormat::kCsv, Columns()) {}

  // Every form says the demonstration note. Only JSON writes anything more here: the top object,
  // up to an open "results" array that Table fills.
  void Start() {
    if (demonstration_) SayDemonstrationNote(context_, request_.format);
    if (request_.format != OutputFormat::kJson) return;
    json_.BeginObject(kJsonLines)
        .Key("quantity")
        .String("air kerma")
        .SameLine()
        .Key("what_it_is")
        .String(kWhatItIs);
    json_.Key("distance")
        .Number(request_.distance->value)
        .Key("distance_given")
        .String(request_.distance->text);
    if (request_.measured)
      json_.Key("measured").String(request_.measured->text).Key("on").String(request_.on->text);
    json_.Key("sources").BeginArray(kJsonLines);
    for (const DoseEntry& entry : entries_) {
      json_.BeginObject().Key("nuclide").String(entry.nuclide).Key("activity").Number(entry.value);
      json_.Key("activity_given").String(entry.amount.text).End();
    }
    json_.End();
    json_.Key("demonstration_coefficients").Boolean(demonstration_);
    json_.Key("note");
    // "note" is null when the data is not demonstration data.
    demonstration_ ? json_.String(kDemonstrationNote) : json_.Null();
    json_.Key("results").BeginArray(kJsonLines);
    WriteOut();
  }

  void Table(const PointTable& table) {
    const DoseEntry& entry = entries_[table.entry];
    switch (request_.format) {
      case OutputFormat::kText: Text(entry, table); break;
      case OutputFormat::kCsv: Csv(entry, table); break;
      // Any form other than text or CSV is written as JSON.
      default: Json(entry, table);
    }
  }

  // The sources' total at each time, with each one's share (several sources only).
  void Totals(const std::vector<GivenTime>& times, const std::vector<PointTable>& tables) {
    // A single source has no totals, in any form.
    if (!several_) return;
    // JSON closes "results" and opens "totals"; Finish later closes whichever array is open.
    if (request_.format == OutputFormat::kJson) json_.End().Key("totals").BeginArray(kJsonLines);
    for (const GivenTime& time : times) {
      std::vector<MixtureLine> lines;
      for (const PointTable& table : tables) {
        // Tables belong to this time only when they point at this exact element of `times`.
        if (table.time == &time)
          lines.push_back(
              {entries_[table.entry].nuclide, entries_[table.entry].amount.text, table.rate, table.kerma});
      }
      double rate = 0, kerma = 0;
      for (const MixtureLine& line : lines) {
        rate += line.rate;
        kerma += line.dose;
      }
      switch (request_.format) {
        case OutputFormat::kText:
          context_.out.Line("");
          context_.out.Line(" The " + std::to_string(lines.size()) + " sources together, at " +
                            request_.distance->text + ": air kerma rate at " + time.text +
                            " and air kerma from 0 to " + time.text);
          context_.out.Line("");
          WriteMixtureText(context_.out, lines, scale_, "Kerma rate", "Air kerma");
          break;
        case OutputFormat::kCsv: {
          // The loop runs one step past the sources: the last pass (k == lines.size()) writes the
          // "total" row.
          for (std::size_t k = 0; k <= lines.size(); ++k) {
            const bool total = k == lines.size();
            rows_.Text("sources");
            // `lines` follows the entries' order, because the tables were built entry by entry. So
            // entries_[k] is the source of lines[k].
            total ? rows_.Text("") : rows_.Number(entries_[k].value);
            rows_.Text("Bq").Text(total ? "" : lines[k].given).Number(request_.distance->value).Text("m");
            rows_.Text(time.text).Number(time.seconds).Text("").Text(total ? "total" : lines[k].nuclide);
            rows_.Text("").Text("").Text("").Text("").Text("").Text("");
            const double r = total ? rate : lines[k].rate, d = total ? kerma : lines[k].dose;
            rows_.Number(r).Text(scale_.rate_unit).Number(d).Text(scale_.dose_unit).Text(kQuantity);
            // Each share is written as a number, or NaN when Share gives none.
            rows_.Number(Share(r, rate).value_or(NAN)).Number(Share(d, kerma).value_or(NAN));
            // Empty age cells keep the row as wide as the header.
            if (aged_) rows_.Text("").Text("");
            rows_.EndRow();
          }
          break;
        }
        default: {
          json_.BeginObject().Key("time").String(time.text).Key("time_s").Number(time.seconds);
          json_.Key("kerma_rate").Number(rate).Key("kerma").Number(kerma);
          json_.Key("sources").BeginArray({true, " ", false});
          for (const MixtureLine& line : lines) {
            json_.BeginObject().Key("nuclide").String(line.nuclide).Key("kerma_rate").Number(line.rate);
            json_.Key("kerma_rate_share").NumberOr(Share(line.rate, rate)).Key("kerma").Number(line.dose);
            json_.Key("kerma_share").NumberOr(Share(line.dose, kerma)).End();
          }
          json_.End().End();
          WriteOut();
        }
      }
    }
  }

  // Text has nothing left to write. CSV ends its rows and says the notes as messages, so they stay
  // out of the rows. JSON closes the open array, adds notes and units, and closes the top object.
  void Finish(const std::vector<std::string>& notes) {
    switch (request_.format) {
      case OutputFormat::kText: break;
      case OutputFormat::kCsv:
        rows_.Finish();
        for (const std::string& note : notes) context_.messages.Say(std::string(Trim(note)));
        break;
      default:
        json_.End();
        json_.Key("notes").BeginArray(kJsonLines);
        for (const std::string& note : notes) json_.String(Trim(note));
        json_.End();
        json_.Key("units").BeginObject().Key("activity").String("Bq").Key("distance").String("m");
        json_.Key("gamma").String(kKermaUnit).Key("time_s").String("s").Key("half_life_s").String("s");
        json_.Key("activity_ratio").String("Bq/Bq").Key("transformations").String("s");
        json_.Key("kerma_rate").String(scale_.rate_unit).Key("kerma").String(scale_.dose_unit).End();
        json_.End();
        text_ += '\n';
        WriteOut();
    }
  }

 private:
  std::vector<std::string> Columns() const {
    std::vector<std::string> columns = kCsvColumns;
    // The two share columns exist only with several sources, since only then is anything shared.
    if (several_) columns.insert(columns.end(), {"kerma_rate_share", "kerma_share"});
    if (aged_) columns.insert(columns.end(), {"source_age", "source_age_s"});
    return columns;
  }
  // Sends the buffered JSON text and empties the buffer, so each piece goes out once.
  void WriteOut() {
    context_.out.Write(text_);
    text_.clear();
  }

  void Text(const DoseEntry& entry, const PointTable& table) {
    Output& out = context_.out;
    const GivenTime& time = *table.time;
    out.Line("");
    // substr(1) drops the first character of the report number's text.
    out.Line(" " + entry.nuclide + ": " + entry.amount.text + " (" + ReportNumberText(entry.value).substr(1) +
             " Bq) at time 0, at " + request_.distance->text + " (" +
             ReportNumberText(request_.distance->value).substr(1) + " m)");
    // An aged start says its age. --equilibrium that found no age means no member is
    // shorter-lived, and that is said instead.
    if (entry.start.aged) {
      out.Line(std::string(entry.start.equilibrium ? " At equilibrium: the source" : " The source") +
               " aged " + entry.start.age.text + " at time 0, each member where that age puts it");
    } else if (request_.equilibrium) {
      out.Line(" No member of " + entry.nuclide +
               "'s chain is shorter-lived than it: it stands alone, as given");
    }
    // With --measured, the time is the count of days from that day to --on.
    if (request_.measured)
      out.Line(" Measured on " + request_.measured->text + "; the time is the " +
               DaysText(request_.on->day - request_.measured->day) + " to " + request_.on->text);
    out.Line(" Air kerma rate at " + time.text + " and air kerma from 0 to " + time.text);
    out.Line(" Air kerma of an unshielded point source by the inverse square of the distance: not an");
    out.Line(" effective dose; no buildup, scatter or attenuation in air.");
    out.Line("");
    out.Line("    Nuclide     T1/2      Gamma       A(t)/Ao   nt/Ao(s)" + RightAligned("Kerma rate", 15) +
             RightAligned("Air kerma", 14));
    out.Line(std::string(22, ' ') + "Gy m^2/(Bq s)");
    const std::string rule = " " + std::string(83, '-');
    out.Line(rule);
    for (const PointRow& row : table.rows) {
      std::string line = FormatWithMask(" ##", row.member);
      line += " " + row.name + " " + row.half_life + row.unit;
      // The constant's text goes through the mask; a member without a constant gets "none", padded
      // to the same width.
      line += "   " + (row.gamma.given ? FormatWithMask("\\       \\ ", row.gamma.text) : "none      ");
      line += ReportNumberText(row.activity) + ReportNumberText(row.transformations);
      line += RightAligned(WithPrefix(row.rate, scale_.rate_unit), 15) +
              RightAligned(WithPrefix(row.kerma, scale_.dose_unit), 14);
      out.Line(line);
    }
    out.Line(rule);
    out.Line("    Total" + std::string(46, ' ') + RightAligned(WithPrefix(table.rate, scale_.rate_unit), 15) +
             RightAligned(WithPrefix(table.kerma, scale_.dose_unit), 14));
    // Each member without a constant is named under the table, since its rate and kerma of 0 are
    // not a measurement.
    for (const PointRow& row : table.rows) {
      if (!row.gamma.given)
        out.Line(" " + TrimmedName(row.name) + " has no air kerma-rate constant; it adds nothing.");
    }
    for (const std::string& note : table.notes) out.Line(note);
  }

  // One CSV row per member, then a total row with the member cell empty and "total" as
  // member_nuclide.
  void Csv(const DoseEntry& entry, const PointTable& table) {
    for (const PointRow& row : table.rows) {
      rows_.Text(entry.nuclide).Number(entry.value).Text("Bq").Text(entry.amount.text);
      rows_.Number(request_.distance->value).Text("m").Text(table.time->text).Number(table.time->seconds);
      rows_.Integer(row.member).Text(TrimmedName(row.name));
      row.half_life_s ? rows_.Number(*row.half_life_s) : rows_.Text("");
      row.gamma.given ? rows_.Text(Trim(row.gamma.text)).Number(row.gamma.value) : rows_.Text("").Text("");
      rows_.Text(kKermaUnit).Number(row.activity).Number(row.transformations);
      rows_.Number(row.rate).Text(scale_.rate_unit).Number(row.kerma).Text(scale_.dose_unit).Text(kQuantity);
      Extras(entry);
    }
    rows_.Text(entry.nuclide).Number(entry.value).Text("Bq").Text(entry.amount.text);
    rows_.Number(request_.distance->value).Text("m").Text(table.time->text).Number(table.time->seconds);
    // These eight cells span member through transformations, which a total row leaves empty.
    rows_.Text("").Text("total").Text("").Text("").Text("").Text("").Text("").Text("");
    rows_.Number(table.rate)
        .Text(scale_.rate_unit)
        .Number(table.kerma)
        .Text(scale_.dose_unit)
        .Text(kQuantity);
    Extras(entry);
  }

  // Closes each per-source row. The share cells stay empty because shares belong to the totals
  // rows, and the age cells are filled only for an aged start.
  void Extras(const DoseEntry& entry) {
    if (several_) rows_.Text("").Text("");
    if (aged_) {
      rows_.Text(entry.start.aged ? entry.start.age.text : "");
      entry.start.aged ? rows_.Number(entry.start.age.seconds) : rows_.Text("");
    }
    rows_.EndRow();
  }

  // One result object per table, flushed at once so that large runs don't build up in memory.
  void Json(const DoseEntry& entry, const PointTable& table) {
    json_.BeginObject().Key("nuclide").String(entry.nuclide);
    if (aged_) {
      json_.Key("source_age");
      entry.start.aged ? json_.String(entry.start.age.text) : json_.Null();
      json_.Key("equilibrium").Boolean(entry.start.equilibrium);
    }
    json_.Key("time").String(table.time->text).Key("time_s").Number(table.time->seconds);
    json_.Key("members").BeginArray({true, " ", false});
    for (const PointRow& row : table.rows) {
      json_.BeginObject().Key("member").Integer(row.member).Key("nuclide").String(TrimmedName(row.name));
      json_.Key("half_life_s").NumberOr(row.half_life_s).Key("gamma_text");
      row.gamma.given ? json_.String(Trim(row.gamma.text)) : json_.Null();
      json_.Key("gamma");
      row.gamma.given ? json_.Number(row.gamma.value) : json_.Null();
      json_.Key("activity_ratio").Number(row.activity).Key("transformations").Number(row.transformations);
      json_.Key("kerma_rate").Number(row.rate).Key("kerma").Number(row.kerma).End();
    }
    json_.End();
    json_.NewLine(" ").Key("total").BeginObject().Key("kerma_rate").Number(table.rate);
    json_.Key("kerma").Number(table.kerma).End();
    json_.End();
    WriteOut();
  }

  // The context, request and entries are held by reference and must outlive the writer.
  const CommandContext& context_;
  const Request& request_;
  const std::vector<DoseEntry>& entries_;
  DoseScale scale_;
  bool demonstration_;
  bool aged_;
  bool several_;
  RowWriter rows_;
  std::string text_;
  // Writes into text_, which is declared before it and so exists first.
  JsonWriter json_{text_};
};

// Point command: builds every table for every source and time, checks them all for finite values,
// then writes them, the totals and the notes.
int RunPoint(const CommandContext& context) {
  const Request& request = context.request;
  std::string error;
  const std::vector<GivenTime> times = RequestedTimes(request, &error);
  if (times.empty()) {
    context.messages.Say(error);
    return kExitUsage;
  }
  // Gy and rad are the base units here, where the dose command uses Sv and rem.
  const DoseScale scale = ScaleOf(request.dose_units, "Gy", "rad");
  const double distance = request.distance->value;
  // Gy m^2/(Bq s) over m^2: the kerma rate per becquerel, as a coefficient is the dose rate per
  // becquerel.
  const double per_square_metre = 1 / (distance * distance);

  std::vector<DoseEntry> entries;
  for (std::size_t k = 0; k < context.nuclides.size(); ++k) {
    std::string nuclide, amount, unit_error;
    // Operand k pairs with nuclide k, since the setup read the nuclides in operand order.
    SplitAmount(request.operands[k], &nuclide, &amount);
    DoseEntry entry;
    entry.key = context.nuclides[k];
    entry.nuclide = std::string(Trim(entry.key));
    // CheckPointOperands has already refused every operand whose activity does not read.
    entry.amount = *ReadActivity(amount, &unit_error);
    entry.value = entry.amount.value;
    entry.given = "'" + request.operands[k] + "'";
    entries.push_back(std::move(entry));
  }
  bool troubled = false;
  int status = kExitDone;
  if (!FindSourceStarts(context, &entries, &status, &troubled)) return status;
  if (!WithinWorkBound(context, EntriesSolutions(entries, static_cast<long long>(times.size()))))
    return kExitUsage;

  // Every table first: what a double can not hold is refused before anything is written.
  std::vector<PointTable> tables;
  // `ahead` is passed to SourceOverTimes only when there is a single source.
  const bool ahead = entries.size() == 1;
  for (std::size_t e = 0; e < entries.size(); ++e) {
    const DoseEntry& entry = entries[e];
    std::optional<std::vector<MemberGamma>> gammas;
    SourceOverTimes(entry.key, entry.start, times, ahead, context.faults,
                    [&](const GivenTime& time, const ChainAnalysis& at) {
                      // The constants are read once per source, on its first time, after the chain
                      // is loaded and its faults told.
                      if (!gammas) {
                        troubled = context.faults.Tell(context.messages) > 0 || troubled;
                        gammas = ReadGammas();
                      }
                      const DecayChainRecord& chain = DecayChain;
                      PointTable table;
                      table.entry = e;
                      table.time = &time;
                      table.analysis = at;
                      table.notes = chain.Notes;
                      for (const int i : at.rows) {
                        // Rows are in member order, and members beyond what was solved end the
                        // table.
                        if (i > chain.RowsSolved) break;
                        PointRow row;
                        row.member = i;
                        row.name = chain.MemberName[i];
                        row.half_life = chain.MemberHalfLife[i];
                        row.unit = chain.MemberUnit[i];
                        row.half_life_s = HalfLifeSeconds(chain.MemberHalfLife[i], chain.MemberUnit[i]);
                        row.gamma = (*gammas)[static_cast<std::size_t>(i)];
                        row.activity = chain.Activity[i];
                        row.transformations = chain.Transformations[i];
                        if (row.gamma.given) {
                          // The constant over d squared. For a constant of 1e-16 Gy m^2/(Bq s) at
                          // 2 m, this gives 2.5e-17 Gy/(Bq s) per becquerel.
                          const double h = row.gamma.value * per_square_metre;
                          // The rate comes from the activity ratio at the time, and the kerma from
                          // the transformations from 0 to the time. Each is scaled to the
                          // requested units.
                          row.rate = DoseProduct(entry.value, row.activity, h, scale.rate);
                          row.kerma = DoseProduct(entry.value, row.transformations, h, scale.dose);
                        }
                        table.rate += row.rate;
                        table.kerma += row.kerma;
                        table.rows.push_back(std::move(row));
                      }
                      tables.push_back(std::move(table));
                    });
  }
  // Running sums per time index, so that the several sources' totals are checked for overflow too.
  std::vector<double> rate_sums(times.size(), 0), kerma_sums(times.size(), 0);
  for (const PointTable& table : tables) {
    const auto k = static_cast<std::size_t>(table.time - times.data());
    rate_sums[k] += table.rate;
    kerma_sums[k] += table.kerma;
    bool finite = std::isfinite(table.rate) && std::isfinite(table.kerma) && std::isfinite(rate_sums[k]) &&
                  std::isfinite(kerma_sums[k]);
    for (const PointRow& row : table.rows)
      finite = finite && std::isfinite(row.rate) && std::isfinite(row.kerma);
    // Any infinite or NaN value refuses the run before the writer has written anything.
    if (finite) continue;
    context.messages.Say(
        "the air kerma of " + entries[table.entry].nuclide + " at " + table.time->text + " at " +
        request.distance->text +
        " is beyond the largest number that can be written; give a smaller activity or a longer "
        "distance");
    return kExitUsage;
  }

  // DataSetHasSampleIndex marks the output as demonstration data.
  PointWriter writer(context, entries, scale, DataSetHasSampleIndex());
  writer.Start();
  std::vector<std::string> notes;
  for (const PointTable& table : tables) {
    writer.Table(table);
    // Notes get the source's name as a prefix and are kept once. Text prints each table's notes
    // already, and Finish shows these only in CSV and JSON.
    for (const std::string& note : table.notes) {
      const std::string line = " " + entries[table.entry].nuclide + ": " + std::string(Trim(note));
      if (std::find(notes.begin(), notes.end(), line) == notes.end()) notes.push_back(line);
    }
  }
  writer.Totals(times, tables);
  writer.Finish(notes);
  // Everything is written even when troubled, but the exit status reports the trouble.
  return troubled ? kExitDataOrOutput : kExitDone;
}

std::string CheckPointOperands(const Request& request) {
  if (request.operands.empty()) return "point: a source is needed (NUCLIDE=ACTIVITY, such as Co-60=1mCi)";
  for (const std::string& operand : request.operands) {
    std::string nuclide, amount, error;
    // An operand that does not split into nuclide and amount has no activity.
    if (!SplitAmount(operand, &nuclide, &amount))
      return "'" + operand +
             "' has no activity: a source is NUCLIDE=ACTIVITY, such as Co-60=1mCi or Cs-137=370kBq";
    // When ReadActivity gives no message of its own, a general one about value and unit is used.
    if (!ReadActivity(amount, &error))
      return "'" + operand +
             "': " + (error.empty() ? "needs a value and a unit (Bq, Ci or dpm, such as 1mCi)" : error);
  }
  return "";
}

std::string CheckPoint(const Request& request) {
  if (!request.distance) return "point: --distance VALUE UNIT is needed (such as 1 m)";
  // Written as !(value > 0) so that NaN is refused along with 0 and negatives.
  if (!(request.distance->value > 0))
    return "--distance '" + request.distance->text +
           "': a point source's air kerma at a distance of 0 is not finite; give a distance above 0";
  if (request.source_age && request.equilibrium)
    return "--source-age and --equilibrium can't be given together: the age is given or found";
  return "";
}

// The help rows for point's options, including the shared time rows.
constexpr CommandOption kOptions[] = {
    {&kDistanceOption, "from the source: m, cm, mm, km, ft or in, above 0"},
    kTimeRow,
    kTimesRow,
    kFromRow,
    kToRow,
    kStepsRow,
    kLogRow,
    {&kMeasuredOption, "the day the activities were measured (YYYY-MM-DD, UTC)"},
    {&kOnOption, "the day of the calculation: the time is the days from --measured"},
    {&kSourceAgeOption,
     "the source's age at time 0: the activity is the parent's then,\n"
     "and each member stands where that age puts it"},
    {&kEquilibriumOption,
     "the age at which every member shorter-lived than the parent\n"
     "stands within 1e-6 of its equilibrium with it (said)"},
    {&kDoseUnitOption, "Gy (default; Sv taken for it) or rad (rem taken for it; 1 rad = 0.01 Gy)"},
    {&kPerOption, "rates per second, hour (default), day or year (365.2425 d)"},
    {&kFormatOption,
     "csv: one row per source, time and member, and a total row\n"
     "(member empty, nuclide \"total\"); several sources' totals after\n"
     "them (nuclide \"sources\")"},
};

}  // namespace

// Any number of sources from one upward. Times are the points at which the chains are solved.
extern const CommandSpec kPointCommand{
    .name = "point",
    .operands = "NUCLIDE=ACTIVITY...",
    .summary = "the air kerma rate and air kerma at a distance from a point source",
    .usage = "NUCLIDE=ACTIVITY... --distance VALUE UNIT [OPTION]...",
    .least = 1,
    .most = -1,
    .operand = "a source",
    .options = kOptions,
    .formats = "text|csv|json",
    .times = Times::kSolvedAt,
    .setup = {.nuclides = true, .coefficient_files = false},
    .before =
        "The air kerma rate at a distance d from an unshielded point source, and the air kerma from\n"
        "0 to t: K = sum over the chain's members of Gamma x A(t) / d^2, Gamma the member's air\n"
        "kerma-rate constant from its index record (Gy m^2 per nuclear transformation) and A(t) its\n"
        "activity, its progeny grown in. A member without a constant adds nothing and is listed.\n"
        "This is air kerma by the inverse square of the distance: not an effective dose, and with\n"
        "no buildup, scatter or attenuation in air. Gy/h and Gy (text: with an SI prefix, uGy/h).\n"
        "Activities in Bq, Ci or dpm with an SI prefix: Co-60=1mCi Cs-137=370kBq.\n",
    .after = "Several sources are added up at the end, with each one's share.\n",
    .check = CheckPoint,
    .check_operands = CheckPointOperands,
    .run = RunPoint,
};

}  // namespace tarvik
