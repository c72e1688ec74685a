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
// The operations compute these results directly, in constant time.
#pragma once

#include <cstdint>

struct Tdmy {
    std::int32_t d;  // day of the month
    std::int32_t m;  // month, 1 = January
    std::int32_t y;  // year

    // Move this date forward (dmy_pp) or back (dmy_mm) by n days, in place.
    // A count of 0 changes nothing; a negative count moves the other way.
    // A field whose exact result leaves the 32-bit range is stored modulo
    // 2^32 (two's complement). For years this keeps the calendar intact:
    // 2^32 is a multiple of 4, so a wrapped year has the same leap rule.
    void dmy_pp(std::int32_t n) noexcept;
    void dmy_mm(std::int32_t n) noexcept;

    // Three-way comparison, year first, then month, then day, with no
    // normalisation: 0 when a equals b, 1 when a is earlier, 2 when later.
    static std::int32_t test(Tdmy a, Tdmy b) noexcept;

    // Number of forward steps from the earlier of a and b until it reaches
    // or passes the later one in the order of test; never negative, and
    // the same in either order. Exact for all 32-bit fields; an interval
    // past the 32-bit range, or one that can never be reached (the earlier
    // date's month is outside 1..12 and the later date is in another month
    // or year), saturates to INT32_MAX.
    static std::int32_t DateIntervalCount(Tdmy a, Tdmy b) noexcept;

    std::int32_t operator-(Tdmy other) const noexcept;  // the day interval
    Tdmy operator-(std::int32_t n) const noexcept;      // n days earlier
    Tdmy operator+(std::int32_t n) const noexcept;      // n days later

    // Console entry and display, on the standard streams.
    void enter_date();
    void show_date() const;
};
