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

#include "tests/cli/table_readers.h"

namespace {

TEST(TableOutputTest, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
  struct Case {
    std::string field, written;
  } cases[] = {
      {"Cs-137", "Cs-137"},
      {"Sv m^3/(Bq s)", "Sv m^3/(Bq s)"},        // inner blanks are safe
      {"", ""},
      {"a,b", "\"a,b\""},                        // a comma
      {"say \"hi\"", "\"say \"\"hi\"\"\""},      // quotes doubled
      {"two\nlines", "\"two\nlines\""},
      {"cr\r", "\"cr\r\""},
      {" 1.2E-14 ", "\" 1.2E-14 \""},            // blanks at the ends would be dropped unquoted
      {"1.2E-14 ", "\"1.2E-14 \""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    std::string out;
    AppendCsvField(out, c.field);
    EXPECT_EQ(out, c.written);
    // And a reader gets the field back.
    std::string error;
    auto records = ReadCsv(out + "\n", &error);
    ASSERT_TRUE(records.has_value()) << error;
    EXPECT_EQ((*records)[0][0], c.field);
  }
}

TEST(TableOutputTest, JsonStringsStayAsciiAndReadBack) {
  struct Case {
    std::string text, written;
  } cases[] = {
      {"Cs-137", "\"Cs-137\""},
      {"a\"b\\c", "\"a\\\"b\\\\c\""},
      {"tab\there", "\"tab\\u0009here\""},
      {std::string("\x01\x7f", 2), "\"\\u0001\\u007f\""},
      {"\xb5Sv", "\"\\u00b5Sv\""},               // a Latin-1 byte of a data file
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
      {1.234e-14, "1.234e-14"}, {0.5, "0.5"},   {0, "0"},       {-0.0, "-0"},
      {3.1558e9, "3155800000"}, {1e300, "1e+300"}, {0.1 + 0.2, "0.30000000000000004"},
      {std::numeric_limits<double>::denorm_min(), "5e-324"},
      {std::numeric_limits<double>::infinity(), "null"}, {std::nan(""), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    std::string out;
    AppendNumber(out, c.value, "null");
    EXPECT_EQ(out, c.written);
    if (!std::isfinite(c.value)) continue;
    double back = 1;
    std::from_chars(out.data(), out.data() + out.size(), back);
    EXPECT_EQ(back, c.value);
    std::string error;
    EXPECT_TRUE(JsonReader::Read(out, &error).has_value()) << error;
  }
}

class RowWriterTest : public ::testing::Test {
 protected:
  void SetUp() override { file_ = std::tmpfile(); }
  void TearDown() override { std::fclose(file_); }
  std::string Written() { return ReadAll(file_); }
  // Two rows (one with a prepared run of fields) or none, in `format`.
  std::string Table(OutputFormat format, bool rows) {
    {
      Output out(fileno(file_));
      RowWriter writer(out, format, {"name", "text", "value"});
      if (rows) {
        const RowWriter::Prepared where = writer.Prepare(0, {"Cs-137", " odd, text "});
        writer.Append(where).Number(1.5).EndRow();
        writer.Text("H-3").Text("").Number(std::numeric_limits<double>::infinity()).EndRow();
      }
      writer.Finish();
    }
    return Written();
  }
  std::FILE* file_ = nullptr;
};

TEST_F(RowWriterTest, CsvHasAHeaderRowAndNoTrailingBlanks) {
  EXPECT_EQ(Table(OutputFormat::kCsv, true), "name,text,value\nCs-137,\" odd, text \",1.5\nH-3,,\n");
}

TEST_F(RowWriterTest, CsvWithoutRowsIsTheHeader) { EXPECT_EQ(Table(OutputFormat::kCsv, false), "name,text,value\n"); }

TEST_F(RowWriterTest, JsonIsAnArrayOfObjectsOnePerLine) {
  const std::string text = Table(OutputFormat::kJson, true);
  EXPECT_EQ(text,
            "[\n{\"name\":\"Cs-137\",\"text\":\" odd, text \",\"value\":1.5},\n"
            "{\"name\":\"H-3\",\"text\":\"\",\"value\":null}\n]\n");
  std::string error;
  auto value = JsonReader::Read(text, &error);
  ASSERT_TRUE(value.has_value()) << error;
  ASSERT_EQ(value->Array().size(), 2u);
  EXPECT_EQ(value->Array()[0]["value"].Number(), 1.5);
  EXPECT_TRUE(value->Array()[1]["value"].IsNull());
}

TEST_F(RowWriterTest, JsonWithoutRowsIsAnEmptyArray) { EXPECT_EQ(Table(OutputFormat::kJson, false), "[]\n"); }

TEST_F(RowWriterTest, LinesLoseTheirTrailingBlanks) {
  {
    Output out(fileno(file_));
    out.Line("  text   ");
    out.Line("   ");
    out.Write("as it is  ");
  }
  EXPECT_EQ(Written(), "  text\n\nas it is  ");
}

TEST(OutputTest, AFailedWriteIsKeptAndTheRestDropped) {
  const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
  if (fd < 0) GTEST_SKIP() << "no /dev/full";
  Output out(fd);
  out.Write("some text");
  EXPECT_FALSE(out.Flush());
  EXPECT_EQ(out.error(), std::strerror(ENOSPC));
  out.Write("more");
  EXPECT_FALSE(out.Flush());
  ::close(fd);
}

}  // namespace
