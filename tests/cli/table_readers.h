// Strict readers of the two table formats for the tests: JSON as RFC 8259 has it, and CSV as
// RFC 4180 has it (quoted fields, doubled quotes; a line feed ends a record). Anything else is a
// failure with the place it was met, never a guess.
#pragma once

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// Everything written to `file` so far (a std::tmpfile the code under test wrote to).
inline std::string ReadAll(std::FILE* file) {
  // Rewinds first so reading starts at offset 0 wherever the last write left the position, then
  // appends 4096-byte pieces until fread returns 0.
  std::string text;
  std::rewind(file);
  char buffer[4096];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
  return text;
}

// The forward declaration lets the vector aliases name JsonValue; JsonValue in turn holds them
// only through shared_ptr, which accepts an incomplete type.
struct JsonValue;
using JsonArray = std::vector<JsonValue>;
using JsonObject = std::vector<std::pair<std::string, JsonValue>>;

// Every number is held as a double, and an object is a vector of pairs, so member order and
// duplicate keys are kept as written. Each accessor uses std::get, which throws
// std::bad_variant_access when the value is of another kind.
struct JsonValue {
  std::variant<std::nullptr_t, bool, double, std::string, std::shared_ptr<JsonArray>,
               std::shared_ptr<JsonObject>>
      value;

  bool IsNull() const { return std::holds_alternative<std::nullptr_t>(value); }
  double Number() const { return std::get<double>(value); }
  const std::string& Text() const { return std::get<std::string>(value); }
  const JsonArray& Array() const { return *std::get<std::shared_ptr<JsonArray>>(value); }
  const JsonObject& Object() const { return *std::get<std::shared_ptr<JsonObject>>(value); }
  // The member `key` of an object; throws when there is none.
  const JsonValue& operator[](std::string_view key) const {
    // A linear search, in which the first member with the key wins when a key is repeated.
    for (const auto& [name, member] : Object()) {
      if (name == key) return member;
    }
    throw std::out_of_range("no member " + std::string(key));
  }
};

class JsonReader {
 public:
  // The one value `text` holds, or nullopt with `error` saying where it went wrong.
  static std::optional<JsonValue> Read(std::string_view text, std::string* error) {
    JsonReader reader(text);
    JsonValue value;
    // The comma expression skips trailing blanks only after Value succeeds, then requires the text
    // to be used up. For "1 2", Value reads 1 and Blanks stops at offset 2, which is not 3, so
    // Read fails with "text after the value at 2".
    if (!reader.Value(&value, 0) || (reader.Blanks(), reader.at_ != text.size())) {
      *error = reader.error_.empty() ? "text after the value at " + std::to_string(reader.at_)
                                     : reader.error_;
      return std::nullopt;
    }
    return value;
  }

 private:
  explicit JsonReader(std::string_view text) : text_(text) {}

  bool Fail(const std::string& what) {
    // Only the first message is kept. A failure deep in the text returns false through callers
    // that may call Fail again (the key check in an object does), and this keeps the innermost
    // reason and offset.
    if (error_.empty()) error_ = what + " at " + std::to_string(at_);
    return false;
  }
  void Blanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r'))
      ++at_;
  }
  bool Literal(std::string_view word) {
    // Value has already checked that at_ is inside the text, and substr clamps at the end, so a
    // short tail like "nul" compares unequal instead of throwing.
    if (text_.substr(at_, word.size()) != word) return Fail("bad literal");
    at_ += word.size();
    return true;
  }

  bool Value(JsonValue* out, int depth) {
    // depth counts enclosing arrays and objects, and the limit of 64 bounds the recursion between
    // Value and its items.
    if (depth > 64) return Fail("too deep");
    Blanks();
    if (at_ >= text_.size()) return Fail("no value");
    const char c = text_[at_];
    if (c == 'n') {
      out->value = nullptr;
      return Literal("null");
    }
    if (c == 't' || c == 'f') {
      out->value = c == 't';
      return Literal(c == 't' ? "true" : "false");
    }
    if (c == '"') {
      std::string s;
      if (!String(&s)) return false;
      out->value = std::move(s);
      return true;
    }
    if (c == '[') {
      auto array = std::make_shared<JsonArray>();
      ++at_;
      Blanks();
      // The empty check comes before the first item. After a comma an item must follow, so "[1,]"
      // fails in NumberValue with "bad number".
      if (at_ < text_.size() && text_[at_] == ']') {
        ++at_;
      } else {
        for (;;) {
          JsonValue item;
          if (!Value(&item, depth + 1)) return false;
          array->push_back(std::move(item));
          Blanks();
          if (at_ < text_.size() && text_[at_] == ',') {
            ++at_;
            continue;
          }
          if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            break;
          }
          return Fail("expected , or ]");
        }
      }
      out->value = array;
      return true;
    }
    if (c == '{') {
      auto object = std::make_shared<JsonObject>();
      ++at_;
      Blanks();
      if (at_ < text_.size() && text_[at_] == '}') {
        ++at_;
      } else {
        for (;;) {
          Blanks();
          std::string key;
          if (at_ >= text_.size() || text_[at_] != '"' || !String(&key)) return Fail("expected a key");
          Blanks();
          if (at_ >= text_.size() || text_[at_] != ':') return Fail("expected :");
          ++at_;
          JsonValue member;
          if (!Value(&member, depth + 1)) return false;
          object->emplace_back(std::move(key), std::move(member));
          Blanks();
          if (at_ < text_.size() && text_[at_] == ',') {
            ++at_;
            continue;
          }
          if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            break;
          }
          return Fail("expected , or }");
        }
      }
      out->value = object;
      return true;
    }
    return NumberValue(out);
  }

  // -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
  bool NumberValue(JsonValue* out) {
    const std::size_t start = at_;
    auto digits = [&] {
      const std::size_t from = at_;
      while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') ++at_;
      return at_ - from;
    };
    if (at_ < text_.size() && text_[at_] == '-') ++at_;
    const std::size_t int_start = at_;
    const std::size_t int_digits = digits();
    // This refuses a lone "-" and any integer part with a leading zero followed by more digits,
    // while "0" and "-0.5" pass.
    if (int_digits == 0 || (int_digits > 1 && text_[int_start] == '0')) return Fail("bad number");
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (digits() == 0) return Fail("bad fraction");
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (digits() == 0) return Fail("bad exponent");
    }
    double value = 0;
    const auto result = std::from_chars(text_.data() + start, text_.data() + at_, value);
    // from_chars reports out of range for text such as 1e400; the pointer check makes sure it used
    // exactly the span that was just validated.
    if (result.ec != std::errc() || result.ptr != text_.data() + at_) return Fail("number out of range");
    out->value = value;
    return true;
  }

  // Escapes up to \u00ff become that byte; no others are expected here.
  bool String(std::string* out) {
    ++at_;
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_++]);
      if (c == '"') return true;
      if (c < 0x20) return Fail("control character in a string");
      if (c != '\\') {
        *out += static_cast<char>(c);
        continue;
      }
      // A backslash that is the last byte leaves the loop and fails as an unterminated string.
      if (at_ >= text_.size()) break;
      const char e = text_[at_++];
      switch (e) {
        case '"':
        case '\\':
        case '/': *out += e; break;
        case 'b': *out += '\b'; break;
        case 'f': *out += '\f'; break;
        case 'n': *out += '\n'; break;
        case 'r': *out += '\r'; break;
        case 't': *out += '\t'; break;
        case 'u': {
          unsigned code = 0;
          const auto result = std::from_chars(text_.data() + at_,
                                              text_.data() + std::min(at_ + 4, text_.size()), code, 16);
          if (result.ptr != text_.data() + at_ + 4 || code > 0xff) return Fail("bad \\u escape");
          at_ += 4;
          *out += static_cast<char>(code);
          break;
        }
        default: return Fail("bad escape");
      }
    }
    return Fail("unterminated string");
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string error_;
};

// The records of a CSV text, each a list of fields. nullopt with `error` on a quote in an
// unquoted field, text after a closing quote, an unterminated quote, or a last line without
// its line feed.
inline std::optional<std::vector<std::vector<std::string>>> ReadCsv(std::string_view text,
                                                                    std::string* error) {
  // Empty text gives zero records, while "\n" gives one record holding one empty field.
  std::vector<std::vector<std::string>> records;
  std::size_t at = 0;
  while (at < text.size()) {
    std::vector<std::string> record;
    for (;;) {
      std::string field;
      // A field counts as quoted only when its first byte is a quote; a quote anywhere later in an
      // unquoted field is refused below. Inside quotes every byte, a line feed included, belongs
      // to the field.
      if (at < text.size() && text[at] == '"') {
        ++at;
        for (;;) {
          if (at >= text.size()) {
            *error = "unterminated quote";
            return std::nullopt;
          }
          if (text[at] == '"') {
            if (at + 1 < text.size() && text[at + 1] == '"') {
              field += '"';
              at += 2;
              continue;
            }
            ++at;
            break;
          }
          field += text[at++];
        }
      } else {
        while (at < text.size() && text[at] != ',' && text[at] != '\n') {
          if (text[at] == '"' || text[at] == '\r') {
            *error = "quote or CR in an unquoted field at " + std::to_string(at);
            return std::nullopt;
          }
          field += text[at++];
        }
      }
      record.push_back(std::move(field));
      // Reaching the end right after a field means the last line had no line feed; this also
      // catches an unquoted field that runs to the end of the text.
      if (at >= text.size()) {
        *error = "the last line has no line feed";
        return std::nullopt;
      }
      if (text[at] == ',') {
        ++at;
        continue;
      }
      // Only a quoted field can stop on a byte other than a comma or a line feed, so this catches
      // text after a closing quote: in "\"a\"b\n" it fails at offset 3.
      if (text[at] != '\n') {
        *error = "text after a closing quote at " + std::to_string(at);
        return std::nullopt;
      }
      ++at;
      break;
    }
    records.push_back(std::move(record));
  }
  return records;
}
