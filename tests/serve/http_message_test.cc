// Request targets taken apart: what names a page, and what names nothing this server serves.
#include "cli/serve/http_message.h"

#include <gtest/gtest.h>

namespace tarvik::serve {
namespace {

TEST(ParseTargetTest, PathsAndQueries) {
  struct Case {
    const char* target;
    bool ok;
    std::vector<std::string> segments;
    std::vector<std::pair<std::string, std::string>> query;
  };
  const Case cases[] = {
      // The chart.
      {"/", true, {}, {}},
      // A nuclide's page, its name %-escaped or not.
      {"/nuclide/Cs-137", true, {"nuclide", "Cs-137"}, {}},
      {"/nuclide/Cs%2D137/", true, {"nuclide", "Cs-137"}, {}},
      // Query fields in order, "+" and %20 as blanks, repeated names kept.
      {"/dose?n=Cs-137&n=Co-60&c=1+kBq%2Fm3&times=1%2010%20y",
       true,
       {"dose"},
       {{"n", "Cs-137"}, {"n", "Co-60"}, {"c", "1 kBq/m3"}, {"times", "1 10 y"}}},
      // A field without a value, and empty pieces between ampersands.
      {"/find?q&&x=", true, {"find"}, {{"q", ""}, {"x", ""}}},
      // Out of the site: dot segments, as typed or escaped.
      {"/../etc/passwd", false, {}, {}},
      {"/nuclide/../../x", false, {}, {}},
      {"/%2e%2e/x", false, {}, {}},
      {"/nuclide/.", false, {}, {}},
      // A slash or a NUL inside a segment, and an empty segment inside.
      {"/nuclide/a%2Fb", false, {}, {}},
      {"/nuclide/a%5Cb", false, {}, {}},
      {"/nuclide/a%00", false, {}, {}},
      {"/a//b", false, {}, {}},
      // Not a path at all, or a broken escape.
      {"http://127.0.0.1/", false, {}, {}},
      {"*", false, {}, {}},
      {"/nuclide/%4", false, {}, {}},
      {"/find?q=%zz", false, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const Target target = ParseTarget(c.target);
    EXPECT_EQ(target.ok, c.ok);
    if (!c.ok) continue;
    EXPECT_EQ(target.segments, c.segments);
    EXPECT_EQ(target.query, c.query);
  }
}

TEST(ParseTargetTest, FieldsAndEscapes) {
  const Target target = ParseTarget("/dose?n=Cs-137&n=&n=Co-60&pathway=3");
  EXPECT_EQ(target.Fields("n"), (std::vector<std::string>{"Cs-137", "Co-60"}));
  EXPECT_EQ(target.Field("pathway"), "3");
  EXPECT_FALSE(target.Field("age"));
  EXPECT_EQ(UrlEscape("Cs-137 a/b&c"), "Cs-137%20a%2Fb%26c");
  EXPECT_EQ(ParseTarget("/x/" + UrlEscape("a b\"<&")).segments.back(), "a b\"<&");
  // A slash escaped stays refused: it would make two segments of one.
  EXPECT_FALSE(ParseTarget("/x/" + UrlEscape("a/b")).ok);
}

}  // namespace
}  // namespace tarvik::serve
