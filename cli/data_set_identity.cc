#include "cli/data_set_identity.h"

#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "viewer/data/data_folder.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/record_file.h"
#include "viewer/data/sample_data.h"

namespace tarvik {

DataSetIdentity IdentifyDataSet([[maybe_unused]] const Request& request) {
  DataSetIdentity identity;
#ifdef _WIN32
  // On Windows the data set is always the working directory's DATA (tarvik.cc).
  std::error_code failed;
  identity.folder = (std::filesystem::current_path(failed) / "DATA").string();
#else
  // The same choice the run made (tarvik.cc), for its name in full.
  identity.folder = ChooseDataSet(request.data_folder).data;
#endif
  identity.demonstration = DataSetHasSampleIndex();
  identity.index_crc = "unreadable";
  const DataFile file = OpenDataFile(kNuclideIndexPath, FileSharing::kShared);
  if (file.fd < 0) return identity;
  uLong sum = crc32(0L, Z_NULL, 0);
  char buffer[1 << 16];
  bool good = true;
  for (;;) {
    const ssize_t n = ::read(file.fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) good = false;
    if (n <= 0) break;
    sum = crc32(sum, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
  }
  ::close(file.fd);
  if (!good) return identity;
  char text[16];
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(sum & 0xffffffffUL));
  identity.index_crc = text;
  return identity;
}

std::vector<std::string> DataSetLines(const DataSetIdentity& identity) {
  return {"Data set: " + identity.folder,
          "index CRC-32 " + identity.index_crc +
              (identity.demonstration ? " (the bundled sample set: demonstration values)" : "")};
}

std::string DataSetLine(const DataSetIdentity& identity) {
  const std::vector<std::string> lines = DataSetLines(identity);
  return lines[0] + ", " + lines[1];
}

}  // namespace tarvik
