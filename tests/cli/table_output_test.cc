// CSV fields, JSON strings and numbers, the row writer, and the buffered output.
#include "cli/table_output.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "cli/sink.h"
#include "tests/cli/table_readers.h"

namespace tarvik {
namespace {

// Each case pairs a field with the exact text AppendCsvField must write, and the loop then reads
// that text back with ReadCsv. A case passes only if the quoting is both minimal and reversible:
// for example say "hi" is wrapped in quotes, with each inner quote doubled.
TEST(TableOutputTest, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    std::string field, written;
  } cases[] = {
      {"Cs-137", "Cs-137"},
      {"Sv m^3/(Bq s)", "Sv m^3/(Bq s)"},  // inner blanks are safe
      {"", ""},
      {"a,b", "\"a,b\""},                    // a comma
      {"say \"hi\"", "\"say \"\"hi\"\"\""},  // quotes doubled

      {" 1.2E-14 ", "\" 1.2E-14 \""},  // blanks at the ends would be dropped unquoted
      {"1.2E-14 ", "\"1.2E-14 \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string out;
    AppendCsvField(out, c.field);
    EXPECT_EQ(out, c.written);
    // And a reader gets the field back.
    std::string error;
    // A line feed is added because ReadCsv refuses a last line that lacks one; the single field
    // comes back as record 0, field 0.
    auto records = ReadCsv(out + "\n", &error);
    ASSERT_TRUE(records.has_value()) << error;
    EXPECT_EQ((*records)[0][0], c.field);
  }
}

// The data's control bytes must never reach a terminal raw; what a sound data set holds,
// printable ASCII, stays as it is.
TEST(TableOutputTest, ControlBytesAreShownNotSent) {
  // `what` only labels the case for SCOPED_TRACE. In these cases ShownText escapes every byte from
  // 0x80 up, while WithoutControls escapes only the C1 range (0x9b here) and keeps bytes such as
  // 0xc2, 0xb5, 0xe9 and 0xff.
  struct Case {
    const char* what;
    std::string text;
    std::string shown;             // ShownText: the text forms and messages
    std::string without_controls;  // WithoutControls: CSV fields, the case file on a terminal
  } cases[] = {
      {"printable ASCII", " Cs-137 \\ ~", " Cs-137 \\ ~", " Cs-137 \\ ~"},
      {"a screen clear", "Cs\x1b[2J", "Cs\\x1b[2J", "Cs\\x1b[2J"},
      {"a window title", "\x1b]0;owned\x07", "\\x1b]0;owned\\x07", "\\x1b]0;owned\\x07"},
      {"line ends, tab, NUL", std::string("a\r\nb\t\0", 6), "a\\x0d\\x0ab\\x09\\x00",
       "a\\x0d\\x0ab\\x09\\x00"},
      {"DEL", "\x7f", "\\x7f", "\\x7f"},
      {"C1, and as UTF-8 would hold it",
       "\x9b"
       "2J\xc2\x9b",
       "\\x9b2J\\xc2\\x9b", "\\x9b2J\xc2\\x9b"},
      {"Latin-1 letters", "\xb5Sv \xe9\xff", "\\xb5Sv \\xe9\\xff", "\xb5Sv \xe9\xff"},
      {"empty", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(ShownText(c.text), c.shown);
    EXPECT_EQ(WithoutControls(c.text), c.without_controls);
    std::string csv;
    AppendCsvField(csv, c.text);
    // The set of refused bytes is built with an explicit length of 7 so that its final NUL is part
    // of the set; built from a plain C string it would end before that byte.
    EXPECT_EQ(csv.find_first_of(std::string("\r\n\x1b\x07\x7f\x9b\0", 7)), std::string::npos) << csv;
  }
}

TEST(TableOutputTest, TextLinesAreShownAsTextAndCsvFieldsWithoutControls) {
  // The inner block closes the Output, RowWriter and sink before the file is rewound and read; the
  // expected text assumes everything has reached the file by then.
  std::FILE* file = std::tmpfile();
  {
    FdSink sink(fileno(file));
    Output out(sink);
    out.Line("Cs-137\x1b[2J\xe9  ");
    RowWriter rows(out, OutputFormat::kCsv, {"nuclide"});
    rows.Text("B-\x1b]0;x\x07,\xe9").EndRow();
    rows.Finish();
  }
  std::rewind(file);
  // The zeroed buffer, with one byte held back from fread, keeps the text NUL-terminated for the
  // std::string built from it.
  char text[256] = {};
  std::fread(text, 1, sizeof text - 1, file);
  std::fclose(file);
  // Line trims the two trailing blanks and shows \x1b and \xe9 as escapes. The CSV field keeps
  // \xe9 as a raw byte, escapes its controls, and is quoted because of its comma.
  EXPECT_EQ(std::string(text), "Cs-137\\x1b[2J\\xe9\nnuclide\n\"B-\\x1b]0;x\\x07,\xe9\"\n");
}

TEST(TableOutputTest, JsonStringsStayAsciiAndReadBack) {
  struct Case {
    std::string text, written;
  } cases[] = {
      {"Cs-137", "\"Cs-137\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\there", "\"tab\\u0009here\""},
      {std::string("\x01\x7f", 2), "\"\\u0001\\u007f\""},
      {"\xb5Sv", "\"\\u00b5Sv\""},  // a Latin-1 byte of a data file
      {"", "\"\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    std::string out;
    AppendJsonString(out, c.text);
    EXPECT_EQ(out, c.written);
    std::string error;
    auto value = JsonReader::Read(out, &error);
    ASSERT_TRUE(value.has_value()) << error;
    EXPECT_EQ(value->Text(), c.text);
  }
}

TEST(TableOutputTest, NumbersAreTheShortestTextOfTheSameValue) {
  struct Case {
    double value;
    const char* written;
  } cases[] = {
      {1.234e-14, "1.234e-14"},
      {0.5, "0.5"},
      {0, "0"},
      {-0.0, "-0"},
      {3.1558e9, "3155800000"},
      {1e300, "1e+300"},
      {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::infinity(), "null"},
      {std::nan(""), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    std::string out;
    // The third argument is the text written for a non-finite value; the infinity and NaN cases
    // expect exactly that text.
    AppendNumber(out, c.value, "null");
    EXPECT_EQ(out, c.written);
    // Infinity and NaN have no number text to parse back, so they skip the round trip.
    if (!std::isfinite(c.value)) continue;
    // `back` starts at 1, a value no case uses, so a parse that consumes nothing and leaves it
    // untouched shows up as a mismatch.
    double back = 1;
    std::from_chars(out.data(), out.data() + out.size(), back);
    EXPECT_EQ(back, c.value);
    std::string error;
    EXPECT_TRUE(JsonReader::Read(out, &error).has_value()) << error;
  }
}

// Each test gets a fresh tmpfile, opened in SetUp and closed in TearDown; Written rereads it from
// offset 0 through ReadAll.
class RowWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { file_ = std::tmpfile(); }
  void TearDown() override { std::fclose(file_); }
  std::string Written() { return ReadAll(file_); }
  // Two rows (one with a prepared run of fields) or none, in `format`.
  std::string Table(OutputFormat format, bool rows) {
    {
      FdSink sink(fileno(file_));
      Output out(sink);
      RowWriter writer(out, format, {"name", "text", "value"});
      if (rows) {
        // Prepare lays out the name and text fields starting at column 0; Append then places both
        // before Number fills column 2.
        const RowWriter::Prepared where = writer.Prepare(0, {"Cs-137", " odd, text "});
        writer.Append(where).Number(1.5).EndRow();
        // The infinite value comes out as an empty CSV field and as JSON null, per the expected
        // tables below.
        writer.Text("H-3").Text("").Number(std::numeric_limits<double>::infinity()).EndRow();
      }
      writer.Finish();
    }
    return Written();
  }
  std::FILE* file_ = nullptr;
};

TEST_F(RowWriterTest, CsvHasAHeaderRowAndNoTrailingBlanks) {
  // The second row shows an empty text field and an infinite value both as empty fields, so the
  // row ends with two commas and nothing after them.
  EXPECT_EQ(Table(OutputFormat::kCsv, true), "name,text,value\nCs-137,\" odd, text \",1.5\nH-3,,\n");
}

TEST_F(RowWriterTest, CsvWithoutRowsIsTheHeader) {
  EXPECT_EQ(Table(OutputFormat::kCsv, false), "name,text,value\n");
}

TEST_F(RowWriterTest, JsonIsAnArrayOfObjectsOnePerLine) {
  const std::string text = Table(OutputFormat::kJson, true);
  EXPECT_EQ(text,
            "[\n{\"name\":\"Cs-137\",\"text\":\" odd, text \",\"value\":1.5},\n"
            "{\"name\":\"H-3\",\"text\":\"\",\"value\":null}\n]\n");
  std::string error;
  auto value = JsonReader::Read(text, &error);
  ASSERT_TRUE(value.has_value()) << error;
  // Parsing the output back confirms it is valid JSON: two objects, with 1.5 read back exactly and
  // the infinite value read back as null.
  ASSERT_EQ(value->Array().size(), 2u);
  EXPECT_EQ(value->Array()[0]["value"].Number(), 1.5);
  EXPECT_TRUE(value->Array()[1]["value"].IsNull());
}

TEST_F(RowWriterTest, JsonWithoutRowsIsAnEmptyArray) { EXPECT_EQ(Table(OutputFormat::kJson, false), "[]\n"); }

// Fields of every kind laid out once (PrepareText, PrepareNumber, PrepareInteger) and appended
// are the same bytes as those fields written one by one, in either form, from the first column
// or from one further on, and a Prepared cleared takes new fields from its column again.
TEST(RowWriterPreparedTest, PreparedFieldsAreTheFieldsWrittenOneByOne) {
  const double kInfinite = std::numeric_limits<double>::infinity();
  for (const OutputFormat format : {OutputFormat::kCsv, OutputFormat::kJson}) {
    SCOPED_TRACE(format == OutputFormat::kCsv ? "csv" : "json");
    const std::vector<std::string> columns = {"name", "text", "value", "none", "member"};
    StringSink one_sink, laid_sink;
    {
      Output out(one_sink);
      RowWriter one(out, format, columns);
      one.Text("Cs-137").Text(" odd, \"text\" ").Number(0.1).Number(kInfinite).Integer(12).EndRow();
      one.Text("H-3").Text("").Number(-0.0).Number(1e300).Integer(-1).EndRow();
      one.Finish();
    }
    {
      Output out(laid_sink);
      RowWriter laid(out, format, columns);
      // Each Prepared starts at column 0 or column 2, with a count of zero and nothing laid out
      // yet.
      RowWriter::Prepared from_first{0, 0, {}}, from_third{2, 0, {}};
      laid.PrepareText(from_first, "Cs-137");
      laid.PrepareText(from_first, " odd, \"text\" ");
      laid.PrepareNumber(from_third, 0.1);
      laid.PrepareNumber(from_third, kInfinite);
      laid.PrepareInteger(from_third, 12);
      // from_first fills columns 0 and 1 and from_third fills columns 2 to 4, so the appended row
      // covers all five columns in order.
      laid.Append(from_first).Append(from_third).EndRow();
      // Resetting count and laid_out lets from_third take the second row's fields from column 2
      // again.
      from_third.count = 0;
      from_third.laid_out.clear();
      laid.PrepareNumber(from_third, -0.0);
      laid.PrepareNumber(from_third, 1e300);
      laid.PrepareInteger(from_third, -1);
      // The second row mixes one-by-one Text calls with a prepared Append, which must join up at
      // column 2.
      laid.Text("H-3").Text("").Append(from_third).EndRow();
      laid.Finish();
    }
    EXPECT_EQ(laid_sink.text(), one_sink.text());
  }
}

TEST_F(RowWriterTest, LinesLoseTheirTrailingBlanks) {
  {
    FdSink sink(fileno(file_));
    Output out(sink);
    // A line of blanks alone becomes an empty line; Write adds no line end and keeps trailing
    // blanks.
    out.Line("  text   ");
    out.Line("   ");
    out.Write("as it is  ");
  }
  EXPECT_EQ(Written(), "  text\n\nas it is  ");
}

TEST(OutputTest, AFailedWriteIsKeptAndTheRestDropped) {
  // Every write to /dev/full fails with ENOSPC, so the failure is known before the test runs.
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  FdSink sink(fd);
  Output out(sink);
  out.Write("some text");
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(out.error(), std::strerror(ENOSPC));
  // After the first failure the error is kept and later text is dropped, so a second Flush still
  // reports failure.
  out.Write("more");
  EXPECT_FALSE(out.Flush());
  ::close(fd);
}

}  // namespace
}  // namespace tarvik
