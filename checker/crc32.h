// The CRC-32 that decides whether a data file is intact, and the text form it is compared in.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace checker {

// The standard CRC-32 (reflected polynomial 0xEDB88320, register preset to all ones and inverted at
// the end; the checksum of ZIP and PNG) of `length` bytes from `data`. Keeps no state between
// calls; zero bytes give 0. `data` may be null when `length` is 0.
std::uint32_t Crc32(const void* data, std::size_t length);

// `crc` as exactly 8 hexadecimal digits, upper-case letters, leading zeros kept: 0x0000ABCD is
// "0000ABCD".
std::string CrcText(std::uint32_t crc);

// True when the two texts are equal character by character, case included. The expected text is
// never read as a number, so "cbf43926" does not match "CBF43926".
bool CrcMatches(std::string_view crc_text, std::string_view expected_text);

// The one buffer that holds the content of the file being checked. It only grows, so checking many
// files of similar size allocates once; each file's content replaces the previous one.
struct FileBuffer {
  std::unique_ptr<unsigned char[]> bytes;
  std::size_t capacity = 0;
  std::size_t size = 0;  // bytes of the current content
};

// Makes room for `length` bytes in `buffer`; the old content goes first, so at most one file is
// held at a time. False when that much memory cannot be had.
bool ReserveFileBuffer(FileBuffer& buffer, std::size_t length);

// The CRC text of the whole content of the regular file at `path` (a native path, as FindFile gives
// it): the file is read in one go into `buffer` and closed before the checksum runs. A file that is
// absent, not a regular file, cannot be opened or read, or is empty gives "00000000"; a short read
// gives the CRC of the bytes that arrived. The file is opened for reading only and never created.
std::string FileCrcText(const std::string& path, FileBuffer& buffer);

}  // namespace checker
