#include "viewer/text/format_mask.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

namespace {

struct NumericField {
  std::size_t begin = 0;  // first "#"
  std::size_t end = 0;    // one past the field's last character
  int integer_positions = 0;
  bool point = false;
  int decimals = 0;
  int exponent_chars = 0;  // 0 for fixed point
};

// A "." belongs to the field only inside the run of "#", with a "#" behind it; "^" only as a run
// of 3 to 6 right behind the digit positions. Anything else is literal.
std::optional<NumericField> FindNumericField(std::string_view mask) {
  const std::size_t begin = mask.find('#');
  if (begin == std::string_view::npos) return std::nullopt;
  NumericField field;
  field.begin = begin;
  std::size_t i = begin;
  while (i < mask.size() && mask[i] == '#') {
    ++field.integer_positions;
    ++i;
  }
  if (i + 1 < mask.size() && mask[i] == '.' && mask[i + 1] == '#') {
    field.point = true;
    ++i;
    while (i < mask.size() && mask[i] == '#') {
      ++field.decimals;
      ++i;
    }
  }
  std::size_t carets = 0;
  while (i + carets < mask.size() && mask[i + carets] == '^') ++carets;
  if (carets >= 3 && carets <= 6) {
    field.exponent_chars = static_cast<int>(carets);
    i += carets;
  }
  field.end = i;
  return field;
}

// The first 17 significant digits of a magnitude: value = d.dddddddddddddddd x 10^exponent.
struct Digits {
  std::string digits;
  int exponent = 0;
};

Digits FirstDigits(long double magnitude) {
  char buffer[128];
  std::snprintf(buffer, sizeof buffer, "%.16Le", magnitude);
  Digits out;
  // Digits up to the "e", whatever radix character the locale puts between them.
  const char* p = buffer;
  for (; *p != '\0' && *p != 'e'; ++p) {
    if (*p >= '0' && *p <= '9') out.digits += *p;
  }
  if (*p == 'e') out.exponent = std::atoi(p + 1);
  return out;
}

// `digits` (17 of them, the first nonzero unless the value is 0) rounded to the first `keep`,
// as a whole number of units of the last kept place. Rounding is to nearest; only a rest of
// exactly "5000..." is a half, and it goes to the even kept digit (for keep 0 the kept part is
// 0, so a half goes down). Keeping more than 17 digits appends zeros. A carry out of the first
// digit makes the result one digit longer ("999" + up gives "1000").
std::string RoundDigits(const std::string& digits, long long keep) {
  const long long count = static_cast<long long>(digits.size());
  if (keep >= count) return digits + std::string(static_cast<std::size_t>(keep - count), '0');
  if (keep < 0) return "0";
  std::string kept = digits.substr(0, static_cast<std::size_t>(keep));
  const char next = digits[static_cast<std::size_t>(keep)];
  bool up = next > '5';
  if (next == '5') {
    const bool rest_zero = digits.find_first_not_of('0', static_cast<std::size_t>(keep) + 1) ==
                           std::string::npos;
    const bool last_odd = !kept.empty() && (kept.back() - '0') % 2 == 1;
    up = !rest_zero || last_odd;
  }
  if (kept.empty()) return up ? "1" : "0";
  if (up) {
    std::size_t i = kept.size();
    while (i > 0 && kept[i - 1] == '9') kept[--i] = '0';
    if (i == 0) {
      kept.insert(kept.begin(), '1');
    } else {
      ++kept[i - 1];
    }
  }
  return kept;
}

std::string PadLeft(std::string text, std::size_t width) {
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  return text;
}

std::string FixedPoint(long double value, const NumericField& field) {
  const Digits d = FirstDigits(std::fabs(value));
  // Units of the last decimal shown.
  std::string units = RoundDigits(d.digits, static_cast<long long>(d.exponent) + 1 + field.decimals);
  const std::size_t decimals = static_cast<std::size_t>(field.decimals);
  if (units.size() < decimals + 1) units.insert(0, decimals + 1 - units.size(), '0');
  std::string whole = units.substr(0, units.size() - decimals);
  const std::size_t first = whole.find_first_not_of('0');
  whole = first == std::string::npos ? "0" : whole.substr(first);
  // A negative value needs a position for its sign; a positive one may use them all.
  std::string text = PadLeft((value < 0 ? "-" : "") + whole,
                             static_cast<std::size_t>(field.integer_positions));
  if (field.point) text += "." + units.substr(units.size() - decimals);
  return text;
}

std::string Scientific(long double value, const NumericField& field) {
  const Digits d = FirstDigits(std::fabs(value));
  const std::size_t shown = 1 + static_cast<std::size_t>(field.decimals);
  std::string mantissa = RoundDigits(d.digits, static_cast<long long>(shown));
  long long exponent = d.exponent;
  if (mantissa.size() > shown) {  // 9.9996 -> 10.000 -> 1.000 one power of ten up
    mantissa.pop_back();
    ++exponent;
  }
  // The first integer position is the sign's, blank for zero and positive values; one digit
  // stands before the point and further positions stay blank.
  std::string text = PadLeft(std::string(1, value < 0 ? '-' : ' ') + mantissa[0],
                             static_cast<std::size_t>(field.integer_positions));
  if (field.point) text += "." + mantissa.substr(1);
  // "E" and the sign take two of the reserved characters, the exponent's digits the rest, and
  // an exponent with more digits than that widens the field to the right (1e-120: "E-120").
  std::string power = std::to_string(exponent < 0 ? -exponent : exponent);
  const std::size_t least = static_cast<std::size_t>(field.exponent_chars - 2);
  if (power.size() < least) power.insert(0, least - power.size(), '0');
  text += exponent < 0 ? "E-" : "E+";
  text += power;
  return text;
}

std::string NotFinite(long double value, const NumericField& field) {
  const char* word = std::isnan(value) ? "NaN" : value < 0 ? "-Inf" : "Inf";
  return PadLeft(word, field.end - field.begin);
}

}  // namespace

std::string FormatWithMask(std::string_view mask, long double value) {
  const std::optional<NumericField> field = FindNumericField(mask);
  if (!field) return std::string(mask);
  std::string text(mask.substr(0, field->begin));
  if (!std::isfinite(value)) {
    text += NotFinite(value, *field);
  } else if (field->exponent_chars > 0) {
    text += Scientific(value, *field);
  } else {
    text += FixedPoint(value, *field);
  }
  text += mask.substr(field->end);
  return text;
}

std::string FormatWithMask(std::string_view mask, std::string_view text) {
  // "\", blanks, "\": the width counts both backslashes.
  for (std::size_t open = mask.find('\\'); open != std::string_view::npos; open = mask.find('\\', open + 1)) {
    std::size_t close = open + 1;
    while (close < mask.size() && mask[close] == ' ') ++close;
    if (close >= mask.size() || mask[close] != '\\') continue;
    const std::size_t width = close + 1 - open;
    std::string out(mask.substr(0, open));
    out += text.substr(0, width);
    if (text.size() < width) out.append(width - text.size(), ' ');
    out += mask.substr(close + 1);
    return out;
  }
  return std::string(mask);
}
