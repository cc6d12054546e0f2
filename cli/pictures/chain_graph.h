// A decay chain as a graph, in Graphviz's DOT text: members as nodes with their half-lives, the
// stable end products as plain nodes of their own, branches as edges with their decay mode and
// fraction, the truncation member marked inside its node, and a title that names the nuclide,
// the time that sets the truncation member and the data set. Text only: graph_drawing.h lays it
// out and draws it.
#pragma once

#include <string>
#include <vector>

namespace tarvik {

struct GraphMember {
  // The member number of the chain report, 1 for the parent; for a stable end product, its own
  // number among them (1, 2 ...), which names no member.
  int number = 0;
  std::string name;       // "Ba-137m", or "SF" for spontaneous fission
  std::string half_life;  // as the report shows it ("2.552 m"); empty for fission and stable nodes
  bool fission = false;
  bool stable = false;  // a stable end product, which the chain's members decay into
};

struct GraphBranch {
  int from = 0, to = 0;  // member numbers; `to` a stable end product's number when `to_stable`
  double fraction = 0;   // of the decays of `from` that produce `to`
  // The decay mode that leads there, as the data set writes modes ("A", "B-", "EC", "IT", "SF");
  // none when empty.
  std::string mode;
  bool to_stable = false;
};

struct ChainGraph {
  std::string parent;
  std::vector<GraphMember> members;   // in member order, the stable end products after them
  std::vector<GraphBranch> branches;  // each once
  // The member from which on an external dose calculation may leave the chain out; 0 for none.
  int truncation_member = 0;
  // The time the chain was solved at, which sets the truncation member ("100 y"); said in the
  // title when not empty.
  std::string time;
  // Lines more for the title (the data set, the demonstration note), each laid out in lines of
  // at most kGraphTitleWidth characters.
  std::vector<std::string> caption;
};

inline constexpr std::size_t kGraphTitleWidth = 64;

// A fraction as every edge shows it: four significant digits, "9.470E-01".
std::string FractionText(double fraction);

// `text` in lines of at most `width` characters, broken at blanks (a word longer than that
// stands alone on its line).
std::vector<std::string> WrappedLines(const std::string& text, std::size_t width);

// The graph as DOT text, ending in a line feed. Every name and label is quoted as DOT quotes
// strings, so nothing in the data can change the graph's structure.
std::string ChainDot(const ChainGraph& graph);

}  // namespace tarvik
