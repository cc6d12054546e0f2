#include "cli/chain_plot.h"

bool WriteChainPlot(const ChainPlot&, PlotFormat, const std::string&, std::string* error) {
  *error = "pictures are not built yet";
  return false;
}
