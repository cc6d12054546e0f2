// A decay chain as a graph: Graphviz's DOT text (members as nodes with their half-lives, branches
// as edges with their fractions, the truncation member marked), and that text laid out and drawn
// as SVG by Graphviz's own library (libgvc).
#pragma once

#include <string>
#include <vector>

namespace tarvik {

struct GraphMember {
  int number = 0;         // the member number of the chain report, 1 for the parent
  std::string name;       // "Ba-137m", or "SF" for spontaneous fission
  std::string half_life;  // as the report shows it ("2.552 m"); empty for the fission member
  bool fission = false;
};

struct GraphBranch {
  int from = 0, to = 0;  // member numbers
  double fraction = 0;   // of the decays of `from` that produce `to`
};

struct ChainGraph {
  std::string parent;
  std::vector<GraphMember> members;   // in member order
  std::vector<GraphBranch> branches;  // each once
  // The member from which on an external dose calculation may leave the chain out; 0 for none.
  int truncation_member = 0;
  // A line more for the graph's caption (its label, below the title); none when empty.
  std::string caption;
};

// The graph as DOT text, ending in a line feed. Every name and label is quoted as DOT quotes
// strings, so nothing in the data can change the graph's structure.
std::string ChainDot(const ChainGraph& graph);

// `dot` laid out with Graphviz's dot layout and drawn as SVG into `svg`. False with the reason in
// `error`, worded for the user (the layout or the SVG renderer could not be loaded, the text did
// not parse), Graphviz's own messages included; none of them go to standard error. Graphviz's
// message handler and its context are the process's: calls take turns, and the context is made
// on the first call and kept.
bool RenderDotAsSvg(const std::string& dot, std::string* svg, std::string* error);

}  // namespace tarvik
