// The single-line kernel, generic over the classifier of a line's bytes
// (line_bytes.h): the common shapes of a line of a file, read and answered
// at once:
//   D.M.Y D.M.Y, D.M.Y YYYY-MM-DD, YYYY-MM-DD D.M.Y, YYYY-MM-DD YYYY-MM-DD,
//   D.M.Y COUNT, YYYY-MM-DD COUNT,
// with a day and a month of one or two digits, a year of one to ten digits
// (four or more in ISO) with an optional sign, a COUNT of at most sixteen
// digits with an optional sign, one blank (space or tab) between, nothing
// around, dates of the calendar, and the whole line within 31 bytes and
// its line feed. The masks of the line's first 32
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

// The number of `length` digits, 1 to 16, that end at p + e: eight at a
// time, in two loads.
MDATES_ALWAYS_INLINE std::uint64_t digits_ending_at(const char* p, std::size_t e, std::size_t length) noexcept
{
    if (length <= 8) return text_bytes::eight_digits_ending_at(p, e, length);
    return std::uint64_t{text_bytes::eight_digits_ending_at(p, e - 8, length - 8)} * 100000000 +
           text_bytes::eight_digits_ending_at(p, e, 8);
}

constexpr bool is_sign(char c) noexcept { return c == '-' || c == '+'; }

// A year of `digits` digits, 1 to 10, ending at p + e, with its sign, into
// year: false when it is past the 32 bits of a field.
MDATES_ALWAYS_INLINE bool read_year(const char* p, std::size_t e, std::size_t digits, bool negative,
                                    std::int32_t& year) noexcept
{
    if (digits - 1 >= 10) return false;
    const std::int64_t v = static_cast<std::int64_t>(digits_ending_at(p, e, digits));
    if (v > std::int64_t{INT32_MAX} + negative) return false;
    year = static_cast<std::int32_t>(negative ? -v : v);
    return true;
}

// A date whose fields end at the next stops, from `from` on; `end` moves
// past it. Narrow, the shapes nearly every date has: YYYY-MM-DD with a
// year of four digits, D.M.Y with a day and a month of one or two digits
// and a year of one to four. Wide: YYYY-MM-DD with a year of four digits
// or more, up to ten, and D.M.Y with a year of one to ten, each year signed
// or not.
template <bool kWide>
MDATES_ALWAYS_INLINE bool read_date(const char* p, std::size_t from, Stops& stops, Tdmy& date,
                                    date_text::Format& format, std::size_t& end) noexcept
{
    std::size_t e1 = stops.next();
    const bool signed_year = kWide && e1 == from && is_sign(p[from]);  // only an ISO year has a sign first
    if (signed_year) e1 = stops.next();
    const std::size_t digits_from = from + signed_year;
    const std::size_t e2 = stops.next();
    std::size_t e3 = stops.next();
    const std::size_t l1 = e1 - digits_from, l2 = e2 - e1 - 1;
    if (p[e1] == '-') {  // YYYY-MM-DD
        const std::size_t l3 = e3 - e2 - 1;
        end = e3;
        if ((kWide ? l1 < 4 : l1 != 4) || l2 != 2 || l3 != 2 || p[e2] != '-') return false;
        if constexpr (kWide) {
            if (!read_year(p, e1, l1, signed_year && p[from] == '-', date.y)) return false;
            format = date_text::Format(date_text::Notation::iso, false,
                                       l1 > 4 ? date_text::detail::kept_year_digits(
                                                    date_text::detail::at_most_kept(l1), p[digits_from])
                                              : 0);
        } else {
            date.y = static_cast<std::int32_t>(text_bytes::four_digits_ending_at(p, e1, 4));
            format = date_text::Notation::iso;
        }
        date.d = static_cast<std::int32_t>(one_or_two_ending_at(p, e3, 2));
        date.m = static_cast<std::int32_t>(one_or_two_ending_at(p, e2, 2));
        return true;
    }
    if (signed_year || p[e1] != '.' || p[e2] != '.' || l1 - 1 >= 2 || l2 - 1 >= 2) return false;
    // The year, with its sign.
    const bool year_sign = kWide && e3 == e2 + 1 && is_sign(p[e3]);
    if (year_sign) e3 = stops.next();
    const std::size_t year_from = e2 + 1 + year_sign, l3 = e3 - year_from;
    end = e3;
    if constexpr (kWide) {
        if (!read_year(p, e3, l3, year_sign && p[e2 + 1] == '-', date.y)) return false;
    } else {
        if (l3 - 1 >= 4) return false;
        date.y = static_cast<std::int32_t>(text_bytes::four_digits_ending_at(p, e3, l3));
    }
    date.d = static_cast<std::int32_t>(one_or_two_ending_at(p, e1, l1));
    date.m = static_cast<std::int32_t>(one_or_two_ending_at(p, e2, l2));
    format = date_text::dmy_format(l1, p[from], l2, p[e1 + 1], date_text::detail::at_most_kept(l3), p[year_from]);
    return true;
}

// The line of `length` bytes at p, whose masks give `stops`, when its
// fields are of the narrow shapes or, kWide, of the wide ones (read_date)
// with a COUNT of up to eight digits or sixteen: as answer below.
template <bool kWide>
MDATES_ALWAYS_INLINE const char* answer_fields(const char* p, std::size_t length, Stops stops, char*& out,
                                               const operation::Settings& settings) noexcept
{
    // The first date, and the blank after it.
    operation::Operation op;
    std::size_t e;
    if (!read_date<kWide>(p, 0, stops, op.date, op.format, e) || !is_blank(p[e]) || e + 1 >= length) return nullptr;
    // A count, signed or not, or a second date.
    const std::size_t from = e + 1;
    Stops ahead = stops;
    const std::size_t first = ahead.next();
    const bool sign = first == from && is_sign(p[from]);
    const std::size_t after = sign ? ahead.next() : first;  // the stop after its first digits
    if (after == length) {  // COUNT
        const std::size_t digits = after - from - sign;
        if (digits - 1 >= (kWide ? 16 : 8)) return nullptr;
        const auto value = static_cast<std::int64_t>(kWide ? digits_ending_at(p, after, digits)
                                                           : text_bytes::eight_digits_ending_at(p, after, digits));
        op.kind = operation::Operation::Kind::shift;
        op.count = sign && p[from] == '-' ? -value : value;
        // Lenient, a count has 32 bits; one that has not is the general
        // path's, which says so.
        if (kWide && settings.lenient && (op.count < INT32_MIN || op.count > INT32_MAX)) return nullptr;
    } else {
        std::size_t end;
        date_text::Format unused;  // an interval is a number
        if ((!kWide && sign) || !read_date<kWide>(p, from, stops, op.other, unused, end) || end != length) return nullptr;
        op.kind = operation::Operation::Kind::interval;
        // Lenient, an interval stops at 2147483647, which the general path
        // writes; of narrow dates, none comes near it.
        if (kWide && settings.lenient && mdates::is_valid(op.date) && mdates::is_valid(op.other) &&
            !operation::within_lenient_interval(op.date, op.other))
            return nullptr;
    }
    if (!mdates::is_valid(op.date) || (op.kind == operation::Operation::Kind::interval && !mdates::is_valid(op.other)))
        return nullptr;
    char* const end = operation::write_valid_result(out, op, settings);
    if (!end) return nullptr;
    *end = '\n';
    out = end + 1;
    return p + length + 1;
}

// The length of the line at p, before its line feed, and the stops of its
// fields: false when its line feed is not within its first 32 bytes, or
// lies past what was read (`limit`).
template <class Bytes>
MDATES_ALWAYS_INLINE bool find_line(const char* p, const char* limit, std::size_t& length, Stops& stops) noexcept
{
    const line_bytes::Masks masks = Bytes::masks(p);
    if (masks.newline == 0) return false;
    length = static_cast<std::size_t>(std::countr_zero(masks.newline));
    if (p + length >= limit) return false;
    stops = Stops{masks.non_digit | ~std::uint64_t{0} << length};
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
    std::size_t length;
    Stops stops;
    if (!find_line<Bytes>(p, limit, length, stops)) return nullptr;
    if (const char* next = answer_fields<false>(p, length, stops, out, settings)) [[likely]]
        return next;
    return answer_fields<true>(p, length, stops, out, settings);
}

// The same, of the wide shapes alone, which hold the narrow ones: for a
// line that a faster path of the narrow shapes has left.
template <class Bytes>
MDATES_ALWAYS_INLINE const char* answer_wide(const char* p, const char* limit, char*& out,
                                             const operation::Settings& settings) noexcept
{
    using namespace detail;
    std::size_t length;
    Stops stops;
    if (!find_line<Bytes>(p, limit, length, stops)) return nullptr;
    return answer_fields<true>(p, length, stops, out, settings);
}

}  // namespace single_line
