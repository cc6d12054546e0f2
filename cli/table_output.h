// Writing results: a buffered writer over a file descriptor, the fields of CSV (RFC 4180) and
// JSON, and numbers as the shortest text that reads back as the same double.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"

// Gathers bytes and writes them to `fd` in large pieces; the descriptor stays the caller's. The
// first failed write is kept in error() and everything after it is dropped.
class Output {
 public:
  explicit Output(int fd) : fd_(fd) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { Flush(); }

  void Write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kFlushAt) Flush();
  }
  // `text` without its trailing blanks, then a line feed.
  void Line(std::string_view text);
  // Writes out what is gathered; false once a write has failed.
  bool Flush();
  const std::string& error() const { return error_; }
  int fd() const { return fd_; }

 private:
  static constexpr std::size_t kFlushAt = 1 << 20;
  int fd_;
  std::string buffer_;
  std::string error_;
};

// Appends `field` as one CSV field: in double quotes, with each quote doubled, when it holds a
// comma, a quote, a CR or LF, or a blank at either end (which a spreadsheet would otherwise
// drop); as it stands otherwise.
void AppendCsvField(std::string& out, std::string_view field);
// Appends `text` as a JSON string. The data files are single-byte text: bytes from 128 up are
// taken as Latin-1 and written as \u escapes, so the result is plain ASCII whatever they hold.
void AppendJsonString(std::string& out, std::string_view text);
// Appends the shortest decimal text that reads back as exactly `value` ("1.234e-14", "0.5",
// "3155800000"); for a value that is not finite, `otherwise`.
void AppendNumber(std::string& out, double value, std::string_view otherwise);

// Rows of named fields, written as CSV (a header row, then one line per row) or as JSON (an
// array with one object per line). Lines end in a line feed alone, which spreadsheets read as
// well as CR LF and which line-based tools expect. Fields are given in
// the order of the columns. A number that is not finite is an empty CSV field and a JSON null.
class RowWriter {
 public:
  RowWriter(Output& out, OutputFormat format, std::vector<std::string> columns);
  RowWriter(const RowWriter&) = delete;
  RowWriter& operator=(const RowWriter&) = delete;

  RowWriter& Text(std::string_view text);
  RowWriter& Number(double value);
  RowWriter& Integer(long long value);

  // Text fields that many rows repeat, laid out once: `texts` as the fields from column
  // `first_column` on. Append adds them to a row that has just that many fields so far.
  struct Prepared {
    std::size_t first_column = 0;
    std::size_t count = 0;
    std::string laid_out;
  };
  Prepared Prepare(std::size_t first_column, std::initializer_list<std::string_view> texts) const;
  RowWriter& Append(const Prepared& fields);

  void EndRow();
  // Ends the JSON array ("[]" when there were no rows); writes the CSV header if no row did.
  void Finish();

 private:
  void Start();
  void Key();
  void KeyOf(std::string& row, std::size_t field) const;

  Output& out_;
  OutputFormat format_;
  std::vector<std::string> columns_;
  // The JSON object keys, quoted, each with its colon.
  std::vector<std::string> keys_;
  std::string row_;
  std::size_t field_ = 0;
  long long rows_ = 0;
  bool started_ = false;
};
