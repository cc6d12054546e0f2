// What tarvik asks of its pictures, which come as a library of their own (the plugin
// tarvik-pictures.so of the package tarvik-pictures; cli/picture_loader.h finds it): a table of
// functions that the plugin hands out through one C entry point. tarvik and the plugin are built
// from the same source by the same compiler and ship together; the table says which build it is
// of, and tarvik takes only its own.
#pragma once

#include <string>

#include "cli/pictures/chain_plot.h"
#include "cli/pictures/graph_drawing.h"
#include "cli/pictures/report_document.h"

namespace tarvik {

// Raised whenever the table or a type it passes changes.
inline constexpr int kPictureInterface = 1;

struct PictureFunctions {
  int interface;        // kPictureInterface of the plugin's build
  const char* version;  // the program version of the plugin's build ("4.2")
  // RenderChainPlot (chain_plot.h).
  bool (*plot)(const ChainPlot& plot, PlotFormat format, std::string* bytes, std::string* error);
  // RenderDot (graph_drawing.h).
  bool (*graph)(const std::string& dot, GraphFormat format, std::string* bytes, std::string* error);
  // RenderReport (report_document.h).
  bool (*report)(const ReportDocument& report, ReportFormat format, std::string* bytes, std::string* error);
};

}  // namespace tarvik

// The plugin's one entry point.
extern "C" const tarvik::PictureFunctions* tarvik_picture_functions();
