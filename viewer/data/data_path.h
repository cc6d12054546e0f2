// Paths into the data folder. The data set names its files with "\" between the parts
// ("DATA\GRD_Volume\Adult_Soil_00.DAT") and its folders in capitals or not as the installer left
// them; a Linux file system is case-sensitive.
#pragma once

#include <string>
#include <string_view>

// The path as this system writes it: on Linux each "\" becomes "/"; on Windows it stays as given.
std::string PlatformPath(std::string_view data_set_path);

// The path to open for `data_set_path`: each part is taken as it stands when it exists, and only
// when it does not, the part of that folder whose name matches it without regard to ASCII case
// (the first such name in byte order). A part with no match is kept as given, so opening the
// result fails as the exact name would. On Windows, whose names match without regard to case, the
// path as given.
std::string ResolveDataPath(std::string_view data_set_path);
