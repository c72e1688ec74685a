// Vector constants and the moves of whole vectors, for the lanes of the
// avx2 kernel's batch (calendar_lanes.h, text_lanes.h, batch.h).
#pragma once

#include "instruction_sets.h"

#include <mdates/compiler.h>

#include <cstdint>

#ifdef MDATES_AVX2

namespace lane_constants {

MDATES_BEGIN_AVX2

// Vectors of one value in every lane, for the arithmetic of the batch. g++
// builds each such constant from a register, with three instructions at
// every use; read from memory through an instruction whose result it
// cannot know, a constant costs one. Other compilers take it as they will.
template <class T, T v>
struct Lanes {
    struct Array {
        alignas(32) T lanes[32 / sizeof(T)];
    };
    static constexpr Array make() noexcept
    {
        Array a{};
        for (T& x : a.lanes) x = v;
        return a;
    }
    static constexpr Array array = make();
};

template <class T, T v>
MDATES_ALWAYS_INLINE __m256i lanes() noexcept
{
#if defined(__GNUC__) && !defined(__clang__)
    __m256i x;
    asm("vmovdqa %1, %0" : "=x"(x) : "m"(Lanes<T, v>::array));
    return x;
#else
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(Lanes<T, v>::array.lanes));
#endif
}

template <std::int32_t v>
MDATES_ALWAYS_INLINE __m256i k32() noexcept
{
    return lanes<std::int32_t, v>();
}

template <std::int16_t v>
MDATES_ALWAYS_INLINE __m256i k16() noexcept
{
    return lanes<std::int16_t, v>();
}

// The top bit of each 32-bit lane, as bit i for lane i.
MDATES_ALWAYS_INLINE std::uint32_t bits_of(__m256i lanes) noexcept
{
    return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(lanes)));
}

// Into memory aligned for it.
MDATES_ALWAYS_INLINE void store(void* to, __m256i x) noexcept
{
    _mm256_store_si256(static_cast<__m256i*>(to), x);
}

MDATES_END_AVX2

}  // namespace lane_constants

#endif
