// Tdmy: a calendar date as day, month and year, with whole-day arithmetic.
//
// The calendar has fixed month lengths and a leap year in every year
// divisible by 4, with no century rule (1900 and 2100 are leap years here).
// Years run through zero with no gap; year 0 and year -4 are leap years.
//
// Fields are not checked: a day of 0, a day past its month's length or a
// month outside 1..12 is kept as it is, and every operation treats it as
// stepping one day at a time would:
//   forward  - the day counts up; on passing the month's length it becomes
//              the 1st of the next month (a day already past the length
//              moves there on the next step);
//   backward - the day counts down; only the step from day 1 to day 0 moves
//              to the last day of the previous month;
//   a month outside 1..12 never changes; only its day moves.
// Each step is exact and its fields are stored modulo 2^32 (two's
// complement), as 32-bit fields hold them: the day after 31.12.2147483647 is
// 1.1.-2147483648. For years this keeps the calendar intact, since 2^32 is a
// multiple of 4 and a wrapped year has the same leap rule.
//
// The operations compute these results directly, in constant time. They are
// inline and constexpr, so that every caller inlines them and their cases
// can be checked at compile time.
#pragma once

#include "compiler.h"

#include <cstdint>

struct Tdmy {
    std::int32_t d;  // day of the month
    std::int32_t m;  // month, 1 = January
    std::int32_t y;  // year

    // Move this date forward (dmy_pp) or back (dmy_mm) by n days, in place.
    // A count of 0 changes nothing; a negative count moves the other way.
    constexpr void dmy_pp(std::int32_t n) noexcept;
    constexpr void dmy_mm(std::int32_t n) noexcept;

    // Three-way comparison, year first, then month, then day, with no
    // normalisation: 0 when a equals b, 1 when a is earlier, 2 when later.
    static constexpr std::int32_t test(Tdmy a, Tdmy b) noexcept;

    // Number of forward steps from the earlier of a and b until it reaches
    // or passes the later one in the order of test; never negative, and
    // the same in either order. Exact for all 32-bit fields; an interval
    // past the 32-bit range, or one that stepping never completes, saturates
    // to INT32_MAX. Stepping never completes when the earlier date's month
    // is outside 1..12 and the later date is in another month or year, and
    // when the later date lies past 31.12.2147483647 in the order of test
    // (32.12.2147483647, or month 13 of that year): the step after that day
    // wraps to the bottom year.
    static constexpr std::int32_t DateIntervalCount(Tdmy a, Tdmy b) noexcept;

    constexpr std::int32_t operator-(Tdmy other) const noexcept;  // the day interval
    constexpr Tdmy operator-(std::int32_t n) const noexcept;      // n days earlier
    constexpr Tdmy operator+(std::int32_t n) const noexcept;      // n days later

    // Console entry and display, on the standard streams. enter_date gives
    // false when the input ended (or failed) before the date was complete.
    [[nodiscard]] bool enter_date();
    void show_date() const;
};

namespace calendar {

// Computations are in 64 bits: a field plus a 32-bit count stays below 2^33,
// and a day number below 2^41.
using Year = std::int64_t;
using Month = std::int32_t;
using Day = std::int64_t;
using DayNumber = std::int64_t;  // days since 1 January of year 0, see day_number
using DayCount = std::int64_t;

constexpr std::int32_t kMaxCount = INT32_MAX;

constexpr bool is_leap(Year y) noexcept { return (y & 3) == 0; }  // also for negative years

constexpr bool in_calendar(Month m) noexcept { return static_cast<std::uint32_t>(m) - 1 < 12; }

// The month tables hold months 0 to 15 (those of 0 and 13..15 with no
// days) for each year modulo 4, at table_index: the month times 4 plus the
// year modulo 4. month_index folds any month into them by its low four
// bits, so that any month can be looked up without a fault; a path that
// has checked that its months are below 16 reads at table_index directly.
constexpr std::uint32_t table_index(Year y, std::uint32_t m) noexcept
{
    return m * 4 + (static_cast<std::uint32_t>(y) & 3);  // for m < 16
}

constexpr std::uint32_t month_index(Year y, Month m) noexcept
{
    return table_index(y, static_cast<std::uint32_t>(m) & 15);
}

struct MonthTables {
    std::uint8_t length[64];
    std::int16_t quarters[64];  // see quarter_days
};

inline constexpr MonthTables kMonths = [] {
    constexpr int lengths[13] = {0, 31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    MonthTables t{};
    for (int year_mod_4 = 0; year_mod_4 < 4; ++year_mod_4) {
        // The days of the year before the month, and the day that
        // floor(1461 y / 4) lacks unless y is divisible by 4: see quarter_days.
        int offset = year_mod_4 != 0;
        for (int m = 1; m <= 12; ++m) {
            const int length = lengths[m] + (m == 2 && year_mod_4 == 0);
            t.length[m * 4 + year_mod_4] = static_cast<std::uint8_t>(length);
            t.quarters[m * 4 + year_mod_4] = static_cast<std::int16_t>(4 * offset - 4 - year_mod_4);
            offset += length;
        }
    }
    return t;
}();

// For m in 1..12; 0 for a month of 0 or 13..15, and no fault for any m.
constexpr Day last_day_of_month(Year y, Month m) noexcept { return kMonths.length[month_index(y, m)]; }

// A day of 1 to the length of the month at a table index; an unsigned
// comparison takes a day below 1 as a large value. With a month below 16,
// this is a valid date: the months 0 and 13..15 have length 0.
constexpr bool day_in_month(std::int32_t d, std::uint32_t index) noexcept
{
    return static_cast<std::uint32_t>(d) - 1 < kMonths.length[index];
}

// Four times the day number of day d of month m (1..12) of year y, the
// month given as its table index; day numbers count from 1 January of year
// 0. d may lie outside the month: the month's days extend linearly on both
// sides, so day 0 is the last day of the previous month and day length+1
// the 1st of the next.
//
// Every fourth year from year 0, on both sides, is a leap year, so a 4-year
// cycle is exactly 1461 days, and the years from 0 up to y hold
// 365 y + ceil(y / 4) days, for any y. floor(1461 y / 4) is
// 365 y + floor(y / 4): one day short unless y is divisible by 4, a day the
// month's offset in the table adds. 4 floor(1461 y / 4) is
// 1461 y - (y mod 4), since 1461 is 1 modulo 4 (y mod 4 is y & 3, for
// negative years too), so that four times the day number,
//   4 floor(1461 y / 4) + 4 (offset + d - 1),
// is 1461 y + 4 d plus the table's quarters, 4 offset - 4 - (y mod 4):
// one multiplication and no shift. The difference of two dates then needs
// one multiplication for both years, and a shift from a date goes to the
// inverse without a division by 4 and back.
constexpr DayNumber quarter_days(Year y, std::uint32_t index, Day d) noexcept
{
    return 1461 * y + kMonths.quarters[index] + 4 * d;
}

constexpr DayNumber day_number(Year y, Month m, Day d) noexcept { return quarter_days(y, month_index(y, m), d) >> 2; }

constexpr DayNumber day_number(Tdmy t) noexcept { return day_number(t.y, t.m, t.d); }

// The inverse of day_number, given four times the day number, for the days
// of years within 2^32 of zero: always a valid date, its year stored
// modulo 2^32.
//
// Here years are counted from March, so that the leap day is the last day
// of its year, and from the year -2^32, a multiple of 4, so that every year
// met is positive and the arithmetic unsigned. The March-based year k then
// begins on day floor(1461 k / 4) (the three short years of a cycle first),
// so with n = 4 z + 3 the year is n / 1461 and the day in it n % 1461 / 4
// (0 = 1 March). For a day of the year r in 0..365, 2141 r + 197913 holds
// the month (March = 3 to February = 14) in its bits from 16 up, and the day
// less 1 as its low 16 bits divided by 2141 (Neri and Schneider's Euclidean
// affine form; the tests check every day of a 4-year cycle).
constexpr DayNumber kMarchOrigin = 1461 * (Year{1} << 30) - 60;  // day 0 counted from 1.3.-2^32

// The same from the year -2^20, in 32 bits, for the days whose n stays below
// 2^32 (those within kNearDays of the origin): years -2^20 to about
// 1,890,000, every date near the calendar's present.
constexpr DayNumber kNearMarchOrigin = 1461 * (Year{1} << 18) - 60;  // day 0 counted from 1.3.-2^20
constexpr DayNumber kNearDays = DayNumber{1} << 30;

constexpr Tdmy from_quarter_days(DayNumber quarters) noexcept
{
    std::uint32_t year, day_of_year;  // from March; the year modulo 2^32
    const auto near = static_cast<std::uint64_t>(quarters + (4 * kNearMarchOrigin + 3));
    if (near >> 32 == 0) [[likely]] {
        const auto n = static_cast<std::uint32_t>(near);
        year = n / 1461 - (std::uint32_t{1} << 20);
        day_of_year = n % 1461 / 4;
    } else {
        const auto n = static_cast<std::uint64_t>(quarters + (4 * kMarchOrigin + 3));
        // The origin is 0 modulo 2^32, so the low 32 bits of the year are
        // the stored year.
        year = static_cast<std::uint32_t>(n / 1461);
        day_of_year = static_cast<std::uint32_t>(n % 1461) / 4;
    }
    const std::uint32_t packed = 2141 * day_of_year + 197913;
    const std::uint32_t month = packed >> 16;
    const bool jan_feb = month > 12;  // the next year's, from January
    return Tdmy{static_cast<std::int32_t>((packed & 0xFFFF) / 2141 + 1),
                static_cast<std::int32_t>(jan_feb ? month - 12 : month),
                static_cast<std::int32_t>(year + jan_feb)};
}

constexpr Tdmy from_day_number(DayNumber z) noexcept { return from_quarter_days(4 * z); }

// A field stored modulo 2^32.
constexpr std::int32_t wrap(std::int64_t v) noexcept { return static_cast<std::int32_t>(v); }

constexpr Day smaller(Day a, Day b) noexcept { return a < b ? a : b; }

// n >= 0 steps forward.
constexpr Tdmy forward(Tdmy t, DayCount n) noexcept
{
    if (n == 0) return t;
    if (!in_calendar(t.m)) return Tdmy{wrap(t.d + n), t.m, t.y};
    const Day last = last_day_of_month(t.y, t.m);
    if (t.d + n <= last) return Tdmy{wrap(t.d + n), t.m, t.y};
    // Stepping leaves the month. A day past its month's length is one step
    // from the 1st of the next month, just as the last day is.
    return from_day_number(day_number(t.y, t.m, smaller(t.d, last)) + n);
}

// n >= 0 steps back (n up to 2^31). Only the step from day 1 to day 0
// leaves the month.
constexpr Tdmy backward(Tdmy t, DayCount n) noexcept
{
    Day d = t.d;
    if (!in_calendar(t.m)) return Tdmy{wrap(d - n), t.m, t.y};
    if (d <= 0) {
        if (d - n >= INT32_MIN) return Tdmy{wrap(d - n), t.m, t.y};
        // The day passes INT32_MIN and wraps to INT32_MAX: from there it is
        // a day 2^32 higher, counting down.
        d += Day{1} << 32;
    }
    if (d - n >= 1) return Tdmy{wrap(d - n), t.m, t.y};
    return from_day_number(day_number(t.y, t.m, d) - n);
}

// n steps, forward for n >= 0 and back for n < 0. From a valid date both
// ways run along valid dates, by day numbers, so that only a date off the
// calendar goes by the sign of n.
constexpr Tdmy shifted(Tdmy t, DayCount n) noexcept
{
    if (static_cast<std::uint32_t>(t.m) < 16) [[likely]] {
        const std::uint32_t index = table_index(t.y, static_cast<std::uint32_t>(t.m));
        if (day_in_month(t.d, index)) [[likely]] {
            const DayCount d = t.d + n;  // may pass 32 bits
            if (static_cast<std::uint64_t>(d - 1) < kMonths.length[index]) return Tdmy{static_cast<std::int32_t>(d), t.m, t.y};
            return from_quarter_days(quarter_days(t.y, index, d));
        }
    }
    return n >= 0 ? forward(t, n) : backward(t, -n);
}

constexpr DayCount kUnreachable = INT64_MAX;

// The day after 31.12.2147483647 is stored as 1.1.-2147483648, earlier than
// every date: stepping that passes it starts again from the bottom year.
constexpr DayNumber kPastTopYear = day_number(Year{INT32_MAX} + 1, 1, 1);

// Day number of the earliest valid date that is not earlier than b.
constexpr DayNumber first_day_from(Tdmy b) noexcept
{
    if (b.m < 1) return day_number(b.y, 1, 1);
    if (b.m > 12) return day_number(Year{b.y} + 1, 1, 1);
    const Day d = b.d < 1 ? 1 : smaller(b.d, last_day_of_month(b.y, b.m) + 1);
    return day_number(b.y, b.m, d);
}

// Forward steps from a until it reaches or passes b, for a earlier than b.
//
// From a valid month, stepping runs through the days of a's month up to its
// length (a day already past it takes one step to the 1st of the next
// month, as the last day does), then along valid dates only. Every position
// is later than the one before, up to 31.12.2147483647, so the first one at
// or after b is where the count ends: b itself if it lies in that run, else
// the first valid date not earlier than b, if there is one before the
// years wrap.
constexpr DayCount steps_until(Tdmy a, Tdmy b) noexcept
{
    const bool same_month = a.y == b.y && a.m == b.m;
    if (!in_calendar(a.m)) return same_month ? Day{b.d} - a.d : kUnreachable;
    const Day last = last_day_of_month(a.y, a.m);
    const DayNumber from = day_number(a.y, a.m, smaller(a.d, last));
    const DayNumber to = same_month ? day_number(a.y, a.m, smaller(b.d, last + 1)) : first_day_from(b);
    return to < kPastTopYear ? to - from : kUnreachable;
}

constexpr std::int32_t saturate(DayCount n) noexcept
{
    return n < kMaxCount ? static_cast<std::int32_t>(n) : kMaxCount;
}

// The interval when a date is off the calendar: the earlier one steps.
// Plain scalars, so that the caller need not lay out the two dates in
// memory on its fast path.
MDATES_COLD constexpr std::int32_t interval_off_calendar(std::int32_t ad, std::int32_t am, std::int32_t ay,
                                                         std::int32_t bd, std::int32_t bm,
                                                         std::int32_t by) noexcept
{
    const Tdmy a{ad, am, ay}, b{bd, bm, by};
    switch (Tdmy::test(a, b)) {
    case 0: return 0;
    case 1: return saturate(steps_until(a, b));
    default: return saturate(steps_until(b, a));
    }
}

}  // namespace calendar

constexpr void Tdmy::dmy_pp(std::int32_t n) noexcept
{
    *this = calendar::shifted(*this, n);
}

constexpr void Tdmy::dmy_mm(std::int32_t n) noexcept
{
    *this = calendar::shifted(*this, -calendar::DayCount{n});
}

constexpr std::int32_t Tdmy::test(Tdmy a, Tdmy b) noexcept
{
    if (a.y != b.y) return a.y > b.y ? 2 : 1;
    if (a.m != b.m) return a.m > b.m ? 2 : 1;
    if (a.d != b.d) return a.d > b.d ? 2 : 1;
    return 0;
}

constexpr std::int32_t Tdmy::DateIntervalCount(Tdmy a, Tdmy b) noexcept
{
    using namespace calendar;
    // Between valid dates the steps are the difference of day numbers,
    // here four times it (see quarter_days), with one multiplication for
    // both years. The OR of the two months is below 16 only if each is.
    if (static_cast<std::uint32_t>(a.m | b.m) < 16) [[likely]] {
        const std::uint32_t ia = table_index(a.y, static_cast<std::uint32_t>(a.m));
        const std::uint32_t ib = table_index(b.y, static_cast<std::uint32_t>(b.m));
        if ((unsigned{day_in_month(a.d, ia)} & unsigned{day_in_month(b.d, ib)}) != 0) [[likely]] {
            const DayCount n = 1461 * (Year{a.y} - b.y) + (DayCount{kMonths.quarters[ia]} - kMonths.quarters[ib]) +
                               4 * (Day{a.d} - b.d);
            return saturate((n < 0 ? -n : n) >> 2);
        }
    }
    return interval_off_calendar(a.d, a.m, a.y, b.d, b.m, b.y);
}

constexpr std::int32_t Tdmy::operator-(Tdmy other) const noexcept { return DateIntervalCount(*this, other); }

constexpr Tdmy Tdmy::operator-(std::int32_t n) const noexcept
{
    Tdmy t = *this;
    t.dmy_mm(n);
    return t;
}

constexpr Tdmy Tdmy::operator+(std::int32_t n) const noexcept
{
    Tdmy t = *this;
    t.dmy_pp(n);
    return t;
}
