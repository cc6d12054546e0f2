#include "viewer/data/data_folder.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "viewer/data/data_names.h"
#include "viewer/data/working_folder.h"

namespace {

bool NamedData(const std::string& name) { return data_names::SameIgnoringAsciiCase(name, "DATA"); }

bool Stat(const std::string& path, struct stat* info) { return ::stat(path.c_str(), info) == 0; }

}  // namespace

std::string FindDataHolder(const std::string& given, std::string* error) {
  struct stat given_info;
  if (!Stat(given, &given_info) || !S_ISDIR(given_info.st_mode)) {
    *error = "can't use the data folder " + given + ": " +
             (::access(given.c_str(), F_OK) == 0 ? "not a folder" : std::strerror(errno));
    return "";
  }
  std::string ambiguity;
  if (!working_folder::DataFolderIn(given, &ambiguity).empty() || !ambiguity.empty()) return given;
  std::filesystem::path folder(given);
  // "x/DATA/" names the folder DATA too.
  while (folder.filename().empty() && folder.has_relative_path()) folder = folder.parent_path();
  if (NamedData(folder.filename().string())) {
    std::string holder = folder.parent_path().string();
    if (holder.empty()) holder = ".";
    const std::string data = working_folder::DataFolderIn(holder, &ambiguity);
    if (!ambiguity.empty()) {
      // "DATA" beside a "data": the data paths could name either.
      *error = "can't use the data folder " + given + ": " + ambiguity;
      return "";
    }
    struct stat found;
    if (!data.empty() && Stat(data, &found)) {
      if (found.st_dev == given_info.st_dev && found.st_ino == given_info.st_ino) return holder;
      *error = "can't use the data folder " + given + ": the folder beside it named " +
               std::filesystem::path(data).filename().string() + " would be read instead";
      return "";
    }
  }
  *error = given + " is no folder DATA and holds none; name the data folder itself or the one that holds it";
  return "";
}
#endif
