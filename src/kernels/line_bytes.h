// The first 32 bytes of a line told apart at once, for the kernels: which
// bytes are no decimal digit and which is a line feed, as bits, bit i for
// byte i. One way for each kernel: in plain integers anywhere, with SSE2,
// and with AVX2, whose classifier the single-line kernel, the table of
// shapes and the batch all read. Tested against each other byte by byte.
#pragma once

#include "text_bytes.h"
#include "instruction_sets.h"

#include <cstdint>
#include <cstring>

namespace line_bytes {

struct Masks {
    std::uint32_t non_digit;
    std::uint32_t newline;
};

// In plain integers, eight bytes at a time.
struct Plain {
    static Masks masks(const char* p) noexcept
    {
        using namespace text_bytes;
        Masks k{0, 0};
        for (int i = 0; i < 4; ++i) {
            std::uint64_t w;
            std::memcpy(&w, p + 8 * i, 8);
            k.non_digit |= non_digits8(w) << (8 * i);
            k.newline |= zero_bytes8(w ^ kEachByte * '\n') << (8 * i);
        }
        return k;
    }
};

#ifdef MDATES_SSE2

struct Sse2 {
    static std::uint32_t newlines16(__m128i x) noexcept
    {
        return static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(x, _mm_set1_epi8('\n'))));
    }

    static Masks masks(const char* p) noexcept
    {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16));
        return {text_bytes::non_digits16(p) | text_bytes::non_digits16(p + 16) << 16,
                newlines16(low) | newlines16(high) << 16};
    }
};

#endif

#ifdef MDATES_AVX2
MDATES_BEGIN_AVX2

// The 32 bytes from p as the avx2 kernel reads them. What a caller does
// not use of it costs nothing, once inlined.
struct Avx2Bytes {
    __m256i text;
    __m256i values;           // each byte less '0': the digits are 0 to 9
    std::uint32_t non_digit;  // found with no inversion: a value of 10 or more
    std::uint32_t newline;
};

MDATES_ALWAYS_INLINE Avx2Bytes classify(const char* p) noexcept
{
    Avx2Bytes b;
    b.text = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    b.values = _mm256_sub_epi8(b.text, _mm256_set1_epi8('0'));
    b.non_digit = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(b.values, _mm256_set1_epi8(10)), b.values)));
    b.newline = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(b.text, _mm256_set1_epi8('\n'))));
    return b;
}

// The bytes with each tab as a blank, as the lines' separators are
// compared: a tab separates fields as a blank does.
MDATES_ALWAYS_INLINE __m256i tabs_as_blanks(const Avx2Bytes& b) noexcept
{
    return _mm256_blendv_epi8(b.text, _mm256_set1_epi8(' '), _mm256_cmpeq_epi8(b.text, _mm256_set1_epi8('\t')));
}

struct Avx2 {
    static Masks masks(const char* p) noexcept
    {
        const Avx2Bytes b = classify(p);
        return {b.non_digit, b.newline};
    }
};

MDATES_END_AVX2
#endif

}  // namespace line_bytes
