#include "cli/pictures/chain_graph.h"

#include <graphviz/cgraph.h>
#include <graphviz/gvc.h>

#include <charconv>
#include <initializer_list>
#include <mutex>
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
void AppendLabel(std::string& out, std::initializer_list<std::string_view> lines) {
  if (out.back() != '[') out += ", ";
  out += "label=\"";
  bool first = true;
  for (const std::string_view line : lines) {
    if (!first) out += "\\n";
    AppendDotText(out, line);
    first = false;
  }
  out += '"';
}

std::string NodeId(int number) { return "m" + std::to_string(number); }

// The shortest text that reads back as exactly `value` ("0.9437", "1e-05").
std::string Fraction(double value) {
  char text[32];
  const auto result = std::to_chars(text, text + sizeof text, value);
  return std::string(text, result.ptr);
}

constexpr std::string_view kTruncationNote = "truncation member";
constexpr std::string_view kTruncationKey =
    "double border: from this member on an external dose calculation may leave the chain out";

// Graphviz reports its errors and warnings through one function for the whole process; while
// RenderDotAsSvg runs they are gathered here instead of going to standard error.
std::mutex graphviz_mutex;
std::string* graphviz_messages = nullptr;

int KeepGraphvizMessage(char* text) {
  if (graphviz_messages != nullptr && text != nullptr) *graphviz_messages += text;
  return 0;
}

// The one Graphviz context of the process, made on first use and kept. Graphviz's pango text
// layout remembers the last font it looked up in a static of its own, pointing into the font
// cache of the context that laid the text out; after gvFreeContext the next context would
// read that freed name. One context for all graphs keeps the name valid.
GVC_t* Context() {
  static GVC_t* const context = gvContext();
  return context;
}

// Reads and drops whatever the parser kept from an earlier text. Each read takes one graph;
// the last, of nothing, leaves the parser's buffer empty.
void DrainParser() {
  while (Agraph_t* rest = agmemread("")) agclose(rest);
}

// The gathered messages as one line: Graphviz sends "Error", ": " and the message (with its own
// line feed) as separate pieces.
std::string OneLine(std::string text) {
  for (char& c : text) {
    if (c == '\n' || c == '\r' || c == '\t') c = ' ';
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

}  // namespace

std::string ChainDot(const ChainGraph& graph) {
  std::string dot = "digraph chain {\n";
  std::string line = "  graph [";
  AppendAttribute(line, "rankdir", "TB");
  AppendAttribute(line, "labelloc", "t");
  AppendAttribute(line, "fontname", "Helvetica");
  AppendAttribute(line, "nodesep", "0.4");
  AppendAttribute(line, "ranksep", "0.5");
  AppendAttribute(line, "forcelabels", "true");
  std::string title = "Decay chain of " + graph.parent;
  bool marked = false;
  for (const GraphMember& member : graph.members) {
    marked = marked || (graph.truncation_member != 0 && member.number == graph.truncation_member);
  }
  if (marked && !graph.caption.empty()) {
    AppendLabel(line, {title, kTruncationKey, graph.caption});
  } else if (marked) {
    AppendLabel(line, {title, kTruncationKey});
  } else if (!graph.caption.empty()) {
    AppendLabel(line, {title, graph.caption});
  } else {
    AppendLabel(line, {title});
  }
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

  std::set<int> numbers;
  for (const GraphMember& member : graph.members) {
    numbers.insert(member.number);
    line = "  " + NodeId(member.number) + " [";
    if (member.fission) {
      AppendLabel(line, {member.name, "spontaneous fission"});
      AppendAttribute(line, "shape", "ellipse");
      AppendAttribute(line, "style", "dashed");
    } else if (member.half_life.empty()) {
      AppendLabel(line, {member.name});
    } else {
      AppendLabel(line, {member.name, member.half_life});
    }
    if (marked && member.number == graph.truncation_member) {
      AppendAttribute(line, "peripheries", "2");
      AppendAttribute(line, "xlabel", kTruncationNote);
    }
    dot += line + "];\n";
  }
  // An edge to a number that names no member would make Graphviz invent a node for it.
  for (const GraphBranch& branch : graph.branches) {
    if (numbers.count(branch.from) == 0 || numbers.count(branch.to) == 0) continue;
    line = "  " + NodeId(branch.from) + " -> " + NodeId(branch.to) + " [";
    AppendAttribute(line, "label", Fraction(branch.fraction));
    dot += line + "];\n";
  }
  dot += "}\n";
  return dot;
}

bool RenderDotAsSvg(const std::string& dot, std::string* svg, std::string* error) {
  svg->clear();
  std::lock_guard<std::mutex> lock(graphviz_mutex);
  std::string messages;
  graphviz_messages = &messages;
  const agusererrf previous = agseterrf(KeepGraphvizMessage);
  // Warnings too go to KeepGraphvizMessage rather than to standard error; they only make the
  // reason longer when something fails.
  const agerrlevel_t previous_level = agseterr(AGWARN);
  auto finish = [&] {
    agseterr(previous_level);
    agseterrf(previous);
    graphviz_messages = nullptr;
  };
  auto fail = [&](const std::string& what) {
    finish();
    *error = messages.empty() ? what : what + ": " + OneLine(messages);
    return false;
  };

  // agmemread would stop at a NUL and draw only the text before it.
  if (dot.find('\0') != std::string::npos) return fail("the graph's text holds a NUL byte");
  GVC_t* const context = Context();
  if (context == nullptr) return fail("can't start Graphviz");
  // Graphviz's parser keeps the rest of the line its graph ended on (at least the line feed,
  // perhaps another graph) and reads that first the next time, counting lines on from there.
  // So what an earlier read left is drained first, lines are counted from 1, and what this
  // read leaves is drained after it: only the first graph of `dot` is drawn.
  DrainParser();
  messages.clear();
  agreadline(1);
  Agraph_t* graph = agmemread(dot.c_str());
  if (graph == nullptr) return fail("Graphviz could not read the graph");
  DrainParser();
  // Its dot layout and its core SVG renderer (which writes text as text, unlike the cairo one)
  // are plugins, found through Graphviz's configuration file.
  if (gvLayout(context, graph, "dot") != 0) {
    agclose(graph);
    return fail("Graphviz could not lay out the graph (is its dot layout plugin installed?)");
  }
  char* data = nullptr;
  unsigned int length = 0;
  const int rendered = gvRenderData(context, graph, "svg:svg:core", &data, &length);
  if (rendered == 0 && data != nullptr) svg->assign(data, length);
  if (data != nullptr) gvFreeRenderData(data);
  gvFreeLayout(context, graph);
  agclose(graph);
  if (rendered != 0 || svg->empty()) {
    return fail("Graphviz could not draw the graph as SVG (is its core plugin installed?)");
  }
  finish();
  return true;
}

}  // namespace tarvik
