// `tarvik dose`: the dose rate at time t and the dose from 0 to t from a concentration of a
// nuclide at time 0, its progeny grown in: the chain solved as the report solves it, each member's
// activity and transformations times its coefficient for the pathway, age and organ. Also for a
// mixture (each nuclide with its own amount, and the mixture's total with each one's share), a
// source whose progeny stood grown in at time 0, and backwards: the concentration that gives a
// dose or a dose rate, and the time at which a dose is reached.
#include <sys/stat.h>

#include <algorithm>
#include <bit>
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
#include "cli/dose_arithmetic.h"
#include "cli/options.h"
#include "cli/source_chain.h"
#include "cli/value_readers.h"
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
#include "viewer/text/time_units.h"

namespace tarvik {
namespace {

constexpr std::size_t kTableWidth = 84;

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

// "1 kBq/m2 (1.000E+03 Bq/m^2)"; per mass "400 Bq/kg at 1.6 g/cm3 (6.400E+05 Bq/m^3)".
std::string AmountSaid(const DoseEntry& entry, int pathway, const Request& request) {
  std::string said = entry.amount.text;
  if (entry.amount.per_mass) said += " at " + request.soil_density->text;
  return said + " (" + ReportNumberText(entry.value).substr(1) + " " + ConcentrationUnit(pathway) + ")";
}

// The line that says how the source stands at time 0, when it is not its parent alone.
std::string SourceSaid(const DoseEntry& entry, const Request& request) {
  const SourceStart& start = entry.start;
  if (start.aged) {
    return std::string(start.equilibrium ? " At equilibrium: the source" : " The source") + " aged " +
           start.age.text + " at time 0, each member where that age puts it";
  }
  if (request.equilibrium)
    return " No member of " + entry.nuclide + "'s chain is shorter-lived than it: it stands alone, as given";
  return "";
}

// The days of --measured and --on, for the text's tables.
std::string DatesSaid(const Request& request) {
  if (!request.measured) return "";
  return " Measured on " + request.measured->text + "; the time is the " +
         DaysText(request.on->day - request.measured->day) + " to " + request.on->text;
}

// Whether `a` and `b` are the same double, bit for bit: a number laid out for one is then the
// other's text.
bool SameBits(double a, double b) {
  return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b);
}

// The numbers of one nuclide's table for a mixture's total: at each time and table.
struct MixturePart {
  std::vector<double> rate, dose;  // [time x tables + table]
};

class DoseWriter {
 public:
  DoseWriter(const CommandContext& context, int pathway, bool demonstration, const DoseScale& scale)
      : context_(context),
        request_(context.request),
        pathway_(pathway),
        demonstration_(demonstration),
        scale_(scale),
        mixture_(IsMixture(context.request)),
        aged_(context.request.source_age || context.request.equilibrium),
        rows_(context.out, OutputFormat::kCsv, Columns()) {
    rows_.PrepareText(rate_unit_, scale_.rate_unit);
    for (const char* text : {"", "total", "", "", "", "", "", ""}) rows_.PrepareText(total_, text);
  }

  void Start(const std::vector<DoseEntry>& entries) {
    if (demonstration_) SayDemonstrationNote(context_, request_.format);
    if (request_.format != OutputFormat::kJson) return;
    json_.BeginObject(kJsonLines).Key("pathway").String(PathwayName(pathway_));
    if (mixture_) {
      json_.Key("concentration_unit").String(PathwayConcentrationUnit(pathway_));
      json_.Key("mixture").BeginArray(kJsonLines);
      for (const DoseEntry& entry : entries) {
        json_.BeginObject().Key("nuclide").String(entry.nuclide).Key("concentration").Number(entry.value);
        json_.Key("concentration_given").String(entry.amount.text).End();
      }
      json_.End();
    } else {
      const Concentration& c = entries.front().amount;
      json_.Key("concentration").Number(entries.front().value);
      json_.Key("concentration_unit").String(PathwayConcentrationUnit(pathway_));
      json_.Key("concentration_given").String(c.text);
    }
    if (request_.soil_density) json_.Key("soil_density").Number(request_.soil_density->value);
    if (request_.measured)
      json_.Key("measured").String(request_.measured->text).Key("on").String(request_.on->text);
    json_.Key("demonstration_coefficients").Boolean(demonstration_);
    json_.Key("note");
    demonstration_ ? json_.String(kDemonstrationNote) : json_.Null();
    json_.Key("results").BeginArray(kJsonLines);
    WriteOut();
  }

  void Table(const DoseEntry& entry, const GivenTime& time, int age, int organ, const ChainAnalysis& analysis,
             const DoseTable& table) {
    switch (request_.format) {
      case OutputFormat::kText: Text(entry, time, age, organ, analysis, table); break;
      case OutputFormat::kCsv: Csv(entry, time, age, organ, analysis, table); break;
      default: Json(entry, time, age, organ, analysis, table);
    }
  }

  // The mixture's total at each time, age and organ, with each nuclide's share.
  void Mixture(const std::vector<DoseEntry>& entries, const std::vector<GivenTime>& times,
               const std::vector<int>& ages, const std::vector<int>& organs,
               const std::vector<MixturePart>& parts) {
    const std::size_t tables = ages.size() * organs.size();
    if (request_.format == OutputFormat::kJson) {
      json_.End();
      json_.Key("mixture_totals").BeginArray(kJsonLines);
    }
    if (request_.format == OutputFormat::kCsv) {
      mixture_fields_.clear();
      for (const DoseEntry& entry : entries)
        mixture_fields_.push_back(MixtureFieldsOf(&entry, entry.nuclide));
      mixture_fields_.push_back(MixtureFieldsOf(nullptr, "total"));
    }
    for (std::size_t t = 0; t < times.size(); ++t) {
      for (std::size_t a = 0; a < ages.size(); ++a) {
        for (std::size_t o = 0; o < organs.size(); ++o) {
          const std::size_t at = t * tables + a * organs.size() + o;
          double rate = 0, dose = 0;
          for (const MixturePart& part : parts) {
            rate += part.rate[at];
            dose += part.dose[at];
          }
          MixtureTable(entries, times[t], ages[a], organs[o], parts, at, rate, dose);
        }
      }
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
        if (request_.soil_density) json_.Key("soil_density").String("kg/m^3");
        json_.Key("dose_rate").String(scale_.rate_unit).Key("dose").String(scale_.dose_unit).End();
        json_.End();
        text_ += '\n';
        WriteOut();
      }
    }
  }

 private:
  std::vector<std::string> Columns() const {
    std::vector<std::string> columns = kCsvColumns;
    if (mixture_) columns.insert(columns.end(), {"concentration_given", "dose_rate_share", "dose_share"});
    if (aged_) columns.insert(columns.end(), {"source_age", "source_age_s"});
    return columns;
  }

  void WriteOut() {
    context_.out.Write(text_);
    text_.clear();
  }

  // concentration_given, where the run has it.
  void PrepareGiven(RowWriter::Prepared& fields, const DoseEntry* entry) const {
    if (mixture_) rows_.PrepareText(fields, entry != nullptr ? entry->amount.text : "");
  }
  // source_age and source_age_s, where the run has them.
  void PrepareSourceAge(RowWriter::Prepared& fields, const DoseEntry* entry) const {
    if (!aged_) return;
    const bool aged = entry != nullptr && entry->start.aged;
    rows_.PrepareText(fields, aged ? entry->start.age.text : "");
    aged ? rows_.PrepareNumber(fields, entry->start.age.seconds) : rows_.PrepareText(fields, "");
  }

  void Text(const DoseEntry& entry, const GivenTime& time, int age, int organ, const ChainAnalysis& analysis,
            const DoseTable& table) {
    const DecayChainRecord& chain = DecayChain;
    const std::vector<DoseRow>& rows = table.rows;
    Output& out = context_.out;
    out.Line("");
    // The lines that say the nuclide's amount, its source and the dates, the same in each of its
    // tables, are put together once.
    if (title_entry_ != &entry || title_parent_ != analysis.parent) {
      title_entry_ = &entry;
      title_parent_ = analysis.parent;
      title_lines_.clear();
      title_lines_.push_back(" " + analysis.parent + ": " + AmountSaid(entry, pathway_, request_) +
                             " at time 0, " + std::string(PathwayName(pathway_)));
      if (std::string source = SourceSaid(entry, request_); !source.empty())
        title_lines_.push_back(std::move(source));
      if (std::string dates = DatesSaid(request_); !dates.empty()) title_lines_.push_back(std::move(dates));
    }
    for (const std::string& line : title_lines_) out.Line(line);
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
    // Each member's columns up to its rate, laid out once (Csv says how).
    LaidTable& laid = LaidTableOf(entry, analysis.parent, age, organ);
    for (const DoseRow& row : rows) {
      const int i = row.member;
      line_ = MemberOf(i).shown;
      if (cut && i == analysis.truncation_member) line_[0] = '*';
      line_ += CoefficientOf(laid, row).shown;
      line_ += AmountsOf(row).shown;
      line_ += RightAligned(WithPrefix(row.rate, scale_.rate_unit), 15);
      line_ += RightAligned(WithPrefix(row.dose, scale_.dose_unit), 14);
      out.Line(line_);
    }
    out.Line(rule);
    out.Line(std::string("    Total") + std::string(46, ' ') +
             RightAligned(WithPrefix(table.rate, scale_.rate_unit), 15) +
             RightAligned(WithPrefix(table.dose, scale_.dose_unit), 14));
    for (const DoseRow& row : rows) {
      if (!row.has_coefficient)
        out.Line(" " + TrimmedName(chain.MemberName[row.member]) +
                 " has no coefficient record; it adds nothing.");
    }
    for (const std::string& note : chain.Notes) out.Line(note);
    if (!analysis.remark.empty()) out.Line(analysis.remark + (cut ? " (marked *)" : ""));
  }

  // A mixture's CSV row's fields of one nuclide (`entry`), or of the total (null): concentration;
  // member to transformations; dose_unit to concentration_given; source_age and source_age_s.
  struct MixtureFields {
    RowWriter::Prepared amount{4, 0, {}}, name{8, 0, {}}, given{19, 0, {}}, source_age{24, 0, {}};
  };
  MixtureFields MixtureFieldsOf(const DoseEntry* entry, const std::string& name) const {
    MixtureFields fields;
    entry != nullptr ? rows_.PrepareNumber(fields.amount, entry->value)
                     : rows_.PrepareText(fields.amount, "");
    rows_.PrepareText(fields.name, "");
    rows_.PrepareText(fields.name, name);
    for (int k = 0; k < 6; ++k) rows_.PrepareText(fields.name, "");
    rows_.PrepareText(fields.given, scale_.dose_unit);
    rows_.PrepareText(fields.given, "");
    PrepareGiven(fields.given, entry);
    PrepareSourceAge(fields.source_age, entry);
    return fields;
  }

  // A table's rows differ in their rate and dose alone across the ages and organs of a time, and
  // besides in the time, the members' activity and transformations and the truncation member
  // from one time to the next: each run of the other fields is laid out once, kept with what it
  // was laid out from, and laid out again only when that differs.
  void Csv(const DoseEntry& entry, const GivenTime& time, int age, int organ, const ChainAnalysis& analysis,
           const DoseTable& table) {
    LaidTable& laid = LaidTableOf(entry, analysis.parent, age, organ);
    const RowWriter::Prepared& when = TimeFields(time);
    const RowWriter::Prepared& tail = TailFields(entry, analysis.truncation_member);
    for (const DoseRow& row : table.rows) {
      rows_.Append(laid.head).Append(when).Append(MemberOf(row.member).fields);
      rows_.Append(CoefficientOf(laid, row).fields).Append(AmountsOf(row).fields);
      rows_.Number(row.rate).Append(rate_unit_).Number(row.dose).Append(tail);
      rows_.EndRow();
    }
    rows_.Append(laid.head).Append(when).Append(total_);
    rows_.Number(table.rate).Append(rate_unit_).Number(table.dose).Append(tail);
    rows_.EndRow();
  }

  // One age and organ of a nuclide's tables: the CSV fields nuclide to concentration_unit, and
  // each member's coefficient (by member number): the CSV fields coefficient_text to
  // coefficient_unit, and the text's "   " and coefficient column.
  struct LaidCoefficient {
    bool laid = false, has = false;
    std::string text;
    double value = 0;
    RowWriter::Prepared fields{11, 0, {}};
    std::string shown;
  };
  struct LaidTable {
    const DoseEntry* entry = nullptr;
    std::string parent;
    int age = 0, organ = 0;
    RowWriter::Prepared head{0, 0, {}};
    std::vector<LaidCoefficient> coefficients;
  };
  LaidTable& LaidTableOf(const DoseEntry& entry, const std::string& parent, int age, int organ) {
    auto found = std::find_if(laid_tables_.begin(), laid_tables_.end(),
                              [&](const LaidTable& t) { return t.age == age && t.organ == organ; });
    if (found == laid_tables_.end()) found = laid_tables_.insert(laid_tables_.end(), LaidTable{});
    LaidTable& laid = *found;
    if (laid.entry == &entry && laid.parent == parent && laid.age == age && laid.organ == organ) return laid;
    laid.entry = &entry;
    laid.parent = parent;
    laid.age = age;
    laid.organ = organ;
    laid.head = rows_.Prepare(0, {parent, PathwayName(pathway_), AgeGroupName(age), Trim(OrganLabel(organ))});
    rows_.PrepareNumber(laid.head, entry.value);
    rows_.PrepareText(laid.head, ConcentrationUnit(pathway_));
    laid.coefficients.clear();
    return laid;
  }

  // time and time_s.
  const RowWriter::Prepared& TimeFields(const GivenTime& time) {
    if (time_laid_ && time_.text == time.text && SameBits(time_.seconds, time.seconds)) return time_fields_;
    time_laid_ = true;
    time_ = time;
    time_fields_ = {6, 0, {}};
    rows_.PrepareText(time_fields_, time.text);
    rows_.PrepareNumber(time_fields_, time.seconds);
    return time_fields_;
  }

  // dose_unit, truncation_member and the columns after it.
  const RowWriter::Prepared& TailFields(const DoseEntry& entry, int truncation_member) {
    if (tail_entry_ == &entry && tail_truncation_ == truncation_member) return tail_fields_;
    tail_entry_ = &entry;
    tail_truncation_ = truncation_member;
    tail_fields_ = {19, 0, {}};
    rows_.PrepareText(tail_fields_, scale_.dose_unit);
    rows_.PrepareText(tail_fields_,
                      truncation_member > 0 ? std::to_string(truncation_member) : std::string());
    PrepareGiven(tail_fields_, &entry);
    if (mixture_) {
      rows_.PrepareText(tail_fields_, "");
      rows_.PrepareText(tail_fields_, "");
    }
    PrepareSourceAge(tail_fields_, &entry);
    return tail_fields_;
  }

  // A member of DecayChain as its record has it (by member number): its name without blanks and
  // its half-life in seconds, the CSV fields member, member_nuclide and half_life_s, and the
  // text's columns of them.
  struct KnownMember {
    bool laid = false;
    std::string name, half_life, unit;
    std::string trimmed;
    std::optional<double> seconds;
    RowWriter::Prepared fields{8, 0, {}};
    // The text's member number, name and half-life.
    std::string shown;
  };
  KnownMember& MemberOf(int member) {
    const DecayChainRecord& chain = DecayChain;
    const auto i = static_cast<std::size_t>(member);
    if (members_.size() <= i) members_.resize(i + 1);
    KnownMember& laid = members_[i];
    if (laid.laid && laid.name == chain.MemberName[i] && laid.half_life == chain.MemberHalfLife[i] &&
        laid.unit == chain.MemberUnit[i])
      return laid;
    laid.laid = true;
    laid.name = chain.MemberName[i];
    laid.half_life = chain.MemberHalfLife[i];
    laid.unit = chain.MemberUnit[i];
    laid.trimmed = TrimmedName(laid.name);
    laid.seconds = HalfLifeSeconds(laid.half_life, laid.unit);
    laid.fields = {8, 0, {}};
    rows_.PrepareInteger(laid.fields, member);
    rows_.PrepareText(laid.fields, laid.trimmed);
    laid.seconds ? rows_.PrepareNumber(laid.fields, *laid.seconds) : rows_.PrepareText(laid.fields, "");
    laid.shown = FormatWithMask(" ##", member) + " " + laid.name + " " + laid.half_life + laid.unit;
    return laid;
  }

  // The coefficient of a row, laid out.
  const LaidCoefficient& CoefficientOf(LaidTable& table, const DoseRow& row) {
    std::vector<LaidCoefficient>& coefficients = table.coefficients;
    const auto i = static_cast<std::size_t>(row.member);
    if (coefficients.size() <= i) coefficients.resize(i + 1);
    LaidCoefficient& laid = coefficients[i];
    if (laid.laid && laid.has == row.has_coefficient && laid.text == row.coefficient_text &&
        SameBits(laid.value, row.coefficient))
      return laid;
    laid.laid = true;
    laid.has = row.has_coefficient;
    laid.text = row.coefficient_text;
    laid.value = row.coefficient;
    laid.fields = {11, 0, {}};
    if (row.has_coefficient) {
      rows_.PrepareText(laid.fields, Trim(row.coefficient_text));
      rows_.PrepareNumber(laid.fields, row.coefficient);
    } else {
      rows_.PrepareText(laid.fields, "");
      rows_.PrepareText(laid.fields, "");
    }
    rows_.PrepareText(laid.fields, PathwayUnit(pathway_));
    laid.shown = "   " +
                 (row.has_coefficient ? FormatWithMask("\\       \\ ", row.coefficient_text) : "no record ");
    return laid;
  }

  // The activity and transformations of a row (by member number), the same at every age and
  // organ of a time: the CSV fields, or the text's columns, as the run writes.
  struct LaidAmounts {
    bool laid = false;
    double activity = 0, transformations = 0;
    RowWriter::Prepared fields{14, 0, {}};
    std::string shown;
  };
  const LaidAmounts& AmountsOf(const DoseRow& row) {
    const auto i = static_cast<std::size_t>(row.member);
    if (amounts_.size() <= i) amounts_.resize(i + 1);
    LaidAmounts& laid = amounts_[i];
    if (laid.laid && SameBits(laid.activity, row.activity) &&
        SameBits(laid.transformations, row.transformations))
      return laid;
    laid.laid = true;
    laid.activity = row.activity;
    laid.transformations = row.transformations;
    if (request_.format == OutputFormat::kText) {
      laid.shown = ReportNumberText(row.activity) + ReportNumberText(row.transformations);
      return laid;
    }
    laid.fields.count = 0;
    laid.fields.laid_out.clear();
    rows_.PrepareNumber(laid.fields, row.activity);
    rows_.PrepareNumber(laid.fields, row.transformations);
    return laid;
  }

  void Json(const DoseEntry& entry, const GivenTime& time, int age, int organ, const ChainAnalysis& analysis,
            const DoseTable& table) {
    json_.BeginObject().Key("nuclide").String(analysis.parent);
    if (mixture_)
      json_.Key("concentration").Number(entry.value).Key("concentration_given").String(entry.amount.text);
    if (aged_) {
      json_.Key("source_age");
      entry.start.aged ? json_.String(entry.start.age.text) : json_.Null();
      json_.Key("source_age_s");
      entry.start.aged ? json_.Number(entry.start.age.seconds) : json_.Null();
      json_.Key("equilibrium").Boolean(entry.start.equilibrium);
    }
    json_.Key("time").String(time.text).Key("time_s").Number(time.seconds);
    json_.Key("age").String(AgeGroupName(age)).Key("organ").String(Trim(OrganLabel(organ)));
    json_.Key("members").BeginArray({true, " ", false});
    for (const DoseRow& row : table.rows) {
      const KnownMember& member = MemberOf(row.member);
      json_.BeginObject().Key("member").Integer(row.member);
      json_.Key("nuclide").String(member.trimmed);
      json_.Key("half_life_s").NumberOr(member.seconds);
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
        .Number(table.rate)
        .Key("dose")
        .Number(table.dose)
        .End();
    WriteJsonTruncation(json_, analysis);
    json_.End();
    WriteOut();
  }

  void MixtureTable(const std::vector<DoseEntry>& entries, const GivenTime& time, int age, int organ,
                    const std::vector<MixturePart>& parts, std::size_t at, double rate, double dose) {
    const std::string age_name(AgeGroupName(age)), organ_name(Trim(OrganLabel(organ)));
    switch (request_.format) {
      case OutputFormat::kText: {
        Output& out = context_.out;
        out.Line("");
        out.Line(" Mixture of " + std::to_string(entries.size()) +
                 (entries.size() == 1 ? " nuclide, " : " nuclides, ") + std::string(PathwayName(pathway_)));
        out.Line(" " + age_name + ", " + organ_name + ": dose rate at " + time.text + " and dose from 0 to " +
                 time.text);
        out.Line("");
        std::vector<MixtureLine> lines;
        for (std::size_t e = 0; e < entries.size(); ++e)
          lines.push_back({entries[e].nuclide, entries[e].amount.text, parts[e].rate[at], parts[e].dose[at]});
        WriteMixtureText(out, lines, scale_, "Dose rate", "Dose");
        break;
      }
      case OutputFormat::kCsv: {
        const RowWriter::Prepared head = rows_.Prepare(
            0, {"mixture", PathwayName(pathway_), age_name, organ_name});
        RowWriter::Prepared when{5, 0, {}};
        rows_.PrepareText(when, ConcentrationUnit(pathway_));
        rows_.PrepareText(when, time.text);
        rows_.PrepareNumber(when, time.seconds);
        auto row = [&](const MixtureFields& fields, double r, double d) {
          rows_.Append(head).Append(fields.amount).Append(when).Append(fields.name);
          rows_.Number(r).Append(rate_unit_).Number(d).Append(fields.given);
          const std::optional<double> rate_share = Share(r, rate), dose_share = Share(d, dose);
          rate_share ? rows_.Number(*rate_share) : rows_.Text("");
          dose_share ? rows_.Number(*dose_share) : rows_.Text("");
          rows_.Append(fields.source_age);
          rows_.EndRow();
        };
        for (std::size_t e = 0; e < entries.size(); ++e)
          row(mixture_fields_[e], parts[e].rate[at], parts[e].dose[at]);
        row(mixture_fields_.back(), rate, dose);
        break;
      }
      default: {
        json_.BeginObject().Key("time").String(time.text).Key("time_s").Number(time.seconds);
        json_.Key("age").String(age_name).Key("organ").String(organ_name);
        json_.Key("dose_rate").Number(rate).Key("dose").Number(dose);
        json_.Key("nuclides").BeginArray({true, " ", false});
        for (std::size_t e = 0; e < entries.size(); ++e) {
          json_.BeginObject().Key("nuclide").String(entries[e].nuclide);
          json_.Key("dose_rate")
              .Number(parts[e].rate[at])
              .Key("dose_rate_share")
              .NumberOr(Share(parts[e].rate[at], rate));
          json_.Key("dose")
              .Number(parts[e].dose[at])
              .Key("dose_share")
              .NumberOr(Share(parts[e].dose[at], dose));
          json_.End();
        }
        json_.End().End();
        WriteOut();
      }
    }
  }

  const CommandContext& context_;
  const Request& request_;
  int pathway_;
  bool demonstration_;
  DoseScale scale_;
  bool mixture_;
  bool aged_;
  RowWriter rows_;
  std::string text_;
  JsonWriter json_{text_};
  // What the rows repeat, laid out once (Csv; Text and Json take the members' and coefficients'
  // too): dose_rate_unit, a total row's member to transformations, each age and organ's fields,
  // the time's, the tail's, each member's and its amounts.
  RowWriter::Prepared rate_unit_{17, 0, {}};
  RowWriter::Prepared total_{8, 0, {}};
  std::vector<LaidTable> laid_tables_;
  bool time_laid_ = false;
  GivenTime time_;
  RowWriter::Prepared time_fields_;
  const DoseEntry* tail_entry_ = nullptr;
  int tail_truncation_ = 0;
  RowWriter::Prepared tail_fields_;
  std::vector<KnownMember> members_;
  // A line of a text table, and the title lines of the nuclide whose tables are written (Text).
  std::string line_;
  const DoseEntry* title_entry_ = nullptr;
  std::string title_parent_;
  std::vector<std::string> title_lines_;
  std::vector<LaidAmounts> amounts_;
  // A mixture's rows' fields of each nuclide, and of the total last (Mixture).
  std::vector<MixtureFields> mixture_fields_;
};

// Whether a result for a chain of `members` (the fission member aside) whose coefficients are at
// most `largest` could be beyond what a double holds, from what is known before it is solved: no
// member's activity per becquerel of the parent at time 0 exceeds the sum over the paths that
// lead to it of the products of their branching fractions, each at most 1, with at most
// kDaughterSlots branches from a member, times what the members of an aged source start with
// (`concentration` includes that); its transformations are at most that times the time.
// Generous, so that a chain it passes needs no second look.
bool MayBeBeyondADouble(long double largest, int members, double concentration, double latest,
                        const DoseScale& scale) {
  const long double paths = members * std::pow(static_cast<long double>(kDaughterSlots), members);
  const long double most = static_cast<long double>(concentration) * largest * paths *
                           std::max<long double>(scale.rate, static_cast<long double>(latest) * scale.dose);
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

// What the members of an aged source start with, in all: the parent's 1 and the rest.
double SourceScale(const SourceStart& start) {
  if (!start.aged) return 1;
  double sum = 0;
  for (const double a : start.initial) sum += a;
  return std::max(sum, 1.0);
}

// The settings of a dose run.
struct DoseRun {
  int pathway = 0;
  std::vector<int> ages, organs;
  DoseScale scale;
  std::vector<DoseEntry> entries;
  std::size_t Tables() const { return ages.size() * organs.size(); }
};

// The message for a result beyond a double: "the dose of Xe-3 at 100 y (Adult, Effective) from
// --concentration '1e300 Bq/m3' is beyond ...".
std::string BeyondMessage(const std::string& what, const std::string& whose, const GivenTime& time, int age,
                          int organ, const std::string& from, const DoseScale& scale) {
  return "the " + what + " of " + whose + " at " + time.text + " (" + std::string(AgeGroupName(age)) + ", " +
         std::string(Trim(OrganLabel(organ))) + ")" + from +
         " is beyond the largest number that can be written (" + ReportNumberText(DBL_MAX).substr(1) + " " +
         (what == "dose" ? scale.dose_unit : scale.rate_unit) + "); give a smaller " +
         (from.empty() ? "amount" : "concentration");
}

// The first result of the run's tables that is beyond what a double holds, a mixture's total
// too, as a message; empty when there is none. Solves the chains at every time and writes
// nothing.
std::string FirstBeyondADouble(const CommandContext& context, const DoseRun& run,
                               const std::vector<GivenTime>& times, bool mixture) {
  const CoefficientFileSet& files = *context.files;
  std::vector<double> rates(times.size() * run.Tables(), 0), doses(times.size() * run.Tables(), 0);
  for (const DoseEntry& entry : run.entries) {
    ClearBranchFractions();
    AssembleChain(entry.key);
    const long double largest = ReadChainCoefficients(files, run.pathway, run.ages, run.organs).largest;
    const double latest = times.empty() ? 0
                                        : std::max_element(times.begin(), times.end(), [](auto& l, auto& r) {
                                            return l.seconds < r.seconds;
                                          })->seconds;
    if (!mixture && !MayBeBeyondADouble(largest, MembersWithRows(), entry.value * SourceScale(entry.start),
                                        latest, run.scale))
      continue;
    std::string beyond;
    std::optional<ChainCoefficients> coefficients;
    std::size_t k = 0;
    SourceOverTimes(entry.key, entry.start, times, true, context.faults,
                    [&](const GivenTime& time, const ChainAnalysis& at) {
                      if (!coefficients)
                        coefficients = ReadChainCoefficients(files, run.pathway, run.ages, run.organs);
                      for (std::size_t a = 0; a < run.ages.size(); ++a) {
                        for (std::size_t o = 0; o < run.organs.size(); ++o) {
                          const DoseTable table = Tabulate(at, *coefficients, a, o, entry.value, run.scale);
                          const std::string what = table.Beyond();
                          const std::size_t slot = k * run.Tables() + a * run.organs.size() + o;
                          rates[slot] += table.rate;
                          doses[slot] += table.dose;
                          if (what.empty() || !beyond.empty()) continue;
                          beyond = BeyondMessage(what, at.parent, time, run.ages[a], run.organs[o],
                                                 " from " + entry.given, run.scale);
                        }
                      }
                      ++k;
                    });
    // Told when the tables are written, if they are.
    context.faults.Forget();
    if (!beyond.empty()) return beyond;
  }
  if (!mixture) return "";
  for (std::size_t slot = 0; slot < rates.size(); ++slot) {
    if (std::isfinite(rates[slot]) && std::isfinite(doses[slot])) continue;
    const std::size_t table = slot % run.Tables();
    return BeyondMessage(std::isfinite(rates[slot]) ? "dose" : "dose rate", "the mixture",
                         times[slot / run.Tables()], run.ages[table / run.organs.size()],
                         run.organs[table % run.organs.size()], "", run.scale);
  }
  return "";
}

// The run's nuclides with their amounts and how each source stands at time 0; false with the
// exit status when they can not be had (said). `troubled` is set when the data met faults.
bool PrepareRun(const CommandContext& context, DoseRun* run, int* status, bool* troubled) {
  const Request& request = context.request;
  run->pathway = request.pathways.front();
  run->ages = request.ages.empty() ? std::vector<int>{kAdultAge} : request.ages;
  run->organs = request.organs.empty() ? std::vector<int>{kEffectiveOrgan} : request.organs;
  run->scale = ScaleOf(request.dose_units);
  return GatherDoseEntries(context, run->pathway, &run->entries, status) &&
         FindSourceStarts(context, &run->entries, status, troubled);
}

// What solving the run's chains at `time_count` times costs, and the rows a forward run writes;
// false, said, when beyond what a run may. Each chain is assembled for it, once; `most_members`,
// when given, is set to the most members with rows a chain has.
bool WithinCost(const CommandContext& context, const DoseRun& run, long long time_count,
                long long evaluations, bool rows_count, int* most_members = nullptr) {
  long long solutions = 0, rows = 0;
  int most = 0;
  for (const DoseEntry& entry : run.entries) {
    ClearBranchFractions();
    AssembleChain(entry.key);
    const int members = MembersWithRows();
    most = std::max(most, members);
    solutions += evaluations * time_count * SourceSolutionsPerTime(entry.start, DecayChain.MemberCount);
    rows += time_count * static_cast<long long>(run.Tables()) * (members + 1);
  }
  if (most_members != nullptr) *most_members = most;
  if (IsMixture(context.request))
    rows += time_count * static_cast<long long>(run.Tables()) *
            static_cast<long long>(run.entries.size() + 1);
  if (evaluations > 1 && solutions > kMostMemberSolutions) {
    context.messages.Say(
        "looking for the time could solve " + std::to_string(solutions) +
        " chain members (the steps of the search, times the members of each chain, times the "
        "ages and organs), more than the " +
        std::to_string(kMostMemberSolutions) + " a run may; give fewer nuclides, ages or organs");
    return false;
  }
  if (!WithinWorkBound(context, solutions)) return false;
  if (rows_count && rows > kMostDoseRows) {
    context.messages.Say(
        "this dose would fill " + std::to_string(rows) + " rows (the times, times each chain's " +
        "members and its total, times the ages and organs), more than the " + std::to_string(kMostDoseRows) +
        " a run may write; give fewer times, nuclides, ages or organs");
    return false;
  }
  return true;
}

int RunForward(const CommandContext& context) {
  const CoefficientFileSet& files = *context.files;
  const Request& request = context.request;
  std::string error;
  const std::vector<GivenTime> times = RequestedTimes(request, &error);
  if (times.empty()) {
    context.messages.Say(error);
    return kExitUsage;
  }
  DoseRun run;
  int status = kExitDone;
  bool troubled = false;
  if (!PrepareRun(context, &run, &status, &troubled)) return status;
  const bool mixture = IsMixture(request);

  // Before anything is written: what the run costs, and whether a result could be beyond what a
  // number holds. Each chain is assembled for that, not yet solved.
  double latest = 0;
  for (const GivenTime& time : times) latest = std::max(latest, time.seconds);
  int most_members = 0;
  if (!WithinCost(context, run, static_cast<long long>(times.size()), 1, true, &most_members))
    return kExitUsage;
  double amounts = 0;
  for (const DoseEntry& entry : run.entries)
    amounts = std::max(amounts, entry.value * SourceScale(entry.start));
  if (mixture) {
    amounts = 0;
    for (const DoseEntry& entry : run.entries) amounts += entry.value * SourceScale(entry.start);
  }
  // Every coefficient the pathway's files hold at first, and only where that leaves the question
  // open, each chain's own, and where even that does, the chain solved at its times.
  if (MayBeBeyondADouble(LargestCoefficient(files, run.pathway, run.ages, run.organs), most_members, amounts,
                         latest, run.scale)) {
    const std::string beyond = FirstBeyondADouble(context, run, times, mixture);
    if (!beyond.empty()) {
      context.messages.Say(beyond);
      return kExitUsage;
    }
  }

  DoseWriter writer(context, run.pathway, PathwayHasSampleCoefficients(run.pathway), run.scale);
  writer.Start(run.entries);
  std::string beyond;
  std::vector<std::string> notes;
  std::vector<MixturePart> parts;
  const bool ahead = run.entries.size() == 1;
  DoseTable table;
  for (const DoseEntry& entry : run.entries) {
    std::optional<ChainCoefficients> coefficients;
    MixturePart part;
    if (mixture) {
      part.rate.reserve(times.size() * run.Tables());
      part.dose.reserve(times.size() * run.Tables());
    }
    SourceOverTimes(entry.key, entry.start, times, ahead, context.faults,
                    [&](const GivenTime& time, const ChainAnalysis& at) {
                      if (!coefficients) {
                        troubled = context.faults.Tell(context.messages) > 0 || troubled;
                        coefficients = ReadChainCoefficients(files, run.pathway, run.ages, run.organs);
                        for (const std::string& wrong : coefficients->wrong) context.messages.Say(wrong);
                        troubled = troubled || !coefficients->wrong.empty();
                      }
                      for (std::size_t a = 0; a < run.ages.size(); ++a) {
                        for (std::size_t o = 0; o < run.organs.size(); ++o) {
                          Tabulate(at, *coefficients, a, o, entry.value, run.scale, &table);
                          // Looked for above, and not to be met here; should one be, nothing after
                          // it is written.
                          if (beyond.empty()) beyond = table.Beyond();
                          if (beyond.empty())
                            writer.Table(entry, time, run.ages[a], run.organs[o], at, table);
                          if (mixture) {
                            part.rate.push_back(table.rate);
                            part.dose.push_back(table.dose);
                          }
                        }
                      }
                      for (const std::string& note : DecayChain.Notes) {
                        const std::string line = " " + at.parent + ": " + std::string(Trim(note));
                        if (std::find(notes.begin(), notes.end(), line) == notes.end()) notes.push_back(line);
                      }
                    });
    if (mixture) parts.push_back(std::move(part));
  }
  if (!beyond.empty()) {
    context.messages.Say("a " + beyond +
                         " is beyond the largest number that can be written; the output stops there");
    return kExitUsage;
  }
  if (mixture) writer.Mixture(run.entries, times, run.ages, run.organs, parts);
  writer.Finish(notes);
  return troubled ? kExitDataOrOutput : kExitDone;
}

// ---- Backwards: the concentration that gives a dose or a rate, the time a dose is reached.

// One nuclide's (or the mixture's) result of a backwards question, at one age and organ.
struct Backwards {
  const DoseEntry* entry = nullptr;  // null for the mixture's total
  double result = 0;                 // the dose or rate from the amount given, in the run's units
  double scale = 0;                  // the factor that gives the target
  // --time-to-dose: whether it is reached, when, and otherwise the dose it approaches.
  bool reached = false;
  GivenTime when;
};

// The table of each entry at one time, as the run's tables are ordered (ages, then organs): its
// total rate and dose.
struct EntryTotals {
  std::vector<double> rate, dose;
};

// The totals at `time` of the entries `which` (numbers into run.entries), for every age and
// organ; the coefficients are read once per entry and kept in `coefficients`.
std::vector<EntryTotals> TotalsAt(const CommandContext& context, const DoseRun& run,
                                  const std::vector<std::size_t>& which, const GivenTime& time,
                                  std::vector<std::optional<ChainCoefficients>>& coefficients,
                                  bool* troubled) {
  std::vector<EntryTotals> totals(which.size());
  for (std::size_t w = 0; w < which.size(); ++w) {
    const std::size_t e = which[w];
    const DoseEntry& entry = run.entries[e];
    SourceOverTimes(
        entry.key, entry.start, {time}, false, context.faults,
        [&](const GivenTime&, const ChainAnalysis& at) {
          if (!coefficients[e]) {
            *troubled = context.faults.Tell(context.messages) > 0 || *troubled;
            coefficients[e] = ReadChainCoefficients(*context.files, run.pathway, run.ages, run.organs);
            for (const std::string& wrong : coefficients[e]->wrong) context.messages.Say(wrong);
            *troubled = *troubled || !coefficients[e]->wrong.empty();
          }
          context.faults.Forget();
          for (std::size_t a = 0; a < run.ages.size(); ++a) {
            for (std::size_t o = 0; o < run.organs.size(); ++o) {
              const DoseTable table = Tabulate(at, *coefficients[e], a, o, entry.value, run.scale);
              totals[w].rate.push_back(table.rate);
              totals[w].dose.push_back(table.dose);
            }
          }
        });
  }
  return totals;
}

// The time after which every member of the entries' chains has decayed away as the solution
// counts it (every exponential below e^-229): the dose is then all it will be.
double DecayedAway(const DoseRun& run) {
  double latest = 1;
  for (const DoseEntry& entry : run.entries) {
    AnalyseChain(entry.key, 0);
    for (int i = 1; i <= DecayChain.RowsSolved; ++i) {
      if (DecayChain.DecayConstant[i] > 0)
        latest = std::max(latest, static_cast<double>(240 / DecayChain.DecayConstant[i]));
    }
  }
  return latest;
}

// `seconds` to four significant digits in `unit` ("4.567 y"), as a time that text says.
GivenTime TimeIn(double seconds, const TimeUnitRow& unit) {
  char text[64];
  std::snprintf(text, sizeof text, "%#.4g", seconds / unit.seconds);
  std::string value = text;
  if (value.back() == '.') value.pop_back();
  GivenTime time{0, value + " " + std::string(unit.code)};
  if (!ReadReportTime(time.text, &time.seconds)) time.seconds = seconds;
  return time;
}
const TimeUnitRow& UnitOf(double seconds) {
  const TimeUnitRow* unit = &TimeUnit.front();
  for (const TimeUnitRow& row : TimeUnit) {
    if (row.seconds <= seconds) unit = &row;
  }
  return *unit;
}

// The most solutions of the chains one search for a time may take: decades up from 1 s to
// where everything has decayed away (some 45 for the longest half-life a member may have), or
// down to a yoctosecond (24), and then halvings to four digits.
constexpr int kMostSearchSteps = 160;

// The time at which `dose(t)`, rising, reaches `target`: the decades from 1 s bracket it, then
// halving on a logarithmic scale until both ends of the bracket say the same four digits.
Backwards TimeToDose(const std::function<double(double)>& dose, double target, double gone) {
  Backwards found;
  const double limit = dose(gone);
  if (!(limit >= target)) {
    found.result = limit;
    return found;
  }
  found.reached = true;
  double low = 0, high = std::min(1.0, gone);
  int steps = 0;
  if (dose(high) >= target) {
    constexpr double kShortest = 1e-24;
    low = high / 10;
    while (low > kShortest && dose(low) >= target && ++steps < kMostSearchSteps) {
      high = low;
      low /= 10;
    }
    if (low <= kShortest && dose(low) >= target) {
      found.when = GivenTime{low, "1 ys"};
      found.result = target;
      return found;
    }
  } else {
    low = high;
    high = std::min(low * 10, gone);
    while (dose(high) < target && high < gone && ++steps < kMostSearchSteps) {
      low = high;
      high = std::min(high * 10, gone);
    }
  }
  while (++steps < kMostSearchSteps) {
    const TimeUnitRow& unit = UnitOf(high);
    if (TimeIn(low, unit).text == TimeIn(high, unit).text) break;
    const double middle = std::sqrt(low * high);
    if (!(middle > low && middle < high)) break;
    (dose(middle) < target ? low : high) = middle;
  }
  found.when = TimeIn(high, UnitOf(high));
  found.result = target;
  return found;
}

const std::vector<std::string> kTargetColumns = {"nuclide",
                                                 "pathway",
                                                 "age",
                                                 "organ",
                                                 "target",
                                                 "target_value",
                                                 "target_unit",
                                                 "time",
                                                 "time_s",
                                                 "concentration_given",
                                                 "concentration",
                                                 "concentration_unit",
                                                 "result",
                                                 "result_unit",
                                                 "scale_factor",
                                                 "target_concentration",
                                                 "target_concentration_given"};
const std::vector<std::string> kTimeToDoseColumns = {"nuclide",
                                                     "pathway",
                                                     "age",
                                                     "organ",
                                                     "target",
                                                     "target_value",
                                                     "target_unit",
                                                     "concentration_given",
                                                     "concentration",
                                                     "concentration_unit",
                                                     "reached",
                                                     "time",
                                                     "time_s",
                                                     "approaches",
                                                     "approaches_unit"};

enum class Question { kDose, kRate, kTimeToDose };

// "59.45 kBq/m2 (59.45 kBq/m^2)": the amount times `scale` in the unit it was given in, and in the
// pathway's own.
std::string ScaledAmount(const DoseEntry& entry, double scale, int pathway) {
  return FourDigits(entry.amount.given * scale) + " " + entry.amount.unit + " (" +
         WithPrefix(entry.value * scale, ConcentrationUnit(pathway)) + ")";
}

// Writes the answers, one table (text) or the rows of each age and organ.
class BackwardsWriter {
 public:
  BackwardsWriter(const CommandContext& context, const DoseRun& run, Question question,
                  const GivenValue& target, double target_in_units, const GivenTime& time, bool demonstration)
      : context_(context),
        run_(run),
        question_(question),
        target_(target),
        target_in_units_(target_in_units),
        time_(time),
        demonstration_(demonstration),
        mixture_(IsMixture(context.request)),
        rows_(context.out, OutputFormat::kCsv,
              question == Question::kTimeToDose ? kTimeToDoseColumns : kTargetColumns) {}

  void Start() {
    const Request& request = context_.request;
    if (demonstration_) SayDemonstrationNote(context_, request.format);
    if (request.format != OutputFormat::kJson) return;
    json_.BeginObject(kJsonLines).Key("pathway").String(PathwayName(run_.pathway));
    json_
        .Key(question_ == Question::kDose   ? "target_dose"
             : question_ == Question::kRate ? "target_rate"
                                            : "time_to_dose")
        .String(target_.text);
    json_.Key("target_value").Number(target_in_units_).Key("target_unit").String(TargetUnit());
    if (question_ != Question::kTimeToDose)
      json_.Key("time").String(time_.text).Key("time_s").Number(time_.seconds);
    if (request.measured)
      json_.Key("measured").String(request.measured->text).Key("on").String(request.on->text);
    json_.Key("mixture").Boolean(mixture_);
    json_.Key("demonstration_coefficients").Boolean(demonstration_);
    json_.Key("note");
    demonstration_ ? json_.String(kDemonstrationNote) : json_.Null();
    json_.Key("results").BeginArray(kJsonLines);
    WriteOut();
  }

  // The answers at one age and organ: one per entry, and the mixture's last.
  void Answers(int age, int organ, const std::vector<Backwards>& answers) {
    switch (context_.request.format) {
      case OutputFormat::kText: Text(age, organ, answers); break;
      case OutputFormat::kCsv: Csv(age, organ, answers); break;
      default: Json(age, organ, answers);
    }
  }

  void Finish() {
    switch (context_.request.format) {
      case OutputFormat::kText: break;
      case OutputFormat::kCsv: rows_.Finish(); break;
      default:
        json_.End();
        json_.Key("units").BeginObject().Key("concentration").String(PathwayConcentrationUnit(run_.pathway));
        json_.Key("target").String(TargetUnit()).Key("time_s").String("s");
        json_.Key("result").String(question_ == Question::kRate ? run_.scale.rate_unit
                                                                : run_.scale.dose_unit);
        json_.End().End();
        text_ += '\n';
        WriteOut();
    }
  }

 private:
  std::string TargetUnit() const {
    return question_ == Question::kRate ? run_.scale.rate_unit : run_.scale.dose_unit;
  }
  std::string Said(double value) const { return WithPrefix(value, TargetUnit()); }
  std::string WhatAndWhen() const {
    switch (question_) {
      case Question::kDose: return target_.text + " from 0 to " + time_.text;
      case Question::kRate: return target_.text + " at " + time_.text;
      default: return target_.text;
    }
  }
  void WriteOut() {
    context_.out.Write(text_);
    text_.clear();
  }

  void Text(int age, int organ, const std::vector<Backwards>& answers) {
    Output& out = context_.out;
    const Request& request = context_.request;
    out.Line("");
    std::string title = " " + WhatAndWhen() + ", " + std::string(PathwayName(run_.pathway)) + ", " +
                        std::string(AgeGroupName(age)) + ", " + std::string(Trim(OrganLabel(organ))) + ": ";
    if (question_ == Question::kTimeToDose) {
      title += mixture_ ? "when the mixture's dose from time 0 reaches it"
                        : "when the dose from time 0 reaches it";
    } else {
      title += mixture_ ? "the mixture's amounts that give it, all scaled together"
                        : "the concentration of each nuclide that gives it";
    }
    out.Line(title);
    if (const std::string dates = DatesSaid(request); !dates.empty()) out.Line(dates);
    for (const DoseEntry& entry : run_.entries) {
      if (const std::string source = SourceSaid(entry, request); !source.empty())
        out.Line(" " + entry.nuclide + ":" + source);
    }
    out.Line("");
    const std::string rule = " " + std::string(kTableWidth - 1, '-');
    if (question_ == Question::kTimeToDose) {
      out.Line("    Nuclide  Given" + std::string(14, ' ') + "  The dose reaches " + target_.text);
      out.Line(rule);
      for (const Backwards& answer : answers) {
        std::string line = Left(answer);
        if (answer.entry == nullptr || !mixture_) line += "  " + Reached(answer);
        out.Line(line);
      }
    } else {
      out.Line("    Nuclide  Given" + std::string(14, ' ') +
               RightAligned(question_ == Question::kRate ? "Rate from it" : "Dose from it", 15) +
               RightAligned("Scale factor", 14) + "  Gives " + target_.text);
      out.Line(rule);
      for (const Backwards& answer : answers) {
        std::string line = Left(answer) + RightAligned(WithPrefix(answer.result, TargetUnit()), 15);
        if (answer.entry == nullptr || !mixture_)
          line += RightAligned(ReportNumberText(answer.scale).substr(1), 14);
        if (answer.entry != nullptr)
          line += std::string(mixture_ ? 16 : 2, ' ') +
                  ScaledAmount(*answer.entry, answer.scale, run_.pathway);
        out.Line(line);
      }
    }
    out.Line(rule);
  }

  // The nuclide and its amount as given, to column 32; "Total" for the mixture's.
  std::string Left(const Backwards& answer) const {
    if (answer.entry == nullptr) return "    Total" + std::string(23, ' ');
    std::string line = "    " + answer.entry->nuclide;
    line.resize(13, ' ');
    line += answer.entry->amount.text;
    if (line.size() < 32) line.resize(32, ' ');
    return line;
  }
  std::string Reached(const Backwards& answer) const {
    if (answer.reached) return "at " + answer.when.text;
    return "never: it approaches " + Said(answer.result) + " as the chain decays away";
  }

  void Csv(int age, int organ, const std::vector<Backwards>& answers) {
    for (const Backwards& answer : answers) {
      // A mixture's time is the mixture's: its nuclides' rows have none of their own.
      if (mixture_ && answer.entry != nullptr && question_ == Question::kTimeToDose) continue;
      const DoseEntry* entry = answer.entry;
      rows_.Text(entry != nullptr ? entry->nuclide : "mixture").Text(PathwayName(run_.pathway));
      rows_.Text(AgeGroupName(age)).Text(Trim(OrganLabel(organ)));
      rows_.Text(target_.text).Number(target_in_units_).Text(TargetUnit());
      if (question_ != Question::kTimeToDose) rows_.Text(time_.text).Number(time_.seconds);
      rows_.Text(entry != nullptr ? entry->amount.text : "");
      entry != nullptr ? rows_.Number(entry->value) : rows_.Text("");
      rows_.Text(ConcentrationUnit(run_.pathway));
      if (question_ == Question::kTimeToDose) {
        rows_.Boolean(answer.reached).Text(answer.reached ? answer.when.text : "");
        answer.reached ? rows_.Number(answer.when.seconds) : rows_.Text("");
        answer.reached ? rows_.Text("") : rows_.Number(answer.result);
        rows_.Text(answer.reached ? "" : run_.scale.dose_unit);
      } else {
        rows_.Number(answer.result).Text(TargetUnit()).Number(answer.scale);
        entry != nullptr ? rows_.Number(entry->value * answer.scale) : rows_.Text("");
        rows_.Text(entry != nullptr
                       ? FourDigits(entry->amount.given * answer.scale) + " " + entry->amount.unit
                       : "");
      }
      rows_.EndRow();
    }
  }

  void Json(int age, int organ, const std::vector<Backwards>& answers) {
    json_.BeginObject().Key("age").String(AgeGroupName(age)).Key("organ").String(Trim(OrganLabel(organ)));
    json_.Key("nuclides").BeginArray({true, " ", false});
    const Backwards* total = nullptr;
    for (const Backwards& answer : answers) {
      if (answer.entry == nullptr) {
        total = &answer;
        continue;
      }
      json_.BeginObject().Key("nuclide").String(answer.entry->nuclide);
      json_.Key("concentration_given")
          .String(answer.entry->amount.text)
          .Key("concentration")
          .Number(answer.entry->value);
      WriteAnswer(answer, !mixture_);
      json_.End();
    }
    json_.End();
    if (total != nullptr) {
      json_.NewLine(" ").Key("mixture").BeginObject();
      WriteAnswer(*total, true);
      json_.End();
    }
    json_.End();
    WriteOut();
  }

  void WriteAnswer(const Backwards& answer, bool own) {
    if (question_ == Question::kTimeToDose) {
      if (!own) return;
      json_.Key("reached").Boolean(answer.reached).Key("time");
      answer.reached ? json_.String(answer.when.text) : json_.Null();
      json_.Key("time_s");
      answer.reached ? json_.Number(answer.when.seconds) : json_.Null();
      json_.Key("approaches");
      answer.reached ? json_.Null() : json_.Number(answer.result);
      return;
    }
    json_.Key("result").Number(answer.result);
    if (own) json_.Key("scale_factor").Number(answer.scale);
    if (answer.entry != nullptr) {
      json_.Key("target_concentration").Number(answer.entry->value * answer.scale);
      json_.Key("target_concentration_given")
          .String(FourDigits(answer.entry->amount.given * answer.scale) + " " + answer.entry->amount.unit);
    }
  }

  const CommandContext& context_;
  const DoseRun& run_;
  Question question_;
  GivenValue target_;
  double target_in_units_;
  GivenTime time_;
  bool demonstration_;
  bool mixture_;
  RowWriter rows_;
  std::string text_;
  JsonWriter json_{text_};
};

int RunBackwards(const CommandContext& context, Question question) {
  const Request& request = context.request;
  DoseRun run;
  int status = kExitDone;
  bool troubled = false;
  if (!PrepareRun(context, &run, &status, &troubled)) return status;
  const bool mixture = IsMixture(request);
  const DoseScale& scale = run.scale;

  // The target in the run's units: a dose in Sv or rem, a rate per the --per.
  const GivenValue target = question == Question::kDose   ? *request.target_dose
                            : question == Question::kRate ? *request.target_rate
                                                          : *request.time_to_dose;
  const double in_units = question == Question::kRate ? target.value * scale.rate : target.value * scale.dose;
  GivenTime time{0, "0 s"};
  if (question == Question::kDose) time = *request.over;
  if (question == Question::kRate) {
    std::string error;
    if (!request.times.empty() || request.measured) time = RequestedTimes(request, &error).front();
  }
  // A search for a time solves the chains once per step, for each age and organ.
  const long long evaluations = question == Question::kTimeToDose
                                    ? static_cast<long long>(kMostSearchSteps + 1) *
                                          static_cast<long long>(run.Tables())
                                    : 1;
  if (!WithinCost(context, run, 1, evaluations, false)) return kExitUsage;

  std::vector<std::optional<ChainCoefficients>> coefficients(run.entries.size());
  std::vector<std::vector<Backwards>> answers(run.Tables());
  std::vector<std::size_t> all(run.entries.size());
  for (std::size_t e = 0; e < all.size(); ++e) all[e] = e;
  if (question == Question::kTimeToDose) {
    const double gone = DecayedAway(run);
    context.faults.Forget();
    // The time the dose of `which` reaches the target at table `table`.
    auto search = [&](std::size_t table, const std::vector<std::size_t>& which) {
      auto dose = [&](double t) {
        double sum = 0;
        for (const EntryTotals& totals :
             TotalsAt(context, run, which, GivenTime{t, ""}, coefficients, &troubled))
          sum += totals.dose[table];
        return sum;
      };
      return TimeToDose(dose, in_units, gone);
    };
    for (std::size_t table = 0; table < run.Tables(); ++table) {
      for (std::size_t e = 0; e < run.entries.size(); ++e) {
        Backwards answer = mixture ? Backwards{} : search(table, {e});
        answer.entry = &run.entries[e];
        answers[table].push_back(answer);
      }
      if (mixture) answers[table].push_back(search(table, all));
    }
  } else {
    const std::vector<EntryTotals> totals = TotalsAt(context, run, all, time, coefficients, &troubled);
    for (std::size_t table = 0; table < run.Tables(); ++table) {
      const int age = run.ages[table / run.organs.size()], organ = run.organs[table % run.organs.size()];
      const char* what = question == Question::kDose ? "dose" : "dose rate";
      const std::string when = question == Question::kDose ? "from 0 to " + time.text : "at " + time.text;
      auto refuse = [&](const std::string& whose, const std::string& why) {
        context.messages.Say("the " + std::string(what) + " of " + whose + " " + when + " (" +
                             std::string(AgeGroupName(age)) + ", " + std::string(Trim(OrganLabel(organ))) +
                             ") " + why);
        return kExitUsage;
      };
      double sum = 0;
      for (std::size_t e = 0; e < run.entries.size(); ++e) {
        const double result = question == Question::kDose ? totals[e].dose[table] : totals[e].rate[table];
        sum += result;
        Backwards answer{&run.entries[e], result, in_units / result, false, {}};
        if (!mixture) {
          if (!(result > 0))
            return refuse(run.entries[e].nuclide + " from " + run.entries[e].amount.text,
                          "is 0: no concentration gives " + target.text);
          if (!std::isfinite(answer.scale * run.entries[e].value))
            return refuse(run.entries[e].nuclide + " from " + run.entries[e].amount.text,
                          "is so small that the concentration that gives " + target.text +
                              " is beyond the largest number that can be written");
        }
        answers[table].push_back(answer);
      }
      if (mixture) {
        if (!(sum > 0)) return refuse("the mixture", "is 0: no amounts give " + target.text);
        const double factor = in_units / sum;
        for (Backwards& answer : answers[table]) {
          answer.scale = factor;
          if (!std::isfinite(factor * answer.entry->value))
            return refuse("the mixture", "is so small that the amounts that give " + target.text +
                                             " are beyond the largest number that can be written");
        }
        answers[table].push_back({nullptr, sum, factor, false, {}});
      }
    }
  }

  BackwardsWriter writer(context, run, question, target, in_units, time,
                         PathwayHasSampleCoefficients(run.pathway));
  writer.Start();
  for (std::size_t table = 0; table < run.Tables(); ++table)
    writer.Answers(run.ages[table / run.organs.size()], run.organs[table % run.organs.size()],
                   answers[table]);
  writer.Finish();
  return troubled ? kExitDataOrOutput : kExitDone;
}

int RunDose(const CommandContext& context) {
  const Request& request = context.request;
  if (request.target_dose) return RunBackwards(context, Question::kDose);
  if (request.target_rate) return RunBackwards(context, Question::kRate);
  if (request.time_to_dose) return RunBackwards(context, Question::kTimeToDose);
  return RunForward(context);
}

std::string CheckDose(const Request& request) {
  const int targets = (request.target_dose ? 1 : 0) + (request.target_rate ? 1 : 0) +
                      (request.time_to_dose ? 1 : 0);
  if (targets > 1) return "give one of --target-dose, --target-rate and --time-to-dose";
  const bool backwards_by_scale = request.target_dose || request.target_rate;
  const std::string amounts = CheckDoseAmounts(request, !backwards_by_scale);
  if (!amounts.empty()) return amounts;
  if (request.dose_units.named == "Gy" || request.dose_units.named == "rad")
    return "--dose-unit " + request.dose_units.named +
           ": dose is a dose in Sv or rem (Gy and rad are for point)";
  if (request.over && !request.target_dose) return "--over is the time of --target-dose, which is not given";
  if (request.target_dose && !request.over)
    return "--target-dose needs --over T UNIT, the time the dose is over";
  const bool times = !request.times.empty() || request.range.from || request.range.to || request.measured;
  if ((request.target_dose || request.time_to_dose) && times)
    return std::string(request.target_dose ? "--target-dose takes its time from --over"
                                           : "--time-to-dose looks for the time itself") +
           ", not from --time, --times, --from/--to or --measured/--on";
  if (request.target_rate && (request.several_times || request.range.from))
    return "--target-rate is at one time: --time (default 0 s) or --measured/--on";
  if (request.target_rate && request.over)
    return "--over is the time of --target-dose; --target-rate takes --time";
  if (request.source_age && request.equilibrium)
    return "--source-age and --equilibrium can't be given together: the age is given or found";
  return "";
}

std::string CheckDoseOperandCount(const Request& request) { return CheckDoseOperands(request, 1); }

constexpr CommandOption kOptions[] = {
    {&kPathwayOption, "the one pathway the concentration is for (see coefficients)"},
    {&kConcentrationOption,
     "Bq/m^3 (air, water or soil: every pathway but the ground\n"
     "surface) or Bq/m^2 (Ground Surface); also m3, cm^3, L, mL, m2,\n"
     "cm^2, km^2, with Bq, Ci or dpm and an SI prefix: kBq/m3,\n"
     "2 uCi/m^2; for soil also per kg or g, with --soil-density"},
    {&kInventoryOption,
     "a mixture from a CSV file with the header nuclide,value,unit\n"
     "and a row per nuclide (# comments and blank lines allowed)"},
    {&kSoilDensityOption, "the soil's density (g/cm3, kg/m3) for a concentration per mass"},
    {&kAgeOption, "may be given more than once (default: Adult)"},
    {&kOrganOption, "may be given more than once (default: Effective)"},
    kTimeRow,
    kTimesRow,
    kFromRow,
    kToRow,
    kStepsRow,
    kLogRow,
    {&kMeasuredOption, "the day the amounts were measured (YYYY-MM-DD, UTC)"},
    {&kOnOption, "the day of the calculation: the time is the days from --measured"},
    {&kSourceAgeOption,
     "the source's age at time 0: the concentration is the parent's\n"
     "then, and each member stands where that age puts it"},
    {&kEquilibriumOption,
     "the age at which every member shorter-lived than the parent\n"
     "stands within 1e-6 of its equilibrium with it (said)"},
    {&kDoseUnitOption, "Sv (default) or rem (1 rem = 0.01 Sv)"},
    {&kPerOption, "rates per second, hour (default), day or year (365.2425 d)"},
    {&kTargetDoseOption,
     "backwards: the concentration that gives this dose (1 mSv,\n"
     "100 mrem) over the time of --over, and the scale factor"},
    {&kOverOption, "the time of --target-dose, from 0"},
    {&kTargetRateOption,
     "backwards: the concentration that gives this rate (10 uSv/h)\nat --time (default 0 s)"},
    {&kTimeToDoseOption,
     "the time at which the dose from time 0 reaches this dose, or\n"
     "never, with the dose it approaches"},
    {&kFormatOption,
     "csv: one row per nuclide, age, organ, time and member, and a\n"
     "total row (member empty, nuclide \"total\"); a mixture's rows\n"
     "after them (nuclide \"mixture\")"},
};

}  // namespace

extern const CommandSpec kDoseCommand{
    .name = "dose",
    .operands = "NUCLIDE...",
    .summary = "the dose rate and the dose from a concentration, progeny grown in",
    .usage =
        "NUCLIDE... --pathway P --concentration VALUE UNIT [OPTION]...\n"
        "NUCLIDE=VALUE... --pathway P [OPTION]...\n"
        "--inventory FILE --pathway P [OPTION]...",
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
        "listed as such. Rates are in Sv/h, doses in Sv (text: with an SI prefix, uSv/h).\n"
        "A mixture gives each nuclide its amount (Cs-137=1.2kBq/m2 Cs-134=400Bq/m2, or --inventory);\n"
        "after each nuclide's tables come the mixture's totals with each nuclide's share.\n",
    .after =
        "At most 5000000 rows (the times, times each chain's members and total, times the ages and\n"
        "organs). A result beyond the largest number a double holds (1.798E+308) is refused.\n"
        "Backwards (--target-dose, --target-rate) the concentration may be left out: it is then 1\n"
        "Bq/m^2 or Bq/m^3, and the scale factor is the concentration in that unit.\n"
        "With the bundled sample data set the coefficients are demonstration values, and the output\n"
        "says so (text and json; csv on standard error).\n",
    .check = CheckDose,
    .check_operands = CheckDoseOperandCount,
    .run = RunDose,
};

}  // namespace tarvik
