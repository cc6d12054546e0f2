// The Windows build draws no pictures: PLplot, Graphviz and cairo are not part of it, and there
// is no plugin to load. The commands refuse a picture in their checks with the same plain
// message; the graph as DOT text is there as on Linux.
#include "cli/picture_loader.h"

namespace tarvik {
namespace {

constexpr const char* kAbsent =
    "pictures are not part of the Windows build of tarvik; tarvik on Linux draws them";

}  // namespace

const PictureFunctions* LoadPictures(std::string* error) {
  *error = kAbsent;
  return nullptr;
}

std::string PicturePluginPaths() { return ""; }

std::string PicturesNotBuilt() { return kAbsent; }

}  // namespace tarvik
