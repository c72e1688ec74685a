// The lines of files with formats, read and answered at once, one at a
// time: DATE alone, DATE COUNT (the COUNT plain or with units) and
// DATE DATE, each date read by the formats of -i in turn or in the shapes
// of the fast reader of dates (padded_date.h), one blank (space or tab)
// between the fields, nothing around them but a CR before the line feed.
// Any other line, and one that gives no result, is the general path's
// (operation.h), which gives every result and message; where both answer,
// they give the same text (tested, and fuzzed).
//
// The kernels write D.M.Y and ISO dates only, read no format and leave a
// date alone to the general path: a block goes this way instead with -F or
// -i, and when its first line is one field, as a file of dates to convert
// has on every line (takes_block).
#pragma once

#include "block_answers.h"
#include "kernels/instruction_sets.h"
#include "line_reader.h"
#include "operation.h"
#include "padded_date.h"
#include "result_text.h"
#include "settings.h"
#include "text_bytes.h"
#include "unit_text.h"

#include <mdates/compiler.h>
#include <mdates/date_format.h>
#include <mdates/date_text.h>

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace format_lines {

namespace detail {

using text_bytes::is_blank;

// The end of the line at p: its line feed, or `end` for the last line of
// a block that has none. Most lines end within sixteen bytes, which are
// read at once (padding::kBack of them are readable past `end`).
MDATES_ALWAYS_INLINE const char* line_end(const char* p, const char* end) noexcept
{
#ifdef MDATES_SSE2
    static_assert(16 <= padding::kBack);
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    const auto feeds = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8('\n'))));
    if (feeds != 0) [[likely]] {
        const char* const feed = p + std::countr_zero(feeds);
        return feed < end ? feed : end;
    }
    if (end - p <= 16) return end;
#endif
    const void* const feed = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
    return feed ? static_cast<const char*>(feed) : end;
}

// A date at p by the formats of -i, as the general path reads it; p moves
// past it. A blank or the end follows it.
MDATES_ALWAYS_INLINE bool read_by_formats(const char*& p, const char* end, const operation::Settings& settings,
                                          Tdmy& date, std::uint32_t& read_by,
                                          date_text::FieldWidths& widths) noexcept
{
    if (settings.input_formats.empty()) return false;
    date_text::FormatRead r;
    if (!operation::detail::read_by_formats(p, end, operation::detail::Room::padded, settings, r, read_by))
        return false;
    date = r.date;
    widths = r.widths;
    return true;
}

// A date at p in a shape of the fast reader that a blank or the end
// follows; p moves past it.
MDATES_ALWAYS_INLINE bool read_shape(const char*& p, const char* end, date_text::DateRead& read) noexcept
{
    const char* q = p;
    if (!padded_date::read(q, end, read) || (q != end && !is_blank(*q))) return false;
    p = q;
    return true;
}

// The first date of a line, and how it was given, as an Operation holds
// them.
struct First {
    Tdmy date;
    date_text::Format format;
    std::uint32_t read_by = 0;
    date_text::FieldWidths widths{};
};

MDATES_ALWAYS_INLINE bool read_first(const char*& p, const char* end, const operation::Settings& settings,
                                     First& first) noexcept
{
    if (read_by_formats(p, end, settings, first.date, first.read_by, first.widths)) {
        first.format = date_text::Notation::dmy;
        return true;
    }
    date_text::DateRead read;
    if (!read_shape(p, end, read)) return false;
    first.date = read.date;
    first.format = read.format();
    return true;
}

// The date alone, as operation::write_result writes it.
MDATES_ALWAYS_INLINE char* write_alone(char* out, const First& first, const operation::Settings& settings) noexcept
{
    if (!settings.lenient && !mdates::is_valid(first.date)) return nullptr;
    return operation::detail::write_moved(out, first.date, first.format, first.read_by, first.widths, settings);
}

// The second field at p, a date or a COUNT that the end follows, and the
// result: out of line, so that a file of dates alone keeps the loop's
// state in registers.
MDATES_NOINLINE inline char* answer_second(const char* p, const char* end, char* out, const First& first,
                                           const operation::Settings& settings) noexcept
{
    using Kind = operation::Operation::Kind;
    operation::Operation op;
    op.date = first.date;
    op.format = first.format;
    op.read_by = first.read_by;
    op.widths = first.widths;
    // A date by a format of -i, which may take what looks like a COUNT;
    // then a date or a COUNT, the one more likely tried first: with -u a
    // date, as such files are of intervals, else a COUNT.
    const char* const second = p;
    std::uint32_t unused_read_by;  // an interval is a number
    date_text::FieldWidths unused_widths;
    if (read_by_formats(p, end, settings, op.other, unused_read_by, unused_widths) && p == end) {
        op.kind = Kind::interval;
        return operation::write_result(out, op, settings);
    }
    p = second;
    date_text::DateRead other;
    const bool interval_first = settings.units.any();
    if (interval_first && read_shape(p, end, other) && p == end) {
        op.kind = Kind::interval;
        op.other = other.date;
        return operation::write_result(out, op, settings);
    }
    p = second;
    const unit_text::CountRead count = unit_text::read_count_from(p, end);
    if (!count.error && p == end) {
        // Lenient, a count of days has 32 bits, and one that has not is no
        // count: the general path says so.
        if (settings.lenient && !count.calendar && (count.days < INT32_MIN || count.days > INT32_MAX))
            return nullptr;
        op.kind = Kind::shift;
        op.months = count.months;
        op.calendar = count.calendar;
        op.count = count.days;
        return operation::write_result(out, op, settings);
    }
    p = second;
    if (!interval_first && read_shape(p, end, other) && p == end) {
        op.kind = Kind::interval;
        op.other = other.date;
        return operation::write_result(out, op, settings);
    }
    return nullptr;
}

}  // namespace detail

// Whether the block from begin to end goes this way: with -F or -i, or
// when its first line (within its first 64 bytes) holds one field and
// nothing else but blanks and a CR.
inline bool takes_block(const char* begin, const char* end, const operation::Settings& settings) noexcept
{
    using detail::is_blank;
    if (settings.formats()) return true;
    const char* const stop = end - begin > 64 ? begin + 64 : end;
    const char* p = begin;
    while (p != stop && is_blank(*p)) ++p;
    const char* const field = p;
    while (p != stop && !is_blank(*p) && *p != '\n' && *p != '\r') ++p;
    if (p == field) return false;
    while (p != stop && (is_blank(*p) || *p == '\r')) ++p;
    return p == end || (p != stop && *p == '\n');
}

// The line from p to line_end (its line feed, or the end of a last line
// that has none), when it is of a shape above and gives a result: writes
// its result at out and returns the end of it. Null when it does not, the
// line being the general path's; what was written at out is then of no
// account. p must be in padded text (line_reader.h); out has room for
// operation::result_room(settings).
MDATES_ALWAYS_INLINE char* answer(const char* p, const char* line_end, char* out,
                                  const operation::Settings& settings) noexcept
{
    using detail::is_blank;
    const char* end = line_end;
    if (end != p && end[-1] == '\r') --end;
    // The general path says that a line is too long; blanks in a format
    // could take any number of them.
    if (static_cast<std::size_t>(end - p) > LineReader::kMaxLine) return nullptr;
    // Where the general path, which skips blanks, starts each field.
    if (p == end || is_blank(*p)) return nullptr;
    detail::First first;
    if (!detail::read_first(p, end, settings, first)) return nullptr;
    if (p == end) return detail::write_alone(out, first, settings);
    if (++p == end || is_blank(*p)) return nullptr;
    // A copy, so that only this way makes the first date's place in memory.
    const detail::First copy = first;
    return detail::answer_second(p, end, out, copy, settings);
}

// The lines of a block, as block_answers::answer answers them: each by
// answer above, else by the general path, with the problems of the lines
// it gives numbered from 1 in the block; returns their number.
template <class Out>
std::uint64_t answer_block(const char* p, const char* end, const operation::Settings& settings, Out& out,
                           block_answers::Problems& problems)
{
    const std::size_t room = operation::result_room(settings);
    std::uint64_t number = 0;
    while (p != end) {
        ++number;
        const char* const line_end = detail::line_end(p, end);
        char* const at = out.room(room);
        if (char* const written = answer(p, line_end, at, settings)) [[likely]] {
            *written = '\n';
            out.commit(written + 1);
        } else if (const diagnostics::Problem problem = block_answers::general_line(
                       std::string_view(p, static_cast<std::size_t>(line_end - p)), settings, out)) {
            problems.add(number, problem);
        }
        p = line_end == end ? end : line_end + 1;
    }
    return number;
}

}  // namespace format_lines
