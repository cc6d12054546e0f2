/*
 * Turns a raw request target into decoded path segments and query fields, gives back one canonical
 * spelling of it, and answers header and reason-phrase lookups. ParseTarget splits the target at
 * the first "?". It decodes each path segment with Decoded, where "+" stays as it is, and each
 * query key and value with "+" read as a blank. It stops at the first bad piece and leaves ok
 * false. CanonicalTarget writes the parsed parts back through UrlEscape, so two targets that
 * decode alike give one string.
 */
#include "cli/serve/http_message.h"

namespace tarvik::serve {
namespace {

// The value of one hexadecimal digit in either case, 0 to 15; -1 for any other character, which
// Decoded treats as a malformed escape.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// %XX (and, in a query, "+" for a blank) decoded; nullopt for a "%" not followed by two
// hexadecimal digits.
std::optional<std::string> Decoded(std::string_view text, bool query) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+' && query) {
      out.push_back(' ');
    } else if (c == '%') {
      // Each half is range-checked before it is read, so a lone "%" or a "%4" at the end gives -1
      // and the whole text is refused rather than kept as it is.
      const int high = i + 1 < text.size() ? HexDigit(text[i + 1]) : -1;
      const int low = i + 2 < text.size() ? HexDigit(text[i + 2]) : -1;
      if (high < 0 || low < 0) return std::nullopt;
      // Example: "%43" gives 4 * 16 + 3 = 67, a "C". The two digits are then skipped by i += 2
      // together with the loop's own ++i.
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

}  // namespace

// A linear scan with an exact, case-sensitive comparison. The name must be given in lower case, as
// the headers are stored, and of duplicates the first one wins.
const std::string* HttpRequest::Header(std::string_view name) const {
  for (const auto& [key, value] : headers) {
    if (key == name) return &value;
  }
  return nullptr;
}

std::string_view StatusText(int status) {
  switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 303: return "See Other";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 408: return "Request Timeout";
    case 413: return "Content Too Large";
    case 414: return "URI Too Long";
    case 421: return "Misdirected Request";
    case 431: return "Request Header Fields Too Large";
    case 503: return "Service Unavailable";
    default: return "";
  }
}

// Only the first match counts. A field sent without "=" is found with an empty value, not nullopt.
std::optional<std::string> Target::Field(std::string_view name) const {
  for (const auto& [key, value] : query) {
    if (key == name) return value;
  }
  return std::nullopt;
}

std::vector<std::string> Target::Fields(std::string_view name) const {
  std::vector<std::string> values;
  for (const auto& [key, value] : query) {
    // Fields with an empty value, such as "?n=" or a bare "n", are skipped, so a blank form box
    // adds nothing.
    if (key == name && !value.empty()) values.push_back(value);
  }
  return values;
}

Target ParseTarget(std::string_view target) {
  Target parsed;
  const std::size_t question = target.find('?');
  const std::string_view path = target.substr(0, question);
  // A target without a leading "/", such as "*" or an absolute URL, returns here with ok still
  // false and no segments.
  if (path.empty() || path.front() != '/') return parsed;
  // The segments between the slashes; a trailing "/" is allowed, an empty segment inside is not.
  std::size_t start = 1;
  while (start < path.size()) {
    const std::size_t slash = path.find('/', start);
    const std::string_view raw = path.substr(start,
                                             slash == std::string_view::npos ? path.npos : slash - start);
    // Reached by "//" inside the path. The last segment of "/a/" is never empty, since the loop
    // ends once start reaches the end.
    if (raw.empty()) return parsed;
    const std::optional<std::string> segment = Decoded(raw, false);
    // Checked after decoding, so "%2E%2E" is refused like ".." and "%2F" cannot join two segments
    // into one. The length-3 view keeps the NUL as a third character to search for.
    if (!segment || *segment == "." || *segment == ".." ||
        segment->find_first_of(std::string_view("/\\\0", 3)) != std::string::npos)
      return parsed;
    parsed.segments.push_back(*segment);
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  if (question != std::string_view::npos) {
    std::string_view rest = target.substr(question + 1);
    while (!rest.empty()) {
      const std::size_t amp = rest.find('&');
      const std::string_view pair = rest.substr(0, amp);
      // An empty view ends the loop, so "a=1&" stops after "a=1" without adding an empty pair.
      rest = amp == std::string_view::npos ? std::string_view() : rest.substr(amp + 1);
      if (pair.empty()) continue;
      const std::size_t equals = pair.find('=');
      const std::optional<std::string> key = Decoded(pair.substr(0, equals), true);
      // A key without "=" gets an empty value: "?flag" gives {"flag", ""}.
      const std::optional<std::string> value = Decoded(
          equals == std::string_view::npos ? std::string_view() : pair.substr(equals + 1), true);
      if (!key || !value) return parsed;
      parsed.query.emplace_back(*key, *value);
    }
  }
  // Set only once every segment and field has decoded; each early return above leaves ok false.
  parsed.ok = true;
  return parsed;
}

std::string CanonicalTarget(const Target& target) {
  std::string canonical;
  // Example: segments {"nuclide", "Cs 137"} give "/nuclide/Cs%20137". A trailing slash in the
  // target leaves no mark, since it yields no segment.
  for (const std::string& segment : target.segments) canonical += "/" + UrlEscape(segment);
  if (canonical.empty()) canonical = "/";
  for (std::size_t i = 0; i < target.query.size(); ++i) {
    // Every field is written as key=value, even one sent without "=", so "?flag" and "?flag="
    // share one canonical form.
    canonical += (i == 0 ? "?" : "&") + UrlEscape(target.query[i].first) + "=" +
                 UrlEscape(target.query[i].second);
  }
  return canonical;
}

std::string UrlEscape(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      // The byte's high nibble, then its low one: a blank, 0x20, gives "%20".
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

}  // namespace tarvik::serve
