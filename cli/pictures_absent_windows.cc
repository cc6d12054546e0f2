// The Windows build draws no pictures: PLplot and Graphviz are not part of it. Each drawing
// function fails with the same plain message.
#include "cli/pictures/chain_graph.h"
#include "cli/pictures/chain_plot.h"

namespace tarvik {

namespace {
constexpr const char* kAbsent =
    "pictures are not part of the Windows build of tarvik; tarvik on Linux draws them";
}

std::string ChainDot(const ChainGraph&) { return ""; }

bool RenderDotAsSvg(const std::string&, std::string*, std::string* error) {
  *error = kAbsent;
  return false;
}

bool WriteChainPlot(const ChainPlot&, PlotFormat, const std::string&, std::string* error) {
  *error = kAbsent;
  return false;
}

}  // namespace tarvik
