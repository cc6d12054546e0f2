// The pictures (plot, the chain's graph drawn, report) come as a plugin of their own,
// tarvik-pictures.so, in the package tarvik-pictures, so that tarvik itself and the viewer run
// where X11, cairo and pango are not installed. The plugin is looked for beside the program (the
// distribution folder) and then in <prefix>/lib/tarvik/plugins (an installed tree: the program in
// <prefix>/bin); a build that links the pictures in (the tests) uses those.
#pragma once

#include <string>

#include "cli/pictures/picture_library.h"

namespace tarvik {

// The pictures' functions, loaded on the first call and kept; null, with the message in `error`
// (which names the package to install, and why a plugin that is there could not be used), when
// there are none.
const PictureFunctions* LoadPictures(std::string* error);

// The files the plugin is looked for as, in order.
std::string PicturePluginPaths();

// Empty where the pictures may be loaded; in a build that has none (Windows), why not, for the
// commands' checks to refuse a picture before anything is read.
std::string PicturesNotBuilt();

}  // namespace tarvik
