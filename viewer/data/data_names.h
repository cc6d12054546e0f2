// How both programs find the data set's folders and files on disk. The data set names them in a
// case of its own ("DATA\ExtDC.NDX"; the checker writes "Data\"), and a file system that tells
// case apart may hold them in another. A name is found in a folder when exactly one of the
// folder's entries matches it without regard to ASCII case. When two or more do ("DATA" and
// "Data", "ExtDC.NDX" and "EXTDC.NDX") the name is ambiguous and nothing is found: the viewer
// and the checker could otherwise read two different files under one name, and the checker
// would confirm a file the viewer does not read.
//
// Header-only: the checker links nothing of the viewer, yet it must follow this very rule.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#ifndef _WIN32
#include <dirent.h>
#endif

namespace data_names {

inline bool SameIgnoringAsciiCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

// The names among `entries` that match `name`, in byte order.
inline std::vector<std::string> Matching(const std::vector<std::string>& entries, std::string_view name) {
  std::vector<std::string> found;
  for (const std::string& entry : entries) {
    if (SameIgnoringAsciiCase(entry, name)) found.push_back(entry);
  }
  std::sort(found.begin(), found.end());
  return found;
}

// "A and B differ only in case", or "A, B and C ...": the names of an ambiguous match.
inline std::string AmbiguityText(const std::vector<std::string>& names) {
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text + " differ only in case";
}

struct FoundPath {
  // The path to open: below the base, with "/" between the names. Each name is the one entry
  // that matches it, or the name as given where none does or its folder cannot be listed (the
  // open then fails, or finds the exact name). Empty when `ambiguity` is not.
  std::string path;
  // Empty, or which names made the path ambiguous, each with the folders above it below the
  // base ("DATA/EXTDC.NDX and DATA/ExtDC.NDX differ only in case").
  std::string ambiguity;
};

#ifndef _WIN32
// The folder's entries but "." and ".."; false when it cannot be listed.
inline bool FolderEntries(const std::string& folder, std::vector<std::string>* entries) {
  DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries->emplace_back(name);
  }
  ::closedir(dir);
  return true;
}

// Finds `relative_path`, the data set's names with "\" between them
// ("DATA\Submersion\Adult_Sub.DAT"), below the folder `base` (a native path; empty for the
// working directory).
// An empty name, "." or ".." finds nothing: the path is then empty, with no ambiguity.
inline FoundPath FindPath(const std::string& base, std::string_view relative_path) {
  FoundPath found;
  std::string below;  // the names found so far, for the ambiguity text
  while (true) {
    const std::size_t separator = relative_path.find('\\');
    const std::string_view name = relative_path.substr(0, separator);
    if (name.empty() || name == "." || name == "..") return {};
    const std::string folder = below.empty() ? base : base.empty() ? below : base + "/" + below;
    std::vector<std::string> entries;
    std::string taken(name);
    if (FolderEntries(folder, &entries)) {
      const std::vector<std::string> matching = Matching(entries, name);
      if (matching.size() > 1) {
        std::vector<std::string> named;
        for (const std::string& m : matching) named.push_back(below.empty() ? m : below + "/" + m);
        return {"", AmbiguityText(named)};
      }
      if (matching.size() == 1) taken = matching.front();
    }
    below = below.empty() ? taken : below + "/" + taken;
    if (separator == std::string_view::npos) break;
    relative_path.remove_prefix(separator + 1);
  }
  found.path = base.empty() ? below : base + "/" + below;
  return found;
}
#endif

}  // namespace data_names
