#include "cli/value_readers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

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

struct Prefix {
  std::string_view symbol;
  double factor;
};
constexpr Prefix kPrefixes[] = {
    {"", 1},     {"y", 1e-24}, {"z", 1e-21},       {"a", 1e-18},       {"f", 1e-15}, {"p", 1e-12},
    {"n", 1e-9}, {"u", 1e-6},  {"\xc2\xb5", 1e-6}, {"\xce\xbc", 1e-6}, {"m", 1e-3},  {"k", 1e3},
    {"M", 1e6},  {"G", 1e9},   {"T", 1e12},        {"P", 1e15},        {"E", 1e18},
};
constexpr double kBecquerelsPerCurie = 3.7e10;

struct Per {
  std::string_view unit;
  double per_m;  // how many of them make a square or cubic metre
  bool area;
};
constexpr Per kPers[] = {
    {"m^2", 1, true},   {"m2", 1, true},         {"m\xc2\xb2", 1, true}, {"cm^2", 1e4, true},
    {"cm2", 1e4, true}, {"km^2", 1e-6, true},    {"km2", 1e-6, true},    {"m^3", 1, false},
    {"m3", 1, false},   {"m\xc2\xb3", 1, false}, {"cm^3", 1e6, false},   {"cm3", 1e6, false},
    {"L", 1e3, false},  {"l", 1e3, false},       {"mL", 1e6, false},     {"ml", 1e6, false},
};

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
  double becquerels = 0;
  for (const Prefix& prefix : kPrefixes) {
    if (activity == std::string(prefix.symbol) + "Bq") becquerels = prefix.factor;
    if (activity == std::string(prefix.symbol) + "Ci") becquerels = prefix.factor * kBecquerelsPerCurie;
  }
  if (becquerels == 0) {
    *unit_error = "'" + std::string(activity) +
                  "' is no unit of activity (Bq or Ci, with an SI prefix: kBq, MBq, uCi)";
    return std::nullopt;
  }
  for (const Per& each : kPers) {
    if (per != each.unit) continue;
    const double bq = *value * becquerels * each.per_m;
    if (!std::isfinite(bq)) {
      *unit_error = "beyond the largest concentration that can be counted";
      return std::nullopt;
    }
    return Concentration{bq, each.area, std::string(Trim(text))};
  }
  *unit_error = per.empty() ? "an activity alone is no concentration: per m^2 or per m^3 (Bq/m^3, kBq/m2)"
                            : "'/" + std::string(per) +
                                  "' is neither an area (m^2, cm^2, km^2) nor a volume (m^3, cm^3, L, mL)";
  return std::nullopt;
}

}  // namespace tarvik
