// A date read from text and written to text, in two notations:
//
//   d.m.y       three optionally signed decimal 32-bit integers joined by
//               dots, as the dialogue shows a date: 1.2.2011, 31.4.2011,
//               1.1.-44, -5.5.2011, +5.5.2011;
//   YYYY-MM-DD  the calendar date of ISO 8601: a year of at least four
//               digits, with a sign before a negative one (-0044-03-15; year
//               0 is 0000, as in ISO's own numbering, which has a year 0
//               like this calendar) or optionally a plus; then a two-digit
//               month and a two-digit day. Fields out of range are read as
//               they stand (2011-04-31, 2011-13-01, 2011-00-00).
//
// Reading takes the whole text or nothing, and says why when it is nothing.
// No locale, no allocation; everything is inline and constexpr, for the
// millions of dates a second of a file of operations.
#pragma once

#include "mdates.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace date_text {

enum class Notation : std::uint8_t { dmy, iso };

// Why a text is no date or number, as a message can show it after the text.
namespace reason {
inline constexpr const char* empty = "nothing there";
inline constexpr const char* form = "expected D.M.Y or YYYY-MM-DD";
inline constexpr const char* range = "a field past the 32-bit range";
inline constexpr const char* iso_year = "an ISO year needs at least four digits";
inline constexpr const char* iso_field = "an ISO month and day need two digits each";
inline constexpr const char* trailing = "text after the date";
inline constexpr const char* number = "expected a whole decimal number";
inline constexpr const char* number_range = "past the 32-bit range";
}  // namespace reason

struct DateRead {
    Tdmy date{};
    Notation notation = Notation::dmy;
    const char* error = nullptr;  // null when the text is a date
};

struct NumberRead {
    std::int32_t value = 0;
    const char* error = nullptr;  // null when the text is a number
};

// Enough for any date in either notation: three fields of a sign and ten
// digits, and two separators.
inline constexpr std::size_t kMaxDateText = 35;

constexpr bool is_digit(char c) noexcept { return static_cast<unsigned char>(c - '0') < 10; }

// An optionally signed run of decimal digits from p on, as far as it goes:
// the first field of a date, or a number, with what follows left to the
// caller.
struct NumberField {
    const char* end;      // just past the digits
    std::int64_t value;   // meaningful when in_range
    std::size_t digits;   // leading zeros included
    bool in_range;        // a 32-bit value
};

constexpr NumberField scan_number(const char* p, const char* end) noexcept
{
    bool negative = false;
    if (p != end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    const char* const first = p;
    // Past 19 digits the value wraps, harmlessly: it is out of range then.
    std::uint64_t v = 0;
    for (; p != end; ++p) {
        const unsigned digit = static_cast<unsigned char>(*p) - unsigned{'0'};
        if (digit > 9) break;
        v = v * 10 + digit;
    }
    const auto digits = static_cast<std::size_t>(p - first);
    // Nine digits always fit; with more, leading zeros do not count.
    bool fits = true;
    if (digits > 9) {
        const char* significant = first;
        while (significant != p && *significant == '0') ++significant;
        fits = p - significant <= 10 && v <= (negative ? std::uint64_t{1} << 31 : INT32_MAX);
    }
    const auto value = static_cast<std::int64_t>(v);
    return NumberField{p, negative ? -value : value, digits, fits};
}

namespace detail {

// "00" to "99", two characters a number.
inline constexpr char kPairs[201] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

inline constexpr std::uint32_t kPowersOf10[10] = {1,      10,      100,      1000,      10000,
                                                   100000, 1000000, 10000000, 100000000, 1000000000};

// From the number of bits: 1233 / 4096 is just above log10(2), so the
// estimate is the length or one short of it, which one comparison settles.
constexpr std::size_t decimal_length(std::uint32_t v) noexcept
{
    const auto estimate = static_cast<std::size_t>(std::bit_width(v | 1) * 1233) >> 12;
    return estimate + ((v | 1) >= kPowersOf10[estimate]);  // 0 has one digit too
}

// Written from the end, two digits at a time.
constexpr char* write_unsigned(char* out, std::uint32_t v) noexcept
{
    char* const end = out + decimal_length(v);
    char* p = end;
    while (v >= 100) {
        const std::uint32_t pair = v % 100 * 2;
        v /= 100;
        *--p = kPairs[pair + 1];
        *--p = kPairs[pair];
    }
    if (v >= 10) {
        *--p = kPairs[v * 2 + 1];
        *--p = kPairs[v * 2];
    } else {
        *--p = static_cast<char>('0' + v);
    }
    return end;
}

constexpr std::uint32_t magnitude(std::int32_t v) noexcept
{
    return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}

constexpr char* write_two_digits(char* out, std::uint32_t v) noexcept
{
    out[0] = kPairs[v * 2];
    out[1] = kPairs[v * 2 + 1];
    return out + 2;
}

constexpr DateRead failed(const char* why, Notation notation = Notation::dmy) noexcept
{
    DateRead r;
    r.notation = notation;
    r.error = why;
    return r;
}

// After the day and its '.': "m.y"; p moves past the year.
constexpr DateRead read_dmy(const char*& p, const char* end, const NumberField& day) noexcept
{
    const NumberField month = scan_number(p, end);
    if (month.digits == 0 || month.end == end || *month.end != '.') return failed(reason::form);
    const NumberField year = scan_number(month.end + 1, end);
    if (year.digits == 0) return failed(reason::form);
    if (!day.in_range || !month.in_range || !year.in_range) return failed(reason::range);
    p = year.end;
    DateRead r;
    r.date = Tdmy{static_cast<std::int32_t>(day.value), static_cast<std::int32_t>(month.value),
                  static_cast<std::int32_t>(year.value)};
    return r;
}

// After the year and its '-': "MM-DD"; p moves past the day.
constexpr DateRead read_iso(const char*& p, const char* end, const NumberField& year) noexcept
{
    if (year.digits < 4) return failed(reason::iso_year, Notation::iso);
    if (end - p < 5 || !is_digit(p[0]) || !is_digit(p[1]) || p[2] != '-' || !is_digit(p[3]) || !is_digit(p[4]))
        return failed(reason::iso_field, Notation::iso);
    if (!year.in_range) return failed(reason::range, Notation::iso);
    DateRead r;
    r.notation = Notation::iso;
    r.date = Tdmy{(p[3] - '0') * 10 + (p[4] - '0'), (p[0] - '0') * 10 + (p[1] - '0'),
                  static_cast<std::int32_t>(year.value)};
    p += 5;
    return r;
}

}  // namespace detail

// A date in either notation whose first field, at p, is already scanned,
// read as far as it goes: p moves past it, and what follows is the
// caller's. A first field followed by '.' is d.m.y, one followed by '-' the
// ISO year.
constexpr DateRead read_date_after(const NumberField& first, const char*& p, const char* end) noexcept
{
    using namespace detail;
    if (first.digits == 0 || first.end == end) return failed(reason::form);
    const char* rest = first.end + 1;
    DateRead r = *first.end == '.'   ? read_dmy(rest, end, first)
                 : *first.end == '-' ? read_iso(rest, end, first)
                                     : failed(reason::form);
    if (!r.error) p = rest;
    return r;
}

namespace detail {

// One to nine digits at p, with no sign: always a 32-bit value. The number
// of digits, or 0 when there are none or more than nine.
constexpr std::size_t plain_digits(const char* p, const char* end, std::uint32_t& v) noexcept
{
    v = 0;
    std::size_t n = 0;
    for (; n < 10 && p + n != end; ++n) {
        const unsigned digit = static_cast<unsigned char>(p[n]) - unsigned{'0'};
        if (digit > 9) break;
        v = v * 10 + digit;
    }
    return n < 10 ? n : 0;
}

constexpr bool two_digits(const char* p, std::uint32_t& v) noexcept
{
    if (!is_digit(p[0]) || !is_digit(p[1])) return false;
    v = static_cast<std::uint32_t>((p[0] - '0') * 10 + (p[1] - '0'));
    return true;
}

// The shapes that nearly every date has, read in one pass with nothing to
// check for range: d.m.y with unsigned fields of at most nine digits, and
// YYYY-MM-DD with an unsigned year of four to nine. Anything else, false,
// and p unmoved, for the general reader; what either reads is the same.
constexpr bool read_plain_date(const char*& p, const char* end, DateRead& r) noexcept
{
    std::uint32_t first, second, third;
    const std::size_t n = plain_digits(p, end, first);
    if (n == 0 || p + n == end) return false;
    const char* q = p + n + 1;
    if (p[n] == '.') {
        const std::size_t m = plain_digits(q, end, second);
        if (m == 0 || q + m == end || q[m] != '.') return false;
        const char* y = q + m + 1;
        const std::size_t k = plain_digits(y, end, third);
        if (k == 0) return false;
        r.date = Tdmy{static_cast<std::int32_t>(first), static_cast<std::int32_t>(second),
                      static_cast<std::int32_t>(third)};
        r.notation = Notation::dmy;
        p = y + k;
        return true;
    }
    if (p[n] != '-' || n < 4 || end - q < 5 || q[2] != '-' || !two_digits(q, second) || !two_digits(q + 3, third))
        return false;
    r.date = Tdmy{static_cast<std::int32_t>(third), static_cast<std::int32_t>(second), static_cast<std::int32_t>(first)};
    r.notation = Notation::iso;
    p = q + 5;
    return true;
}

}  // namespace detail

// A date in either notation at p, read as far as it goes.
constexpr DateRead read_date_from(const char*& p, const char* end) noexcept
{
    DateRead r;
    if (detail::read_plain_date(p, end, r)) return r;
    return read_date_after(scan_number(p, end), p, end);
}

// The whole text as a date in either notation.
constexpr DateRead read_date(std::string_view text) noexcept
{
    if (text.empty()) return detail::failed(reason::empty);
    const char* p = text.data();
    const char* const end = p + text.size();
    DateRead r = read_date_from(p, end);
    if (!r.error && p != end) {
        // Digits go on past a two-digit ISO day: the day has too many.
        r.error = r.notation == Notation::iso && is_digit(*p) ? reason::iso_field : reason::trailing;
    }
    return r;
}

// The whole text as an optionally signed decimal 32-bit integer.
constexpr NumberRead read_number(std::string_view text) noexcept
{
    const char* const end = text.data() + text.size();
    const NumberField f = scan_number(text.data(), end);
    NumberRead r;
    if (f.digits == 0 || f.end != end) r.error = reason::number;
    else if (!f.in_range) r.error = reason::number_range;
    else r.value = static_cast<std::int32_t>(f.value);
    return r;
}

// A signed decimal integer at its natural width; returns the end.
constexpr char* write_number(char* out, std::int32_t v) noexcept
{
    if (v < 0) *out++ = '-';
    return detail::write_unsigned(out, detail::magnitude(v));
}

// The date in the notation asked for, at most kMaxDateText characters;
// returns the end. ISO has no room for a negative month or day, nor for one
// of three digits or more, which only out-of-range input gives: such a date
// is written as d.m.y, which reads back as the same date.
constexpr char* write_date(char* out, Tdmy t, Notation notation) noexcept
{
    using namespace detail;
    const bool iso_fits = static_cast<std::uint32_t>(t.m) < 100 && static_cast<std::uint32_t>(t.d) < 100;
    if (notation == Notation::iso && iso_fits) {
        if (t.y < 0) *out++ = '-';
        const std::uint32_t year = magnitude(t.y);
        for (std::uint32_t pad = 1000; pad > year && pad > 1; pad /= 10) *out++ = '0';
        out = write_unsigned(out, year);
        *out++ = '-';
        out = write_two_digits(out, static_cast<std::uint32_t>(t.m));
        *out++ = '-';
        return write_two_digits(out, static_cast<std::uint32_t>(t.d));
    }
    out = write_number(out, t.d);
    *out++ = '.';
    out = write_number(out, t.m);
    *out++ = '.';
    return write_number(out, t.y);
}

}  // namespace date_text
