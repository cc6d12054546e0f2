#include "cli/table_output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace tarvik {

namespace {

bool IsControl(unsigned char byte) { return byte < 0x20 || byte == 0x7f || (byte >= 0x80 && byte <= 0x9f); }
bool IsPrintableAscii(unsigned char byte) { return byte >= 0x20 && byte < 0x7f; }

template <typename Stands>
void AppendEscaped(std::string& out, std::string_view text, Stands stands) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::size_t run = 0;  // where the bytes that stand as they are began
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (stands(byte)) continue;
    out.append(text.substr(run, i - run));
    out += "\\x";
    out += kHex[byte >> 4];
    out += kHex[byte & 0xf];
    run = i + 1;
  }
  out.append(text.substr(run));
}

void AppendShownText(std::string& out, std::string_view text) { AppendEscaped(out, text, IsPrintableAscii); }

}  // namespace

std::string ShownText(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendShownText(out, text);
  return out;
}

std::string WithoutControls(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  AppendEscaped(out, text, [](unsigned char byte) { return !IsControl(byte); });
  return out;
}

void Output::Line(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  AppendShownText(buffer_, text);
  buffer_ += '\n';
  if (buffer_.size() >= kFlushAt) Flush();
}

bool Output::Flush() {
  if (error_.empty() && !buffer_.empty()) sink_.Write(buffer_, &error_);
  buffer_.clear();
  return error_.empty();
}

void AppendCsvField(std::string& out, std::string_view field) {
  bool quoted = !field.empty() && (field.front() == ' ' || field.back() == ' ');
  bool controls = false;
  // A plain loop: find_first_of looks each byte up in the set with a call of its own, and this
  // runs for every field of a million rows.
  for (const char c : field) {
    quoted = quoted || c == ',' || c == '"';
    controls = controls || IsControl(static_cast<unsigned char>(c));
  }
  if (controls) {
    AppendCsvField(out, WithoutControls(field));
    return;
  }
  if (!quoted) {
    out.append(field);
    return;
  }
  out += '"';
  for (char c : field) {
    if (c == '"') out += '"';
    out += c;
  }
  out += '"';
}

void AppendJsonString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  // The bytes that stand as they are go in as runs: this writes every key and text of JSON.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if (byte != '"' && byte != '\\' && byte >= 0x20 && byte < 0x7f) continue;
    out.append(text.substr(run, i - run));
    if (byte == '"' || byte == '\\') {
      out += '\\';
      out += text[i];
    } else {
      out += "\\u00";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
    run = i + 1;
  }
  out.append(text.substr(run));
  out += '"';
}

void AppendNumber(std::string& out, double value, std::string_view otherwise) {
  if (!std::isfinite(value)) {
    out.append(otherwise);
    return;
  }
  char text[32];
  // Without a precision to_chars gives the shortest text that reads back as the same value.
  const auto result = std::to_chars(text, text + sizeof text, value);
  out.append(text, result.ptr);
}

RowWriter::RowWriter(Output& out, OutputFormat format, std::vector<std::string> columns)
    : out_(out), format_(format), columns_(std::move(columns)) {
  for (const std::string& column : columns_) {
    std::string key;
    AppendJsonString(key, column);
    keys_.push_back(key + ':');
  }
}

void RowWriter::Start() {
  if (started_) return;
  started_ = true;
  if (format_ == OutputFormat::kCsv) {
    std::string header;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
      if (i > 0) header += ',';
      AppendCsvField(header, columns_[i]);
    }
    header += '\n';
    out_.Write(header);
  } else {
    out_.Write("[\n");
  }
}

void RowWriter::KeyOf(std::string& row, std::size_t field) const {
  if (format_ == OutputFormat::kCsv) {
    if (field > 0) row += ',';
  } else {
    row += field == 0 ? '{' : ',';
    row += field < keys_.size() ? keys_[field] : std::string("\"?\":");
  }
}

void RowWriter::Key() {
  Start();
  KeyOf(row_, field_);
  ++field_;
}

void RowWriter::LayText(std::string& row, std::string_view text) const {
  if (format_ == OutputFormat::kCsv) {
    AppendCsvField(row, text);
  } else {
    AppendJsonString(row, text);
  }
}

void RowWriter::LayNumber(std::string& row, double value) const {
  AppendNumber(row, value, format_ == OutputFormat::kCsv ? "" : "null");
}

RowWriter::Prepared RowWriter::Prepare(std::size_t first_column,
                                       std::initializer_list<std::string_view> texts) const {
  Prepared prepared{first_column, 0, {}};
  for (std::string_view text : texts) PrepareText(prepared, text);
  return prepared;
}

void RowWriter::PrepareText(Prepared& fields, std::string_view text) const {
  KeyOf(fields.laid_out, fields.first_column + fields.count++);
  LayText(fields.laid_out, text);
}

void RowWriter::PrepareNumber(Prepared& fields, double value) const {
  KeyOf(fields.laid_out, fields.first_column + fields.count++);
  LayNumber(fields.laid_out, value);
}

void RowWriter::PrepareInteger(Prepared& fields, long long value) const {
  KeyOf(fields.laid_out, fields.first_column + fields.count++);
  fields.laid_out += std::to_string(value);
}

RowWriter& RowWriter::Append(const Prepared& fields) {
  Start();
  if (fields.first_column != field_) {
    // Laid out for other columns: the keys and separators would be wrong, so write them anew.
    throw std::logic_error("RowWriter::Append: prepared for column " + std::to_string(fields.first_column) +
                           ", the row is at " + std::to_string(field_));
  }
  row_ += fields.laid_out;
  field_ += fields.count;
  return *this;
}

RowWriter& RowWriter::Text(std::string_view text) {
  Key();
  LayText(row_, text);
  return *this;
}

RowWriter& RowWriter::Number(double value) {
  Key();
  LayNumber(row_, value);
  return *this;
}

RowWriter& RowWriter::Integer(long long value) {
  Key();
  row_ += std::to_string(value);
  return *this;
}

RowWriter& RowWriter::Boolean(bool value) {
  Key();
  row_ += value ? "true" : "false";
  return *this;
}

void RowWriter::EndRow() {
  Start();
  if (format_ == OutputFormat::kCsv) {
    row_ += '\n';
  } else {
    if (field_ == 0) row_ += '{';
    row_ += '}';
    // The separator goes in front of the next row, so the last one is followed by none.
    if (rows_ > 0) out_.Write(",\n");
  }
  out_.Write(row_);
  row_.clear();
  field_ = 0;
  ++rows_;
}

void RowWriter::Finish() {
  if (format_ == OutputFormat::kCsv) {
    Start();
    return;
  }
  if (!started_) {
    out_.Write("[]\n");
    started_ = true;
    return;
  }
  out_.Write("\n]\n");
}

}  // namespace tarvik
