// The bytes of a line told apart, and digits read in words, for the
// readers of lines: what a blank and a digit are, the bytes of eight or
// sixteen that are no digit or that are zero, as bits, and a number whose
// digits end at a place, read in one load. Plain integer arithmetic, on a
// little-endian machine (a load puts byte i in bits 8i to 8i + 7), and
// SSE2 where there is.
#pragma once

#include "kernels/instruction_sets.h"

#include <mdates/date_text.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace text_bytes {

using date_text::is_digit;

constexpr bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

inline constexpr std::uint64_t kEachByte = 0x0101010101010101;

// A bit for each byte of t whose top bit is set, bit i for byte i: the
// eight top bits gathered into the highest byte, byte i's on bit 56 + i.
// The products land on distinct bits, so nothing carries.
constexpr std::uint32_t top_bits(std::uint64_t t) noexcept
{
    return static_cast<std::uint32_t>(((t & kEachByte * 0x80) >> 7) * 0x0102040810204080 >> 56);
}

// A bit for each of the eight bytes of w that is no decimal digit.
constexpr std::uint32_t non_digits8(std::uint64_t w) noexcept
{
    const std::uint64_t x = w ^ kEachByte * '0';  // digits become 0 to 9
    // Adding 0x76 to a byte's low seven bits sets its top bit from 10 on,
    // and never carries into the next byte; a byte of 0x80 or more has its
    // top bit already.
    return top_bits(((x & kEachByte * 0x7f) + kEachByte * 0x76) | x);
}

// A bit for each of the eight bytes of w that is zero: a byte is zero when
// neither it nor its low seven bits plus 0x7f reach the top bit; exact for
// every byte, with no carry between them.
constexpr std::uint32_t zero_bytes8(std::uint64_t w) noexcept
{
    return top_bits(~(((w & kEachByte * 0x7f) + kEachByte * 0x7f) | w));
}

// A bit for each of the sixteen bytes from p that is no decimal digit, in
// integers.
inline std::uint32_t non_digits16_portable(const char* p) noexcept
{
    std::uint64_t first, second;
    std::memcpy(&first, p, 8);
    std::memcpy(&second, p + 8, 8);
    return non_digits8(first) | non_digits8(second) << 8;
}

// The same, in one vector where there is one.
inline std::uint32_t non_digits16(const char* p) noexcept
{
#ifdef MDATES_SSE2
    const __m128i x = _mm_sub_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p)), _mm_set1_epi8('0'));
    const __m128i digits = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(9)), x);  // x <= 9, unsigned
    return static_cast<std::uint32_t>(_mm_movemask_epi8(digits)) ^ 0xffff;
#else
    return non_digits16_portable(p);
#endif
}

// The number of `length` digits, 1 to 4, that end at p + e, in one load of
// the four bytes before p + e: the bytes before the field are masked off
// and count as leading zeros.
inline std::uint32_t four_digits_ending_at(const char* p, std::size_t e, std::size_t length) noexcept
{
    std::uint32_t x;
    std::memcpy(&x, p + e - 4, 4);
    x = (x ^ 0x30303030) & ~std::uint32_t{0} << (8 * (4 - length));  // digits 0 to 9
    x = (x * 10 + (x >> 8)) & 0x00ff00ff;                            // the pairs: no byte passes 99
    return (x & 0xff) * 100 + (x >> 16);
}

// The number of `length` digits, 1 to 8, that end at p + e, likewise in one
// load of eight bytes.
inline std::uint32_t eight_digits_ending_at(const char* p, std::size_t e, std::size_t length) noexcept
{
    std::uint64_t x;
    std::memcpy(&x, p + e - 8, 8);
    x = (x ^ 0x3030303030303030) & ~std::uint64_t{0} << (8 * (8 - length));  // digits 0 to 9
    x = (x * 10 + (x >> 8)) & 0x00ff00ff00ff00ff;                           // pairs
    x = (x * 100 + (x >> 16)) & 0x0000ffff0000ffff;                         // fours
    return static_cast<std::uint32_t>((x * 10000 + (x >> 32)) & 0xffffffff);
}

}  // namespace text_bytes
