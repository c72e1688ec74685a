// The text of an operation's result: the days between two dates as a
// number, or in calendar units with -u, or the moved date (or the date
// alone) as its date was given, or as -F, -I or --dmy ask.
#pragma once

#include "operation.h"
#include "unit_text.h"

#include <mdates/compiler.h>
#include <mdates/date_format.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>
#include <mdates/months.h>

#include <cstddef>

namespace operation {

inline constexpr std::size_t kMaxResult = date_text::kMaxDateText;  // an interval takes at most 20
static_assert(unit_text::kMaxSpanText + 9 <= kMaxResult + 1);  // with what write_span may write past it

// The room a result and its line feed may take, with what writing it may
// touch past them: kMaxResult + 1, or more where a date is written by a
// format.
constexpr std::size_t result_room(const Settings& settings) noexcept
{
    return (settings.format_room > kMaxResult ? settings.format_room : kMaxResult) + 1;
}

// A shift exact to the day has no date to give past the 32-bit years.
inline constexpr const char* kShiftPastYears = "a shift past the years -2147483648 to 2147483647";

namespace detail {

constexpr date_text::Format output_format(date_text::Format given, Output output)
{
    switch (output) {
    case Output::as_given: break;
    case Output::format: break;  // not in a notation: see by_format
    case Output::iso: return {date_text::Notation::iso, false, given.year_digits};
    case Output::dmy:
        // An ISO date's day and month have two digits because ISO asks for
        // them, not because they were padded.
        if (given.notation == date_text::Notation::iso) return {date_text::Notation::dmy, false, given.year_digits};
        break;
    }
    return given;
}

// Whether a date is written by a format: by that of -F, or, as it was
// given, by the format of -i that read it (read_by, as in Operation).
constexpr bool by_format(std::uint32_t read_by, const Settings& settings) noexcept
{
    return settings.output == Output::format || (read_by != 0 && settings.output == Output::as_given);
}

// t by that format: -F's with its own widths, or the -i format's with the
// widths of the text it read.
MDATES_ALWAYS_INLINE char* write_by_format(char* out, Tdmy t, std::uint32_t read_by, date_text::FieldWidths widths,
                                           const Settings& settings) noexcept
{
    if (settings.output == Output::format) return settings.format->write(out, t);
    return settings.input_formats[read_by - 1].write(out, t, widths);
}

// A moved date t, of a date given in `given` or read by a format, written
// as the settings ask.
MDATES_ALWAYS_INLINE char* write_moved(char* out, Tdmy t, date_text::Format given, std::uint32_t read_by,
                                       date_text::FieldWidths widths, const Settings& settings) noexcept
{
    if (by_format(read_by, settings)) [[unlikely]]
        return write_by_format(out, t, read_by, widths, settings);
    return date_text::write_date(out, t, output_format(given, settings.output));
}

// A shift by days of a date written by a format.
inline char* write_formatted_shift(char* out, const Operation& op, const Settings& settings) noexcept
{
    Tdmy moved;
    if (settings.lenient) moved = op.date + static_cast<std::int32_t>(op.count);
    else if (!mdates::add_days(op.date, op.count, moved)) return nullptr;
    return write_by_format(out, moved, op.read_by, op.widths, settings);
}

// The interval of a and b in the units of -u, between dates of the
// calendar only, lenient or not.
MDATES_ALWAYS_INLINE char* write_span(char* out, Tdmy a, Tdmy b, const Settings& settings)
{
    if (!mdates::is_valid(a) || !mdates::is_valid(b)) return nullptr;
    const bool negative = settings.signed_interval && Tdmy::test(a, b) == 2;
    return unit_text::write_span(out, mdates::span_between(a, b, settings.units), settings.units, negative);
}

// t moved by calendar months and then days, from a date of the calendar
// only, lenient or not, exact; in the notation of its text.
MDATES_ALWAYS_INLINE char* write_calendar_shift(char* out, Tdmy t, date_text::Format format,
                                                mdates::MonthCount months, mdates::DayCount days,
                                                const Settings& settings)
{
    Tdmy moved;
    if (!mdates::is_valid(t) || !mdates::add_months_and_days(t, months, days, moved)) return nullptr;
    return date_text::write_date(out, moved, output_format(format, settings.output));
}

// The same for a date written by a format.
inline char* write_formatted_calendar_shift(char* out, const Operation& op, const Settings& settings) noexcept
{
    Tdmy moved;
    if (!mdates::is_valid(op.date) || !mdates::add_months_and_days(op.date, op.months, op.count, moved))
        return nullptr;
    return write_by_format(out, moved, op.read_by, op.widths, settings);
}

}  // namespace detail

// The result of an interval of dates of the calendar, or of a shift (from
// a date of the calendar, unless lenient) whose date is written in a
// notation; returns the end, or null when a shift leaves the 32-bit years.
MDATES_ALWAYS_INLINE char* write_valid_result(char* out, const Operation& op, const Settings& settings)
{
    if (op.kind == Operation::Kind::interval) {
        const std::int64_t n = mdates::days_between(op.date, op.other);
        // Its magnitude with no branch: the sign varies from line to line.
        const std::int64_t flip = settings.signed_interval ? 0 : n >> 63;
        return date_text::write_number(out, (n ^ flip) - flip);
    }
    Tdmy moved;
    if (settings.lenient) moved = op.date + static_cast<std::int32_t>(op.count);
    else if (!mdates::add_days(op.date, op.count, moved)) [[unlikely]] return nullptr;
    return date_text::write_date(out, moved, detail::output_format(op.format, settings.output));
}

// Whether write_valid_result writes the interval of these dates of the
// calendar as the lenient settings have it, which stop an interval at
// 2147483647 days either way: only years far apart come near.
MDATES_ALWAYS_INLINE bool within_lenient_interval(Tdmy a, Tdmy b) noexcept
{
    const std::int64_t days = mdates::days_between(a, b);
    return days <= INT32_MAX && days >= -std::int64_t{INT32_MAX};
}

// The result, at most kMaxResult characters, or those of a date by a
// format (result_room); returns the end. Null when there is none: a date
// is not one of the calendar (unless lenient, for days and a date alone),
// or a shift leaves the 32-bit years (unless lenient, for days);
// result_problem says which. Nothing for no operation.
MDATES_ALWAYS_INLINE char* write_result(char* out, const Operation& op, const Settings& settings)
{
    switch (op.kind) {
    case Operation::Kind::interval:
        if (settings.units.any()) [[unlikely]] return detail::write_span(out, op.date, op.other, settings);
        if (settings.lenient) {
            const std::int32_t n = op.date - op.other;
            const bool negative = settings.signed_interval && Tdmy::test(op.date, op.other) == 2;
            return date_text::write_number(out, negative ? -n : n);
        }
        if (!mdates::is_valid(op.date) || !mdates::is_valid(op.other)) [[unlikely]] return nullptr;
        return write_valid_result(out, op, settings);
    case Operation::Kind::shift:
        if (op.calendar) [[unlikely]] {
            if (detail::by_format(op.read_by, settings)) [[unlikely]]
                return detail::write_formatted_calendar_shift(out, op, settings);
            return detail::write_calendar_shift(out, op.date, op.format, op.months, op.count, settings);
        }
        if (!settings.lenient && !mdates::is_valid(op.date)) [[unlikely]] return nullptr;
        if (detail::by_format(op.read_by, settings)) [[unlikely]] return detail::write_formatted_shift(out, op, settings);
        return write_valid_result(out, op, settings);
    case Operation::Kind::date:
        // As it stands: with -l, a date off the calendar too, as moved by 0.
        if (!settings.lenient && !mdates::is_valid(op.date)) [[unlikely]] return nullptr;
        return detail::write_moved(out, op.date, op.format, op.read_by, op.widths, settings);
    case Operation::Kind::none: break;
    }
    return out;
}

// Why write_result gave no result, the texts of the operands given (the
// second empty for a date alone).
MDATES_NOINLINE inline Problem result_problem(const Operation& op, std::string_view first, std::string_view second,
                                              const Settings& settings)
{
    using detail::read_by_day_of_year;
    if (!mdates::is_valid(op.date))
        return detail::off_calendar(first, op.date, read_by_day_of_year(op.read_by, settings));
    if (op.kind == Operation::Kind::interval)
        return detail::off_calendar(second, op.other, read_by_day_of_year(op.other_read_by, settings));
    return {kShiftPastYears, second, nullptr};
}

}  // namespace operation
