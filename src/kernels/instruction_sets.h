// The instruction sets the kernels are built for, in one place.
//
//   MDATES_SSE2   SSE2, which every x86-64 processor has: the sse2 kernel,
//                 and the sixteen-byte reads of the general path's readers.
//   MDATES_AVX2   AVX2 with the bit instructions of the processors that have
//                 it (BMI1, BMI2): the avx2 kernel, built where the compiler
//                 can compile a region of code for it, and run only where
//                 has_avx2() says the processor runs it.
//   MDATES_AVX512 AVX2's and AVX-512's bytes and masks (AVX-512BW) with
//                 the compress of bytes (AVX-512 VBMI2): the normal form of
//                 a window of the avx512 kernel, which is the avx2 kernel
//                 but for it; run only where has_avx512() says so.
//
// AVX2 code lies between MDATES_BEGIN_AVX2 and MDATES_END_AVX2: a region
// compiled for that target by one pragma; AVX-512 code likewise between
// MDATES_BEGIN_AVX512 and MDATES_END_AVX512. Only code of the kernels' own
// headers goes there, with every header it needs included before the
// region, so that no function compiled for AVX2 is also a function other
// code calls with its own target.
#pragma once

#if defined(__SSE2__) || defined(_M_X64)
#define MDATES_SSE2 1
#endif

#if defined(MDATES_SSE2) && defined(__GNUC__)
#define MDATES_AVX2 1
#define MDATES_AVX512 1
#if defined(__clang__)
#define MDATES_BEGIN_AVX2 \
    _Pragma("clang attribute push(__attribute__((target(\"avx2,bmi,bmi2\"))), apply_to = function)")
#define MDATES_END_AVX2 _Pragma("clang attribute pop")
#define MDATES_BEGIN_AVX512 \
    _Pragma("clang attribute push(__attribute__((target(\"avx2,bmi,bmi2,avx512f,avx512bw,avx512vbmi2\"))), apply_to = function)")
#define MDATES_END_AVX512 _Pragma("clang attribute pop")
#else
#define MDATES_BEGIN_AVX2 _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,bmi,bmi2\")")
#define MDATES_END_AVX2 _Pragma("GCC pop_options")
#define MDATES_BEGIN_AVX512 \
    _Pragma("GCC push_options") _Pragma("GCC target(\"avx2,bmi,bmi2,avx512f,avx512bw,avx512vbmi2\")")
#define MDATES_END_AVX512 _Pragma("GCC pop_options")
#endif
#endif

#ifdef MDATES_SSE2
#include <immintrin.h>
#endif

namespace instruction_sets {

// Whether this processor runs the avx2 kernel: AVX2, and the bit
// instructions that come with it.
inline bool has_avx2() noexcept
{
#ifdef MDATES_AVX2
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("bmi2");
#else
    return false;
#endif
}

// Whether this processor runs the avx512 kernel: the avx2 kernel's
// instructions, and AVX-512's masks of bytes and compress of them.
inline bool has_avx512() noexcept
{
#ifdef MDATES_AVX512
    return has_avx2() && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vbmi2");
#else
    return false;
#endif
}

}  // namespace instruction_sets
