// The report as a PDF on A4 pages, set by cairo's PDF surface with pango's text layout: the
// header, then each nuclide from a page of its own, its tables split across pages with their
// headings repeated, its graph (Graphviz's SVG) drawn by librsvg and its plot by PLplot's
// extcairo driver onto the page. Every page's foot names the report, the nuclide and the page.
#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "cli/pictures/chain_plot.h"
#include "cli/pictures/graph_drawing.h"
#include "cli/pictures/report_document.h"
#include "cli/pictures/report_parts.h"
#include "cli/pictures/text_escapes.h"

namespace tarvik {
namespace {

// A4 in points, and the margins.
constexpr double kPageWidth = 595.28;
constexpr double kPageHeight = 841.89;
constexpr double kMargin = 42;
constexpr double kFoot = 24;  // room kept at the bottom for the page's foot
constexpr double kTextWidth = kPageWidth - 2 * kMargin;
constexpr double kBottom = kPageHeight - kMargin - kFoot;
// The plot's box keeps the picture's own shape, 3 to 2.
constexpr double kPlotHeight = kTextWidth * 2 / 3;
constexpr double kCellPad = 3;

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

struct Font {
  double size;
  bool bold;
};
constexpr Font kBody{9, false};
constexpr Font kCell{7.5, false};
constexpr Font kCellHeading{7.5, true};
constexpr Font kTitle{15, true};
constexpr Font kSectionTitle{13, true};
constexpr Font kHeading{10.5, true};
constexpr Font kSmall{7, false};

class PdfPages {
 public:
  PdfPages(std::string* bytes, const std::string& title) : title_(title) {
    surface_ = cairo_pdf_surface_create_for_stream(AppendBytes, bytes, kPageWidth, kPageHeight);
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_TITLE, PlainText(title).c_str());
    cairo_pdf_surface_set_metadata(surface_, CAIRO_PDF_METADATA_CREATOR, ("tarvik " TARVIK_VERSION));
    cairo_ = cairo_create(surface_);
    layout_ = pango_cairo_create_layout(cairo_);
    y_ = kMargin;
  }
  ~PdfPages() {
    if (layout_ != nullptr) g_object_unref(layout_);
    if (cairo_ != nullptr) cairo_destroy(cairo_);
    if (surface_ != nullptr) cairo_surface_destroy(surface_);
  }
  PdfPages(const PdfPages&) = delete;
  PdfPages& operator=(const PdfPages&) = delete;

  cairo_t* cairo() { return cairo_; }
  double room() const { return kBottom - y_; }
  double y() const { return y_; }
  void Advance(double height) { y_ += height; }
  void SetRunning(const std::string& nuclide) { running_ = nuclide; }

  // Ends the page (its foot drawn) and starts the next.
  void NewPage() {
    Foot();
    cairo_show_page(cairo_);
    ++page_;
    y_ = kMargin;
  }
  // A new page unless `height` fits below what the page holds (or the page holds nothing yet).
  void Need(double height) {
    if (height > room() && y_ > kMargin) NewPage();
  }

  // The size `text` takes in `font`, at most `width` wide (wrapped at words).
  void Measure(const std::string& text, Font font, double width, double* w, double* h) {
    SetLayout(text, font, width);
    int pw = 0, ph = 0;
    pango_layout_get_size(layout_, &pw, &ph);
    *w = static_cast<double>(pw) / PANGO_SCALE;
    *h = static_cast<double>(ph) / PANGO_SCALE;
  }
  // Draws `text` at (x, y) of the page, at most `width` wide, right-aligned within it when
  // `right` is set; returns its height.
  double Draw(const std::string& text, Font font, double x, double y, double width, bool right = false) {
    SetLayout(text, font, width);
    pango_layout_set_alignment(layout_, right ? PANGO_ALIGN_RIGHT : PANGO_ALIGN_LEFT);
    int pw = 0, ph = 0;
    pango_layout_get_size(layout_, &pw, &ph);
    cairo_set_source_rgb(cairo_, 0, 0, 0);
    cairo_move_to(cairo_, x, y);
    pango_cairo_show_layout(cairo_, layout_);
    pango_layout_set_alignment(layout_, PANGO_ALIGN_LEFT);
    return static_cast<double>(ph) / PANGO_SCALE;
  }
  // A paragraph in the flow: on this page when it fits, else on the next.
  void Paragraph(const std::string& text, Font font, double after = 4) {
    double w = 0, h = 0;
    Measure(text, font, kTextWidth, &w, &h);
    Need(h);
    y_ += Draw(text, font, kMargin, y_, kTextWidth) + after;
  }
  // Ends the document; false with the reason when cairo failed.
  bool Finish(std::string* error) {
    Foot();
    cairo_show_page(cairo_);
    g_object_unref(layout_);
    layout_ = nullptr;
    cairo_destroy(cairo_);
    cairo_ = nullptr;
    cairo_surface_finish(surface_);
    const cairo_status_t status = cairo_surface_status(surface_);
    if (status != CAIRO_STATUS_SUCCESS) {
      *error = std::string("cairo could not make the PDF: ") + cairo_status_to_string(status);
      return false;
    }
    return true;
  }

 private:
  void SetLayout(const std::string& text, Font font, double width) {
    PangoFontDescription* description = pango_font_description_from_string("DejaVu Sans");
    pango_font_description_set_size(description, static_cast<gint>(font.size * PANGO_SCALE));
    pango_font_description_set_weight(description, font.bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(layout_, description);
    pango_font_description_free(description);
    pango_layout_set_width(layout_, width > 0 ? static_cast<int>(width * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout_, PANGO_WRAP_WORD_CHAR);
    const std::string plain = PlainText(text);
    pango_layout_set_text(layout_, plain.c_str(), static_cast<int>(plain.size()));
  }
  void Foot() {
    const std::string foot = title_ + (running_.empty() ? "" : " - " + running_) + " - page " +
                             std::to_string(page_);
    cairo_set_source_rgb(cairo_, 0, 0, 0);
    cairo_move_to(cairo_, kMargin, kPageHeight - kMargin - 2);
    cairo_line_to(cairo_, kMargin + kTextWidth, kPageHeight - kMargin - 2);
    cairo_set_line_width(cairo_, 0.5);
    cairo_stroke(cairo_);
    Draw(foot, kSmall, kMargin, kPageHeight - kMargin, kTextWidth);
  }

  std::string title_;
  std::string running_;
  cairo_surface_t* surface_ = nullptr;
  cairo_t* cairo_ = nullptr;
  PangoLayout* layout_ = nullptr;
  double y_ = 0;
  int page_ = 1;
};

// Numbers are set right in their cells, names and words left.
bool IsNumber(const std::string& text) {
  return !text.empty() &&
         ((text[0] >= '0' && text[0] <= '9') || text[0] == '-' || text[0] == '+' || text[0] == '.');
}

// A table in the flow: its columns as wide as their widest text (the first, the rows' names,
// taking what is left when they would not fit), its rows across pages with the headings again
// on each.
void DrawTable(PdfPages& pages, const ReportTable& table) {
  // A table without headings (the report's header) takes its count of columns from its rows.
  const bool headed = !table.columns.empty();
  const std::size_t columns = headed               ? table.columns.size()
                              : table.rows.empty() ? 0
                                                   : table.rows.front().size();
  if (columns == 0) return;
  std::vector<double> widths(columns, 0);
  double w = 0, h = 0, row_height = 0;
  auto widen = [&](std::size_t k, const std::string& text, Font font) {
    pages.Measure(text, font, -1, &w, &h);
    widths[k] = std::max(widths[k], w + 2 * kCellPad);
    row_height = std::max(row_height, h + 2);
  };
  for (std::size_t k = 0; k < table.columns.size(); ++k) widen(k, table.columns[k], kCellHeading);
  for (const auto& row : table.rows) {
    for (std::size_t k = 0; k < columns && k < row.size(); ++k) widen(k, row[k], kCell);
  }
  double total = 0;
  for (const double width : widths) total += width;
  if (total > kTextWidth) {
    // The first column wraps; the values never do.
    widths[0] = std::max(kTextWidth / 5, widths[0] - (total - kTextWidth));
    total = 0;
    for (const double width : widths) total += width;
    if (total > kTextWidth) {
      for (double& width : widths) width *= kTextWidth / total;
    }
  }
  auto row_of = [&](const std::vector<std::string>& cells, Font font) {
    double height = row_height;
    for (std::size_t k = 0; k < columns && k < cells.size(); ++k) {
      pages.Measure(cells[k], font, widths[k] - 2 * kCellPad, &w, &h);
      height = std::max(height, h + 2);
    }
    return height;
  };
  auto draw_row = [&](const std::vector<std::string>& cells, Font font, double height, bool shaded) {
    double x = kMargin;
    cairo_t* cairo = pages.cairo();
    for (std::size_t k = 0; k < columns; ++k) {
      cairo_rectangle(cairo, x, pages.y(), widths[k], height);
      if (shaded) {
        cairo_set_source_rgb(cairo, 0.93, 0.93, 0.93);
        cairo_fill_preserve(cairo);
      }
      cairo_set_source_rgb(cairo, 0.6, 0.6, 0.6);
      cairo_set_line_width(cairo, 0.4);
      cairo_stroke(cairo);
      if (k < cells.size())
        pages.Draw(cells[k], font, x + kCellPad, pages.y() + 1, widths[k] - 2 * kCellPad,
                   k > 0 && !shaded && IsNumber(cells[k]));
      x += widths[k];
    }
    pages.Advance(height);
  };
  double caption_height = 0;
  if (!table.caption.empty()) pages.Measure(table.caption, {8.5, true}, kTextWidth, &w, &caption_height);
  const double heading = headed ? row_of(table.columns, kCellHeading) : 0;
  // The caption, the headings and the first rows together.
  pages.Need(caption_height + 2 + heading + 3 * row_height);
  if (!table.caption.empty())
    pages.Advance(pages.Draw(table.caption, {8.5, true}, kMargin, pages.y(), kTextWidth) + 2);
  if (headed) draw_row(table.columns, kCellHeading, heading, true);
  for (const auto& row : table.rows) {
    const double height = row_of(row, kCell);
    if (height > pages.room()) {
      pages.NewPage();
      if (headed) draw_row(table.columns, kCellHeading, heading, true);
    }
    draw_row(row, kCell, height, false);
  }
  pages.Advance(8);
}

}  // namespace

bool RenderPdfReport(const ReportDocument& report, std::string* bytes, std::string* error) {
  PdfPages pages(bytes, report.title);
  if (!report.sections.empty()) pages.SetRunning(report.sections.front().nuclide);
  pages.Paragraph(report.title, kTitle, 6);
  if (!report.facts.empty()) {
    ReportTable facts;
    for (const auto& [what, value] : report.facts) facts.rows.push_back({what, value});
    DrawTable(pages, facts);
  }
  if (!report.warning.empty()) pages.Paragraph(report.warning, {9, true}, 8);
  for (std::size_t s = 0; s < report.sections.size(); ++s) {
    const ReportSection& section = report.sections[s];
    if (s > 0) {
      pages.NewPage();
      pages.SetRunning(section.nuclide);
    } else {
      pages.Advance(6);
    }
    pages.Paragraph(section.nuclide, kSectionTitle, 6);
    for (std::size_t b = 0; b < section.blocks.size(); ++b) {
      const ReportBlock& block = section.blocks[b];
      switch (block.kind) {
        case ReportBlock::Kind::kHeading: {
          double w = 0, h = 0;
          pages.Measure(block.text, kHeading, kTextWidth, &w, &h);
          // A heading stays with what follows it: a picture whole, or the start of a table.
          double next = 60;
          const ReportBlock* following = b + 1 < section.blocks.size() ? &section.blocks[b + 1] : nullptr;
          if (following != nullptr && following->kind == ReportBlock::Kind::kPlot) next = kPlotHeight;
          if (following != nullptr && following->kind == ReportBlock::Kind::kGraph) {
            double width = 0, height = 0;
            if (!MeasureDot(following->dot, &width, &height, error)) return false;
            next = std::min(height * std::min(1.0, kTextWidth / width), 0.6 * (kBottom - kMargin));
          }
          pages.Need(h + 7 + next);
          pages.Advance(4);
          pages.Paragraph(block.text, kHeading, 3);
          break;
        }
        case ReportBlock::Kind::kParagraph: pages.Paragraph(block.text, kBody); break;
        case ReportBlock::Kind::kTable: DrawTable(pages, block.table); break;
        case ReportBlock::Kind::kPlot: {
          pages.Need(kPlotHeight);
          cairo_save(pages.cairo());
          cairo_translate(pages.cairo(), kMargin, pages.y());
          const bool drawn = DrawChainPlotOnCairo(block.plot, pages.cairo(), kTextWidth, kPlotHeight, error);
          cairo_restore(pages.cairo());
          if (!drawn) return false;
          pages.Advance(kPlotHeight + 6);
          break;
        }
        case ReportBlock::Kind::kGraph: {
          double width = 0, height = 0;
          if (!MeasureDot(block.dot, &width, &height, error)) return false;
          const double full_page = kBottom - kMargin;
          double scale = std::min({1.0, kTextWidth / width, full_page / height});
          // A tall graph is made a little smaller rather than parted from its heading.
          if (height * scale > pages.room() && pages.room() >= 0.6 * full_page) scale = pages.room() / height;
          pages.Need(height * scale);
          cairo_save(pages.cairo());
          // Centred across the text's width.
          cairo_translate(pages.cairo(), kMargin + (kTextWidth - width * scale) / 2, pages.y());
          double drawn = 0;
          const bool ok = DrawDotOnCairo(block.dot, pages.cairo(), width * scale, height * scale, &drawn,
                                         error);
          cairo_restore(pages.cairo());
          if (!ok) return false;
          pages.Advance(drawn + 6);
          break;
        }
      }
    }
  }
  return pages.Finish(error);
}

}  // namespace tarvik
