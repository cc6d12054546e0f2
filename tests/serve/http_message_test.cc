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

TEST(CanonicalTargetTest, OneSpellingForEachRequest) {
  struct Case {
    const char* what;
    const char* a;
    const char* b;
    bool same;
  };
  const Case cases[] = {
      {"a blank as + or as %20", "/nuclide/Cs-137/chain?time=100+y", "/nuclide/Cs-137/chain?time=100%20y",
       true},
      {"a letter escaped or not, in the path and the query", "/nuclide/%43s-137?age=%41dult",
       "/nuclide/Cs-137?age=Adult", true},
      {"a trailing slash", "/nuclide/Cs-137/", "/nuclide/Cs-137", true},
      {"a field without a value, with or without =", "/find?q", "/find?q=", true},
      {"empty pieces between the fields", "/find?&q=a&&", "/find?q=a", true},
      {"a time with and without a blank", "/nuclide/Cs-137/chain?time=100y",
       "/nuclide/Cs-137/chain?time=100+y", false},
      {"a + escaped is a plus, not a blank", "/find?q=a%2Bb", "/find?q=a+b", false},
      {"the fields in another order", "/dose?n=Cs-137&n=Co-60", "/dose?n=Co-60&n=Cs-137", false},
      {"an = inside a value, or between two fields", "/find?a=b%3Dc", "/find?a=b&c", false},
      {"an & inside a value, or between two fields", "/find?a=b%26c=d", "/find?a=b&c=d", false},
      {"one segment or two", "/nuclide/Cs-137/chain", "/nuclide/Cs-137%2Fchain", false},
      {"no query and an empty field", "/find", "/find?=", false},
      {"the letter case of a name", "/nuclide/Cs-137", "/nuclide/cs-137", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Target a = ParseTarget(c.a);
    const Target b = ParseTarget(c.b);
    ASSERT_TRUE(a.ok);
    // A target refused names no page: it is never looked for, and only differs.
    if (!b.ok) {
      EXPECT_FALSE(c.same);
      continue;
    }
    EXPECT_EQ(CanonicalTarget(a) == CanonicalTarget(b), c.same)
        << CanonicalTarget(a) << " " << CanonicalTarget(b);
    // Equal canonical forms only for equal parses: never two requests in one.
    EXPECT_EQ(a.segments == b.segments && a.query == b.query, c.same);
  }
  EXPECT_EQ(CanonicalTarget(ParseTarget("/")), "/");
  EXPECT_EQ(CanonicalTarget(ParseTarget("/dose?n=Cs-137&c=1+kBq%2fm3")), "/dose?n=Cs-137&c=1%20kBq%2Fm3");
}

}  // namespace
}  // namespace tarvik::serve
