#include "viewer/text/number_text.h"

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

// Significant digits kept from a very long digit run. Past them only whether anything nonzero
// followed still matters, and one sticky digit carries that to the conversion.
constexpr std::size_t kMostDigits = 800;
// An exponent is counted up to here; far beyond the range of long double either way.
constexpr long long kExponentCap = 1'000'000'000;
// What goes to the conversion: already infinity or 0 whatever digits stand before it.
constexpr long long kScaleCap = 100'000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsLeadingSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

long double ReadNumber(std::string_view text) {
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n && IsLeadingSpace(text[i])) ++i;
  bool negative = false;
  if (i < n && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }

  // value = digits x 10^scale; leading zeros are not kept, only counted.
  std::string digits;
  long long scale = 0;
  bool point = false;
  bool any_digit = false;
  bool dropped_nonzero = false;
  for (; i < n; ++i) {
    const char c = text[i];
    if (c == '.' && !point) {
      point = true;
      continue;
    }
    if (!IsDigit(c)) break;
    any_digit = true;
    if (digits.empty() && c == '0') {
      if (point) --scale;
      continue;
    }
    if (digits.size() < kMostDigits) {
      digits += c;
      if (point) --scale;
    } else {
      dropped_nonzero = dropped_nonzero || c != '0';
      if (!point) ++scale;
    }
  }
  if (!any_digit) return 0;

  // An exponent counts only with at least one digit: "1.5E+" reads as 1.5.
  if (i < n && (text[i] == 'E' || text[i] == 'e' || text[i] == 'D' || text[i] == 'd')) {
    std::size_t j = i + 1;
    bool exponent_negative = false;
    if (j < n && (text[j] == '+' || text[j] == '-')) {
      exponent_negative = text[j] == '-';
      ++j;
    }
    long long exponent = 0;
    bool exponent_digit = false;
    for (; j < n && IsDigit(text[j]); ++j) {
      exponent_digit = true;
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[j] - '0');
    }
    if (exponent_digit) scale += exponent_negative ? -exponent : exponent;
  }

  if (digits.empty()) return 0;
  if (dropped_nonzero) {
    digits += '1';
    --scale;
  }
  if (scale > kScaleCap) scale = kScaleCap;
  if (scale < -kScaleCap) scale = -kScaleCap;
  // Digits and an exponent only, no decimal point: the conversion cannot depend on the locale.
  const std::string plain = digits + "e" + std::to_string(scale);
  const long double value = std::strtold(plain.c_str(), nullptr);
  return negative ? -value : value;
}

int ReadRecordNumber(std::string_view text) {
  const long double value = ReadNumber(text);
  // Anything this far out is not a record number, and must not reach the conversion to int.
  if (!std::isfinite(value) || std::fabs(value) > 1e10L) return 0;
  long double whole = std::floor(value);
  const long double fraction = value - whole;  // exact in binary floating point
  if (fraction > 0.5L || (fraction == 0.5L && std::fmod(whole, 2.0L) != 0)) whole += 1;
  if (whole < std::numeric_limits<int>::min() || whole > std::numeric_limits<int>::max()) return 0;
  return static_cast<int>(whole);
}

std::string NumberText(long long value) {
  std::string digits = std::to_string(value);
  return value < 0 ? digits : " " + digits;
}
