#include "cli/json_writer.h"

#include "cli/table_output.h"

namespace tarvik {

JsonWriter& JsonWriter::Open(char open, JsonLayout layout) {
  BeforeValue();
  out_ += open;
  levels_.push_back({open == '{' ? '}' : ']', layout});
  return *this;
}

JsonWriter& JsonWriter::End() {
  const Level level = levels_.back();
  levels_.pop_back();
  if (level.layout.lines && level.layout.close_on_line && !level.empty) out_ += '\n';
  out_ += level.close;
  return *this;
}

void JsonWriter::Separate() {
  if (levels_.empty()) return;
  Level& level = levels_.back();
  if (!level.empty) out_ += ',';
  if (breaking_) {
    out_ += '\n';
    out_.append(new_line_);
  } else if (level.layout.lines && !(same_line_ && !level.empty)) {
    out_ += '\n';
    out_.append(level.layout.indent);
  }
  level.empty = false;
  same_line_ = false;
  breaking_ = false;
}

void JsonWriter::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  Separate();
}

JsonWriter& JsonWriter::Key(std::string_view key) {
  Separate();
  AppendJsonString(out_, key);
  out_ += ':';
  after_key_ = true;
  return *this;
}

JsonWriter& JsonWriter::String(std::string_view text) {
  BeforeValue();
  AppendJsonString(out_, text);
  return *this;
}

JsonWriter& JsonWriter::Number(double value) {
  BeforeValue();
  AppendNumber(out_, value, "null");
  return *this;
}

JsonWriter& JsonWriter::Integer(long long value) {
  BeforeValue();
  out_ += std::to_string(value);
  return *this;
}

JsonWriter& JsonWriter::Boolean(bool value) {
  BeforeValue();
  out_ += value ? "true" : "false";
  return *this;
}

JsonWriter& JsonWriter::Null() {
  BeforeValue();
  out_ += "null";
  return *this;
}

}  // namespace tarvik
