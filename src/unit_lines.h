// The lines of files with calendar units, read and answered at once, one
// at a time: DATE COUNT, the COUNT plain or with units (2011-02-01 +1m),
// and DATE DATE, in days or in the units of -u; the dates in the shapes of
// date_text's fast reader, one blank (space or tab) between, nothing
// around. Any other line, and one that gives no result, is the general
// path's (operation.h), which gives every result and message; where both
// answer, they give the same text (tested, and fuzzed).
//
// The kernels know neither units nor -u, and their lines of other shapes
// are answered slowly there (each tried by a kernel's fast paths before the
// general path): a block goes this way instead when -u is given and when
// its first line has a unit's letter, as a file of unit shifts has on every
// line (takes_block).
#pragma once

#include "operation.h"
#include "padded_date.h"
#include "result_text.h"
#include "text_bytes.h"
#include "unit_text.h"

#include <mdates/compiler.h>
#include <mdates/date_text.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unit_lines {

namespace detail {

using text_bytes::is_blank;

// The line ends at p: its line feed, or the end of the last line.
MDATES_ALWAYS_INLINE const char* next_line(const char* p, const char* limit, char* end, char*& out) noexcept
{
    if (!end || (p != limit && *p != '\n')) return nullptr;
    *end = '\n';
    out = end + 1;
    return p == limit ? p : p + 1;
}

MDATES_ALWAYS_INLINE const char* shift(const date_text::DateRead& first, const unit_text::CountRead& count,
                                       const char* p, const char* limit, char*& out,
                                       const operation::Settings& settings) noexcept
{
    if (!settings.lenient || count.calendar)
        return next_line(p, limit,
                         operation::detail::write_calendar_shift(out, first.date, first.format(), count.months,
                                                                 count.days, settings),
                         out);
    // Lenient, a count of days has 32 bits, and one that has not is no
    // count: the general path says so.
    if (count.days < INT32_MIN || count.days > INT32_MAX) return nullptr;
    operation::Operation op;
    op.kind = operation::Operation::Kind::shift;
    op.date = first.date;
    op.format = first.format();
    op.count = count.days;
    return next_line(p, limit, operation::write_result(out, op, settings), out);
}

MDATES_ALWAYS_INLINE const char* interval(const date_text::DateRead& first, const date_text::DateRead& other,
                                          const char* p, const char* limit, char*& out,
                                          const operation::Settings& settings) noexcept
{
    if (p != limit && *p != '\n') return nullptr;
    if (settings.units.any())
        return next_line(p, limit, operation::detail::write_span(out, first.date, other.date, settings), out);
    operation::Operation op;
    op.kind = operation::Operation::Kind::interval;
    op.date = first.date;
    op.other = other.date;
    return next_line(p, limit, operation::write_result(out, op, settings), out);
}

}  // namespace detail

// Whether the block from begin to end goes this way: with -u, or when its
// first line (its first 64 bytes) holds one of the letters y m w d.
inline bool takes_block(const char* begin, const char* end, const operation::Settings& settings) noexcept
{
    if (settings.units.any()) return true;
    for (const char* p = begin; p != end && p != begin + 64 && *p != '\n'; ++p)
        if (unit_text::is_unit(*p)) return true;
    return false;
}

// The line at p, ending before `limit`, when it is of a shape above and
// gives a result: writes its result and line feed at out and returns the
// start of the next line. Null when it does not, the line being the
// general path's; what was written at out is then of no account. p must
// be in padded text (line_reader.h); out room for
// operation::kMaxResult + 1.
MDATES_ALWAYS_INLINE const char* answer(const char* p, const char* limit, char*& out,
                                        const operation::Settings& settings) noexcept
{
    using namespace detail;
    date_text::DateRead first;
    if (!padded_date::read(p, limit, first) || p == limit || !detail::is_blank(*p)) return nullptr;
    // A date or a COUNT, the one more likely tried first: with -u a date,
    // as such files are of intervals, else a COUNT.
    const char* const second = ++p;
    date_text::DateRead other;
    const bool interval_first = settings.units.any();
    if (interval_first && padded_date::read(p, limit, other)) return interval(first, other, p, limit, out, settings);
    const unit_text::CountRead count = unit_text::read_count_from(p, limit);
    if (!count.error && (p == limit || *p == '\n')) return shift(first, count, p, limit, out, settings);
    p = second;
    if (!interval_first && padded_date::read(p, limit, other)) return interval(first, other, p, limit, out, settings);
    return nullptr;
}

}  // namespace unit_lines
