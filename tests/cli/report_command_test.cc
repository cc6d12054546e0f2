// tarvik report: the HTML read back with the strict XML reader (its header, a section per
// nuclide, every value of the coefficients' CSV in its table cell, the chain's numbers as
// `tarvik chain` writes them, the pictures inline as SVG), the PDF read back with poppler's
// pdfinfo and pdftotext (a set of pages per nuclide, its text holding the values), standard
// output, and the command lines and files it refuses.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/tarvik.h"
#include "tests/cli/cli_fixture.h"
#include "tests/cli/table_readers.h"
#include "tests/support/xml_reader.h"
#include "viewer/data/sample_data.h"

namespace tarvik {
namespace {

// A table of the report as read back: its caption, headings and rows of cell texts.
struct ReadTable {
  std::string caption;
  std::vector<std::string> columns;
  std::vector<std::vector<std::string>> rows;
};

ReadTable TableOf(const XmlElement& table) {
  ReadTable read;
  for (const XmlElement* caption : table.Children("caption")) read.caption = caption->Text();
  for (const XmlElement* head : table.Children("thead")) {
    for (const XmlElement* row : head->Children("tr")) {
      for (const XmlElement* cell : row->Children("th")) read.columns.push_back(cell->Text());
    }
  }
  for (const XmlElement* body : table.Children("tbody")) {
    for (const XmlElement* row : body->Children("tr")) {
      std::vector<std::string> cells;
      for (const XmlElement& cell : row->children) {
        if (!cell.IsText()) cells.push_back(cell.Text());
      }
      read.rows.push_back(cells);
    }
  }
  return read;
}

// What a program prints, run through the shell; nullopt when it could not be run or failed.
std::optional<std::string> Output(const std::string& command) {
  std::FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string out;
  char buffer[65536];
  std::size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
  return ::pclose(pipe) == 0 ? std::optional<std::string>(out) : std::nullopt;
}

bool HasPoppler() { return Output("command -v pdftotext && command -v pdfinfo").has_value(); }

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char text[32] = "";
  ::localtime_r(&now, &local);
  std::strftime(text, sizeof text, "%Y-%m-%d", &local);
  return text;
}

class ReportCommandTest : public CliFixture {
 protected:
  // The rows of `chain NUCLIDE --time T` text's activity table, split at blanks: member, name,
  // half-life and unit, then the five numbers.
  std::vector<std::vector<std::string>> ChainRows(const std::string& nuclide,
                                                  const std::vector<std::string>& time) {
    std::vector<std::string> args = {"chain", nuclide};
    args.insert(args.end(), time.begin(), time.end());
    const TarvikRun run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    std::vector<std::vector<std::string>> rows;
    int rules = 0;
    bool in_activity = false;
    for (const std::string& line : SplitLines(run.out)) {
      if (line.find(": Activity, Transformations") != std::string::npos) in_activity = true;
      if (!in_activity) continue;
      if (line.rfind(" ---", 0) == 0) {
        ++rules;
        continue;
      }
      if (rules != 1) continue;
      std::istringstream words(line);
      std::vector<std::string> row;
      for (std::string word; words >> word;) row.push_back(word);
      rows.push_back(row);
    }
    return rows;
  }

  std::string IndexCrc() {
    const std::string index = ReadFile("DATA/ExtDC.NDX");
    char text[16];
    std::snprintf(text, sizeof text, "%08lx",
                  crc32(0L, reinterpret_cast<const Bytef*>(index.data()), static_cast<uInt>(index.size())));
    return text;
  }
};

// The HTML is one well-formed XHTML document: its header names the data set, the program and
// the date; each nuclide has its section with its decay data, the seven coefficient tables
// holding every value of the coefficients' CSV in the cell of its organ and age, the chain's
// tables holding the numbers `tarvik chain` writes at that time, the graph and the plot as
// SVG inline.
TEST_F(ReportCommandTest, TheHtmlHoldsEveryNumberWhereItBelongs) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  const std::vector<std::string> nuclides = {"Cs-137", "Th-232"};
  const TarvikRun run = Run({"report", "Cs-137", "Th-232", "--time", "10", "y", "--out", "report.html"});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  std::string error;
  const std::optional<XmlElement> root = XmlReader::Read(ReadFile("report.html"), &error);
  ASSERT_TRUE(root.has_value()) << error;
  EXPECT_EQ(root->name, "html");
  EXPECT_EQ(*root->Attribute("xmlns"), "http://www.w3.org/1999/xhtml");
  // Print CSS: a page break before each nuclide but the first.
  const auto styles = root->FindAll("style");
  ASSERT_EQ(styles.size(), 1u);
  EXPECT_NE(styles[0]->Text().find("section.nuclide + section.nuclide { break-before: page"),
            std::string::npos);

  // The header.
  const auto headers = root->FindAll("header");
  ASSERT_EQ(headers.size(), 1u);
  std::map<std::string, std::string> facts;
  for (const XmlElement* row : headers[0]->FindAll("tr")) {
    const auto th = row->Children("th"), td = row->Children("td");
    ASSERT_EQ(th.size(), 1u);
    ASSERT_EQ(td.size(), 1u);
    facts[th[0]->Text()] = td[0]->Text();
  }
  EXPECT_EQ(facts["Nuclides"], "Cs-137, Th-232");
  EXPECT_EQ(facts["Data folder"], std::filesystem::canonical(dir_ / "DATA").string());
  EXPECT_EQ(facts["Index CRC-32"], IndexCrc());
  EXPECT_EQ(facts["Coefficients"], "demonstration values of the bundled sample data set");
  EXPECT_EQ(facts["Chain report at"], "10 y");
  EXPECT_EQ(facts["Program"], std::string("tarvik ") + kTarvikVersion);
  EXPECT_EQ(facts["Date"], Today());
  const auto warnings = headers[0]->FindAll("p");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_EQ(warnings[0]->Text(), kDemonstrationNote);

  std::vector<const XmlElement*> sections;
  for (const XmlElement* section : root->FindAll("section")) sections.push_back(section);
  ASSERT_EQ(sections.size(), nuclides.size());

  // Every coefficient of the CSV, in the table of its nuclide and pathway, row of its organ,
  // column of its age.
  std::vector<std::string> args = {"coefficients", "--format", "csv"};
  args.insert(args.end(), nuclides.begin(), nuclides.end());
  const TarvikRun csv = Run(args);
  ASSERT_EQ(csv.status, 0) << csv.err;
  const auto records = ReadCsv(csv.out, &error);
  ASSERT_TRUE(records.has_value()) << error;
  std::map<std::string, std::map<std::string, ReadTable>> tables;  // nuclide, caption
  for (std::size_t s = 0; s < sections.size(); ++s) {
    const auto titles = sections[s]->FindAll("h2");
    ASSERT_EQ(titles.size(), 1u);
    EXPECT_EQ(titles[0]->Text(), nuclides[s]);
    for (const XmlElement* table : sections[s]->FindAll("table")) {
      const ReadTable read = TableOf(*table);
      tables[nuclides[s]][read.caption] = read;
    }
  }
  std::size_t checked = 0;
  for (std::size_t r = 1; r < records->size(); ++r) {
    const std::vector<std::string>& row = (*records)[r];  // nuclide,pathway,unit,age,organ,text,value
    SCOPED_TRACE(row[0] + " " + row[1] + " " + row[3] + " " + row[4]);
    const auto found = tables[row[0]].find(row[1] + ", " + row[2]);
    ASSERT_NE(found, tables[row[0]].end());
    const ReadTable& table = found->second;
    const auto column = std::find(table.columns.begin(), table.columns.end(), row[3]);
    ASSERT_NE(column, table.columns.end());
    const auto cells = std::find_if(table.rows.begin(), table.rows.end(),
                                    [&](const std::vector<std::string>& each) { return each[0] == row[4]; });
    ASSERT_NE(cells, table.rows.end());
    EXPECT_EQ((*cells)[static_cast<std::size_t>(column - table.columns.begin())], row[5]);
    ++checked;
  }
  EXPECT_EQ(checked, nuclides.size() * 7 * 6 * 30);

  for (std::size_t s = 0; s < sections.size(); ++s) {
    const std::string& nuclide = nuclides[s];
    SCOPED_TRACE(nuclide);
    // The chain's activity table, cell by cell as `tarvik chain` writes it at that time.
    const auto activity = tables[nuclide].find(
        nuclide + ": Activity, Transformations, and Cumulative Energies (MeV) at 10 y");
    ASSERT_NE(activity, tables[nuclide].end());
    const auto rows = ChainRows(nuclide, {"--time", "10", "y"});
    ASSERT_EQ(activity->second.rows.size(), rows.size());
    ASSERT_FALSE(rows.empty());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      ASSERT_EQ(rows[r].size(), 8u);
      const std::vector<std::string>& cells = activity->second.rows[r];
      ASSERT_EQ(cells.size(), 8u);
      EXPECT_EQ(cells[0], rows[r][0]);
      EXPECT_EQ(cells[1], rows[r][1]);
      for (std::size_t k = 3; k < 8; ++k) EXPECT_EQ(cells[k], rows[r][k]) << "row " << r << ", cell " << k;
    }
    // The decay data as `show` has them.
    const auto decay = tables[nuclide].find("Decay data");
    ASSERT_NE(decay, tables[nuclide].end());
    const TarvikRun show = Run({"show", nuclide});
    const std::string half_life = decay->second.rows[0][1];
    EXPECT_NE(show.out.find("Half-Life: " + half_life + "\n"), std::string::npos) << half_life;

    // The graph and the plot, inline SVG with their titles.
    const auto figures = sections[s]->FindAll("figure");
    ASSERT_EQ(figures.size(), 2u);
    std::vector<std::string> titles;
    for (const XmlElement* figure : figures) {
      const auto svgs = figure->Children("svg");
      ASSERT_EQ(svgs.size(), 1u);
      EXPECT_EQ(*svgs[0]->Attribute("xmlns"), "http://www.w3.org/2000/svg");
      std::string texts;
      for (const XmlElement* text : svgs[0]->FindAll("text")) texts += text->Text() + "\n";
      titles.push_back(texts);
    }
    EXPECT_NE(titles[0].find("Decay chain of " + nuclide + " at 10 y\n"), std::string::npos) << titles[0];
    EXPECT_NE(titles[1].find("Decay chain of " + nuclide + "\n"), std::string::npos) << titles[1];
  }
  // No two elements of the document share an id.
  std::set<std::string> ids;
  std::function<void(const XmlElement&)> collect = [&](const XmlElement& element) {
    if (const std::string* id = element.Attribute("id")) {
      EXPECT_TRUE(ids.insert(*id).second) << *id;
    }
    for (const XmlElement& child : element.children) {
      if (!child.IsText()) collect(child);
    }
  };
  collect(*root);
}

// The PDF: a set of pages per nuclide, in order, each page's foot naming its nuclide, the first
// page of each set opening with its name; the text holds the header and every coefficient and
// chain number.
TEST_F(ReportCommandTest, ThePdfHasAPageSetPerNuclideWithItsNumbers) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  if (!HasPoppler()) GTEST_SKIP() << "no pdftotext and pdfinfo (poppler-utils) here";
  const std::vector<std::string> nuclides = {"Co-60", "Ra-226", "Cs-137"};
  const TarvikRun run = Run({"report", "Co-60", "Ra-226", "Cs-137", "--out", "report.pdf"});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::string pdf = (dir_ / "report.pdf").string();
  const auto info = Output("pdfinfo '" + pdf + "'");
  ASSERT_TRUE(info.has_value());
  EXPECT_NE(info->find("Title:           Tarvik report: Co-60, Ra-226, Cs-137"), std::string::npos) << *info;
  const std::size_t at = info->find("Pages:");
  ASSERT_NE(at, std::string::npos);
  const int pages = std::stoi(info->substr(at + 6));
  ASSERT_GE(pages, static_cast<int>(nuclides.size()));
  std::vector<std::string> owner;  // the nuclide of each page, by its foot
  std::map<std::string, std::string> text;
  for (int page = 1; page <= pages; ++page) {
    const auto shown = Output("pdftotext -layout -f " + std::to_string(page) + " -l " + std::to_string(page) +
                              " '" + pdf + "' -");
    ASSERT_TRUE(shown.has_value());
    std::string nuclide;
    for (const std::string& each : nuclides) {
      if (shown->find("Tarvik report: Co-60, Ra-226, Cs-137 - " + each + " - page " + std::to_string(page)) !=
          std::string::npos)
        nuclide = each;
    }
    ASSERT_FALSE(nuclide.empty()) << "page " << page << ":\n" << *shown;
    if (owner.empty() || owner.back() != nuclide) {
      // A nuclide's first page opens with its name (below the header on the first page).
      bool named = false;
      for (std::string line : SplitLines(*shown)) {
        line.erase(0, line.find_first_not_of(' '));
        named = named || WithoutTrailingBlanks(line) == nuclide;
      }
      EXPECT_TRUE(named) << *shown;
    }
    owner.push_back(nuclide);
    text[nuclide] += *shown;
  }
  // Each nuclide's pages come together, in the order given.
  std::vector<std::string> order;
  for (const std::string& each : owner) {
    if (order.empty() || order.back() != each) order.push_back(each);
  }
  EXPECT_EQ(order, nuclides);
  EXPECT_NE(text["Co-60"].find(kDemonstrationNote), std::string::npos);
  EXPECT_NE(text["Co-60"].find(IndexCrc()), std::string::npos);

  std::vector<std::string> args = {"coefficients", "--format", "csv"};
  args.insert(args.end(), nuclides.begin(), nuclides.end());
  const TarvikRun csv = Run(args);
  std::string error;
  const auto records = ReadCsv(csv.out, &error);
  ASSERT_TRUE(records.has_value()) << error;
  for (std::size_t r = 1; r < records->size(); ++r) {
    const std::vector<std::string>& row = (*records)[r];
    EXPECT_NE(text[row[0]].find(row[5]), std::string::npos) << row[0] << " " << row[5];
  }
  for (const std::string& nuclide : nuclides) {
    for (const auto& row : ChainRows(nuclide, {})) {
      for (std::size_t k = 3; k < row.size(); ++k)
        EXPECT_NE(text[nuclide].find(row[k]), std::string::npos) << nuclide << " " << row[k];
    }
  }
}

// --out - writes the document to standard output, in the form --format names (HTML and SVG
// unless it names another); the same bytes as the file.
TEST_F(ReportCommandTest, StandardOutput) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  const TarvikRun file = Run({"report", "Cs-137", "--out", "report.html"});
  ASSERT_EQ(file.status, 0) << file.err;
  const TarvikRun out = Run({"report", "Cs-137", "--out", "-", "--format", "html"});
  ASSERT_EQ(out.status, 0) << out.err;
  EXPECT_EQ(out.out, ReadFile("report.html"));
  const TarvikRun html = Run({"report", "Cs-137", "--out", "-"});
  ASSERT_EQ(html.status, 0) << html.err;
  EXPECT_EQ(html.out, ReadFile("report.html"));
  const TarvikRun pdf = Run({"report", "Cs-137", "--out", "-", "--format", "pdf"});
  ASSERT_EQ(pdf.status, 0) << pdf.err;
  EXPECT_EQ(pdf.out.substr(0, 5), "%PDF-");
  const TarvikRun plot = Run({"plot", "Cs-137", "--out", "-", "--format", "svg"});
  ASSERT_EQ(plot.status, 0) << plot.err;
  std::string error;
  EXPECT_TRUE(XmlReader::Read(plot.out, &error).has_value()) << error;
  const TarvikRun svg = Run({"plot", "Cs-137", "--out", "-"});
  ASSERT_EQ(svg.status, 0) << svg.err;
  EXPECT_EQ(svg.out, plot.out);
  const TarvikRun png = Run({"plot", "Cs-137", "--out", "-", "--format", "png"});
  ASSERT_EQ(png.status, 0) << png.err;
  EXPECT_EQ(png.out.substr(1, 3), "PNG");
}

// What is refused, and a file that can't be written.
TEST_F(ReportCommandTest, RefusedCommandLinesAndFiles) {
  if (!UseBundledData()) GTEST_SKIP() << "the build has no bundled data set";
  std::filesystem::create_directory(dir_ / "folder");
  const struct {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string err;
  } cases[] = {
      {"no --out", {"report", "Cs-137"}, 2, "tarvik: report: --out FILE.html or FILE.pdf is needed\n"},
      {"another kind of file",
       {"report", "Cs-137", "--out", "r.txt"},
       2,
       "tarvik: --out names the report: a name ending in .html or .pdf, not 'r.txt'\n"},
      {"a form the name says",
       {"report", "Cs-137", "--out", "r.pdf", "--format", "pdf"},
       2,
       "tarvik: report --format is only for --out - (the file's name says its form)\n"},
      {"a form of another command",
       {"report", "Cs-137", "--out", "-", "--format", "csv"},
       2,
       "tarvik: --out - writes to standard output: --format html or pdf says in which form\n"},
      {"a report's form for a plot",
       {"plot", "Cs-137", "--out", "-", "--format", "pdf"},
       2,
       "tarvik: --format dot, svg, png and pdf are for chain only (svg and png also for plot, html and pdf for "
       "report, with --out -)\n"},
      {"no nuclide", {"report", "--out", "r.html"}, 2, "tarvik: report: a nuclide is needed\n"},
      {"a nuclide not there",
       {"report", "Cs-999", "--out", "r.html"},
       1,
       "tarvik: Cs-999 is not in the data set"},
      {"a folder", {"report", "Cs-137", "--out", "folder"}, 2, "tarvik: --out names the report"},
      {"a folder named .html",
       {"report", "Cs-137", "--out", "folder/x/r.html"},
       3,
       "tarvik: can't write the report: "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TarvikRun run = Run(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err.substr(0, c.err.size()), c.err);
    EXPECT_EQ(run.out, "");
  }
  EXPECT_FALSE(std::filesystem::exists(dir_ / "r.html"));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "r.pdf"));
}

}  // namespace
}  // namespace tarvik
