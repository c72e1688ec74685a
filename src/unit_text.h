// The text of calendar units on the command line and in files: a COUNT
// with units read (5d, +2w, 1m, -1y2m3d), the UNITS of -u read (ymd, wd,
// y, ...), and an interval in units written (1y 1m 4d).
//
// A COUNT is an optional sign, then either a plain number of days or one
// or more NUMBER UNIT pairs, the units y (years), m (months), w (weeks)
// and d (days) in that order, each at most once. The sign is the whole
// count's. Years and months move a date by calendar months, weeks and days
// by days (mdates/months.h). Pure and inline: the lines of a file go
// through them millions of times a second.
#pragma once

#include <mdates/compiler.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>
#include <mdates/months.h>

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace unit_text {

namespace reason {
inline constexpr const char* count = "expected a whole number, or whole numbers with units in the order y m w d: -1y2m3d";
}  // namespace reason

// A number of any length is read; from kMaxNumber on it is taken as
// kMaxNumber, which is past every shift: 2^42 days is more than the 1.57
// 10^12 days of the 32-bit years, and 2^42 months, weeks or years more
// than their months and weeks. So 12 years + months stays below 13 2^42,
// and 7 weeks + days below 8 2^42, far inside 64 bits.
inline constexpr std::uint64_t kMaxNumber = std::uint64_t{1} << 42;
static_assert(kMaxNumber > 1568736804863);

struct CountRead {
    mdates::MonthCount months = 0;  // twelve a year, with the count's sign
    mdates::DayCount days = 0;      // seven a week, with the count's sign
    char sign = 0;                  // '+' or '-' as written, else 0
    bool units = false;             // NUMBER UNIT pairs, not a plain number
    bool calendar = false;          // years or months among them, of any number, 0 too
    const char* error = nullptr;    // null when the text is a COUNT
};

namespace detail {

constexpr CountRead failed() noexcept
{
    CountRead r;
    r.error = reason::count;
    return r;
}

// The place of a unit in the order y m w d, or 4 for any other character.
constexpr std::size_t unit_place(char c) noexcept
{
    return c == 'y' ? 0 : c == 'm' ? 1 : c == 'w' ? 2 : c == 'd' ? 3 : 4;
}

}  // namespace detail

namespace detail {

// Numbers of up to kFewDigits digits are below 10^12, under kMaxNumber:
// read with no check. A longer one is read again here, saturated.
inline constexpr std::ptrdiff_t kFewDigits = 12;
static_assert(999999999999 < kMaxNumber);

MDATES_COLD constexpr std::uint64_t saturated(const char* p, const char* end) noexcept
{
    std::uint64_t v = 0;  // at most kMaxNumber, so v * 10 + 9 fits
    for (; p != end; ++p) {
        v = v * 10 + static_cast<std::uint64_t>(*p - '0');
        if (v > kMaxNumber) v = kMaxNumber;
    }
    return v;
}

}  // namespace detail

// A COUNT at p, plain or with units, read as far as it goes: p moves past
// it, and what follows is the caller's. "1.5m" reads as the plain 1, with
// ".5m" left; "1m5", "1d1m" and "m" are no COUNT.
constexpr CountRead read_count_from(const char*& p, const char* end) noexcept
{
    using namespace detail;
    const char* q = p;
    CountRead r;
    if (q != end && (*q == '+' || *q == '-')) r.sign = *q++;
    const bool negative = r.sign == '-';
    // The most common COUNT first, one digit and one unit: 1m, -2w, +5d.
    if (end - q >= 2 && date_text::is_digit(q[0]) && unit_place(q[1]) != 4 &&
        (end - q == 2 || !date_text::is_digit(q[2]))) {
        const auto v = static_cast<std::int64_t>(q[0] - '0');
        const std::size_t place = unit_place(q[1]);
        const std::int64_t sign = negative ? -1 : 1;
        r.months = sign * (place == 0 ? 12 * v : place == 1 ? v : 0);
        r.days = sign * (place == 2 ? 7 * v : place == 3 ? v : 0);
        r.units = true;
        r.calendar = place <= 1;
        p = q + 2;
        return r;
    }
    std::uint64_t months = 0, days = 0;  // below 13 2^42 and 8 2^42
    std::size_t next = 0;                // the first unit that may still come
    for (;;) {
        const char* const digits = q;
        std::uint64_t v = 0;
        for (; q != end && date_text::is_digit(*q); ++q) v = v * 10 + static_cast<std::uint64_t>(*q - '0');
        if (q == digits) return failed();  // no number: "m", "1mm", "", "-"
        if (q - digits > kFewDigits) v = saturated(digits, q);
        const std::size_t place = q == end ? 4 : unit_place(*q);
        if (place == 4) {  // no unit after the number
            if (r.units) return failed();  // "1m5"
            days = v;                      // a plain number of days
            break;
        }
        if (place < next) return failed();  // out of order, or twice
        next = place + 1;
        r.units = true;
        r.calendar |= place <= 1;
        switch (place) {
        case 0: months += 12 * v; break;
        case 1: months += v; break;
        case 2: days += 7 * v; break;
        default: days += v; break;
        }
        if (++q == end || !date_text::is_digit(*q)) break;
    }
    r.months = negative ? -static_cast<mdates::MonthCount>(months) : static_cast<mdates::MonthCount>(months);
    r.days = negative ? -static_cast<mdates::DayCount>(days) : static_cast<mdates::DayCount>(days);
    p = q;
    return r;
}

// The whole text as a COUNT, plain or with units.
constexpr CountRead read_count(std::string_view text) noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const CountRead r = read_count_from(p, end);
    return p == end ? r : detail::failed();
}

// Whether c is the letter of a unit.
constexpr bool is_unit(char c) noexcept { return detail::unit_place(c) != 4; }

// Whether a text ends as a COUNT with units does, with a unit's letter:
// such a text is taken for a count in a message, whatever comes before
// ("1.5m").
constexpr bool ends_with_unit(std::string_view text) noexcept
{
    return !text.empty() && is_unit(text.back());
}

// The whole text as UNITS: one or more of y m w d in that order, each at
// most once; false when it is not.
constexpr bool read_units(std::string_view text, mdates::Units& units) noexcept
{
    mdates::Units u;
    std::size_t next = 0;
    for (const char c : text) {
        const std::size_t place = detail::unit_place(c);
        if (place < next || place == 4) return false;
        next = place + 1;
        (place == 0 ? u.years : place == 1 ? u.months : place == 2 ? u.weeks : u.days) = true;
    }
    if (!u.any()) return false;
    units = u;
    return true;
}

// The longest interval written: with years, at most 4294967295 of them
// (ten digits) and then at most 11 months, 4 weeks and 6 days, or 52 weeks
// without months; without years at most 12 2^32 - 1 months (eleven
// digits), then 4 weeks and 6 days; weeks and days alone fewer still. So
// "-4294967295y -11m -4w -6d", 25 characters, is the longest.
inline constexpr std::size_t kMaxSpanText = 25;

// The parts of span asked for, in the order y m w d, each its number and
// then its letter, joined by one blank, zeros included; when negative,
// each part that is not zero with a minus sign. At most kMaxSpanText
// characters, and up to 9 bytes past them may be written.
namespace detail {

// A part and its letter, then a blank: below 10000, as nearly every part
// is, with no branch on its length.
MDATES_ALWAYS_INLINE char* write_part(char* out, std::int64_t v, bool negative, char letter) noexcept
{
    *out = '-';
    out += negative && v != 0;
    out = static_cast<std::uint64_t>(v) < 100
              ? date_text::detail::write_one_or_two_digits(out, static_cast<std::uint32_t>(v))
              : date_text::write_number(out, v);
    out[0] = letter;
    out[1] = ' ';
    return out + 2;
}

}  // namespace detail

MDATES_ALWAYS_INLINE char* write_span(char* out, const mdates::Span& span, mdates::Units units,
                                      bool negative) noexcept
{
    char* const start = out;
    if (units.years) out = detail::write_part(out, span.years, negative, 'y');
    if (units.months) out = detail::write_part(out, span.months, negative, 'm');
    if (units.weeks) out = detail::write_part(out, span.weeks, negative, 'w');
    if (units.days) out = detail::write_part(out, span.days, negative, 'd');
    return out - (out != start);  // no blank after the last
}

}  // namespace unit_text
