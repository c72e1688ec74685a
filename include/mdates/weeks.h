// The calendar of weeks: the weekday of a date, its day of the year, and
// its week in ISO 8601's numbering of weeks.
//
// Weekdays follow the seven-day cycle with no break through every day of
// this calendar, year 0 and the century years included, anchored so that
// 25.12.2026 is a Friday. They then agree with the civil (Gregorian)
// calendar from 1.3.1900 to 28.2.2100, where both calendars have the same
// leap years, and go on through this calendar's own days outside it:
// 29.2.2100, which the civil calendar lacks, is a Monday, and 1.3.2100 a
// Tuesday (in the civil calendar a Monday).
//
// ISO weeks run from Monday to Sunday; week 1 of a year is the week that
// holds its first Thursday, and a year has 52 or 53 weeks. A week belongs
// to the year of its Thursday, so that the first days of January can lie
// in the last week of the year before (the ISO week-numbering year), and
// the last days of December in week 1 of the next. The years are this
// calendar's: a leap year in every fourth year, 2100 included.
//
// Every result is exact for valid dates (mdates::is_valid) of every 32-bit
// year; the ISO year of the first days of year INT32_MIN, or of the last of
// year INT32_MAX, lies just outside 32 bits and is given in 64. A date off
// the calendar (a day past its month's length, as the dialogue takes it)
// has the weekday, day of the year and week of the valid date with its day
// number (mdates::day_number: 31.2.2011 those of 3.3.2011, 32.12.2011
// those of 1.1.2012), its year stored modulo 2^32 as from_day_number
// stores it; any fields are computed without a fault, but those of a month
// outside 1..12 mean nothing.
#pragma once

#include "compiler.h"
#include "mdates.h"

#include <cstdint>

namespace mdates {

using Weekday = std::int32_t;    // 1 = Monday .. 7 = Sunday (ISO), or 0 = Sunday .. 6
using DayOfYear = std::int32_t;  // 1..366
using WeekNumber = std::int32_t; // 1..53

// Returns the ISO weekday of t: 1 = Monday .. 7 = Sunday (strftime's %u).
constexpr Weekday iso_weekday(Tdmy t) noexcept;

// Returns the weekday of t counted from Sunday: 0 = Sunday .. 6 = Saturday
// (strftime's %w, C's tm_wday).
constexpr Weekday weekday_from_sunday(Tdmy t) noexcept;

// Returns the number of days of year y: 366 in a leap year, else 365.
constexpr Day days_in_year(Year y) noexcept { return 365 + is_leap(y); }

// Returns the day of the year of t: 1 = 1 January .. 365 or 366 = 31
// December (strftime's %j).
constexpr DayOfYear day_of_year(Tdmy t) noexcept;

// An ISO 8601 week: the week-numbering year and the week in it.
struct IsoWeek {
    Year year;        // the year of the week's Thursday: t.y - 1, t.y or t.y + 1
    WeekNumber week;  // 1..53

    friend constexpr bool operator==(IsoWeek, IsoWeek) noexcept = default;
};

// Returns the ISO week of t (strftime's %G and %V).
constexpr IsoWeek iso_week(Tdmy t) noexcept;

namespace detail {

// The weekday of day number z counted from Monday, 0 = Monday .. 6 =
// Sunday. Day 0 (1.1.0) is a Friday: 25.12.2026 is day 740355, a multiple
// of 7 (365 2026 + 507 leap days + 358 days of 2026 before it), and the
// anchor makes it a Friday, 4 days after a Monday. The origin, a multiple
// of 7 above 2^42, makes every day number met positive, so that the
// remainder is unsigned: valid dates of 32-bit years have |z| < 2^40, and
// a day off the calendar adds less than 2^32 to it.
inline constexpr DayNumber kFridayOfDayZero = 4;
inline constexpr DayNumber kWeekOrigin = 7 * (DayNumber{1} << 40) + kFridayOfDayZero;
static_assert(day_number(Tdmy{25, 12, 2026}) == 740355 && 740355 % 7 == 0);

constexpr Weekday weekday_from_monday(DayNumber z) noexcept  // for |z| < 2^42
{
    return static_cast<Weekday>(static_cast<std::uint64_t>(z + kWeekOrigin) % 7);  // [0, 6]
}

// The days of the year before each month, at the month tables' index (a
// month times 4 plus the year modulo 4): derived from the months' lengths.
inline constexpr auto kDaysBeforeMonth = [] {
    struct Table {
        std::int16_t days[64];
    } t{};
    for (int year_mod_4 = 0; year_mod_4 < 4; ++year_mod_4) {
        int before = 0;
        for (int m = 1; m <= 12; ++m) {
            t.days[m * 4 + year_mod_4] = static_cast<std::int16_t>(before);
            before += kMonths.length[m * 4 + year_mod_4];
        }
    }
    return t;
}();

// The valid date with the day number of t: t itself when it is valid, else
// by the day number, out of line, as only a date off the calendar needs it.
MDATES_COLD constexpr Tdmy on_calendar_slow(Tdmy t) noexcept { return from_day_number(day_number(t)); }

constexpr Tdmy on_calendar(Tdmy t) noexcept { return is_valid(t) ? t : on_calendar_slow(t); }

// The day of the year of a valid date.
constexpr DayOfYear valid_day_of_year(Tdmy t) noexcept
{
    return kDaysBeforeMonth.days[table_index(t.y, static_cast<std::uint32_t>(t.m))] + t.d;  // [1, 366]
}

}  // namespace detail

constexpr Weekday iso_weekday(Tdmy t) noexcept { return detail::weekday_from_monday(day_number(t)) + 1; }

// The same days, but Sunday, 7 in ISO's count, is 0.
constexpr Weekday weekday_from_sunday(Tdmy t) noexcept
{
    const Weekday weekday = iso_weekday(t);
    return weekday == 7 ? 0 : weekday;
}

constexpr DayOfYear day_of_year(Tdmy t) noexcept { return detail::valid_day_of_year(detail::on_calendar(t)); }

namespace detail {

// The ISO week of a valid date.
constexpr IsoWeek valid_iso_week(Tdmy t) noexcept
{
    // A week belongs to the year of its Thursday, and week 1 holds the
    // year's first Thursday, on day 1 to 7: the week is the count of
    // sevens before its Thursday's day of the year, plus one. That Thursday
    // lies 3 days before t to 3 after, within a day of t's year's ends.
    Year year = t.y;
    Day thursday = valid_day_of_year(t) + (4 - iso_weekday(t));  // [-2, 369]
    if (thursday < 1) {
        --year;
        thursday += days_in_year(year);
    } else if (thursday > days_in_year(year)) {
        thursday -= days_in_year(year);
        ++year;
    }
    return IsoWeek{year, static_cast<WeekNumber>((thursday - 1) / 7 + 1)};  // thursday in [1, 366]
}

}  // namespace detail

constexpr IsoWeek iso_week(Tdmy t) noexcept { return detail::valid_iso_week(detail::on_calendar(t)); }

// The named cases, checked at compile time: the anchor, the ends of the
// civil calendar's agreement, the leap day it lacks, and the ISO weeks at
// the turns of years.
static_assert(iso_weekday(Tdmy{25, 12, 2026}) == 5 && weekday_from_sunday(Tdmy{25, 12, 2026}) == 5);
static_assert(iso_weekday(Tdmy{1, 3, 1900}) == 4);   // a Thursday, civil too
static_assert(iso_weekday(Tdmy{28, 2, 2100}) == 7);  // a Sunday, civil too
static_assert(iso_weekday(Tdmy{29, 2, 2100}) == 1 && iso_weekday(Tdmy{1, 3, 2100}) == 2);
static_assert(weekday_from_sunday(Tdmy{28, 2, 2100}) == 0);
static_assert(day_of_year(Tdmy{31, 12, 2100}) == 366 && day_of_year(Tdmy{31, 12, 2011}) == 365);
static_assert(day_of_year(Tdmy{1, 3, 2011}) == 60 && day_of_year(Tdmy{1, 3, 2012}) == 61);
static_assert(iso_week(Tdmy{1, 1, 2021}) == IsoWeek{2020, 53});  // a Friday
static_assert(iso_week(Tdmy{4, 1, 2021}) == IsoWeek{2021, 1});
static_assert(iso_week(Tdmy{31, 12, 2024}) == IsoWeek{2025, 1});  // a Tuesday
static_assert(iso_week(Tdmy{25, 12, 2026}) == IsoWeek{2026, 52});
static_assert(iso_weekday(Tdmy{31, 2, 2011}) == iso_weekday(Tdmy{3, 3, 2011}));
static_assert(day_of_year(Tdmy{32, 12, 2011}) == 1 && iso_week(Tdmy{0, 1, 2011}) == iso_week(Tdmy{31, 12, 2010}));

}  // namespace mdates
