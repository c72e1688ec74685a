// The starts of the lines of a window of a block, for the avx2 kernel's
// batch: found first, 64 bytes at a time, so that reading one line waits
// for no other.
#pragma once

#include "instruction_sets.h"
#include "line_bytes.h"
#include "line_reader.h"

#include <mdates/compiler.h>

#include <cstddef>
#include <cstdint>

#ifdef MDATES_AVX2

namespace line_starts {

// The bytes read past a window's end: the rest of its last 64.
inline constexpr std::size_t kReach = 64;
static_assert(kReach <= padding::kBack);

MDATES_BEGIN_AVX2

namespace detail {

// The line feeds of the 64 bytes at p, as bits.
MDATES_ALWAYS_INLINE std::uint64_t line_ends(const char* p) noexcept
{
    return line_bytes::classify(p).newline | std::uint64_t{line_bytes::classify(p + 32).newline} << 32;
}

// The starts after the line feeds `ends` of the 64 bytes at offset `at`,
// into starts from n + 1: `written` of them whether there are as many or
// not (tzcnt of nothing is 64), and the others; returns how many there
// are, with `crowded` set where they are more than `written`.
template <int written>
MDATES_ALWAYS_INLINE std::size_t put_starts(std::uint64_t ends, std::uint32_t at, std::uint32_t* starts,
                                            bool& crowded) noexcept
{
    const auto count = static_cast<std::size_t>(__builtin_popcountll(ends));
#pragma GCC unroll 6
    for (int k = 0; k < written; ++k) {
        starts[1 + k] = at + static_cast<std::uint32_t>(_tzcnt_u64(ends)) + 1;
        ends = _blsr_u64(ends);
    }
    if (count > written) [[unlikely]] {
        crowded = true;
        for (std::size_t k = written; k < count; ++k) {
            starts[1 + k] = at + static_cast<std::uint32_t>(_tzcnt_u64(ends)) + 1;
            ends = _blsr_u64(ends);
        }
    }
    return count;
}

template <int written>
MDATES_ALWAYS_INLINE std::size_t find_starts(const char* begin, const char* end, std::uint32_t* starts,
                                             bool& crowded) noexcept
{
    const auto size = static_cast<std::uint32_t>(end - begin);
    std::size_t n = 0;
    bool more = false;
    std::uint32_t at = 0;
    for (; size - at > 64; at += 64) n += put_starts<written>(line_ends(begin + at), at, starts + n, more);
    n += put_starts<written>(_bzhi_u64(line_ends(begin + at), size - at), at, starts + n, more);
    starts[0] = 0;
    crowded = more;
    return n;
}

}  // namespace detail

// The starts of the lines from begin to end that end with a line feed
// before end, as offsets from begin, and the offset past the last of those
// line feeds; returns their number. Found before the lines are read, so
// that reading one line waits for no other: 64 bytes at a time, and a
// number of starts written for each whether there are as many or not, so
// that no turn is taken on how many there are: six when `crowded`, else
// four. `crowded` is then whether any 64 bytes held more than four, for
// the next window: lines of 16 bytes or more, as most are, take four.
// `starts` has room for end - begin + 8; end has 64 readable bytes after
// it.
MDATES_ALWAYS_INLINE std::size_t find_starts(const char* begin, const char* end, std::uint32_t* starts,
                                             bool& crowded) noexcept
{
    return crowded ? detail::find_starts<6>(begin, end, starts, crowded)
                   : detail::find_starts<4>(begin, end, starts, crowded);
}

MDATES_END_AVX2

}  // namespace line_starts

#endif
