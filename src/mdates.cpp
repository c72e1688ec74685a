#include "mdates.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <limits>

namespace {

// All arithmetic is done in 64 bits: a day number of a 32-bit year is below
// 2^40, and a 32-bit field plus a 32-bit count is below 2^33.
using Year = std::int64_t;
using Month = std::int64_t;
using Day = std::int64_t;
using DayNumber = std::int64_t;  // days since 1 March of year 0
using DayCount = std::int64_t;

constexpr bool in_calendar(Month m) noexcept { return static_cast<std::uint64_t>(m - 1) < 12; }

constexpr bool is_leap(Year y) noexcept { return y % 4 == 0; }

// By leap year, then month. Months 0 and 13..15 have no days, so that a
// month read through m & 15 is in bounds whatever m is.
constexpr std::uint8_t month_lengths[2][16] = {
    {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0, 0, 0},
    {0, 31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31, 0, 0, 0},
};

// For m in 1..12.
constexpr Day month_length(Month m, Year y) noexcept { return month_lengths[is_leap(y)][m]; }

// Valid: a month of 1..12 and a day of 1 to its length. Unsigned
// comparisons (a field below 1 wraps to a large value) and a table read that
// is in bounds for any month let both dates be checked with one branch: the
// check sits on the path of every interval.
constexpr bool valid(Tdmy t) noexcept
{
    const auto m = static_cast<std::uint32_t>(t.m);
    return (m - 1 < 12) & (static_cast<std::uint32_t>(t.d) - 1 < month_lengths[is_leap(t.y)][m & 15]);
}

// Floor division: the shift of a negative value rounds down.
constexpr Year floor_div4(Year y) noexcept { return y >> 2; }

// Day number of day d of month m (1..12) of year y. d may lie outside the
// month: the month's days extend linearly on both sides, so day 0 is the
// last day of the previous month and day length+1 the 1st of the next.
//
// Years are counted from March, so that the leap day is the last day of its
// year and all other months have fixed lengths. From March the lengths run
// 31 30 31 30 31 | 31 30 31 30 31 | 31 28/29, and the days before month mp
// (March = 0) are (153 * mp + 2) / 5. Every fourth
// March-based year (the one holding February of a year divisible by 4) has
// 366 days, so a 4-year cycle is exactly 1461 days.
constexpr DayNumber day_number(Year y, Month m, Day d) noexcept
{
    const Year jan_feb = m <= 2;  // as arithmetic, which keeps this free of branches
    const Year yr = y - jan_feb;
    const Month mp = m - 3 + 12 * jan_feb;
    return 365 * yr + floor_div4(yr) + (153 * static_cast<std::uint32_t>(mp) + 2) / 5 + d - 1;
}

// Fields stored modulo 2^32, as the header says.
constexpr std::int32_t wrap(std::int64_t v) noexcept { return static_cast<std::int32_t>(v); }

// The inverse of day_number: always a valid date.
constexpr Tdmy from_day_number(DayNumber z) noexcept
{
    const std::int64_t cycle = (z >= 0 ? z : z - 1460) / 1461;
    const auto doc = static_cast<std::uint32_t>(z - cycle * 1461);  // [0, 1460]
    const std::uint32_t yoc = (doc - doc / 1460) / 365;  // [0, 3]; 1460 is the leap day
    const std::uint32_t doy = doc - 365 * yoc;           // [0, 365], from 1 March
    const std::uint32_t mp = (5 * doy + 2) / 153;        // [0, 11], March = 0
    const Day d = doy - (153 * mp + 2) / 5 + 1;
    const Month m = mp < 10 ? mp + 3 : Month{mp} - 9;
    const Year y = 4 * cycle + yoc + (m <= 2);
    return Tdmy{wrap(d), wrap(m), wrap(y)};
}

// n >= 0 steps forward.
constexpr Tdmy forward(Tdmy t, DayCount n) noexcept
{
    if (n == 0) return t;
    if (!in_calendar(t.m)) return Tdmy{wrap(t.d + n), t.m, t.y};
    const Day len = month_length(t.m, t.y);
    if (t.d + n <= len) return Tdmy{wrap(t.d + n), t.m, t.y};
    // Stepping leaves the month. A day past its month's length is one step
    // from the 1st of the next month, just as the last day is.
    return from_day_number(day_number(t.y, t.m, std::min<Day>(t.d, len)) + n);
}

// n >= 0 steps back. Only the step from day 1 to day 0 leaves the month.
constexpr Tdmy backward(Tdmy t, DayCount n) noexcept
{
    if (!in_calendar(t.m) || t.d <= 0 || t.d - n >= 1) return Tdmy{wrap(t.d - n), t.m, t.y};
    return from_day_number(day_number(t.y, t.m, t.d) - n);
}

// Day number of the earliest valid date that is not earlier than b.
constexpr DayNumber first_day_from(Tdmy b) noexcept
{
    if (b.m < 1) return day_number(b.y, 1, 1);
    if (b.m > 12) return day_number(Year{b.y} + 1, 1, 1);
    return day_number(b.y, b.m, std::clamp<Day>(b.d, 1, month_length(b.m, b.y) + 1));
}

constexpr DayCount unreachable = std::numeric_limits<DayCount>::max();

// Forward steps from a until it reaches or passes b, for a earlier than b.
//
// From a valid month, stepping runs through the days of a's month up to its
// length (a day already past it takes one step to the 1st of the next
// month, as the last day does), then along valid dates only. Every position
// is later than the one before, so the first one at or after b is where the
// count ends: b itself if it lies in that run, else the first valid date
// not earlier than b.
constexpr DayCount steps_until(Tdmy a, Tdmy b) noexcept
{
    const bool same_month = a.y == b.y && a.m == b.m;
    if (!in_calendar(a.m)) return same_month ? Day{b.d} - a.d : unreachable;
    const Day len = month_length(a.m, a.y);
    const DayNumber from = day_number(a.y, a.m, std::min<Day>(a.d, len));
    const DayNumber to =
        same_month ? day_number(a.y, a.m, std::min<Day>(b.d, len + 1)) : first_day_from(b);
    return to - from;
}

// The interval when a date is off the calendar: the earlier one steps.
DayCount interval_off_calendar(Tdmy a, Tdmy b) noexcept
{
    switch (Tdmy::test(a, b)) {
    case 0: return 0;
    case 1: return steps_until(a, b);
    default: return steps_until(b, a);
    }
}

constexpr std::int32_t saturate(DayCount n) noexcept
{
    return static_cast<std::int32_t>(std::min<DayCount>(n, std::numeric_limits<std::int32_t>::max()));
}

}  // namespace

void Tdmy::dmy_pp(std::int32_t n) noexcept
{
    *this = n >= 0 ? forward(*this, n) : backward(*this, -DayCount{n});
}

void Tdmy::dmy_mm(std::int32_t n) noexcept
{
    *this = n >= 0 ? backward(*this, n) : forward(*this, -DayCount{n});
}

std::int32_t Tdmy::test(Tdmy a, Tdmy b) noexcept
{
    if (a.y != b.y) return a.y > b.y ? 2 : 1;
    if (a.m != b.m) return a.m > b.m ? 2 : 1;
    if (a.d != b.d) return a.d > b.d ? 2 : 1;
    return 0;
}

std::int32_t Tdmy::DateIntervalCount(Tdmy a, Tdmy b) noexcept
{
    // Between valid dates the steps are the difference of day numbers.
    if (valid(a) && valid(b)) [[likely]] {
        const DayCount n = day_number(a.y, a.m, a.d) - day_number(b.y, b.m, b.d);
        return saturate(n < 0 ? -n : n);
    }
    return saturate(interval_off_calendar(a, b));
}

std::int32_t Tdmy::operator-(Tdmy other) const noexcept { return DateIntervalCount(*this, other); }

Tdmy Tdmy::operator-(std::int32_t n) const noexcept
{
    Tdmy t = *this;
    t.dmy_mm(n);
    return t;
}

Tdmy Tdmy::operator+(std::int32_t n) const noexcept
{
    Tdmy t = *this;
    t.dmy_pp(n);
    return t;
}

namespace {

// Writes the prompt and reads one signed number. Text that is not a number,
// or a number past the 32-bit range, is dropped with the rest of its line
// and the same prompt is asked again. End of input ends the program.
std::int32_t enter_field(const char* prompt, bool dot_may_follow)
{
    for (;;) {
        std::cout << prompt;
        std::int32_t v = 0;
        if (std::cin >> v) {
            // A date typed as it is shown, 5.3.2011.
            if (dot_may_follow && std::cin.peek() == '.') std::cin.get();
            return v;
        }
        if (std::cin.eof()) {
            std::cout << std::endl;
            std::exit(0);
        }
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
}

}  // namespace

void Tdmy::enter_date()
{
    std::cout << "Enter DATE " << std::endl;
    d = enter_field(" D : ", true);
    m = enter_field(" M : ", true);
    y = enter_field(" Y : ", false);
    std::cout << std::endl;
}

void Tdmy::show_date() const
{
    std::cout << "The date is (d.m.y) : " << d << '.' << m << '.' << y << std::endl;
}
