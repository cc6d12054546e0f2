// One table of cases for the rule both programs find the data files' names by
// (viewer/data/data_names.h): the viewer's ResolveDataPath and the checker's FindFile are each
// held against it.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

struct DataNameCase {
  const char* what;
  std::vector<const char*> files;  // made below the base folder, "/" between names
  const char* path;                // the data set's name for the file, "\" between names
  const char* found;               // the file found, below the base; "" for none
  const char* ambiguity;           // "" or the names that make the path ambiguous
};

inline const std::vector<DataNameCase>& DataNameCases() {
  static const std::vector<DataNameCase> cases = {
      {"the names as the data set writes them", {"DATA/ExtDC.NDX"}, "DATA\\ExtDC.NDX", "DATA/ExtDC.NDX", ""},
      {"another case, one entry each", {"data/extdc.ndx"}, "DATA\\ExtDC.NDX", "data/extdc.ndx", ""},
      {"the checker's Data for the folder DATA", {"DATA/ExtDC.NDX"}, "Data\\ExtDC.NDX", "DATA/ExtDC.NDX", ""},
      {"in a sub-folder",
       {"DATA/grd_volume/ADULT_SOIL_00.dat"},
       "DATA\\GRD_Volume\\Adult_Soil_00.DAT",
       "DATA/grd_volume/ADULT_SOIL_00.dat",
       ""},
      {"two folders, the exact name among them",
       {"DATA/ExtDC.NDX", "Data/ExtDC.NDX"},
       "DATA\\ExtDC.NDX",
       "",
       "DATA and Data differ only in case"},
      {"two folders, the checker's name among them",
       {"DATA/ExtDC.NDX", "Data/ExtDC.NDX"},
       "Data\\ExtDC.NDX",
       "",
       "DATA and Data differ only in case"},
      {"two files in one folder",
       {"DATA/ExtDC.NDX", "DATA/EXTDC.NDX"},
       "DATA\\ExtDC.NDX",
       "",
       "DATA/EXTDC.NDX and DATA/ExtDC.NDX differ only in case"},
      {"three sub-folders",
       {"DATA/Immersion/Adult_Imm.DAT", "DATA/IMMERSION/Adult_Imm.DAT", "DATA/immersion/x"},
       "DATA\\Immersion\\Adult_Imm.DAT",
       "",
       "DATA/IMMERSION, DATA/Immersion and DATA/immersion differ only in case"},
      {"a file beside the folder counts too",
       {"DATA/ExtDC.NDX", "data"},
       "DATA\\ExtDC.NDX",
       "",
       "DATA and data differ only in case"},
      {"twins on another path do not matter",
       {"DATA/ExtDC.NDX", "DATA/Submersion/x", "DATA/SUBMERSION/x"},
       "DATA\\ExtDC.NDX",
       "DATA/ExtDC.NDX",
       ""},
      {"no such file", {"DATA/Other.NDX"}, "DATA\\ExtDC.NDX", "", ""},
      {"no such folder", {"Other/ExtDC.NDX"}, "DATA\\ExtDC.NDX", "", ""},
      {"only ASCII letters fold", {"DATA/\xc4.DAT"}, "DATA\\\xe4.DAT", "", ""},
  };
  return cases;
}

// Makes the case's files (each holding its own name) below `base`.
inline void MakeDataNameCase(const TempFolder& base, const DataNameCase& c) {
  for (const char* file : c.files) base.Write(file, file);
}
