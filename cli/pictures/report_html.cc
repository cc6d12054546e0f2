// The report as one XHTML file: well-formed XML that a browser reads as HTML, with its CSS for
// the screen and for print (a page break before each nuclide, tables that fit A4 and Letter),
// and the pictures inline as SVG.
#include <string>
#include <string_view>

#include "cli/pictures/chain_plot.h"
#include "cli/pictures/graph_drawing.h"
#include "cli/pictures/report_document.h"
#include "cli/pictures/report_parts.h"
#include "cli/pictures/text_escapes.h"

namespace tarvik {
namespace {

// The style sheet for screen and print. The sibling selector puts a page break before every
// nuclide but the first. The table-header-group display repeats a table's headings on each printed
// page. The SVG rule lets each picture take the page's width at its own shape.
constexpr std::string_view kStyle = R"(
@page { margin: 14mm 12mm; }
body { font-family: "DejaVu Sans", "Helvetica", "Arial", sans-serif; font-size: 9pt; color: #000; background: #fff;
       max-width: 190mm; margin: 1em auto; }
h1 { font-size: 15pt; margin: 0 0 4pt; }
h2 { font-size: 13pt; margin: 0 0 4pt; border-bottom: 1pt solid #444; }
h3 { font-size: 10.5pt; margin: 10pt 0 3pt; }
p { margin: 3pt 0; }
table { border-collapse: collapse; margin: 2pt 0 6pt; }
caption { text-align: left; font-weight: bold; padding: 2pt 0; }
th, td { border: 0.5pt solid #999; padding: 0.5pt 4pt; font-size: 7.5pt; }
th { background: #eee; text-align: center; }
td { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.name { text-align: left; }
table.facts td { text-align: left; font-size: 8.5pt; white-space: normal; }
table.facts th { text-align: left; font-size: 8.5pt; }
p.warning { border: 1pt solid #a00; padding: 3pt 5pt; font-weight: bold; }
figure { margin: 6pt 0; }
figure svg { display: block; width: 100%; height: auto; max-height: 235mm; }
thead { display: table-header-group; }
section.nuclide + section.nuclide { break-before: page; page-break-before: always; }
table, figure, tr { break-inside: avoid; page-break-inside: avoid; }
h2, h3 { break-after: avoid; page-break-after: avoid; }
@media print { body { max-width: none; margin: 0; } }
)";

// Escapes `text` for XML into a fresh string, so that any text from the data can be concatenated
// into the markup.
std::string Xml(std::string_view text) {
  std::string out;
  AppendXmlText(out, text);
  return out;
}

void AppendTable(std::string& html, const ReportTable& table) {
  html += "<table>\n";
  if (!table.caption.empty()) html += "<caption>" + Xml(table.caption) + "</caption>\n";
  html += "<thead><tr>";
  for (const std::string& column : table.columns) html += "<th>" + Xml(column) + "</th>";
  html += "</tr></thead>\n<tbody>\n";
  for (const std::vector<std::string>& row : table.rows) {
    html += "<tr>";
    for (std::size_t k = 0; k < row.size(); ++k) {
      // A cell counts as a number when its first byte is a digit, sign or point. For example,
      // "1.5e3" and "-0.2" are set right, while "Bq" and empty cells are set left.
      const bool number = !row[k].empty() &&
                          std::string_view("0123456789-+.").find(row[k][0]) != std::string_view::npos;
      // The row's first cell is its heading and is always set left, even when it starts with a
      // digit.
      html += (k == 0 || !number ? "<td class=\"name\">" : "<td>") + Xml(row[k]) + "</td>";
    }
    html += "</tr>\n";
  }
  html += "</tbody>\n</table>\n";
}

// An SVG file's root element alone, for inline use, its ids made those of the document's
// `place` so that no two pictures of one document share one.
std::string InlineSvg(const std::string& svg, const std::string& place) {
  // Everything before the root element (an XML declaration or doctype) is dropped, since it cannot
  // stand inside another document. With no "<svg" at all, the figure is left empty.
  const std::size_t root = svg.find("<svg");
  std::string inline_svg = root == std::string::npos ? std::string() : svg.substr(root);
  // Trailing newlines and spaces are trimmed so the closing figure tag follows the picture
  // directly.
  while (!inline_svg.empty() && (inline_svg.back() == '\n' || inline_svg.back() == ' '))
    inline_svg.pop_back();
  // Each id gets the prefix after its opening quote. With place "n2-p1", id="a1" becomes
  // id="n2-p1-a1". The search resumes just past ` id="`, inside the prefix just inserted, which
  // holds no further ` id="`.
  for (std::size_t at = 0; (at = inline_svg.find(" id=\"", at)) != std::string::npos; at += 5)
    inline_svg.insert(at + 5, place + "-");
  return inline_svg;
}

}  // namespace

// The page is built in one string and given to `bytes` only at the end, so a failed picture leaves
// `bytes` as it was.
bool RenderHtmlReport(const ReportDocument& report, std::string* bytes, std::string* error) {
  std::string html = "<!DOCTYPE html>\n<html xmlns=\"http://www.w3.org/1999/xhtml\" lang=\"en\">\n<head>\n";
  html += "<meta charset=\"UTF-8\"/>\n<title>" + Xml(report.title) + "</title>\n";
  html += "<style>" + std::string(kStyle) + "</style>\n</head>\n<body>\n";
  html += "<header>\n<h1>" + Xml(report.title) + "</h1>\n<table class=\"facts\">\n<tbody>\n";
  for (const auto& [what, value] : report.facts)
    html += "<tr><th>" + Xml(what) + "</th><td>" + Xml(value) + "</td></tr>\n";
  html += "</tbody>\n</table>\n";
  if (!report.warning.empty()) html += "<p class=\"warning\">" + Xml(report.warning) + "</p>\n";
  html += "</header>\n";
  for (std::size_t s = 0; s < report.sections.size(); ++s) {
    const ReportSection& section = report.sections[s];
    // Section ids count from 1 in document order.
    html += "<section class=\"nuclide\" id=\"nuclide-" + std::to_string(s + 1) + "\">\n";
    html += "<h2>" + Xml(section.nuclide) + "</h2>\n";
    // Pictures are counted per section. Paired with the section number, this gives each picture a
    // distinct place: n1-p1, n1-p2, n2-p1.
    int picture = 0;
    for (const ReportBlock& block : section.blocks) {
      switch (block.kind) {
        case ReportBlock::Kind::kHeading: html += "<h3>" + Xml(block.text) + "</h3>\n"; break;
        case ReportBlock::Kind::kParagraph: html += "<p>" + Xml(block.text) + "</p>\n"; break;
        case ReportBlock::Kind::kTable: AppendTable(html, block.table); break;
        case ReportBlock::Kind::kPlot:
        case ReportBlock::Kind::kGraph: {
          std::string svg;
          const bool drawn = block.kind == ReportBlock::Kind::kPlot
                                 ? RenderChainPlot(block.plot, PlotFormat::kSvg, &svg, error)
                                 : RenderDot(block.dot, GraphFormat::kSvg, &svg, error);
          // `error` already holds the renderer's reason, and the page built so far is discarded.
          if (!drawn) return false;
          const std::string place = "n" + std::to_string(s + 1) + "-p" + std::to_string(++picture);
          html += "<figure class=\"" +
                  std::string(block.kind == ReportBlock::Kind::kPlot ? "plot" : "graph") + "\">\n" +
                  InlineSvg(svg, place) + "\n</figure>\n";
          break;
        }
      }
    }
    html += "</section>\n";
  }
  html += "</body>\n</html>\n";
  *bytes = std::move(html);
  return true;
}

// The PDF form appends to `bytes` as cairo writes it, so it must start empty. The HTML form leaves
// it empty on failure.
bool RenderReport(const ReportDocument& report, ReportFormat format, std::string* bytes, std::string* error) {
  bytes->clear();
  return format == ReportFormat::kHtml ? RenderHtmlReport(report, bytes, error)
                                       : RenderPdfReport(report, bytes, error);
}

}  // namespace tarvik
