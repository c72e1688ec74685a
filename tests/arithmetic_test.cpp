// The date arithmetic: named cases, checked at compile time; the behaviour
// at the edges of the 32-bit fields; and exhaustive and random comparison
// with one-day stepping.
#include "stepping.h"

#include <mdates/mdates.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <random>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

struct ShiftCase {
    Tdmy from;
    std::int32_t n;  // days forward; negative for back
    Tdmy to;
};

constexpr Tdmy shift(Tdmy t, std::int32_t n) { return n >= 0 ? t + n : t - -n; }

// The index of the first case that fails, or -1: a failing static_assert
// shows it.
template <typename Case, std::size_t N, typename Check>
constexpr int first_failing(const Case (&cases)[N], Check check)
{
    for (std::size_t i = 0; i < N; ++i)
        if (!check(cases[i])) return static_cast<int>(i);
    return -1;
}

constexpr ShiftCase kCalendarShifts[] = {
    {{28, 2, 1900}, 5, {4, 3, 1900}},   // 1900 is a leap year here
    {{28, 2, 1900}, 1, {29, 2, 1900}},
    {{1, 3, 2100}, -5, {25, 2, 2100}},
    {{31, 12, 2011}, 5, {5, 1, 2012}},
    {{3, 1, 2012}, -5, {29, 12, 2011}},
    {{25, 2, 2012}, 5, {1, 3, 2012}},
    {{3, 3, 2011}, -5, {26, 2, 2011}},
    {{3, 3, 2012}, -5, {27, 2, 2012}},
    {{1, 1, 2011}, -1, {31, 12, 2010}},
    {{1, 2, 2011}, 5, {6, 2, 2011}},
    {{5, 3, 2011}, -5, {28, 2, 2011}},
    {{5, 3, 2011}, 5, {10, 3, 2011}},
    {{1, 2, 2011}, -5, {27, 1, 2011}},
    {{1, 3, 0}, -1, {29, 2, 0}},        // year 0 is a leap year
    {{1, 3, -4}, -1, {29, 2, -4}},
    {{1, 3, -1}, -1, {28, 2, -1}},
    {{31, 12, -1}, 1, {1, 1, 0}},
    {{1, 1, 2011}, 365, {1, 1, 2012}},
    {{1, 1, 2012}, 1461, {1, 1, 2016}},
};
// Both ways: a valid date moved and moved back is itself.
static_assert(first_failing(kCalendarShifts, [](const ShiftCase& c) {
                  return shift(c.from, c.n) == c.to && shift(c.to, -c.n) == c.from;
              }) == -1);

constexpr ShiftCase kOutOfRangeShifts[] = {
    {{31, 4, 2011}, 1, {1, 5, 2011}},
    {{40, 1, 2011}, 1, {1, 2, 2011}},
    {{40, 1, 2011}, 2, {2, 2, 2011}},
    {{30, 13, 2011}, 5, {35, 13, 2011}},
    {{0, 5, 2011}, -5, {-5, 5, 2011}},
    {{3, 13, 2011}, -5, {-2, 13, 2011}},
    {{-5, 5, 2011}, 3, {-2, 5, 2011}},
    {{-5, 5, 2011}, 6, {1, 5, 2011}},
    {{-5, 5, 2011}, 37, {1, 6, 2011}},
    {{0, 3, 2012}, 1, {1, 3, 2012}},
    {{31, 4, 2011}, -31, {31, 3, 2011}},   // counts down through 30 .. 1
    {{45, 2, 2011}, -45, {31, 1, 2011}},
    {{5, 0, 2011}, -10, {-5, 0, 2011}},
    {{5, -3, 2011}, 100, {105, -3, 2011}},
};
static_assert(first_failing(kOutOfRangeShifts, [](const ShiftCase& c) { return shift(c.from, c.n) == c.to; }) == -1);

TEST(Shift, OutOfRangeFieldsMoveAsSteppingMovesThem)
{
    for (const auto& c : kOutOfRangeShifts)
        EXPECT_EQ(shift(c.from, c.n), stepping::shifted(c.from, c.n)) << c.from << " by " << c.n;
}

TEST(Shift, ZeroChangesNothingAndNegativeMovesTheOtherWay)
{
    const Tdmy dates[] = {{1, 2, 2011}, {31, 4, 2011}, {40, 1, 2011}, {0, 5, 2011},
                          {-3, 13, 2011}, {29, 2, 2012}, {1, 1, kMin}, {kMax, 0, kMax}};
    for (const Tdmy t : dates) {
        EXPECT_EQ(t + 0, t) << t;
        EXPECT_EQ(t - 0, t) << t;
        for (const std::int32_t n : {1, 5, 400, 1000000}) {
            EXPECT_EQ(t + -n, t - n) << t << " by " << n;
            EXPECT_EQ(t - -n, t + n) << t << " by " << n;
            Tdmy p = t, q = t;
            p.dmy_pp(-n);
            q.dmy_mm(n);
            EXPECT_EQ(p, q) << t << " by " << n;
        }
    }
}

constexpr ShiftCase kWrappingShifts[] = {
    {{31, 12, kMax}, 1, {1, 1, kMin}},
    {{1, 1, kMin}, -1, {31, 12, kMax}},
    {{kMax, 13, 0}, 1, {kMin, 13, 0}},
    {{kMin, 5, 2011}, -1, {kMax, 5, 2011}},
    {{kMin, 5, 2011}, kMax, {-1, 5, 2011}},
    // Day INT32_MIN wraps to INT32_MAX, so 2^31 steps back bring it down to
    // day 0, which is the last day of the month before.
    {{kMin, 5, 2011}, kMin, {30, 4, 2011}},
    {{-5, 5, 2011}, kMin, {kMax - 4, 5, 2011}},
    {{kMin, 13, 2011}, kMin, {0, 13, 2011}},
};
static_assert(first_failing(kWrappingShifts, [](const ShiftCase& c) {
                  Tdmy t = c.from;
                  t.dmy_pp(c.n);
                  return t == c.to;
              }) == -1);

TEST(Shift, FieldsPastThe32BitRangeWrap)
{
    // The largest counts, both ways, come back to where they started.
    for (const Tdmy t : {Tdmy{1, 1, 2011}, Tdmy{29, 2, kMax - 3}, Tdmy{31, 12, kMin}}) {
        Tdmy u = t;
        u.dmy_pp(kMin);
        u.dmy_pp(kMax);
        u.dmy_pp(1);
        EXPECT_EQ(u, t) << t;
        u.dmy_mm(kMin);
        u.dmy_mm(kMax);
        u.dmy_mm(1);
        EXPECT_EQ(u, t) << t;
    }
    const Tdmy start{1, 1, 2011};
    EXPECT_EQ((start - kMax) - start, kMax);
}

struct CompareCase {
    Tdmy a, b;
    std::int32_t expected;
};
constexpr CompareCase kComparisons[] = {
    {{1, 2, 2011}, {1, 2, 2011}, 0},
    {{1, 2, 2011}, {5, 3, 2011}, 1},
    {{5, 3, 2011}, {1, 2, 2011}, 2},
    {{31, 12, 2010}, {1, 1, 2011}, 1},
    {{31, 4, 2011}, {30, 4, 2011}, 2},   // no normalisation
    {{31, 4, 2011}, {1, 5, 2011}, 1},
    {{1, 1, -1}, {1, 1, 0}, 1},
    {{kMax, 13, 0}, {kMin, -1, 1}, 1},
};
static_assert(first_failing(kComparisons, [](const CompareCase& c) { return Tdmy::test(c.a, c.b) == c.expected; }) == -1);

struct IntervalCase {
    Tdmy a, b;
    std::int32_t days;
};

// In either order, through the operator and the static member.
constexpr bool interval_is(const IntervalCase& c)
{
    return c.a - c.b == c.days && c.b - c.a == c.days && Tdmy::DateIntervalCount(c.a, c.b) == c.days;
}

constexpr IntervalCase kCalendarIntervals[] = {
    {{1, 2, 2011}, {5, 3, 2011}, 32},
    {{1, 2, 2011}, {1, 2, 2011}, 0},
    {{28, 2, 2011}, {1, 3, 2011}, 1},
    {{28, 2, 2012}, {1, 3, 2012}, 2},
    {{1, 1, 2011}, {1, 1, 2012}, 365},
    {{1, 1, 2012}, {1, 1, 2013}, 366},
    {{1, 1, 1900}, {1, 1, 1901}, 366},
    {{1, 1, 2100}, {1, 1, 2101}, 366},
    {{1, 1, -1}, {1, 1, 0}, 365},
    {{1, 1, -4}, {1, 1, -3}, 366},
    {{1, 1, 2000}, {1, 1, 4000}, 730500},
    {{1, 3, 2147482747}, {28, 2, kMax}, 328724},     // exact near the top
    {{1, 1, kMin}, {1, 1, kMin + 4}, 1461},
    {{1, 1, kMax}, {31, 12, kMax}, 364},
};
static_assert(first_failing(kCalendarIntervals, interval_is) == -1);

constexpr IntervalCase kOutOfRangeIntervals[] = {
    {{31, 4, 2011}, {2, 5, 2011}, 2},
    {{0, 5, 2011}, {2, 5, 2011}, 2},
    {{-5, 5, 2011}, {-2, 5, 2011}, 3},
    {{1, 4, 2011}, {31, 4, 2011}, 30},       // passes 31.4 on 1.5
    {{1, 4, 2011}, {0, 5, 2011}, 30},
    {{1, 4, 2011}, {5, 13, 2011}, 275},
    {{0, 5, 2011}, {30, 13, 2011}, 246},
    {{40, 1, 2011}, {45, 1, 2011}, 1},       // the one step to 1.2 passes it
    {{5, 13, 2011}, {9, 13, 2011}, 4},
    {{5, 0, 2011}, {-2, 0, 2011}, 7},
};
static_assert(first_failing(kOutOfRangeIntervals, interval_is) == -1);

constexpr IntervalCase kSaturatedIntervals[] = {
    {{5, 13, 2011}, {1, 1, 2012}, kMax},     // month 13 never ends
    {{5, 0, 2011}, {1, 1, 2011}, kMax},
    {{5, -1, 2011}, {5, 0, 2011}, kMax},
    {{1, 1, -2000000000}, {1, 1, 2000000000}, kMax},
    {{kMin, 0, 0}, {kMax, 0, 0}, kMax},
    {{1, 1, kMin}, {31, 12, kMax}, kMax},
    // Past 31.12 of the top year: the next step is 1.1 of the bottom year,
    // earlier than everything, so stepping never gets there.
    {{27, 12, kMax}, {1, 13, kMax}, kMax},
    {{31, 12, kMax}, {32, 12, kMax}, kMax},
    {{1, 1, kMax}, {1, 13, kMax}, kMax},
    {{40, 12, kMax}, {41, 12, kMax}, kMax},
    {{1, 1, kMax}, {32, 12, kMax}, kMax},
};
static_assert(first_failing(kSaturatedIntervals, interval_is) == -1);

// Day numbers and their inverse on every day of more than a 4-year cycle,
// against one-day stepping: the closed forms they rest on are exact.
static_assert([] {
    Tdmy t{1, 1, 2012};
    const mdates::DayNumber start = mdates::day_number(t);
    for (mdates::DayNumber z = start; z < start + 1461 + 400; ++z) {
        Tdmy next = t;
        stepping::step_forward(next);
        if (!(mdates::from_day_number(z) == t) || mdates::day_number(t) != z) return false;
        t = next;
    }
    return true;
}());

// Across both edges of the 32-bit inverse (years -2^20 and about
// 1,890,000), days follow one another as one-day stepping has them, and
// their day numbers come back.
static_assert([] {
    for (const mdates::DayNumber edge : {-mdates::detail::kNearMarchOrigin, mdates::detail::kNearDays - mdates::detail::kNearMarchOrigin}) {
        Tdmy t = mdates::from_day_number(edge - 800);
        for (mdates::DayNumber z = edge - 800; z < edge + 800; ++z) {
            if (!(mdates::from_day_number(z) == t) || mdates::day_number(t) != z) return false;
            stepping::step_forward(t);
        }
    }
    return true;
}());

// Every day of 900 years, across year 0, against one-day stepping.
TEST(Stepping, EveryDayOfNineHundredYearsMatches)
{
    const Tdmy start{1, 1, -400};
    Tdmy here = start, t = start;
    for (std::int32_t i = 0; here.y < 500; ++i) {
        ASSERT_EQ(t, here) << "day " << i;
        ASSERT_EQ(start - here, i) << here;
        ASSERT_EQ(here - start, i) << here;
        Tdmy back = here;
        stepping::step_back(back);
        ASSERT_EQ(here - 1, back) << here;
        stepping::step_forward(here);
        ASSERT_EQ(t + 1, here) << t;
        t = t + 1;
    }
}

// Random fields, out-of-range days and months, zero and negative years.
// Months 16 to 33 have the low four bits of months 0 to 15, which the month
// tables are read by.
TEST(Stepping, RandomDatesAndCountsMatch)
{
    std::mt19937_64 rng(20111);
    auto pick = [&](std::int64_t lo, std::int64_t hi) {
        return static_cast<std::int32_t>(std::uniform_int_distribution<std::int64_t>(lo, hi)(rng));
    };
    auto date = [&](std::int32_t year_lo, std::int32_t year_hi) {
        return Tdmy{pick(-40, 45), pick(-2, 33), pick(year_lo, year_hi)};
    };
    for (int i = 0; i < 100000; ++i) {
        const Tdmy a = i % 3 == 0 ? Tdmy{pick(1, 31), pick(1, 12), pick(-3000, 3000)}
                                  : date(-3000, 3000);
        const std::int32_t n = pick(-4000, 4000);
        ASSERT_EQ(shift(a, n), stepping::shifted(a, n)) << a << " by " << n;

        const Tdmy b = i % 2 == 0 ? date(a.y - 8, a.y + 8) : a + pick(-4000, 4000);
        // Within 8 years every reachable date is reached in under 10,000 steps.
        const auto steps = stepping::interval(a, b, 10000);
        ASSERT_EQ(a - b, steps ? static_cast<std::int32_t>(*steps) : kMax) << a << " to " << b;
    }
}

// Fields at the ends of the 32-bit range, with short counts.
TEST(Stepping, ExtremeFieldsMatch)
{
    std::mt19937_64 rng(2147483647);
    auto near = [&](std::int32_t edge) {
        const std::int64_t offset = std::uniform_int_distribution<std::int64_t>(0, 40)(rng);
        return static_cast<std::int32_t>(edge < 0 ? edge + offset : edge - offset);
    };
    auto field = [&](std::int32_t lo, std::int32_t hi) {
        switch (rng() % 3) {
        case 0: return near(kMin);
        case 1: return near(kMax);
        default: return static_cast<std::int32_t>(std::uniform_int_distribution<std::int32_t>(lo, hi)(rng));
        }
    };
    for (int i = 0; i < 50000; ++i) {
        const auto month = [&] { return rng() % 2 ? field(0, 13) : std::int32_t(rng() % 12 + 1); };
        const Tdmy a{field(-3, 33), month(), field(-5, 5)};
        const auto n = static_cast<std::int32_t>(rng() % 6001) - 3000;
        ASSERT_EQ(shift(a, n), stepping::shifted(a, n)) << a << " by " << n;

        // A date nearby, or any date of the same year (at the top year, some
        // of those lie past its last day and are never reached).
        const Tdmy b = rng() % 2 ? a + (static_cast<std::int32_t>(rng() % 6001) - 3000)
                                 : Tdmy{field(-3, 33), month(), a.y};
        const auto steps = stepping::interval(a, b, 10000);
        if (steps) ASSERT_EQ(a - b, static_cast<std::int32_t>(*steps)) << a << " to " << b;
        else ASSERT_GT(a - b, 10000) << a << " to " << b;
    }
}

}  // namespace
