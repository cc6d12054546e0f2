// Where the programs work when they are installed. In the distribution folder they work in the
// folder that holds DATA/, as always. An installed copy keeps its data set read-only under
// <prefix>/share/tarvik (found from the program's own path, so that a tree installed under any
// prefix works) and writes in a per-user folder instead: $XDG_DATA_HOME/tarvik, or
// ~/.local/share/tarvik, which holds OUTPUT/ and FileCheck.TXT. Which data set is read is
// data_folder.h's rule; the help is read where it is installed.
//
// Header-only, like data_names.h: the checker links nothing of the viewer, yet it must find the
// same folders.
#pragma once

#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "viewer/data/data_names.h"
#endif

// The installed data set's folder relative to the programs' folder (set by the build from the
// install layout; <prefix>/bin and <prefix>/share/tarvik).
#ifndef TARVIK_SHARE_FROM_BIN
#define TARVIK_SHARE_FROM_BIN "../share/tarvik"
#endif

namespace working_folder {

inline constexpr const char* kHelpFileName = "Tarvik_Hlp.txt";

#ifndef _WIN32

// The running program's folder, without a trailing "/"; empty when it cannot be found, with why
// in `error` ("No such file or directory", "its path is too long").
inline std::string ProgramFolder(std::string* error = nullptr) {
  // The link's length is not known beforehand; a path longer than any buffer tried fails.
  for (std::size_t size = 256; size <= (1u << 20); size *= 2) {
    std::vector<char> self(size);
    const ssize_t n = ::readlink("/proc/self/exe", self.data(), size);
    if (n < 0) {
      if (error) *error = std::strerror(errno);
      return "";
    }
    if (static_cast<std::size_t>(n) < size) {
      std::string path(self.data(), static_cast<std::size_t>(n));
      path.erase(path.rfind('/'));
      return path.empty() ? "/" : path;
    }
  }
  if (error) *error = "its path is too long";
  return "";
}

inline bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The absolute path with no "." or ".." and no links; empty when it cannot be found.
inline std::string RealPath(const std::string& path) {
  char* real = ::realpath(path.c_str(), nullptr);
  if (real == nullptr) return "";
  std::string result(real);
  std::free(real);
  return result;
}

// The folder DATA (in any case) below `folder` ("" for the working directory), or empty when
// there is none or the name is ambiguous (`ambiguity` then says so, when given).
inline std::string DataFolderIn(const std::string& folder, std::string* ambiguity = nullptr) {
  const data_names::FoundPath found = data_names::FindPath(folder, "DATA");
  if (ambiguity) *ambiguity = found.ambiguity;
  return !found.path.empty() && IsFolder(found.path) ? found.path : "";
}

// True when the working directory holds a data folder, or several that differ only in case
// (opening the data then says which).
inline bool WorkingDirectoryHoldsData() {
  std::string ambiguity;
  return !DataFolderIn("", &ambiguity).empty() || !ambiguity.empty();
}

// The installed data set's folder, <prefix>/share/tarvik, when it holds DATA; else empty (as in
// the distribution folder, where the data set stands beside the programs).
inline std::string InstalledShareFolder() {
  const std::string programs = ProgramFolder();
  if (programs.empty()) return "";
  const std::string share = RealPath(programs + "/" + TARVIK_SHARE_FROM_BIN);
  return !share.empty() && !DataFolderIn(share).empty() ? share : "";
}

// The per-user folder: $XDG_DATA_HOME/tarvik when that is an absolute path, else
// $HOME/.local/share/tarvik; empty with the reason in `error` when neither can be used.
inline std::string UserFolder(std::string* error) {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg != nullptr && xdg[0] == '/') return std::string(xdg) + "/tarvik";
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return std::string(home) + "/.local/share/tarvik";
  *error = "there is no per-user folder: neither XDG_DATA_HOME nor HOME is an absolute path";
  return "";
}

// Makes `path` and the folders above it that are missing.
inline bool MakeFolders(const std::string& path, std::string* error) {
  for (std::size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0777) != 0 && errno != EEXIST) {
      *error = "can't make the folder " + part + ": " + std::strerror(errno);
      return false;
    }
    if (slash == std::string::npos) break;
  }
  if (!IsFolder(path)) {
    *error = "can't use the folder " + path + ": not a folder";
    return false;
  }
  return true;
}

// Makes the per-user folder and its OUTPUT/ where they are missing and makes it the working
// directory. Returns the folder, or empty with the reason in `error`. Nothing in it is linked to
// the data set: each run reads the data set it chose (data_folder.h) from that folder itself, so
// that runs with different data sets can share the per-user folder.
inline std::string EnterUserFolder(std::string* error) {
  const std::string folder = UserFolder(error);
  if (folder.empty() || !MakeFolders(folder, error)) return "";
  if (::chdir(folder.c_str()) != 0) {
    *error = "can't work in " + folder + ": " + std::strerror(errno);
    return "";
  }
  if (::mkdir("OUTPUT", 0777) != 0 && errno != EEXIST) {
    *error = "can't make the folder " + folder + "/OUTPUT: " + std::strerror(errno);
    return "";
  }
  return folder;
}

#endif  // !_WIN32

}  // namespace working_folder
