// A picture of a decay chain over time: the activity of each member relative to the parent's
// initial activity against time, logarithmic axes unless asked otherwise, drawn with PLplot (its
// svg driver for SVG, its cairo driver for PNG, its extcairo driver onto a page of the report's
// PDF). Knows nothing of the data files or the chain analysis: the command hands it the numbers.
#pragma once

#include <string>
#include <vector>

struct _cairo;

namespace tarvik {

struct PlotSeries {
  // The legend's text for the member: its name and half-life as the chain report shows them
  // ("Ba-137m  2.552 m").
  std::string label;
  // A(t)/Ao at each of ChainPlot::times; on a logarithmic axis 0 (or anything below the lowest
  // decade drawn) is left off the picture.
  std::vector<double> activity;
};

struct ChainPlot {
  // The title above the plot area ("Decay chain of Cs-137").
  std::string title;
  // Seconds, ascending, all above 0 (at or above 0 on a linear time axis).
  std::vector<double> times;
  // In the order of the legend, top to bottom; one curve each.
  std::vector<PlotSeries> members;
  // A time marked on the time axis with its label ("100 y"), when it lies within the times;
  // none when `mark_label` is empty. The label stands inside the frame, beside the mark.
  double mark_time = 0;
  std::string mark_label;
  // Lines below the plot, under the time axis's title, smaller; none when empty.
  std::vector<std::string> caption;
  // The unit of the time axis: its code as its title shows it ("y") and its length in seconds.
  std::string time_unit = "s";
  double unit_seconds = 1;
  // The title of the value axis; A(t)/Ao's when empty. The series' values are then what it
  // says (a dose rate), drawn as the activities are.
  std::string y_title;
  // Linear axes in place of logarithmic ones.
  bool linear_time = false;
  bool linear_activity = false;
  // How many decades a logarithmic activity axis spans at most below the power of ten at or
  // above the largest value: further down, little a reader could tell from zero is drawn.
  int decades = 12;
};

enum class PlotFormat { kSvg, kPng };

// The most members one plot shows, each in a style of its own.
constexpr int kMaxPlotMembers = 40;

// How a member's curve is drawn: the n-th member of a plot takes the n-th style. No two of the
// first kMaxPlotMembers share the dash pattern and the marker together, so that a grey print
// still tells every curve apart; and the colours differ too.
struct PlotStyle {
  int red, green, blue;
  int dash;            // 0 solid, then kPlotDashes - 1 patterns of dashes
  const char* marker;  // the marker drawn on the curve and in the legend (UTF-8)
};
inline constexpr int kPlotDashes = 5;
inline constexpr int kPlotMarkers = 8;
PlotStyle MemberStyle(std::size_t member);

// `plot` drawn as the bytes of a file in `format`. False with the reason in `error`, worded for
// the user: times that are not all above 0 and rising, a member without one value per time or
// with a value that is not a number, more than kMaxPlotMembers members, or PLplot unable to
// draw. PLplot keeps its state in globals; calls from several threads take turns.
bool RenderChainPlot(const ChainPlot& plot, PlotFormat format, std::string* bytes, std::string* error);

// Draws `plot` into the file `path`. The picture is written aside in the same folder and renamed
// onto `path` only when it is whole, so a failure leaves whatever was there before; a file it
// replaces keeps its mode (and its owner and group where the process may set them), and a
// symbolic link its link: the file it leads to is the one replaced. A new file has the mode any
// new file gets. False with the reason in `error`: RenderChainPlot's, or a file that cannot be
// written.
bool WriteChainPlot(const ChainPlot& plot, PlotFormat format, const std::string& path, std::string* error);

// `plot` drawn onto `cairo` in a box of `width` by `height` points from the current origin.
bool DrawChainPlotOnCairo(const ChainPlot& plot, _cairo* cairo, double width, double height,
                          std::string* error);

}  // namespace tarvik
