// A report fit to file: for each nuclide its decay data, its coefficient tables, its chain at a
// time, the chain's graph and its plot, under a header that names the data set, the program and
// the date. The command fills this in (cli/report_command.cc); RenderReport sets it as one
// self-contained document: XHTML with its CSS for screen and print and the pictures inline as
// SVG, or a PDF set by cairo and pango with the pictures drawn on its pages.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "cli/pictures/chain_plot.h"

namespace tarvik {

// A table: a caption above it, the column headings, and rows of as many cells, the first of
// each the row's heading, the others values set right. Text as the data files hold it (single
// bytes, shown as the pictures' text is: text_escapes.h).
struct ReportTable {
  std::string caption;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

struct ReportBlock {
  enum class Kind { kHeading, kParagraph, kTable, kPlot, kGraph };
  Kind kind = Kind::kParagraph;
  std::string text;   // a heading's or paragraph's text
  ReportTable table;  // kTable
  ChainPlot plot;     // kPlot
  std::string dot;    // kGraph: the chain's graph as DOT text (chain_graph.h)
};

// One nuclide's part; each starts on a page of its own.
struct ReportSection {
  std::string nuclide;
  std::vector<ReportBlock> blocks;
};

struct ReportDocument {
  std::string title;
  // The header's rows: what and its value ("Data folder", "/usr/share/tarvik/DATA").
  std::vector<std::pair<std::string, std::string>> facts;
  // A warning set apart under the header (the demonstration note); none when empty.
  std::string warning;
  std::vector<ReportSection> sections;
};

enum class ReportFormat { kHtml, kPdf };

// `report` as the bytes of an .html or a .pdf file. False with the reason in `error`, worded for
// the user: a picture that could not be drawn (RenderChainPlot's, RenderDot's reasons), or cairo
// unable to make the PDF.
bool RenderReport(const ReportDocument& report, ReportFormat format, std::string* bytes, std::string* error);

}  // namespace tarvik
