// The data folder a user names (tarvik's and the viewer's --data DIR, or TARVIK_DATA): DIR itself
// when it is named DATA in any case, else the folder DATA inside DIR.
#pragma once

#include <string>

// The environment variable that names the data folder when --data does not.
inline constexpr const char* kDataFolderVariable = "TARVIK_DATA";

#ifndef _WIN32
// The folder that holds the data folder named by `given`, as a path usable from the working
// directory; the data folder is then the one entry DATA (in any case) in it. The folder that holds
// DATA wins over a folder named DATA: a data folder never holds one named DATA, but the folder that
// holds it may well be called "data". A holder whose DATA is ambiguous ("DATA" beside "Data")
// counts as holding it, so that opening the data then says which. Empty with the reason in `error`.
std::string FindDataHolder(const std::string& given, std::string* error);
#endif
