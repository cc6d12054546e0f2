// Writing results: a buffered writer over a file descriptor, the fields of CSV (RFC 4180) and
// JSON, and numbers as the shortest text that reads back as the same double.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/sink.h"

namespace tarvik {

// Gathers bytes and writes them to `sink` in large pieces; the sink stays the caller's. The
// first failed write is kept in error() and everything after it is dropped.
class Output {
 public:
  explicit Output(Sink& sink) : sink_(sink) {}
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { Flush(); }

  // `text` as it stands: for what is already safe for a terminal (help, JSON, CSV rows).
  void Write(std::string_view text) {
    buffer_.append(text);
    if (buffer_.size() >= kFlushAt) Flush();
  }
  // A line of a text form: `text` without its trailing blanks, shown as ShownText shows it, then
  // a line feed.
  void Line(std::string_view text);
  // Writes out what is gathered; false once a write has failed.
  bool Flush();
  const std::string& error() const { return error_; }
  bool IsTerminal() const { return sink_.IsTerminal(); }

 private:
  // Pieces large enough for few writes, small enough to stay in the processor's cache and in a
  // few pages of memory (a megabyte cost a long run several percent in page faults and copies).
  static constexpr std::size_t kFlushAt = 1 << 16;
  Sink& sink_;
  std::string buffer_;
  std::string error_;
};

// The data files are single-byte text that may hold any byte, and what this program writes often
// goes to a terminal, where a control byte copied raw would move the cursor, clear the screen or
// set the window title. Every output and message goes through one of these, so each command is
// covered without a rule of its own. A byte that may not stand is written as "\x" and two
// lower-case hexadecimal digits ("\x1b"); text of printable ASCII, which is all a sound data set
// holds, stays byte for byte as it is.
//
// For text meant to be read on a terminal (the text forms, messages): every byte outside
// printable ASCII (0x20-0x7E), the control bytes and also every byte from 0x80 up, which is no
// text a UTF-8 terminal could show.
std::string ShownText(std::string_view text);
// For text kept as stored (CSV fields, the case file when it goes to a terminal): only the
// control bytes, C0 (0x00-0x1F), DEL (0x7F) and C1 (0x80-0x9F); a Latin-1 letter (0xA0-0xFF)
// stands as it is. Without C1 bytes no UTF-8 reader sees a C1 control either.
std::string WithoutControls(std::string_view text);

// Appends `field` as one CSV field, its control bytes written as WithoutControls writes them: in
// double quotes, with each quote doubled, when it holds a comma, a quote, or a blank at either
// end (which a spreadsheet would otherwise drop); as it stands otherwise.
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
  // true or false, in either form.
  RowWriter& Boolean(bool value);

  // Text fields that many rows repeat, laid out once: `texts` as the fields from column
  // `first_column` on. Append adds them to a row that has just that many fields so far.
  struct Prepared {
    std::size_t first_column = 0;
    std::size_t count = 0;
    std::string laid_out;
  };
  Prepared Prepare(std::size_t first_column, std::initializer_list<std::string_view> texts) const;
  // Fields of any kind laid out once: each adds one field after those `fields` has, laid out as
  // Text, Number and Integer write it in a row. A Prepared from {column, 0, {}} (or one whose
  // count and text are cleared) takes them from that column on.
  void PrepareText(Prepared& fields, std::string_view text) const;
  void PrepareNumber(Prepared& fields, double value) const;
  void PrepareInteger(Prepared& fields, long long value) const;
  RowWriter& Append(const Prepared& fields);

  void EndRow();
  // Ends the JSON array ("[]" when there were no rows); writes the CSV header if no row did.
  void Finish();

 private:
  void Start();
  void Key();
  void KeyOf(std::string& row, std::size_t field) const;
  // A field's value, after its key.
  void LayText(std::string& row, std::string_view text) const;
  void LayNumber(std::string& row, double value) const;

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

}  // namespace tarvik
