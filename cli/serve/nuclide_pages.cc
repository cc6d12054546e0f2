// A nuclide's page (its decay data and its coefficients, a pathway at a time, organs in rows and
// the six ages in columns), its chain's page (the report, the graph and the activity plot) and
// the files behind them, each the bytes of the tarvik command that makes it.
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "cli/commands.h"
#include "cli/name_matching.h"
#include "cli/serve/pages.h"
#include "viewer/data/coefficient_files.h"

namespace tarvik::serve {
namespace {

// --time=VALUE when the page names a time; the report's own 100 years otherwise.
std::vector<std::string> TimeOption(const Target& target) {
  // An empty time, as in "?time=", counts as none, so the report's default is used.
  const std::string time = target.Field("time").value_or("");
  if (time.empty()) return {};
  return {"--time=" + time};
}

// Appends the options, then "--" and the name, so a name starting with "-" is not taken for an
// option. Example: Joined({"chain"}, {"--time=10d"}, "Cs-137") gives {"chain", "--time=10d", "--",
// "Cs-137"}.
std::vector<std::string> Joined(std::vector<std::string> args, const std::vector<std::string>& more,
                                const std::string& name) {
  args.insert(args.end(), more.begin(), more.end());
  args.push_back("--");
  args.push_back(name);
  return args;
}

// `plot` writes its picture to a file: into the server's own folder, read back and removed. The
// picture is the same at every time of the chain: one drawn is kept (its messages are not).
CommandRun PlotSvg(const SiteSetup& setup, const std::string& name) {
  // setup.plots may be null, and then every plot is drawn anew.
  if (setup.plots) {
    if (const auto kept = setup.plots->Find(name)) return CommandRun{kExitDone, kept->body, ""};
  }
  // One fixed file name inside setup.scratch, removed after each run.
  const std::string path = setup.scratch + "/plot.svg";
  CommandRun run = setup.run({"plot", "--out=" + path, "--", name});
  if (run.status == kExitDone) {
    std::ifstream in(path, std::ios::binary);
    // Read only when the command succeeded. A read error other than reaching the end turns the run
    // into a failure.
    run.out.assign(std::istreambuf_iterator<char>(in), {});
    if (!in.good() && !in.eof()) run.status = kExitDataOrOutput;
  }
  ::unlink(path.c_str());
  // Only a plot that was drawn and read whole is kept. It is keyed by name alone, since it does
  // not depend on time, and its messages are left out of the kept answer.
  if (run.status == kExitDone && setup.plots) {
    HttpResponse picture;
    picture.body = run.out;
    setup.plots->Keep(name, std::move(picture));
  }
  return run;
}

HttpResponse Picture(std::string svg) {
  HttpResponse response;
  response.content_type = "image/svg+xml";
  response.body = std::move(svg);
  return response;
}

// query is the page's own and is passed on to the chain files so they are solved at the same time.
// The plot link gets none, since the plot ignores time.
std::string FileLinks(const std::string& name, const std::string& query) {
  const std::string base = NuclidePath(name);
  return "<p class=\"files\">" + Link(base + "/chain.csv" + query, "CSV") + " " +
         Link(base + "/chain.json" + query, "JSON") + " " + Link(base + "/chain.svg" + query, "Graph (SVG)") +
         " " + Link(base + "/plot.svg", "Plot (SVG)") + "</p>\n";
}

}  // namespace

HttpResponse NuclidePage(const SiteSetup& setup, const std::string& name, const Target& target) {
  // Defaults when absent are pathway "1" and age "Adult". The pathway goes to the command as
  // given, and the command judges it.
  const std::string pathway = target.Field("pathway").value_or("1");
  const std::string age = target.Field("age").value_or("Adult");
  const CommandRun run = setup.run({"coefficients", "--format=csv", "--pathway=" + pathway, "--", name});
  if (run.status != kExitDone) return CommandFailed(setup, name, run);
  // AgeNumber's 0 means no age matched, and that is answered with 400.
  const int chosen_age = AgeNumber(age);
  if (chosen_age == 0) return ErrorPage(setup, 400, name, {UnmatchedChoice("--age", age)});
  // Row 0 is the header. Row 1 is the first data row, from which the nuclide, pathway and caption
  // are read, so it needs at least seven columns.
  const auto rows = CsvRows(run.out);
  if (rows.size() < 2 || rows[1].size() < 7)
    return ErrorPage(setup, 503, name, {"tarvik gave no coefficients."});
  const std::string nuclide = rows[1][0];
  // cs137, 137Cs: the page of the name the data set gives it.
  if (nuclide != name) {
    // A 301 that carries the same query, so the moved page keeps the chosen pathway and age.
    HttpResponse moved;
    moved.status = 301;
    moved.headers.emplace_back("Location", NuclidePath(nuclide) + QueryOf(target));
    return moved;
  }
  // The pathway's number marks its tab; every tab link carries the current age.
  const int shown = PathwayNumber(pathway);
  const std::string age_name(AgeGroupName(chosen_age));
  const std::string base = NuclidePath(nuclide);
  // The chosen age's canonical name, so every link names the age one way, whatever spelling the
  // request used.
  const std::string age_query = "&age=" + UrlEscape(age_name);

  std::string main = "<h1>" + Html(nuclide) + "</h1>\n";
  main += "<p class=\"files\">Coefficients: " + Link(base + "/coefficients.csv", "CSV") + " " +
          Link(base + "/coefficients.json", "JSON") + " &middot; " + Link(base + "/chain", "Decay chain") +
          " &middot; " + Link("/dose?n=" + UrlEscape(nuclide), "Dose") + " &middot; " +
          Link("/report?n=" + UrlEscape(nuclide), "Report") + "</p>\n";
  // The decay data is optional: a failed show leaves its section out instead of failing the page.
  const CommandRun decay = setup.run({"show", "--", nuclide});
  if (decay.status == kExitDone) {
    main += "<section class=\"decay\"><h2>Decay data</h2>\n<pre>" + Html(WithoutNote(decay.out)) +
            "</pre></section>\n";
  }
  main += "<section class=\"coefficients\">\n<h2>Dose rate coefficients</h2>\n";
  main += "<nav class=\"tabs\" aria-label=\"Pathways\">";
  for (int p = 1; p <= kPathwayCount; ++p) {
    const std::string href = base + "?pathway=" + std::to_string(p) + age_query;
    main += "<a href=\"" + Html(href) + "\"" + (p == shown ? " aria-current=\"page\"" : "") + ">" +
            Html(PathwayName(p)) + "</a>";
  }
  main += "</nav>\n<nav class=\"ages\" aria-label=\"Ages\">Age: ";
  for (int a = 1; a <= kAgeGroupCount; ++a) {
    // Age links keep the shown pathway number, so switching age stays on the same tab.
    const std::string href = base + "?pathway=" + std::to_string(shown) +
                             "&age=" + UrlEscape(AgeGroupName(a));
    main += "<a href=\"" + Html(href) + "\"" + (a == chosen_age ? " aria-current=\"true\"" : "") + ">" +
            Html(AgeGroupName(a)) + "</a> ";
  }
  main += "</nav>\n";
  // The rows come pathway by pathway, age by age, organ by organ.
  std::vector<std::string> ages, organs;
  // ages and organs keep the order in which they first appear, which sets the table's columns and
  // rows. Short rows are skipped.
  for (std::size_t i = 1; i < rows.size(); ++i) {
    if (rows[i].size() < 7) continue;
    if (std::find(ages.begin(), ages.end(), rows[i][3]) == ages.end()) ages.push_back(rows[i][3]);
    if (std::find(organs.begin(), organs.end(), rows[i][4]) == organs.end()) organs.push_back(rows[i][4]);
  }
  main += "<table class=\"coefficients sortable\" id=\"coefficients\" data-pathway=\"" + Html(rows[1][1]) +
          "\">\n";
  main += "<caption>" + Html(rows[1][1]) + ", " + Html(rows[1][2]) +
          "</caption>\n<thead><tr><th scope=\"col\">Organ</th>";
  for (const std::string& a : ages) {
    // The chosen age's column is marked in the header and in every cell by comparing with
    // age_name.
    main += "<th scope=\"col\" data-age=\"" + Html(a) + "\"" + (a == age_name ? " class=\"chosen\"" : "") +
            ">" + Html(a) + "</th>";
  }
  main += "</tr></thead>\n<tbody>\n";
  for (const std::string& organ : organs) {
    main += "<tr><th scope=\"row\">" + Html(organ) + "</th>";
    for (const std::string& a : ages) {
      std::string text;
      // Each cell scans every row. If several rows match, the last one's value is shown; if none
      // does, the cell stays empty.
      for (std::size_t i = 1; i < rows.size(); ++i) {
        if (rows[i].size() >= 7 && rows[i][3] == a && rows[i][4] == organ) text = rows[i][5];
      }
      main += "<td data-age=\"" + Html(a) + "\" data-organ=\"" + Html(organ) + "\"" +
              (a == age_name ? " class=\"chosen\"" : "") + ">" + Html(text) + "</td>";
    }
    main += "</tr>\n";
  }
  main += "</tbody>\n</table>\n</section>\n";
  return Page(setup, 200, nuclide, main);
}

HttpResponse ChainPage(const SiteSetup& setup, const std::string& name, const Target& target) {
  const std::vector<std::string> time = TimeOption(target);
  const CommandRun report = setup.run(Joined({"chain"}, time, name));
  const std::string title = name + " decay chain";
  if (report.status != kExitDone) return CommandFailed(setup, title, report);
  // With no time given, the form shows 100y, the report's default.
  const std::string time_value = target.Field("time").value_or("100y");
  std::string main = "<h1>" + Html(title) + "</h1>\n";
  main += "<form class=\"time\" action=\"" + Html(NuclidePath(name)) +
          "/chain\" method=\"get\">"
          "<label for=\"time\">Time</label> <input id=\"time\" name=\"time\" value=\"" +
          Html(time_value) +
          "\" size=\"10\"> <button type=\"submit\">Solve</button> "
          "<span class=\"hint\">a value and a half-life unit code: 10 d, 1e3 y, 30m</span></form>\n";
  // The file links carry the page's query, so the files match the time shown.
  main += FileLinks(name, QueryOf(target));
  main += "<section class=\"report\"><h2>Chain report</h2>\n<pre>" + Html(WithoutNote(report.out)) +
          "</pre>\n";
  for (const std::string& message : Messages(report))
    main += "<p class=\"message\">" + Html(message) + "</p>\n";
  main += "</section>\n";
  const CommandRun graph = setup.run(Joined({"chain", "--format=svg"}, time, name));
  main += "<section class=\"picture\"><h2>Graph</h2>\n";
  // A failed graph or plot becomes a message, and the page still answers 200.
  main += graph.status == kExitDone ? InlineSvg(graph.out)
                                    : "<p class=\"message\">The graph could not be drawn.</p>\n";
  main += "</section>\n";
  const CommandRun plot = PlotSvg(setup, name);
  main += "<section class=\"picture\"><h2>Activity over time</h2>\n";
  main += plot.status == kExitDone ? InlineSvg(plot.out)
                                   : "<p class=\"message\">The plot could not be drawn.</p>\n";
  main += "</section>\n";
  HttpResponse page = Page(setup, 200, title, main);
  // A picture not drawn this time may be drawn the next.
  page.keep = graph.status == kExitDone && plot.status == kExitDone;
  return page;
}

HttpResponse NuclideFile(const SiteSetup& setup, const std::string& name, const std::string& file,
                         const Target& target) {
  const std::vector<std::string> time = TimeOption(target);
  struct Kind {
    const char* file;
    std::vector<std::string> args;
    const char* type;
    bool download;
  };
  // Each kind names the file after the nuclide's path, the command and format that make it, its
  // content type, and whether it is sent as a download or shown inline.
  const Kind kinds[] = {
      {"coefficients.csv", {"coefficients", "--format=csv"}, "text/csv; charset=utf-8", true},
      {"coefficients.json", {"coefficients", "--format=json"}, "application/json", true},
      {"chain.csv", {"chain", "--format=csv"}, "text/csv; charset=utf-8", true},
      {"chain.json", {"chain", "--format=json"}, "application/json", true},
      {"chain.svg", {"chain", "--format=svg"}, "image/svg+xml", false},
  };
  for (const Kind& kind : kinds) {
    if (file != kind.file) continue;
    // Only the chain files take the time; the coefficients do not depend on it.
    const bool chain = kind.args.front() == "chain";
    const CommandRun run = setup.run(Joined(kind.args, chain ? time : std::vector<std::string>{}, name));
    if (run.status != kExitDone) return CommandFailed(setup, name, run);
    if (!kind.download) return Picture(run.out);
    // The download's file name joins the nuclide and the file, as in "Cs-137-chain.csv".
    return Download(run.out, kind.type, name + "-" + file);
  }
  // The plot is not among the kinds because it is drawn through PlotSvg, with its scratch file and
  // its kept copy.
  if (file == "plot.svg") {
    const CommandRun run = PlotSvg(setup, name);
    if (run.status != kExitDone) return CommandFailed(setup, name, run);
    return Picture(run.out);
  }
  // Any other file name gets a 404.
  return ErrorPage(setup, 404, "Not found", {"There is no such page."});
}

}  // namespace tarvik::serve
