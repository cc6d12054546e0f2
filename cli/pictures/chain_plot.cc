#include "cli/pictures/chain_plot.h"

#include <cairo.h>
#include <fcntl.h>
#include <plplot.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string_view>

#include "cli/pictures/text_escapes.h"
#include "viewer/data/regular_file.h"

namespace tarvik {

namespace {

// The picture in pixels (PNG) or in SVG user units.
constexpr PLINT kWidth = 1200;
constexpr PLINT kHeight = 800;

// Colour map 0 as the plot uses it: the background, the ink of the axes and text, the mark,
// then one colour per member.
constexpr PLINT kBackground = 0;
constexpr PLINT kInk = 1;
constexpr PLINT kMarkInk = 2;
constexpr PLINT kFirstMember = 3;

struct Rgb {
  int r, g, b;
};

// Ten dark hues that stand well apart on white, each with a contrast of at least 3.8 to it.
constexpr std::array<Rgb, 10> kHues = {{
    {0x1f, 0x4f, 0xa0},  // blue
    {0xc4, 0x27, 0x1f},  // red
    {0x1d, 0x8a, 0x3a},  // green
    {0x7b, 0x2f, 0xa8},  // purple
    {0xd0, 0x62, 0x0a},  // orange
    {0x0f, 0x7f, 0x86},  // teal
    {0x8a, 0x6d, 0x00},  // olive
    {0xc2, 0x18, 0x6b},  // magenta
    {0x6b, 0x42, 0x26},  // brown
    {0x3d, 0x4a, 0x5c},  // slate
}};

// PLplot's own line styles (pllsty) for the dash patterns: solid, short dashes, long dashes,
// long and short dashes, dashes of three lengths.
constexpr std::array<PLINT, kPlotDashes> kLineStyles = {1, 2, 3, 5, 7};

// Open and filled shapes, which stay apart in grey too.
constexpr std::array<const char*, kPlotMarkers> kMarkers = {
    "\u25cb", "\u25a1", "\u25b3", "\u25c7", "\u25cf", "\u25a0", "\u25b2", "\u25c6",
};
static_assert(kHues.size() * 4 >= kMaxPlotMembers);

// Members past the first ten take the hues again, each round in a shade of its own (darker,
// greyer, a little darker). Every shade keeps a contrast of at least 3 to the white background.
Rgb MemberColour(std::size_t member) {
  const Rgb hue = kHues[member % kHues.size()];
  auto shade = [&](auto channel) { return Rgb{channel(hue.r), channel(hue.g), channel(hue.b)}; };
  switch (member / kHues.size() % 4) {
    case 0: return hue;
    case 1: return shade([](int c) { return c * 55 / 100; });
    case 2: return shade([](int c) { return (c + 0x80) / 2; });
    default: return shade([](int c) { return c * 78 / 100; });
  }
}

}  // namespace

// The first eight members are solid lines, each with a marker of its own; each eight after
// them take the markers again with a dash pattern of their own: member n's pair (n / 8, n mod 8)
// is another for each n below 40.
PlotStyle MemberStyle(std::size_t member) {
  const Rgb colour = MemberColour(member);
  return {colour.r, colour.g, colour.b, static_cast<int>(member / kPlotMarkers % kPlotDashes),
          kMarkers[member % kPlotMarkers]};
}

namespace {

void SetDashes(int dash) { pllsty(kLineStyles[static_cast<std::size_t>(dash)]); }

// PLplot keeps its whole state in globals: one plot at a time, and its messages go to the call
// that is drawing.
std::mutex plplot_mutex;
std::string* plplot_messages = nullptr;

// PLplot's non-fatal errors ("plwind: Invalid window limits") would otherwise be printed on
// standard error; they are gathered and make the call fail.
void KeepPlplotMessage(const char* message) {
  if (plplot_messages == nullptr) return;
  if (!plplot_messages->empty()) *plplot_messages += "; ";
  *plplot_messages += message;
}

// PLplot keeps the converted text of one string in a static buffer of 1024 characters that it
// does not check, so no text handed to it may come near that.
constexpr std::size_t kLongestText = 200;

// The legend's text is never made smaller than this (about 9 pixels high).
constexpr double kSmallestLegendText = 0.35;

// The sizes that decide the layout, in PLplot's normalised page coordinates (0 to 1 across
// the page, 0 at the bottom).
struct Layout {
  double plot_left, plot_right, bottom, top;  // the plot area
  double legend_left, legend_right;           // the legend's own area, right of the plot
  int legend_columns;
  double text_scale;  // of the legend's text, to PLplot's default size
};

// The legend stands right of the plot area so that it never covers a curve: one column for up
// to 20 members, two beyond that, with the plot area narrower to leave them room. Its text
// starts at the size of the tick labels, or smaller when the rows would not fit the height;
// Render makes it smaller still when a label is too long for its column. Each caption line
// takes room at the foot.
Layout LayOut(const ChainPlot& plot) {
  Layout layout{};
  layout.bottom = 0.11 + 0.022 * static_cast<double>(std::min<std::size_t>(plot.caption.size(), 3));
  layout.top = 0.91;
  layout.legend_columns = plot.members.size() > 20 ? 2 : 1;
  layout.plot_left = 0.115;
  layout.plot_right = layout.legend_columns == 1 ? 0.72 : 0.62;
  layout.legend_left = layout.plot_right + 0.02;
  layout.legend_right = 0.995;
  const std::size_t rows = std::max<std::size_t>(
      1, (plot.members.size() + static_cast<std::size_t>(layout.legend_columns) - 1) /
             static_cast<std::size_t>(layout.legend_columns));
  // PLplot's text is about 26 pixels high at scale 1, and a legend row is twice its text.
  const double fits = (layout.top - layout.bottom) * kHeight / (static_cast<double>(rows) * 2 * 26);
  layout.text_scale = std::min(fits, 0.8);
  return layout;
}

// The axes' limits: log10 of the times in the axis's unit and of the values, or the times in
// that unit and the values themselves on linear axes.
struct Range {
  double x_low, x_high;
  double y_low, y_high;
  // The top of the values shown (the top decade of a log axis, the largest value of a linear
  // one); the band above it, up to y_high, is where the mark's label stands.
  double y_data_top;
};

double AxisTime(const ChainPlot& plot, double seconds) {
  const double t = seconds / plot.unit_seconds;
  return plot.linear_time ? t : std::log10(t);
}

// X runs from the first time to the last (a decade either side of a single time, or of times
// that close together; on a linear axis a tenth of the time). On a logarithmic activity axis the
// top of Y is the lowest power of ten at or above the largest value; the bottom the power of ten
// at or below the smallest value above zero, but no more than `decades` below the top, and at
// least one decade below it; with nothing above zero, 1e-1 to 1. Above that top the frame has a
// little room more (kHeadroom of the axis), so that a curve at the top (a parent at 1) is seen
// below the frame and not on it, and the mark's label stands clear of it. A linear one runs from
// 0 to the largest value and a twentieth more.
constexpr double kHeadroom = 0.06;

Range AxisRange(const ChainPlot& plot) {
  Range range{};
  range.x_low = AxisTime(plot, plot.times.front());
  range.x_high = AxisTime(plot, plot.times.back());
  if (plot.linear_time) {
    if (!(range.x_high - range.x_low > 1e-9 * std::max(1.0, std::fabs(range.x_high)))) {
      const double half = std::max(std::fabs(range.x_high) / 10, 1e-300);
      range.x_low = std::max(0.0, range.x_low - half);
      range.x_high += half;
    }
  } else if (range.x_high - range.x_low < 1e-3) {
    // Times closer than this would make PLplot's scale from the window to the page overflow.
    const double middle = (range.x_low + range.x_high) / 2;
    range.x_low = middle - 1;
    range.x_high = middle + 1;
  }
  double largest = 0, smallest = 0;
  for (const PlotSeries& member : plot.members) {
    for (const double value : member.activity) {
      if (value <= 0) continue;
      largest = std::max(largest, value);
      smallest = smallest == 0 ? value : std::min(smallest, value);
    }
  }
  if (plot.linear_activity) {
    range.y_low = 0;
    range.y_high = largest > 0 ? largest * 1.05 : 1;
    if (!std::isfinite(range.y_high)) range.y_high = largest;
    range.y_data_top = largest > 0 ? largest : range.y_high / 1.05;
    return range;
  }
  if (largest == 0) {
    range.y_high = 0;
    range.y_low = -1;
    range.y_data_top = range.y_high - 0.07;
    return range;
  }
  const int top = static_cast<int>(std::ceil(std::log10(largest)));
  int bottom = std::max(static_cast<int>(std::floor(std::log10(smallest))), top - std::max(1, plot.decades));
  bottom = std::min(bottom, top - 1);
  range.y_high = top + kHeadroom * (top - bottom);
  range.y_low = bottom;
  range.y_data_top = top;
  return range;
}

// The decades that get a label: every one while that gives no more than `most` labels, else
// every second, fifth, tenth ... decade.
int DecadeStep(double span, double most) {
  for (const int step : {1, 2, 5, 10, 20, 50}) {
    if (span / step <= most) return step;
  }
  return 100;
}

// Labels one axis ("b" the bottom, "lv" the left, written upright) at the powers of ten
// PLplot's own log labels would use ("10" and the exponent raised), but only every `step`
// decades: PLplot labels every decade, which crowds a long axis. An axis that holds fewer than
// two of those decades has its ends labelled with their values instead ("2", "50").
void LabelAxis(const char* side, double disp, double just, double low, double high, int step) {
  std::vector<long> decades;
  for (auto k = static_cast<long>(std::ceil(low)); k <= static_cast<long>(std::floor(high)); ++k) {
    if (k % step == 0) decades.push_back(k);
  }
  char text[64];
  if (decades.size() >= 2) {
    for (const long k : decades) {
      std::snprintf(text, sizeof text, "10#u%ld", k);
      plmtex(side, disp, (static_cast<double>(k) - low) / (high - low), just, text);
    }
    return;
  }
  for (const double end : {low, high}) {
    std::snprintf(text, sizeof text, "%.3g", std::pow(10.0, end));
    plmtex(side, disp, (end - low) / (high - low), just, text);
  }
}

// One member's curve, as the runs of points that can be drawn, in log10 of the values. A point
// at or below zero ends a run. A point below the bottom of the axis ends it too, but the run
// then goes on to where the straight piece towards that point crosses the bottom, so that the
// curve leaves the plot at the edge; the same on the way back in. Nothing is drawn at a value
// the data do not hold.
std::vector<std::vector<std::array<double, 2>>> Runs(const std::vector<double>& log_times,
                                                     const std::vector<double>& activity, double bottom) {
  std::vector<std::vector<std::array<double, 2>>> runs;
  std::vector<std::array<double, 2>> run;
  auto crossing = [&](std::size_t from, std::size_t to) -> std::array<double, 2> {
    const double y_from = std::log10(activity[from]), y_to = std::log10(activity[to]);
    const double share = (bottom - y_from) / (y_to - y_from);
    return {log_times[from] + share * (log_times[to] - log_times[from]), bottom};
  };
  for (std::size_t i = 0; i < activity.size(); ++i) {
    const bool shown = activity[i] > 0 && std::log10(activity[i]) >= bottom;
    if (shown) {
      if (run.empty() && i > 0 && activity[i - 1] > 0) run.push_back(crossing(i - 1, i));
      run.push_back({log_times[i], std::log10(activity[i])});
      continue;
    }
    if (!run.empty()) {
      if (activity[i] > 0) run.push_back(crossing(i - 1, i));
      runs.push_back(std::move(run));
      run.clear();
    }
  }
  if (!run.empty()) runs.push_back(std::move(run));
  return runs;
}

bool Check(const ChainPlot& plot, std::string* error) {
  if (plot.times.empty()) {
    *error = "the plot has no times";
    return false;
  }
  if (plot.members.size() > static_cast<std::size_t>(kMaxPlotMembers)) {
    *error = "a plot shows at most " + std::to_string(kMaxPlotMembers) + " members, not " +
             std::to_string(plot.members.size());
    return false;
  }
  for (std::size_t i = 0; i < plot.times.size(); ++i) {
    const double t = plot.times[i];
    if (!std::isfinite(t) || t < 0 || (t == 0 && !plot.linear_time)) {
      *error = "time " + std::to_string(i + 1) + " of the plot is not a number of seconds above 0";
      return false;
    }
    if (i > 0 && t <= plot.times[i - 1]) {
      *error = "the times of the plot do not rise (time " + std::to_string(i + 1) + ")";
      return false;
    }
  }
  for (const PlotSeries& member : plot.members) {
    if (member.activity.size() != plot.times.size()) {
      *error = "member " + member.label + " has " + std::to_string(member.activity.size()) + " values for " +
               std::to_string(plot.times.size()) + " times";
      return false;
    }
    for (const double value : member.activity) {
      if (std::isnan(value) || std::isinf(value)) {
        *error = "member " + member.label + " has a value that is not a number";
        return false;
      }
    }
  }
  return true;
}

// PLplot asks on the terminal which device to use when the one named is missing, and it takes
// the first device whose name begins with the name given ("svg" would also find "svgcairo"), so
// the device must be listed, and be the first to match.
bool HasDevice(const char* device) {
  constexpr int kRoom = 128;
  const char* menus[kRoom];
  const char* names[kRoom];
  const char** menu_list = menus;
  const char** name_list = names;
  int count = kRoom;
  plgDevs(&menu_list, &name_list, &count);
  const std::size_t length = std::strlen(device);
  for (int i = 0; i < count; ++i) {
    if (std::strncmp(device, names[i], length) == 0) return std::strcmp(device, names[i]) == 0;
  }
  return false;
}

// The size of the legend it drew, as shares of the legend's area.
struct LegendSize {
  double width = 0, height = 0;
};

// One axis's frame, ticks and labels: a logarithmic one labelled at its decades, a linear one
// by PLplot's own numbers.
void AxisBox(const Range& range, bool linear_x, bool linear_y) {
  // "l": ticks at the decades of the values drawn, which are log10 of the data, and the minor
  // ticks at 2 to 9 of each decade while they stay apart; over very many decades none.
  auto box = [](double span) { return span <= 12 ? "bclst" : span <= 60 ? "bclt" : "bc"; };
  const double x_span = range.x_high - range.x_low;
  // The decades of a log activity axis, its room above the top aside.
  const double y_span = (range.y_high - range.y_low) / (linear_y ? 1 : 1 + kHeadroom);
  plbox(linear_x ? "bcnst" : box(x_span), 0, 0, linear_y ? "bcnstv" : box(y_span), 0, 0);
  if (!linear_x) LabelAxis("b", 1.6, 0.5, range.x_low, range.x_high, DecadeStep(x_span, 12));
  if (!linear_y) LabelAxis("lv", 0.8, 1.0, range.y_low, range.y_high, DecadeStep(y_span, 10));
}

// Markers along a run: about eight across the plot's width, each member's set a little apart
// from the others' so that markers of curves that lie together do not cover each other.
void DrawMarkers(const std::vector<std::array<double, 2>>& run, const Range& range, std::size_t member,
                 const char* marker) {
  const double spacing = (range.x_high - range.x_low) / 8;
  if (!(spacing > 0)) return;
  const double offset = spacing * (0.15 + 0.7 * static_cast<double>(member % kPlotMarkers) / kPlotMarkers);
  std::vector<double> xs, ys;
  for (double x = range.x_low + offset; x <= range.x_high; x += spacing) {
    for (std::size_t i = 1; i < run.size(); ++i) {
      const auto& [x0, y0] = run[i - 1];
      const auto& [x1, y1] = run[i];
      if (x < x0 || x > x1 || !(x1 > x0)) continue;
      xs.push_back(x);
      ys.push_back(y0 + (x - x0) / (x1 - x0) * (y1 - y0));
      break;
    }
  }
  if (run.size() == 1) {
    xs.push_back(run[0][0]);
    ys.push_back(run[0][1]);
  }
  // Smaller than the text: a marker marks, it does not hide the curve.
  plschr(0, 0.5);
  if (!xs.empty()) plstring(static_cast<PLINT>(xs.size()), xs.data(), ys.data(), marker);
  plschr(0, 0.8);
}

// Draws the whole picture on the stream PLplot has just opened.
LegendSize Draw(const ChainPlot& plot, const Layout& layout, const Range& range) {
  pladv(0);
  plschr(0, 0.8);
  plwidth(1);

  plvpor(layout.plot_left, layout.plot_right, layout.bottom, layout.top);
  plwind(range.x_low, range.x_high, range.y_low, range.y_high);
  plcol0(kInk);
  AxisBox(range, plot.linear_time, plot.linear_activity);
  const std::string time_title = "Time (" + PlotText(plot.time_unit, 20) + ")";
  plmtex("b", 3.4, 0.5, 0.5, time_title.c_str());
  if (!plot.caption.empty()) {
    // Smaller, at the foot of the page, centred on it rather than on the plot area.
    plschr(0, 0.45);
    plvpor(0, 1, layout.bottom, layout.top);
    double below = 8.6;
    for (std::size_t k = 0; k < plot.caption.size() && k < 3; ++k, below += 1.8)
      plmtex("b", below, 0.5, 0.5, PlotText(plot.caption[k], kLongestText).c_str());
    plvpor(layout.plot_left, layout.plot_right, layout.bottom, layout.top);
    plwind(range.x_low, range.x_high, range.y_low, range.y_high);
    plschr(0, 0.8);
  }
  plmtex("l", 5.4, 0.5, 0.5,
         plot.y_title.empty() ? "A(t)/Ao (Bq per Bq of the parent at time 0)"
                              : PlotText(plot.y_title, kLongestText).c_str());
  plschr(0, 0.95);
  plmtex("t", 2.2, 0.5, 0.5, PlotText(plot.title, kLongestText).c_str());
  plschr(0, 0.8);

  std::vector<double> axis_times;
  axis_times.reserve(plot.times.size());
  for (const double t : plot.times) axis_times.push_back(AxisTime(plot, t));
  std::vector<double> values;
  std::vector<double> xs, ys;
  plwidth(2);
  for (std::size_t m = 0; m < plot.members.size(); ++m) {
    const PlotStyle style = MemberStyle(m);
    plcol0(kFirstMember + static_cast<PLINT>(m));
    std::vector<std::vector<std::array<double, 2>>> runs;
    if (plot.linear_activity) {
      std::vector<std::array<double, 2>> run;
      for (std::size_t i = 0; i < plot.times.size(); ++i)
        run.push_back({axis_times[i], plot.members[m].activity[i]});
      runs.push_back(std::move(run));
    } else {
      runs = Runs(axis_times, plot.members[m].activity, range.y_low);
    }
    for (const auto& run : runs) {
      xs.clear();
      ys.clear();
      for (const auto& [x, y] : run) {
        xs.push_back(x);
        ys.push_back(y);
      }
      // A single time (or a point between two zeros) has no line to draw: its marker alone.
      if (run.size() > 1) {
        SetDashes(style.dash);
        plline(static_cast<PLINT>(run.size()), xs.data(), ys.data());
      }
      SetDashes(0);
      DrawMarkers(run, range, m, style.marker);
    }
  }
  SetDashes(0);
  plwidth(1);

  const bool marked = !plot.mark_label.empty() && plot.mark_time >= plot.times.front() &&
                      plot.mark_time <= plot.times.back();
  if (marked) {
    const double x = AxisTime(plot, plot.mark_time);
    const double line_x[2] = {x, x};
    const double line_y[2] = {range.y_low, range.y_high};
    plcol0(kMarkInk);
    pllsty(2);
    plline(2, line_x, line_y);
    pllsty(1);
    // Inside the frame, in the band above the values (below the frame's top, clear of a curve
    // at the top), beside the line: right of it in the left part of the plot, left of it near
    // the right edge.
    plschr(0, 0.65);
    const double share = (x - range.x_low) / (range.x_high - range.x_low);
    const bool left_of_line = share > 0.8;
    const double gap = (range.x_high - range.x_low) * 0.008;
    const double y = (range.y_data_top + range.y_high) / 2;
    plptex(left_of_line ? x - gap : x + gap, y, 1, 0, left_of_line ? 1.0 : 0.0,
           PlotText(plot.mark_label, kLongestText).c_str());
    plschr(0, 0.8);
  }

  if (plot.members.empty()) return {};
  const std::size_t n = plot.members.size();
  std::vector<PLINT> options(n, PL_LEGEND_LINE | PL_LEGEND_SYMBOL), text_colours(n, kInk), line_colours(n),
      line_styles(n, 1), symbol_numbers(n, 1);
  std::vector<double> line_widths(n, 2), symbol_scales(n, 0.7);
  std::vector<std::string> texts(n);
  std::vector<const char*> text_pointers(n), symbols(n);
  for (std::size_t m = 0; m < n; ++m) {
    line_colours[m] = kFirstMember + static_cast<PLINT>(m);
    texts[m] = PlotText(plot.members[m].label, kLongestText);
    text_pointers[m] = texts[m].c_str();
    symbols[m] = MemberStyle(m).marker;
    line_styles[m] = kLineStyles[static_cast<std::size_t>(MemberStyle(m).dash)];
  }
  const PLINT rows = static_cast<PLINT>((n + static_cast<std::size_t>(layout.legend_columns) - 1) /
                                        static_cast<std::size_t>(layout.legend_columns));
  plvpor(layout.legend_left, layout.legend_right, layout.bottom, layout.top);
  plwind(0, 1, 0, 1);
  // The sample takes a fixed share of a column, the rest is text.
  const double sample = 0.12 / layout.legend_columns;
  LegendSize size;
  pllegend(&size.width, &size.height, PL_LEGEND_BACKGROUND | PL_LEGEND_BOUNDING_BOX,
           PL_POSITION_LEFT | PL_POSITION_TOP | PL_POSITION_INSIDE | PL_POSITION_VIEWPORT, 0, 0, sample,
           kBackground, kInk, 1, rows, layout.legend_columns, static_cast<PLINT>(n), options.data(), 0.5,
           layout.text_scale, 2.0, 0.0, text_colours.data(), text_pointers.data(), nullptr, nullptr, nullptr,
           nullptr, line_colours.data(), line_styles.data(), line_widths.data(), line_colours.data(),
           symbol_scales.data(), symbol_numbers.data(), symbols.data());
  return size;
}

// Sets PLplot's colours for `plot` on the stream about to be opened.
void SetColours(const ChainPlot& plot) {
  plscolbg(255, 255, 255);
  plscmap0n(kFirstMember + static_cast<PLINT>(plot.members.size()));
  plscol0(kBackground, 255, 255, 255);
  plscol0(kInk, 0, 0, 0);
  plscol0(kMarkInk, 0x55, 0x55, 0x55);
  for (std::size_t m = 0; m < plot.members.size(); ++m) {
    const PlotStyle style = MemberStyle(m);
    plscol0(kFirstMember + static_cast<PLINT>(m), style.red, style.green, style.blue);
  }
}

// One drawing of the picture by PLplot, into memory. PLplot closes the stream it is given at
// plend, and a write error there would not reach us: in memory there is none, and a file is
// written by regular_file::ReplaceWhole, which checks every step. With `cairo`, onto that
// context instead, through the extcairo driver, and nothing into memory.
bool DrawInMemory(const ChainPlot& plot, const char* device, const Layout& layout, const Range& range,
                  std::string* bytes, LegendSize* legend, std::string* error, _cairo* cairo = nullptr,
                  double width = kWidth, double height = kHeight) {
  std::string messages;
  plplot_messages = &messages;
  plsabort(KeepPlplotMessage);
  auto finish = [&] {
    plsabort(nullptr);
    plplot_messages = nullptr;
  };

  if (!HasDevice(device)) {
    plend();
    finish();
    *error = std::string("PLplot has no ") + device + " driver here; is its package installed?";
    return false;
  }
  char* buffer = nullptr;
  std::size_t size = 0;
  std::FILE* stream = nullptr;
  if (cairo == nullptr) {
    stream = ::open_memstream(&buffer, &size);
    if (stream == nullptr) {
      plend();
      finish();
      *error = std::string("can't draw the plot: ") + std::strerror(errno);
      return false;
    }
  }
  plsdev(device);
  if (stream != nullptr) plsfile(stream);
  plspage(0, 0, static_cast<PLINT>(width), static_cast<PLINT>(height), 0, 0);
  SetColours(plot);
  plinit();
  if (cairo != nullptr) pl_cmd(PLESC_DEVINIT, cairo);
  *legend = Draw(plot, layout, range);
  // Closes `stream`, which leaves the whole picture in `buffer`.
  plend();
  finish();

  bytes->clear();
  if (buffer != nullptr) bytes->assign(buffer, size);
  std::free(buffer);
  if (!messages.empty()) {
    *error = "PLplot could not draw the plot: " + messages;
    return false;
  }
  if (cairo == nullptr && bytes->empty()) {
    *error = "PLplot drew an empty plot";
    return false;
  }
  return true;
}

// The layout whose legend fits. How wide PLplot makes the legend's text is known only once it
// has drawn it; when the legend came out wider or higher than its area, the picture is drawn
// again with the legend's text smaller, a few times at most. The last drawing is left in
// `bytes`.
bool FittingLayout(const ChainPlot& plot, const char* device, const Range& range, Layout* layout,
                   std::string* bytes, std::string* error) {
  for (int attempt = 0;; ++attempt) {
    LegendSize legend;
    if (!DrawInMemory(plot, device, *layout, range, bytes, &legend, error)) return false;
    const double over = std::max(legend.width, legend.height);
    if (over <= 1 || attempt == 3 || layout->text_scale <= kSmallestLegendText) return true;
    layout->text_scale = std::max(kSmallestLegendText, layout->text_scale * 0.97 / over);
  }
}

}  // namespace

bool RenderChainPlot(const ChainPlot& plot, PlotFormat format, std::string* bytes, std::string* error) {
  bytes->clear();
  if (!Check(plot, error)) return false;
  Layout layout = LayOut(plot);
  const Range range = AxisRange(plot);
  const char* device = format == PlotFormat::kSvg ? "svg" : "pngcairo";
  std::lock_guard<std::mutex> lock(plplot_mutex);
  return FittingLayout(plot, device, range, &layout, bytes, error);
}

bool WriteChainPlot(const ChainPlot& plot, PlotFormat format, const std::string& path, std::string* error) {
  std::string bytes;
  if (!RenderChainPlot(plot, format, &bytes, error)) return false;
  return regular_file::ReplaceWhole(path, bytes, error);
}

bool DrawChainPlotOnCairo(const ChainPlot& plot, _cairo* cairo, double width, double height,
                          std::string* error) {
  if (!Check(plot, error)) return false;
  Layout layout = LayOut(plot);
  const Range range = AxisRange(plot);
  std::lock_guard<std::mutex> lock(plplot_mutex);
  // The legend's size is found on the SVG of the same layout; the page is drawn once.
  std::string bytes;
  if (!FittingLayout(plot, "svg", range, &layout, &bytes, error)) return false;
  LegendSize legend;
  // The page is drawn at the picture's own size, scaled into the box.
  cairo_save(cairo);
  cairo_scale(cairo, width / kWidth, height / kHeight);
  const bool drawn = DrawInMemory(plot, "extcairo", layout, range, &bytes, &legend, error, cairo);
  cairo_restore(cairo);
  return drawn;
}

}  // namespace tarvik
