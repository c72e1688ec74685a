// What the date type and its text ask of the compiler, where it offers it.
#pragma once

// For the rare slow paths: kept out of line, so that the fast path around
// their call stays small (no registers saved, nothing spilled).
#if defined(__GNUC__)
#define MDATES_COLD [[gnu::cold, gnu::noinline]]
#elif defined(_MSC_VER)
#define MDATES_COLD __declspec(noinline)
#else
#define MDATES_COLD
#endif

// For the steps of a hot loop that a compiler would keep out of line, so
// that the loop's state stays in registers.
#if defined(__GNUC__)
#define MDATES_ALWAYS_INLINE [[gnu::always_inline]] inline
#elif defined(_MSC_VER)
#define MDATES_ALWAYS_INLINE __forceinline
#else
#define MDATES_ALWAYS_INLINE inline
#endif

// Out of line though not cold: for code that a hot loop calls, or may
// call, which inlined there would leave the compiler too little room to
// inline the loop's own steps.
#if defined(__GNUC__)
#define MDATES_NOINLINE [[gnu::noinline]]
#elif defined(_MSC_VER)
#define MDATES_NOINLINE __declspec(noinline)
#else
#define MDATES_NOINLINE
#endif

