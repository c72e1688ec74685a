// Calendar months: the named cases of month ends, leap days and signs,
// checked at compile time, and the ends of the 32-bit years. Random dates
// and counts are compared with a model of the calendar, through the
// program, in units_oracle.py.
#include "stepping.h"

#include <mdates/mdates.h>
#include <mdates/months.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();

template <typename Case, std::size_t N, typename Check>
constexpr int first_failing(const Case (&cases)[N], Check check)
{
    for (std::size_t i = 0; i < N; ++i)
        if (!check(cases[i])) return static_cast<int>(i);
    return -1;
}

struct MonthShift {
    Tdmy from;
    mdates::MonthCount months;
    mdates::DayCount days;
    Tdmy to;
};

constexpr MonthShift kMonthShifts[] = {
    {{31, 1, 2011}, 1, 0, {28, 2, 2011}},    // clamped to the month's end
    {{31, 1, 2012}, 1, 0, {29, 2, 2012}},    // a leap year
    {{29, 2, 2012}, 12, 0, {28, 2, 2013}},
    {{29, 2, 2012}, 48, 0, {29, 2, 2016}},
    {{29, 2, 2096}, 48, 0, {29, 2, 2100}},   // 2100 is a leap year here
    {{28, 2, 1899}, 12, 0, {28, 2, 1900}},
    {{31, 3, 2011}, -1, 0, {28, 2, 2011}},   // back, clamped too
    {{31, 5, 2011}, -1, 0, {30, 4, 2011}},
    {{31, 12, 2011}, 2, 0, {29, 2, 2012}},
    {{15, 1, 0}, -1, 0, {15, 12, -1}},       // through year 0
    {{31, 12, -1}, 2, 0, {29, 2, 0}},        // year 0 is a leap year
    {{29, 2, -4}, -12, 0, {28, 2, -5}},
    {{31, 1, 2011}, 1, 1, {1, 3, 2011}},     // months first, then days
    {{31, 1, 2011}, 0, 29, {1, 3, 2011}},
    {{31, 3, 2011}, -1, -1, {27, 2, 2011}},
    {{1, 2, 2011}, -14, -3, {28, 11, 2009}}, // -1y2m3d
    {{1, 1, 2011}, 1200, 0, {1, 1, 2111}},
    {{31, 12, kMax}, 0, 0, {31, 12, kMax}},
    {{1, 12, kMax}, 0, 30, {31, 12, kMax}},
    {{31, 1, kMin}, 12 * (std::int64_t{1} << 32) - 1, 0, {31, 12, kMax}},  // the longest
    {{31, 12, kMax}, -(12 * (std::int64_t{1} << 32) - 1), 0, {31, 1, kMin}},
};
static_assert(first_failing(kMonthShifts, [](const MonthShift& c) {
                  Tdmy to{};
                  return mdates::add_months_and_days(c.from, c.months, c.days, to) && to == c.to;
              }) == -1);

// Past the 32-bit years: no date, and the result is left alone.
struct PastYears {
    Tdmy from;
    mdates::MonthCount months;
    mdates::DayCount days;
};

constexpr PastYears kPastYears[] = {
    {{1, 12, kMax}, 1, 0},
    {{31, 1, kMin}, -1, 0},
    {{1, 1, kMin}, 12 * (std::int64_t{1} << 32), 0},
    {{1, 1, 2011}, std::numeric_limits<std::int64_t>::max(), 0},
    {{1, 1, 2011}, std::numeric_limits<std::int64_t>::min(), 0},
    {{1, 12, kMax}, 0, 31},
    {{30, 11, kMax}, 1, 2},  // the months fit, the days do not
};
static_assert(first_failing(kPastYears, [](const PastYears& c) {
                  Tdmy to{7, 7, 7};
                  return !mdates::add_months_and_days(c.from, c.months, c.days, to) && to == Tdmy{7, 7, 7};
              }) == -1);

constexpr mdates::Units units_of(const char* text)
{
    mdates::Units u;
    for (; *text; ++text) {
        u.years |= *text == 'y';
        u.months |= *text == 'm';
        u.weeks |= *text == 'w';
        u.days |= *text == 'd';
    }
    return u;
}

struct SpanCase {
    Tdmy a, b;
    const char* units;
    mdates::Span span;
};

constexpr std::int64_t kAllDays = 1568736804863;  // 1.1.kMin to 31.12.kMax

constexpr SpanCase kSpans[] = {
    {{1, 2, 2011}, {5, 3, 2012}, "ymd", {1, 1, 0, 4}},
    {{29, 6, 2008}, {28, 6, 2009}, "ymd", {0, 11, 0, 30}},
    {{29, 6, 2008}, {28, 6, 2009}, "yd", {0, 0, 0, 364}},
    {{29, 6, 2008}, {28, 6, 2009}, "w", {0, 0, 52, 0}},
    {{1, 2, 2011}, {5, 3, 2011}, "wd", {0, 0, 4, 4}},
    {{1, 2, 2011}, {31, 1, 2021}, "y", {9, 0, 0, 0}},
    {{1, 2, 2011}, {1, 2, 2021}, "y", {10, 0, 0, 0}},
    {{1, 2, 2011}, {31, 1, 2021}, "m", {0, 119, 0, 0}},
    {{1, 2, 2011}, {31, 1, 2021}, "md", {0, 119, 0, 30}},
    {{1, 2, 2011}, {31, 1, 2021}, "ymwd", {9, 11, 4, 2}},
    {{31, 1, 2011}, {28, 2, 2011}, "md", {0, 1, 0, 0}},  // 31.1 plus a month, clamped
    {{31, 1, 2011}, {1, 3, 2011}, "md", {0, 1, 0, 1}},
    {{31, 1, 2012}, {29, 2, 2012}, "md", {0, 1, 0, 0}},
    {{31, 1, 2012}, {28, 2, 2012}, "md", {0, 0, 0, 28}},  // a month would pass it
    {{29, 2, 2012}, {28, 2, 2013}, "ymd", {1, 0, 0, 0}},
    {{28, 2, 2012}, {27, 2, 2013}, "ymd", {0, 11, 0, 30}},
    {{29, 2, 2012}, {1, 3, 2013}, "ymd", {1, 0, 0, 1}},
    {{28, 2, 2013}, {29, 2, 2016}, "ymd", {3, 0, 0, 1}},
    {{29, 2, 2096}, {29, 2, 2100}, "y", {4, 0, 0, 0}},
    {{5, 3, 2012}, {1, 2, 2011}, "ymd", {1, 1, 0, 4}},  // either order
    {{31, 12, -1}, {1, 1, 0}, "ymwd", {0, 0, 0, 1}},
    {{1, 1, 2011}, {1, 1, 2011}, "ymwd", {0, 0, 0, 0}},
    {{1, 1, kMin}, {31, 12, kMax}, "ymd", {(std::int64_t{1} << 32) - 1, 11, 0, 30}},
    {{1, 1, kMin}, {31, 12, kMax}, "m", {0, 12 * (std::int64_t{1} << 32) - 1, 0, 0}},
    {{1, 1, kMin}, {31, 12, kMax}, "d", {0, 0, 0, kAllDays}},
    {{1, 1, kMin}, {31, 12, kMax}, "wd", {0, 0, kAllDays / 7, kAllDays % 7}},
};
static_assert(mdates::days_between(Tdmy{1, 1, kMin}, Tdmy{31, 12, kMax}) == kAllDays);
static_assert(first_failing(kSpans, [](const SpanCase& c) {
                  return mdates::span_between(c.a, c.b, units_of(c.units)) == c.span;
              }) == -1);

// The whole months are the most that do not pass the later date, on
// every pair of days of four years, one of them leap, with months counted
// by plain steps: a month more than counted would pass it.
TEST(Months, TheWholeMonthsAreTheMostThatDoNotPassTheLaterDate)
{
    auto next_day = [](Tdmy t) {
        stepping::step_forward(t);
        return t;
    };
    for (Tdmy a{1, 1, 2011}; a.y < 2015; a = next_day(a)) {
        mdates::MonthCount months = 0;
        Tdmy reached = a, after{};
        ASSERT_TRUE(mdates::add_months(a, 1, after));
        for (Tdmy b = a; b.y < 2015; b = next_day(b)) {
            while (Tdmy::test(after, b) != 2) {  // after is not past b
                ++months;
                reached = after;
                ASSERT_TRUE(mdates::add_months(a, months + 1, after));
            }
            ASSERT_EQ(mdates::months_between(a, b), months) << a << " " << b;
            const mdates::Span span = mdates::span_between(a, b, {false, true, false, true});
            ASSERT_EQ(span.days, mdates::days_between(reached, b)) << a << " " << b;
        }
    }
}

}  // namespace
