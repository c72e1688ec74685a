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
// Reading takes the whole text or nothing, and says why when it is nothing:
//   read_date         the whole text as a date;
//   read_date_from    a date as far as it goes, with what follows left to
//                     the caller;
//   read_number, scan_number  a whole number, and one as far as it goes.
// Writing: write_date in either notation, write_number.
// No locale, no allocation; everything is inline, for the millions of
// dates a second of a file of operations.
#pragma once

#include "compiler.h"
#include "mdates.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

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

// Beyond this many digits a year's leading zeros are not kept.
inline constexpr std::uint8_t kMaxYearDigits = 20;

// How a date is written: its notation, and the padding its text had, so
// that a date moved is written as the date it came from.
struct Format {
    Notation notation = Notation::dmy;
    bool two_digits = false;       // d.m.y: day and month of two digits, 06.02.2011
    std::uint8_t year_digits = 0;  // at least this many digits in the year, zeros first

    constexpr Format() = default;
    constexpr Format(Notation n) noexcept : notation(n) {}  // unpadded
    constexpr Format(Notation n, bool two, std::uint8_t year) noexcept : notation(n), two_digits(two), year_digits(year) {}
};

struct DateRead {
    Tdmy date{};
    Notation notation = Notation::dmy;
    bool two_digits = false;       // a d.m.y day or month with a leading zero
    std::uint8_t year_digits = 0;  // the year's digits, when it has leading zeros (an ISO
                                   // year: more than the four it needs)
    const char* error = nullptr;   // null when the text is a date

    constexpr Format format() const noexcept { return {notation, two_digits, year_digits}; }
};

struct NumberRead {
    std::int32_t value = 0;
    const char* error = nullptr;  // null when the text is a number
};

// Enough for any date in either notation: three fields of a sign and ten
// digits, a year of up to kMaxYearDigits, and two separators.
inline constexpr std::size_t kMaxDateText = 11 + 1 + 11 + 1 + 1 + kMaxYearDigits;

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
    // The sign applied in unsigned arithmetic, which wraps as meant: a
    // signed negation would overflow where the digits come to 2^63 modulo
    // 2^64. The value is the signed digits' modulo 2^64.
    return NumberField{p, static_cast<std::int64_t>(negative ? 0 - v : v), digits, fits};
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

// A number of 0 to 99, of one digit or two with no branch on which: the
// pair's second character always, and before it the first only for two
// digits. One character past the end returned may be written.
constexpr char* write_one_or_two_digits(char* out, std::uint32_t v) noexcept
{
    const std::uint32_t two = v >= 10;
    out[0] = kPairs[v * 2 + 1 - two];
    out[1] = kPairs[v * 2 + 1];
    return out + 1 + two;
}

constexpr DateRead failed(const char* why, Notation notation = Notation::dmy) noexcept
{
    DateRead r;
    r.notation = notation;
    r.error = why;
    return r;
}

// The digits a year keeps when written again (digits up to
// kMaxYearDigits): all of them when it has a leading zero. With no
// branch, as it may vary from line to line.
constexpr std::uint8_t kept_year_digits(std::size_t digits, char first) noexcept
{
    return static_cast<std::uint8_t>(digits * ((digits > 1) & (first == '0')));
}

constexpr std::size_t at_most_kept(std::size_t digits) noexcept { return digits < kMaxYearDigits ? digits : kMaxYearDigits; }

}  // namespace detail

// The format of a D.M.Y date from the lengths and first digits of its
// fields, the year's counted up to kMaxYearDigits: a leading zero is a
// first digit '0' of a field of two digits or more; one in the day or the
// month gives two-digit days and months, one in the year keeps the year's
// digits. Every reader of a date asks this.
constexpr Format dmy_format(std::size_t day, char day_first, std::size_t month, char month_first, std::size_t year,
                            char year_first) noexcept
{
    const bool two = ((day > 1) & (day_first == '0')) | ((month > 1) & (month_first == '0'));
    return Format(Notation::dmy, two, detail::kept_year_digits(year, year_first));
}

namespace detail {

constexpr char first_digit(const NumberField& f) noexcept { return *(f.end - f.digits); }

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
    const Format format = dmy_format(day.digits, first_digit(day), month.digits, first_digit(month),
                                     at_most_kept(year.digits), first_digit(year));
    r.two_digits = format.two_digits;
    r.year_digits = format.year_digits;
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
    if (year.digits > 4) r.year_digits = kept_year_digits(at_most_kept(year.digits), first_digit(year));  // four are ISO's own
    p += 5;
    return r;
}


// A date in either notation whose first field, at p, is already scanned,
// read as far as it goes: p moves past it, and what follows is the
// caller's. A first field followed by '.' is d.m.y, one followed by '-' the
// ISO year.
constexpr DateRead read_date_after(const NumberField& first, const char*& p, const char* end) noexcept
{
    if (first.digits == 0 || first.end == end) return failed(reason::form);
    const char* rest = first.end + 1;
    DateRead r = *first.end == '.'   ? read_dmy(rest, end, first)
                 : *first.end == '-' ? read_iso(rest, end, first)
                                     : failed(reason::form);
    if (!r.error) p = rest;
    return r;
}

}  // namespace detail

// A date in either notation at p, read as far as it goes: p moves past it,
// and what follows is the caller's. The general reader, for any text.
constexpr DateRead read_date_from(const char*& p, const char* end) noexcept
{
    return detail::read_date_after(scan_number(p, end), p, end);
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

namespace detail {

// The digits of v < 10^8, eight of them with leading zeros, as ASCII in a
// 64-bit word whose lowest byte is the first: two halves of four, each
// into two pairs, each into two digits, by multiplications that divide.
constexpr std::uint64_t eight_digits(std::uint32_t v) noexcept
{
    std::uint64_t x = v / 10000 | std::uint64_t{v % 10000} << 32;               // abcd, efgh
    const std::uint64_t hundreds = (x * 10486) >> 20 & 0x0000007f0000007f;     // ab, ef
    x = hundreds | (x - hundreds * 100) << 16;                                  // ab cd, ef gh
    const std::uint64_t tens = (x * 103) >> 10 & 0x000f000f000f000f;           // a c e g
    x = tens | (x - tens * 10) << 8;                                            // a b c d e f g h
    return x + 0x3030303030303030;
}

// A number below 10^8 at its natural width, written as eight bytes at once;
// up to 8 bytes from out may be written.
MDATES_ALWAYS_INLINE char* write_below_10_8(char* out, std::uint32_t v) noexcept
{
    const std::size_t length = decimal_length(v);
    const std::uint64_t digits = eight_digits(v) >> (8 * (8 - length));
    std::memcpy(out, &digits, 8);
    return out + length;
}

// Any 64-bit integer, a digit at a time.
constexpr char* write_long(char* out, std::int64_t v) noexcept
{
    if (v < 0) *out++ = '-';
    std::uint64_t u = v < 0 ? 0u - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    char digits[20];
    std::size_t n = 0;
    do digits[n++] = static_cast<char>('0' + u % 10);
    while ((u /= 10) != 0);
    while (n > 0) *out++ = digits[--n];
    return out;
}

}  // namespace detail

// The same for any 64-bit integer, such as the days between two dates far
// apart; at most 20 characters, and up to 8 bytes past them may be written.
MDATES_ALWAYS_INLINE char* write_number(char* out, std::int64_t v) noexcept
{
    const std::uint64_t magnitude = v < 0 ? 0u - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    if (magnitude < 100000000) [[likely]] {
        *out = '-';
        out += v < 0;
        return detail::write_below_10_8(out, static_cast<std::uint32_t>(magnitude));
    }
    return detail::write_long(out, v);
}

namespace detail {

// A year with at least `digits` digits, zeros first, after its sign. One
// of up to eight digits, zeros included, is one store of eight bytes: up
// to 7 bytes past the end returned may be written, which for a date stay
// within kMaxDateText (its year starts within 25).
constexpr char* write_year(char* out, std::int32_t y, std::size_t digits) noexcept
{
    if (y < 0) *out++ = '-';
    const std::uint32_t year = magnitude(y);
    const std::size_t length = decimal_length(year) > digits ? decimal_length(year) : digits;
    if (length <= 8 && !std::is_constant_evaluated()) {
        const std::uint64_t eight = eight_digits(year) >> (8 * (8 - length));
        std::memcpy(out, &eight, 8);
        return out + length;
    }
    for (std::size_t n = decimal_length(year); n < digits; ++n) *out++ = '0';
    return write_unsigned(out, year);
}

// Any date in any format, a field at a time (see write_date). Out of line,
// though not cold: inlined into write_date, the lines of formats and of
// units, which write only common dates, took some 40 instructions more.
MDATES_NOINLINE constexpr char* write_any_date(char* out, Tdmy t, Format format) noexcept
{
    const bool small_fields = static_cast<std::uint32_t>(t.m) < 100 && static_cast<std::uint32_t>(t.d) < 100;
    if (format.notation == Notation::iso && small_fields) {
        out = write_year(out, t.y, format.year_digits > 4 ? format.year_digits : 4);
        *out++ = '-';
        out = write_two_digits(out, static_cast<std::uint32_t>(t.m));
        *out++ = '-';
        return write_two_digits(out, static_cast<std::uint32_t>(t.d));
    }
    if (small_fields && format.two_digits) {
        out = write_two_digits(out, static_cast<std::uint32_t>(t.d));
        *out++ = '.';
        out = write_two_digits(out, static_cast<std::uint32_t>(t.m));
    } else if (small_fields) {
        out = write_one_or_two_digits(out, static_cast<std::uint32_t>(t.d));
        *out++ = '.';
        out = write_one_or_two_digits(out, static_cast<std::uint32_t>(t.m));
    } else {
        out = write_number(out, t.d);
        *out++ = '.';
        out = write_number(out, t.m);
    }
    *out++ = '.';
    return write_year(out, t.y, format.year_digits);
}

}  // namespace detail

namespace detail {

// A number of 0 to 99 as two digits, by one load and one store of both.
MDATES_ALWAYS_INLINE char* write_pair(char* out, std::uint32_t v) noexcept
{
    std::memcpy(out, kPairs + v * 2, 2);
    return out + 2;
}

// A year of 0 to 9999 with at least `digits` (up to 4) digits, as four
// digits with zeros of which the last ones are written, with no branch on
// its length; up to 4 bytes from out may be written.
inline char* write_short_year(char* out, std::uint32_t year, std::size_t digits) noexcept
{
    const std::size_t length = decimal_length(year) > digits ? decimal_length(year) : digits;
    std::uint16_t high, low;
    std::memcpy(&high, kPairs + year / 100 * 2, 2);
    std::memcpy(&low, kPairs + year % 100 * 2, 2);
    const std::uint32_t four = (std::uint32_t{high} | std::uint32_t{low} << 16) >> (8 * (4 - length));
    std::memcpy(out, &four, 4);
    return out + length;
}

}  // namespace detail

// The date in the format asked for, at most kMaxDateText characters;
// returns the end. ISO has no room for a negative month or day, nor for one
// of three digits or more, which only out-of-range input gives: such a date
// is written as d.m.y, which reads back as the same date. Two-digit days
// and months are written so only from 0 to 99. A date with a year of 0 to
// 9999, as nearly every date is, is written inline.
constexpr char* write_date(char* out, Tdmy t, Format format) noexcept
{
    using namespace detail;
    const bool common = static_cast<std::uint32_t>(t.m) < 100 && static_cast<std::uint32_t>(t.d) < 100 &&
                        static_cast<std::uint32_t>(t.y) < 10000 && format.year_digits <= 4;
    if (!common || std::is_constant_evaluated()) [[unlikely]]
        return write_any_date(out, t, format);
    const auto y = static_cast<std::uint32_t>(t.y);
    const auto d = static_cast<std::uint32_t>(t.d), m = static_cast<std::uint32_t>(t.m);
    if (format.notation == Notation::iso) {
        out = write_pair(write_pair(out, y / 100), y % 100);
        *out++ = '-';
        out = write_pair(out, m);
        *out++ = '-';
        return write_pair(out, d);
    }
    if (format.two_digits) {
        out = write_pair(out, d);
        *out++ = '.';
        out = write_pair(out, m);
    } else {
        out = write_one_or_two_digits(out, d);
        *out++ = '.';
        out = write_one_or_two_digits(out, m);
    }
    *out++ = '.';
    return write_short_year(out, y, format.year_digits);
}

}  // namespace date_text
