// The checker's check and report writer over arbitrary data file contents. The input is split at
// each "\n--\n" into the contents of the first data files in report order (the index, then the
// newborn files); a piece that is just "-" leaves that file out. Its first line is the operating
// system text and its first three bytes the run date; the expected CRC texts are those of the
// pieces themselves for even files and the pieces' first 8 bytes for odd ones, so both the valid
// rows and the mismatch rows are written.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "checker/crc32.h"
#include "checker/integrity_check.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

std::string NativePath(std::string_view entry) {
  std::string path = "Data/" + std::string(entry);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string& dir = fuzz::WorkingDirectory();
  const std::string_view all(reinterpret_cast<const char*>(data), size);

  std::vector<std::string_view> pieces;
  for (std::size_t start = 0;;) {
    const std::size_t end = all.find("\n--\n", start);
    pieces.push_back(all.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start));
    if (end == std::string_view::npos || pieces.size() == 8) break;
    start = end + 4;
  }

  for (const char* sub :
       {"Data", "Data/GRD_Surface", "Data/GRD_Volume", "Data/Immersion", "Data/Submersion"}) {
    fuzz::MakeFolder(dir + "/" + sub);
  }
  std::vector<std::string> expected_texts(checker::kDataFileCount);
  checker::FileTextList expected{};
  for (std::size_t i = 0; i < checker::kDataFileCount; ++i) {
    const std::string path = dir + "/" + NativePath(checker::DataFileList[i]);
    (void)::unlink(path.c_str());
    if (i < pieces.size() && pieces[i] != "-") {
      fuzz::WriteFile(path, pieces[i]);
      expected_texts[i] = i % 2 == 0 ? checker::CrcText(checker::Crc32(pieces[i].data(), pieces[i].size()))
                                     : std::string(pieces[i].substr(0, 8));
    }
    expected[i] = expected_texts[i];
  }

  const std::string_view os_text = all.substr(0, std::min(all.find('\n'), all.size()));
  checker::CalendarDate date;
  if (size >= 3) {
    date.year = 1601 + (data[0] | (data[1] << 8)) % 8399;
    date.month = 1 + data[2] % 12;
    date.day = 1 + data[2] / 12 % 31;
  }
  const checker::CheckOutcome outcome = checker::RunIntegrityCheck(dir, expected, os_text, date);
  if (!outcome.report_error.empty() || outcome.lines.size() < 6 + checker::kDataFileCount) std::abort();
  return 0;
}
