#include "cli/value_readers.h"

#include <bit>
#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <cstdint>
#include <cstdio>
#include <span>

#include "cli/name_matching.h"
#include "viewer/text/blanks.h"
#include "viewer/text/time_units.h"

namespace tarvik {
namespace {

std::string TimeUnitCodes() {
  std::vector<std::string> codes;
  for (const TimeUnitRow& row : TimeUnit) codes.emplace_back(row.code);
  return Joined(codes, " ") + " (m is the minute, y the year of 365.2425 days)";
}

// Words people write for a time unit, and the code they mean.
struct UnitWord {
  std::string_view word;
  std::string_view code;
};
constexpr UnitWord kUnitWords[] = {
    {"sec", "s"},    {"secs", "s"},    {"second", "s"}, {"seconds", "s"}, {"min", "m"},  {"mins", "m"},
    {"minute", "m"}, {"minutes", "m"}, {"hr", "h"},     {"hrs", "h"},     {"hour", "h"}, {"hours", "h"},
    {"day", "d"},    {"days", "d"},    {"a", "y"},      {"yr", "y"},      {"yrs", "y"},  {"year", "y"},
    {"years", "y"},  {"Y", "y"},       {"kyr", "ky"},   {"My", "my"},     {"Myr", "my"}, {"Gy", "gy"},
    {"Gyr", "gy"},   {"S", "s"},       {"H", "h"},      {"D", "d"},       {"MS", "ms"},  {"Ms", "ms"},
    {"US", "us"},    {"NS", "ns"},
};

// The times a text in one time unit can say: a value v read as a double, times the unit's
// seconds, as ReadReportTime reads it. That time rises with v, but where the unit is below 1 and
// the times are tiny, many values in a row say one time: the values are searched by halves, in
// the order of their bits (which is theirs, for doubles not below 0).
class UnitTimes {
 public:
  explicit UnitTimes(double unit) : unit_(unit) {}
  double Seconds(double value) const { return value * unit_; }
  // The smallest value whose time is after `seconds`; nullopt when it would not be finite.
  std::optional<double> After(double seconds) const {
    // The first value whose time is after `seconds`, among those of finite times.
    const std::uint64_t found = FirstWhere([&](double v) { return Seconds(v) > seconds; });
    const double value = std::bit_cast<double>(found);
    if (!std::isfinite(Seconds(value))) return std::nullopt;
    return value;
  }
  // The largest value whose time is before `seconds`; nullopt when there is none.
  std::optional<double> Before(double seconds) const {
    const std::uint64_t found = FirstWhere([&](double v) { return !(Seconds(v) < seconds); });
    if (found == 0) return std::nullopt;
    return std::bit_cast<double>(found - 1);
  }

 private:
  // The bits of the first double from 0 up to infinity for which `holds` does (infinity's when
  // none below it does); `holds` must stay true once it is.
  template <typename Holds>
  static std::uint64_t FirstWhere(Holds holds) {
    std::uint64_t low = 0, high = std::bit_cast<std::uint64_t>(HUGE_VAL);
    while (low < high) {
      const std::uint64_t middle = low + (high - low) / 2;
      if (holds(std::bit_cast<double>(middle))) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return low;
  }

  double unit_;
};

// `value` with `digits` significant digits, or as the shortest text that reads back as it (0).
std::string ValueText(double value, int digits) {
  char text[64];
  if (digits > 0) {
    std::snprintf(text, sizeof text, "%.*g", digits, value);
    return text;
  }
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

// A unit as an exact factor: mantissa x 10^exponent / divisor, each part exact in a double, so
// that a value in the unit is converted with one rounding (in long double, then to double): 3
// pCi/L are 111 Bq/m^3, 100 uSv are 1e-4 Sv and 3 ft are 0.9144 m, as their definitions say, not
// 110.99999999999999 or 9.999999999999999e-05 as a product of inexact factors would make them.
struct ExactFactor {
  long double mantissa = 1;
  int exponent = 0;
  long double divisor = 1;
};

// `value` in the unit `factor` gives, rounded once; infinite beyond the largest double.
double InBaseUnit(double value, const ExactFactor& factor) {
  long double power = 1;
  for (int k = 0; k < std::abs(factor.exponent); ++k) power *= 10;
  long double x = static_cast<long double>(value) * factor.mantissa;
  x = factor.exponent >= 0 ? x * power : x / power;
  x /= factor.divisor;
  if (std::fabs(x) > static_cast<long double>(DBL_MAX)) return x > 0 ? HUGE_VAL : -HUGE_VAL;
  return static_cast<double>(x);
}

struct Prefix {
  std::string_view symbol;
  int exponent;
};
constexpr Prefix kPrefixes[] = {
    {"", 0},   {"y", -24}, {"z", -21},       {"a", -18},       {"f", -15}, {"p", -12},
    {"n", -9}, {"u", -6},  {"\xc2\xb5", -6}, {"\xce\xbc", -6}, {"m", -3},  {"k", 3},
    {"M", 6},  {"G", 9},   {"T", 12},        {"P", 15},        {"E", 18},
};
// A curie is 3.7e10 Bq, 37 x 10^9; a disintegration per minute a sixtieth of a becquerel.
constexpr int kCurieMantissa = 37;
constexpr int kCurieExponent = 9;
constexpr int kDpmPerBecquerel = 60;

enum class PerWhat { kArea, kVolume, kMass };
struct Per {
  std::string_view unit;
  int exponent;  // 10^exponent of them make a square or cubic metre, or a kilogram
  PerWhat what;
};
constexpr Per kPers[] = {
    {"m^2", 0, PerWhat::kArea},         {"m2", 0, PerWhat::kArea},     {"m\xc2\xb2", 0, PerWhat::kArea},
    {"cm^2", 4, PerWhat::kArea},        {"cm2", 4, PerWhat::kArea},    {"km^2", -6, PerWhat::kArea},
    {"km2", -6, PerWhat::kArea},        {"m^3", 0, PerWhat::kVolume},  {"m3", 0, PerWhat::kVolume},
    {"m\xc2\xb3", 0, PerWhat::kVolume}, {"cm^3", 6, PerWhat::kVolume}, {"cm3", 6, PerWhat::kVolume},
    {"L", 3, PerWhat::kVolume},         {"l", 3, PerWhat::kVolume},    {"mL", 6, PerWhat::kVolume},
    {"ml", 6, PerWhat::kVolume},        {"kg", 0, PerWhat::kMass},     {"g", 3, PerWhat::kMass},
};

// The activity unit `symbol` (Bq, Ci or dpm with an SI prefix) as a factor to becquerels, or
// nullopt when it is none of them.
std::optional<ExactFactor> ActivityFactor(std::string_view symbol) {
  for (const Prefix& prefix : kPrefixes) {
    if (symbol == std::string(prefix.symbol) + "Bq") return ExactFactor{1, prefix.exponent, 1};
    if (symbol == std::string(prefix.symbol) + "Ci")
      return ExactFactor{kCurieMantissa, prefix.exponent + kCurieExponent, 1};
    if (symbol == std::string(prefix.symbol) + "dpm")
      return ExactFactor{1, prefix.exponent, kDpmPerBecquerel};
  }
  return std::nullopt;
}

constexpr std::string_view kActivityUnits = "Bq, Ci or dpm, with an SI prefix: kBq, MBq, uCi";

// "VALUE UNIT" or "VALUEUNIT" with a unit of `units` and a value above 0: the value times the
// unit's factor. nullopt with what is wrong in `error`, for `what` ("a density").
struct UnitFactor {
  std::string_view unit;
  ExactFactor factor;
};
std::optional<GivenValue> ReadWithUnit(std::string_view text, std::span<const UnitFactor> units,
                                       std::string_view what, std::string_view listed, bool zero_allowed,
                                       std::string* error) {
  std::string_view unit;
  const std::optional<double> value = LeadingNumber(text, &unit);
  if (!value) {
    *error = "needs a value and a unit (" + std::string(listed) + ")";
    return std::nullopt;
  }
  if (*value < 0 || (*value == 0 && !zero_allowed)) {
    *error = std::string(what) + (zero_allowed ? " can't be negative" : " must be above 0");
    return std::nullopt;
  }
  if (unit.empty()) {
    *error = "has no unit (" + std::string(listed) + ")";
    return std::nullopt;
  }
  for (const UnitFactor& each : units) {
    if (unit != each.unit) continue;
    const double in_base = InBaseUnit(*value, each.factor);
    if (!std::isfinite(in_base)) {
      *error = "beyond the largest " + std::string(what.substr(what.find(' ') + 1)) + " that can be counted";
      return std::nullopt;
    }
    return GivenValue{in_base, std::string(Trim(text))};
  }
  *error = "'" + std::string(unit) + "' is no unit of " + std::string(what.substr(what.find(' ') + 1)) +
           " (" + std::string(listed) + ")";
  return std::nullopt;
}

// A line of a file as a message quotes it: cut to 60 characters.
std::string ShownLine(std::string_view line) {
  constexpr std::size_t kLongest = 60;
  return line.size() <= kLongest ? std::string(line) : std::string(line.substr(0, kLongest)) + "...";
}

// The days from 1970-01-01 to the given day of the proleptic Gregorian calendar.
long long DaysFromCivil(int year, int month, int day) {
  const int y = month <= 2 ? year - 1 : year;
  const int era = (y >= 0 ? y : y - 399) / 400;
  const int year_of_era = y - era * 400;
  const int day_of_year = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
  const int day_of_era = year_of_era * 365 + year_of_era / 4 - year_of_era / 100 + day_of_year;
  return static_cast<long long>(era) * 146097 + day_of_era - 719468;
}

bool IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

}  // namespace

std::optional<double> LeadingNumber(std::string_view text, std::string_view* rest) {
  text = Trim(text);
  double value = 0;
  const char* end = text.data() + text.size();
  auto [after, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || !std::isfinite(value)) return std::nullopt;
  *rest = Trim(std::string_view(after, static_cast<std::size_t>(end - after)));
  return value;
}

bool IsNumber(std::string_view text) {
  std::string_view rest;
  return LeadingNumber(text, &rest) && rest.empty();
}

std::optional<double> TimeUnitSeconds(std::string_view code) {
  for (const TimeUnitRow& row : TimeUnit) {
    if (row.code == code) return row.seconds;
  }
  return std::nullopt;
}

bool ReadReportTime(std::string_view text, double* seconds) {
  std::string_view code;
  const std::optional<double> value = LeadingNumber(text, &code);
  if (!value || *value < 0) return false;
  const std::optional<double> unit = TimeUnitSeconds(code);
  if (!unit) return false;
  const double product = *value * *unit;
  if (!std::isfinite(product)) return false;
  *seconds = product;
  return true;
}

std::string TimeError(std::string_view name, std::string_view text) {
  std::string_view code;
  const std::optional<double> value = LeadingNumber(text, &code);
  const std::string given = std::string(name) + " '" + std::string(Trim(text)) + "'";
  if (!value)
    return std::string(name) + " needs a value and a unit code (such as 10 d or 1e3 y), not '" +
           std::string(text) + "'";
  if (*value < 0) return given + ": a time can't be negative";
  if (code.empty()) return given + " has no unit code; the codes are " + TimeUnitCodes();
  if (TimeUnitSeconds(code)) return given + " is beyond the longest time that can be counted";
  std::string message = given + ": '" + std::string(code) + "' is no unit code";
  for (const UnitWord& word : kUnitWords) {
    if (word.word == code) message += " (did you mean " + std::string(word.code) + "?)";
  }
  return message + "; the codes are " + TimeUnitCodes();
}

std::vector<GivenTime> RangeTimes(const TimeRange& range, int default_steps, std::string* error) {
  const int steps = range.steps > 0 ? range.steps : default_steps;
  const GivenTime& from = *range.from;
  const GivenTime& to = *range.to;
  std::string_view code_view;
  LeadingNumber(to.text, &code_view);
  const std::string code(code_view);
  const UnitTimes unit(TimeUnitSeconds(code).value_or(1));

  // The latest each time between the ends may be and still leave a time that can be said for
  // each one after it: from the end down, the latest time before the next one's latest.
  std::vector<double> latest_value(static_cast<std::size_t>(steps) + 1, 0);
  std::vector<double> latest(static_cast<std::size_t>(steps) + 1, to.seconds);
  int room = 1;  // the distinct times found from --to down, --to included
  for (int k = steps - 1; k >= 1; --k) {
    const std::optional<double> value = unit.Before(latest[static_cast<std::size_t>(k) + 1]);
    if (!value || !(unit.Seconds(*value) > from.seconds)) break;
    latest_value[static_cast<std::size_t>(k)] = *value;
    latest[static_cast<std::size_t>(k)] = unit.Seconds(*value);
    ++room;
  }
  if (room < steps || !(latest[1] > from.seconds)) {
    if (error != nullptr) {
      const int distinct = room + (from.seconds < to.seconds ? 1 : 0);
      *error = "--from " + from.text + " and --to " + to.text + " are too close together for " +
               std::to_string(steps) + (steps == 1 ? " step" : " steps") + ": only " +
               std::to_string(distinct) + " distinct " + (distinct == 1 ? "time lies" : "times lie") +
               " from one to the other, not " + std::to_string(steps + 1) +
               "; give fewer --steps or a wider range";
    }
    return {};
  }

  std::vector<GivenTime> times;
  times.reserve(static_cast<std::size_t>(steps) + 1);
  times.push_back(from);
  for (int k = 1; k < steps; ++k) {
    double seconds;
    if (range.log) {
      const double low = std::log(from.seconds), high = std::log(to.seconds);
      seconds = std::exp(low + (high - low) * k / steps);
    } else {
      seconds = from.seconds + (to.seconds - from.seconds) * k / steps;
    }
    const double after = times.back().seconds;
    const double last = latest[static_cast<std::size_t>(k)];
    // Six digits in the unit of --to, and the time is the one they say: the same numbers come
    // back when that time is asked for alone. More digits only where six say no time between
    // the one before and the latest this one may be.
    GivenTime time{0, ""};
    for (int digits = 6; digits <= 17 && time.text.empty(); ++digits) {
      const std::string text = ValueText(seconds / unit.Seconds(1), digits) + " " + code;
      double said = 0;
      if (ReadReportTime(text, &said) && said > after && said <= last) time = {said, text};
    }
    if (time.text.empty()) {
      // The even step falls outside what is left: the nearest time that can be said.
      const std::optional<double> next = unit.After(after);
      const double value = seconds <= after && next ? *next : latest_value[static_cast<std::size_t>(k)];
      time = {unit.Seconds(value), ValueText(value, 0) + " " + code};
    }
    times.push_back(std::move(time));
  }
  times.push_back(to);
  return times;
}

std::optional<Concentration> ReadConcentration(std::string_view text, std::string* unit_error) {
  std::string_view unit;
  const std::optional<double> value = LeadingNumber(text, &unit);
  if (!value) return std::nullopt;
  if (*value < 0) {
    *unit_error = "a concentration can't be negative";
    return std::nullopt;
  }
  if (unit.empty()) return std::nullopt;
  const std::size_t slash = unit.find('/');
  const std::string_view activity = Trim(unit.substr(0, slash));
  const std::string_view per = slash == std::string_view::npos ? std::string_view()
                                                               : Trim(unit.substr(slash + 1));
  std::optional<ExactFactor> factor = ActivityFactor(activity);
  if (!factor) {
    *unit_error = "'" + std::string(activity) + "' is no unit of activity (" + std::string(kActivityUnits) +
                  ")";
    return std::nullopt;
  }
  for (const Per& each : kPers) {
    if (per != each.unit) continue;
    factor->exponent += each.exponent;
    const double bq = InBaseUnit(*value, *factor);
    if (!std::isfinite(bq)) {
      *unit_error = "beyond the largest concentration that can be counted";
      return std::nullopt;
    }
    Concentration read;
    read.value = bq;
    read.per_area = each.what == PerWhat::kArea;
    read.text = std::string(Trim(text));
    read.per_mass = each.what == PerWhat::kMass;
    read.given = *value;
    read.unit = std::string(unit);
    return read;
  }
  *unit_error = per.empty() ? "an activity alone is no concentration: per m^2, per m^3 or per kg (Bq/m^3, "
                              "kBq/m2, Bq/kg)"
                            : "'/" + std::string(per) +
                                  "' is neither an area (m^2, cm^2, km^2), a volume (m^3, cm^3, L, mL) nor a "
                                  "mass (kg, g)";
  return std::nullopt;
}

std::optional<Concentration> ReadActivity(std::string_view text, std::string* unit_error) {
  std::string_view unit;
  const std::optional<double> value = LeadingNumber(text, &unit);
  if (!value) return std::nullopt;
  if (*value < 0) {
    *unit_error = "an activity can't be negative";
    return std::nullopt;
  }
  if (unit.empty()) return std::nullopt;
  if (unit.find('/') != std::string_view::npos) {
    *unit_error = "a point source's activity is in Bq, Ci or dpm alone, not per area, volume or mass";
    return std::nullopt;
  }
  const std::optional<ExactFactor> factor = ActivityFactor(unit);
  if (!factor) {
    *unit_error = "'" + std::string(unit) + "' is no unit of activity (" + std::string(kActivityUnits) + ")";
    return std::nullopt;
  }
  const double becquerels = InBaseUnit(*value, *factor);
  if (!std::isfinite(becquerels)) {
    *unit_error = "beyond the largest activity that can be counted";
    return std::nullopt;
  }
  Concentration read;
  read.value = becquerels;
  read.text = std::string(Trim(text));
  read.activity_alone = true;
  read.given = *value;
  read.unit = std::string(unit);
  return read;
}

std::optional<GivenValue> ReadSoilDensity(std::string_view text, std::string* error) {
  static constexpr UnitFactor kUnits[] = {
      {"g/cm3", {1, 3, 1}}, {"g/cm^3", {1, 3, 1}}, {"g/cm\xc2\xb3", {1, 3, 1}},
      {"kg/m3", {1, 0, 1}}, {"kg/m^3", {1, 0, 1}}, {"kg/m\xc2\xb3", {1, 0, 1}},
  };
  return ReadWithUnit(text, kUnits, "a density", "g/cm3 or kg/m3, such as 1.6 g/cm3", false, error);
}

std::optional<GivenValue> ReadDistance(std::string_view text, std::string* error) {
  // The foot is 0.3048 m and the inch 0.0254 m exactly.
  static constexpr UnitFactor kUnits[] = {
      {"m", {1, 0, 1}},  {"cm", {1, -2, 1}},    {"mm", {1, -3, 1}},
      {"km", {1, 3, 1}}, {"ft", {3048, -4, 1}}, {"in", {254, -4, 1}},
  };
  return ReadWithUnit(text, kUnits, "a distance", "m, cm, mm, km, ft or in, such as 1 m", true, error);
}

namespace {

// A dose unit, Sv or rem with an SI prefix, as a factor to sieverts; a rem is 0.01 Sv.
std::optional<ExactFactor> DoseFactor(std::string_view symbol) {
  for (const Prefix& prefix : kPrefixes) {
    if (symbol == std::string(prefix.symbol) + "Sv") return ExactFactor{1, prefix.exponent, 1};
    if (symbol == std::string(prefix.symbol) + "rem") return ExactFactor{1, prefix.exponent - 2, 1};
  }
  return std::nullopt;
}

constexpr std::string_view kDoseUnits = "Sv or rem with an SI prefix, such as 1 mSv or 100 mrem";

// A dose, or with `rate` a dose per s, h, d or y: in Sv or Sv/s.
std::optional<GivenValue> ReadDoseOrRate(std::string_view text, bool rate, std::string* error) {
  std::string_view unit;
  const std::optional<double> value = LeadingNumber(text, &unit);
  const std::string_view what = rate ? "a dose rate" : "a dose";
  const std::string listed = rate ? "a dose per s, h, d or y, such as 10 uSv/h or 100 mrem/y"
                                  : std::string(kDoseUnits);
  if (!value || unit.empty()) {
    *error = "needs a value and a unit (" + listed + ")";
    return std::nullopt;
  }
  if (!(*value > 0)) {
    *error = std::string(what) + " must be above 0";
    return std::nullopt;
  }
  const std::size_t slash = unit.find('/');
  if (rate != (slash != std::string_view::npos)) {
    *error = "'" + std::string(unit) + "' is no unit of " + std::string(what.substr(2)) + " (" + listed + ")";
    return std::nullopt;
  }
  std::optional<ExactFactor> factor = DoseFactor(Trim(unit.substr(0, slash)));
  if (!factor) {
    *error = "'" + std::string(Trim(unit.substr(0, slash))) + "' is no unit of dose (" +
             std::string(kDoseUnits) + ")";
    return std::nullopt;
  }
  if (rate) {
    const std::string_view per_code = Trim(unit.substr(slash + 1));
    const std::optional<double> per = PerSeconds(per_code);
    if (!per) {
      *error = "'/" + std::string(per_code) + "' is none of /s, /h, /d and /y";
      return std::nullopt;
    }
    factor->divisor = *per;
  }
  const double in_base = InBaseUnit(*value, *factor);
  if (!std::isfinite(in_base)) {
    *error = "beyond the largest " + std::string(what.substr(2)) + " that can be counted";
    return std::nullopt;
  }
  return GivenValue{in_base, std::string(Trim(text))};
}

}  // namespace

std::optional<GivenValue> ReadDose(std::string_view text, std::string* error) {
  return ReadDoseOrRate(text, false, error);
}

std::optional<GivenValue> ReadDoseRate(std::string_view text, std::string* error) {
  return ReadDoseOrRate(text, true, error);
}

std::optional<double> PerSeconds(std::string_view code) {
  for (const std::string_view each : {"s", "h", "d", "y"}) {
    if (code == each) return TimeUnitSeconds(code);
  }
  return std::nullopt;
}

std::optional<GivenDate> ReadIsoDate(std::string_view text, std::string* error) {
  const std::string_view date = Trim(text);
  // YYYY-MM-DD, or the same without the dashes.
  const bool extended = date.size() == 10 && date[4] == '-' && date[7] == '-';
  const bool basic = date.size() == 8;
  auto digits = [&](std::size_t from, std::size_t count, int* number) {
    *number = 0;
    for (std::size_t k = from; k < from + count; ++k) {
      if (date[k] < '0' || date[k] > '9') return false;
      *number = *number * 10 + (date[k] - '0');
    }
    return true;
  };
  int year = 0, month = 0, day = 0;
  if (!(extended || basic) || !digits(0, 4, &year) || !digits(extended ? 5 : 4, 2, &month) ||
      !digits(extended ? 8 : 6, 2, &day)) {
    *error = "is no date: a date is written YYYY-MM-DD (such as 2024-03-01)";
    return std::nullopt;
  }
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (year < 1 || month < 1 || month > 12 || day < 1 ||
      day > kDays[month - 1] + (month == 2 && IsLeapYear(year) ? 1 : 0)) {
    *error = "is no day of the calendar";
    return std::nullopt;
  }
  return GivenDate{DaysFromCivil(year, month, day), std::string(date)};
}

bool SplitAmount(std::string_view operand, std::string* name, std::string* amount) {
  const std::size_t equals = operand.find('=');
  if (equals == std::string_view::npos) return false;
  *name = std::string(Trim(operand.substr(0, equals)));
  *amount = std::string(Trim(operand.substr(equals + 1)));
  return true;
}

namespace {

// The fields of one CSV line (RFC 4180: a field in double quotes may hold commas and doubled
// quotes). False when a quote is left open or text follows a closing quote.
bool CsvFields(std::string_view line, std::vector<std::string>* fields) {
  fields->clear();
  std::string field;
  std::size_t k = 0;
  for (;;) {
    field.clear();
    if (k < line.size() && line[k] == '"') {
      for (++k;; ++k) {
        if (k >= line.size()) return false;
        if (line[k] != '"') {
          field += line[k];
        } else if (k + 1 < line.size() && line[k + 1] == '"') {
          field += '"';
          ++k;
        } else {
          ++k;
          break;
        }
      }
      if (k < line.size() && line[k] != ',') return false;
    } else {
      while (k < line.size() && line[k] != ',') field += line[k++];
    }
    fields->emplace_back(Trim(field));
    if (k >= line.size()) return true;
    ++k;  // the comma
  }
}

}  // namespace

InventoryText ReadInventoryText(std::string_view text) {
  InventoryText inventory;
  bool header = false;
  int line_number = 0;
  std::vector<std::string> fields;
  while (!text.empty()) {
    ++line_number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A byte-order mark before the header, as some spreadsheets write it.
    if (line_number == 1 && line.substr(0, 3) == "\xef\xbb\xbf") line.remove_prefix(3);
    const std::string_view trimmed = Trim(line);
    if (trimmed.empty() || trimmed.front() == '#') continue;
    auto bad = [&](const std::string& what) { inventory.errors.emplace_back(line_number, what); };
    if (!CsvFields(line, &fields)) {
      bad("a quote is not closed where it should be");
      continue;
    }
    if (!header) {
      header = true;
      std::string folded;
      for (std::size_t k = 0; k < fields.size(); ++k) folded += (k > 0 ? "," : "") + Folded(fields[k]);
      if (folded != "nuclide,value,unit")
        bad("the first row is the header nuclide,value,unit, not '" + ShownLine(line) + "'");
      continue;
    }
    if (fields.size() != 3) {
      bad(std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") +
          " where a row has 3 (nuclide,value,unit): '" + ShownLine(line) + "'");
      continue;
    }
    if (fields[0].empty() || fields[1].empty() || fields[2].empty()) {
      bad(std::string(fields[0].empty()   ? "no nuclide"
                      : fields[1].empty() ? "no value"
                                          : "no unit") +
          ": '" + ShownLine(line) + "'");
      continue;
    }
    inventory.rows.push_back({line_number, fields[0], fields[1], fields[2]});
  }
  if (!header) inventory.errors.emplace_back(0, "no header nuclide,value,unit and no rows");
  return inventory;
}

std::string DaysText(long long days) { return std::to_string(days) + " d"; }

}  // namespace tarvik
