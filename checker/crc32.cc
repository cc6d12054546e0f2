#include "checker/crc32.h"

#include <array>
#include <new>

#include "checker/crc32_variants.h"
#include "checker/platform.h"

#if defined(__x86_64__) || defined(__i386__)
#define CHECKER_CARRYLESS_X86 1
#include <immintrin.h>
#endif

namespace checker {
namespace crc32_detail {
namespace {

// 0x04C11DB7 with its bits reversed: the register holds the bits of each byte least significant
// first.
constexpr std::uint32_t kReflectedPolynomial = 0xEDB88320;

// kTables[0][i] is the register change for the byte i; kTables[k][i] is the same change carried
// through k further zero bytes, which lets one step take eight bytes at once.
constexpr std::array<std::array<std::uint32_t, 256>, 8> MakeTables() {
  std::array<std::array<std::uint32_t, 256>, 8> tables{};
  for (std::uint32_t i = 0; i < 256; ++i) {
    std::uint32_t reg = i;
    for (int bit = 0; bit < 8; ++bit) reg = (reg >> 1) ^ ((reg & 1) != 0 ? kReflectedPolynomial : 0);
    tables[0][i] = reg;
  }
  for (std::size_t k = 1; k < 8; ++k) {
    for (std::size_t i = 0; i < 256; ++i) {
      const std::uint32_t previous = tables[k - 1][i];
      tables[k][i] = (previous >> 8) ^ tables[0][previous & 0xFF];
    }
  }
  return tables;
}

constexpr auto kTables = MakeTables();

std::uint32_t LoadLittleEndian32(const unsigned char* p) {
  return static_cast<std::uint32_t>(p[0]) | static_cast<std::uint32_t>(p[1]) << 8 |
         static_cast<std::uint32_t>(p[2]) << 16 | static_cast<std::uint32_t>(p[3]) << 24;
}

#if defined(CHECKER_CARRYLESS_X86)

// Folding constants for the reflected domain. A 128-bit lane holds 128 message bits, the first bit
// received in bit 0. Multiplying a 64-bit half by (x^n mod P), reflected and moved up one bit,
// carries that half n bits further down the message, so lanes can be added onto later data and
// the CRC comes out of one final 128-bit remainder.

// x^n mod P, with P = x^32 + 0x04C11DB7 written most significant coefficient first.
constexpr std::uint64_t PowerOfXModP(int n) {
  std::uint64_t remainder = 1;
  for (int i = 0; i < n; ++i) {
    remainder <<= 1;
    if ((remainder & (std::uint64_t{1} << 32)) != 0) remainder ^= 0x104C11DB7;
  }
  return remainder;
}

constexpr std::uint64_t Reflect(std::uint64_t value, int bits) {
  std::uint64_t reflected = 0;
  for (int i = 0; i < bits; ++i) {
    if ((value >> i & 1) != 0) reflected |= std::uint64_t{1} << (bits - 1 - i);
  }
  return reflected;
}

constexpr std::uint64_t FoldConstant(int distance) { return Reflect(PowerOfXModP(distance), 32) << 1; }

// The quotient of x^64 by P (33 bits), for the Barrett step that turns 64 bits into the 32-bit CRC.
constexpr std::uint64_t QuotientOfX64ByP() {
  std::uint64_t remainder = 0;
  std::uint64_t quotient = 0;
  for (int i = 64; i >= 0; --i) {
    remainder = remainder << 1 | (i == 64 ? 1 : 0);
    quotient <<= 1;
    if ((remainder & (std::uint64_t{1} << 32)) != 0) {
      remainder ^= 0x104C11DB7;
      quotient |= 1;
    }
  }
  return quotient;
}

constexpr std::uint64_t kFold4High = FoldConstant(4 * 128 - 32);  // four lanes ahead
constexpr std::uint64_t kFold4Low = FoldConstant(4 * 128 + 32);
constexpr std::uint64_t kFold1High = FoldConstant(128 - 32);  // one lane ahead
constexpr std::uint64_t kFold1Low = FoldConstant(128 + 32);
constexpr std::uint64_t kFold64 = FoldConstant(64);
constexpr std::uint64_t kPolynomial33 = Reflect(0x104C11DB7, 33);
constexpr std::uint64_t kQuotient33 = Reflect(QuotientOfX64ByP(), 33);

__attribute__((target("pclmul,sse2"))) inline __m128i Fold(__m128i lane, __m128i constants, __m128i onto) {
  const __m128i low = _mm_clmulepi64_si128(lane, constants, 0x00);
  const __m128i high = _mm_clmulepi64_si128(lane, constants, 0x11);
  return _mm_xor_si128(_mm_xor_si128(low, high), onto);
}

__attribute__((target("pclmul,sse2"))) inline __m128i Load(const unsigned char* p) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Folds the four lanes x1 to x4 (the 64 bytes before `p`) and the 16-byte blocks of `length` into
// one lane and reduces it to the CRC register. `length` is a multiple of 16.
__attribute__((target("pclmul,sse2"))) std::uint32_t FoldAndReduce(__m128i x1, __m128i x2, __m128i x3,
                                                                   __m128i x4, const unsigned char* p,
                                                                   std::size_t length) {
  const __m128i fold4 = _mm_set_epi64x(static_cast<long long>(kFold4High), static_cast<long long>(kFold4Low));
  const __m128i fold1 = _mm_set_epi64x(static_cast<long long>(kFold1High), static_cast<long long>(kFold1Low));
  const __m128i low32 = _mm_set_epi32(0, 0, 0, -1);
  while (length >= 64) {
    x1 = Fold(x1, fold4, Load(p));
    x2 = Fold(x2, fold4, Load(p + 16));
    x3 = Fold(x3, fold4, Load(p + 32));
    x4 = Fold(x4, fold4, Load(p + 48));
    p += 64;
    length -= 64;
  }
  x1 = Fold(x1, fold1, x2);
  x1 = Fold(x1, fold1, x3);
  x1 = Fold(x1, fold1, x4);
  while (length >= 16) {
    x1 = Fold(x1, fold1, Load(p));
    p += 16;
    length -= 16;
  }

  // 128 bits to 64: the low half moves 64 bits on and lands on the high half, which also appends
  // the 32 zero bits a CRC is defined with.
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 8), _mm_clmulepi64_si128(x1, fold1, 0x10));
  // 64 bits to 32 bits plus the 32 appended zeros.
  const __m128i k64 = _mm_set_epi64x(0, static_cast<long long>(kFold64));
  x1 = _mm_xor_si128(_mm_srli_si128(x1, 4), _mm_clmulepi64_si128(_mm_and_si128(x1, low32), k64, 0x00));
  // Barrett reduction: the remainder by P is the value minus (quotient estimate times P).
  const __m128i barrett = _mm_set_epi64x(static_cast<long long>(kQuotient33),
                                         static_cast<long long>(kPolynomial33));
  __m128i t = _mm_clmulepi64_si128(_mm_and_si128(x1, low32), barrett, 0x10);
  t = _mm_clmulepi64_si128(_mm_and_si128(t, low32), barrett, 0x00);
  x1 = _mm_xor_si128(x1, t);
  return static_cast<std::uint32_t>(_mm_cvtsi128_si32(_mm_srli_si128(x1, 4)));
}

// Four 128-bit lanes. `length` is at least 64 and a multiple of 16.
__attribute__((target("pclmul,sse2"))) std::uint32_t FoldBlocks(std::uint32_t reg, const unsigned char* p,
                                                                std::size_t length) {
  const __m128i x1 = _mm_xor_si128(Load(p), _mm_cvtsi32_si128(static_cast<int>(reg)));
  return FoldAndReduce(x1, Load(p + 16), Load(p + 32), Load(p + 48), p + 64, length - 64);
}

constexpr std::uint64_t kFold16High = FoldConstant(16 * 128 - 32);  // sixteen lanes ahead
constexpr std::uint64_t kFold16Low = FoldConstant(16 * 128 + 32);

#define CHECKER_WIDE_TARGET __attribute__((target("avx512f,vpclmulqdq,pclmul")))

CHECKER_WIDE_TARGET inline __m512i FoldWide(__m512i lanes, __m512i constants, __m512i onto) {
  const __m512i low = _mm512_clmulepi64_epi128(lanes, constants, 0x00);
  const __m512i high = _mm512_clmulepi64_epi128(lanes, constants, 0x11);
  return _mm512_ternarylogic_epi64(low, high, onto, 0x96);  // three-way XOR
}

CHECKER_WIDE_TARGET inline __m512i LoadWide(const unsigned char* p) { return _mm512_loadu_si512(p); }

// Sixteen 128-bit lanes in four 512-bit registers, then down to the four lanes of FoldAndReduce.
// `length` is at least 256 and a multiple of 16.
CHECKER_WIDE_TARGET std::uint32_t FoldBlocksWide(std::uint32_t reg, const unsigned char* p,
                                                 std::size_t length) {
  const __m512i fold16 = _mm512_set_epi64(
      static_cast<long long>(kFold16High), static_cast<long long>(kFold16Low),
      static_cast<long long>(kFold16High), static_cast<long long>(kFold16Low),
      static_cast<long long>(kFold16High), static_cast<long long>(kFold16Low),
      static_cast<long long>(kFold16High), static_cast<long long>(kFold16Low));
  const __m512i fold4 = _mm512_set_epi64(
      static_cast<long long>(kFold4High), static_cast<long long>(kFold4Low),
      static_cast<long long>(kFold4High), static_cast<long long>(kFold4Low),
      static_cast<long long>(kFold4High), static_cast<long long>(kFold4Low),
      static_cast<long long>(kFold4High), static_cast<long long>(kFold4Low));
  __m512i z0 = _mm512_xor_si512(
      LoadWide(p), _mm512_set_epi32(0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, static_cast<int>(reg)));
  __m512i z1 = LoadWide(p + 64);
  __m512i z2 = LoadWide(p + 128);
  __m512i z3 = LoadWide(p + 192);
  p += 256;
  length -= 256;
  while (length >= 256) {
    z0 = FoldWide(z0, fold16, LoadWide(p));
    z1 = FoldWide(z1, fold16, LoadWide(p + 64));
    z2 = FoldWide(z2, fold16, LoadWide(p + 128));
    z3 = FoldWide(z3, fold16, LoadWide(p + 192));
    p += 256;
    length -= 256;
  }
  z0 = FoldWide(z0, fold4, z1);
  z0 = FoldWide(z0, fold4, z2);
  z0 = FoldWide(z0, fold4, z3);
  // The zero-masking form of the lane extraction: GCC 12 warns wrongly about the plain one.
  return FoldAndReduce(
      _mm512_maskz_extracti32x4_epi32(0xF, z0, 0), _mm512_maskz_extracti32x4_epi32(0xF, z0, 1),
      _mm512_maskz_extracti32x4_epi32(0xF, z0, 2), _mm512_maskz_extracti32x4_epi32(0xF, z0, 3), p, length);
}

#endif  // CHECKER_CARRYLESS_X86

}  // namespace

std::uint32_t UpdatePortable(std::uint32_t reg, const unsigned char* data, std::size_t length) {
  const auto& t = kTables;
  while (length >= 8) {
    const std::uint32_t low = reg ^ LoadLittleEndian32(data);
    const std::uint32_t high = LoadLittleEndian32(data + 4);
    reg = t[7][low & 0xFF] ^ t[6][low >> 8 & 0xFF] ^ t[5][low >> 16 & 0xFF] ^ t[4][low >> 24] ^
          t[3][high & 0xFF] ^ t[2][high >> 8 & 0xFF] ^ t[1][high >> 16 & 0xFF] ^ t[0][high >> 24];
    data += 8;
    length -= 8;
  }
  for (; length > 0; --length, ++data) reg = (reg >> 8) ^ t[0][(reg ^ *data) & 0xFF];
  return reg;
}

namespace {

#if defined(CHECKER_CARRYLESS_X86)

// The carry-less forms take whole 16-byte blocks and leave the last few bytes to the table.
template <std::uint32_t (*kFoldBlocks)(std::uint32_t, const unsigned char*, std::size_t),
          std::size_t kMinimum>
std::uint32_t UpdateByFolding(std::uint32_t reg, const unsigned char* data, std::size_t length) {
  if (length >= kMinimum) {
    const std::size_t blocks = length & ~std::size_t{15};
    reg = kFoldBlocks(reg, data, blocks);
    data += blocks;
    length -= blocks;
  }
  return UpdatePortable(reg, data, length);
}

#endif

// Built on first use, after the CPU's features are known, whatever runs first.
std::span<const Variant> VariantsOfThisCpu() {
#if defined(CHECKER_CARRYLESS_X86)
  static const std::array<Variant, 3> variants = [] {
    __builtin_cpu_init();
    const bool carryless = __builtin_cpu_supports("pclmul") != 0;
    const bool wide = carryless && __builtin_cpu_supports("avx512f") != 0 &&
                      __builtin_cpu_supports("vpclmulqdq") != 0;
    return std::to_array<Variant>({
        {"table-driven", true, UpdatePortable},
        {"carry-less multiply, 128-bit", carryless, UpdateByFolding<FoldBlocks, 64>},
        {"carry-less multiply, 512-bit", wide, UpdateByFolding<FoldBlocksWide, 256>},
    });
  }();
#else
  static const std::array<Variant, 1> variants = {{{"table-driven", true, UpdatePortable}}};
#endif
  return variants;
}

UpdateFunction FastestUpdate() {
  const std::span<const Variant> variants = VariantsOfThisCpu();
  for (std::size_t i = variants.size(); i-- > 0;) {
    if (variants[i].available) return variants[i].update;
  }
  return UpdatePortable;
}

}  // namespace

std::span<const Variant> Variants() { return VariantsOfThisCpu(); }

}  // namespace crc32_detail

std::uint32_t Crc32(const void* data, std::size_t length) {
  static const crc32_detail::UpdateFunction update = crc32_detail::FastestUpdate();
  return update(0xFFFFFFFF, static_cast<const unsigned char*>(data), length) ^ 0xFFFFFFFF;
}

std::string CrcText(std::uint32_t crc) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text(8, '0');
  for (int i = 7; i >= 0; --i, crc >>= 4) text[static_cast<std::size_t>(i)] = kDigits[crc & 0xF];
  return text;
}

bool CrcMatches(std::string_view crc_text, std::string_view expected_text) {
  return crc_text == expected_text;
}

bool ReserveFileBuffer(FileBuffer& buffer, std::size_t length) {
  if (buffer.capacity >= length) return true;
  buffer.bytes.reset();
  buffer.capacity = 0;
  buffer.bytes.reset(new (std::nothrow) unsigned char[length]);
  if (!buffer.bytes) return false;  // too large to hold: counts as unreadable
  buffer.capacity = length;
  return true;
}

std::string FileCrcText(const std::string& path, FileBuffer& buffer) {
  ReadWholeFile(path, buffer);  // closes the file before returning
  return CrcText(Crc32(buffer.bytes.get(), buffer.size));
}

}  // namespace checker
