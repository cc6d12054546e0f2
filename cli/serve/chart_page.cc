// The periodic chart, drawn as SVG on the viewer's grid (viewer/shell/chart_geometry.h): each
// element with data a link to its list of nuclides, each without greyed; and an element's list.
#include <string>

#include "cli/commands.h"
#include "cli/serve/pages.h"
#include "viewer/data/element_tables.h"
#include "viewer/shell/chart_geometry.h"

namespace tarvik::serve {
namespace {

constexpr int kCell = 56;       // a cell's width and height
constexpr int kGap = 4;         // between cells
constexpr int kSeriesGap = 16;  // above the lanthanides and actinides
constexpr int kColumns = 18;
constexpr int kRows = 9;

std::string Symbol(int element) {
  std::string cell(ElementCell(element));
  if (cell.ends_with("-")) cell.pop_back();
  return cell;
}

std::string ChartSvg() {
  const int width = kColumns * (kCell + kGap);
  const int height = kRows * (kCell + kGap) + kSeriesGap;
  std::string svg =
      "<svg class=\"chart\" xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 " + std::to_string(width) +
      " " + std::to_string(height) +
      "\" role=\"img\" aria-labelledby=\"chart-title\">\n"
      "<title id=\"chart-title\">The periodic chart: an element with data opens its nuclides</title>\n";
  for (int row = 1; row <= kRows; ++row) {
    for (int column = 1; column <= kColumns; ++column) {
      const int element = AtomicNumberAt(
          ChartPosition{static_cast<std::int16_t>(row), static_cast<std::int16_t>(column)});
      if (element == 0) continue;
      const int x = (column - 1) * (kCell + kGap);
      const int y = (row - 1) * (kCell + kGap) + (row >= 8 ? kSeriesGap : 0);
      const std::string symbol = Symbol(element);
      const std::string name(ElementName(element));
      const bool has_data = !IsNoDataElement(ElementCell(element));
      std::string cell = "<rect x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\" width=\"" +
                         std::to_string(kCell) + "\" height=\"" + std::to_string(kCell) + "\" rx=\"4\"/>";
      cell += "<text class=\"number\" x=\"" + std::to_string(x + 4) + "\" y=\"" + std::to_string(y + 13) +
              "\">" + std::to_string(element) + "</text>";
      cell += "<text class=\"symbol\" x=\"" + std::to_string(x + kCell / 2) + "\" y=\"" +
              std::to_string(y + 38) + "\" text-anchor=\"middle\">" + Html(symbol) + "</text>";
      if (has_data) {
        svg += "<a class=\"element\" href=\"/element/" + Html(UrlEscape(symbol)) + "\" aria-label=\"" +
               Html(name) + "\"><title>" + Html(name) + "</title>" + cell + "</a>\n";
      } else {
        svg += "<g class=\"element no-data\"><title>" + Html(name) + ": no data</title>" + cell + "</g>\n";
      }
    }
  }
  svg += "</svg>\n";
  return svg;
}

}  // namespace

HttpResponse ChartPage(const SiteSetup& setup) {
  static const std::string kChart = ChartSvg();
  std::string main = "<h1>Radionuclides by element</h1>\n";
  main +=
      "<p>Choose an element for its nuclides, or type a nuclide's name above (cs137, 137Cs, Cesium-137). "
      "Greyed elements have no nuclides in the data set.</p>\n";
  main += kChart;
  return Page(setup, 200, "Chart", main);
}

HttpResponse ElementPage(const SiteSetup& setup, const std::string& element) {
  const CommandRun run = setup.run({"list", "--format=csv", "--", element});
  if (run.status != kExitDone) return CommandFailed(setup, "No element " + element, run);
  const auto rows = CsvRows(run.out);
  std::string title = element;
  std::string main = "<h1>" + Html(element) + ": nuclides</h1>\n";
  main +=
      "<table class=\"list sortable\">\n<thead><tr><th scope=\"col\">Nuclide</th><th scope=\"col\">Half-life</th>"
      "<th scope=\"col\">Decay mode</th></tr></thead>\n<tbody>\n";
  for (std::size_t i = 1; i < rows.size(); ++i) {
    const auto& row = rows[i];
    if (row.size() < 4) continue;
    main += "<tr><td>" + Link(NuclidePath(row[0]), row[0]) + "</td><td>" + Html(row[1]) + " " + Html(row[2]) +
            "</td><td>" + Html(row[3]) + "</td></tr>\n";
  }
  main += "</tbody>\n</table>\n";
  return Page(setup, 200, title, main);
}

}  // namespace tarvik::serve
