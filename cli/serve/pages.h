// What the pages of the site share: the frame of a page, the answers for errors and downloads,
// the CLI's results read back, and each page's function. Internal to cli/serve.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/serve/http_message.h"
#include "cli/serve/site.h"

namespace tarvik::serve {

// `text` for HTML text or a quoted attribute: & < > " ' as references; control bytes and bytes
// from 0x80 up as "\x" and two hexadecimal digits, as tarvik shows them on a terminal.
std::string Html(std::string_view text);

// A whole page: the title, the banner of the demonstration values when the bundled set is
// served, `main` (HTML), and the footer with the data set and the version.
HttpResponse Page(const SiteSetup& setup, int status, std::string_view title, std::string_view main);
// A page that says what went wrong: each message in a paragraph of its own.
HttpResponse ErrorPage(const SiteSetup& setup, int status, std::string_view title,
                       const std::vector<std::string>& messages);
// The messages of a command (its standard error without "tarvik: ", the demonstration note and
// the hint to the help).
std::vector<std::string> Messages(const CommandRun& run);
// The page for a command that did not do what was asked: 404 when something was not found
// (exit status 1), 400 for a usage error (2), 503 when the data could not be used (3).
HttpResponse CommandFailed(const SiteSetup& setup, std::string_view title, const CommandRun& run);
// A result as a file to keep: its bytes as they are, with the name to save it under.
HttpResponse Download(std::string body, std::string_view content_type, std::string_view file_name);
// A text result without the demonstration note tarvik puts at its top (the banner says it).
std::string WithoutNote(std::string_view text);
// The rows of CSV as tarvik writes it (RFC 4180), the header row first.
std::vector<std::vector<std::string>> CsvRows(std::string_view text);
// An SVG document's <svg> element and what follows it, without the XML declaration and
// doctype before it, to stand inside a page.
std::string InlineSvg(std::string_view document);
// The lines of `text`, without their line ends; a last line without one is kept.
std::vector<std::string> Lines(std::string_view text);
// The query again ("?n=Cs-137&age=Adult", or ""), for a link that keeps it.
std::string QueryOf(const Target& target);
// A link: href (already escaped for a URL) and text (escaped here).
std::string Link(std::string_view href, std::string_view text);
// "/nuclide/Cs-137" and the like: the path of a nuclide's page.
std::string NuclidePath(std::string_view name);

HttpResponse ChartPage(const SiteSetup& setup);
HttpResponse ElementPage(const SiteSetup& setup, const std::string& element);
HttpResponse FindPage(const SiteSetup& setup, const Target& target);
HttpResponse Suggestions(const SiteSetup& setup, const Target& target);
HttpResponse NuclidePage(const SiteSetup& setup, const std::string& name, const Target& target);
HttpResponse ChainPage(const SiteSetup& setup, const std::string& name, const Target& target);
// /nuclide/NAME/FILE: coefficients.csv and .json, chain.csv, .json and .svg, plot.svg.
HttpResponse NuclideFile(const SiteSetup& setup, const std::string& name, const std::string& file,
                         const Target& target);
HttpResponse DosePage(const SiteSetup& setup, const Target& target);
// /dose.csv and /dose.json: `format` "csv" or "json".
HttpResponse DoseFile(const SiteSetup& setup, const Target& target, std::string_view format);
HttpResponse PointSourcePage(const SiteSetup& setup);
HttpResponse ReportPage(const SiteSetup& setup, const Target& target);
HttpResponse CheckPage(const SiteSetup& setup);

// The style sheet and the script every page loads.
extern const std::string_view kStyleSheet;
extern const std::string_view kScript;

}  // namespace tarvik::serve
