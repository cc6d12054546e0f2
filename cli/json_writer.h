// Nested JSON written in one place: objects and arrays opened and closed, keys and values, with
// the commas, the quoting (AppendJsonString) and the numbers (AppendNumber: the shortest text that
// reads back as the same double, null for one that is not finite) kept here, so that no caller
// tracks which member came first. Each object or array is laid out inline or with each member on
// a line of its own.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace tarvik {

// How a container is laid out: inline ({"a":1,"b":2}), or each member on a line of its own
// after a line break and `indent`, the closing bracket after a line break when `close_on_line`.
struct JsonLayout {
  bool lines = false;
  std::string_view indent = "";
  bool close_on_line = true;
};
inline constexpr JsonLayout kJsonInline{};
inline constexpr JsonLayout kJsonLines{true, "", true};

class JsonWriter {
 public:
  // Appends to `out`, which the caller may write out and clear between values.
  explicit JsonWriter(std::string& out) : out_(out) {}

  JsonWriter& BeginObject(JsonLayout layout = kJsonInline) { return Open('{', layout); }
  JsonWriter& BeginArray(JsonLayout layout = kJsonInline) { return Open('[', layout); }
  // Closes the innermost open object or array.
  JsonWriter& End();
  JsonWriter& Key(std::string_view key);
  JsonWriter& String(std::string_view text);
  JsonWriter& Number(double value);
  JsonWriter& Integer(long long value);
  JsonWriter& Boolean(bool value);
  JsonWriter& Null();
  // A number, or null when there is none.
  template <typename Optional>
  JsonWriter& NumberOr(const Optional& value) {
    return value ? Number(*value) : Null();
  }
  // The next member stays on the line of the one before, in a container laid out in lines.
  JsonWriter& SameLine() {
    same_line_ = true;
    return *this;
  }
  // The next member starts a line of its own after `indent`, in a container laid out inline.
  JsonWriter& NewLine(std::string_view indent) {
    new_line_ = indent;
    breaking_ = true;
    return *this;
  }

 private:
  struct Level {
    char close;
    JsonLayout layout;
    bool empty = true;
  };
  JsonWriter& Open(char open, JsonLayout layout);
  // Before a key in an object, or a value in an array: the comma and the line break.
  void Separate();
  // Before a value: after its key, nothing; else as a member.
  void BeforeValue();

  std::string& out_;
  std::vector<Level> levels_;
  bool after_key_ = false;
  bool same_line_ = false;
  bool breaking_ = false;
  std::string_view new_line_;
};

}  // namespace tarvik
