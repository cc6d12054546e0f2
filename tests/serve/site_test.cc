// The pages as functions of the request, on the bundled data set: status, content type and body
// for each page and each error, and downloads equal to the bytes tarvik writes for the same
// query.
#include "cli/serve/site.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/sink.h"
#include "cli/tarvik.h"
#include "viewer/data/sample_data.h"

namespace tarvik::serve {
namespace {

// The port the site is told it serves on. RequestFor's default Host uses the same number, and a
// Host naming any other port, or none, is refused with 421 in RefusedBeforeAnythingIsRead.
constexpr int kPort = 8460;

// Builds one Site over the bundled data set, with no cache budget set, and a scratch directory
// that TearDown removes. Every test skips when the build defines no data directory.
class SiteTest : public ::testing::Test {
 protected:
  // Order matters here. data_ must be set before the first Run, because Run adds --data=data_ to
  // every command. setup_ must also be copied before setup is moved into site_.
  void SetUp() override {
#ifndef TARVIK_SERVE_DATA_DIR
    GTEST_SKIP() << "the build has no bundled data set";
#else
    data_ = TARVIK_SERVE_DATA_DIR;
    // mkdtemp replaces the trailing XXXXXX in place. That is why the template is a writable
    // std::string passed through data(). A null result means no directory was made, and the ASSERT
    // stops SetUp there.
    std::string scratch = (std::filesystem::temp_directory_path() / "tarvik-site-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(scratch.data()), nullptr);
    scratch_ = scratch;
    SiteSetup setup;
    // The site is given this fixture's Run as its way to run commands. Downloads served by the
    // site and commands run by a test therefore use the same data set and the same flags. The
    // lambda holds this, so site_ must not outlive the fixture; as a member of the fixture, it
    // does not.
    setup.run = [this](const std::vector<std::string>& args) { return Run(args); };
    setup.data_folder = data_;
    setup.data_holder = data_;
    setup.demonstration = true;
    setup.port = kPort;
    setup.scratch = scratch_;
#ifdef TARVIK_FIDELIX
    setup.checker = TARVIK_FIDELIX;
#endif
    // The nuclide names come from the CLI's own list. The first line of the CSV is skipped as a
    // header, and each later line gives the text before its first comma. For example, a line
    // "Cs-137,..." adds "Cs-137".
    const CommandRun all = Run({"list", "--all", "--format=csv"});
    std::size_t start = all.out.find('\n') + 1;
    while (start < all.out.size()) {
      const std::size_t end = all.out.find('\n', start);
      setup.nuclide_names.push_back(all.out.substr(start, all.out.find(',', start) - start));
      start = end + 1;
    }
    // A copy is kept for tests that build a second Site like this one but with a cache budget.
    setup_ = setup;
    site_.emplace(std::move(setup));
#endif
  }
  // scratch_ stays empty when SetUp skipped, so nothing is removed then. The error_code overload
  // keeps a failed removal from throwing during teardown.
  void TearDown() override {
    std::error_code ignored;
    if (!scratch_.empty()) std::filesystem::remove_all(scratch_, ignored);
  }

  // `args` as tarvik runs them on the bundled data set.
  CommandRun Run(std::vector<std::string> args) const {
    // The flag goes right after the command name, so args must hold at least one element. For
    // example, {"list", "--all"} becomes {"list", "--data=<dir>", "--all"}. Since args is taken by
    // value, the caller's vector is left as it was.
    args.insert(args.begin() + 1, "--data=" + data_);
    StringSink out, err;
    CommandRun run;
    run.status = RunTarvik(args, out, err);
    run.out = out.text();
    run.err = err.text();
    return run;
  }

  // Builds a bare request whose only header is a lowercase "host". Tests vary just the target, the
  // Host value and the method through it.
  static HttpRequest RequestFor(const std::string& target, const std::string& host = "127.0.0.1:8460",
                                const std::string& method = "GET") {
    HttpRequest request;
    request.method = method;
    request.target = target;
    request.headers.emplace_back("host", host);
    return request;
  }

  // Goes through the fixture's site, which keeps no answers, so every call is computed afresh.
  HttpResponse Get(const std::string& target, const std::string& host = "127.0.0.1:8460",
                   const std::string& method = "GET") const {
    return site_->Handle(RequestFor(target, host, method));
  }

  // Returns the value of the first header whose name matches exactly, letter case included. It
  // returns "" when there is none, so an absent header and an empty one compare the same, which
  // the Access-Control-Allow-Origin check relies on.
  static std::string HeaderOf(const HttpResponse& response, const std::string& name) {
    for (const auto& [key, value] : response.headers) {
      if (key == name) return value;
    }
    return "";
  }

  // Two responses count as the same only when the status, the content type, every header in order
  // and the body all match.
  static void ExpectSame(const HttpResponse& kept, const HttpResponse& fresh) {
    EXPECT_EQ(kept.status, fresh.status);
    EXPECT_EQ(kept.content_type, fresh.content_type);
    EXPECT_EQ(kept.headers, fresh.headers);
    EXPECT_EQ(kept.body, fresh.body);
  }

  std::string data_, scratch_;
  SiteSetup setup_;  // the one site_ has, which keeps no answers
  // Optional, so the Site can be built in SetUp once the data folder is known. It stays empty when
  // the test is skipped.
  std::optional<Site> site_;
};

// One request per case through Handle. Each case checks the status, the start of the content type,
// and a piece of the body, or of the Location header for a redirect.
TEST_F(SiteTest, EachPageAndEachError) {
  struct Case {
    const char* what;
    std::string target;
    int status;
    const char* type;      // the start of the content type
    std::string contains;  // in the body, or in the Location header for a redirect
  };
  const Case cases[] = {
      {"the chart: elements with data as links", "/", 200, "text/html",
       "<a class=\"element\" href=\"/element/Cs\""},
      {"the chart: helium greyed", "/", 200, "text/html",
       "<g class=\"element no-data\"><title>Helium: no data"},
      {"an element's nuclides", "/element/Cs", 200, "text/html", "href=\"/nuclide/Cs-137\""},
      {"an element without nuclides: the CLI's message", "/element/He", 404, "text/html", "Helium"},
      {"a nuclide: decay data, line by line", "/nuclide/Cs-137", 200, "text/html",
       "<pre>Cs-137\nHalf-Life: 30.08 y\nDecay Mode: B-\n"},
      {"a nuclide: the table's cell", "/nuclide/Cs-137", 200, "text/html",
       "<td data-age=\"Adult\" data-organ=\"Effective\" class=\"chosen\">"},
      {"another pathway by name", "/nuclide/Cs-137?pathway=ground-surface&age=Newborn", 200, "text/html",
       "<caption>Ground Surface, Sv m^2/(Bq s)</caption>"},
      {"a name as people type it goes to the data set's", "/nuclide/cs137?pathway=3", 301, "",
       "/nuclide/Cs-137?pathway=3"},
      {"an unknown nuclide: the CLI's message", "/nuclide/Cs-999", 404, "text/html",
       "Cs-999 is not in the data set; the nearest of Cesium"},
      {"no nuclide name at all", "/nuclide/xyz", 400, "text/html", "class=\"message\""},
      {"an unknown pathway: the CLI's message", "/nuclide/Cs-137?pathway=9", 400, "text/html", "--pathway"},
      {"an unknown age", "/nuclide/Cs-137?age=Elder", 400, "text/html", "--age"},
      {"the chain: the report, the graph and the plot", "/nuclide/Cs-137/chain?time=10+d", 200, "text/html",
       "Cumulative Energies (MeV) at 10 d"},
      {"a time unit that is none: the CLI's message", "/nuclide/Cs-137/chain?time=10+yr", 400, "text/html",
       "&#39;yr&#39; is no unit code"},
      {"a stable nuclide has no chain", "/nuclide/Fe-56/chain", 404, "text/html", "is stable"},
      {"the dose form", "/dose", 200, "text/html", "<form class=\"dose\" action=\"/dose\" method=\"get\">"},
      {"a dose", "/dose?n=Cs-137&pathway=3&c=1&cu=kBq%2Fm2&times=1+y", 200, "text/html",
       "Adult, Effective: dose rate at 1 y and dose from 0 to 1 y"},
      {"a unit that does not fit the pathway: the CLI's message", "/dose?n=Cs-137&pathway=3&c=1&cu=kBq%2Fm3",
       400, "text/html", "does not fit Ground Surface"},
      {"a form value is never an option",
       "/dose?n=Cs-137&pathway=1&c=1&cu=Bq%2Fm3&times=1+y+--data%3D%2Fnone", 400, "text/html", "--times"},
      {"a nuclide field is never an option", "/dose?n=--data%3D%2Fnone&pathway=1&c=1&cu=Bq%2Fm3", 400,
       "text/html", "--data=/none"},
      {"the point-source form waits", "/dose/point", 200, "text/html", "point-source"},
      {"the search: a nuclide", "/find?q=137Cs", 303, "text/html", "/nuclide/Cs-137"},
      {"the search: an element's name", "/find?q=Cesium", 303, "text/html", "/element/Cs"},
      {"the search: nothing found, with the names that begin so", "/find?q=cs13", 404, "text/html",
       "href=\"/nuclide/Cs-137\""},
      {"the suggestions", "/suggest?q=cs13", 200, "application/json", "\"Cs-137\""},
      {"the style sheet, built in", "/assets/style.css", 200, "text/css", "svg.chart"},
      {"the script, built in", "/assets/app.js", 200, "text/javascript", "/suggest?q="},
      {"no such page", "/nuclide/Cs-137/nothing", 404, "text/html", "There is no such page."},
      {"no such asset", "/assets/tarvik", 404, "text/html", "There is no such page."},
      {"out of the site", "/../etc/passwd", 404, "text/html", "There is no such page."},
      {"out of the site, escaped", "/assets/%2e%2e/%2e%2e/etc/passwd", 404, "text/html",
       "There is no such page."},
#ifdef TARVIK_FIDELIX
      {"the data check", "/check", 200, "text/html", "The integrity of 43 data files confirmed."},
      {"the data check's rows", "/check", 200, "text/html", "<td>Submersion\\Adult_Sub.DAT</td>"},
#endif
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HttpResponse response = Get(c.target);
    EXPECT_EQ(response.status, c.status);
    // A prefix check leaves room for parameters such as a charset. The redirect case's empty type
    // matches any content type.
    EXPECT_TRUE(response.content_type.starts_with(c.type)) << response.content_type;
    const bool redirect = response.status == 301 || response.status == 303;
    const std::string where = redirect ? HeaderOf(response, "Location") : response.body;
    // On failure, only the first 3000 characters are printed, to keep large pages out of the log.
    EXPECT_NE(where.find(c.contains), std::string::npos) << where.substr(0, 3000);
    // These headers are expected on every answer, errors and redirects included. No cross-origin
    // header is expected on any of them.
    EXPECT_EQ(HeaderOf(response, "Content-Security-Policy"), "default-src 'self'");
    EXPECT_EQ(HeaderOf(response, "X-Content-Type-Options"), "nosniff");
    EXPECT_EQ(HeaderOf(response, "Access-Control-Allow-Origin"), "");
    // The 303 search answers are text/html too, but as redirects they are left out of the banner
    // and footer check.
    if (response.content_type.starts_with("text/html") && !redirect) {
      // The banner and the footer on every page.
      EXPECT_NE(response.body.find("<p class=\"banner\" role=\"note\">" + std::string(kDemonstrationNote)),
                std::string::npos);
      EXPECT_NE(response.body.find("Data set: <span class=\"data-set\">" + data_ +
                                   "</span> &middot; Tarvik " + std::string(kTarvikVersion)),
                std::string::npos);
    }
  }
}

// Refusals go through Quick, which answers without the worker. For the accepted cases, Quick also
// answers the built-in style sheet directly, so the ASSERT holds for the 200 cases as well.
TEST_F(SiteTest, RefusedBeforeAnythingIsRead) {
  struct Case {
    const char* what;
    std::string method, host;
    int status;
  };
  const Case cases[] = {
      {"each name of this machine with the port", "GET", "127.0.0.1:8460", 200},
      {"localhost, in any case", "GET", "LocalHost:8460", 200},
      {"the IPv6 loopback", "HEAD", "[::1]:8460", 200},
      {"another name that leads here (DNS rebinding)", "GET", "evil.example:8460", 421},
      {"the right name with another port", "GET", "127.0.0.1:80", 421},
      {"no port", "GET", "localhost", 421},
      {"no Host at all", "GET", "", 421},
      {"POST", "POST", "127.0.0.1:8460", 405},
      {"DELETE", "DELETE", "127.0.0.1:8460", 405},
      {"OPTIONS, which CORS would ask", "OPTIONS", "127.0.0.1:8460", 405},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HttpRequest request;
    request.method = c.method;
    request.target = "/assets/style.css";
    // An empty host in a case means no Host header at all, not a Host header with an empty value.
    if (!c.host.empty()) request.headers.emplace_back("host", c.host);
    // Refusals need no data: they are answered without the worker.
    const std::shared_ptr<const HttpResponse> quick = site_->Quick(request);
    ASSERT_TRUE(quick);
    EXPECT_EQ(quick->status, c.status);
    // A 405 names the methods the site does accept, GET and HEAD.
    if (c.status == 405) {
      EXPECT_EQ(HeaderOf(*quick, "Allow"), "GET, HEAD");
    }
  }
}

// Each download must equal, byte for byte, what the same query writes as a command on the same
// data set.
TEST_F(SiteTest, DownloadsAreTheCommandsBytes) {
  struct Case {
    const char* what;
    std::string target;
    std::vector<std::string> args;
    const char* type;
  };
  const Case cases[] = {
      {"coefficients in CSV",
       "/nuclide/Cs-137/coefficients.csv",
       {"coefficients", "Cs-137", "--format", "csv"},
       "text/csv"},
      {"coefficients in JSON",
       "/nuclide/Cs-137/coefficients.json",
       {"coefficients", "Cs-137", "--format", "json"},
       "application/json"},
      {"the chain at a time in CSV",
       "/nuclide/Ra-226/chain.csv?time=10+d",
       {"chain", "Ra-226", "--time", "10", "d", "--format", "csv"},
       "text/csv"},
      {"the chain at 100 years in JSON",
       "/nuclide/Ra-226/chain.json",
       {"chain", "Ra-226", "--format", "json"},
       "application/json"},
      {"the graph", "/nuclide/Cs-137/chain.svg", {"chain", "Cs-137", "--format", "svg"}, "image/svg+xml"},
      {"a dose of two nuclides at several times in CSV",
       "/dose.csv?n=Cs-137&n=Co-60&pathway=submersion&c=2&cu=kBq%2Fm3&times=1+10+100+d&age=Adult&age=Newborn",
       {"dose", "Cs-137", "Co-60", "--pathway", "submersion", "--concentration", "2", "kBq/m3", "--times",
        "1", "10", "100", "d", "--age", "Adult", "--age", "Newborn", "--format", "csv"},
       "text/csv"},
      {"a dose at one time in JSON",
       "/dose.json?n=Co-60&pathway=1&c=1+Bq%2Fm3&times=1y&organ=Thyroid",
       {"dose", "Co-60", "--pathway", "1", "--concentration", "1", "Bq/m3", "--time", "1y", "--organ",
        "Thyroid", "--format", "json"},
       "application/json"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HttpResponse response = Get(c.target);
    // The command must succeed before the bodies are compared, so a failing command shows its
    // stderr rather than a confusing diff.
    const CommandRun run = Run(c.args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(response.status, 200);
    EXPECT_TRUE(response.content_type.starts_with(c.type)) << response.content_type;
    EXPECT_EQ(response.body, run.out);
  }
}

// A second site with a 16 MiB budget keeps answers, while site_ keeps none and serves as the
// reference. A repeat that Quick finds must carry the bytes a fresh site gives. A repeat that
// Quick does not find must still come out the same through Handle.
TEST_F(SiteTest, AKeptAnswerIsTheFreshOne) {
  SiteSetup setup = setup_;
  setup.cache_bytes = 16 * 1024 * 1024;
  const Site keeping(std::move(setup));
  struct Case {
    const char* what;
    std::string first;   // answered, and kept
    std::string repeat;  // asked for after it
    bool kept;           // whether the repeat is answered with what was kept
  };
  const Case cases[] = {
      {"a nuclide's page again", "/nuclide/Cs-137", "/nuclide/Cs-137", true},
      {"the same time, with a blank written two ways", "/nuclide/Cs-137/chain?time=100+y",
       "/nuclide/Cs-137/chain?time=100%20y", true},
      {"the same path, escaped and with a trailing slash", "/nuclide/%43s-137?pathway=3",
       "/nuclide/Cs-137/?pathway=3", true},
      {"a redirect to the data set's name", "/nuclide/cs137?pathway=3", "/nuclide/cs137?pathway=3", true},
      {"an unknown nuclide's message", "/nuclide/Cs-999", "/nuclide/Cs-999", true},
      {"a download", "/nuclide/Ra-226/chain.csv?time=10+d", "/nuclide/Ra-226/chain.csv?time=10%20d", true},
      {"a dose", "/dose?n=Cs-137&pathway=3&c=1&cu=kBq%2Fm2&times=1+y",
       "/dose?n=Cs-137&pathway=3&c=1&cu=kBq%2Fm2&times=1+y", true},
      {"the chart", "/", "/", true},
      {"an element's list", "/element/Cs", "/element/Cs", true},
      {"the time as typed is on the page: another request", "/nuclide/Cs-137/chain?time=5y",
       "/nuclide/Cs-137/chain?time=5+y", false},
      {"the fields in another order are kept in links: another request", "/nuclide/Co-60?pathway=1&age=Adult",
       "/nuclide/Co-60?age=Adult&pathway=1", false},
      {"a field more is another request", "/nuclide/Co-60?pathway=2", "/nuclide/Co-60?pathway=2&age=Adult",
       false},
      {"the letter case of a name is another request", "/nuclide/Co-60?pathway=4", "/nuclide/co-60?pathway=4",
       false},
      {"the data check is made afresh each time", "/check", "/check", false},
      {"another time of a chain drawn before: the plot kept, the page the fresh one",
       "/nuclide/Ra-226/chain?time=1+d", "/nuclide/Ra-226/chain?time=2+d", false},
      {"the plot alone, drawn before for a chain page", "/nuclide/Ra-226/chain?time=3+d",
       "/nuclide/Ra-226/plot.svg", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const HttpResponse first = keeping.Handle(RequestFor(c.first));
    // The first answer from the keeping site must already equal the uncached one, so keeping an
    // answer changes nothing that is sent.
    ExpectSame(first, site_->Handle(RequestFor(c.first)));
    // Asked for by HEAD and by another of this machine's names: neither is part of the page.
    const std::shared_ptr<const HttpResponse> kept = keeping.Quick(
        RequestFor(c.repeat, "localhost:8460", "HEAD"));
    // Quick gives nullptr when nothing is kept under the repeat's key, and for these targets it is
    // not a refusal. The repeat is sent by HEAD and under "localhost", so a non-null result shows
    // that neither the method nor the host name is part of the key.
    EXPECT_EQ(kept != nullptr, c.kept);
    const HttpResponse fresh = site_->Handle(RequestFor(c.repeat));
    if (kept) ExpectSame(*kept, fresh);
    // Asked for in full, the kept site gives the fresh bytes too.
    ExpectSame(keeping.Handle(RequestFor(c.repeat)), fresh);
  }
  // A refusal is never taken from what was kept.
  const std::shared_ptr<const HttpResponse> foreign = keeping.Quick(
      RequestFor("/nuclide/Cs-137", "evil.example:8460"));
  // /nuclide/Cs-137 was kept in the first case. The 421 and the 405 that follow show the host and
  // the method are checked before anything kept is looked up.
  ASSERT_TRUE(foreign);
  EXPECT_EQ(foreign->status, 421);
  const std::shared_ptr<const HttpResponse> posted = keeping.Quick(
      RequestFor("/nuclide/Cs-137", "127.0.0.1:8460", "POST"));
  ASSERT_TRUE(posted);
  EXPECT_EQ(posted->status, 405);
}

// The site is given room for about three nuclide pages and then asked for ten in turn. Its byte
// count must never exceed its budget, and it must end with between one and four answers kept.
TEST_F(SiteTest, TheKeptAnswersStayWithinTheirBudget) {
  // Room for a few nuclide pages: asked for ten, it keeps the last few and never more bytes.
  const HttpResponse one = Get("/nuclide/Cs-137");
  // Take C as the cost of the Cs-137 page. The budget is then 4C + 1024 bytes, and three quarters
  // of that, about 3C + 768 bytes, goes to whole answers. Other nuclides' pages differ in size, so
  // the count is bounded rather than fixed.
  SiteSetup setup = setup_;
  // Three quarters of it for whole answers: room for three such pages.
  setup.cache_bytes = 4 * ResponseCache::Cost("/nuclide/Cs-137", one) + 1024;
  const Site keeping(std::move(setup));
  const char* const names[] = {"Cs-137", "Co-60", "Sr-90",  "I-131", "Am-241",
                               "Pu-239", "U-238", "Ra-226", "H-3",   "C-14"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    EXPECT_EQ(keeping.Handle(RequestFor(std::string("/nuclide/") + name)).status, 200);
    EXPECT_LE(keeping.cache().bytes(), keeping.cache().budget());
  }
  EXPECT_GE(keeping.cache().size(), 1u);
  EXPECT_LT(keeping.cache().size(), 5u);
  // C-14, asked for last, is still kept. Cs-137, asked for first, has been let go as the least
  // recently used.
  EXPECT_TRUE(keeping.Quick(RequestFor("/nuclide/C-14")));
  EXPECT_FALSE(keeping.Quick(RequestFor("/nuclide/Cs-137")));
}

TEST_F(SiteTest, TheReportWaitsForItsCommand) {
  // The request is made before the skip check. Without the report command, the page must be a 404
  // carrying the message shown.
  const HttpResponse response = Get("/report?n=Cs-137");
  if (CommandNamed("report") != nullptr) GTEST_SKIP() << "this build has the report";
  EXPECT_EQ(response.status, 404);
  EXPECT_NE(response.body.find("The report is not available in this build."), std::string::npos);
}

// With the report command, the page is the document it writes, as it writes it, for each nuclide
// asked; a name that is no nuclide is tarvik's own message.
TEST_F(SiteTest, TheReportIsTheDocumentTheCommandWrites) {
  // With the report command, the page for two nuclides must equal, byte for byte, what "report
  // --out=- -- Cs-137 Co-60" writes. The names follow "--", so they cannot be read as options.
  if (CommandNamed("report") == nullptr) GTEST_SKIP() << "this build has no report";
  const HttpResponse response = Get("/report?n=Cs-137&n=Co-60");
  EXPECT_EQ(response.status, 200);
  EXPECT_TRUE(response.content_type.starts_with("text/html")) << response.content_type;
  const CommandRun run = Run({"report", "--out=-", "--", "Cs-137", "Co-60"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(response.body, run.out);
  const HttpResponse unknown = Get("/report?n=Xx-999");
  // A name that is no nuclide must give a 404 whose body repeats that name.
  EXPECT_EQ(unknown.status, 404);
  EXPECT_NE(unknown.body.find("Xx-999"), std::string::npos);
}

}  // namespace
}  // namespace tarvik::serve
