// The CRC texts of the data files as they ship.
#pragma once

#include <string_view>

#include "checker/integrity_check.h"

namespace checker {

// Entry i is the CRC text of DataFileList entry i in the data folder that was packaged. The build
// writes it from those files (see expected_crc_list_generator.cc); it is never edited by hand.
extern const FileTextList ExpectedCrcList;

// Stands in ExpectedCrcList for a data file that was not there when the program was built. It is
// not a hexadecimal text, so no computed CRC text ever matches it: such a file always counts as an
// issue, even when it is absent (whose CRC text, 00000000, is also that of an empty file).
inline constexpr std::string_view kNotShippedCrcText = "--------";

}  // namespace checker
