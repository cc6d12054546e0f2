#include "checker/crc32.h"

#ifndef _WIN32
#include <sys/stat.h>
#endif

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "checker/crc32_variants.h"
#include "tests/support/temp_folder.h"

namespace checker {
namespace {

// The CRC-32 as it is defined: bits least significant first, the table entry worked out anew for
// every byte, eight shift-and-conditional-XOR steps.
std::uint32_t BitwiseCrc32(const unsigned char* data, std::size_t length) {
  std::uint32_t reg = 0xFFFFFFFF;
  for (std::size_t i = 0; i < length; ++i) {
    std::uint32_t entry = (reg ^ data[i]) & 0xFF;
    for (int bit = 0; bit < 8; ++bit) entry = (entry & 1) != 0 ? (entry >> 1) ^ 0xEDB88320 : entry >> 1;
    reg = (reg >> 8) ^ entry;
  }
  return reg ^ 0xFFFFFFFF;
}

std::vector<unsigned char> PseudoRandomBytes(std::size_t size) {
  std::vector<unsigned char> bytes(size);
  std::uint32_t state = 2463534242;
  for (unsigned char& byte : bytes) {
    state ^= state << 13;
    state ^= state >> 17;
    state ^= state << 5;
    byte = static_cast<unsigned char>(state >> 24);
  }
  return bytes;
}

TEST(Crc32Test, KnownValues) {
  // Values published with the CRC-32 or computed with another implementation.
  struct Case {
    std::string input;
    std::uint32_t crc;
  };
  std::string repeated_bytes;  // 0, 1, ..., 255 four times: long enough for the folding path
  for (int i = 0; i < 4 * 256; ++i) repeated_bytes += static_cast<char>(i % 256);
  const Case cases[] = {
      {"", 0x00000000},                                             // no bytes
      {"123456789", 0xCBF43926},                                    // the usual check value
      {"abc", 0x352441C2},                                          //
      {"a", 0xE8B7BE43},                                            // one byte
      {"The quick brown fox jumps over the lazy dog", 0x414FA339},  // 43 bytes, not a multiple of 8
      {"ob", 0x000065E3},                                           // top four digits are zero
      {repeated_bytes, 0xB70B4C26},                                 // 1024 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("input of " + std::to_string(c.input.size()) + " bytes: " + c.input.substr(0, 43));
    EXPECT_EQ(Crc32(c.input.data(), c.input.size()), c.crc);
  }
  EXPECT_EQ(Crc32(nullptr, 0), 0u);
}

TEST(Crc32Test, EveryFormAgreesWithTheDefinitionAtAnyLengthAndAlignment) {
  const std::vector<unsigned char> bytes = PseudoRandomBytes((1 << 20) + 64);
  // Every length up to where the widest form folds twice, then some larger ones.
  std::vector<std::size_t> lengths;
  for (std::size_t length = 0; length <= 600; ++length) lengths.push_back(length);
  for (std::size_t length : {1023, 1024, 1025, 4096 + 15, (1 << 20) + 7}) lengths.push_back(length);
  for (const crc32_detail::Variant& variant : crc32_detail::Variants()) {
    SCOPED_TRACE(variant.name);
    if (!variant.available) {
      GTEST_LOG_(INFO) << "not on this CPU, not checked: " << variant.name;
      continue;
    }
    for (std::size_t offset = 0; offset < 16; offset += 5) {
      for (std::size_t length : lengths) {
        SCOPED_TRACE("offset " + std::to_string(offset) + ", length " + std::to_string(length));
        const unsigned char* data = bytes.data() + offset;
        const std::uint32_t expected = BitwiseCrc32(data, length);
        ASSERT_EQ(variant.update(0xFFFFFFFF, data, length) ^ 0xFFFFFFFF, expected);
        ASSERT_EQ(Crc32(data, length), expected);
      }
    }
  }
}

TEST(CrcTextTest, EightUpperCaseDigitsWithLeadingZeros) {
  const std::pair<std::uint32_t, std::string_view> cases[] = {
      {0x00000000, "00000000"}, {0x0000ABCD, "0000ABCD"}, {0x0A0B0C0D, "0A0B0C0D"},
      {0xCBF43926, "CBF43926"}, {0xFFFFFFFF, "FFFFFFFF"},
  };
  for (const auto& [crc, text] : cases) EXPECT_EQ(CrcText(crc), text);
}

TEST(CrcMatchesTest, TextsMatchOnlyWhenEqualIncludingCase) {
  struct Case {
    std::string_view computed;
    std::string_view expected;
    bool match;
  };
  const Case cases[] = {
      {"CBF43926", "CBF43926", true},
      {"CBF43926", "cbf43926", false},   // lower-case expected text never matches
      {"CBF43926", "CbF43926", false},   // one letter in lower case
      {"CBF43926", "CBF4392", false},    // shorter
      {"CBF43926", "CBF439260", false},  // longer
      {"0000ABCD", "ABCD", false},       // not compared as numbers
      {"00000000", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.computed) + " against \"" + std::string(c.expected) + "\"");
    EXPECT_EQ(CrcMatches(c.computed, c.expected), c.match);
  }
}

TEST(FileCrcTextTest, ContentOfFilesAndNonFiles) {
  TempFolder folder;
  folder.Write("digits", "123456789");
  folder.Write("empty", "");
  std::filesystem::create_directory(folder / "folder");
  struct Case {
    std::string name;
    std::string_view text;
  };
#ifndef _WIN32
  ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
#endif
  const Case cases[] = {
      {"digits", "CBF43926"}, {"empty", "00000000"}, {"absent", "00000000"}, {"folder", "00000000"},
#ifndef _WIN32
      {"pipe", "00000000"},  // must come back at once rather than wait for a writer
#endif
  };
  FileBuffer buffer;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FileCrcText(folder / c.name, buffer), c.text);
  }
  EXPECT_EQ(FileCrcText("", buffer), "00000000");
  EXPECT_FALSE(std::filesystem::exists(folder / "absent")) << "the check created a file";
  EXPECT_EQ(folder.Read("digits"), "123456789");
}

TEST(FileCrcTextTest, BufferServesFilesOfAnySizeInTurn) {
  TempFolder folder;
  const std::vector<unsigned char> big = PseudoRandomBytes(300'000);
  folder.Write("big", std::string_view(reinterpret_cast<const char*>(big.data()), big.size()));
  folder.Write("small", "abc");
  FileBuffer buffer;
  EXPECT_EQ(FileCrcText(folder / "small", buffer), "352441C2");
  EXPECT_EQ(FileCrcText(folder / "big", buffer), CrcText(BitwiseCrc32(big.data(), big.size())));
  EXPECT_EQ(FileCrcText(folder / "small", buffer), "352441C2");
  EXPECT_EQ(FileCrcText(folder / "absent", buffer), "00000000");
}

}  // namespace
}  // namespace checker
