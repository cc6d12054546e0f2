// Paths into the data folder. The data set names its files with "\" between the parts
// ("DATA\GRD_Volume\Adult_Soil_00.DAT") and its folders in capitals or not as the installer left
// them; a Linux file system is case-sensitive.
#pragma once

#include <string>
#include <string_view>

// The path as this system writes it: on Linux each "\" becomes "/"; on Windows it stays as given.
std::string PlatformPath(std::string_view data_set_path);

// The folder the data set's paths are found in: the working directory, unless a program names the
// folder that holds DATA (SetDataHolder). That folder is then held open until it is cleared, so
// that the data files are read from that very folder for the whole run, whatever another program
// does meanwhile to the path it was named by (a link re-pointed, a folder renamed). Windows has the
// working directory only.
#ifndef _WIN32
// False with the reason in `error` ("can't use the data folder X: ...") when it cannot be opened;
// the folder found before stays then.
bool SetDataHolder(const std::string& holder, std::string* error);
// Back to the working directory.
void ClearDataHolder();
// The open folder the paths below are relative to; AT_FDCWD for the working directory.
int DataHolderDescriptor();
#endif

// The path to open for `data_set_path`, relative to the data holder, by the rule the checker
// follows too (data_names.h): each
// part is the one entry of its folder that matches it without regard to ASCII case, or the part
// as given when none does, so that opening the result then fails as the exact name would. When
// two or more entries match one part, the result is empty and `ambiguity` (when given) names
// them ("DATA and Data differ only in case"); otherwise `ambiguity` is left empty. On Windows,
// whose names match without regard to case, the path as given.
std::string ResolveDataPath(std::string_view data_set_path, std::string* ambiguity = nullptr);
