#include "cli/coefficient_file_set.h"

#include <unistd.h>

#include <cerrno>

#include "viewer/data/data_path.h"
#include "viewer/data/record_file.h"

namespace {

std::size_t Slot(int pathway, int age) { return static_cast<std::size_t>((pathway - 1) * kAgeGroupCount + (age - 1)); }

}  // namespace

CoefficientFileSet::~CoefficientFileSet() {
  for (int fd : fds_) {
    if (fd >= 0) ::close(fd);
  }
}

bool CoefficientFileSet::Open(Messages& messages) {
  bool all = true;
  for (int p = 1; p <= kPathwayCount; ++p) {
    for (int a = 1; a <= kAgeGroupCount; ++a) {
      int& fd = fds_[Slot(p, a)];
      if (fd >= 0) continue;
      const DataFile file = OpenDataFile(CoefficientFilePath(p, a), FileSharing::kShared);
      fd = file.fd;
      if (fd >= 0) continue;
      messages.Say("can't read " + PlatformPath(CoefficientFilePath(p, a)) + ": " + file.error);
      all = false;
    }
  }
  return all;
}

CoefficientDataRecord CoefficientFileSet::Read(int pathway, int age, int n) const {
  CoefficientDataRecord record;
  if (pathway < 1 || pathway > kPathwayCount || age < 1 || age > kAgeGroupCount || n < 1) return record;
  const int fd = fds_[Slot(pathway, age)];
  if (fd < 0) return record;
  std::array<char, kCoefficientRecordLength> bytes;
  const off_t offset = static_cast<off_t>(n - 1) * static_cast<off_t>(kCoefficientRecordLength);
  std::size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t r = ::pread(fd, bytes.data() + got, bytes.size() - got, offset + static_cast<off_t>(got));
    if (r < 0 && errno == EINTR) continue;
    if (r <= 0) break;
    got += static_cast<std::size_t>(r);
  }
  // Never a half-filled record.
  if (got < bytes.size()) return record;
  // Columns 1-7 the name; organ k in columns 9k to 9k + 8.
  record.nuclide.assign(bytes.data(), 7);
  for (int k = 1; k <= kOrganCount; ++k) {
    record.coefficients[static_cast<std::size_t>(k - 1)].assign(bytes.data() + 9 * k - 1, kCoefficientWidth);
  }
  return record;
}
