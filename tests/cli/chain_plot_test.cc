// The plot of a chain over time, read back from its SVG: the curves of the members inside the
// plot area, the legend, the axes' labels and their powers of ten, the mark; the PNG's header;
// and the inputs and paths that must fail without touching what is already there. At the end,
// the strict XML reader the SVG is read with.
#include "cli/pictures/chain_plot.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <sstream>

#include "tests/cli/hostile_names.h"
#include "tests/support/temp_folder.h"
#include "tests/support/xml_reader.h"

namespace tarvik {
namespace {

constexpr const char* kTimeLabel = "Time (s)";
constexpr const char* kActivityLabel = "A(t)/Ao (Bq per Bq of the parent at time 0)";

// Times from 1 s to 1e10 s, four to a decade.
std::vector<double> Times() {
  std::vector<double> times;
  for (int i = 0; i <= 40; ++i) times.push_back(std::pow(10.0, i / 4.0));
  return times;
}

// A parent of 1e4 s, a daughter (of 8.64e5 s) that only appears at 100 s, and a long-lived
// granddaughter. The first two fall far below 1e-20 within the times.
ChainPlot ThreeMembers() {
  ChainPlot plot;
  plot.title = "Decay chain of Xx-1";
  plot.times = Times();
  plot.members = {{"Xx-1  2.778 h", {}}, {"Xx-2  10 d", {}}, {"Xx-3  30 y", {}}};
  for (const double t : plot.times) {
    plot.members[0].activity.push_back(std::exp(-std::log(2.0) * t / 1e4));
    plot.members[1].activity.push_back(t < 100 ? 0 : 0.5 * std::exp(-std::log(2.0) * t / 8.64e5));
    plot.members[2].activity.push_back(1e-3 * std::exp(-std::log(2.0) * t / 9.5e8));
  }
  plot.mark_time = 3.15576e9;
  plot.mark_label = "100 y";
  // Down to 1e-20, where the first two leave the plot.
  plot.decades = 20;
  return plot;
}

// What a plot's SVG shows, in the coordinates PLplot draws in (y upwards, as its SVG keeps
// them inside one flipping group).
struct Picture {
  struct Text {
    std::string text;
    double x = 0, y = 0;
    // For "10" with a raised exponent, as PLplot writes the labels of log axes.
    std::optional<int> power;
    std::string fill;
  };
  struct Line {
    std::string stroke;
    std::vector<std::array<double, 2>> points;
  };
  std::vector<Text> texts;
  std::vector<Line> lines;
  // The frame of the plot area.
  double left = 0, right = 0, bottom = 0, top = 0;

  bool Shows(const std::string& text) const {
    return std::any_of(texts.begin(), texts.end(), [&](const Text& t) { return t.text == text; });
  }
  // The labels of the time axis, left to right: the powers of ten on the lowest row.
  std::vector<Text> TimeLabels() const {
    std::vector<Text> labels;
    double lowest = std::numeric_limits<double>::infinity();
    for (const Text& text : texts) {
      if (text.power) lowest = std::min(lowest, text.y);
    }
    for (const Text& text : texts) {
      if (text.power && std::abs(text.y - lowest) < 0.5) labels.push_back(text);
    }
    std::sort(labels.begin(), labels.end(), [](const Text& a, const Text& b) { return a.x < b.x; });
    return labels;
  }
  // The labels of the activity axis, bottom to top: the powers of ten left of the plot area.
  std::vector<Text> ActivityLabels() const {
    std::vector<Text> labels;
    for (const Text& text : texts) {
      if (text.power && text.x < left - 1) labels.push_back(text);
    }
    std::sort(labels.begin(), labels.end(), [](const Text& a, const Text& b) { return a.y < b.y; });
    return labels;
  }
  std::vector<const Line*> LinesOf(const std::string& stroke) const {
    std::vector<const Line*> found;
    for (const Line& line : lines) {
      if (line.stroke == stroke) found.push_back(&line);
    }
    return found;
  }
};

std::optional<int> PowerOfTen(const XmlElement& text) {
  const auto spans = text.Children("tspan");
  if (spans.size() != 1 || spans[0]->OwnText() != "10") return std::nullopt;
  const auto raised = spans[0]->Children("tspan");
  if (raised.size() != 1) return std::nullopt;
  const std::string* dy = raised[0]->Attribute("dy");
  if (dy == nullptr || std::stod(*dy) >= 0) return std::nullopt;
  const std::string exponent = raised[0]->OwnText();
  int power = 0;
  const auto result = std::from_chars(exponent.data(), exponent.data() + exponent.size(), power);
  if (result.ec != std::errc() || result.ptr != exponent.data() + exponent.size()) return std::nullopt;
  return power;
}

// The SVG of `plot` as WriteChainPlot writes it, parsed; a failure of either fails the test.
Picture Draw(const ChainPlot& plot) {
  TempFolder folder;
  std::string error;
  EXPECT_TRUE(WriteChainPlot(plot, PlotFormat::kSvg, folder / "plot.svg", &error)) << error;
  const auto svg = XmlReader::Read(folder.Read("plot.svg"), &error);
  EXPECT_TRUE(svg.has_value()) << error;
  Picture picture;
  if (!svg) return picture;
  EXPECT_EQ(svg->name, "svg");
  for (const XmlElement* text : svg->FindAll("text")) {
    const std::string* fill = text->Attribute("fill");
    Picture::Text shown{text->Text(), 0, 0, PowerOfTen(*text), fill != nullptr ? *fill : ""};
    // matrix(1 0 0 -1 x y): the place of the text.
    const std::string* transform = text->Attribute("transform");
    if (transform != nullptr && transform->rfind("matrix(", 0) == 0) {
      std::istringstream numbers(transform->substr(7));
      double a, b, c, d;
      numbers >> a >> b >> c >> d >> shown.x >> shown.y;
    }
    picture.texts.push_back(shown);
  }
  for (const XmlElement* polyline : svg->FindAll("polyline")) {
    Picture::Line line;
    line.stroke = *polyline->Attribute("stroke");
    std::istringstream points(*polyline->Attribute("points"));
    std::string point;
    while (points >> point) {
      const std::size_t comma = point.find(',');
      line.points.push_back({std::stod(point.substr(0, comma)), std::stod(point.substr(comma + 1))});
    }
    picture.lines.push_back(line);
  }
  // The frame: the long black lines, drawn from corner to corner (the ticks are short ones).
  picture.left = picture.bottom = std::numeric_limits<double>::infinity();
  picture.right = picture.top = -picture.left;
  for (const Picture::Line& line : picture.lines) {
    if (line.stroke != "#000000" || line.points.size() != 2) continue;
    const auto [x0, y0] = line.points[0];
    const auto [x1, y1] = line.points[1];
    if (std::hypot(x1 - x0, y1 - y0) < 300) continue;
    picture.left = std::min({picture.left, x0, x1});
    picture.right = std::max({picture.right, x0, x1});
    picture.bottom = std::min({picture.bottom, y0, y1});
    picture.top = std::max({picture.top, y0, y1});
  }
  EXPECT_LT(picture.left, picture.right);
  EXPECT_LT(picture.bottom, picture.top);
  return picture;
}

double Luminance(const std::string& colour) {
  double sum = 0;
  const double weights[] = {0.2126, 0.7152, 0.0722};
  for (int i = 0; i < 3; ++i) {
    const double c = std::stoi(colour.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
    sum += weights[i] * (c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4));
  }
  return sum;
}

// Each member's curve lies in the plot area, and its legend entry right of it: a line of its
// colour with its label beside it. A curve starts at the first time its member is above 0, and
// one that falls below the bottom of the axis leaves at the bottom edge.
TEST(ChainPlotTest, EachMemberHasItsCurveAndItsLegendEntry) {
  const ChainPlot plot = ThreeMembers();
  const Picture picture = Draw(plot);
  auto x_of = [&](double t) { return picture.left + std::log10(t) / 10 * (picture.right - picture.left); };
  struct Curve {
    double first_time, last_time;
    bool leaves_at_the_bottom;
    std::size_t points;  // those of at least 1e-20, and the one where it leaves
  } expected[] = {
      {1, std::pow(10, 5.75), true, 24 + 1},
      {100, std::pow(10, 7.75), true, 24 + 1},
      {1, 1e10, false, 41},
  };
  std::set<std::string> colours;
  for (std::size_t m = 0; m < plot.members.size(); ++m) {
    SCOPED_TRACE(plot.members[m].label);
    // The member's colour is the one of the line the legend's text stands beside.
    auto is_label = [&](const Picture::Text& t) { return t.text == plot.members[m].label; };
    ASSERT_EQ(std::count_if(picture.texts.begin(), picture.texts.end(), is_label), 1);
    const auto label = std::find_if(picture.texts.begin(), picture.texts.end(), is_label);
    const Picture::Line* sample = nullptr;
    for (const Picture::Line& line : picture.lines) {
      if (line.points.size() == 2 && line.points[0][0] > picture.right && line.points[1][0] < label->x &&
          std::abs(line.points[0][1] - label->y) < 15 && line.stroke != "#000000") {
        sample = &line;
      }
    }
    ASSERT_NE(sample, nullptr);
    colours.insert(sample->stroke);

    // Its markers in its colour, on the curve and on the sample.
    const std::string marker = MemberStyle(m).marker;
    const auto markers = std::count_if(
        picture.texts.begin(), picture.texts.end(),
        [&](const Picture::Text& t) { return t.text == marker && t.fill == sample->stroke; });
    EXPECT_GE(markers, 3) << marker;

    // Its other line is its curve, inside the plot area.
    std::vector<const Picture::Line*> curve;
    for (const Picture::Line* line : picture.LinesOf(sample->stroke)) {
      if (line != sample) curve.push_back(line);
    }
    ASSERT_EQ(curve.size(), 1u);
    const auto& points = curve[0]->points;
    for (const auto& [x, y] : points) {
      EXPECT_TRUE(x >= picture.left - 0.5 && x <= picture.right + 0.5 && y >= picture.bottom - 0.5 &&
                  y <= picture.top + 0.5)
          << x << "," << y;
    }
    EXPECT_EQ(points.size(), expected[m].points);
    EXPECT_NEAR(points.front()[0], x_of(expected[m].first_time), 0.5);
    if (expected[m].leaves_at_the_bottom) {
      EXPECT_NEAR(points.back()[1], picture.bottom, 0.5);
      EXPECT_GT(points.back()[0], x_of(expected[m].last_time));
      EXPECT_LT(points.back()[0], x_of(expected[m].last_time * std::pow(10, 0.25)));
    } else {
      EXPECT_NEAR(points.back()[0], x_of(expected[m].last_time), 0.5);
    }
  }
  EXPECT_EQ(colours.size(), plot.members.size());
}

TEST(ChainPlotTest, AxesAreLabelledWithTheirUnitsAndPowersOfTen) {
  const Picture picture = Draw(ThreeMembers());
  EXPECT_TRUE(picture.Shows("Decay chain of Xx-1"));
  EXPECT_TRUE(picture.Shows(kTimeLabel));
  EXPECT_TRUE(picture.Shows(kActivityLabel));
  std::vector<int> powers;
  for (const auto& label : picture.TimeLabels()) powers.push_back(*label.power);
  EXPECT_EQ(powers, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // The largest value is 1, and the parent and the daughter end far below 1e-20.
  const auto activity = picture.ActivityLabels();
  ASSERT_FALSE(activity.empty());
  EXPECT_EQ(*activity.back().power, 0);
  EXPECT_EQ(*activity.front().power, -20);
}

// The top of the activity axis is the power of ten at or above the largest value, the bottom the
// one at or below the smallest value above 0, but no more decades down than the plot asks for:
// 12 unless asked.
TEST(ChainPlotTest, TheActivityAxisSpansTheDecadesOfTheData) {
  struct Case {
    const char* what;
    double largest, smallest;
    int decades;  // 0: the plot's own
    int top, bottom;
  } cases[] = {
      {"a parent from 1", 1, 1e-5, 20, 0, -5},
      {"values between the decades", 0.3, 3e-7, 20, 0, -7},
      {"the largest value on a decade", 1e-3, 2.5e-4, 20, -3, -4},
      {"more than 20 decades", 1, 1e-40, 20, 0, -20},
      {"above 1", 5e3, 20, 20, 4, 1},
      {"one value", 5e3, 5e3, 20, 4, 3},
      {"more than 12 decades, by default", 1, 1e-40, 0, 0, -12},
      {"12 decades below a top above 1, by default", 5e3, 1e-30, 0, 4, -8},
      {"fewer than there are, when asked", 1, 1e-40, 5, 0, -5},
      {"within the 12, by default", 0.3, 3e-7, 0, 0, -7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChainPlot plot;
    plot.times = Times();
    plot.members = {{"Xx-1", {}}};
    if (c.decades > 0) plot.decades = c.decades;
    for (std::size_t i = 0; i < plot.times.size(); ++i) {
      plot.members[0].activity.push_back(i == 0 ? c.largest : i == 1 ? c.smallest : c.largest);
    }
    // A 0 is left off and moves neither end.
    plot.members[0].activity[2] = 0;
    const auto labels = Draw(plot).ActivityLabels();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(*labels.back().power, c.top);
    EXPECT_EQ(*labels.front().power, c.bottom);
  }
}

// A curve at the top of the activity axis (a parent that stays at 1, values just below a decade)
// is drawn below the frame's top edge, never on it, while that decade stays the top label; the
// mark's label stands between that curve and the frame's top, on neither.
TEST(ChainPlotTest, ACurveAtTheTopIsSeenBelowTheFrame) {
  struct Case {
    const char* what;
    double level;
    int decades;  // 0: the plot's own
  } cases[] = {
      {"a parent at 1, 12 decades", 1, 0},
      {"on a decade above 1", 100, 0},
      {"just below a decade", 0.999, 0},
      {"a deep axis", 1, 40},
      {"a shallow one", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChainPlot plot;
    plot.times = Times();
    plot.members = {{"Xx-1", std::vector<double>(plot.times.size(), c.level)},
                    {"Xx-2", std::vector<double>(plot.times.size(), c.level * 1e-30)}};
    if (c.decades > 0) plot.decades = c.decades;
    plot.mark_time = 1e5;
    plot.mark_label = "100 y";
    const Picture picture = Draw(plot);
    const auto mark = std::find_if(picture.texts.begin(), picture.texts.end(),
                                   [](const Picture::Text& t) { return t.text == "100 y"; });
    ASSERT_NE(mark, picture.texts.end());
    EXPECT_LT(mark->y, picture.top - 4);
    const auto labels = picture.ActivityLabels();
    ASSERT_FALSE(labels.empty());
    EXPECT_EQ(*labels.back().power, static_cast<int>(std::ceil(std::log10(c.level))));
    const PlotStyle style = MemberStyle(0);
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", style.red, style.green, style.blue);
    std::size_t curves = 0;
    for (const Picture::Line* line : picture.LinesOf(colour)) {
      if (line->points.size() < 10) continue;  // the legend's sample
      ++curves;
      for (const auto& [x, y] : line->points) {
        EXPECT_LT(y, picture.top - 0.02 * (picture.top - picture.bottom)) << x << "," << y;
        // The label's text reaches about 4 units below its point, as PLplot centres it.
        EXPECT_LT(y, mark->y - 4) << x << "," << y;
      }
    }
    EXPECT_EQ(curves, 1u);
  }
}

// The mark is a dashed line in its own grey at its time, with its label, only when the time
// lies within the times and there is a label.
TEST(ChainPlotTest, TheMarkIsShownOnlyWithinTheTimes) {
  struct Case {
    const char* what;
    double time;
    std::string label;
    bool shown;
  } cases[] = {
      {"within", 3.15576e9, "100 y", true},
      {"at the last time", 1e10, "317 y", true},
      {"after the last time", 3.15576e10, "1000 y", false},
      {"before the first time", 0.5, "0.5 s", false},
      {"without a label", 3.15576e9, "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChainPlot plot = ThreeMembers();
    plot.mark_time = c.time;
    plot.mark_label = c.label;
    const Picture picture = Draw(plot);
    EXPECT_EQ(!c.label.empty() && picture.Shows(c.label), c.shown);
    const auto dashes = picture.LinesOf("#555555");
    EXPECT_EQ(!dashes.empty(), c.shown);
    if (dashes.empty()) continue;
    EXPECT_GT(dashes.size(), 5u);  // dashes, not one line
    const double x = picture.left + std::log10(c.time) / 10 * (picture.right - picture.left);
    for (const auto* dash : dashes) {
      for (const auto& point : dash->points) EXPECT_NEAR(point[0], x, 0.5);
    }
  }
}

// The mark's label stands inside the frame, beside its line: right of it, or left of it near
// the right edge.
TEST(ChainPlotTest, TheMarksLabelIsInsideTheFrame) {
  for (const double time : {3.15576e4, 3.15576e9}) {
    SCOPED_TRACE(time);
    ChainPlot plot = ThreeMembers();
    plot.mark_time = time;
    const Picture picture = Draw(plot);
    const auto label = std::find_if(picture.texts.begin(), picture.texts.end(),
                                    [](const Picture::Text& t) { return t.text == "100 y"; });
    ASSERT_NE(label, picture.texts.end());
    EXPECT_LT(label->y, picture.top);
    EXPECT_GT(label->y, picture.top - 60);
    EXPECT_GT(label->x, picture.left);
    EXPECT_LT(label->x, picture.right);
    const double x = picture.left + std::log10(time) / 10 * (picture.right - picture.left);
    EXPECT_LT(std::abs(label->x - x), 60) << "beside its line";
  }
}

// The time axis in the unit the plot gives, titled with it; the caption's lines below; linear
// axes when asked, labelled by PLplot's own numbers.
TEST(ChainPlotTest, TheAxesInTheirUnitsAndScales) {
  ChainPlot plot = ThreeMembers();
  plot.time_unit = "d";
  plot.unit_seconds = 86400;
  plot.caption = {"Data set: /a/DATA, index CRC-32 0123abcd", "a second line"};
  Picture picture = Draw(plot);
  EXPECT_TRUE(picture.Shows("Time (d)"));
  EXPECT_FALSE(picture.Shows(kTimeLabel));
  EXPECT_TRUE(picture.Shows("Data set: /a/DATA, index CRC-32 0123abcd"));
  EXPECT_TRUE(picture.Shows("a second line"));
  // 1 s to 1e10 s is 1.16e-5 d to 1.16e5 d: the decades -4 to 5 labelled.
  std::vector<int> powers;
  for (const auto& label : picture.TimeLabels()) powers.push_back(*label.power);
  ASSERT_FALSE(powers.empty());
  EXPECT_EQ(powers.front(), -4);
  EXPECT_EQ(powers.back(), 5);

  plot.linear_time = true;
  plot.linear_activity = true;
  plot.times.front() = 0;  // a linear axis may start at 0
  picture = Draw(plot);
  EXPECT_TRUE(picture.TimeLabels().empty()) << "no powers of ten";
  EXPECT_TRUE(picture.ActivityLabels().empty());
  EXPECT_TRUE(picture.Shows("0.2")) << "PLplot's numbers";
}

// Text from the data files reaches PLplot as text: its escape character, XML's own characters
// and Latin-1 letters come out as they stand, control bytes as "\x" and hex, and text long
// enough to overrun PLplot's buffer is cut.
TEST(ChainPlotTest, TextFromTheDataIsShownAsItStands) {
  ChainPlot plot = ThreeMembers();
  plot.title = "Chain #1 <&> \"q\" \xe9";
  plot.members[0].label = "Xx-1#u #d\x1b[2J";
  plot.members[1].label = std::string(5000, 'a');
  const Picture picture = Draw(plot);
  EXPECT_TRUE(picture.Shows("Chain #1 <&> \"q\" \xc3\xa9"));
  EXPECT_TRUE(picture.Shows("Xx-1#u #d\\x1b[2J"));
  EXPECT_TRUE(picture.Shows(std::string(200, 'a') + "..."));
}

// Names from a crafted data set, in the title and the legend, are drawn as they stand, and the
// SVG stays well-formed XML.
TEST(ChainPlotTest, HostileNamesAreDrawnAsTheyStand) {
  for (const HostileName& hostile : kHostileNames) {
    SCOPED_TRACE(hostile.what);
    ChainPlot plot = ThreeMembers();
    plot.title = "Decay chain of " + hostile.name;
    plot.members[1].label = hostile.name + "  10 d";
    const Picture picture = Draw(plot);
    EXPECT_TRUE(picture.Shows("Decay chain of " + hostile.shown));
    EXPECT_TRUE(picture.Shows(hostile.shown + "  10 d"));
  }
}

// Forty members, the most a plot shows: forty colours apart from each other that all stand out
// on white (a contrast of at least 3), and a legend that stays within the page.
TEST(ChainPlotTest, FortyMembersEachHaveAReadableColourOfTheirOwn) {
  ChainPlot plot;
  plot.times = Times();
  for (int m = 0; m < kMaxPlotMembers; ++m) {
    PlotSeries member{"Xx-" + std::to_string(100 + m) + "m  " + std::to_string(m + 1) + ".25 y", {}};
    for (const double t : plot.times) member.activity.push_back(std::exp(-t / std::pow(10.0, 1 + m * 0.2)));
    plot.members.push_back(member);
  }
  const Picture picture = Draw(plot);
  std::set<std::string> colours;
  for (const Picture::Line& line : picture.lines) {
    if (line.stroke != "#000000" && line.stroke != "#FFFFFF") colours.insert(line.stroke);
  }
  EXPECT_EQ(colours.size(), plot.members.size());
  for (const std::string& colour : colours) {
    SCOPED_TRACE(colour);
    EXPECT_GE(1.05 / (Luminance(colour) + 0.05), 3.0);
  }
  // The legend's box, the black line of five points, is right of the plot area and on the page.
  const auto box = std::find_if(picture.lines.begin(), picture.lines.end(), [](const Picture::Line& line) {
    return line.stroke == "#000000" && line.points.size() == 5;
  });
  ASSERT_NE(box, picture.lines.end());
  for (const auto& [x, y] : box->points) {
    EXPECT_GT(x, picture.right);
    EXPECT_LE(x, 1200);
    EXPECT_GE(y, 0);
  }
  for (const PlotSeries& member : plot.members) EXPECT_TRUE(picture.Shows(member.label)) << member.label;
}

// Every member of up to 40 has a style of its own: the dash pattern and the marker together
// tell any two apart in a grey print, and the colours differ as well. In the picture each
// legend entry has its marker in its member's colour, and the dashed curves are cut in dashes.
TEST(ChainPlotTest, EveryMemberHasAStyleOfItsOwn) {
  std::set<std::pair<int, std::string>> print;
  std::set<std::array<int, 3>> colours;
  for (std::size_t m = 0; m < static_cast<std::size_t>(kMaxPlotMembers); ++m) {
    SCOPED_TRACE(m);
    const PlotStyle style = MemberStyle(m);
    EXPECT_GE(style.dash, 0);
    EXPECT_LT(style.dash, kPlotDashes);
    EXPECT_TRUE(print.insert({style.dash, style.marker}).second) << "dash and marker taken already";
    EXPECT_TRUE(colours.insert({style.red, style.green, style.blue}).second) << "colour taken already";
    // Members side by side differ in colour and marker.
    if (m > 0) {
      EXPECT_NE(std::string(MemberStyle(m - 1).marker), style.marker);
    }
  }
  // The pairs that looked alike: Bi-210 and Bi-209, Pb-210 and Tl-206, members 12 and 13, 14
  // and 18 of U-238's chain.
  for (const auto& [a, b] :
       {std::pair<std::size_t, std::size_t>{11, 12}, {13, 17}, {10, 20}, {0, 10}, {0, 20}}) {
    SCOPED_TRACE(std::to_string(a) + " and " + std::to_string(b));
    const PlotStyle first = MemberStyle(a), second = MemberStyle(b);
    EXPECT_TRUE(first.dash != second.dash || std::string(first.marker) != second.marker);
  }

  ChainPlot plot;
  plot.times = Times();
  for (int m = 0; m < kMaxPlotMembers; ++m) {
    PlotSeries member{"Xx-" + std::to_string(100 + m), {}};
    for (const double t : plot.times) member.activity.push_back(std::exp(-t / std::pow(10.0, 1 + m * 0.2)));
    plot.members.push_back(member);
  }
  const Picture picture = Draw(plot);
  for (int m = 0; m < kMaxPlotMembers; ++m) {
    SCOPED_TRACE(m);
    const PlotStyle style = MemberStyle(static_cast<std::size_t>(m));
    char colour[8];
    std::snprintf(colour, sizeof colour, "#%02X%02X%02X", style.red, style.green, style.blue);
    const auto label = std::find_if(picture.texts.begin(), picture.texts.end(),
                                    [&](const Picture::Text& t) { return t.text == plot.members[m].label; });
    ASSERT_NE(label, picture.texts.end());
    // The legend's marker, left of its label on its row.
    EXPECT_TRUE(std::any_of(picture.texts.begin(), picture.texts.end(),
                            [&](const Picture::Text& t) {
                              return t.text == style.marker && t.fill == colour && t.x < label->x &&
                                     std::abs(t.y - label->y) < 15;
                            }))
        << style.marker << " " << colour;
    // A dashed curve comes as many pieces, a solid one as one.
    const auto lines = picture.LinesOf(colour);
    if (style.dash == 0) {
      EXPECT_LE(lines.size(), 2u);
    } else {
      EXPECT_GT(lines.size(), 4u);
    }
  }
}

// Input at the edges of what is valid still gives a picture, with nothing printed: PLplot
// must not be led to a window it rejects (or to its exit on a fatal error).
TEST(ChainPlotTest, InputAtTheEdgesStillDraws) {
  struct Case {
    const char* what;
    std::vector<double> times;
    std::vector<std::vector<double>> activity;
  } cases[] = {
      {"one time", {3600}, {{1}, {0.5}}},
      {"two times a rounding apart", {1, std::nextafter(1.0, 2.0)}, {{1, 1}}},
      {"no members", {1, 10, 100}, {}},
      {"nothing above 0", {1, 10, 100}, {{0, 0, 0}, {-1e-30, 0, 0}}},
      {"a point alone between zeros", {1, 10, 100}, {{0, 0.5, 0}}},
      {"times over 600 decades", {1e-300, 1, 1e300}, {{1, 0.5, 0.25}}},
      {"the smallest and the largest values", {1, 10}, {{5e-324, std::numeric_limits<double>::max()}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ChainPlot plot;
    plot.title = c.what;
    plot.times = c.times;
    for (std::size_t m = 0; m < c.activity.size(); ++m)
      plot.members.push_back({"Xx-" + std::to_string(m), c.activity[m]});
    for (const PlotFormat format : {PlotFormat::kSvg, PlotFormat::kPng}) {
      TempFolder folder;
      testing::internal::CaptureStderr();
      std::string error;
      EXPECT_TRUE(WriteChainPlot(plot, format, folder / "plot", &error)) << error;
      EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
      if (format == PlotFormat::kSvg) {
        EXPECT_TRUE(XmlReader::Read(folder.Read("plot"), &error)) << error;
      }
    }
  }
}

TEST(ChainPlotTest, PngHasItsSignatureAndSize) {
  TempFolder folder;
  std::string error;
  ASSERT_TRUE(WriteChainPlot(ThreeMembers(), PlotFormat::kPng, folder / "plot.png", &error)) << error;
  const std::string png = folder.Read("plot.png");
  ASSERT_GE(png.size(), 24u);
  EXPECT_EQ(png.substr(0, 8), "\x89PNG\r\n\x1a\n");
  EXPECT_EQ(png.substr(12, 4), "IHDR");
  auto big_endian = [&](std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<unsigned char>(png[at + i]);
    return value;
  };
  EXPECT_EQ(big_endian(16), 1200u);
  EXPECT_EQ(big_endian(20), 800u);
}

// PLplot says nothing on the terminal while it draws, in either format.
TEST(ChainPlotTest, DrawingPrintsNothing) {
  TempFolder folder;
  for (const PlotFormat format : {PlotFormat::kSvg, PlotFormat::kPng}) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    std::string error;
    EXPECT_TRUE(WriteChainPlot(ThreeMembers(), format, folder / "plot", &error)) << error;
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  }
}

std::set<std::string> Entries(const std::string& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// A new picture replaces the file whole, with the file's mode (here 0640, under a umask that
// would give a new file another), and nothing is left beside it.
TEST(ChainPlotTest, APictureReplacesTheFileWhole) {
  TempFolder folder;
  folder.Write("plot.svg", "an older picture");
  ASSERT_EQ(::chmod((folder / "plot.svg").c_str(), 0640), 0);
  const mode_t previous = ::umask(077);
  std::string error;
  const bool written = WriteChainPlot(ThreeMembers(), PlotFormat::kSvg, folder / "plot.svg", &error);
  ::umask(previous);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(folder.Read("plot.svg").rfind("<?xml", 0), 0u);
  struct stat status;
  ASSERT_EQ(::stat((folder / "plot.svg").c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"plot.svg"}));
}

// A picture that replaces a file keeps what an editor keeps: the file's mode, its owner and
// group (where the process may set them: here when it runs as root), and a symbolic link to it,
// the file it leads to being the one replaced. A new file has the mode any new file gets.
TEST(ChainPlotTest, AReplacedFileKeepsItsModeOwnerAndLink) {
  const bool root = ::geteuid() == 0;
  const struct {
    const char* what;
    bool existing;
    mode_t mode;  // of the file before
    mode_t umask;
    bool another_owner;
    bool through_a_link;
    mode_t expected;
  } cases[] = {
      {"a new file", false, 0, 027, false, false, 0640},
      {"a file of 0600", true, 0600, 022, false, false, 0600},
      {"a file of 0644 under a umask of 077", true, 0644, 077, false, false, 0644},
      {"a file of 0755", true, 0755, 022, false, false, 0755},
      {"a file of 0640 with the set-group-ID bit", true, 02640, 022, false, false, 02640},
      {"another user's file of 0600", true, 0600, 022, true, false, 0600},
      {"a file of 0600 through a symbolic link", true, 0600, 022, false, true, 0600},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.another_owner && !root) continue;  // only root may give a file to another user
    TempFolder folder;
    const std::string file = folder / "plot.svg";
    if (c.existing) {
      folder.Write("plot.svg", "an older picture");
      ASSERT_EQ(::chmod(file.c_str(), c.mode), 0);
      if (c.another_owner) {
        ASSERT_EQ(::chown(file.c_str(), 4321, 8765), 0);
      }
    }
    std::string named = file;
    if (c.through_a_link) {
      named = folder / "link.svg";
      ASSERT_EQ(::symlink("plot.svg", named.c_str()), 0);
    }
    struct stat before {};
    ::stat(file.c_str(), &before);
    const mode_t previous = ::umask(c.umask);
    std::string error;
    const bool written = WriteChainPlot(ThreeMembers(), PlotFormat::kSvg, named, &error);
    ::umask(previous);
    ASSERT_TRUE(written) << error;
    EXPECT_EQ(folder.Read("plot.svg").rfind("<?xml", 0), 0u) << "the picture is where the file was";
    struct stat after {};
    ASSERT_EQ(::stat(file.c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, c.expected);
    if (c.existing) {
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_gid, before.st_gid);
    }
    struct stat link {};
    if (c.through_a_link) {
      ASSERT_EQ(::lstat(named.c_str(), &link), 0);
      EXPECT_TRUE(S_ISLNK(link.st_mode)) << "the link stays a link";
    }
    EXPECT_EQ(Entries(folder.path()), c.through_a_link ? (std::set<std::string>{"link.svg", "plot.svg"})
                                                       : (std::set<std::string>{"plot.svg"}));
  }
}

// Bad input and paths that cannot be written fail with the reason, and leave the folder as it
// was: an existing file byte for byte, and no file beside it.
TEST(ChainPlotTest, FailuresSayWhyAndLeaveTheFileAsItWas) {
  const std::string kBefore = "an older picture\n";
  struct Case {
    const char* what;
    void (*change)(ChainPlot&);
    std::string path;  // relative to the test's folder
    std::string message;
  } cases[] = {
      {"no times",
       [](ChainPlot& p) {
         p.times.clear();
         p.members.clear();
       },
       "plot.svg", "no times"},
      {"a time of 0", [](ChainPlot& p) { p.times[0] = 0; }, "plot.svg", "time 1 of the plot"},
      {"a negative time", [](ChainPlot& p) { p.times[3] = -1; }, "plot.svg", "time 4 of the plot"},
      {"a time that is not a number", [](ChainPlot& p) { p.times[5] = std::nan(""); }, "plot.svg",
       "time 6 of the plot"},
      {"an infinite time", [](ChainPlot& p) { p.times.back() = HUGE_VAL; }, "plot.svg",
       "time 41 of the plot"},
      {"times out of order", [](ChainPlot& p) { std::swap(p.times[7], p.times[8]); }, "plot.svg",
       "do not rise (time 9)"},
      {"the same time twice", [](ChainPlot& p) { p.times[10] = p.times[9]; }, "plot.svg",
       "do not rise (time 11)"},
      {"a member short of values", [](ChainPlot& p) { p.members[1].activity.pop_back(); }, "plot.svg",
       "member Xx-2  10 d has 40 values for 41 times"},
      {"a member with more values", [](ChainPlot& p) { p.members[2].activity.push_back(1); }, "plot.svg",
       "member Xx-3  30 y has 42 values for 41 times"},
      {"a value that is not a number", [](ChainPlot& p) { p.members[0].activity[4] = std::nan(""); },
       "plot.svg", "member Xx-1  2.778 h has a value that is not a number"},
      {"too many members", [](ChainPlot& p) { p.members.resize(41, p.members[0]); }, "plot.svg",
       "at most 40 members, not 41"},
      {"a folder that does not exist", [](ChainPlot&) {}, "missing/plot.svg",
       "missing/plot.svg: No such file or directory"},
      {"a path that is a folder", [](ChainPlot&) {}, "folder", "folder: Is a directory"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempFolder folder;
    folder.Write("plot.svg", kBefore);
    std::filesystem::create_directory(folder / "folder");
    ChainPlot plot = ThreeMembers();
    c.change(plot);
    for (const PlotFormat format : {PlotFormat::kSvg, PlotFormat::kPng}) {
      std::string error;
      EXPECT_FALSE(WriteChainPlot(plot, format, folder / c.path, &error));
      EXPECT_NE(error.find(c.message), std::string::npos) << error;
      EXPECT_EQ(folder.Read("plot.svg"), kBefore);
      EXPECT_EQ(Entries(folder.path()), (std::set<std::string>{"folder", "plot.svg"}));
      EXPECT_TRUE(std::filesystem::is_empty(folder / "folder"));
    }
  }
}

}  // namespace
}  // namespace tarvik

// The reader the pictures are checked with: what a drawing holds is read back whole, and text
// that is not well-formed XML fails with the place it went wrong.
TEST(XmlReaderTest, ReadsTheTreeWithItsReferencesDecoded) {
  const std::string text =
      "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"no\"?>\r\n"
      "<!DOCTYPE svg PUBLIC \"-//W3C//DTD SVG 1.1//EN\"\n \"http://www.w3.org/svg11.dtd\">\n"
      "<!-- a comment -->\n"
      "<svg a=\"1 &lt;&#38;&#x3e; &quot;\" b='x\ty'><?target data?>\n"
      "  <text>10<tspan dy=\"-5\">&#x2d;&#51;</tspan>&#xe9;&#x1F600;</text>\r\n"
      "  <g/><![CDATA[<raw> & ]]>\n"
      "</svg>\n<!-- after -->\n";
  std::string error;
  const auto root = XmlReader::Read(text, &error);
  ASSERT_TRUE(root.has_value()) << error;
  EXPECT_EQ(root->name, "svg");
  EXPECT_EQ(*root->Attribute("a"), "1 <&> \"");
  EXPECT_EQ(*root->Attribute("b"), "x y");  // a tab in a value is read as a space
  EXPECT_EQ(root->Attribute("c"), nullptr);
  const auto texts = root->FindAll("text");
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0]->OwnText(), "10\xc3\xa9\xf0\x9f\x98\x80");
  ASSERT_EQ(texts[0]->Children("tspan").size(), 1u);
  EXPECT_EQ(texts[0]->Children("tspan")[0]->Text(), "-3");
  EXPECT_EQ(root->Children("g").size(), 1u);
  // CR LF is a line feed, and CDATA is text as it stands.
  EXPECT_EQ(root->Text(), "\n  10-3\xc3\xa9\xf0\x9f\x98\x80\n  <raw> & \n");
}

TEST(XmlReaderTest, TextThatIsNotWellFormedFailsWithThePlace) {
  struct Case {
    const char* what;
    std::string text, error;
  } cases[] = {
      {"an element closed by another", "<a><b></a>", "line 1, column 9: end tag a closes element b"},
      {"an element left open", "<a><b/>", "line 1, column 8: element a is not closed"},
      {"an attribute twice", "<a x='1' x='2'/>", "line 1, column 10: attribute x given twice"},
      {"an unquoted value, on line 2", "<a>\n  <b x=1/></a>", "line 2, column 8: expected a quoted value"},
      {"'<' in a value", "<a x='<'/>", "line 1, column 7: '<' in an attribute value"},
      {"a bare '&'", "<a>fish & chips</a>", "line 1, column 10: undefined entity"},
      {"an entity XML does not define", "<a>&nbsp;</a>", "line 1, column 5: undefined entity"},
      {"a reference to NUL", "<a>&#0;</a>", "a character reference to a character XML does not allow"},
      {"a reference to a surrogate", "<a>&#xD800;</a>",
       "a character reference to a character XML does not allow"},
      {"a reference without digits", "<a>&#x;</a>", "bad character reference"},
      {"a second root", "<a/><b/>", "line 1, column 5: text after the root element"},
      {"text after the root", "<a/>x", "text after the root element"},
      {"no root", "<!-- only a comment -->", "expected the root element"},
      {"nothing", "", "expected the root element"},
      {"a byte that is not UTF-8", "<a>\xe9</a>", "line 1, column 4: not UTF-8"},
      {"an overlong UTF-8 form", "<a>\xc0\xaf</a>", "not UTF-8"},
      {"a control character", "<a>\x01</a>", "line 1, column 4: a character XML does not allow"},
      {"\"]]>\" in text", "<a>]]></a>", "\"]]>\" in text"},
      {"\"--\" in a comment", "<a><!-- a -- b --></a>", "\"--\" inside a comment"},
      {"an unterminated comment", "<a><!-- </a>", "unterminated comment"},
      {"an internal DTD subset", "<!DOCTYPE a [<!ENTITY x 'y'>]><a/>", "an internal DTD subset"},
      {"a declaration not at the start", " <?xml version='1.0'?><a/>",
       "an XML declaration that is not at the start"},
      {"a declaration without a version", "<?xml encoding='UTF-8'?><a/>", "unexpected encoding"},
      {"another encoding", "<?xml version='1.0' encoding='ISO-8859-1'?><a/>", "encoding ISO-8859-1"},
      {"a name that starts with a digit", "<1a/>", "line 1, column 2: expected a name"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string error;
    EXPECT_FALSE(XmlReader::Read(c.text, &error).has_value());
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
  }
}
