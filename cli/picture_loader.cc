#include "cli/picture_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <vector>

// Defined when the pictures are linked in (the tests); null in the program, which loads them.
extern "C" const tarvik::PictureFunctions* tarvik_picture_functions() __attribute__((weak));

namespace tarvik {
namespace {

constexpr const char* kPluginName = "tarvik-pictures.so";
constexpr const char* kPackage = "tarvik-pictures";

// The folder the running program is in, its links followed; empty when it cannot be told.
std::filesystem::path ProgramFolder() {
  std::error_code failed;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
  if (failed) return {};
  return program.parent_path();
}

std::vector<std::filesystem::path> Candidates() {
  const std::filesystem::path folder = ProgramFolder();
  if (folder.empty()) return {};
  return {folder / kPluginName, (folder / TARVIK_PICTURES_FROM_BIN / kPluginName).lexically_normal()};
}

struct Loaded {
  const PictureFunctions* functions = nullptr;
  std::string error;
};

Loaded Load() {
  if (tarvik_picture_functions != nullptr) return {tarvik_picture_functions(), ""};
  std::string unusable;
  for (const std::filesystem::path& path : Candidates()) {
    std::error_code failed;
    if (!std::filesystem::exists(path, failed)) continue;
    // Kept loaded for the rest of the run.
    void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
      const char* reason = ::dlerror();
      unusable = path.string() + " can't be loaded: " + (reason != nullptr ? reason : "unknown reason");
      break;
    }
    using Entry = const PictureFunctions* (*)();
    const auto entry = reinterpret_cast<Entry>(::dlsym(library, "tarvik_picture_functions"));
    const PictureFunctions* functions = entry != nullptr ? entry() : nullptr;
    if (functions == nullptr || functions->interface != kPictureInterface ||
        std::strcmp(functions->version, TARVIK_VERSION) != 0) {
      unusable = path.string() + " is not the pictures of tarvik " TARVIK_VERSION +
                 (functions != nullptr ? std::string(" (it is of ") + functions->version + ")"
                                       : std::string());
      break;
    }
    return {functions, ""};
  }
  std::string error = "the pictures (plot, the graph drawn, report) come with the package " +
                      std::string(kPackage) + ", which is not installed here: install it (apt install " +
                      kPackage + ")";
  if (!unusable.empty()) {
    error = unusable + "; reinstall the package " + kPackage + " of tarvik " TARVIK_VERSION;
  }
  return {nullptr, error};
}

}  // namespace

const PictureFunctions* LoadPictures(std::string* error) {
  static const Loaded loaded = Load();
  if (loaded.functions == nullptr) *error = loaded.error;
  return loaded.functions;
}

std::string PicturesNotBuilt() { return ""; }

std::string PicturePluginPaths() {
  std::string paths;
  for (const std::filesystem::path& path : Candidates()) paths += (paths.empty() ? "" : ", ") + path.string();
  return paths;
}

}  // namespace tarvik
