#include "cli/chain_graph.h"

std::string ChainDot(const ChainGraph&) { return "digraph {}\n"; }

bool RenderDotAsSvg(const std::string&, std::string*, std::string* error) {
  *error = "pictures are not built yet";
  return false;
}
