#include "viewer/data/data_path.h"

#include "viewer/data/data_names.h"

std::string PlatformPath(std::string_view data_set_path) {
#ifdef _WIN32
  return std::string(data_set_path);  // Windows writes paths as the data set does
#else
  std::string path(data_set_path);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
#endif
}

std::string ResolveDataPath(std::string_view data_set_path, std::string* ambiguity) {
  if (ambiguity != nullptr) ambiguity->clear();
#ifdef _WIN32
  return std::string(data_set_path);  // names match without regard to case there already
#else
  data_names::FoundPath found = data_names::FindPath("", data_set_path);
  if (ambiguity != nullptr) *ambiguity = found.ambiguity;
  return found.path;
#endif
}
