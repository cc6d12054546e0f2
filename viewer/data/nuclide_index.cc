#include "viewer/data/nuclide_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "viewer/data/record_file.h"
#include "viewer/text/number_text.h"

NuclideIndexRecord CurrentIndexRecord;

namespace {

int g_index_fd = -1;
std::int64_t g_records_read = 0;

int CompareNames(std::string_view a, std::string_view b) {
  std::size_t n = std::min(a.size(), b.size());
  int c = n == 0 ? 0 : std::memcmp(a.data(), b.data(), n);  // memcmp compares as unsigned char
  if (c != 0) return c;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int HeaderNumber(std::string_view field) {
  long double value = ReadRecordNumber(field);
  return static_cast<int>(std::clamp<long double>(value, 0, kLastPossibleRecord));
}

int RecordsInFile() {
  struct stat info;
  if (g_index_fd < 0 || ::fstat(g_index_fd, &info) != 0) return 0;
  return static_cast<int>(
      std::min<off_t>(info.st_size / static_cast<off_t>(kIndexRecordLength), kLastPossibleRecord));
}

IndexHeaderRecord HeaderOf(const NuclideIndexRecord& record) {
  return {HeaderNumber(record.Field(1, 4)), HeaderNumber(record.Field(5, 4))};
}

// Record 1 is the header; records past the end of the file are not there to be read.
IndexHeaderRecord WithinFile(IndexHeaderRecord range) {
  range.FirstNuclideRecord = std::max(range.FirstNuclideRecord, 2);
  range.LastNuclideRecord = std::min(range.LastNuclideRecord, RecordsInFile());
  return range;
}

}  // namespace

bool OpenNuclideIndex(std::string* error) {
  CloseNuclideIndex();
  DataFile file = OpenDataFile(kNuclideIndexPath, FileSharing::kUnshared);
  if (file.fd < 0) {
    *error = "Can't open the nuclide index " + file.path + ": " + file.error;
    return false;
  }
  g_index_fd = file.fd;
  // A file that cannot hold its header, or whose header names no record it holds, would give
  // empty lists and failed searches without a word. The header is read aside: the current
  // record stays what it was.
  NuclideIndexRecord header;
  const char* unusable = nullptr;
  if (ReadRecordAt(g_index_fd, header.bytes.data(), kIndexRecordLength, 0) < kIndexRecordLength) {
    unusable = "too short to hold its header record";
  } else {
    const IndexHeaderRecord range = WithinFile(HeaderOf(header));
    if (range.FirstNuclideRecord > range.LastNuclideRecord)
      unusable = "its header names no nuclide record it holds";
  }
  if (unusable != nullptr) {
    CloseNuclideIndex();
    *error = "Can't use the nuclide index " + file.path + ": " + unusable;
    return false;
  }
  return true;
}

void CloseNuclideIndex() {
  CloseRecordFile(g_index_fd);
  g_index_fd = -1;
}

bool NuclideIndexIsOpen() { return g_index_fd >= 0; }

int NuclideIndexDescriptor() { return g_index_fd; }

void ReadIndexRecord(int n) {
  ++g_records_read;
  NuclideIndexRecord record;
  if (g_index_fd >= 0 && n >= 1) {
    const std::int64_t offset = static_cast<std::int64_t>(n - 1) *
                                static_cast<std::int64_t>(kIndexRecordLength);
    const std::size_t got = ReadRecordAt(g_index_fd, record.bytes.data(), kIndexRecordLength, offset);
    // Never a half-filled record: what is not there whole is not there.
    if (got < kIndexRecordLength) record = NuclideIndexRecord{};
  }
  CurrentIndexRecord = record;
}

IndexHeaderRecord ReadIndexHeader() {
  ReadIndexRecord(1);
  return HeaderOf(CurrentIndexRecord);
}

IndexHeaderRecord NuclideRecordRange() { return WithinFile(ReadIndexHeader()); }

int FindNuclideRecord(std::string_view name) {
  IndexHeaderRecord range = NuclideRecordRange();
  int low = range.FirstNuclideRecord;
  int high = range.LastNuclideRecord;
  while (low <= high) {
    int middle = (low + high) / 2;
    ReadIndexRecord(middle);
    int c = CompareNames(CurrentIndexRecord.Nuclide(), name);
    if (c < 0) {
      low = middle + 1;
    } else if (c == 0) {
      return middle;
    } else {
      high = middle - 1;
    }
  }
  return 0;
}

std::int64_t IndexRecordsRead() { return g_records_read; }
