#include "cli/pictures/graph_drawing.h"

#include "cli/pictures/report_parts.h"

#include <cairo.h>
#include <graphviz/cgraph.h>
#include <librsvg/rsvg.h>
#include <graphviz/gvc.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <mutex>

namespace tarvik {

namespace {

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

// Reads `dot`, lays it out and hands the laid-out graph to `draw`; everything Graphviz says
// meanwhile is gathered for the error.
// With `points`, the graph is drawn at 72 dots to the inch, a point a unit, whatever the
// renderer's own default.
bool WithLaidOutGraph(const std::string& dot,
                      const std::function<bool(GVC_t*, Agraph_t*, std::string*)>& draw, std::string* error,
                      bool points = false) {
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
  if (points) agsafeset(graph, const_cast<char*>("dpi"), const_cast<char*>("72"), const_cast<char*>(""));
  // Its dot layout and its renderers are plugins, found through Graphviz's configuration file.
  if (gvLayout(context, graph, "dot") != 0) {
    agclose(graph);
    return fail("Graphviz could not lay out the graph (is its dot layout plugin installed?)");
  }
  std::string what;
  const bool drawn = draw(context, graph, &what);
  gvFreeLayout(context, graph);
  agclose(graph);
  if (!drawn) return fail(what);
  finish();
  return true;
}

// The laid-out graph's size in points, with the pad of 4 points Graphviz adds on each side.
bool LaidOutSize(Agraph_t* graph, double* width, double* height, std::string* what) {
  double left = 0, bottom = 0, right = 0, top = 0;
  const char* box = agget(graph, const_cast<char*>("bb"));
  if (box == nullptr || (std::sscanf(box, "%lf,%lf,%lf,%lf", &left, &bottom, &right, &top) != 4 &&
                         std::sscanf(box, "%lf %lf %lf %lf", &left, &bottom, &right, &top) != 4)) {
    *what = "Graphviz gave the graph no size";
    return false;
  }
  *width = right - left + 8;
  *height = top - bottom + 8;
  return true;
}

}  // namespace

bool MeasureDot(const std::string& dot, double* width, double* height, std::string* error) {
  return WithLaidOutGraph(
      dot,
      [&](GVC_t*, Agraph_t* graph, std::string* what) { return LaidOutSize(graph, width, height, what); },
      error, true);
}

bool RenderDot(const std::string& dot, GraphFormat format, std::string* bytes, std::string* error) {
  bytes->clear();
  // The core SVG renderer writes text as text, unlike the cairo one.
  const char* device = format == GraphFormat::kSvg   ? "svg:svg:core"
                       : format == GraphFormat::kPng ? "png:cairo"
                                                     : "pdf:cairo";
  const char* name = format == GraphFormat::kSvg ? "SVG" : format == GraphFormat::kPng ? "PNG" : "PDF";
  const char* plugin = format == GraphFormat::kSvg ? "core" : "cairo (pango)";
  return WithLaidOutGraph(
      dot,
      [&](GVC_t* context, Agraph_t* graph, std::string* what) {
        char* data = nullptr;
        unsigned int length = 0;
        const int rendered = gvRenderData(context, graph, device, &data, &length);
        if (rendered == 0 && data != nullptr) bytes->assign(data, length);
        if (data != nullptr) gvFreeRenderData(data);
        if (rendered != 0 || bytes->empty()) {
          bytes->clear();
          *what = std::string("Graphviz could not draw the graph as ") + name + " (is its " + plugin +
                  " plugin installed?)";
          return false;
        }
        return true;
      },
      error);
}

bool RenderDotAsSvg(const std::string& dot, std::string* svg, std::string* error) {
  return RenderDot(dot, GraphFormat::kSvg, svg, error);
}

bool DrawDotOnCairo(const std::string& dot, _cairo* cairo, double width, double height, double* drawn,
                    std::string* error) {
  *drawn = 0;
  double full_width = 0, full_height = 0;
  if (!MeasureDot(dot, &full_width, &full_height, error)) return false;
  std::string svg;
  if (!RenderDot(dot, GraphFormat::kSvg, &svg, error)) return false;
  GError* failure = nullptr;
  RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()), svg.size(),
                                                 &failure);
  if (handle == nullptr) {
    *error = std::string("librsvg could not read the graph's SVG: ") +
             (failure != nullptr ? failure->message : "");
    if (failure != nullptr) g_error_free(failure);
    return false;
  }
  const double scale = std::min({1.0, width / full_width, height / full_height});
  // The SVG's view box is the layout in points; the viewport keeps its shape.
  const RsvgRectangle viewport{0, 0, full_width * scale, full_height * scale};
  const gboolean rendered = rsvg_handle_render_document(handle, cairo, &viewport, &failure);
  g_object_unref(handle);
  if (!rendered) {
    *error = std::string("librsvg could not draw the graph: ") + (failure != nullptr ? failure->message : "");
    if (failure != nullptr) g_error_free(failure);
    return false;
  }
  *drawn = full_height * scale;
  return true;
}

}  // namespace tarvik
