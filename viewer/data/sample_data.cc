#include "viewer/data/sample_data.h"

#include <sys/stat.h>
#include <zlib.h>

#include <cerrno>
#include <string>
#include <string_view>

#include "viewer/data/coefficient_files.h"
#include "viewer/data/nuclide_index.h"
#include "viewer/data/record_file.h"

namespace {

// Size and CRC-32 of the open file `fd`, read from its start to its end by positioned reads; false
// when what was read is not the whole file (a read that failed part way).
bool FingerprintOf(int fd, std::uint64_t* size, std::uint32_t* crc) {
  uLong sum = crc32(0L, Z_NULL, 0);
  std::uint64_t total = 0;
  char buffer[1 << 16];
  for (;;) {
    const std::size_t n = ReadRecordAt(fd, buffer, sizeof buffer, static_cast<std::int64_t>(total));
    if (n == 0) break;
    sum = crc32(sum, reinterpret_cast<const Bytef*>(buffer), static_cast<uInt>(n));
    total += n;
  }
  *size = total;
  *crc = static_cast<std::uint32_t>(sum);
#ifdef _WIN32
  struct _stat64 info {};
  return ::_fstat64(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == total;
#else
  struct stat info {};
  return ::fstat(fd, &info) == 0 && static_cast<std::uint64_t>(info.st_size) == total;
#endif
}

}  // namespace

bool DataFileFingerprint(std::string_view data_set_path, std::uint64_t* size, std::uint32_t* crc) {
  if (data_set_path == kNuclideIndexPath && NuclideIndexIsOpen())
    return FingerprintOf(NuclideIndexDescriptor(), size, crc);
  const DataFile file = OpenDataFile(data_set_path, FileSharing::kShared);
  if (file.fd < 0) return false;
  const bool whole = FingerprintOf(file.fd, size, crc);
  CloseRecordFile(file.fd);
  return whole;
}

namespace {

// Whether the data set's file named `data_set_path` is, by size and CRC-32, `expected`.
bool IsSampleFile(std::string_view data_set_path, const SampleFileFingerprint& expected) {
  std::uint64_t size = 0;
  std::uint32_t crc = 0;
  if (!DataFileFingerprint(data_set_path, &size, &crc)) return false;
  return size == expected.size && crc == expected.crc;
}

}  // namespace

bool PathwayHasSampleCoefficients(int pathway) {
  if (pathway < 1 || pathway > kPathwayCount) return false;
  for (int age = 1; age <= kAgeGroupCount; ++age) {
    const SampleFileFingerprint& expected =
        kSampleCoefficientFiles[(pathway - 1) * kAgeGroupCount + (age - 1)];
    if (!IsSampleFile(CoefficientFilePath(pathway, age), expected)) return false;
  }
  return true;
}

bool DataSetHasSampleCoefficients() {
  for (int pathway = 1; pathway <= kPathwayCount; ++pathway) {
    if (PathwayHasSampleCoefficients(pathway)) return true;
  }
  return false;
}

bool DataSetHasSampleIndex() { return IsSampleFile(kNuclideIndexPath, kSampleIndexFile); }
