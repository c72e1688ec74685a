// The text of an operation's result: the days between two dates as a
// number, or in calendar units with -u, or the moved date in the format
// its date was given in.
#pragma once

#include "operation.h"
#include "unit_text.h"

#include <mdates/compiler.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>
#include <mdates/months.h>

#include <cstddef>

namespace operation {

inline constexpr std::size_t kMaxResult = date_text::kMaxDateText;  // an interval takes at most 20
static_assert(unit_text::kMaxSpanText + 9 <= kMaxResult + 1);  // with what write_span may write past it

// A shift exact to the day has no date to give past the 32-bit years.
inline constexpr const char* kShiftPastYears = "a shift past the years -2147483648 to 2147483647";

namespace detail {

constexpr date_text::Format output_format(date_text::Format given, Output output)
{
    switch (output) {
    case Output::as_given: break;
    case Output::iso: return {date_text::Notation::iso, false, given.year_digits};
    case Output::dmy:
        // An ISO date's day and month have two digits because ISO asks for
        // them, not because they were padded.
        if (given.notation == date_text::Notation::iso) return {date_text::Notation::dmy, false, given.year_digits};
        break;
    }
    return given;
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
// only, lenient or not, exact; in the format of its text.
MDATES_ALWAYS_INLINE char* write_calendar_shift(char* out, Tdmy t, date_text::Format format,
                                                mdates::MonthCount months, mdates::DayCount days,
                                                const Settings& settings)
{
    Tdmy moved;
    if (!mdates::is_valid(t) || !mdates::add_months_and_days(t, months, days, moved)) return nullptr;
    return date_text::write_date(out, moved, output_format(format, settings.output));
}

}  // namespace detail

// The result of an interval of dates of the calendar, or of a shift (from
// a date of the calendar, unless lenient); returns the end, or null when a
// shift leaves the 32-bit years.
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

// The result, at most kMaxResult characters; returns the end. Null when
// there is none: a date is not one of the calendar (unless lenient, for
// days), or a shift leaves the 32-bit years (unless lenient, for days);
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
        if (op.months != 0) [[unlikely]]
            return detail::write_calendar_shift(out, op.date, op.format, op.months, op.count, settings);
        if (!settings.lenient && !mdates::is_valid(op.date)) [[unlikely]] return nullptr;
        return write_valid_result(out, op, settings);
    case Operation::Kind::none: break;
    }
    return out;
}

// Why write_result gave no result, the texts of the two operands given.
MDATES_COLD inline Problem result_problem(const Operation& op, std::string_view first, std::string_view second)
{
    if (!mdates::is_valid(op.date)) return detail::off_calendar(first, op.date);
    if (op.kind == Operation::Kind::interval) return detail::off_calendar(second, op.other);
    return {kShiftPastYears, second, nullptr};
}

}  // namespace operation
