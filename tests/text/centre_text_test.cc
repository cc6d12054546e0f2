// Titles centred in the width of a report.
#include "viewer/text/centre_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Each case is checked on its own under the name in `what`, so one failing layout does not hide
// the others.
TEST(CentreTextTest, Layouts) {
  struct Case {
    const char* what;
    std::string text;
    int width;
    std::string expected;
  };
  // 97 columns less the title's 45 characters leave 52 blanks, split evenly as 26 before and 26
  // after.
  const std::string title = "Cs-137 Decay Chain: No radioactive daughters.";  // 45 characters
  // The spare blanks are halved with any odd one behind: "abc" in 8 leaves 5, so 2 go before and 3
  // after. A text as long as the width or longer is cut to the width from its left end. Blanks and
  // odd bytes count like any other character, and a width of 0 or below gives the empty string.
  const Case cases[] = {
      {"the odd blank goes to the right", "abc", 8, "  abc   "},
      {"an even split", "ab", 6, "  ab  "},
      {"one blank to spare goes behind", "abc", 4, "abc "},
      {"exactly the width is cut, not padded", "abc", 3, "abc"},
      {"longer than the width is cut", "abcdef", 3, "abc"},
      {"the cut keeps leading blanks", "  abc", 3, "  a"},
      {"leading blanks count in the length", "  ab", 4, "  ab"},
      {"many leading blanks leave the text longer", "     ab", 5, "     ab"},
      {"trailing blanks count in the length", "ab  ", 8, "  ab    "},
      {"the empty text gives blanks", "", 4, "    "},
      {"an all-blank text is filled out", "   ", 4, "    "},
      {"odd bytes are characters like any other", "\xff\t", 4, " \xff\t "},
      {"width 0", "abc", 0, ""},
      {"a negative width", "abc", -3, ""},
      {"a chain title in 97 columns", title, 97, std::string(26, ' ') + title + std::string(26, ' ')},
  };
  for (const Case& c : cases) {
    // Names the failing case, since every case runs inside this one test.
    SCOPED_TRACE(c.what);
    EXPECT_EQ(CentreText(c.text, c.width), c.expected);
  }
}

}  // namespace
