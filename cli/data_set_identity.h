// Which data set a picture or a report was made from, as they name it: its folder, the CRC-32 of
// its nuclide index, and whether it is the bundled sample set, whose coefficients are
// demonstration values.
#pragma once

#include <string>
#include <vector>

#include "cli/request.h"

namespace tarvik {

struct DataSetIdentity {
  std::string folder;     // the data folder in full ("/usr/share/tarvik/DATA")
  std::string index_crc;  // eight hexadecimal digits; "unreadable" when the index can't be read
  bool demonstration = false;
};

// The data set the command runs on (the one `request` chose, open as the data holder).
DataSetIdentity IdentifyDataSet(const Request& request);

// "Data set: /usr/share/tarvik/DATA, index CRC-32 1a2b3c4d (the bundled sample set: demonstration
// values)", one line.
std::string DataSetLine(const DataSetIdentity& identity);
// The same in two lines, the folder and then the rest, for a narrow picture.
std::vector<std::string> DataSetLines(const DataSetIdentity& identity);

}  // namespace tarvik
