// The report to print, from `tarvik report` when the program has that command, and the
// integrity check of the data set served, from the checker beside tarvik.
#include <string>
#include <vector>

#include "cli/command_table.h"
#include "cli/commands.h"
#include "cli/serve/checker_run.h"
#include "cli/serve/pages.h"
#include "viewer/text/blanks.h"

namespace tarvik::serve {
namespace {

constexpr int kCheckerSeconds = 60;
constexpr std::string_view kCorrupted = " may be corrupted; CRC was ";

}  // namespace

HttpResponse ReportPage(const SiteSetup& setup, const Target& target) {
  if (CommandNamed("report") == nullptr)
    return ErrorPage(setup, 404, "Report", {"The report is not available in this build."});
  std::vector<std::string> args = {"report", "--out=-", "--"};
  for (const std::string& name : target.Fields("n")) args.push_back(name);
  const CommandRun run = setup.run(args);
  if (run.status != kExitDone) return CommandFailed(setup, "Report", run);
  HttpResponse response;
  response.content_type = "text/html; charset=utf-8";
  response.body = run.out;
  // The document is tarvik's own, with its style (and pictures) inside it; scripts still come
  // only from this server.
  response.headers.emplace_back("Content-Security-Policy",
                                "default-src 'self'; style-src 'self' 'unsafe-inline'; img-src 'self' data:");
  return response;
}

HttpResponse CheckPage(const SiteSetup& setup) {
  if (setup.checker.empty())
    return ErrorPage(setup, 404, "Data check",
                     {"The integrity checker Fidelix is not beside tarvik in this installation."});
  const CheckerRun run = RunChecker(setup.checker, setup.data_holder, setup.scratch, kCheckerSeconds);
  if ((run.status != 0 && run.status != 1) || run.report.size() < 8) {
    std::vector<std::string> messages;
    for (std::string_view line : Lines(run.err)) {
      if (line.starts_with("Fidelix: ")) line.remove_prefix(9);
      if (!line.empty()) messages.emplace_back(line);
    }
    if (messages.empty()) messages.push_back("The checker gave no report.");
    return ErrorPage(setup, 503, "Data check", messages);
  }
  const std::vector<std::string>& report = run.report;
  std::string main = "<h1>Data check</h1>\n";
  main += "<p class=\"" + std::string(run.status == 0 ? "confirmed" : "issues") + "\">";
  main += run.status == 0 ? "Every data file is as shipped." : "A data file is altered or missing.";
  main += "</p>\n<p>" + Html(Trim(report[0])) + "<br>" + Html(Trim(report[2])) + "<br>" +
          Html(Trim(run.out)) + "</p>\n";
  main +=
      "<table class=\"check\">\n<thead><tr><th scope=\"col\">Data file</th><th scope=\"col\">Date</th>"
      "<th scope=\"col\">Status</th></tr></thead>\n<tbody>\n";
  // The rows stand between the two lines of dashes; the summary after the empty line.
  std::size_t i = 6;
  for (; i < report.size() && !report[i].starts_with(" ---"); ++i) {
    const std::string& row = report[i];
    const std::size_t corrupted = row.find(kCorrupted);
    if (corrupted != std::string::npos) {
      main += "<tr class=\"issue\"><td>" + Html(Trim(row.substr(0, corrupted))) +
              "</td><td></td><td>may be corrupted; CRC was " +
              Html(row.substr(corrupted + kCorrupted.size())) + "</td></tr>\n";
      continue;
    }
    const std::string_view text = Trim(row);
    const std::size_t blank = text.find(' ');
    const std::string_view file = text.substr(0, blank);
    std::string_view rest = blank == std::string_view::npos ? std::string_view() : Trim(text.substr(blank));
    std::string_view status;
    if (rest.ends_with("Valid")) {
      status = "Valid";
      rest = Trim(rest.substr(0, rest.size() - 5));
    }
    main += "<tr><td>" + Html(file) + "</td><td>" + Html(rest) + "</td><td>" + Html(status) + "</td></tr>\n";
  }
  main += "</tbody>\n</table>\n";
  for (++i; i < report.size(); ++i) {
    if (!Trim(report[i]).empty()) main += "<p class=\"summary\">" + Html(Trim(report[i])) + "</p>\n";
  }
  return Page(setup, 200, "Data check", main);
}

}  // namespace tarvik::serve
