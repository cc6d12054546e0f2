#include "cli/serve/site.h"

#include <algorithm>

#include "cli/commands.h"
#include "cli/table_output.h"
#include "cli/serve/pages.h"
#include "cli/tarvik.h"
#include "viewer/data/element_tables.h"
#include "viewer/data/nuclide_names.h"
#include "viewer/data/sample_data.h"
#include "viewer/text/blanks.h"

namespace tarvik::serve {
namespace {

constexpr std::string_view kHtmlType = "text/html; charset=utf-8";

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// The Host header names this server: 127.0.0.1, localhost or [::1] with its port. Any other
// name is refused, so that a page of another site whose name was made to point here (DNS
// rebinding) reads nothing.
bool HostIsOurs(const HttpRequest& request, int port) {
  const std::string* host = request.Header("host");
  if (host == nullptr) return false;
  const std::string suffix = ":" + std::to_string(port);
  for (const std::string_view name : {"127.0.0.1", "localhost", "[::1]"}) {
    if (SameIgnoringCase(*host, std::string(name) + suffix)) return true;
    // A browser leaves the port out when it is HTTP's own.
    if (port == 80 && SameIgnoringCase(*host, name)) return true;
  }
  return false;
}

HttpResponse Redirect(std::string location, int status = 303) {
  HttpResponse response;
  response.status = status;
  response.content_type = std::string(kHtmlType);
  response.body = "<!DOCTYPE html><title>Moved</title><a href=\"" + Html(location) + "\">" + Html(location) +
                  "</a>\n";
  response.headers.emplace_back("Location", std::move(location));
  return response;
}

HttpResponse Asset(std::string_view body, std::string_view type) {
  HttpResponse response;
  response.content_type = std::string(type);
  response.body = std::string(body);
  response.headers.emplace_back("Cache-Control", "max-age=3600");
  return response;
}

void AddSafetyHeaders(HttpResponse& response) {
  auto has = [&](std::string_view name) {
    return std::any_of(response.headers.begin(), response.headers.end(),
                       [&](const auto& header) { return SameIgnoringCase(header.first, name); });
  };
  if (!has("Content-Security-Policy"))
    response.headers.emplace_back("Content-Security-Policy", "default-src 'self'");
  if (!has("X-Content-Type-Options")) response.headers.emplace_back("X-Content-Type-Options", "nosniff");
  if (!has("Referrer-Policy")) response.headers.emplace_back("Referrer-Policy", "no-referrer");
}

}  // namespace

std::string Html(std::string_view text) {
  // Line by line: a line feed stands, as in a <pre> of tarvik's text.
  std::string shown;
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    shown += ShownText(text.substr(start, end - start));
    if (end < text.size()) shown.push_back('\n');
    start = end + 1;
  }
  std::string out;
  for (const char c : shown) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out.push_back(c);
    }
  }
  return out;
}

std::string Link(std::string_view href, std::string_view text) {
  return "<a href=\"" + Html(href) + "\">" + Html(text) + "</a>";
}

std::string NuclidePath(std::string_view name) { return "/nuclide/" + UrlEscape(name); }

HttpResponse Page(const SiteSetup& setup, int status, std::string_view title, std::string_view main) {
  HttpResponse response;
  response.status = status;
  response.content_type = std::string(kHtmlType);
  std::string& page = response.body;
  page.reserve(main.size() + 4096);
  page += "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  page += "<title>" + Html(title) + " - Tarvik</title>\n";
  page += "<link rel=\"stylesheet\" href=\"/assets/style.css\">\n";
  page += "<script src=\"/assets/app.js\" defer></script>\n</head>\n<body>\n";
  page += "<header>\n<a class=\"home\" href=\"/\">Tarvik</a>\n<nav aria-label=\"Pages\">";
  page += Link("/", "Chart") + " " + Link("/dose", "Dose") + " " + Link("/check", "Data check") + "</nav>\n";
  page += "<form class=\"find\" action=\"/find\" method=\"get\" role=\"search\">";
  page += "<label for=\"find\">Nuclide or element</label> ";
  page +=
      "<input id=\"find\" name=\"q\" list=\"find-names\" autocomplete=\"off\" placeholder=\"cs137, 137Cs, Cesium-137\">";
  page += "<datalist id=\"find-names\"></datalist> <button type=\"submit\">Find</button></form>\n</header>\n";
  if (setup.demonstration) page += "<p class=\"banner\" role=\"note\">" + Html(kDemonstrationNote) + "</p>\n";
  page += "<main>\n";
  page += main;
  page += "</main>\n<footer>Data set: <span class=\"data-set\">" + Html(setup.data_folder) +
          "</span> &middot; Tarvik " + Html(kTarvikVersion) + "</footer>\n</body>\n</html>\n";
  return response;
}

HttpResponse ErrorPage(const SiteSetup& setup, int status, std::string_view title,
                       const std::vector<std::string>& messages) {
  std::string main = "<h1>" + Html(title) + "</h1>\n";
  for (const std::string& message : messages) main += "<p class=\"message\">" + Html(message) + "</p>\n";
  return Page(setup, status, title, main);
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    lines.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

std::string QueryOf(const Target& target) {
  std::string query;
  for (const auto& [key, value] : target.query) {
    query += (query.empty() ? "?" : "&") + UrlEscape(key) + "=" + UrlEscape(value);
  }
  return query;
}

std::vector<std::string> Messages(const CommandRun& run) {
  std::vector<std::string> messages;
  for (std::string_view line : Lines(run.err)) {
    if (line.starts_with("Try 'tarvik")) continue;
    if (line.starts_with("tarvik: ")) line.remove_prefix(8);
    if (line == kDemonstrationNote || line.empty()) continue;
    messages.emplace_back(line);
  }
  return messages;
}

HttpResponse CommandFailed(const SiteSetup& setup, std::string_view title, const CommandRun& run) {
  const int status = run.status == kExitNotFound ? 404 : run.status == kExitUsage ? 400 : 503;
  std::vector<std::string> messages = Messages(run);
  if (messages.empty()) messages.push_back("tarvik ended with status " + std::to_string(run.status) + ".");
  return ErrorPage(setup, status, title, messages);
}

HttpResponse Download(std::string body, std::string_view content_type, std::string_view file_name) {
  HttpResponse response;
  response.content_type = std::string(content_type);
  response.body = std::move(body);
  // The name is made of a nuclide's name and letters: nothing in it needs quoting but a quote.
  std::string name;
  for (const char c : file_name) name.push_back(c == '"' || c == '\\' || c < 0x20 ? '_' : c);
  response.headers.emplace_back("Content-Disposition", "attachment; filename=\"" + name + "\"");
  return response;
}

std::string WithoutNote(std::string_view text) {
  const std::string first = " " + std::string(kDemonstrationNote) + "\n";
  if (text.starts_with(first)) {
    text.remove_prefix(first.size());
    if (text.starts_with("\n")) text.remove_prefix(1);
  }
  return std::string(text);
}

std::vector<std::vector<std::string>> CsvRows(std::string_view text) {
  std::vector<std::vector<std::string>> rows;
  std::vector<std::string> row;
  std::string field;
  bool quoted = false, any = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (quoted) {
      if (c == '"' && i + 1 < text.size() && text[i + 1] == '"') {
        field.push_back('"');
        ++i;
      } else if (c == '"') {
        quoted = false;
      } else {
        field.push_back(c);
      }
      continue;
    }
    any = true;
    if (c == '"') {
      quoted = true;
    } else if (c == ',') {
      row.push_back(std::move(field));
      field.clear();
    } else if (c == '\n' || c == '\r') {
      if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      row.push_back(std::move(field));
      field.clear();
      rows.push_back(std::move(row));
      row.clear();
      any = false;
    } else {
      field.push_back(c);
    }
  }
  if (any || !field.empty() || !row.empty()) {
    row.push_back(std::move(field));
    rows.push_back(std::move(row));
  }
  return rows;
}

std::string InlineSvg(std::string_view document) {
  const std::size_t at = document.find("<svg");
  return at == std::string_view::npos ? std::string() : std::string(document.substr(at));
}

HttpResponse FindPage(const SiteSetup& setup, const Target& target) {
  const std::string typed(Trim(target.Field("q").value_or("")));
  if (typed.empty()) return Redirect("/");
  // An element's symbol or name alone opens its list, as on the viewer's chart.
  if (const int element = ElementNumber(typed); element != 0 && !ReadTypedNuclide(typed)) {
    std::string cell(ElementCell(element));
    if (cell.ends_with("-")) cell.pop_back();
    return Redirect("/element/" + UrlEscape(cell));
  }
  const CommandRun run = setup.run({"show", "--format=csv", "--", typed});
  if (run.status == kExitDone) {
    const auto rows = CsvRows(run.out);
    if (rows.size() >= 2 && !rows[1].empty()) return Redirect(NuclidePath(rows[1][0]));
  }
  HttpResponse response = CommandFailed(setup, "No nuclide " + typed, run);
  std::vector<std::string> names = NamesBeginningWith(setup.nuclide_names, typed);
  if (!names.empty()) {
    std::string list = "<h2>Names that begin so</h2>\n<ul class=\"suggestions\">\n";
    for (std::size_t i = 0; i < names.size() && i < 40; ++i)
      list += "<li>" + Link(NuclidePath(names[i]), names[i]) + "</li>\n";
    list += "</ul>\n";
    const std::size_t end = response.body.find("</main>");
    if (end != std::string::npos) response.body.insert(end, list);
  }
  return response;
}

HttpResponse Suggestions(const SiteSetup& setup, const Target& target) {
  const std::string typed = target.Field("q").value_or("");
  const std::vector<std::string> names = NamesBeginningWith(setup.nuclide_names, typed);
  std::string json = "[";
  for (std::size_t i = 0; i < names.size() && i < 20; ++i) {
    if (i > 0) json += ",";
    std::string quoted;
    AppendJsonString(quoted, names[i]);
    json += quoted;
  }
  json += "]\n";
  HttpResponse response;
  response.content_type = "application/json";
  response.body = std::move(json);
  return response;
}

Site::Site(SiteSetup setup)
    : setup_(std::move(setup)), cache_(std::make_unique<ResponseCache>(setup_.cache_bytes / 4 * 3)) {
  setup_.plots = setup_.cache_bytes > 0 ? std::make_shared<ResponseCache>(setup_.cache_bytes / 4) : nullptr;
}

std::shared_ptr<const HttpResponse> Site::Quick(const HttpRequest& request) const {
  std::optional<HttpResponse> answer;
  if (request.method != "GET" && request.method != "HEAD") {
    answer = ErrorPage(setup_, 405, "Only GET and HEAD", {"This server only shows pages: GET and HEAD."});
    answer->headers.emplace_back("Allow", "GET, HEAD");
  } else if (!HostIsOurs(request, setup_.port)) {
    answer = ErrorPage(setup_, 421, "Not this server",
                       {"This server answers to 127.0.0.1, localhost and [::1] with its port only."});
  } else {
    const Target target = ParseTarget(request.target);
    if (!target.ok) {
      answer = ErrorPage(setup_, 404, "Not found", {"There is no such page."});
    } else if (target.segments.size() == 2 && target.segments[0] == "assets") {
      if (target.segments[1] == "style.css") answer = Asset(kStyleSheet, "text/css; charset=utf-8");
      if (target.segments[1] == "app.js") answer = Asset(kScript, "text/javascript; charset=utf-8");
      if (!answer) answer = ErrorPage(setup_, 404, "Not found", {"There is no such page."});
    } else if (cache_->budget() > 0) {
      // Kept with its safety headers on, and shared as it is: a large page is not copied.
      return cache_->Find(CanonicalTarget(target));
    }
  }
  if (!answer) return nullptr;
  AddSafetyHeaders(*answer);
  return std::make_shared<const HttpResponse>(std::move(*answer));
}

HttpResponse Site::Handle(const HttpRequest& request) const {
  if (const std::shared_ptr<const HttpResponse> quick = Quick(request)) return *quick;
  const Target target = ParseTarget(request.target);
  const std::vector<std::string>& at = target.segments;
  const std::size_t n = at.size();
  std::optional<HttpResponse> answer;
  if (n == 0) {
    answer = ChartPage(setup_);
  } else if (at[0] == "element" && n == 2) {
    answer = ElementPage(setup_, at[1]);
  } else if (at[0] == "nuclide" && n == 2) {
    answer = NuclidePage(setup_, at[1], target);
  } else if (at[0] == "nuclide" && n == 3 && at[2] == "chain") {
    answer = ChainPage(setup_, at[1], target);
  } else if (at[0] == "nuclide" && n == 3) {
    answer = NuclideFile(setup_, at[1], at[2], target);
  } else if (at[0] == "dose" && n == 1) {
    answer = DosePage(setup_, target);
  } else if (at[0] == "dose" && n == 2 && at[1] == "point") {
    answer = PointSourcePage(setup_);
  } else if ((at[0] == "dose.csv" || at[0] == "dose.json") && n == 1) {
    answer = DoseFile(setup_, target, at[0] == "dose.csv" ? "csv" : "json");
  } else if (at[0] == "report" && n == 1) {
    answer = ReportPage(setup_, target);
  } else if (at[0] == "check" && n == 1) {
    // The check reads the data files as they are at the moment: it is run afresh each time.
    answer = CheckPage(setup_);
    answer->keep = false;
  } else if (at[0] == "find" && n == 1) {
    answer = FindPage(setup_, target);
  } else if (at[0] == "suggest" && n == 1) {
    answer = Suggestions(setup_, target);
  }
  if (!answer) answer = ErrorPage(setup_, 404, "Not found", {"There is no such page."});
  AddSafetyHeaders(*answer);
  if (answer->keep && answer->status < 500 && cache_->budget() > 0)
    cache_->Keep(CanonicalTarget(target), *answer);
  return *answer;
}

}  // namespace tarvik::serve
