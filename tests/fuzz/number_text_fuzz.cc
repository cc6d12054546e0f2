// The numeric text rules over arbitrary texts and values: ReadNumber, ReadRecordNumber, Timest
// and both forms of FormatWithMask. The input is split at its first two NUL bytes into a number
// text, a unit or mask text and a label; its last 16 bytes, when there are that many, are also
// taken as the bits of a long double, so that infinities, NaNs and subnormals reach the masks.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "tests/fuzz/fuzz_support.h"
#include "viewer/text/format_mask.h"
#include "viewer/text/number_text.h"
#include "viewer/text/time_units.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::AttachAnsweringConsole();
  const std::string_view all(reinterpret_cast<const char*>(data), size);
  const std::size_t cut1 = std::min(all.find('\0'), all.size());
  const std::string_view number = all.substr(0, cut1);
  const std::string_view rest = all.substr(std::min(cut1 + 1, all.size()));
  const std::size_t cut2 = std::min(rest.find('\0'), rest.size());
  const std::string_view mask = rest.substr(0, cut2);
  const std::string_view label = rest.substr(std::min(cut2 + 1, rest.size()));

  const long double value = ReadNumber(number);
  (void)ReadRecordNumber(number);
  (void)ReadRecordNumber(mask);
  (void)Timest(number, mask);
  (void)FormatWithMask(mask, value);
  (void)FormatWithMask(mask, -value);
  (void)FormatWithMask(mask, label);
  if (size >= 16) {
    long double bits = 0;
    std::memcpy(&bits, data + size - 16, std::min(sizeof bits, std::size_t{16}));
    (void)FormatWithMask(mask, bits);
  }
  return 0;
}
