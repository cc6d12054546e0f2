#include "viewer/data/data_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <optional>
#include <vector>

namespace {

bool Exists(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0;
}

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto lower = [](unsigned char c) { return c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c; };
    if (lower(static_cast<unsigned char>(a[i])) != lower(static_cast<unsigned char>(b[i]))) return false;
  }
  return true;
}

std::optional<std::string> MatchInFolder(const std::string& folder, std::string_view name) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return std::nullopt;
  std::optional<std::string> best;
  while (dirent* entry = ::readdir(dir)) {
    std::string_view candidate = entry->d_name;
    if (candidate == "." || candidate == "..") continue;
    if (SameIgnoringCase(candidate, name) && (!best || candidate < *best)) best = std::string(candidate);
  }
  ::closedir(dir);
  return best;
}

}  // namespace

std::string PlatformPath(std::string_view data_set_path) {
#ifdef _WIN32
  return std::string(data_set_path);  // Windows writes paths as the data set does
#endif
  std::string path(data_set_path);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

std::string ResolveDataPath(std::string_view data_set_path) {
  std::string given = PlatformPath(data_set_path);
#ifdef _WIN32
  return given;  // names match without regard to case there already
#endif
  if (Exists(given)) return given;
  std::string resolved;
  std::size_t start = 0;
  while (start <= given.size()) {
    std::size_t end = given.find('/', start);
    if (end == std::string::npos) end = given.size();
    std::string part = given.substr(start, end - start);
    std::string folder = resolved;
    std::string next = folder.empty() ? part : folder + "/" + part;
    if (!part.empty() && part != "." && part != ".." && !Exists(next)) {
      if (auto match = MatchInFolder(folder, part)) next = folder.empty() ? *match : folder + "/" + *match;
    }
    resolved = next;
    start = end + 1;
  }
  return resolved;
}
