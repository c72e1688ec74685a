// The lines of a window in their normal form, for the avx2 kernel's batch:
// with no carriage return before the line feed and with one blank between
// the fields and none around them. A line and its normal form have the same
// fields, so the general path gives both the same answer; the batch takes
// the lines of a file written from Windows, or spaced by hand, in their
// normal form as fast as it takes lines written so, and any line it still
// leaves is answered in its own form, so that a message quotes it as it is.
//
// A line of 32 bytes or more before its line feed has no normal form here:
// it stands as a line the batch never takes ("\x01"), and is answered in
// its own form. A window is worth its normal form when one of its lines
// has a carriage return before its line feed, or a blank by another blank
// or by a line's end; the test looks at 32 bytes at a time and may miss
// what spans two of them, which costs only time.
#pragma once

#include "instruction_sets.h"
#include "line_reader.h"

#include <mdates/compiler.h>

#include <cstddef>
#include <cstdint>

namespace normal_form {

// For each mask of eight bytes, the places of its bytes in order, then
// none (0x80): a byte shuffle that packs the bytes of the mask at the
// front of eight.
struct Packing {
    std::uint64_t places[256];
};

inline constexpr Packing kPacking = [] {
    Packing t{};
    for (unsigned m = 0; m < 256; ++m) {
        std::uint64_t places = 0;
        unsigned n = 0;
        for (unsigned i = 0; i < 8; ++i)
            if (m >> i & 1) places |= std::uint64_t{i} << (8 * n++);
        for (; n < 8; ++n) places |= std::uint64_t{0x80} << (8 * n);
        t.places[m] = places;
    }
    return t;
}();

// The room the normal form of a window needs: never more than the window,
// and the 32 bytes its last line's store writes, and the padding after.
constexpr std::size_t room(std::size_t window) noexcept { return window + 32 + padding::kBack; }

#ifdef MDATES_AVX2
MDATES_BEGIN_AVX2

// Whether the text from p to end is worth its normal form (see above).
MDATES_ALWAYS_INLINE bool worth(const char* p, const char* end) noexcept
{
    for (; p < end; p += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const auto newline = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('\n'))));
        const auto cr = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('\r'))));
        const auto blank = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
            _mm256_cmpeq_epi8(x, _mm256_set1_epi8(' ')), _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\t')))));
        const std::uint32_t ends = newline | cr;
        if (((cr & newline >> 1) | (blank & (blank >> 1 | ends >> 1 | newline << 1))) != 0) return true;
    }
    return false;
}

// The kept bytes of each eight of sixteen packed to its front, by one
// shuffle.
MDATES_ALWAYS_INLINE __m128i pack(__m128i half, std::uint32_t mask) noexcept
{
    const __m128i places = _mm_set_epi64x(static_cast<std::int64_t>(kPacking.places[mask >> 8 & 0xff] + 0x0808080808080808),
                                          static_cast<std::int64_t>(kPacking.places[mask & 0xff]));
    return _mm_shuffle_epi8(half, places);
}

// The normal form of the line at p, of `length` bytes before its line
// feed, written at out with its line feed; returns the place after it.
// out has 32 bytes of room.
MDATES_ALWAYS_INLINE char* write_line(const char* p, std::uint32_t length, char* out) noexcept
{
    if (length >= 32) {
        out[0] = '\x01';
        out[1] = '\n';
        return out + 2;
    }
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const std::uint32_t line = _bzhi_u32(~0u, length);
    const auto cr = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('\r'))));
    // The carriage return just before the line feed, as the general path
    // takes it, is not of the line.
    const std::uint32_t text = line & ~(cr & (line ^ (line >> 1)));
    const auto blank = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(
                           _mm256_cmpeq_epi8(x, _mm256_set1_epi8(' ')), _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\t'))))) &
                       text;
    const std::uint32_t fields = text & ~blank;
    if (fields == 0) {  // a line of blanks, which is empty
        out[0] = '\n';
        return out + 1;
    }
    // A blank is kept where it follows a field's byte and a field's byte
    // comes after it.
    const std::uint32_t before_last = _bzhi_u32(~0u, 31 - static_cast<std::uint32_t>(__builtin_clz(fields)));
    const std::uint32_t kept = fields | (blank & fields << 1 & before_last);
    if (kept == text && kept == _bzhi_u32(~0u, static_cast<std::uint32_t>(__builtin_popcount(kept)))) {
        // Only the carriage return goes, or nothing: the line as it is.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), x);
        const auto n = static_cast<std::uint32_t>(__builtin_popcount(kept));
        out[n] = '\n';
        return out + n + 1;
    }
    // The kept bytes of each eight packed to its front, and the four packs
    // stored one after the other.
    const __m128i low = pack(_mm256_castsi256_si128(x), kept & 0xffff);
    const __m128i high = pack(_mm256_extracti128_si256(x, 1), kept >> 16);
    char* at = out;
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), low);
    at += __builtin_popcount(kept & 0xff);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_unpackhi_epi64(low, low));
    at += __builtin_popcount(kept & 0xff00);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), high);
    at += __builtin_popcount(kept & 0xff0000);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(at), _mm_unpackhi_epi64(high, high));
    at += __builtin_popcount(kept & 0xff000000);
    *at = '\n';
    return at + 1;
}

MDATES_END_AVX2
#endif

}  // namespace normal_form
