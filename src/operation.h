// One operation of the command line: the days between two dates (or the
// interval in calendar units, with -u), a date moved by a count of days or
// of calendar units, or a date alone, written again, read from a line of a
// file or from the operands, or the problem with it. A date is read by the
// formats of -i first, in order, then in the notations of date_text.h,
// then as a word of the clock (today, yesterday, tomorrow). Pure functions of the text and the settings of the
// call; inline, since the lines of a file go through them millions of
// times a second. Their results are written by result_text.h.
#pragma once

#include "padded_date.h"
#include "problem.h"
#include "settings.h"
#include "text_bytes.h"
#include "unit_text.h"

#include <mdates/compiler.h>
#include <mdates/date_format.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>
#include <mdates/months.h>

#include <cstdint>
#include <cstring>
#include <string_view>

namespace operation {

using diagnostics::Problem;

struct Operation {
    // none: an empty line; date: a date alone, written again as a moved
    // one is.
    enum class Kind : std::uint8_t { none, interval, shift, date };
    Kind kind = Kind::none;
    date_text::Format format;  // of the first date, for a moved one
    Tdmy date{};
    Tdmy other{};             // the second date of an interval
    std::int64_t count = 0;   // the days of a shift: 32 bits when lenient
    mdates::MonthCount months = 0;  // the calendar months of a shift, moved before its days
    bool calendar = false;          // a shift by years or months (0 too), from a date of the calendar
    // The -i format that read the first date, 1 for the first; 0 when it
    // was read in a notation or as a word. Its text's padding is kept in
    // widths, and format is then plain D.M.Y, for -I and --dmy.
    std::uint32_t read_by = 0;
    std::uint32_t other_read_by = 0;  // the same for the second date of an interval
    date_text::FieldWidths widths{};
};

struct Parsed {
    Operation operation;
    Problem problem;  // set when the text is no operation
    // The texts of the operands read, for a message about the result.
    std::string_view first, second;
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

// Where the operands lie: an argument, or a line of a file in a buffer
// with room after it, which the fast reader needs.
enum class Room { none, padded };

// The problems, out of line: the whole field is read again, for the reason.
MDATES_NOINLINE inline Problem not_a_date(std::string_view text)
{
    return {"not a date", text, date_text::read_date(text).error};
}

// A text that goes on like a date after its first number says why it is no
// date, unless it ends with a unit as a COUNT does; any other says what a
// COUNT may be, or that it is one but past the 32 bits of a lenient count.
MDATES_NOINLINE inline Problem neither_date_nor_count(std::string_view text, bool date_like)
{
    const char* why = unit_text::read_count(text).error ? unit_text::reason::count : date_text::reason::number_range;
    if (date_like && !unit_text::ends_with_unit(text)) why = date_text::read_date(text).error;
    return {"neither a date nor a count", text, why};
}

// Why a date is off the calendar: its month, or the length of its month,
// or, read by a day of the year (by_day_of_year: a day of January then,
// 0 or past the year's days), the length of its year.
MDATES_NOINLINE inline Problem off_calendar(std::string_view text, Tdmy t, bool by_day_of_year = false)
{
    Problem problem{"not a date of the calendar", text, nullptr};
    if (!by_day_of_year && !mdates::detail::month_in_calendar(t.m)) {
        problem.why = "a month is 1 to 12";
        return problem;
    }
    // "September -2147483648 has 31 days", or "-2147483648 has 366 days":
    // the month's name copied in its sixteen bytes, and the 8 bytes that
    // writing a number may pass its end by, fit the room.
    static_assert(16 + 1 + 11 + 5 + 3 + 8 + 5 < diagnostics::MadeReason::kRoom);
    char* p = diagnostics::MadeReason::room();
    if (!by_day_of_year) {
        const date_text::detail::Name& month = date_text::detail::kMonthNames[t.m];
        std::memcpy(p, month.text, sizeof month.text);
        p += month.length;
        *p++ = ' ';
    }
    p = date_text::write_number(p, std::int64_t{t.y});
    std::memcpy(p, " has ", 5);
    p = date_text::write_number(p + 5, by_day_of_year ? mdates::days_in_year(t.y) : mdates::last_day_of_month(t.y, t.m));
    std::memcpy(p, " days", 5);
    problem.why = diagnostics::MadeReason::done(p + 5);
    return problem;
}

// Whether the -i format that read a date (read_by, 1 for the first; 0 for
// none) reads a day of the year.
inline bool read_by_day_of_year(std::uint32_t read_by, const Settings& settings)
{
    return read_by != 0 && settings.input_formats[read_by - 1].reads_day_of_year();
}

// The words that stand for a date of the clock: "today", and the days
// either side of it, by the date type's arithmetic; a date moved from one
// is written as d.m.y.
inline constexpr std::string_view kToday = "today";
inline constexpr std::string_view kYesterday = "yesterday";
inline constexpr std::string_view kTomorrow = "tomorrow";

// The length of the word that the field at p is, its date into `date`; 0
// when it is none. Plain values, so that the caller's place in the line
// can stay in a register.
MDATES_NOINLINE inline std::size_t day_word(const char* p, const char* end, const Settings& settings, Tdmy& date)
{
    if (p == end || (*p != 't' && *p != 'y')) return 0;
    const std::string_view field = field_at(p, end);
    std::int32_t from_today;
    if (field == kToday) from_today = 0;
    else if (field == kYesterday) from_today = -1;
    else if (field == kTomorrow) from_today = 1;
    else return 0;
    const Tdmy today = settings.clock ? settings.clock() : settings.today;
    date = from_today == 0 ? today : today + from_today;
    return field.size();
}

// A date at p by the first format of -i that reads one there: on a line,
// one that a blank or the end follows, as a field ends; an argument, the
// whole of it. Its date, widths and format into r; p moves past it. A
// format may hold blanks, so that a date may too (1 Feb 2011).
MDATES_ALWAYS_INLINE bool read_by_formats(const char*& p, const char* end, Room room, const Settings& settings,
                                          date_text::FormatRead& r, std::uint32_t& read_by)
{
    for (std::size_t k = 0; k < settings.input_formats.size(); ++k) {
        const char* q = p;
        r = settings.input_formats[k].read_from(q, end);
        if (!r.error && (q == end || (room == Room::padded && is_blank(*q)))) {
            p = q;
            read_by = static_cast<std::uint32_t>(k + 1);
            return true;
        }
    }
    return false;
}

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
    if (!settings.input_formats.empty()) [[unlikely]] {
        date_text::FormatRead r;
        if (read_by_formats(p, end, room, settings, r, op.read_by)) {
            op.date = r.date;
            op.format = date_text::Notation::dmy;
            op.widths = r.widths;
            return {};
        }
    }
    date_text::DateRead date;
    if (room != Room::padded || !padded_date::read(p, end, date)) date = date_text::read_date_from(p, end);
    if (!date.error && ends_field(p, end)) {
        op.date = date.date;
        op.format = date.format();
        return {};
    }
    p = start;
    if (const std::size_t word = day_word(p, end, settings, op.date)) {
        op.format = date_text::Notation::dmy;
        p += word;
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
    if (settings.lenient && !count.calendar && (count.days < INT32_MIN || count.days > INT32_MAX)) return false;
    op.kind = Operation::Kind::shift;
    op.months = count.months;
    op.calendar = count.calendar;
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
    if (!settings.input_formats.empty()) [[unlikely]] {
        date_text::FormatRead r;
        if (read_by_formats(p, end, room, settings, r, op.other_read_by)) {
            op.kind = Operation::Kind::interval;
            op.other = r.date;
            return {};
        }
    }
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
    } else if (p != end && (date_text::is_digit(*p) || *p == '+' || *p == '-') && read_unit_count(p, end, op, settings)) {
        return {};
    }
    p = start;
    if (const std::size_t word = day_word(p, end, settings, op.other)) {
        op.kind = Operation::Kind::interval;
        p += word;
        return {};
    }
    return neither_date_nor_count(field_at(start, end), date_like);
}

}  // namespace detail

// A line of a file, in padded text (line_reader.h): DATE, DATE DATE or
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
    parsed.first = {start, static_cast<std::size_t>(p - start)};
    skip_blanks();
    if (!problem && p == end) {
        op.kind = Operation::Kind::date;
        return parsed;
    }
    if (!problem) {
        const char* const second = p;
        problem = read_date_or_count_operand(p, end, op, Room::padded, settings);
        parsed.second = {second, static_cast<std::size_t>(p - second)};
        skip_blanks();
        if (!problem && p != end)
            problem = {"expected DATE, DATE DATE or DATE COUNT", {start, static_cast<std::size_t>(end - start)}, nullptr};
    }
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
        return {Operation{}, not_a_date(first), first, second};
    p = second.data();
    problem = read_date_or_count_operand(p, second.data() + second.size(), op, Room::none, settings);
    if (problem || p != second.data() + second.size()) {
        // Whatever the fields were, the argument is quoted and read whole,
        // a date when its first number goes on with '.' or '-', as on a
        // line.
        const char* const end = second.data() + second.size();
        const auto number = date_text::scan_number(second.data(), end);
        const bool date_like = number.digits > 0 && number.end != end && (*number.end == '.' || *number.end == '-');
        return {Operation{}, neither_date_nor_count(second, date_like), first, second};
    }
    return {op, {}, first, second};
}

// One operand that must be a date, the whole of its argument: its date and
// format into op, a date alone (Kind::date), or the problem. Whether it is
// of the calendar is the caller's to check.
inline Problem parse_date_operand(std::string_view text, const Settings& settings, Operation& op)
{
    const char* p = text.data();
    const Problem problem =
        detail::read_date_operand(p, text.data() + text.size(), op, detail::Room::none, settings);
    if (problem || p != text.data() + text.size()) return detail::not_a_date(text);
    op.kind = Operation::Kind::date;
    return {};
}

}  // namespace operation
