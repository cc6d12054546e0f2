// The answers kept: found again by their key, the least recently used let go first, and never
// more bytes kept than the budget.
#include "cli/serve/response_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace tarvik::serve {
namespace {

HttpResponse Answer(std::size_t body_bytes, char fill = 'x') {
  HttpResponse response;
  response.content_type = "text/plain";
  response.body.assign(body_bytes, fill);
  return response;
}

TEST(ResponseCacheTest, KeepsFindsAndLetsTheLeastRecentlyUsedGo) {
  const std::size_t one = ResponseCache::Cost("/a", Answer(1000));
  struct Step {
    char op;  // 'k' keep, 'f' find (and so use)
    std::string key;
    std::size_t body = 1000;
    char fill = 'x';
  };
  struct Case {
    const char* what;
    std::size_t budget;
    std::vector<Step> steps;
    std::vector<std::string> kept;  // the keys found at the end
    std::vector<std::string> gone;  // the keys not found at the end
  };
  const Case cases[] = {
      {"two fit, a third lets the oldest go",
       2 * one,
       {{'k', "/a"}, {'k', "/b"}, {'k', "/c"}},
       {"/b", "/c"},
       {"/a"}},
      {"an answer found is used: the other goes",
       2 * one,
       {{'k', "/a"}, {'k', "/b"}, {'f', "/a"}, {'k', "/c"}},
       {"/a", "/c"},
       {"/b"}},
      {"kept again under its key: replaced, not kept twice",
       2 * one,
       {{'k', "/a"}, {'k', "/b"}, {'k', "/a", 1000, 'y'}, {'k', "/c"}},
       {"/a", "/c"},
       {"/b"}},
      {"an answer larger than the budget is not kept, and takes its key's old one",
       3 * one,
       {{'k', "/a"}, {'k', "/b"}, {'k', "/a", 10 * one}},
       {"/b"},
       {"/a"}},
      {"a large answer lets as many go as it needs",
       3 * one,
       {{'k', "/a"}, {'k', "/b"}, {'k', "/c"}, {'k', "/d", 3000}},
       {"/d"},
       {"/a", "/b", "/c"}},
      {"a budget of nothing keeps nothing", 0, {{'k', "/a", 0}}, {}, {"/a"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResponseCache cache(c.budget);
    for (const Step& step : c.steps) {
      if (step.op == 'k') cache.Keep(step.key, Answer(step.body, step.fill));
      if (step.op == 'f') {
        EXPECT_NE(cache.Find(step.key), nullptr) << step.key;
      }
      EXPECT_LE(cache.bytes(), c.budget);
    }
    for (const std::string& key : c.kept) EXPECT_NE(cache.Find(key), nullptr) << key;
    for (const std::string& key : c.gone) EXPECT_EQ(cache.Find(key), nullptr) << key;
    EXPECT_EQ(cache.size(), c.kept.size());
  }
}

TEST(ResponseCacheTest, GivesBackWhatWasKept) {
  ResponseCache cache(1 << 20);
  HttpResponse response = Answer(100, 'y');
  response.status = 404;
  response.headers.emplace_back("Location", "/nuclide/Cs-137");
  cache.Keep("/x", response);
  cache.Keep("/x", Answer(5, 'z'));  // replaced
  cache.Keep("/y", response);
  const auto kept = cache.Find("/y");
  ASSERT_NE(kept, nullptr);
  EXPECT_EQ(kept->status, 404);
  EXPECT_EQ(kept->content_type, "text/plain");
  EXPECT_EQ(kept->headers, response.headers);
  EXPECT_EQ(kept->body, response.body);
  EXPECT_EQ(cache.Find("/x")->body, "zzzzz");
  EXPECT_EQ(cache.bytes(), ResponseCache::Cost("/x", Answer(5)) + ResponseCache::Cost("/y", response));
}

TEST(ResponseCacheTest, TheBoundHoldsOverManyAnswers) {
  // Answers of every size from a few bytes to a third of the budget, over many keys and again.
  constexpr std::size_t kBudget = 64 * 1024;
  ResponseCache cache(kBudget);
  std::size_t most = 0;
  for (int i = 0; i < 5'000; ++i) {
    const std::size_t size = static_cast<std::size_t>(i * 7919) % (kBudget / 3);
    cache.Keep("/nuclide/" + std::to_string(i % 997), Answer(size));
    ASSERT_LE(cache.bytes(), kBudget) << i;
    most = std::max(most, cache.bytes());
  }
  // And it is used: not let go all at once.
  EXPECT_GT(most, kBudget / 2);
  EXPECT_GT(cache.size(), 1u);
}

}  // namespace
}  // namespace tarvik::serve
