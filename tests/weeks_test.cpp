// The calendar of weeks against a model that walks one day at a time.
#include "stepping.h"

#include <mdates/weeks.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <tuple>

namespace {

using mdates::IsoWeek;

constexpr std::int32_t kMax = INT32_MAX;
constexpr std::int32_t kMin = INT32_MIN;

struct Weeks {
    int weekday = 0;      // 1 = Monday .. 7 = Sunday
    int day_of_year = 0;  // 0 until the walk has met a 1 January
    IsoWeek week{0, 0};   // week 0 until it has met a week 1
};

// The model, as the rules say it: the weekday goes round 1..7 a day at a
// time from 25.12.2026, a Friday; the day of the year counts from 1 on each
// 1 January; each Monday starts week 1 of the year of its Thursday, three
// days on, when that Thursday is among the first seven days of January,
// else the week after the last one.
class Walk {
public:
    // From t, whose weekday is counted from the anchor one day at a time.
    explicit Walk(Tdmy t) : date_(t)
    {
        Tdmy a{25, 12, 2026};
        int weekday = 5;
        while (stepping::order(a, t) == 1) stepping::step_forward(a), weekday = weekday % 7 + 1;
        while (stepping::order(a, t) == 2) stepping::step_back(a), weekday = (weekday + 5) % 7 + 1;
        now_.weekday = weekday;
        if (t.d == 1 && t.m == 1) now_.day_of_year = 1;
        if (weekday == 1) monday();
    }

    Tdmy date() const { return date_; }
    const Weeks& now() const { return now_; }

    void step()
    {
        stepping::step_forward(date_);
        now_.weekday = now_.weekday % 7 + 1;
        now_.day_of_year = date_.d == 1 && date_.m == 1 ? 1 : now_.day_of_year == 0 ? 0 : now_.day_of_year + 1;
        if (now_.weekday == 1) monday();
    }

private:
    void monday()
    {
        const Tdmy thursday = stepping::shifted(date_, 3);
        if (thursday.m == 1 && thursday.d <= 7) now_.week = IsoWeek{thursday.y, 1};
        else if (now_.week.week != 0) ++now_.week.week;
    }

    Tdmy date_;
    Weeks now_;
};

void expect_weeks(Tdmy t, const Weeks& want, const char* where)
{
    EXPECT_EQ(mdates::iso_weekday(t), want.weekday) << t << where;
    EXPECT_EQ(mdates::weekday_from_sunday(t), want.weekday % 7) << t << where;
    if (want.day_of_year != 0) {
        EXPECT_EQ(mdates::day_of_year(t), want.day_of_year) << t << where;
    }
    if (want.week.week != 0) {
        EXPECT_EQ(mdates::iso_week(t), want.week) << t << where;
    }
}

// Every day from 1.1.from to 31.12.to, against the model; returns what the
// model gave, by day, month and year.
std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, Weeks> walk(std::int32_t from, std::int32_t to)
{
    std::map<std::tuple<std::int32_t, std::int32_t, std::int32_t>, Weeks> seen;
    for (Walk w(Tdmy{1, 1, from}); w.date().y <= to; w.step()) {
        expect_weeks(w.date(), w.now(), "");
        seen[{w.date().d, w.date().m, w.date().y}] = w.now();
        if (::testing::Test::HasFailure()) break;
    }
    return seen;
}

TEST(Weeks, FollowTheModelAcrossTheLeapDayOf2100)
{
    const auto seen = walk(2090, 2110);
    EXPECT_EQ(seen.at({29, 2, 2100}).weekday, 1);
    EXPECT_EQ(seen.at({1, 3, 2100}).weekday, 2);
    EXPECT_EQ(seen.at({1, 1, 2100}).week, (IsoWeek{2099, 53}));
}

// Around year 0, a leap year, over more than the 28 years after which the
// calendar of weeks repeats (7 cycles of 1461 days, 10227 days, are 1461
// whole weeks, and the leap years fall alike): so the years at the ends of
// the 32-bit range must have the weeks of the year near 0 with their
// remainder modulo 28, their ISO years moved by the same number of years.
TEST(Weeks, FollowTheModelAroundYearZeroAndAtThe32BitEnds)
{
    const auto seen = walk(-31, 31);
    ASSERT_FALSE(HasFailure());
    EXPECT_EQ(seen.at({1, 1, 0}).week, (IsoWeek{-1, 53}));
    for (const std::int32_t y : {kMin, kMin + 1, kMin + 2, kMax - 2, kMax - 1, kMax}) {
        const std::int64_t shift = (std::int64_t{y} % 28 + 28) % 28 - y;  // to a year of 0..27
        for (Tdmy t{1, 1, y}; t.y == y; stepping::step_forward(t)) {
            Weeks want = seen.at({t.d, t.m, static_cast<std::int32_t>(y + shift)});
            want.week.year -= shift;
            expect_weeks(t, want, " (from the year near 0)");
            if (HasFailure()) return;
        }
    }
}

// The named cases: the ISO years just outside 32 bits, and dates off the
// calendar, which take the weeks of the valid date with their day number.
TEST(Weeks, NamedCases)
{
    struct Case {
        Tdmy date;
        int weekday, day_of_year;
        IsoWeek week;
    };
    const Case cases[] = {
        {{25, 12, 2026}, 5, 359, {2026, 52}},
        {{31, 12, 9999}, 2, 365, {10000, 1}},
        {{1, 1, 1}, 7, 1, {0, 52}},
        {{31, 12, kMax}, 3, 365, {std::int64_t{kMax} + 1, 1}},
        {{1, 1, kMin}, 6, 1, {std::int64_t{kMin} - 1, 52}},
        {{31, 2, 2011}, 4, 62, {2011, 9}},    // 3.3.2011
        {{32, 12, 2011}, 7, 1, {2011, 52}},   // 1.1.2012
        {{0, 3, 2012}, 3, 60, {2012, 9}},     // 29.2.2012
        {{-30, 1, 2011}, 3, 335, {2010, 48}}, // 1.12.2010
    };
    for (const auto& c : cases) {
        EXPECT_EQ(mdates::iso_weekday(c.date), c.weekday) << c.date;
        EXPECT_EQ(mdates::day_of_year(c.date), c.day_of_year) << c.date;
        EXPECT_EQ(mdates::iso_week(c.date), c.week) << c.date;
    }
    // Months outside 1..12 mean nothing, but are no fault.
    for (const Tdmy t : {Tdmy{kMax, 13, kMax}, Tdmy{kMin, kMin, kMin}, Tdmy{kMax, kMax, kMax}}) {
        const int weekday = mdates::iso_weekday(t);
        EXPECT_TRUE(weekday >= 1 && weekday <= 7) << t;
        EXPECT_TRUE(mdates::iso_week(t).week >= 1 && mdates::iso_week(t).week <= 53) << t;
    }
}

}  // namespace
