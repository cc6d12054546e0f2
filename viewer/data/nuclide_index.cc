#include "viewer/data/nuclide_index.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "viewer/data/record_file.h"
#include "viewer/text/number_text.h"

NuclideIndexRecord CurrentIndexRecord;

namespace {

int g_index_fd = -1;
// The records the file holds whole, read once when it is opened (a data set is read-only, and
// a run reads the set it started with): every record after that is a copy from memory, where a
// read from the file cost a system call, dozens of them for each nuclide a chain looks up.
std::vector<char> g_index_bytes;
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

int RecordsInFile() { return static_cast<int>(g_index_bytes.size() / kIndexRecordLength); }

// Reads the records the open file holds whole, up to the last one a header can name.
void ReadWholeRecords() {
  g_index_bytes.clear();
  struct stat info;
  if (::fstat(g_index_fd, &info) != 0 || info.st_size <= 0) return;
  const std::int64_t most = static_cast<std::int64_t>(kLastPossibleRecord) * kIndexRecordLength;
  g_index_bytes.resize(static_cast<std::size_t>(std::min<std::int64_t>(info.st_size, most)));
  const std::size_t got = ReadRecordAt(g_index_fd, g_index_bytes.data(), g_index_bytes.size(), 0);
  g_index_bytes.resize(got - got % kIndexRecordLength);
  g_index_bytes.shrink_to_fit();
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
  ReadWholeRecords();
  // A file that cannot hold its header, or whose header names no record it holds, would give
  // empty lists and failed searches without a word. The header is read aside: the current
  // record stays what it was.
  NuclideIndexRecord header;
  const char* unusable = nullptr;
  if (RecordsInFile() < 1) {
    unusable = "too short to hold its header record";
  } else {
    std::memcpy(header.bytes.data(), g_index_bytes.data(), kIndexRecordLength);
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
  g_index_bytes.clear();
  g_index_bytes.shrink_to_fit();
}

bool NuclideIndexIsOpen() { return g_index_fd >= 0; }

int NuclideIndexDescriptor() { return g_index_fd; }

void ReadIndexRecord(int n) {
  ++g_records_read;
  // Never a half-filled record: what is not there whole is not there.
  if (n >= 1 && n <= RecordsInFile()) {
    std::memcpy(CurrentIndexRecord.bytes.data(),
                g_index_bytes.data() + static_cast<std::size_t>(n - 1) * kIndexRecordLength,
                kIndexRecordLength);
  } else if (n > kLastPossibleRecord && g_index_fd >= 0) {
    // Past what a header can name (a daughter's record field may point there): from the file.
    NuclideIndexRecord record;
    const std::int64_t offset = static_cast<std::int64_t>(n - 1) *
                                static_cast<std::int64_t>(kIndexRecordLength);
    if (ReadRecordAt(g_index_fd, record.bytes.data(), kIndexRecordLength, offset) < kIndexRecordLength)
      record = NuclideIndexRecord{};
    CurrentIndexRecord = record;
  } else {
    CurrentIndexRecord = NuclideIndexRecord{};
  }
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
