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
// can be checked at compile time. The interval, the shifts and
// days_between are marked to be inlined always: clang, at -O2 and without
// link-time optimisation, weighs each of them just above what it inlines and
// calls them, with the dates packed into registers and unpacked again; their
// rare paths, off the calendar, are kept out of line.
#pragma once

#include "compiler.h"

#include <cstdint>

struct Tdmy {
    std::int32_t d;  // day of the month
    std::int32_t m;  // month, 1 = January
    std::int32_t y;  // year

    // Move this date forward (dmy_pp) or back (dmy_mm) by n days, in place.
    // A count of 0 changes nothing; a negative count moves the other way.
    MDATES_ALWAYS_INLINE constexpr void dmy_pp(std::int32_t n) noexcept;
    MDATES_ALWAYS_INLINE constexpr void dmy_mm(std::int32_t n) noexcept;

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
    MDATES_ALWAYS_INLINE static constexpr std::int32_t DateIntervalCount(Tdmy a, Tdmy b) noexcept;

    MDATES_ALWAYS_INLINE constexpr std::int32_t operator-(Tdmy other) const noexcept;  // the day interval
    MDATES_ALWAYS_INLINE constexpr Tdmy operator-(std::int32_t n) const noexcept;      // n days earlier
    MDATES_ALWAYS_INLINE constexpr Tdmy operator+(std::int32_t n) const noexcept;      // n days later

    // Field by field.
    friend constexpr bool operator==(Tdmy, Tdmy) noexcept = default;

#ifdef MDATES_DIALOGUE
    // The dialogue's entry and display of a date, on the standard streams;
    // enter_date gives false when the input ended (or failed) before the
    // date was complete. Members of the mdates program, which defines them
    // and, for each of its files, MDATES_DIALOGUE: without it, as for any
    // other program, the type declares nothing it does not define.
    [[nodiscard]] bool enter_date();
    void show_date() const;
#endif
};

namespace mdates {

// Computations are in 64 bits: a field plus a 32-bit count stays below 2^33,
// and a day number below 2^41.
using Year = std::int64_t;
using Month = std::int32_t;
using Day = std::int64_t;
using DayNumber = std::int64_t;  // days since 1 January of year 0
using DayCount = std::int64_t;

// Returns whether y is a leap year; also for negative years.
constexpr bool is_leap(Year y) noexcept { return (y & 3) == 0; }

// Returns the number of days of month m (1..12) of year y; 0 for any other m.
constexpr Day last_day_of_month(Year y, Month m) noexcept;

// Returns whether t is a date of the calendar: a month of 1 to 12 and a day
// of 1 to that month's length.
constexpr bool is_valid(Tdmy t) noexcept;

// Returns the day number of day d of month m (1..12) of year y. d may lie
// outside the month: the month's days extend linearly on both sides, so
// day 0 is the last day of the previous month.
constexpr DayNumber day_number(Year y, Month m, Day d) noexcept;
constexpr DayNumber day_number(Tdmy t) noexcept { return day_number(t.y, t.m, t.d); }

// Returns the date of day number z, for the days of years within 2^32 of
// zero: always a valid date, its year stored modulo 2^32.
constexpr Tdmy from_day_number(DayNumber z) noexcept;

// Exact arithmetic on valid dates, whatever the span: no saturation and no
// wrap, for callers that check their dates first (is_valid).

// Returns the number of days from a to b, negative when b is earlier; for
// valid a and b. At most about 1.57 10^12 either way.
MDATES_ALWAYS_INLINE constexpr DayCount days_between(Tdmy a, Tdmy b) noexcept;

// The valid date n days after the valid date t (before it, for n < 0), in
// result; returns false, leaving result alone, when that date would lie
// outside the years INT32_MIN to INT32_MAX. Any n.
MDATES_ALWAYS_INLINE constexpr bool add_days(Tdmy t, DayCount n, Tdmy& result) noexcept;

namespace detail {

constexpr std::int32_t kMaxCount = INT32_MAX;

constexpr bool month_in_calendar(Month m) noexcept { return static_cast<std::uint32_t>(m) - 1 < 12; }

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

// Whether the day d lies in the month at a table index, of a month below
// 16: an unsigned comparison takes a day below 1 as a large value, and the
// months 0 and 13..15 have length 0, so that no day lies in them.
constexpr bool day_in_month(std::int32_t d, std::uint32_t index) noexcept
{
    return static_cast<std::uint32_t>(d) - 1 < kMonths.length[index];
}

// Four times the day number of day d of month m (1..12) of year y, the
// month given as its table index; day numbers count from 1 January of year
// 0, and d may lie outside the month (see day_number).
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
//
// For |y| < 2^32 and |d| < 2^33: |1461 y| < 2^43, so the sum stays far
// inside 64 bits.
constexpr DayNumber quarter_days(Year y, std::uint32_t index, Day d) noexcept
{
    return 1461 * y + kMonths.quarters[index] + 4 * d;
}

// The inverse of quarter_days: the date of day number z, given 4 z.
//
// Years are counted from March, so that the leap day is the last day of its
// year, and from a year -Y0 that is a multiple of 4, so that every year met
// is positive and the arithmetic unsigned. Y0 years are Y0 / 4 cycles of
// 1461 days, and 1 March of year 0 is day 31 + 29 = 60, so that day z is
// day N = z + 1461 Y0 / 4 - 60 counted from 1 March of year -Y0. The
// March-based year k from there begins on day floor(1461 k / 4), the three
// short years of a cycle first: for n = 4 N + 3, the year is n / 1461 and
// the day in it r = n % 1461 / 4, 0 = 1 March, r in [0, 365].
//
// From the day r of the March-based year, the month and the day are read
// from a table of its 366 days (kMarchYear); January and February are
// those of the next calendar year.
//
// Two origins: Y0 = 2^20, where n fits 32 bits for the days near the
// present (see kNearDays), and Y0 = 2^32, for every other day of years
// within 2^32 of zero, in 64 bits.
inline constexpr DayNumber kMarchDay = 60;
inline constexpr DayNumber kNearMarchOrigin = 1461 * (Year{1} << 18) - kMarchDay;  // from 1.3.-2^20
inline constexpr DayNumber kMarchOrigin = 1461 * (Year{1} << 30) - kMarchDay;      // from 1.3.-2^32

// n = 4 (z + kNearMarchOrigin) + 3 stays below 2^32 for
// -kNearMarchOrigin <= z < kNearDays - kNearMarchOrigin: years -2^20 to
// about 1,890,000.
inline constexpr DayNumber kNearDays = DayNumber{1} << 30;
static_assert(4 * (kNearDays - 1) + 3 < DayNumber{1} << 32);

// The day and the month of each day r of a March-based year, 0 = 1 March
// to 365 = 29 February, month by month from March, with the lengths of the
// month table: March to December of a year before a leap year, January and
// February of the leap year. A year of 365 days ends at r = 364.
//
// Reading them is two loads. Neri and Schneider's form, the month as
// (2141 r + 197913) / 2^16 and the day from its remainder, is a chain of
// two multiplications after the year's two, and made a shift by 10^6 days
// about a third slower (bench/README.md).
struct MarchYear {
    std::uint8_t day[366];    // 1..31
    std::uint8_t month[366];  // 3 = March .. 12, then 1 and 2
};

inline constexpr MarchYear kMarchYear = [] {
    MarchYear t{};
    int r = 0;
    for (int i = 0; i < 12; ++i) {
        const int month = (i + 2) % 12 + 1;  // 3, 4, .. 12, 1, 2
        const int length = kMonths.length[table_index(month < 3 ? 0 : 3, month)];  // years 3 and 4 modulo 4
        for (int day = 1; day <= length; ++day, ++r) {
            t.day[r] = static_cast<std::uint8_t>(day);
            t.month[r] = static_cast<std::uint8_t>(month);
        }
    }
    return t;
}();
static_assert(kMarchYear.month[305] == 12 && kMarchYear.day[305] == 31 && kMarchYear.month[365] == 2 &&
              kMarchYear.day[365] == 29);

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
    const std::int32_t month = kMarchYear.month[day_of_year];
    return Tdmy{kMarchYear.day[day_of_year], month, static_cast<std::int32_t>(year + (month < 3))};
}

// A field stored modulo 2^32.
constexpr std::int32_t wrap(std::int64_t v) noexcept { return static_cast<std::int32_t>(v); }

constexpr Day smaller(Day a, Day b) noexcept { return a < b ? a : b; }

// n >= 0 steps forward.
constexpr Tdmy forward(Tdmy t, DayCount n) noexcept
{
    if (n == 0) return t;
    if (!month_in_calendar(t.m)) return Tdmy{wrap(t.d + n), t.m, t.y};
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
    if (!month_in_calendar(t.m)) return Tdmy{wrap(d - n), t.m, t.y};
    if (d <= 0) {
        if (d - n >= INT32_MIN) return Tdmy{wrap(d - n), t.m, t.y};
        // The day passes INT32_MIN and wraps to INT32_MAX: from there it is
        // a day 2^32 higher, counting down.
        d += Day{1} << 32;
    }
    if (d - n >= 1) return Tdmy{wrap(d - n), t.m, t.y};
    return from_day_number(day_number(t.y, t.m, d) - n);
}

// The shift of a date off the calendar, which goes by the sign of n. Plain
// scalars, as for interval_off_calendar below.
MDATES_COLD constexpr Tdmy shift_off_calendar(std::int32_t d, std::int32_t m, std::int32_t y, DayCount n) noexcept
{
    const Tdmy t{d, m, y};
    return n >= 0 ? forward(t, n) : backward(t, -n);
}

// n steps, forward for n >= 0 and back for n < 0. From a valid date both
// ways run along valid dates, by day numbers, so that only a date off the
// calendar goes by the sign of n.
MDATES_ALWAYS_INLINE constexpr Tdmy shifted(Tdmy t, DayCount n) noexcept
{
    if (is_valid(t)) [[likely]] {
        const std::uint32_t index = table_index(t.y, static_cast<std::uint32_t>(t.m));
        const DayCount d = t.d + n;  // may pass 32 bits
        if (static_cast<std::uint64_t>(d - 1) < kMonths.length[index]) return Tdmy{static_cast<std::int32_t>(d), t.m, t.y};
        return from_quarter_days(quarter_days(t.y, index, d));
    }
    return shift_off_calendar(t.d, t.m, t.y, n);
}

constexpr DayCount kUnreachable = INT64_MAX;

// The day after 31.12.2147483647 is stored as 1.1.-2147483648, earlier than
// every date: stepping that passes it starts again from the bottom year.
constexpr DayNumber kPastTopYear = quarter_days(Year{INT32_MAX} + 1, table_index(Year{INT32_MAX} + 1, 1), 1) >> 2;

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
    if (!month_in_calendar(a.m)) return same_month ? Day{b.d} - a.d : kUnreachable;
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

}  // namespace detail

constexpr Day last_day_of_month(Year y, Month m) noexcept
{
    return detail::kMonths.length[detail::month_index(y, m)];
}

// A month below 16 and a day in it: months 0 and 13..15 have none.
constexpr bool is_valid(Tdmy t) noexcept
{
    return static_cast<std::uint32_t>(t.m) < 16 &&
           detail::day_in_month(t.d, detail::table_index(t.y, static_cast<std::uint32_t>(t.m)));
}

constexpr DayNumber day_number(Year y, Month m, Day d) noexcept
{
    return detail::quarter_days(y, detail::month_index(y, m), d) >> 2;
}

constexpr Tdmy from_day_number(DayNumber z) noexcept { return detail::from_quarter_days(4 * z); }

namespace detail {

// Four times the number of days from a to b, for valid a and b at the table
// indices ia and ib: the difference of their quarter_days, with one
// multiplication for both years, |1461 (b.y - a.y)| < 2^44. A multiple of
// 4, as every quarter_days is.
constexpr DayCount quarter_days_between(Tdmy a, std::uint32_t ia, Tdmy b, std::uint32_t ib) noexcept
{
    return 1461 * (Year{b.y} - a.y) + (DayCount{kMonths.quarters[ib]} - kMonths.quarters[ia]) + 4 * (Day{b.d} - a.d);
}

}  // namespace detail

MDATES_ALWAYS_INLINE constexpr DayCount days_between(Tdmy a, Tdmy b) noexcept
{
    using namespace detail;
    const std::uint32_t ia = table_index(a.y, static_cast<std::uint32_t>(a.m));
    const std::uint32_t ib = table_index(b.y, static_cast<std::uint32_t>(b.m));
    return quarter_days_between(a, ia, b, ib) >> 2;
}

namespace detail {

// Four times the day numbers of 1.1.INT32_MIN and 31.12.INT32_MAX.
inline constexpr DayNumber kFirstQuarterDays = quarter_days(INT32_MIN, table_index(INT32_MIN, 1), 1);
inline constexpr DayNumber kLastQuarterDays = quarter_days(INT32_MAX, table_index(INT32_MAX, 12), 31);
// No shift from a date of those years is longer.
inline constexpr DayCount kLongestShift = (kLastQuarterDays - kFirstQuarterDays) >> 2;

}  // namespace detail

MDATES_ALWAYS_INLINE constexpr bool add_days(Tdmy t, DayCount n, Tdmy& result) noexcept
{
    using namespace detail;
    if (n > kLongestShift || n < -kLongestShift) return false;
    const std::uint32_t index = table_index(t.y, static_cast<std::uint32_t>(t.m));
    if (static_cast<std::uint64_t>(n + (t.d - 1)) < kMonths.length[index]) {  // within the month
        result = Tdmy{static_cast<std::int32_t>(t.d + n), t.m, t.y};
        return true;
    }
    const DayNumber quarters = quarter_days(t.y, index, t.d + n);  // |4 (d + n)| < 2^43
    if (quarters < kFirstQuarterDays || quarters > kLastQuarterDays) return false;
    result = from_quarter_days(quarters);
    return true;
}

}  // namespace mdates

MDATES_ALWAYS_INLINE constexpr void Tdmy::dmy_pp(std::int32_t n) noexcept
{
    *this = mdates::detail::shifted(*this, n);
}

MDATES_ALWAYS_INLINE constexpr void Tdmy::dmy_mm(std::int32_t n) noexcept
{
    *this = mdates::detail::shifted(*this, -mdates::DayCount{n});
}

constexpr std::int32_t Tdmy::test(Tdmy a, Tdmy b) noexcept
{
    if (a.y != b.y) return a.y > b.y ? 2 : 1;
    if (a.m != b.m) return a.m > b.m ? 2 : 1;
    if (a.d != b.d) return a.d > b.d ? 2 : 1;
    return 0;
}

MDATES_ALWAYS_INLINE constexpr std::int32_t Tdmy::DateIntervalCount(Tdmy a, Tdmy b) noexcept
{
    using namespace mdates;
    using namespace mdates::detail;
    // Between valid dates the steps are the difference of day numbers, as
    // days_between counts them; the indices are those is_valid found, which
    // a call of days_between would compute again (clang does not see that
    // they are the same).
    if (is_valid(a) && is_valid(b)) [[likely]] {
        const std::uint32_t ia = table_index(a.y, static_cast<std::uint32_t>(a.m));
        const std::uint32_t ib = table_index(b.y, static_cast<std::uint32_t>(b.m));
        const DayCount n = quarter_days_between(a, ia, b, ib);
        return saturate((n < 0 ? -n : n) >> 2);
    }
    return interval_off_calendar(a.d, a.m, a.y, b.d, b.m, b.y);
}

MDATES_ALWAYS_INLINE constexpr std::int32_t Tdmy::operator-(Tdmy other) const noexcept
{
    return DateIntervalCount(*this, other);
}

MDATES_ALWAYS_INLINE constexpr Tdmy Tdmy::operator-(std::int32_t n) const noexcept
{
    Tdmy t = *this;
    t.dmy_mm(n);
    return t;
}

MDATES_ALWAYS_INLINE constexpr Tdmy Tdmy::operator+(std::int32_t n) const noexcept
{
    Tdmy t = *this;
    t.dmy_pp(n);
    return t;
}
