// The ways Crc32 can run, open to the tests and the benchmark so that every one of them can be
// checked against the others on any machine. Other code calls Crc32, which takes the fastest one
// this CPU can run.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace checker::crc32_detail {

// Advances the raw CRC register over `length` bytes: no preset and no final inversion, so
// Crc32(d, n) == update(0xFFFFFFFF, d, n) ^ 0xFFFFFFFF.
using UpdateFunction = std::uint32_t (*)(std::uint32_t reg, const unsigned char* data, std::size_t length);

struct Variant {
  const char* name;
  bool available;  // this CPU has the instructions it needs; call `update` only then
  UpdateFunction update;
};

// Slowest first: the table-driven form (any CPU), then the forms built on carry-less
// multiplication, which exist on x86 only.
std::span<const Variant> Variants();

// The table-driven form, eight bytes per step.
std::uint32_t UpdatePortable(std::uint32_t reg, const unsigned char* data, std::size_t length);

}  // namespace checker::crc32_detail
