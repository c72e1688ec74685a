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

namespace detail {

constexpr bool is_digit(char c) noexcept { return static_cast<unsigned char>(c - '0') < 10; }

// An optionally signed run of decimal digits at the front of text.
struct Field {
    std::int64_t value = 0;
    std::size_t length = 0;  // of sign and digits
    std::size_t digits = 0;
    bool signed_ = false;
    bool in_range = true;
};

constexpr Field scan_field(std::string_view text) noexcept
{
    Field f;
    std::size_t i = 0;
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        f.signed_ = true;
        i = 1;
    }
    // Accumulated in 64 bits and held just above the range once past it,
    // so that any number of digits, leading zeros included, is safe.
    constexpr std::int64_t past = std::int64_t{1} << 31 | 1;
    std::int64_t v = 0;
    const std::size_t first = i;
    for (; i < text.size() && is_digit(text[i]); ++i) {
        v = v * 10 + (text[i] - '0');
        if (v > past) v = past;
    }
    f.digits = i - first;
    f.length = i;
    f.value = negative ? -v : v;
    f.in_range = f.value >= INT32_MIN && f.value <= INT32_MAX;
    return f;
}

constexpr char* write_unsigned(char* out, std::uint32_t v) noexcept
{
    char digits[10];
    std::size_t n = 0;
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0);
    while (n > 0) *out++ = digits[--n];
    return out;
}

constexpr std::uint32_t magnitude(std::int32_t v) noexcept
{
    return v < 0 ? 0u - static_cast<std::uint32_t>(v) : static_cast<std::uint32_t>(v);
}

constexpr char* write_two_digits(char* out, std::uint32_t v) noexcept
{
    out[0] = static_cast<char>('0' + v / 10);
    out[1] = static_cast<char>('0' + v % 10);
    return out + 2;
}

constexpr DateRead read_dmy(std::string_view text, std::int64_t day) noexcept
{
    DateRead r;
    const Field month = scan_field(text);
    if (month.digits == 0 || month.length >= text.size() || text[month.length] != '.') {
        r.error = reason::form;
        return r;
    }
    const Field year = scan_field(text.substr(month.length + 1));
    if (year.digits == 0) {
        r.error = reason::form;
    } else if (!month.in_range || !year.in_range) {
        r.error = reason::range;
    } else if (month.length + 1 + year.length != text.size()) {
        r.error = reason::trailing;
    } else {
        r.date = Tdmy{static_cast<std::int32_t>(day), static_cast<std::int32_t>(month.value),
                      static_cast<std::int32_t>(year.value)};
    }
    return r;
}

// After the year and its '-': "MM-DD" and nothing more.
constexpr DateRead read_iso(std::string_view text, std::int64_t year) noexcept
{
    DateRead r;
    r.notation = Notation::iso;
    const bool shape = text.size() >= 5 && is_digit(text[0]) && is_digit(text[1]) && text[2] == '-' &&
                       is_digit(text[3]) && is_digit(text[4]);
    if (!shape) {
        r.error = reason::iso_field;
    } else if (text.size() > 5) {
        r.error = is_digit(text[5]) ? reason::iso_field : reason::trailing;
    } else {
        r.date = Tdmy{(text[3] - '0') * 10 + (text[4] - '0'), (text[0] - '0') * 10 + (text[1] - '0'),
                      static_cast<std::int32_t>(year)};
    }
    return r;
}

}  // namespace detail

// The whole text as a date in either notation: a first field followed by
// '.' is d.m.y, one followed by '-' the ISO year.
constexpr DateRead read_date(std::string_view text) noexcept
{
    using namespace detail;
    DateRead r;
    if (text.empty()) {
        r.error = reason::empty;
        return r;
    }
    const Field first = scan_field(text);
    const char next = first.length < text.size() ? text[first.length] : '\0';
    if (first.digits == 0 || (next != '.' && next != '-')) {
        r.error = reason::form;
        return r;
    }
    if (!first.in_range) {
        r.error = reason::range;
        return r;
    }
    if (next == '.') return read_dmy(text.substr(first.length + 1), first.value);
    if (first.digits < 4) {
        r.notation = Notation::iso;
        r.error = reason::iso_year;
        return r;
    }
    return read_iso(text.substr(first.length + 1), first.value);
}

// The whole text as an optionally signed decimal 32-bit integer.
constexpr NumberRead read_number(std::string_view text) noexcept
{
    const detail::Field f = detail::scan_field(text);
    NumberRead r;
    if (f.digits == 0 || f.length != text.size()) r.error = reason::number;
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
