// One operation of the command line: an interval of two dates, or a date
// moved by a count, read from a line of a file or from two operands, or
// the problem with it. Pure functions of the text; inline, since the lines
// of a file go through them millions of times a second.
#pragma once

#include "diagnostics.h"

#include <mdates/compiler.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <cstdint>
#include <string_view>

namespace operation {

using diagnostics::Problem;

struct Operation {
    enum class Kind : std::uint8_t { none, interval, shift };  // none: an empty line
    Kind kind = Kind::none;
    date_text::Notation notation = date_text::Notation::dmy;  // of the first date
    Tdmy date{};
    Tdmy other{};             // the second date of an interval
    std::int32_t count = 0;   // the days of a shift
};

struct Parsed {
    Operation operation;
    Problem problem;  // set when the text is no operation
};

namespace detail {

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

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
MDATES_COLD inline Problem not_a_date(const char* start, const char* end)
{
    const std::string_view text = field_at(start, end);
    return {"not a date", text, date_text::read_date(text).error};
}

MDATES_COLD inline Problem neither_date_nor_count(const char* start, const char* end, bool date_like)
{
    const std::string_view text = field_at(start, end);
    return {"neither a date nor a count", text,
            date_like ? date_text::read_date(text).error : date_text::read_number(text).error};
}

// A date at p in either notation, the common shapes of padded text read
// by the fast reader and the rest by the general one.
MDATES_ALWAYS_INLINE date_text::DateRead read_date(const char*& p, const char* end, Room room)
{
    date_text::DateRead r;
    if (room == Room::padded && date_text::read_padded_date(p, end, r)) return r;
    return date_text::read_date_from(p, end);
}

// The operands at p, each ended by a blank or the end; p moves past it.
MDATES_ALWAYS_INLINE Problem read_date_operand(const char*& p, const char* end, Operation& op, Room room)
{
    const char* const start = p;
    const auto date = read_date(p, end, room);
    if (!date.error && ends_field(p, end)) {
        op.date = date.date;
        op.notation = date.notation;
        return {};
    }
    return not_a_date(start, end);
}

// A date has a '.' or '-' right after its first number; a count has
// nothing after it.
MDATES_ALWAYS_INLINE Problem read_date_or_count_operand(const char*& p, const char* end, Operation& op, Room room)
{
    const char* const start = p;
    date_text::DateRead date;
    const char* q = p;
    if (room == Room::padded && date_text::read_padded_date(q, end, date) && ends_field(q, end)) {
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
    } else if (count.digits > 0 && count.in_range && ends_field(count.end, end)) {
        op.kind = Operation::Kind::shift;
        op.count = static_cast<std::int32_t>(count.value);
        p = count.end;
        return {};
    }
    return neither_date_nor_count(start, end, date_like);
}

}  // namespace detail

// A line of a file, in padded text (date_text::kPadding): DATE DATE or
// DATE COUNT, with blanks around and between, and a CR before the line
// end taken as part of it. An empty line, or one of blanks, is no
// operation and no problem.
MDATES_ALWAYS_INLINE Parsed parse_line(std::string_view line)
{
    using namespace detail;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const char* p = line.data();
    const char* const end = p + line.size();
    auto skip_blanks = [&] { while (p != end && is_blank(*p)) ++p; };

    skip_blanks();
    if (p == end) return {};
    const char* const start = p;
    Operation op;
    Problem problem = read_date_operand(p, end, op, Room::padded);
    skip_blanks();
    const bool second = !problem && p != end;
    if (second) {
        problem = read_date_or_count_operand(p, end, op, Room::padded);
        skip_blanks();
    }
    if (!problem && (!second || p != end))
        problem = {"expected two fields, DATE DATE or DATE COUNT", {start, static_cast<std::size_t>(end - start)}, nullptr};
    if (problem) return {Operation{}, problem};
    return {op, {}};
}

// The two operands of the command line, each the whole of its argument.
inline Parsed parse_operands(std::string_view first, std::string_view second)
{
    using namespace detail;
    Parsed parsed;
    Problem& problem = parsed.problem;
    const char* p = first.data();
    problem = read_date_operand(p, first.data() + first.size(), parsed.operation, Room::none);
    if (!problem && p != first.data() + first.size()) problem = {"not a date", first, date_text::reason::trailing};
    if (!problem) {
        p = second.data();
        problem = read_date_or_count_operand(p, second.data() + second.size(), parsed.operation, Room::none);
        // A blank inside the argument, after what was read.
        if (!problem && p != second.data() + second.size()) {
            problem = {"neither a date nor a count", second,
                       parsed.operation.kind == Operation::Kind::interval ? date_text::reason::trailing
                                                                          : date_text::reason::number};
        }
    }
    if (problem) parsed.operation.kind = Operation::Kind::none;
    return parsed;
}

}  // namespace operation
