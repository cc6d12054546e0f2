// Which data set a program reads: one rule, one function, for the viewer, the checker and
// tarvik. The places, in order:
//
//   1. the folder named by --data DIR;
//   2. the folder named by the environment variable TARVIK_DATA;
//   3. the working directory, when its DATA holds the index;
//   4. the installed data set (<prefix>/share/tarvik/DATA), when it holds the index;
//   5. else the working directory's DATA all the same, or the working directory itself when it
//      has none: the programs then say what they say of a missing index or data file.
//
// A folder named as a place (1 and 2) is the data folder when it is named DATA in any case, or
// holds one. Either way a folder is taken for the data set only when it holds an entry named as the
// index (of any kind: a pipe or folder there still gets its own message when it is opened), so
// that a folder of the user's own that happens to be called "data" is passed over. A named folder
// in which neither holds the index is read as it is (it was named, so it is not replaced by
// another set); a folder the working directory holds is passed over for the installed set.
//
// Header-only, like data_names.h: the checker links nothing of the viewer, yet it must choose by
// this very rule.
#pragma once

#include <string>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "viewer/data/data_names.h"
#include "viewer/data/working_folder.h"
#endif

// The environment variable that names the data folder when --data does not.
inline constexpr const char* kDataFolderVariable = "TARVIK_DATA";
// The index's name in the data folder (in any case).
inline constexpr const char* kIndexFileName = "ExtDC.NDX";

#ifndef _WIN32

enum class DataSetSource { kOption, kVariable, kWorkingDirectory, kInstalled, kNone };

struct DataSetChoice {
  DataSetSource source = DataSetSource::kNone;
  // The folder that holds DATA, as a path usable from the working directory: "." for the working
  // directory (kWorkingDirectory, kNone), else an absolute path with no links.
  std::string holder;
  // The data folder itself in full ("/usr/share/tarvik/DATA"), for saying which set is read; the
  // working directory's path and "/DATA" when there is none.
  std::string data;
  // Empty, or why the named folder (1 or 2) cannot be used, for "program: " + error.
  std::string error;
};

namespace data_folder_rules {

inline bool NamedData(const std::string& name) { return data_names::SameIgnoringAsciiCase(name, "DATA"); }

// True when `data` (a folder) holds an entry named as the index, of any kind, or several that
// differ only in case (opening the index then says which).
inline bool HoldsIndex(const std::string& data) {
  const data_names::FoundPath found = data_names::FindPath(data, kIndexFileName);
  if (!found.ambiguity.empty()) return true;
  struct stat info;
  return !found.path.empty() && ::lstat(found.path.c_str(), &info) == 0;
}

}  // namespace data_folder_rules

// The folder that holds the data folder named by `given` (a place 1 or 2 above), as a path usable
// from the working directory; the data folder is then the one entry DATA (in any case) in it. Of
// "`given` holds DATA" and "`given` is DATA", the one whose data folder holds the index wins; when
// neither does, the first that applies. A holder whose DATA is ambiguous ("DATA" beside "Data")
// counts as holding it, so that opening the data then says which. Empty with the reason in
// `error`.
inline std::string FindDataHolder(const std::string& given, std::string* error) {
  using data_folder_rules::HoldsIndex;
  using data_folder_rules::NamedData;
  struct stat given_info;
  if (::stat(given.c_str(), &given_info) != 0 || !S_ISDIR(given_info.st_mode)) {
    *error = "can't use the data folder " + given + ": " +
             (::access(given.c_str(), F_OK) == 0 ? "not a folder" : std::strerror(errno));
    return "";
  }
  std::string ambiguity;
  const std::string inside = working_folder::DataFolderIn(given, &ambiguity);
  if (!ambiguity.empty() || (!inside.empty() && HoldsIndex(inside))) return given;

  // `given` itself named DATA: its holder, when that finds this very folder by the name DATA.
  std::string holder;
  std::string holder_error;
  std::filesystem::path folder(given);
  // "x/DATA/" names the folder DATA too.
  while (folder.filename().empty() && folder.has_relative_path()) folder = folder.parent_path();
  if (NamedData(folder.filename().string())) {
    holder = folder.parent_path().string();
    if (holder.empty()) holder = ".";
    const std::string data = working_folder::DataFolderIn(holder, &ambiguity);
    struct stat found;
    if (!ambiguity.empty()) {
      // "DATA" beside a "data": the data paths could name either.
      holder_error = "can't use the data folder " + given + ": " + ambiguity;
    } else if (data.empty() || ::stat(data.c_str(), &found) != 0) {
      holder_error =
          given + " is no folder DATA and holds none; name the data folder itself or the one that holds it";
    } else if (found.st_dev != given_info.st_dev || found.st_ino != given_info.st_ino) {
      holder_error = "can't use the data folder " + given + ": the folder beside it named " +
                     std::filesystem::path(data).filename().string() + " would be read instead";
    }
    if (holder_error.empty() && HoldsIndex(given)) return holder;
  }
  if (!inside.empty()) return given;
  if (!holder.empty() && holder_error.empty()) return holder;
  *error =
      !holder_error.empty()
          ? holder_error
          : given + " is no folder DATA and holds none; name the data folder itself or the one that holds it";
  return "";
}

// The data set a program started with --data `option` (empty: not given) reads, by the rule
// above.
inline DataSetChoice ChooseDataSet(const std::string& option) {
  using data_folder_rules::HoldsIndex;
  DataSetChoice choice;
  const char* variable = std::getenv(kDataFolderVariable);
  const std::string named = !option.empty() ? option : variable != nullptr ? variable : "";
  std::string ambiguity;
  if (!named.empty()) {
    choice.source = !option.empty() ? DataSetSource::kOption : DataSetSource::kVariable;
    const std::string holder = FindDataHolder(named, &choice.error);
    if (holder.empty()) return choice;
    choice.holder = working_folder::RealPath(holder);
    const std::string data = working_folder::DataFolderIn(choice.holder, &ambiguity);
    if (choice.holder.empty() || (data.empty() && ambiguity.empty())) {
      choice.error = "can't use the data folder " + named + ": " +
                     (choice.holder.empty() ? std::string(std::strerror(errno)) : "it cannot be reached");
      return choice;
    }
    choice.data = data.empty() ? choice.holder + "/DATA" : data;
    return choice;
  }
  const std::string here = working_folder::DataFolderIn("", &ambiguity);
  const bool here_has_data = !here.empty() || !ambiguity.empty();
  if (here_has_data && (!ambiguity.empty() || HoldsIndex(here))) {
    choice.source = DataSetSource::kWorkingDirectory;
  } else if (const std::string share = working_folder::InstalledShareFolder();
             !share.empty() && HoldsIndex(working_folder::DataFolderIn(share))) {
    choice.source = DataSetSource::kInstalled;
    choice.holder = share;
    choice.data = working_folder::DataFolderIn(share);
    return choice;
  } else {
    choice.source = here_has_data ? DataSetSource::kWorkingDirectory : DataSetSource::kNone;
  }
  choice.holder = ".";
  const std::string cwd = working_folder::RealPath(".");
  choice.data = here.empty() ? cwd + "/DATA" : working_folder::RealPath(here);
  return choice;
}

#endif  // !_WIN32
