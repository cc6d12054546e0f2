// `tarvik plot`: the chain's activities over time as a picture.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cli/chain_pictures.h"
#include "cli/commands.h"
#include "cli/dose_arithmetic.h"
#include "cli/picture_loader.h"
#include "cli/pictures/chain_plot.h"
#include "cli/options.h"
#include "cli/source_chain.h"
#include "cli/value_readers.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/nuclide_names.h"
#include "viewer/data/regular_file.h"
#include "viewer/data/sample_data.h"
#include "viewer/text/blanks.h"

namespace tarvik {
namespace {

// 365.2425 days of 86400 s. It sets the 1000-year floor of the default axis end and the switch to
// "y" in AxisUnit.
constexpr double kSecondsPerYear = 31556952;

// The end is lower-cased by NameEnd, so "PIC.PNG" gives kPng. Any other end gives nullopt, which
// CheckPlot turns into a refusal of the name before RunPlot runs.
std::optional<PlotFormat> FormatOfName(const std::string& path) {
  const std::string end = NameEnd(path);
  if (end == "svg") return PlotFormat::kSvg;
  if (end == "png") return PlotFormat::kPng;
  return std::nullopt;
}

// The power of ten at or below `seconds` (at or above, `up`), as a time: "1e-3 s".
GivenTime Decade(double seconds, bool up) {
  // Floor or ceiling of log10 picks the decade. For 0.003 s, log10 is about -2.52: down gives -3
  // (1e-3 s), up gives -2 (1e-2 s). `seconds` must be above 0; both callers clamp it to at least
  // 1e-30.
  const double exponent = up ? std::ceil(std::log10(seconds)) : std::floor(std::log10(seconds));
  const double value = std::pow(10.0, exponent);
  char text[32];
  // The text is built from the exponent itself, so the GivenTime's text and value stay the same
  // number.
  std::snprintf(text, sizeof text, "1e%d s", static_cast<int>(exponent));
  return GivenTime{value, text};
}

// The default time axis: from a tenth of the shortest half-life of the members drawn to ten times
// the longest, in whole decades, from 1 s at the latest and to 1000 years at the earliest, so
// that the report time is always on it, and to 1e20 s at the latest.
TimeRange DefaultRange(const std::vector<int>& members) {
  // Starting at 1 s and 1000 y means the ends only widen from there. With no members, as
  // DefaultDoseRange asks, the range is Decade(1) = 1e0 s to Decade(3.16e10) = 1e11 s.
  double shortest = 1, longest = 1000 * kSecondsPerYear;
  for (const int i : members) {
    const std::optional<double> half_life = HalfLifeSeconds(DecayChain.MemberHalfLife[i],
                                                            DecayChain.MemberUnit[i]);
    // A member whose half-life has no value in seconds leaves both ends where they are.
    if (!half_life) continue;
    shortest = std::min(shortest, *half_life / 10);
    longest = std::max(longest, *half_life * 10);
  }
  TimeRange range;
  // The clamp keeps log10 finite when a tenth of a half-life is 0 or smaller than any decade
  // Decade should write.
  range.from = Decade(std::max(shortest, 1e-30), false);
  // Beyond 1e20 s (some 3e12 years) only what is as good as stable is left.
  range.to = Decade(std::min(longest, 1e20), true);
  range.log = true;
  return range;
}

// The members asked for by --members, by name or by number; all but the fission member without
// it. False with the message said when one is no member of the chain.
bool ChosenMembers(const CommandContext& context, const ChainAnalysis& analysis, std::vector<int>* chosen) {
  const DecayChainRecord& chain = DecayChain;
  // Without --members every row of the analysis is drawn, in its order.
  if (context.request.members.empty()) {
    *chosen = analysis.rows;
    return true;
  }
  for (const std::string& asked : context.request.members) {
    // Member 0 stands for "not found" throughout the loop, so "0" itself, like any number not
    // among analysis.rows, is refused.
    int member = 0;
    const char* end = asked.data() + asked.size();
    // Only a text that is a whole integer is a member number. "3x" leaves `after` short of `end`
    // and is read as a name instead.
    if (auto [after, error] = std::from_chars(asked.data(), end, member);
        error == std::errc() && after == end) {
      if (std::find(analysis.rows.begin(), analysis.rows.end(), member) == analysis.rows.end()) member = 0;
    } else {
      member = 0;
      // Compared against each row's stored name; when several match, the last one wins. An
      // unreadable or empty key matches nothing.
      const std::optional<TypedNuclide> typed = ReadTypedNuclide(asked);
      for (const int i : analysis.rows) {
        if (typed && !typed->key.empty() && chain.MemberName[i] == typed->key) member = i;
      }
    }
    // The message lists the names of the rows that can be drawn, followed by the range of member
    // numbers.
    if (member == 0) {
      std::string names;
      for (const int i : analysis.rows)
        names += (names.empty() ? "" : ", ") + TrimmedName(chain.MemberName[i]);
      context.messages.Say("--members: '" + asked + "' is no member of " + analysis.parent + "'s chain (" +
                           names + "; or their numbers 1 to " + std::to_string(chain.MemberCount) + ")");
      return false;
    }
    // Asking for a member twice draws it once.
    if (std::find(chosen->begin(), chosen->end(), member) == chosen->end()) chosen->push_back(member);
  }
  // Sorted so that curves come in chain order whatever order they were asked in: "--members 5
  // --members 2" draws 2 and then 5.
  std::sort(chosen->begin(), chosen->end());
  return true;
}

// The unit a time was written in ("d" of "10 d"), or empty.
std::string UnitOf(const GivenTime& time) {
  // LeadingNumber splits the number from the rest, so "10 d" leaves "d". A text without a leading
  // number yields "" and so no unit.
  std::string_view code;
  if (!LeadingNumber(Trim(time.text), &code)) return "";
  return std::string(Trim(code));
}

// The time axis's unit: --time-unit; else the unit both ends of --from/--to are written in;
// else one that fits the last time: seconds up to five minutes, minutes up to five hours, hours
// up to three days, days up to a year, and years beyond.
GivenTime AxisUnit(const Request& request, double last) {
  // --time-unit wins outright. Next, --from and --to must both carry the same, known unit code. An
  // unknown code falls through to the choice by the last time.
  if (request.time_unit) return *request.time_unit;
  if (request.range.from && request.range.to) {
    const std::string from = UnitOf(*request.range.from), to = UnitOf(*request.range.to);
    if (!from.empty() && from == to) {
      if (const std::optional<double> seconds = TimeUnitSeconds(from)) return {*seconds, from};
    }
  }
  // For example, a last time of 7200 s is not under 300 but is under 18000, so the axis is in
  // minutes. 3e5 s is past three days but under a year, so it is in days.
  if (last < 300) return {1, "s"};
  if (last < 5 * 3600.0) return {60, "m"};
  if (last < 3 * 86400.0) return {3600, "h"};
  if (last < kSecondsPerYear) return {86400, "d"};
  return {kSecondsPerYear, "y"};
}

// The time axis the default range gives the chains of `entries` together: from a tenth of the
// shortest half-life of any member to ten times the longest.
TimeRange DefaultDoseRange(const std::vector<DoseEntry>& entries) {
  // Each entry's half-lives are read right after its own AnalyseChain, while DecayChain holds that
  // chain. The next entry's analysis replaces it.
  std::vector<double> half_lives;
  for (const DoseEntry& entry : entries) {
    const ChainAnalysis analysis = AnalyseChain(entry.key, kReportTime);
    for (const int i : analysis.rows) {
      if (const std::optional<double> half_life = HalfLifeSeconds(DecayChain.MemberHalfLife[i],
                                                                  DecayChain.MemberUnit[i]))
        half_lives.push_back(*half_life);
    }
  }
  // DefaultRange reads the half-lives of DecayChain's members; here they are gathered first.
  TimeRange range = DefaultRange({});
  // Ends only widen, never narrow. A half-life of 1e-5 s moves the start from 1 s to Decade(1e-6)
  // = 1e-6 s. The same 1e20 s cap and 1e-30 s clamp as in DefaultRange apply.
  for (const double half_life : half_lives) {
    if (half_life / 10 < range.from->seconds) range.from = Decade(std::max(half_life / 10, 1e-30), false);
    if (half_life * 10 > range.to->seconds) range.to = Decade(std::min(half_life * 10, 1e20), true);
  }
  return range;
}

// plot --dose: the dose rate of each nuclide, and of the mixture, against time.
int RunDosePlot(const CommandContext& context, const PictureFunctions& pictures, PlotFormat format) {
  // Dose plot: one curve per source entry plus a "Total" curve, drawn on a logarithmic time axis.
  const Request& request = context.request;
  CoefficientFileSet files;
  // The command's setup opens no coefficient files (coefficient_files = false), so they are opened
  // here and kept in `files` for the whole run.
  if (!OpenCoefficientFiles(files, context.messages)) return kExitDataOrOutput;
  // A copy of the context that also points at `files`, so that gathering entries and their starts
  // can read coefficients.
  const CommandContext with_files{context.request, context.out,      context.messages,
                                  context.faults,  context.nuclides, &files};
  // Only the first pathway, age and organ are used. CheckPlot refuses more than one age or organ.
  // An empty list falls back to Adult and Effective.
  const int pathway = request.pathways.front();
  const std::vector<int> ages = {request.ages.empty() ? kAdultAge : request.ages.front()};
  const std::vector<int> organs = {request.organs.empty() ? kEffectiveOrgan : request.organs.front()};
  const DoseScale scale = ScaleOf(request.dose_units);
  std::vector<DoseEntry> entries;
  int status = kExitDone;
  // Set when faults are told or coefficients come back wrong. The picture is still written, but
  // the exit status then says something went wrong with the data.
  bool troubled = false;
  if (!GatherDoseEntries(with_files, pathway, &entries, &status) ||
      !FindSourceStarts(with_files, &entries, &status, &troubled))
    return status;
  // The total curve exists only for two or more sources, and it counts toward kMaxPlotMembers.
  // That is why the message allows one nuclide fewer than the curve limit.
  const bool total = entries.size() > 1;
  if (entries.size() + (total ? 1 : 0) > static_cast<std::size_t>(kMaxPlotMembers)) {
    context.messages.Say("a plot draws at most " + std::to_string(kMaxPlotMembers) +
                         " curves: give at most " + std::to_string(kMaxPlotMembers - 1) + " nuclides, not " +
                         std::to_string(entries.size()));
    return kExitUsage;
  }

  // With --from, the request's range is taken as it stands. Otherwise the default spans every
  // entry's chain.
  TimeRange range = request.range.from ? request.range : DefaultDoseRange(entries);
  // Faults raised while analysing the chains for the default range are dropped, so only those from
  // the solving below are told.
  context.faults.Forget();
  // The dose plot's time axis is always logarithmic; --linear is not read here.
  range.log = true;
  // The default range carries no step count, so the requested one is copied in. RangeTimes falls
  // back to kDefaultPlotSteps.
  range.steps = request.range.steps;
  std::string error;
  const std::vector<GivenTime> times = RangeTimes(range, kDefaultPlotSteps, &error);
  // An empty time list means RangeTimes failed and set `error`.
  if (times.empty()) {
    context.messages.Say(error);
    return kExitUsage;
  }
  // The work is bounded before anything is solved: the entries' solutions at every time.
  if (!WithinWorkBound(context, EntriesSolutions(entries, static_cast<long long>(times.size()))))
    return kExitUsage;

  ChainPlot plot;
  plot.title = "Dose rate, " + std::string(PathwayName(pathway)) + ", " +
               std::string(AgeGroupName(ages.front())) + ", " +
               std::string(Trim(OrganLabel(organs.front()))) +
               (request.equilibrium  ? ", at equilibrium"
                : request.source_age ? ", aged " + request.source_age->text + " at time 0"
                                     : "");
  plot.y_title = "Dose rate (" + scale.rate_unit + ")";
  plot.caption.push_back(DataSetLine(IdentifyDataSet(request)));
  // Pictures made from sample coefficients say so in their caption.
  if (PathwayHasSampleCoefficients(pathway)) plot.caption.emplace_back(kDemonstrationNote);
  // The unit is chosen by the last (largest) time on the axis.
  const GivenTime unit = AxisUnit(request, times.back().seconds);
  plot.time_unit = unit.text;
  plot.unit_seconds = unit.seconds;
  for (const GivenTime& time : times) plot.times.push_back(time.seconds);
  std::vector<std::string> notes;
  for (const DoseEntry& entry : entries) {
    PlotSeries series;
    series.label = entry.nuclide + "  " + entry.amount.text;
    std::optional<ChainCoefficients> coefficients;
    // The callback runs once per time, with DecayChain holding this entry's chain at that time.
    // `ahead` is passed only when there is a single entry.
    SourceOverTimes(entry.key, entry.start, times, entries.size() == 1, context.faults,
                    [&](const GivenTime&, const ChainAnalysis& at) {
                      // Coefficients are read once per entry, on its first time. By then the chain
                      // has been loaded and its faults can be told first.
                      if (!coefficients) {
                        troubled = context.faults.Tell(context.messages) > 0 || troubled;
                        coefficients = ReadChainCoefficients(files, pathway, ages, organs);
                        for (const std::string& wrong : coefficients->wrong) context.messages.Say(wrong);
                        troubled = troubled || !coefficients->wrong.empty();
                      }
                      // One dose rate is appended per time, so every series ends up with
                      // times.size() values.
                      series.activity.push_back(Tabulate(at, *coefficients, 0, 0, entry.value, scale).rate);
                      // Notes are keyed by parent and text, so a note repeated at every time, or
                      // across entries, is said once.
                      for (const std::string& note : DecayChain.Notes) {
                        const std::string line = at.parent + ": " + std::string(Trim(note));
                        if (std::find(notes.begin(), notes.end(), line) == notes.end()) notes.push_back(line);
                      }
                    });
    plot.members.push_back(std::move(series));
  }
  if (total) {
    // The total is the element-wise sum of the sources' series at each time index. This relies on
    // every series having one value per time.
    PlotSeries sum{"Total", std::vector<double>(times.size(), 0)};
    for (std::size_t m = 0; m < entries.size(); ++m) {
      for (std::size_t k = 0; k < times.size(); ++k) sum.activity[k] += plot.members[m].activity[k];
    }
    plot.members.push_back(std::move(sum));
  }
  // Checked before drawing: an infinite or NaN value in any curve, the total included, refuses the
  // whole plot and writes nothing.
  for (const PlotSeries& series : plot.members) {
    for (const double value : series.activity) {
      if (std::isfinite(value)) continue;
      context.messages.Say("a dose rate of " + series.label +
                           " is beyond the largest number that can be written; give a smaller amount");
      return kExitUsage;
    }
  }
  // Notes are said only once the values are known to be drawable.
  for (const std::string& note : notes) context.messages.Say(note);
  std::string bytes;
  if (!pictures.plot(plot, format, &bytes, &error)) {
    context.messages.Say("can't draw the picture: " + error);
    return kExitDataOrOutput;
  }
  const int written = WritePicture(context, bytes, "picture");
  if (written != kExitDone) return written;
  // The picture is written even when troubled, but the exit status still reports the trouble.
  return troubled ? kExitDataOrOutput : kExitDone;
}

// Plot command: picks the output form, loads the picture plugin, and draws either the dose plot or
// the chain's activities.
int RunPlot(const CommandContext& context) {
  const std::optional<PlotFormat> format = FormatOfName(context.request.out_path);
  const PictureFunctions* pictures = nullptr;
  std::string error;
  // Refused before the plugin is loaded: picture bytes are never written to a terminal.
  if (context.request.out_path == "-" && context.out.IsTerminal()) {
    context.messages.Say(
        "--out - writes the picture to standard output, which is a terminal here: "
        "redirect it to a file");
    return kExitUsage;
  }
  // When the plugin can't be loaded, `error` says why. On Windows it always fails, with the same
  // message as the checks.
  pictures = LoadPictures(&error);
  if (pictures == nullptr) {
    context.messages.Say(error);
    return kExitDataOrOutput;
  }
  // To standard output the form comes from --format: png gives PNG, anything else SVG. To a file
  // it comes from the name's end. CheckPlot has already refused unknown ends, so the SVG fallback
  // covers only what passed there.
  const PlotFormat form = context.request.out_path == "-"
                              ? (context.request.format == OutputFormat::kPng ? PlotFormat::kPng
                                                                              : PlotFormat::kSvg)
                              : format.value_or(PlotFormat::kSvg);
  if (context.request.dose) return RunDosePlot(context, *pictures, form);
  ChainPlot plot;
  // The chain plot draws only the first nuclide; CheckPlotOperands allows only one.
  const int status = PlotOfChain(context, context.nuclides.front(), IdentifyDataSet(context.request), &plot);
  if (status != kExitDone) return status;
  // Faults from building the plot are told after it is built. Any of them mark the run as
  // troubled.
  const bool troubled = context.faults.Tell(context.messages) > 0;
  std::string bytes;
  if (!pictures->plot(plot, form, &bytes, &error)) {
    context.messages.Say("can't draw the picture: " + error);
    return kExitDataOrOutput;
  }
  const int written = WritePicture(context, bytes, "picture");
  if (written != kExitDone) return written;
  return troubled ? kExitDataOrOutput : kExitDone;
}

// Checks before any data is read; the first failing check's message is returned, and "" means the
// request may run.
std::string CheckPlot(const Request& request) {
  // On Windows PicturesNotBuilt is never empty, so every plot request stops here.
  if (const std::string absent = PicturesNotBuilt(); !absent.empty()) return absent;
  if (request.out_path.empty()) return "plot: --out FILE.svg or FILE.png is needed";
  // For "-", the form is known when --format is absent or is svg or png. For a file, the name's
  // end must give a form.
  const bool known = request.out_path == "-"
                         ? !request.Given("--format") || request.format == OutputFormat::kSvg ||
                               request.format == OutputFormat::kPng
                         : FormatOfName(request.out_path).has_value();
  if (const std::string out = CheckOut(request, "picture", ".svg or .png", "svg or png", known); !out.empty())
    return out;
  if (request.source_age && request.equilibrium)
    return "--source-age and --equilibrium can't be given together: the age is given or found";
  // --dose has its own rules and skips the chain-only ones below.
  if (request.dose) {
    if (!request.members.empty()) return "--members is for the chain's picture, not for --dose";
    if (request.ages.size() > 1 || request.organs.size() > 1)
      return "plot --dose draws one age and one organ";
    return CheckDoseAmounts(request, true);
  }
  // Without --dose, the options that only the dose plot reads are refused rather than silently
  // ignored.
  for (const char* option : {"--pathway", "--concentration", "--inventory", "--soil-density", "--age",
                             "--organ", "--dose-unit", "--per"}) {
    if (request.Given(option)) return std::string(option) + " is for plot --dose, the picture of a dose rate";
  }
  return "";
}

// Operand counts: --dose leaves them to CheckDoseOperands, with 1 passed. The chain plot takes
// exactly one bare nuclide; a NUCLIDE=VALUE operand points the user at --dose.
std::string CheckPlotOperands(const Request& request) {
  if (request.dose) return CheckDoseOperands(request, 1);
  if (request.operands.empty()) return "plot: a nuclide is needed";
  if (request.operands.size() > 1)
    return "plot takes one nuclide, not " + std::to_string(request.operands.size());
  if (request.operands.front().find('=') != std::string::npos)
    return "plot: NUCLIDE=VALUE is for plot --dose, the picture of a mixture's dose rate";
  return "";
}

// The help rows for plot's options, in the order the help lists them.
constexpr CommandOption kOptions[] = {
    {&kOutOption,
     "the picture to write, or - for standard output (SVG unless --format);\na "
     "file that is there is replaced with its mode (and owner and group\n"
     "where they may be set), through a link"},
    {&kFromOption,
     "the time axis's start (default: a tenth of the shortest half-life,\n"
     "1 s at the latest)"},
    {&kToOption, "its end (default: ten times the longest, at least 1000 y and at most\n1e20 s)"},
    {&kStepsOption, "N steps, N + 1 times, logarithmic unless --linear time (default 200,\nat most 10000)"},
    {&kMembersOption,
     "only these members (names or member numbers); may be given\n"
     "more than once; the default time axis spans theirs"},
    {&kTimeUnitOption,
     "the time axis's unit, a half-life unit code (default: that of\n"
     "--from and --to when both have it, else one fit to the axis)"},
    {&kLinearOption, "a linear time axis (from 0 s unless --from), activity axis, or both"},
    {&kDecadesOption, "how many decades the activity axis spans at most (default 12)"},
    {&kSourceAgeOption,
     "the source's age at time 0: A(t)/Ao per becquerel of the parent\n"
     "then, each member where that age puts it"},
    {&kEquilibriumOption,
     "the age at which every member shorter-lived than the parent\n"
     "stands within 1e-6 of its equilibrium with it"},
    {&kDoseOption,
     "the dose rate instead, of each nuclide and of their total, from\n"
     "dose's amounts: NUCLIDE... --concentration or NUCLIDE=VALUE...\n"
     "or --inventory, with --pathway, one --age and one --organ"},
    {&kPathwayOption, "with --dose: the one pathway the amounts are for"},
    {&kConcentrationOption, "with --dose: as for dose"},
    {&kInventoryOption, "with --dose: a mixture from a CSV file, as for dose"},
    {&kSoilDensityOption, "with --dose: for a concentration per mass, as for dose"},
    {&kAgeOption, "with --dose: the age (default Adult)"},
    {&kOrganOption, "with --dose: the organ (default Effective)"},
    {&kDoseUnitOption, "with --dose: Sv (default) or rem"},
    {&kPerOption, "with --dose: rates per s, h (default), d or y"},
    {&kFormatOption, "with --out -: the form written to standard output (default svg)"},
};

}  // namespace

// Builds the chain plot for `key` into `plot`; anything but kExitDone means a message has been
// said and nothing is drawn.
int PlotOfChain(const CommandContext& context, const std::string& key, const DataSetIdentity& data_set,
                ChainPlot* plot) {
  const Request& request = context.request;
  SourceStart start;
  std::string start_error;
  // The source's start (its age, or the age of equilibrium) is found first. Any faults met on the
  // way are told before its error.
  if (!FindSourceStart(request, key, &start, &start_error)) {
    context.faults.Tell(context.messages);
    context.messages.Say(start_error);
    return kExitUsage;
  }
  // Analysed at the report time. The analysis's rows are what --members can choose from.
  ChainAnalysis analysis = AnalyseChain(key, kReportTime);
  std::vector<int> members;
  if (!ChosenMembers(context, analysis, &members)) return kExitUsage;

  // The default axis spans the members drawn.
  TimeRange range = request.range.from ? request.range : DefaultRange(members);
  range.log = !request.linear_time;
  // A linear axis without --from starts at 0 s, which a logarithmic axis could not.
  if (request.linear_time && !request.range.from) {
    range.from = GivenTime{0, "0 s"};
  }
  range.steps = request.range.steps;
  std::string error;
  const std::vector<GivenTime> times = RangeTimes(range, kDefaultPlotSteps, &error);
  if (times.empty()) {
    context.messages.Say(error);
    return kExitUsage;
  }
  // The work bound is the number of times multiplied by the solutions per time, which depend on
  // the start and the chain's size.
  if (!WithinWorkBound(context, static_cast<long long>(times.size()) *
                                    SourceSolutionsPerTime(start, DecayChain.MemberCount)))
    return kExitUsage;

  const DecayChainRecord& chain = DecayChain;
  plot->title = "Decay chain of " + analysis.parent;
  if (start.aged)
    plot->title += std::string(start.equilibrium ? ", at equilibrium" : "") + ", aged " + start.age.text +
                   " at time 0";
  // The report time is marked on the time axis with the label "100 y".
  plot->mark_time = kReportTime;
  plot->mark_label = "100 y";
  plot->caption.push_back(DataSetLine(data_set));
  if (data_set.demonstration) plot->caption.emplace_back(kDemonstrationNote);
  const GivenTime unit = AxisUnit(request, times.back().seconds);
  plot->time_unit = unit.text;
  plot->unit_seconds = unit.seconds;
  plot->linear_time = request.linear_time;
  plot->linear_activity = request.linear_activity;
  // A --decades of 0 or less leaves the plot's own default.
  if (request.decades > 0) plot->decades = request.decades;
  for (const int i : members) {
    const std::string half_life = HalfLifeText(chain.MemberHalfLife[i], chain.MemberUnit[i]);
    // The legend label is the member's name, two spaces and its half-life text. When the half-life
    // text is empty, the name stands alone.
    plot->members.push_back(
        {TrimmedName(chain.MemberName[i]) + (half_life.empty() ? "" : "  " + half_life), {}});
  }
  // Each call adds one point in time. Every drawn member then gets its activity at that time, or 0
  // when it lies beyond the rows the solution reached.
  const auto each = [&](const GivenTime& time, const ChainAnalysis&) {
    plot->times.push_back(time.seconds);
    for (std::size_t k = 0; k < members.size(); ++k) {
      const int i = members[k];
      plot->members[k].activity.push_back(i <= chain.RowsSolved ? chain.Activity[i] : 0.0);
    }
  };
  // An aged source is solved from its age through SourceOverTimes. Otherwise the chain is solved
  // from the first time and stepped over the rest.
  if (start.aged) {
    SourceOverTimes(key, start, times, true, context.faults, each);
  } else {
    OverTimes(times, SolveAnalysedChain(times.front().seconds), each);
  }
  // The chain's notes are said once, after solving, for a single nuclide.
  for (const std::string& note : chain.Notes) context.messages.Say(std::string(Trim(note)));
  return kExitDone;
}

// The text after the last dot, with A to Z lower-cased. "pic.SVG" gives "svg" and a name without a
// dot gives "". "dir.v2/pic" gives "v2/pic", which matches no form.
std::string NameEnd(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return "";
  std::string end = path.substr(dot + 1);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end;
}

// Shared check of --out and --format. `known` says whether the form is known: from --format for
// "-", or from the name's end otherwise.
std::string CheckOut(const Request& request, std::string_view what, std::string_view ends,
                     std::string_view forms, bool known) {
  // Used only to prefix the --format message.
  const std::string command(request.command != nullptr ? request.command->name : "");
  if (request.out_path == "-") {
    if (!known)
      return "--out - writes to standard output: --format " + std::string(forms) + " says in which form";
    return "";
  }
  // When writing to a file, its name decides the form, so --format is refused there.
  if (request.Given("--format"))
    return command + " --format is only for --out - (the file's name says its form)";
  if (!known)
    return "--out names the " + std::string(what) + ": a name ending in " + std::string(ends) + ", not '" +
           request.out_path + "'";
  return "";
}

// Writes the drawn bytes to standard output for "-", else replaces the named file. kExitDone on
// success, kExitDataOrOutput on failure.
int WritePicture(const CommandContext& context, const std::string& bytes,
                 [[maybe_unused]] const std::string& what) {
  if (context.request.out_path == "-") {
    context.out.Write(bytes);
    return kExitDone;
  }
#ifdef _WIN32
  // Never reached: the Windows build refuses every picture in the commands' checks.
  context.messages.Say(PicturesNotBuilt());
  return kExitDataOrOutput;
#else
  std::string error;
  // The file named by out_file is replaced as a whole. `what` names the picture in the error.
  if (!regular_file::ReplaceWhole(context.request.out_file, bytes, &error)) {
    context.messages.Say("can't write the " + what + ": " + error);
    return kExitDataOrOutput;
  }
  return kExitDone;
#endif
}

// `most` is -1 here; the per-mode operand counts are enforced by CheckPlotOperands instead.
extern const CommandSpec kPlotCommand{
    .name = "plot",
    .operands = "NUCLIDE",
    .summary = "a picture of the chain's activities over time (SVG or PNG)",
    .usage =
        "NUCLIDE --out FILE.svg|FILE.png [OPTION]...\n"
        "NUCLIDE --out - [--format svg|png] [OPTION]...\n"
        "--dose NUCLIDE... --pathway P --concentration VALUE UNIT --out FILE [OPTION]...\n"
        "--dose NUCLIDE=VALUE... --pathway P --out FILE [OPTION]...",
    .least = 1,
    .most = -1,
    .operand = "a nuclide",
    .options = kOptions,
    .formats = "svg|png",
    .times = Times::kPlotAxis,
    .setup = {.nuclides = true, .coefficient_files = false},
    .before =
        "A picture of the activity of every chain member relative to the parent's initial activity,\n"
        "A(t)/Ao, against time, both axes logarithmic unless asked, the time in a unit fit to the\n"
        "axis, with a legend of the members and their half-lives, each member in a colour, dashes\n"
        "and marker of its own, the viewer's report time of 100 years marked and a caption naming\n"
        "the data set. SVG or PNG by the name's end.\n"
        "With --dose, the dose rate of each nuclide and of the mixture's total against time, both\n"
        "axes logarithmic, the unit in the axis's title.\n",
    .after = "The pictures come with the package tarvik-pictures.\n",
    .check = CheckPlot,
    .check_operands = CheckPlotOperands,
    .run = RunPlot,
};

}  // namespace tarvik
