// The loop of every kernel over the lines of a block: each line by the
// kernel's fast path where it takes it, else by the general path, with the
// problems of the lines it gives numbered from 1 in the block. Generic
// over the kernel's way with one line, `Lines`:
//   static const char* answer(const char* p, const char* end, char*& at,
//                             const operation::Settings&) noexcept;
// as Kernel::answer_line; inlined into each kernel's own loop.
#pragma once

#include "block_answers.h"
#include "kernel.h"
#include "operation.h"
#include "result_text.h"
#include "single_line.h"

#include <mdates/compiler.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace block_loop {

// The line, by the general path, as line `number`.
template <class Out>
MDATES_ALWAYS_INLINE void answer_generally(std::string_view line, const operation::Settings& settings, Out& out,
                                           block_answers::Problems& problems, std::uint64_t number)
{
    const diagnostics::Problem problem = block_answers::general_line(line, settings, out);
    if (problem) [[unlikely]] problems.add(number, problem);
}

// The line at p, by the fast path or else by the general one, as line
// `number`; returns the start of the next line.
template <class Lines, class Out>
MDATES_ALWAYS_INLINE const char* answer_line(const char* p, const char* end, const operation::Settings& settings,
                                             Out& out, block_answers::Problems& problems, std::uint64_t number)
{
    char* at = out.room(operation::kMaxResult + 1);
    if (const char* next = Lines::answer(p, end, at, settings)) [[likely]] {
        out.commit(at);
        return next;
    }
    const auto* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* const line_end = newline ? newline : end;
    answer_generally(std::string_view(p, static_cast<std::size_t>(line_end - p)), settings, out, problems, number);
    return newline ? newline + 1 : end;
}

// The same for a line whose end is known, before its line feed.
template <class Lines, class Out>
MDATES_ALWAYS_INLINE void answer_line(std::string_view line, const operation::Settings& settings, Out& out,
                                      block_answers::Problems& problems, std::uint64_t number)
{
    char* at = out.room(operation::kMaxResult + 1);
    if (Lines::answer(line.data(), line.data() + line.size() + 1, at, settings)) [[likely]] {
        out.commit(at);
        return;
    }
    answer_generally(line, settings, out, problems, number);
}

// Each line in turn; returns their number.
template <class Lines, class Out>
MDATES_ALWAYS_INLINE std::uint64_t answer_each(const char* p, const char* end, const operation::Settings& settings,
                                               Out& out, block_answers::Problems& problems)
{
    std::uint64_t number = 0;
    while (p != end) p = answer_line<Lines>(p, end, settings, out, problems, ++number);
    return number;
}

// A line at a time by the single-line kernel over the classifier Bytes.
template <class Bytes>
struct SingleLines {
    MDATES_ALWAYS_INLINE static const char* answer(const char* p, const char* end, char*& at,
                                                   const operation::Settings& settings) noexcept
    {
        return single_line::answer<Bytes>(p, end, at, settings);
    }
};

// The kernel of the single-line kernel over Bytes, a line at a time.
template <class Bytes>
struct SingleLineKernel {
    static const char* answer_line(const char* p, const char* limit, char*& out,
                                   const operation::Settings& settings) noexcept
    {
        return SingleLines<Bytes>::answer(p, limit, out, settings);
    }

    template <class Out>
    static std::uint64_t answer_block(const char* begin, const char* end, const operation::Settings& settings,
                                      Out& out, block_answers::Problems& problems)
    {
        return answer_each<SingleLines<Bytes>>(begin, end, settings, out, problems);
    }

    static constexpr kernels::Kernel make(const char* name, bool (*supported)() noexcept) noexcept
    {
        return {name, supported, answer_line, answer_block<OutputBuffer>, answer_block<block_answers::Held>};
    }
};

}  // namespace block_loop
