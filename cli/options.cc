#include "cli/options.h"

#include <algorithm>
#include <charconv>

#include "cli/name_matching.h"
#include "cli/value_readers.h"
#include "viewer/text/blanks.h"

namespace tarvik {

std::optional<std::string> OptionReader::TakeValue() {
  const std::string& arg = args_[at_];
  const std::size_t equals = arg.find('=');
  if (equals != std::string::npos) return arg.substr(equals + 1);
  if (at_ + 1 >= args_.size()) {
    Fail(std::string(name_) + " needs a value");
    return std::nullopt;
  }
  return args_[++at_];
}

namespace {

bool Nothing(OptionReader&, Request&) { return true; }

bool ReadData(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  if (value->empty()) return in.Fail("--data needs a folder");
  request.data_folder = *value;
  return true;
}

bool ReadFormat(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  static constexpr std::pair<std::string_view, OutputFormat> kFormats[] = {
      {"text", OutputFormat::kText}, {"csv", OutputFormat::kCsv},   {"json", OutputFormat::kJson},
      {"dot", OutputFormat::kDot},   {"svg", OutputFormat::kSvg},   {"png", OutputFormat::kPng},
      {"pdf", OutputFormat::kPdf},   {"html", OutputFormat::kHtml},
  };
  for (const auto& [name, format] : kFormats) {
    if (*value == name) {
      request.format = format;
      return true;
    }
  }
  return in.Fail(
      "--format is text, csv or json (or for chain dot, svg, png or pdf; for report html or pdf), not '" +
      *value + "'");
}

void AddSorted(std::vector<int>& list, int value) {
  auto at = std::lower_bound(list.begin(), list.end(), value);
  if (at == list.end() || *at != value) list.insert(at, value);
}

// --pathway, --age, --organ: a choice matched by name (or number), added to the list.
template <int (*Number)(std::string_view), std::vector<int> Request::*list>
bool ReadChoice(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  const int number = Number(*value);
  if (number == 0) return in.Fail(UnmatchedChoice(in.name(), *value));
  AddSorted(request.*list, number);
  return true;
}

// A time as "VALUE UNIT": in the option's value, or with the unit in the argument after it.
std::optional<GivenTime> ReadTimeValue(OptionReader& in) {
  const auto value = in.TakeValue();
  if (!value) return std::nullopt;
  GivenTime time{0, *value};
  if (ReadReportTime(time.text, &time.seconds)) return time;
  // "--time 10 d" or "--time=10 d": the unit may be the next argument.
  if (IsNumber(time.text) && in.Next() != nullptr) {
    const std::string joined = time.text + " " + *in.Next();
    if (ReadReportTime(joined, &time.seconds)) {
      in.Take();
      time.text = joined;
      return time;
    }
    in.Fail(TimeError(in.name(), joined));
    return std::nullopt;
  }
  in.Fail(TimeError(in.name(), time.text));
  return std::nullopt;
}

bool ReadTime(OptionReader& in, Request& request) {
  auto time = ReadTimeValue(in);
  if (!time) return false;
  request.times.push_back(*time);
  return true;
}

std::optional<GivenTime>& FromOf(Request& r) { return r.range.from; }
std::optional<GivenTime>& ToOf(Request& r) { return r.range.to; }
std::optional<GivenTime>& LongerOf(Request& r) { return r.longer_than; }
std::optional<GivenTime>& ShorterOf(Request& r) { return r.shorter_than; }

template <std::optional<GivenTime>& (*Slot)(Request&)>
bool ReadTimeInto(OptionReader& in, Request& request) {
  auto time = ReadTimeValue(in);
  if (!time) return false;
  Slot(request) = *time;
  return true;
}
// --times: values, each with its unit or followed by one, until an argument that is neither;
// "1,10,100 d" as well. Values waiting for a unit take that of the next time or code met.
bool ReadTimes(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  std::vector<std::string> waiting;  // values without a unit yet
  auto take = [&](std::string_view piece) -> bool {
    piece = Trim(piece);
    if (piece.empty()) return in.Fail("--times has an empty value");
    if (IsNumber(piece)) {
      waiting.emplace_back(piece);
      return true;
    }
    std::string_view code;
    const std::optional<double> number = LeadingNumber(piece, &code);
    if (!number) code = piece;  // a unit code alone
    if (!TimeUnitSeconds(code) || (!number && waiting.empty())) {
      return in.Fail(TimeError("--times", number || waiting.empty()
                                              ? std::string(piece)
                                              : waiting.back() + " " + std::string(piece)));
    }
    for (const std::string& each : waiting) {
      GivenTime time{0, each + " " + std::string(code)};
      if (!ReadReportTime(time.text, &time.seconds)) return in.Fail(TimeError("--times", time.text));
      request.times.push_back(time);
    }
    waiting.clear();
    if (number) {
      GivenTime time{0, std::string(piece)};
      if (!ReadReportTime(time.text, &time.seconds)) return in.Fail(TimeError("--times", time.text));
      request.times.push_back(time);
    }
    if (request.times.size() > static_cast<std::size_t>(kMostTimes))
      return in.Fail("--times takes at most " + std::to_string(kMostTimes) + " times; give fewer");
    return true;
  };
  auto take_all = [&](const std::string& text) -> bool {
    std::size_t start = 0;
    for (;;) {
      const std::size_t comma = text.find(',', start);
      if (!take(std::string_view(text).substr(start, comma - start))) return false;
      if (comma == std::string::npos) return true;
      start = comma + 1;
    }
  };
  if (!take_all(*value)) return false;
  // The arguments after it, while they are values, times or (after values) a unit code.
  while (const std::string* next = in.Next()) {
    const std::string first = next->substr(0, next->find(','));
    std::string_view code;
    const std::optional<double> number = LeadingNumber(first, &code);
    const bool part = number ? code.empty() || TimeUnitSeconds(code).has_value()
                             : !waiting.empty() && TimeUnitSeconds(Trim(first)).has_value();
    if (!part) break;
    in.Take();
    if (!take_all(*next)) return false;
  }
  if (!waiting.empty()) {
    const std::string* next = in.Next();
    return in.Fail(TimeError("--times", next != nullptr ? waiting.back() + " " + *next : waiting.back()));
  }
  if (request.times.empty()) return in.Fail("--times needs at least one time");
  request.several_times = true;
  return true;
}

bool ReadSteps(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  int steps = 0;
  const char* end = value->data() + value->size();
  auto [after, error] = std::from_chars(value->data(), end, steps);
  if (error != std::errc() || after != end || steps < 1 || steps > kMostSteps)
    return in.Fail("--steps is a whole number from 1 to " + std::to_string(kMostSteps) + ", not '" + *value +
                   "'");
  request.range.steps = steps;
  return true;
}

bool ReadLog(OptionReader&, Request& request) {
  request.range.log = true;
  return true;
}

bool ReadAll(OptionReader&, Request& request) {
  request.all = true;
  return true;
}

bool ReadConcentrationValue(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  std::string text = *value;
  std::string unit_error;
  std::optional<Concentration> read = ReadConcentration(text, &unit_error);
  // "--concentration 2 kBq/m2" or "--concentration=2 kBq/m2": the unit may be the next argument.
  if (!read && IsNumber(text) && in.Next() != nullptr) {
    text += " " + *in.Next();
    unit_error.clear();
    read = ReadConcentration(text, &unit_error);
    if (read || !unit_error.empty()) in.Take();
  }
  if (!read) {
    if (!unit_error.empty()) return in.Fail("--concentration '" + text + "': " + unit_error);
    return in.Fail("--concentration needs a value and a unit (such as 1000 Bq/m^3 or 2.5 kBq/m2), not '" +
                   text + "'");
  }
  request.concentration = *read;
  return true;
}

bool ReadOut(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  if (value->empty()) return in.Fail("--out needs a file name");
  request.out_path = *value;
  return true;
}

// --time-unit: a half-life unit code, for the plot's time axis.
bool ReadTimeUnit(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  const std::optional<double> seconds = TimeUnitSeconds(Trim(*value));
  if (!seconds) return in.Fail(TimeError("--time-unit", "1 " + *value));
  request.time_unit = GivenTime{*seconds, std::string(Trim(*value))};
  return true;
}

// --linear: time, activity or both, the axes drawn linear.
bool ReadLinear(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  if (*value == "time" || *value == "both") request.linear_time = true;
  if (*value == "activity" || *value == "both") request.linear_activity = true;
  if (*value != "time" && *value != "activity" && *value != "both")
    return in.Fail("--linear is time, activity or both, not '" + *value + "'");
  return true;
}

// --decades: how far down a logarithmic activity axis goes.
bool ReadDecades(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  int decades = 0;
  const char* end = value->data() + value->size();
  auto [after, error] = std::from_chars(value->data(), end, decades);
  if (error != std::errc() || after != end || decades < 1 || decades > 400)
    return in.Fail("--decades is a whole number from 1 to 400, not '" + *value + "'");
  request.decades = decades;
  return true;
}

// --members, --mode: values between commas, added in order.
template <std::vector<std::string> Request::*list>
bool ReadList(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = value->find(',', start);
    const std::string_view piece = Trim(std::string_view(*value).substr(start, comma - start));
    if (piece.empty()) return in.Fail(std::string(in.name()) + " has an empty value in '" + *value + "'");
    (request.*list).emplace_back(piece);
    if (comma == std::string::npos) return true;
    start = comma + 1;
  }
}

// An option whose value is "VALUE UNIT" read by `read`, the unit in the value or in the next
// argument ("--distance 1 m", "--distance=1 m"), as --concentration takes it. False with the
// usage error said.
template <typename Value>
bool ReadValueAndUnit(OptionReader& in, std::optional<Value> (*read)(std::string_view, std::string*),
                      std::optional<Value>* into) {
  const auto value = in.TakeValue();
  if (!value) return false;
  std::string text = *value;
  std::string error;
  std::optional<Value> got = read(text, &error);
  if (!got && IsNumber(text) && in.Next() != nullptr && !in.Next()->starts_with("--")) {
    std::string joined = text + " " + *in.Next();
    std::string joined_error;
    got = read(joined, &joined_error);
    in.Take();
    text = std::move(joined);
    error = std::move(joined_error);
  }
  if (!got) return in.Fail(std::string(in.name()) + " '" + text + "': " + error);
  *into = std::move(got);
  return true;
}

bool ReadInventory(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  if (value->empty()) return in.Fail("--inventory needs a file name");
  request.inventory = *value;
  return true;
}

bool ReadSoilDensityValue(OptionReader& in, Request& request) {
  return ReadValueAndUnit(in, ReadSoilDensity, &request.soil_density);
}
bool ReadDistanceValue(OptionReader& in, Request& request) {
  return ReadValueAndUnit(in, ReadDistance, &request.distance);
}
bool ReadTargetDose(OptionReader& in, Request& request) {
  return ReadValueAndUnit(in, ReadDose, &request.target_dose);
}
bool ReadTimeToDose(OptionReader& in, Request& request) {
  return ReadValueAndUnit(in, ReadDose, &request.time_to_dose);
}
bool ReadTargetRate(OptionReader& in, Request& request) {
  return ReadValueAndUnit(in, ReadDoseRate, &request.target_rate);
}

bool ReadDoseUnit(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  for (const std::string_view unit : {"Sv", "rem", "Gy", "rad"}) {
    if (*value != unit) continue;
    request.dose_units.rem = unit == "rem" || unit == "rad";
    request.dose_units.named = *value;
    return true;
  }
  return in.Fail("--dose-unit is Sv or rem (for point also Gy or rad), not '" + *value + "'");
}

bool ReadPer(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  const std::optional<double> seconds = PerSeconds(*value);
  if (!seconds)
    return in.Fail("--per is s, h, d or y (a rate per second, hour, day or year), not '" + *value + "'");
  request.dose_units.per = *value;
  request.dose_units.per_seconds = *seconds;
  return true;
}

bool ReadEquilibrium(OptionReader&, Request& request) {
  request.equilibrium = true;
  return true;
}

bool ReadDoseFlag(OptionReader&, Request& request) {
  request.dose = true;
  return true;
}

template <std::optional<GivenDate> Request::*date>
bool ReadDate(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  std::string error;
  std::optional<GivenDate> read = ReadIsoDate(*value, &error);
  if (!read) return in.Fail(std::string(in.name()) + " '" + *value + "' " + error);
  request.*date = std::move(read);
  return true;
}

std::optional<GivenTime>& SourceAgeOf(Request& r) { return r.source_age; }
std::optional<GivenTime>& OverOf(Request& r) { return r.over; }

// serve's --port: 0 (any free port) to 65535.
bool ReadPort(OptionReader& in, Request& request) {
  const auto value = in.TakeValue();
  if (!value) return false;
  int port = 0;
  const char* end = value->data() + value->size();
  auto [after, error] = std::from_chars(value->data(), end, port);
  if (value->empty() || error != std::errc() || after != end || port < 0 || port > 65535)
    return in.Fail("--port is a whole number from 0 (any free port) to 65535, not '" + *value + "'");
  request.port = port;
  return true;
}

bool ReadOpen(OptionReader&, Request& request) {
  request.open = true;
  return true;
}

}  // namespace

const OptionSpec kDataOption{"--data", "-d", "DIR", false, false, ReadData};
const OptionSpec kHelpOption{"--help", "-h", "", true, false, Nothing};
const OptionSpec kVersionOption{"--version", "", "", true, false, Nothing};
const OptionSpec kFormatOption{"--format", "-f", "FORMAT", false, false, ReadFormat};
const OptionSpec kPathwayOption{"--pathway", "",    "NAME|NUMBER",
                                true,        false, ReadChoice<PathwayNumber, &Request::pathways>};
const OptionSpec kAgeOption{"--age", "", "NAME", true, false, ReadChoice<AgeNumber, &Request::ages>};
const OptionSpec kOrganOption{"--organ", "", "LABEL", true, false, ReadChoice<OrganNumber, &Request::organs>};
const OptionSpec kTimeOption{"--time", "-t", "VALUE UNIT", false, true, ReadTime};
const OptionSpec kTimesOption{"--times", "", "VALUE... UNIT", false, false, ReadTimes};
const OptionSpec kFromOption{"--from", "", "VALUE UNIT", false, true, ReadTimeInto<FromOf>};
const OptionSpec kToOption{"--to", "", "VALUE UNIT", false, true, ReadTimeInto<ToOf>};
const OptionSpec kStepsOption{"--steps", "", "N", false, false, ReadSteps};
const OptionSpec kLogOption{"--log", "", "", false, false, ReadLog};
const OptionSpec kConcentrationOption{"--concentration",     "", "VALUE UNIT", false, false,
                                      ReadConcentrationValue};
const OptionSpec kOutOption{"--out", "-o", "FILE", false, false, ReadOut};
const OptionSpec kMembersOption{"--members", "", "NAME|NUMBER,...", true, false, ReadList<&Request::members>};
const OptionSpec kAllOption{"--all", "", "", false, false, ReadAll};
const OptionSpec kLongerThanOption{"--longer-than", "", "VALUE UNIT", false, true, ReadTimeInto<LongerOf>};
const OptionSpec kShorterThanOption{"--shorter-than", "", "VALUE UNIT", false, true, ReadTimeInto<ShorterOf>};
const OptionSpec kModeOption{"--mode", "", "MODE", true, false, ReadList<&Request::modes>};
const OptionSpec kInventoryOption{"--inventory", "", "FILE", false, false, ReadInventory};
const OptionSpec kSoilDensityOption{"--soil-density", "", "VALUE UNIT", false, false, ReadSoilDensityValue};
const OptionSpec kDoseUnitOption{"--dose-unit", "", "Sv|rem", false, false, ReadDoseUnit};
const OptionSpec kPerOption{"--per", "", "s|h|d|y", false, false, ReadPer};
const OptionSpec kSourceAgeOption{"--source-age", "", "VALUE UNIT", false, true, ReadTimeInto<SourceAgeOf>};
const OptionSpec kEquilibriumOption{"--equilibrium", "", "", false, false, ReadEquilibrium};
const OptionSpec kTargetDoseOption{"--target-dose", "", "VALUE UNIT", false, false, ReadTargetDose};
const OptionSpec kOverOption{"--over", "", "VALUE UNIT", false, true, ReadTimeInto<OverOf>};
const OptionSpec kTargetRateOption{"--target-rate", "", "VALUE UNIT", false, false, ReadTargetRate};
const OptionSpec kTimeToDoseOption{"--time-to-dose", "", "VALUE UNIT", false, false, ReadTimeToDose};
const OptionSpec kMeasuredOption{"--measured", "", "DATE", false, false, ReadDate<&Request::measured>};
const OptionSpec kOnOption{"--on", "", "DATE", false, false, ReadDate<&Request::on>};
const OptionSpec kDistanceOption{"--distance", "", "VALUE UNIT", false, false, ReadDistanceValue};
const OptionSpec kDoseOption{"--dose", "", "", false, false, ReadDoseFlag};
const OptionSpec kPortOption{"--port", "", "N", false, false, ReadPort};
const OptionSpec kOpenOption{"--open", "", "", false, false, ReadOpen};
const OptionSpec kTimeUnitOption{"--time-unit", "", "UNIT", false, false, ReadTimeUnit};
const OptionSpec kLinearOption{"--linear", "", "time|activity|both", false, false, ReadLinear};
const OptionSpec kDecadesOption{"--decades", "", "N", false, false, ReadDecades};

std::string CheckTimes(const Request& request, bool plot_axis) {
  const TimeRange& range = request.range;
  const bool ranged = range.from || range.to;
  if (request.Given("--time") && request.Given("--times"))
    return "--time and --times can't be given together";
  if (request.measured || request.on) {
    if (!(request.measured && request.on))
      return request.measured ? "--measured needs --on" : "--on needs --measured";
    if (!request.times.empty() || ranged)
      return std::string(request.several_times ? "--times"
                         : ranged              ? "--from/--to"
                                               : "--time") +
             " and --measured/--on can't be given together: the days between the dates are the time";
    if (request.on->day < request.measured->day)
      return "--on " + request.on->text + " is before --measured " + request.measured->text +
             ": the time of the calculation starts at the measurement";
  }
  if (!request.times.empty() && ranged)
    return std::string(request.several_times ? "--times" : "--time") +
           " and --from/--to can't be given together";
  if (ranged && !(range.from && range.to)) return range.from ? "--from needs --to" : "--to needs --from";
  if (!ranged && !plot_axis && (request.Given("--steps") || request.Given("--log")))
    return std::string(request.Given("--steps") ? "--steps" : "--log") + " needs --from and --to";
  if (ranged && range.from->seconds > range.to->seconds)
    return "--from " + range.from->text + " is after --to " + range.to->text;
  if (ranged && (range.log || (plot_axis && !request.linear_time)) && !(range.from->seconds > 0))
    return std::string(plot_axis ? "a plot's time axis is logarithmic: " : "with --log, ") +
           "--from must be above 0";
  std::string error;
  if (ranged && RangeTimes(range, plot_axis ? kDefaultPlotSteps : kDefaultRangeSteps, &error).empty())
    return error;
  return "";
}

}  // namespace tarvik
