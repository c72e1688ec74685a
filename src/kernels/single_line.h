// The single-line kernel, generic over the classifier of a line's bytes
// (line_bytes.h): the common shapes of a line of a file, read and answered
// at once:
//   D.M.Y D.M.Y, D.M.Y YYYY-MM-DD, YYYY-MM-DD D.M.Y, YYYY-MM-DD YYYY-MM-DD,
//   D.M.Y COUNT, YYYY-MM-DD COUNT,
// with a day and a month of one or two digits, a D.M.Y year of one to four,
// a COUNT of at most eight digits with an optional sign, one blank (space
// or tab) between, nothing around, dates of the calendar, and the whole
// line within 31 bytes and its line feed. The masks of the line's first 32
// bytes place every field; each field is read without a branch on its
// length; the result is computed and written at once. Any other line, or a
// date off the calendar, is the general path's (operation.h), which gives
// every result and message; where both answer, they give the same text
// (tested, and fuzzed).
#pragma once

#include "line_bytes.h"
#include "line_reader.h"
#include "operation.h"
#include "result_text.h"
#include "text_bytes.h"

#include <mdates/compiler.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace single_line {

// What a line is read with: its first 32 bytes, from its start, and the
// digit before a field of one digit, which for a line's first field is the
// byte before the line.
inline constexpr std::size_t kReach = 32;
static_assert(kReach <= padding::kBack && 1 <= padding::kFront);

namespace detail {

using text_bytes::is_blank;

// One digit or two ending at p + e, with no branch: the first counts
// tenfold only when there are two.
MDATES_ALWAYS_INLINE std::uint32_t one_or_two_ending_at(const char* p, std::size_t e, std::size_t length) noexcept
{
    const char* const end = p + e;  // the digit before a one-digit field is in the padding
    const auto digit = [end](std::ptrdiff_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(end[i]) - '0'); };
    return digit(-1) + digit(-2) * 10 * static_cast<std::uint32_t>(length - 1);
}

// The places that end the fields, one at a time, lowest first.
struct Stops {
    std::uint64_t bits;

    MDATES_ALWAYS_INLINE std::size_t next() noexcept
    {
        const auto at = static_cast<std::size_t>(std::countr_zero(bits));
        bits &= bits - 1;
        return at;
    }
};

// A date whose fields end at the next three stops, from `from` on; `end`
// moves past it.
MDATES_ALWAYS_INLINE bool read_date(const char* p, std::size_t from, Stops& stops, Tdmy& date,
                                    date_text::Format& format, std::size_t& end) noexcept
{
    const std::size_t e1 = stops.next(), e2 = stops.next(), e3 = stops.next();
    const std::size_t l1 = e1 - from, l2 = e2 - e1 - 1, l3 = e3 - e2 - 1;
    end = e3;
    if (p[e1] == '-') {  // YYYY-MM-DD
        if (l1 != 4 || l2 != 2 || l3 != 2 || p[e2] != '-') return false;
        date = Tdmy{static_cast<std::int32_t>(one_or_two_ending_at(p, e3, 2)),
                    static_cast<std::int32_t>(one_or_two_ending_at(p, e2, 2)),
                    static_cast<std::int32_t>(text_bytes::four_digits_ending_at(p, e1, 4))};
        format = date_text::Notation::iso;
        return true;
    }
    if (p[e1] != '.' || p[e2] != '.' || l1 - 1 >= 2 || l2 - 1 >= 2 || l3 - 1 >= 4) return false;
    date = Tdmy{static_cast<std::int32_t>(one_or_two_ending_at(p, e1, l1)),
                static_cast<std::int32_t>(one_or_two_ending_at(p, e2, l2)),
                static_cast<std::int32_t>(text_bytes::four_digits_ending_at(p, e3, l3))};
    format = date_text::dmy_format(l1, p[from], l2, p[e1 + 1], l3, p[e2 + 1]);
    return true;
}

}  // namespace detail

// The line at p, ending before `limit`, when it is of a common shape:
// writes its result and line feed at out and returns the start of the next
// line. Null when it is not, with nothing written: the line is the general
// path's. out has room for operation::kMaxResult + 1.
template <class Bytes>
MDATES_ALWAYS_INLINE const char* answer(const char* p, const char* limit, char*& out,
                                        const operation::Settings& settings) noexcept
{
    using namespace detail;
    const line_bytes::Masks masks = Bytes::masks(p);
    if (masks.newline == 0) return nullptr;
    const auto length = static_cast<std::size_t>(std::countr_zero(masks.newline));
    if (p + length >= limit) return nullptr;  // a line feed past what was read
    Stops stops{masks.non_digit | ~std::uint64_t{0} << length};

    // The first date, and the blank after it.
    operation::Operation op;
    std::size_t e;
    if (!read_date(p, 0, stops, op.date, op.format, e) || !is_blank(p[e]) || e + 1 >= length) return nullptr;
    // A count, signed or not, or a second date.
    std::size_t from = e + 1;
    const bool sign = p[from] == '-' || p[from] == '+';
    if (sign) {
        const std::size_t at_sign = stops.next();
        if (at_sign != from) return nullptr;
        ++from;
    }
    Stops ahead = stops;
    const std::size_t first = ahead.next();
    if (first == length) {  // COUNT
        const std::size_t digits = first - from;
        if (digits - 1 >= 8) return nullptr;
        const auto value = static_cast<std::int64_t>(text_bytes::eight_digits_ending_at(p, first, digits));
        op.kind = operation::Operation::Kind::shift;
        op.count = p[e + 1] == '-' ? -value : value;
    } else {
        std::size_t end;
        date_text::Format unused;  // an interval is a number
        if (sign || !read_date(p, from, stops, op.other, unused, end) || end != length) return nullptr;
        op.kind = operation::Operation::Kind::interval;
    }
    if (!mdates::is_valid(op.date) || (op.kind == operation::Operation::Kind::interval && !mdates::is_valid(op.other)))
        return nullptr;
    char* const end = operation::write_valid_result(out, op, settings);
    if (!end) return nullptr;
    *end = '\n';
    out = end + 1;
    return p + length + 1;
}

}  // namespace single_line
