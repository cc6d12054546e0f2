// A picture of a decay chain over time: the activity of each member relative to the parent's
// initial activity against time, both axes logarithmic, drawn with PLplot (its svg driver for
// SVG, its cairo driver for PNG). Knows nothing of the data files or the chain analysis: the
// command hands it the numbers.
#pragma once

#include <string>
#include <vector>

namespace tarvik {

struct PlotSeries {
  // The legend's text for the member: its name and half-life as the chain report shows them
  // ("Ba-137m  2.552 m").
  std::string label;
  // A(t)/Ao at each of ChainPlot::times; 0 (or anything below the lowest decade drawn) is left
  // off the picture.
  std::vector<double> activity;
};

struct ChainPlot {
  // The title above the plot area ("Decay chain of Cs-137").
  std::string title;
  // Seconds, ascending, all above 0.
  std::vector<double> times;
  // In the order of the legend, top to bottom; one curve each.
  std::vector<PlotSeries> members;
  // A time marked on the time axis with its label ("100 y"), when it lies within the times;
  // none when `mark_label` is empty.
  double mark_time = 0;
  std::string mark_label;
  // A line below the plot, under the time axis's title; none when empty.
  std::string caption;
  // The title of the value axis; A(t)/Ao's when empty. The series' values are then what it
  // says (a dose rate), drawn as the activities are.
  std::string y_title;
};

enum class PlotFormat { kSvg, kPng };

// The most members one plot shows, each in a colour (and dash pattern) of its own.
constexpr int kMaxPlotMembers = 40;

// Draws `plot` into the file `path`. The picture is written aside in the same folder and renamed
// onto `path` only when it is whole, so a failure leaves whatever was there before; a file it
// replaces keeps its mode (and its owner and group where the process may set them), and a
// symbolic link its link: the file it leads to is the one replaced. A new file has the mode any
// new file gets. False with
// the reason in `error`, worded for the user: times that are not all above 0 and rising, a
// member without one value per time or with a value that is not a number, more than
// kMaxPlotMembers members, a file that cannot be written. PLplot keeps its state in globals;
// calls from several threads take turns.
bool WriteChainPlot(const ChainPlot& plot, PlotFormat format, const std::string& path, std::string* error);

}  // namespace tarvik
