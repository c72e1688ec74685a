// The first 32 bytes of a line, told apart at once: which bytes are no
// decimal digit, and which is a line feed. Three ways of computing the
// same bits: plain integers anywhere, SSE2 (every x86-64 processor) and
// AVX2 (chosen at run time where the processor has it), tested against
// each other byte by byte.
#pragma once

#include <mdates/compiler.h>
#include <mdates/date_text.h>

#include <cstdint>
#include <cstring>

#ifdef MDATES_SSE2
#include <immintrin.h>
#endif

namespace line_masks {

// Bit i for byte i, as a little-endian load puts them.
struct Masks {
    std::uint32_t non_digit;
    std::uint32_t newline;
};

namespace detail {

inline constexpr std::uint64_t kEachByte = 0x0101010101010101;

// A bit for each byte whose top bit is set in t, gathered into the low
// eight bits, as date_text gathers its non-digits.
inline std::uint32_t gather_top_bits(std::uint64_t t) noexcept
{
    return static_cast<std::uint32_t>((t >> 7) * 0x0102040810204080 >> 56);
}

inline std::uint32_t zero_bytes8(std::uint64_t w) noexcept
{
    // A byte is zero when neither it nor its low seven bits plus 0x7f
    // reach the top bit; exact for every byte, with no carry between them.
    return gather_top_bits(~(((w & kEachByte * 0x7f) + kEachByte * 0x7f) | w) & kEachByte * 0x80);
}

}  // namespace detail

// In plain integers, eight bytes at a time.
struct Portable {
    static Masks masks(const char* p) noexcept
    {
        Masks k{0, 0};
        for (int i = 0; i < 4; ++i) {
            std::uint64_t w;
            std::memcpy(&w, p + 8 * i, 8);
            k.non_digit |= date_text::detail::non_digits8(w) << (8 * i);
            k.newline |= detail::zero_bytes8(w ^ detail::kEachByte * '\n') << (8 * i);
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
        return {date_text::detail::non_digits16(p) | date_text::detail::non_digits16(p + 16) << 16,
                newlines16(low) | newlines16(high) << 16};
    }
};

#if defined(__GNUC__)
#define MDATES_AVX2 1
// With the bit instructions that every processor with AVX2 has.
#define MDATES_TARGET_AVX2 [[gnu::target("avx2,bmi,bmi2")]]

struct Avx2 {
    MDATES_TARGET_AVX2 static Masks masks(const char* p) noexcept
    {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const __m256i v = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
        const __m256i digits = _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(9)), v);
        return {~static_cast<std::uint32_t>(_mm256_movemask_epi8(digits)),
                static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('\n'))))};
    }
};

// Whether this processor runs AVX2, and the bit instructions with it.
inline bool has_avx2() noexcept
{
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
}
#endif

#endif

}  // namespace line_masks
