#include "cli/pictures/chain_graph.h"

#include <charconv>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string_view>

#include "cli/pictures/text_escapes.h"

namespace tarvik {

namespace {

// `name="text"`, with a space before it unless it opens the attribute list.
void AppendAttribute(std::string& out, std::string_view name, std::string_view text) {
  if (out.back() != '[') out += ", ";
  out += name;
  out += "=\"";
  AppendDotText(out, text);
  out += '"';
}

// A label's lines, each as AppendDotText writes it, joined by "\n" (a centred line break to
// Graphviz).
void AppendLabel(std::string& out, const std::vector<std::string>& lines) {
  if (out.back() != '[') out += ", ";
  out += "label=\"";
  bool first = true;
  for (const std::string& line : lines) {
    if (!first) out += "\\n";
    AppendDotText(out, line);
    first = false;
  }
  out += '"';
}

// A node's name in the DOT text: "m3" for member 3, "s1" for the first stable end product.
std::string NodeId(int number, bool stable) { return (stable ? "s" : "m") + std::to_string(number); }

constexpr std::string_view kTruncationNote = "truncation member";
// The truncation member's fill, light enough for its text and grey in print.
constexpr std::string_view kTruncationFill = "#ffe0a8";

}  // namespace

std::string FractionText(double fraction) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3E", fraction);
  return text;
}

std::vector<std::string> WrappedLines(const std::string& text, std::size_t width) {
  std::vector<std::string> lines;
  std::string line;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t start = text.find_first_not_of(' ', at);
    if (start == std::string::npos) break;
    const std::size_t end = std::min(text.find(' ', start), text.size());
    const std::string word = text.substr(start, end - start);
    if (!line.empty() && line.size() + 1 + word.size() > width) {
      lines.push_back(line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    at = end;
  }
  if (!line.empty() || lines.empty()) lines.push_back(line);
  return lines;
}

std::string ChainDot(const ChainGraph& graph) {
  std::string dot = "digraph chain {\n";
  std::string line = "  graph [";
  AppendAttribute(line, "rankdir", "TB");
  AppendAttribute(line, "labelloc", "t");
  AppendAttribute(line, "fontname", "Helvetica");
  AppendAttribute(line, "nodesep", "0.4");
  AppendAttribute(line, "ranksep", "0.5");
  bool marked = false;
  for (const GraphMember& member : graph.members) {
    marked = marked ||
             (graph.truncation_member != 0 && !member.stable && member.number == graph.truncation_member);
  }
  std::vector<std::string> title = {"Decay chain of " + graph.parent +
                                    (graph.time.empty() ? "" : " at " + graph.time)};
  if (marked) {
    for (const std::string& key : WrappedLines(
             "Filled: the truncation member" + (graph.time.empty() ? std::string() : " at " + graph.time) +
                 ", from which on an external dose calculation may leave the chain out",
             kGraphTitleWidth))
      title.push_back(key);
  }
  for (const std::string& caption : graph.caption) {
    for (const std::string& piece : WrappedLines(caption, kGraphTitleWidth)) title.push_back(piece);
  }
  AppendLabel(line, title);
  dot += line + "];\n";
  line = "  node [";
  AppendAttribute(line, "shape", "box");
  AppendAttribute(line, "style", "rounded");
  AppendAttribute(line, "fontname", "Helvetica");
  AppendAttribute(line, "fontsize", "12");
  dot += line + "];\n";
  line = "  edge [";
  AppendAttribute(line, "fontname", "Helvetica");
  AppendAttribute(line, "fontsize", "10");
  AppendAttribute(line, "arrowsize", "0.7");
  dot += line + "];\n";

  std::set<std::pair<bool, int>> nodes;
  for (const GraphMember& member : graph.members) {
    nodes.insert({member.stable, member.number});
    line = "  " + NodeId(member.number, member.stable) + " [";
    const bool truncation = marked && !member.stable && member.number == graph.truncation_member;
    std::vector<std::string> label = {member.name};
    if (member.fission) {
      label.push_back("spontaneous fission");
    } else if (member.stable) {
      label.push_back("stable");
    } else if (!member.half_life.empty()) {
      label.push_back(member.half_life);
    }
    if (truncation) label.emplace_back(kTruncationNote);
    AppendLabel(line, label);
    if (member.fission) {
      AppendAttribute(line, "shape", "ellipse");
      AppendAttribute(line, "style", "dashed");
    } else if (member.stable) {
      AppendAttribute(line, "style", "solid");
    }
    if (truncation) {
      AppendAttribute(line, "style", "rounded,filled");
      AppendAttribute(line, "fillcolor", kTruncationFill);
      AppendAttribute(line, "peripheries", "2");
    }
    dot += line + "];\n";
  }
  // An edge to a number that names no node would make Graphviz invent a node for it.
  for (const GraphBranch& branch : graph.branches) {
    if (nodes.count({false, branch.from}) == 0 || nodes.count({branch.to_stable, branch.to}) == 0) continue;
    line = "  " + NodeId(branch.from, false) + " -> " + NodeId(branch.to, branch.to_stable) + " [";
    AppendAttribute(line, "label",
                    (branch.mode.empty() ? "" : branch.mode + " ") + FractionText(branch.fraction));
    dot += line + "];\n";
  }
  dot += "}\n";
  return dot;
}

}  // namespace tarvik
