// The calendar of the avx2 kernel's batch, eight dates at a time, a date in
// each 32-bit lane: whether a date is on the calendar, its day number, and
// the date of a day number, for the years -9999 to 999999 that the batch
// reads.
//
// Each lane formula has a scalar twin here, constexpr, that computes what
// every lane does, with the range it holds for; static_asserts check each
// twin against the date type (mdates.h) over that range, and a test checks
// the vectors against the twins. The constants are named once and used by
// both.
#pragma once

#include "instruction_sets.h"
#include "lane_constants.h"

#include <mdates/compiler.h>
#include <mdates/mdates.h>

#include <cstdint>

namespace calendar_lanes {

// A division by a constant as a multiplication: floor(n * multiplier /
// 2^shift) is floor(n / divisor) for every n below `below` when multiplier
// is divisor's reciprocal rounded up, multiplier * divisor = 2^shift + e
// with e >= 0, and (below - 1) e < 2^shift. Then n / divisor + n e /
// (divisor 2^shift) adds less than 1 / divisor to the quotient, which no
// remainder of n / divisor, at most divisor - 1 of divisor, can carry past
// the next whole number.
constexpr bool divides_exactly(std::uint64_t divisor, std::uint64_t multiplier, int shift,
                               std::uint64_t below) noexcept
{
    const std::uint64_t power = std::uint64_t{1} << shift;
    return multiplier * divisor >= power && (below - 1) * (multiplier * divisor - power) < power;
}

// The day after the last of each month 0 to 15 of a common year, from the
// date type's own table (year 1 is a common year); none for the months 0
// and 13 to 15, which have no days.
struct MonthEnds {
    alignas(32) std::int8_t day_after[32];  // twice: one copy for each half of a vector
};

inline constexpr MonthEnds kMonthEnds = [] {
    MonthEnds ends{};
    for (std::uint32_t m = 1; m <= 12; ++m) {
        const auto after = static_cast<std::int8_t>(mdates::detail::kMonths.length[mdates::detail::table_index(1, m)] + 1);
        ends.day_after[m] = ends.day_after[m + 16] = after;
    }
    return ends;
}();

// Whether d.m.y is on the calendar, for d and m of 0 to 99 and y of -9999
// to 999999: February has a day more in years divisible by 4, and a month from
// 13 on has no days (the table is read by the month's low four bits).
constexpr bool on_calendar(std::int32_t d, std::int32_t m, std::int32_t y) noexcept
{
    const std::int32_t end = kMonthEnds.day_after[m & 15] + (m == 2 && (y & 3) == 0);
    return end > d && d > 0 && m < 13;
}

// Every day and month: those of 32 to 99 lie past every month's end, as 32
// does; a year's leap rule is its remainder by 4.
static_assert([] {
    for (std::int32_t y = -8; y < 8; ++y)
        for (std::int32_t m = 0; m < 100; m = m == 17 ? 99 : m + 1)
            for (std::int32_t d = 0; d < 100; d = d == 33 ? 99 : d + 1)
                if (on_calendar(d, m, y) != mdates::is_valid(Tdmy{d, m, y})) return false;
    return true;
}());

// The days of a year from March before its month m, March being 0 (0 to
// 11): the months from March have 31, 30, 31, 30, 31 days, twice, then
// January and February, so that the days before month m are
// floor((153 m + 2) / 5), which (979 m + 19) / 32 gives for m of 0 to 11.
inline constexpr std::int32_t kDaysBeforeFactor = 979, kDaysBeforeOffset = 19, kDaysBeforeShift = 5;

constexpr std::int32_t days_before(std::int32_t march_month) noexcept
{
    return (kDaysBeforeFactor * march_month + kDaysBeforeOffset) >> kDaysBeforeShift;
}

static_assert([] {
    std::int32_t before = 0;
    for (std::int32_t m = 0; m < 12; ++m) {
        if (days_before(m) != before) return false;
        before += static_cast<std::int32_t>(mdates::last_day_of_month(4, (m + 2) % 12 + 1));
    }
    return before == 366;
}());

// The day number of a date of the calendar of the years -9999 to 999999: 1
// on 1 March of year 0, counted in years from March, so that January and
// February are the last months of the year before and every fourth year
// ends with a leap day (the shift by 2 rounds down, before year 0 too).
// Within 3.66 10^8 of 0. Of later years, up to 2147483646, the same modulo
// 2^32, as the lanes wrap it: the difference of two such day numbers is
// exact while it lies within 2^31.
constexpr std::int32_t day_number(std::int32_t d, std::int32_t m, std::int32_t y) noexcept
{
    const std::int32_t years = y - (m < 3);
    const std::int32_t march_month = m - 3 + (m < 3 ? 12 : 0);
    return static_cast<std::int32_t>(365u * static_cast<std::uint32_t>(years) + static_cast<std::uint32_t>(years >> 2) +
                                     static_cast<std::uint32_t>(days_before(march_month) + d));
}

// The days between two dates are those of the date type, on every date of
// a whole cycle of four years at each end of the years read; in between,
// each term of the formula grows by the same days every four years.
constexpr bool day_numbers_as_the_date_type(std::int32_t first_year, std::int32_t years) noexcept
{
    for (std::int32_t y = first_year; y < first_year + years; ++y)
        for (std::int32_t m = 1; m <= 12; ++m)
            for (std::int32_t d = 1; d <= mdates::last_day_of_month(y, m); ++d)
                if (day_number(d, m, y) - day_number(1, 3, 0) != mdates::day_number(y, m, d) - mdates::day_number(0, 3, 1))
                    return false;
    return true;
}
static_assert(day_number(1, 3, 0) == 1);
static_assert(day_numbers_as_the_date_type(0, 8));
static_assert(day_numbers_as_the_date_type(9992, 8));
static_assert(day_numbers_as_the_date_type(99992, 8));
static_assert(day_numbers_as_the_date_type(999992, 8));
static_assert(day_numbers_as_the_date_type(-8, 8));
static_assert(day_numbers_as_the_date_type(-9999, 8));

// Wrapped, the days between two dates of later years, near each other or
// a million years apart, are still those of the date type.
constexpr bool wrapped_days_as_the_date_type(std::int32_t year, std::int32_t other_year) noexcept
{
    for (std::int32_t m = 1; m <= 12; ++m) {
        const auto last = static_cast<std::int32_t>(mdates::last_day_of_month(other_year, 13 - m));
        const Tdmy a{1, m, year}, b{last, 13 - m, other_year};
        const auto days = static_cast<std::int32_t>(static_cast<std::uint32_t>(day_number(b.d, b.m, b.y)) -
                                                    static_cast<std::uint32_t>(day_number(a.d, a.m, a.y)));
        if (days != mdates::days_between(a, b)) return false;
    }
    return true;
}
static_assert(wrapped_days_as_the_date_type(2147483646, 2147483644));
static_assert(wrapped_days_as_the_date_type(2147483646, 2146483646));
static_assert(wrapped_days_as_the_date_type(1000000, 2011));
static_assert(wrapped_days_as_the_date_type(5879610, 5879611));  // where 365 y + y / 4 passes 2^31

// The date of a day number z (as day_number counts them) within kLaneDays
// of 0. The days are counted from a year -kYears, a multiple of 4, so that
// they stay positive, in 4-year cycles of 1461 days; n = 4 (z + the days of
// kYears years - 1) + 3 lies below 2^31 for these z, and n / 1461 is the
// year from March, n % 1461 / 4 the day in it (0 = 1 March), the three
// short years of a cycle first. n / 1461 is a multiplication, exact for n
// below 6.9 10^9. The month from March is (5 day + 2) / 153, which
// (535 day + 331) / 2^14 gives for the days 0 to 365.
inline constexpr std::int32_t kLaneDays = 140000000;
inline constexpr std::int32_t kYears = 400000;
inline constexpr std::int32_t kDays = kYears / 4 * 1461;
inline constexpr std::uint32_t kCycleMultiplier = 1505149388;
inline constexpr int kCycleShift = 41;
static_assert(divides_exactly(1461, kCycleMultiplier, kCycleShift, std::uint64_t{1} << 31));
static_assert(4 * (std::int64_t{kLaneDays} + kDays - 1) + 3 < std::int64_t{1} << 31);
static_assert(4 * (std::int64_t{-kLaneDays} + kDays - 1) + 3 > 0);

inline constexpr std::int32_t kMonthFactor = 535, kMonthOffset = 331, kMonthShift = 14;

constexpr std::int32_t march_month(std::int32_t day_of_year) noexcept
{
    return (kMonthFactor * day_of_year + kMonthOffset) >> kMonthShift;
}

static_assert([] {
    for (std::int32_t r = 0; r <= 365; ++r)
        if (march_month(r) != (5 * r + 2) / 153) return false;
    return true;
}());

constexpr Tdmy from_day_number(std::int32_t z) noexcept
{
    const auto n = static_cast<std::uint32_t>(4 * (z + kDays - 1) + 3);
    const auto years = static_cast<std::int32_t>(std::uint64_t{n} * kCycleMultiplier >> kCycleShift);
    const auto day = static_cast<std::int32_t>(n - static_cast<std::uint32_t>(years) * 1461) >> 2;
    const std::int32_t month = march_month(day);
    const bool next_year = month > 9;  // January, February
    return Tdmy{day - days_before(month) + 1, month + 3 - (next_year ? 12 : 0), years - kYears + next_year};
}

// The dates of the date type, on the days of two cycles at each end of the
// range and around 0.
constexpr bool dates_as_the_date_type(std::int32_t first, std::int32_t days) noexcept
{
    for (std::int32_t z = first; z < first + days; ++z)
        if (from_day_number(z) != mdates::from_day_number(mdates::day_number(0, 3, 1) + (z - 1))) return false;
    return true;
}
static_assert(dates_as_the_date_type(-kLaneDays, 2 * 1461));
static_assert(dates_as_the_date_type(-2 * 1461, 4 * 1461));
static_assert(dates_as_the_date_type(kLaneDays - 2 * 1461, 2 * 1461 + 1));

#ifdef MDATES_AVX2
MDATES_BEGIN_AVX2

using lane_constants::k32;

// on_calendar, in each lane.
MDATES_ALWAYS_INLINE __m256i on_calendar(__m256i d, __m256i m, __m256i y) noexcept
{
    // The day after each month's last by a byte shuffle of the month's low
    // byte: its other bytes are 0, which gives the table's 0, and a month
    // below 100 is taken for its low four bits.
    const __m256i ends = _mm256_load_si256(reinterpret_cast<const __m256i*>(kMonthEnds.day_after));
    const __m256i leap_february = _mm256_and_si256(_mm256_cmpeq_epi32(m, k32<2>()),
                                                   _mm256_cmpeq_epi32(_mm256_and_si256(y, k32<3>()), _mm256_setzero_si256()));
    const __m256i end = _mm256_sub_epi32(_mm256_shuffle_epi8(ends, m), leap_february);  // a lane of -1 adds 1
    return _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(end, d), _mm256_cmpgt_epi32(d, _mm256_setzero_si256())),
                            _mm256_cmpgt_epi32(k32<13>(), m));
}

// days_before, in each lane.
MDATES_ALWAYS_INLINE __m256i days_before(__m256i march_month) noexcept
{
    return _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(march_month, k32<kDaysBeforeFactor>()), k32<kDaysBeforeOffset>()),
        kDaysBeforeShift);
}

// day_number, in each lane.
MDATES_ALWAYS_INLINE __m256i day_number(__m256i d, __m256i m, __m256i y) noexcept
{
    const __m256i early = _mm256_cmpgt_epi32(k32<3>(), m);  // January, February: -1
    const __m256i years = _mm256_add_epi32(y, early);
    const __m256i month = _mm256_add_epi32(_mm256_sub_epi32(m, k32<3>()), _mm256_and_si256(early, k32<12>()));
    const __m256i days = _mm256_add_epi32(_mm256_mullo_epi32(years, k32<365>()), _mm256_srai_epi32(years, 2));
    return _mm256_add_epi32(_mm256_add_epi32(days, days_before(month)), d);
}

// The high part of each lane times a 32-bit constant, shifted right by s
// of 32 to 63: a division by a constant (divides_exactly), for lanes below
// 2^31.
template <int s>
MDATES_ALWAYS_INLINE __m256i multiply_high(__m256i x, std::uint32_t multiplier) noexcept
{
    const __m256i k = _mm256_set1_epi32(static_cast<std::int32_t>(multiplier));
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, k), s);
    const __m256i odd = _mm256_slli_epi64(_mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), k), s), 32);
    return _mm256_blend_epi32(even, odd, 0xaa);
}

struct Dates {
    __m256i day, month, year;
};

// from_day_number, in each lane.
MDATES_ALWAYS_INLINE Dates from_day_number(__m256i z) noexcept
{
    const __m256i n = _mm256_add_epi32(_mm256_slli_epi32(_mm256_add_epi32(z, k32<kDays - 1>()), 2), k32<3>());
    const __m256i years = multiply_high<kCycleShift>(n, kCycleMultiplier);
    const __m256i day = _mm256_srli_epi32(_mm256_sub_epi32(n, _mm256_mullo_epi32(years, k32<1461>())), 2);
    const __m256i month = _mm256_srli_epi32(
        _mm256_add_epi32(_mm256_mullo_epi32(day, k32<kMonthFactor>()), k32<kMonthOffset>()), kMonthShift);
    Dates t;
    t.day = _mm256_add_epi32(_mm256_sub_epi32(day, days_before(month)), k32<1>());
    const __m256i next_year = _mm256_cmpgt_epi32(month, k32<9>());  // January, February: -1
    t.month = _mm256_add_epi32(month, _mm256_sub_epi32(k32<3>(), _mm256_and_si256(next_year, k32<12>())));
    t.year = _mm256_sub_epi32(_mm256_sub_epi32(years, k32<kYears>()), next_year);
    return t;
}

MDATES_END_AVX2
#endif

}  // namespace calendar_lanes
