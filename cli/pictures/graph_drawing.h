// The chain's graph (chain_graph.h) laid out by Graphviz's own dot layout (libgvc) and drawn by
// it: as SVG by its core renderer (text as text), as PNG and PDF by its cairo renderer; and that
// SVG drawn onto a page of the report's PDF by librsvg. (Graphviz's cairo renderer, handed a
// context, ends by finishing the surface under it, as it would a file of its own, and places the
// drawing by its own transformation: it cannot draw one picture among others on a page. The SVG
// drawn by librsvg, Debian's SVG renderer onto cairo, is the very picture the HTML report holds,
// as vectors with its text as text.)
#pragma once

#include <string>

struct _cairo;

namespace tarvik {

enum class GraphFormat { kSvg, kPng, kPdf };

// `dot` laid out and drawn in `format` into `bytes`. False with the reason in `error`, worded
// for the user (the layout or the renderer could not be loaded, the text did not parse),
// Graphviz's own messages included; none of them go to standard error. Graphviz's message
// handler and its context are the process's: calls take turns, and the context is made on the
// first call and kept. Only the first graph of `dot` is drawn.
bool RenderDot(const std::string& dot, GraphFormat format, std::string* bytes, std::string* error);
// RenderDot as SVG.
bool RenderDotAsSvg(const std::string& dot, std::string* svg, std::string* error);

// `dot` laid out, drawn as SVG and that drawn onto `cairo` with its top left corner at the
// current origin, scaled down (never up) to fit `width` by `height` points; `drawn` is set to
// the height it took. The same failures as RenderDot, and librsvg's.
bool DrawDotOnCairo(const std::string& dot, _cairo* cairo, double width, double height, double* drawn,
                    std::string* error);

}  // namespace tarvik
