// One operation of the command line: the days between two dates (or the
// interval in calendar units, with -u), or a date moved by a count of days
// or of calendar units, read from a line of a file or from two operands,
// or the problem with it. Pure functions of the text and the settings of the
// call; inline, since the lines of a file go through them millions of
// times a second. Their results are written by result_text.h.
#pragma once

#include "padded_date.h"
#include "problem.h"
#include "settings.h"
#include "text_bytes.h"
#include "unit_text.h"

#include <mdates/compiler.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>
#include <mdates/months.h>

#include <cstdint>
#include <string_view>

namespace operation {

using diagnostics::Problem;

struct Operation {
    enum class Kind : std::uint8_t { none, interval, shift };  // none: an empty line
    Kind kind = Kind::none;
    date_text::Format format;  // of the first date, for a moved one
    Tdmy date{};
    Tdmy other{};             // the second date of an interval
    std::int64_t count = 0;   // the days of a shift: 32 bits when lenient
    mdates::MonthCount months = 0;  // the calendar months of a shift, moved before its days
};

struct Parsed {
    Operation operation;
    Problem problem;  // set when the text is no operation
};

namespace detail {

using text_bytes::is_blank;

constexpr bool ends_field(const char* p, const char* end) { return p == end || is_blank(*p); }

// The text from p to the next blank.
inline std::string_view field_at(const char* p, const char* end)
{
    const char* q = p;
    while (q != end && !is_blank(*q)) ++q;
    return {p, static_cast<std::size_t>(q - p)};
}

// The names of the months, for the reason a date is not one of the calendar.
inline constexpr const char* kMonthNames[13] = {"",     "January", "February",  "March",   "April",
                                                "May",  "June",    "July",      "August",  "September",
                                                "October", "November", "December"};

// Where the operands lie: an argument, or a line of a file in a buffer
// with room after it, which the fast reader needs.
enum class Room { none, padded };

// The problems, out of line: the whole field is read again, for the reason.
MDATES_COLD inline Problem not_a_date(std::string_view text)
{
    return {"not a date", text, date_text::read_date(text).error};
}

// A text that goes on like a date after its first number says why it is no
// date, unless it ends with a unit as a COUNT does; any other says what a
// COUNT may be, or that it is one but past the 32 bits of a lenient count.
MDATES_COLD inline Problem neither_date_nor_count(std::string_view text, bool date_like)
{
    const char* why = unit_text::read_count(text).error ? unit_text::reason::count : date_text::reason::number_range;
    if (date_like && !unit_text::ends_with_unit(text)) why = date_text::read_date(text).error;
    return {"neither a date nor a count", text, why};
}

MDATES_COLD inline Problem off_calendar(std::string_view text, Tdmy t)
{
    Problem problem{"not a date of the calendar", text, nullptr};
    if (!mdates::detail::month_in_calendar(t.m)) {
        problem.why = "a month is 1 to 12";
        return problem;
    }
    char* const reason = diagnostics::MadeReason::room();
    char* p = reason;
    const std::string_view month = kMonthNames[t.m];
    p = month.copy(p, month.size()) + p;
    *p++ = ' ';
    p = date_text::write_number(p, t.y);
    const std::string_view has = " has ";
    p = has.copy(p, has.size()) + p;
    p = date_text::write_number(p, static_cast<std::int32_t>(mdates::last_day_of_month(t.y, t.m)));
    const std::string_view days = " days";
    p = days.copy(p, days.size()) + p;
    problem.why = diagnostics::MadeReason::done(p);
    return problem;
}

// Whether the field at p is the word "today", which stands for the date
// of the clock, written as d.m.y. Plain values, so that the caller's place
// in the line can stay in a register.
inline constexpr std::string_view kToday = "today";

MDATES_COLD inline bool is_today(const char* p, const char* end) { return field_at(p, end) == kToday; }

// A count past 32 bits, taken whole: every digit past 18 makes it longer
// than any shift can be, which it stays.
MDATES_COLD inline std::int64_t long_count(const date_text::NumberField& count)
{
    const char* significant = count.end - count.digits;
    while (significant != count.end && *significant == '0') ++significant;
    if (count.end - significant <= 18) return count.value;
    return count.value < 0 || *(count.end - count.digits - 1) == '-' ? -INT64_MAX : INT64_MAX;
}

// The operands at p, each ended by a blank or the end; p moves past it.
// A date read is kept in one place and its fields taken from there, not
// copied whole: a copy of a structure just written field by field costs
// more than the reading.
MDATES_ALWAYS_INLINE Problem read_date_operand(const char*& p, const char* end, Operation& op, Room room,
                                               const Settings& settings)
{
    const char* const start = p;
    date_text::DateRead date;
    if (room != Room::padded || !padded_date::read(p, end, date)) date = date_text::read_date_from(p, end);
    if (!date.error && ends_field(p, end)) {
        op.date = date.date;
        op.format = date.format();
        return {};
    }
    p = start;
    if (is_today(p, end)) {
        op.date = settings.today;
        op.format = date_text::Notation::dmy;
        p += kToday.size();
        return {};
    }
    return not_a_date(field_at(start, end));
}

// A COUNT with units, the whole field at p; p moves past it. Lenient, one
// of weeks and days alone is a count of 32 bits, as a plain one is.
inline bool read_unit_count(const char*& p, const char* end, Operation& op, const Settings& settings)
{
    const std::string_view field = field_at(p, end);
    const unit_text::CountRead count = unit_text::read_count(field);
    if (count.error || !count.units) return false;
    if (settings.lenient && count.months == 0 && (count.days < INT32_MIN || count.days > INT32_MAX)) return false;
    op.kind = Operation::Kind::shift;
    op.months = count.months;
    op.count = count.days;
    p += field.size();
    return true;
}

// A date has a '.' or '-' right after its first number; a count has
// nothing after it, or units.
MDATES_ALWAYS_INLINE Problem read_date_or_count_operand(const char*& p, const char* end, Operation& op, Room room,
                                                        const Settings& settings)
{
    const char* const start = p;
    date_text::DateRead date;
    const char* q = p;
    if (room == Room::padded && padded_date::read(q, end, date) && ends_field(q, end)) {
        op.kind = Operation::Kind::interval;
        op.other = date.date;
        p = q;
        return {};
    }
    const auto count = date_text::scan_number(p, end);
    const bool date_like = count.digits > 0 && !ends_field(count.end, end) && (*count.end == '.' || *count.end == '-');
    if (date_like) {
        date = date_text::read_date_from(p, end);
        if (!date.error && ends_field(p, end)) {
            op.kind = Operation::Kind::interval;
            op.other = date.date;
            return {};
        }
    } else if (count.digits > 0 && ends_field(count.end, end)) {
        if (count.in_range || !settings.lenient) {
            op.kind = Operation::Kind::shift;
            op.count = count.in_range ? count.value : long_count(count);
            p = count.end;
            return {};
        }
    } else if (read_unit_count(p, end, op, settings)) {
        return {};
    }
    p = start;
    if (is_today(p, end)) {
        op.kind = Operation::Kind::interval;
        op.other = settings.today;
        p += kToday.size();
        return {};
    }
    return neither_date_nor_count(field_at(start, end), date_like);
}

}  // namespace detail

// A line of a file, in padded text (line_reader.h): DATE DATE or
// DATE COUNT, with blanks around and between, and a CR before the line
// end taken as part of it. An empty line, or one of blanks, is no
// operation and no problem. Whether its dates are of the calendar is
// found with its result (result_text.h).
MDATES_ALWAYS_INLINE Parsed parse_line(std::string_view line, const Settings& settings)
{
    using namespace detail;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const char* p = line.data();
    const char* const end = p + line.size();
    auto skip_blanks = [&] { while (p != end && is_blank(*p)) ++p; };

    // One result, built in place.
    Parsed parsed;
    Operation& op = parsed.operation;
    Problem& problem = parsed.problem;
    skip_blanks();
    if (p == end) return parsed;
    const char* const start = p;
    problem = read_date_operand(p, end, op, Room::padded, settings);
    skip_blanks();
    const bool two = !problem && p != end;
    if (two) {
        problem = read_date_or_count_operand(p, end, op, Room::padded, settings);
        skip_blanks();
    }
    if (!problem && (!two || p != end))
        problem = {"expected two fields, DATE DATE or DATE COUNT", {start, static_cast<std::size_t>(end - start)}, nullptr};
    if (problem) op.kind = Operation::Kind::none;
    return parsed;
}

// The two operands of the command line, each the whole of its argument,
// and quoted whole in a problem. As for a line, whether the dates are of
// the calendar is found with the result.
inline Parsed parse_operands(std::string_view first, std::string_view second, const Settings& settings)
{
    using namespace detail;
    Operation op;
    const char* p = first.data();
    Problem problem = read_date_operand(p, first.data() + first.size(), op, Room::none, settings);
    if (problem || p != first.data() + first.size())
        return {Operation{}, not_a_date(first)};
    p = second.data();
    problem = read_date_or_count_operand(p, second.data() + second.size(), op, Room::none, settings);
    if (problem || p != second.data() + second.size()) {
        // Whatever the fields were, the argument is quoted and read whole,
        // a date when its first number goes on with '.' or '-', as on a
        // line.
        const char* const end = second.data() + second.size();
        const auto first = date_text::scan_number(second.data(), end);
        const bool date_like = first.digits > 0 && first.end != end && (*first.end == '.' || *first.end == '-');
        return {Operation{}, neither_date_nor_count(second, date_like)};
    }
    return {op, {}};
}

// One operand that must be a date, the whole of its argument: its date and
// format into op, or the problem. Whether it is of the calendar is the
// caller's to check.
inline Problem parse_date_operand(std::string_view text, const Settings& settings, Operation& op)
{
    const char* p = text.data();
    const Problem problem =
        detail::read_date_operand(p, text.data() + text.size(), op, detail::Room::none, settings);
    if (problem || p != text.data() + text.size()) return detail::not_a_date(text);
    return {};
}

}  // namespace operation
