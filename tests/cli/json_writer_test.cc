// The JSON writer: commas, quoting, numbers and the two layouts, and what a strict reader makes
// of the result.
#include "cli/json_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>

#include "tests/cli/table_readers.h"

namespace tarvik {
namespace {

TEST(JsonWriterTest, LayoutsAndValues) {
  struct Case {
    const char* what;
    std::function<void(JsonWriter&)> write;
    const char* expected;
  } cases[] = {
      {"an empty object and array, inline and in lines",
       [](JsonWriter& j) {
         j.BeginArray().BeginObject().End().BeginObject(kJsonLines).End().BeginArray(kJsonLines).End().End();
       },
       "[{},{},[]]"},
      {"values of every kind, inline",
       [](JsonWriter& j) {
         j.BeginObject().Key("s").String("a\"b\\\x01\xe9").Key("n").Number(0.1).Key("i").Integer(-3);
         j.Key("inf").Number(std::numeric_limits<double>::infinity()).Key("t").Boolean(true);
         j.Key("f").Boolean(false).Key("z").Null().Key("some").NumberOr(std::optional<double>(2.5));
         j.Key("none").NumberOr(std::optional<double>()).End();
       },
       "{\"s\":\"a\\\"b\\\\\\u0001\\u00e9\",\"n\":0.1,\"i\":-3,\"inf\":null,\"t\":true,\"f\":false,\"z\":null,"
       "\"some\":2.5,\"none\":null}"},
      {"members in lines, two of them on one line",
       [](JsonWriter& j) {
         j.BeginObject(kJsonLines).Key("a").Integer(1).Key("b").Integer(2).SameLine().Key("c").Integer(3);
         j.Key("list").BeginArray(kJsonLines).String("x").String("y").End().End();
       },
       "{\n\"a\":1,\n\"b\":2,\"c\":3,\n\"list\":[\n\"x\",\n\"y\"\n]\n}"},
      {"lines with an indent and the closing bracket after the last",
       [](JsonWriter& j) {
         j.BeginObject().Key("m").BeginArray({true, " ", false}).Integer(1).Integer(2).End();
         j.NewLine(" ").Key("total").Integer(3).Key("after").Integer(4).End();
       },
       "{\"m\":[\n 1,\n 2],\n \"total\":3,\"after\":4}"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string text;
    JsonWriter json(text);
    c.write(json);
    EXPECT_EQ(text, c.expected);
    std::string error;
    EXPECT_TRUE(JsonReader::Read(text, &error).has_value()) << error;
  }
}

}  // namespace
}  // namespace tarvik
