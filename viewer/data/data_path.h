// Paths into the data folder. The data set names its files with "\" between the parts
// ("DATA\GRD_Volume\Adult_Soil_00.DAT") and its folders in capitals or not as the installer left
// them; a Linux file system is case-sensitive.
#pragma once

#include <string>
#include <string_view>

// The path as this system writes it: on Linux each "\" becomes "/"; on Windows it stays as given.
std::string PlatformPath(std::string_view data_set_path);

// The path to open for `data_set_path`, by the rule the checker follows too (data_names.h): each
// part is the one entry of its folder that matches it without regard to ASCII case, or the part
// as given when none does, so that opening the result then fails as the exact name would. When
// two or more entries match one part, the result is empty and `ambiguity` (when given) names
// them ("DATA and Data differ only in case"); otherwise `ambiguity` is left empty. On Windows,
// whose names match without regard to case, the path as given.
std::string ResolveDataPath(std::string_view data_set_path, std::string* ambiguity = nullptr);
