// The coefficient record reader over one fuzzed coefficient file. The first byte picks the
// pathway and age, the second a first record number (0 included), the rest is the file; records
// from there on are read and their coefficient texts read as numbers, as the screens do. A first
// byte with its top bit set leaves the file out, for the missing-file message.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "viewer/data/coefficient_files.h"
#include "viewer/data/data_path.h"
#include "viewer/text/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  fuzz::WorkingDirectory();
  fuzz::AttachAnsweringConsole();
  const int pathway = 1 + (data[0] & 0x7f) % kPathwayCount;
  const int age = 1 + ((data[0] & 0x7f) / kPathwayCount) % kAgeGroupCount;
  const int first = static_cast<int>(data[1]) - 2;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);

  const std::string path = PlatformPath(CoefficientFilePath(pathway, age));
  fuzz::MakeFolder(path.substr(0, path.rfind('/')));
  if (data[0] & 0x80) {
    (void)::unlink(path.c_str());
  } else {
    fuzz::WriteFile(path, bytes);
  }
  const int records = static_cast<int>(bytes.size() / kCoefficientRecordLength) + 2;
  for (int n = first; n <= first + records && n <= first + 8; ++n) {
    const CoefficientDataRecord record = ReadCoefficientRecord(pathway, age, n);
    if (record.nuclide.size() != 7) std::abort();
    for (const std::string& text : record.coefficients) {
      if (text.size() != kCoefficientWidth) std::abort();
      (void)ReadNumber(text);
    }
  }
  return 0;
}
