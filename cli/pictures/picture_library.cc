/*
 * Builds the plugin's single constant table, stamped with this build's interface number and
 * version, and hands out its address through the exported C entry point.
 */
#include "cli/pictures/picture_library.h"

namespace tarvik {
namespace {

constexpr PictureFunctions kFunctions{kPictureInterface, TARVIK_VERSION, RenderChainPlot, RenderDot,
                                      RenderReport};

}  // namespace
}  // namespace tarvik

extern "C" __attribute__((visibility("default"))) const tarvik::PictureFunctions* tarvik_picture_functions() {
  return &tarvik::kFunctions;
}
