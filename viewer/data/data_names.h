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
#include <fcntl.h>
#include <unistd.h>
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
// The entries of an open folder but "." and ".."; takes `dir` over and closes it. False when it
// cannot be listed.
inline bool ListEntries(DIR* dir, std::vector<std::string>* entries) {
  if (dir == nullptr) return false;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") entries->emplace_back(name);
  }
  ::closedir(dir);
  return true;
}

// The folder's entries but "." and ".."; false when it cannot be listed.
inline bool FolderEntries(const std::string& folder, std::vector<std::string>* entries) {
  return ListEntries(::opendir(folder.empty() ? "." : folder.c_str()), entries);
}

// The entries of `folder` below the open folder `base_fd` ("" for that folder itself).
inline bool FolderEntriesAt(int base_fd, const std::string& folder, std::vector<std::string>* entries) {
  const int fd = ::openat(base_fd, folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return false;
  DIR* dir = ::fdopendir(fd);
  if (dir == nullptr) {
    ::close(fd);
    return false;
  }
  return ListEntries(dir, entries);
}

// Finds `relative_path`, the data set's names with "\" between them
// ("DATA\Submersion\Adult_Sub.DAT"), with `list` giving the entries of each folder on the way
// (named by the names found so far, "" for the base). The path found is relative to the base.
// An empty name, "." or ".." finds nothing: the path is then empty, with no ambiguity.
template <typename Lister>
FoundPath FindPathWith(std::string_view relative_path, const Lister& list) {
  std::string below;  // the names found so far
  while (true) {
    const std::size_t separator = relative_path.find('\\');
    const std::string_view name = relative_path.substr(0, separator);
    if (name.empty() || name == "." || name == "..") return {};
    std::vector<std::string> entries;
    std::string taken(name);
    if (list(below, &entries)) {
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
  return {below, ""};
}

// FindPathWith below the folder `base` (a native path; empty for the working directory); the path
// found starts with `base`.
inline FoundPath FindPath(const std::string& base, std::string_view relative_path) {
  FoundPath found = FindPathWith(
      relative_path, [&base](const std::string& below, std::vector<std::string>* entries) {
        return FolderEntries(below.empty() ? base : base.empty() ? below : base + "/" + below, entries);
      });
  if (!found.path.empty() && !base.empty()) found.path = base + "/" + found.path;
  return found;
}

// FindPathWith below the open folder `base_fd`; the path found is relative to it, for openat.
inline FoundPath FindPathAt(int base_fd, std::string_view relative_path) {
  return FindPathWith(relative_path, [base_fd](const std::string& below, std::vector<std::string>* entries) {
    return FolderEntriesAt(base_fd, below, entries);
  });
}
#endif

}  // namespace data_names
