/*
 * Finds which data set the run used and renders it as text. IdentifyDataSet fills a
 * DataSetIdentity with the folder, the sample-set flag and the index's CRC-32. DataSetLines and
 * DataSetLine then turn that into two lines or one.
 */
#include "cli/data_set_identity.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "viewer/data/data_folder.h"
#include "viewer/data/nuclide_index.h"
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
  // This is set before the fingerprint is taken, so a failed read returns early with "unreadable"
  // rather than an empty CRC.
  identity.index_crc = "unreadable";
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  if (!DataFileFingerprint(kNuclideIndexPath, &size, &crc)) return identity;
  char text[16];
  // Zero-padded lowercase hexadecimal: a CRC of 0x1A2B3C prints as 001a2b3c, and the 16-byte
  // buffer holds those eight digits and the terminator.
  std::snprintf(text, sizeof text, "%08lx", static_cast<unsigned long>(crc));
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
  // Built from DataSetLines, so the one-line and two-line forms cannot disagree.
  return lines[0] + ", " + lines[1];
}

}  // namespace tarvik
