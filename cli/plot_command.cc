// `tarvik plot`: the chain's activities over time as a picture.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "cli/pictures/chain_plot.h"
#include "cli/commands.h"
#include "cli/dose_arithmetic.h"
#include "cli/options.h"
#include "cli/source_chain.h"
#include "cli/value_readers.h"
#include "viewer/chain/chain_analysis.h"
#include "viewer/chain/chain_solution.h"
#include "viewer/chain/decay_chain.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/nuclide_names.h"
#include "viewer/data/sample_data.h"
#include "viewer/text/blanks.h"

namespace tarvik {
namespace {

constexpr double kSecondsPerYear = 31556952;

std::optional<PlotFormat> FormatOfName(const std::string& path) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos) return std::nullopt;
  std::string end = path.substr(dot + 1);
  for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  if (end == "svg") return PlotFormat::kSvg;
  if (end == "png") return PlotFormat::kPng;
  return std::nullopt;
}

// The power of ten at or below `seconds` (at or above, `up`), as a time: "1e-3 s".
GivenTime Decade(double seconds, bool up) {
  const double exponent = up ? std::ceil(std::log10(seconds)) : std::floor(std::log10(seconds));
  const double value = std::pow(10.0, exponent);
  char text[32];
  std::snprintf(text, sizeof text, "1e%d s", static_cast<int>(exponent));
  return GivenTime{value, text};
}

// The default time axis: from a tenth of the shortest half-life to ten times the longest, in
// whole decades, from 1 s at the latest and to 1000 years at the earliest, so that the report
// time is always on it, and to 1e20 s at the latest.
TimeRange DefaultRange(const std::vector<int>& members) {
  double shortest = 1, longest = 1000 * kSecondsPerYear;
  for (const int i : members) {
    const std::optional<double> half_life = HalfLifeSeconds(DecayChain.MemberHalfLife[i],
                                                            DecayChain.MemberUnit[i]);
    if (!half_life) continue;
    shortest = std::min(shortest, *half_life / 10);
    longest = std::max(longest, *half_life * 10);
  }
  TimeRange range;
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
  if (context.request.members.empty()) {
    *chosen = analysis.rows;
    return true;
  }
  for (const std::string& asked : context.request.members) {
    int member = 0;
    const char* end = asked.data() + asked.size();
    if (auto [after, error] = std::from_chars(asked.data(), end, member);
        error == std::errc() && after == end) {
      if (std::find(analysis.rows.begin(), analysis.rows.end(), member) == analysis.rows.end()) member = 0;
    } else {
      member = 0;
      const std::optional<TypedNuclide> typed = ReadTypedNuclide(asked);
      for (const int i : analysis.rows) {
        if (typed && !typed->key.empty() && chain.MemberName[i] == typed->key) member = i;
      }
    }
    if (member == 0) {
      std::string names;
      for (const int i : analysis.rows)
        names += (names.empty() ? "" : ", ") + TrimmedName(chain.MemberName[i]);
      context.messages.Say("--members: '" + asked + "' is no member of " + analysis.parent + "'s chain (" +
                           names + "; or their numbers 1 to " + std::to_string(chain.MemberCount) + ")");
      return false;
    }
    if (std::find(chosen->begin(), chosen->end(), member) == chosen->end()) chosen->push_back(member);
  }
  std::sort(chosen->begin(), chosen->end());
  return true;
}

// The time axis the default range gives the chains of `entries` together: from a tenth of the
// shortest half-life of any member to ten times the longest.
TimeRange DefaultDoseRange(const std::vector<DoseEntry>& entries) {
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
  for (const double half_life : half_lives) {
    if (half_life / 10 < range.from->seconds) range.from = Decade(std::max(half_life / 10, 1e-30), false);
    if (half_life * 10 > range.to->seconds) range.to = Decade(std::min(half_life * 10, 1e20), true);
  }
  return range;
}

// plot --dose: the dose rate of each nuclide, and of the mixture, against time.
int RunDosePlot(const CommandContext& context, PlotFormat format) {
  const Request& request = context.request;
  CoefficientFileSet files;
  if (!OpenCoefficientFiles(files, context.messages)) return kExitDataOrOutput;
  const CommandContext with_files{context.request, context.out,      context.messages,
                                  context.faults,  context.nuclides, &files};
  const int pathway = request.pathways.front();
  const std::vector<int> ages = {request.ages.empty() ? kAdultAge : request.ages.front()};
  const std::vector<int> organs = {request.organs.empty() ? kEffectiveOrgan : request.organs.front()};
  const DoseScale scale = ScaleOf(request.dose_units);
  std::vector<DoseEntry> entries;
  int status = kExitDone;
  bool troubled = false;
  if (!GatherDoseEntries(with_files, pathway, &entries, &status) ||
      !FindSourceStarts(with_files, &entries, &status, &troubled))
    return status;
  const bool total = entries.size() > 1;
  if (entries.size() + (total ? 1 : 0) > static_cast<std::size_t>(kMaxPlotMembers)) {
    context.messages.Say("a plot draws at most " + std::to_string(kMaxPlotMembers) +
                         " curves: give at most " + std::to_string(kMaxPlotMembers - 1) + " nuclides, not " +
                         std::to_string(entries.size()));
    return kExitUsage;
  }

  TimeRange range = request.range.from ? request.range : DefaultDoseRange(entries);
  context.faults.Forget();
  range.log = true;
  range.steps = request.range.steps;
  std::string error;
  const std::vector<GivenTime> times = RangeTimes(range, kDefaultPlotSteps, &error);
  if (times.empty()) {
    context.messages.Say(error);
    return kExitUsage;
  }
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
  if (PathwayHasSampleCoefficients(pathway)) plot.caption = kDemonstrationNote;
  for (const GivenTime& time : times) plot.times.push_back(time.seconds);
  std::vector<std::string> notes;
  for (const DoseEntry& entry : entries) {
    PlotSeries series;
    series.label = entry.nuclide + "  " + entry.amount.text;
    std::optional<ChainCoefficients> coefficients;
    SourceOverTimes(entry.key, entry.start, times, entries.size() == 1, context.faults,
                    [&](const GivenTime&, const ChainAnalysis& at) {
                      if (!coefficients) {
                        troubled = context.faults.Tell(context.messages) > 0 || troubled;
                        coefficients = ReadChainCoefficients(files, pathway, ages, organs);
                        for (const std::string& wrong : coefficients->wrong) context.messages.Say(wrong);
                        troubled = troubled || !coefficients->wrong.empty();
                      }
                      series.activity.push_back(Tabulate(at, *coefficients, 0, 0, entry.value, scale).rate);
                      for (const std::string& note : DecayChain.Notes) {
                        const std::string line = at.parent + ": " + std::string(Trim(note));
                        if (std::find(notes.begin(), notes.end(), line) == notes.end()) notes.push_back(line);
                      }
                    });
    plot.members.push_back(std::move(series));
  }
  if (total) {
    PlotSeries sum{"Total", std::vector<double>(times.size(), 0)};
    for (std::size_t m = 0; m < entries.size(); ++m) {
      for (std::size_t k = 0; k < times.size(); ++k) sum.activity[k] += plot.members[m].activity[k];
    }
    plot.members.push_back(std::move(sum));
  }
  for (const PlotSeries& series : plot.members) {
    for (const double value : series.activity) {
      if (std::isfinite(value)) continue;
      context.messages.Say("a dose rate of " + series.label +
                           " is beyond the largest number that can be written; give a smaller amount");
      return kExitUsage;
    }
  }
  for (const std::string& note : notes) context.messages.Say(note);
  if (!WriteChainPlot(plot, format, request.out_file, &error)) {
    context.messages.Say("can't write the picture: " + error);
    return kExitDataOrOutput;
  }
  return troubled ? kExitDataOrOutput : kExitDone;
}

int RunPlot(const CommandContext& context) {
  const Request& request = context.request;
  const std::optional<PlotFormat> format = FormatOfName(request.out_path);
  if (request.dose) return RunDosePlot(context, format.value_or(PlotFormat::kSvg));
  SourceStart start;
  std::string start_error;
  if (!FindSourceStart(request, context.nuclides.front(), &start, &start_error)) {
    context.faults.Tell(context.messages);
    context.messages.Say(start_error);
    return kExitUsage;
  }
  ChainAnalysis analysis = AnalyseChain(context.nuclides.front(), kReportTime);
  const bool troubled = context.faults.Tell(context.messages) > 0;
  std::vector<int> members;
  if (!ChosenMembers(context, analysis, &members)) return kExitUsage;

  TimeRange range = request.range.from ? request.range : DefaultRange(analysis.rows);
  range.log = true;
  range.steps = request.range.steps;
  std::string error;
  const std::vector<GivenTime> times = RangeTimes(range, kDefaultPlotSteps, &error);
  if (times.empty()) {
    context.messages.Say(error);
    return kExitUsage;
  }
  if (!WithinWorkBound(context, static_cast<long long>(times.size()) *
                                    SourceSolutionsPerTime(start, DecayChain.MemberCount)))
    return kExitUsage;

  const DecayChainRecord& chain = DecayChain;
  ChainPlot plot;
  plot.title = "Decay chain of " + analysis.parent;
  if (start.aged)
    plot.title += std::string(start.equilibrium ? ", at equilibrium" : "") + ", aged " + start.age.text +
                  " at time 0";
  plot.mark_time = kReportTime;
  plot.mark_label = "100 y";
  if (DataSetHasSampleIndex()) plot.caption = kDemonstrationNote;
  for (const int i : members) {
    const std::string half_life = HalfLifeText(chain.MemberHalfLife[i], chain.MemberUnit[i]);
    plot.members.push_back(
        {TrimmedName(chain.MemberName[i]) + (half_life.empty() ? "" : "  " + half_life), {}});
  }
  const auto each = [&](const GivenTime& time, const ChainAnalysis&) {
    plot.times.push_back(time.seconds);
    for (std::size_t k = 0; k < members.size(); ++k) {
      const int i = members[k];
      plot.members[k].activity.push_back(i <= chain.RowsSolved ? chain.Activity[i] : 0.0);
    }
  };
  if (start.aged) {
    SourceOverTimes(context.nuclides.front(), start, times, true, context.faults, each);
  } else {
    OverTimes(times, SolveAnalysedChain(times.front().seconds), each);
  }
  for (const std::string& note : chain.Notes) context.messages.Say(std::string(Trim(note)));

  if (!WriteChainPlot(plot, format.value_or(PlotFormat::kSvg), request.out_file, &error)) {
    context.messages.Say("can't write the picture: " + error);
    return kExitDataOrOutput;
  }
  return troubled ? kExitDataOrOutput : kExitDone;
}

std::string CheckPlot(const Request& request) {
  if (request.out_path.empty()) return "plot: --out FILE.svg or FILE.png is needed";
  if (!FormatOfName(request.out_path))
    return "--out names the picture: a name ending in .svg or .png, not '" + request.out_path + "'";
  if (request.source_age && request.equilibrium)
    return "--source-age and --equilibrium can't be given together: the age is given or found";
  if (request.dose) {
    if (!request.members.empty()) return "--members is for the chain's picture, not for --dose";
    if (request.ages.size() > 1 || request.organs.size() > 1)
      return "plot --dose draws one age and one organ";
    return CheckDoseAmounts(request, true);
  }
  for (const char* option : {"--pathway", "--concentration", "--inventory", "--soil-density", "--age",
                             "--organ", "--dose-unit", "--per"}) {
    if (request.Given(option)) return std::string(option) + " is for plot --dose, the picture of a dose rate";
  }
  return "";
}

std::string CheckPlotOperands(const Request& request) {
  if (request.dose) return CheckDoseOperands(request, 1);
  if (request.operands.empty()) return "plot: a nuclide is needed";
  if (request.operands.size() > 1)
    return "plot takes one nuclide, not " + std::to_string(request.operands.size());
  if (request.operands.front().find('=') != std::string::npos)
    return "plot: NUCLIDE=VALUE is for plot --dose, the picture of a mixture's dose rate";
  return "";
}

constexpr CommandOption kOptions[] = {
    {&kOutOption,
     "the picture to write; a file that is there is replaced with its\n"
     "mode (and owner and group where they may be set), through a link"},
    {&kFromOption,
     "the time axis's start (default: a tenth of the shortest half-life,\n"
     "1 s at the latest)"},
    {&kToOption, "its end (default: ten times the longest, at least 1000 y and at most\n1e20 s)"},
    {&kStepsOption, "N logarithmic steps, N + 1 times (default 200, at most 10000)"},
    {&kMembersOption,
     "only these members (names or member numbers); may be given\n"
     "more than once"},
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
};

}  // namespace

extern const CommandSpec kPlotCommand{
    .name = "plot",
    .operands = "NUCLIDE",
    .summary = "a picture of the chain's activities over time (SVG or PNG)",
    .usage =
        "NUCLIDE --out FILE.svg|FILE.png [OPTION]...\n"
        "--dose NUCLIDE... --pathway P --concentration VALUE UNIT --out FILE [OPTION]...\n"
        "--dose NUCLIDE=VALUE... --pathway P --out FILE [OPTION]...",
    .least = 1,
    .most = -1,
    .operand = "a nuclide",
    .options = kOptions,
    .formats = "",
    .times = Times::kPlotAxis,
    .setup = {.nuclides = true, .coefficient_files = false},
    .before =
        "A picture of the activity of every chain member relative to the parent's initial activity,\n"
        "A(t)/Ao, against time, both axes logarithmic, with a legend of the members and their\n"
        "half-lives and the viewer's report time of 100 years marked. SVG or PNG by the name's end.\n"
        "With --dose, the dose rate of each nuclide and of the mixture's total against time, both\n"
        "axes logarithmic, the unit in the axis's title.\n",
    .after = "",
    .check = CheckPlot,
    .check_operands = CheckPlotOperands,
    .run = RunPlot,
};

}  // namespace tarvik
