// Calendar months: a date moved by whole months, and the interval between
// two dates in years, months, weeks and days.
//
// A date moved by n months keeps its day, clamped to the last day of the
// month reached: 31.1.2011 plus one month is 28.2.2011, 31.1.2012 plus one
// is 29.2.2012, and 29.2.2012 plus twelve is 28.2.2013. A year is twelve
// months. A shift by months and days moves by the months first and then
// by the days, as Python's dateutil.relativedelta and dateutils' dadd do.
//
// The interval between two dates is counted from the earlier one, so it
// is the same in either order: the most whole months that do not pass the
// later date (the earlier date moved by them, with the clamp above), years
// being twelve of them; then the days left, as weeks and days. Each unit
// asked for takes what the larger ones leave, and the smallest one asked
// for takes the rest, truncated: from 29.6.2008 to 28.6.2009 is 11 months
// and 30 days, or 0 years and 364 days, or 52 weeks.
//
// For dates of the calendar (is_valid) of the years INT32_MIN to
// INT32_MAX, in constant time at any span, with no loop over months or
// years; inline and constexpr, as the day arithmetic of mdates.h is.
#pragma once

#include "mdates.h"

#include <cstdint>

namespace mdates {

using MonthCount = std::int64_t;  // months, twelve a year

// The valid date n months after the valid date t (before it, for n < 0),
// its day clamped to the month's last day, in result; returns false,
// leaving result alone, when that date would lie outside the years
// INT32_MIN to INT32_MAX. Any n.
constexpr bool add_months(Tdmy t, MonthCount n, Tdmy& result) noexcept;

// The valid date t moved by `months` months (as add_months) and then by
// `days` days, in result; returns false, leaving result alone, when either
// step would leave the years INT32_MIN to INT32_MAX. Any counts.
constexpr bool add_months_and_days(Tdmy t, MonthCount months, DayCount days, Tdmy& result) noexcept;

// Returns the most whole months n, from 0 up, that the valid date a can be
// moved by (add_months) without passing the valid date b; for a not later
// than b. Below 12 2^32.
constexpr MonthCount months_between(Tdmy a, Tdmy b) noexcept;

// The units an interval is counted in: any of them, at least one.
struct Units {
    bool years = false, months = false, weeks = false, days = false;

    // With no branch between the four, which tested one by one cost a
    // tenth of the instructions of a line of unit shifts.
    constexpr bool any() const noexcept { return years | months | weeks | days; }
    friend constexpr bool operator==(Units, Units) noexcept = default;
};

// An interval in units, each part 0 unless its unit is asked for; never
// negative. Years below 2^32, months below 12 2^32, weeks and days below
// 1.6 10^12.
struct Span {
    std::int64_t years = 0, months = 0, weeks = 0, days = 0;

    friend constexpr bool operator==(Span, Span) noexcept = default;
};

// Returns the interval between the valid dates a and b, in either order,
// in the units asked for (at least one): see the opening comment.
constexpr Span span_between(Tdmy a, Tdmy b, Units units) noexcept;

namespace detail {

// Months are numbered from January of year 0: month m of year y is
// 12 y + m - 1, for |y| <= 2^31 within 12 2^31 + 11 < 2^35 of zero.
//
// No shift by months from a date of the 32-bit years stays in them if it
// is longer than the months from January of INT32_MIN to December of
// INT32_MAX, 12 2^32 - 1 (below 2^36). So every month reached is within
// 2^35 + 2^36 < 2^37 of month 0, and is found by one division by 12 of a
// number made positive by an origin 2^37 years back: 12 2^37 + number lies
// in [0, 2^41).
inline constexpr MonthCount kLongestMonthShift = 12 * (MonthCount{1} << 32) - 1;
inline constexpr Year kMonthOriginYears = Year{1} << 37;
static_assert(12 * (MonthCount{1} << 31) + 11 + kLongestMonthShift < MonthCount{1} << 37);

constexpr MonthCount month_number(Year y, Month m) noexcept { return 12 * y + (m - 1); }

// The year and month of a month's number, for |number| < 2^37.
struct YearMonth {
    Year year;
    Month month;  // 1..12
};

constexpr YearMonth year_month(MonthCount number) noexcept
{
    const auto from_origin = static_cast<std::uint64_t>(number + 12 * kMonthOriginYears);  // [0, 2^41)
    return {static_cast<Year>(from_origin / 12) - kMonthOriginYears, static_cast<Month>(from_origin % 12) + 1};
}

// Day d, at least 1, of a month, clamped to its last day;
// for a month of the 32-bit years.
constexpr Tdmy clamped(YearMonth at, std::int32_t d) noexcept
{
    const Day last = last_day_of_month(at.year, at.month);
    return Tdmy{d < last ? d : static_cast<std::int32_t>(last), at.month, static_cast<std::int32_t>(at.year)};
}

// The most whole months that a, not later than b, can be moved by without
// passing b, and the days from there to b. a moved by the months from its
// month to b's lands in b's month, its day clamped there: not past b unless
// that day is past b's, and then one month fewer lands in the month before
// b's, earlier than b, from where the days left are the rest of that month
// and b's day. |12 (b.y - a.y)| < 12 2^32; the days, below 31.
struct WholeMonths {
    MonthCount count;
    Day rest;
};

constexpr WholeMonths whole_months(Tdmy a, Tdmy b) noexcept
{
    const Day last = last_day_of_month(b.y, b.m);
    const bool short_of = (a.d < last ? a.d : last) > b.d;
    const MonthCount count = 12 * (Year{b.y} - a.y) + (b.m - a.m) - short_of;
    // The month reached, with no branch on which, as it varies from one
    // pair of dates to the next. Short of b's month, b is not in January of
    // INT32_MIN: a is earlier.
    const bool year_before = short_of && b.m == 1;
    const Day reached_last = last_day_of_month(Year{b.y} - year_before, b.m - short_of + 12 * year_before);
    const Day reached_day = a.d < reached_last ? a.d : reached_last;
    return {count, b.d - reached_day + (short_of ? reached_last : 0)};
}

}  // namespace detail

constexpr bool add_months(Tdmy t, MonthCount n, Tdmy& result) noexcept
{
    using namespace detail;
    if (n > kLongestMonthShift || n < -kLongestMonthShift) return false;
    const YearMonth at = year_month(month_number(t.y, t.m) + n);  // below 2^37 either way
    if (at.year < INT32_MIN || at.year > INT32_MAX) return false;
    result = clamped(at, t.d);
    return true;
}

constexpr bool add_months_and_days(Tdmy t, MonthCount months, DayCount days, Tdmy& result) noexcept
{
    if (days == 0) return add_months(t, months, result);
    Tdmy moved = t;
    if (months != 0 && !add_months(t, months, moved)) return false;
    return add_days(moved, days, result);
}

constexpr MonthCount months_between(Tdmy a, Tdmy b) noexcept { return detail::whole_months(a, b).count; }

constexpr Span span_between(Tdmy a, Tdmy b, Units units) noexcept
{
    using namespace detail;
    // The earlier first, with no branch on which (valid dates are in the
    // order of their fields, packed here into one number each).
    auto key = [](Tdmy t) { return Year{t.y} * 512 + t.m * 32 + t.d; };
    const bool b_first = key(b) < key(a);
    const Tdmy earlier{b_first ? b.d : a.d, b_first ? b.m : a.m, b_first ? b.y : a.y};
    b = Tdmy{b_first ? a.d : b.d, b_first ? a.m : b.m, b_first ? a.y : b.y};
    a = earlier;
    Span span;
    DayCount rest;  // the days after the whole months counted
    if (units.years || units.months) {
        const WholeMonths whole = whole_months(a, b);
        const MonthCount counted = units.months ? whole.count : whole.count - whole.count % 12;
        span.years = units.years ? counted / 12 : 0;
        span.months = counted - 12 * span.years;
        // Years alone leave some months to the days.
        rest = counted == whole.count
                   ? whole.rest
                   : days_between(clamped(year_month(month_number(a.y, a.m) + counted), a.d), b);
    } else {
        rest = days_between(a, b);
    }
    if (units.weeks) {
        span.weeks = rest / 7;
        span.days = units.days ? rest % 7 : 0;
    } else {
        span.days = units.days ? rest : 0;
    }
    return span;
}

}  // namespace mdates
