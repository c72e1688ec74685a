// The avx2 kernel: eight lines at a time (batch.h) where a batch takes
// them, the starts of a window's lines found first (line_starts.h); the
// others a line at a time by the table of shapes (shape_table.h) and else
// by the wide shapes of the single-line kernel over AVX2's classifier.
// And the avx512 kernel, the same but for the normal form of a window
// spaced by hand, made by AVX-512 (normal_form_avx512.h).
#include "batch.h"
#include "block_loop.h"
#include "instruction_sets.h"
#include "kernel.h"
#include "line_bytes.h"
#include "line_reader.h"
#include "line_starts.h"
#include "normal_form.h"
#include "normal_form_avx512.h"
#include "shape_table.h"
#include "single_line.h"

#include "streams.h"

#include <mdates/compiler.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <utility>

#ifdef MDATES_AVX2

namespace kernels {

namespace {

// A window holds any line the reader keeps whole, under 4100 bytes. Its
// starts, and its lines' normal form, are off the stack, where 32 KiB is
// much of a small stack limit: one of each for each thread, in storage of
// the thread's own, which glibc makes with the thread (in the room of its
// stack) or at start. Plain bytes, with nothing to do when the thread
// ends: an object with a destructor there is registered with the C
// library at the thread's first block, which glibc cannot do when memory
// is short but by aborting the program.
constexpr std::size_t kWindow = 8192;
static_assert(LineReader::kMaxLine + 4 < kWindow);
thread_local std::uint32_t window_starts[2 * (kWindow + 8)];
thread_local char normal_lines[padding::kFront + normal_form::room(kWindow)];

MDATES_BEGIN_AVX2

// Not marked to be inlined: the generic loop calls it, compiled for no
// target of its own; answer_block below inlines it all the same.
struct Lines {
    static const char* answer(const char* p, const char* end, char*& at, const operation::Settings& settings) noexcept
    {
        if (const char* next = shape_table::answer(shape_table::kTable, p, end, at, settings)) [[likely]]
            return next;
        return single_line::answer_wide<line_bytes::Avx2>(p, end, at, settings);
    }
};

// Eight lines at a time where the batch takes them, else one at a time:
// the lines of a window of the block at a time, their starts found first.
// The normal form of a window's blanks made a line at a time, or, kWhole,
// of the whole window at once by AVX-512.
template <bool kWhole, class Out>
MDATES_ALWAYS_INLINE std::uint64_t answer_in_batches(const char* p, const char* end,
                                                     const operation::Settings& settings, Out& out,
                                                     block_answers::Problems& problems)
{
    // Their places taken once, as any pointers: the compiler would find
    // them again from the thread's base at their uses in the loop, about
    // ten instructions a line in their normal form.
    std::uint32_t* starts = window_starts;
    char* normal_text = normal_lines + padding::kFront;
    asm("" : "+r"(starts), "+r"(normal_text));
    std::uint32_t* const normal_starts = starts + kWindow + 8;
    const char* const normal = normal_text;
    const shape_table::Table& shapes = shape_table::kTable;
    bool crowded = true;         // of lines, the last window
    normal_form::Kind form = normal_form::Kind::none;  // of the last window, as the batch read it
    std::uint64_t number = 0;
    while (p != end) {
        const char* const window_end = static_cast<std::size_t>(end - p) > kWindow ? p + kWindow : end;
        const std::size_t lines = line_starts::find_starts(p, window_end, starts, crowded);
        if (lines == 0) {  // the last line, with no line feed, or one longer than a window
            p = block_loop::answer_line<Lines>(p, end, settings, out, problems, ++number);
            continue;
        }
        // The lines as the batch reads them: as they are, or in their normal
        // form (of the kind `form`) from the first batch that leaves a line
        // in a window worth it, and in the windows after it, which are
        // nearly always alike.
        auto to_normal_form = [&](std::size_t from) {
            char* to = normal_text + (from == 0 ? 0 : normal_starts[from]);
            auto each = [&](auto write_line) {
                for (std::size_t k = from; k < lines; ++k) {
                    normal_starts[k] = static_cast<std::uint32_t>(to - normal);
                    to = write_line(p + starts[k], starts[k + 1] - starts[k] - 1, to);
                }
                normal_starts[lines] = static_cast<std::uint32_t>(to - normal);
            };
            // A line longer than the reader lets a line be is an error
            // whatever its normal form: such a window is made a line at a
            // time, where a line of 64 bytes or more has none.
            auto longest = [&] {
                std::uint32_t most = 0;
                for (std::size_t k = from; k < lines; ++k) most = std::max(most, starts[k + 1] - starts[k]);
                return most - 1;
            };
            if (form == normal_form::Kind::blanks && kWhole && longest() <= LineReader::kMaxLine) {
                // The text at once, then its lines' starts, as the window's.
                const auto at = static_cast<std::uint32_t>(to - normal);
                char* const first = to;
                to = normal_form::write_lines(p + starts[from], starts[lines] - starts[from], first);
                bool crowded_form = crowded;  // the window's own guess is left to the next window
                line_starts::find_starts(first, to, normal_starts + from, crowded_form);
                if (at != 0)
                    for (std::size_t k = from; k <= lines; ++k) normal_starts[k] += at;
            } else if (form == normal_form::Kind::blanks) {
                each([](const char* q, std::uint32_t n, char* o) { return normal_form::write_line(q, n, o); });
            } else {
                each([](const char* q, std::uint32_t n, char* o) { return normal_form::write_line_end(q, n, o); });
            }
            std::memset(to, 0, padding::kBack);
        };
        const char* base = p;
        const std::uint32_t* base_starts = starts;
        // A window of the shorter form is looked at again when its batch
        // leaves a line: it may hold blanks that the first did not.
        bool looked = form == normal_form::Kind::blanks;
        if (form != normal_form::Kind::none) {
            to_normal_form(0);
            base = normal;
            base_starts = normal_starts;
        }
        // Line k by the path of a single line in its normal form, where
        // the window has one: its answer written at `at`, which moves past it.
        auto by_normal_form = [&](std::size_t k, char*& at) {
            if (base != normal) return false;
            char* result = at;
            if (!Lines::answer(normal + normal_starts[k], normal + normal_starts[lines], result, settings)) return false;
            at = result;
            return true;
        };
        // Each batch is read before the one before it is answered, so
        // that the reading overlaps the arithmetic of the other.
        constexpr std::size_t kLines = batch::kLines;
        constexpr std::uint32_t kLook = 512;
        batch::Read reads[2];
        batch::Read* read = &reads[0];  // the lines from i
        batch::Read* ahead = &reads[1];
        std::size_t i = 0;
        if (kLines <= lines) batch::read(shapes, base, base_starts, *read);
        for (; i + kLines <= lines; i += kLines) {
            if (i + 2 * kLines <= lines) batch::read(shapes, base, base_starts + i + kLines, *ahead);
            // A line the batch does not take, answered by the path of a
            // single line in its place: in its normal form where the batch
            // read that, else, or when that path leaves it, as it is; and
            // one of a date off the calendar by the general path at once.
            bool left = false;
            auto alone = [&](unsigned k, char* at, bool off_calendar) {
                left = true;
                const std::size_t line = i + k;
                if (!off_calendar && by_normal_form(line, at)) return at;
                out.commit(at);
                const std::string_view text(p + starts[line], starts[line + 1] - starts[line] - 1);
                if (off_calendar) block_loop::answer_generally(text, settings, out, problems, number + k + 1);
                else block_loop::answer_line<Lines>(text, settings, out, problems, number + k + 1);
                return out.room(batch::kRoom);
            };
            out.commit(batch::answer(*read, out.room(batch::kRoom), settings, alone));
            number += kLines;
            std::swap(read, ahead);
            if (left && !looked) {
                // Whether the window is worth its normal form, by this
                // batch's lines and those after them to kLook bytes:
                // lines of one form come together, and a look at the whole
                // window cost a plain file with a bad line in each window
                // some 18 instructions a line.
                looked = true;
                const std::size_t next = i + kLines;
                const std::uint32_t look_end = std::min(starts[lines], starts[i] + kLook);
                const normal_form::Kind needed =
                    next < lines ? normal_form::kind(p + starts[i], p + look_end) : normal_form::Kind::none;
                if (needed > form) {
                    if (base != normal) normal_starts[next] = 0;  // else over the shorter form from there
                    form = needed;
                    to_normal_form(next);
                    base = normal;
                    base_starts = normal_starts;
                    if (next + kLines <= lines) batch::read(shapes, base, base_starts + next, *read);  // again
                }
            }
        }
        // The lines after the last batch, in their normal form too where
        // the window has it: as they stand, they would be the general path's.
        for (; i < lines; ++i) {
            ++number;
            char* at = out.room(operation::kMaxResult + 1);
            if (by_normal_form(i, at)) out.commit(at);
            else block_loop::answer_line<Lines>(p + starts[i], end, settings, out, problems, number);
        }
        p += starts[lines];
    }
    return number;
}

// Flattened: the loop, generic, is compiled into it for AVX2 with all it
// calls, which a loop kept generic could not inline.
template <bool kWhole, class Out>
[[gnu::flatten]] std::uint64_t answer_block(const char* begin, const char* end, const operation::Settings& settings,
                                            Out& out, block_answers::Problems& problems)
{
    return answer_in_batches<kWhole>(begin, end, settings, out, problems);
}

const char* answer_line(const char* p, const char* limit, char*& out, const operation::Settings& settings) noexcept
{
    return Lines::answer(p, limit, out, settings);
}

MDATES_END_AVX2

}  // namespace

const Kernel kAvx2{"avx2", instruction_sets::has_avx2, answer_line, answer_block<false, OutputBuffer>,
                   answer_block<false, block_answers::Held>};
const Kernel kAvx512{"avx512", instruction_sets::has_avx512, answer_line, answer_block<true, OutputBuffer>,
                     answer_block<true, block_answers::Held>};

}  // namespace kernels

#endif
