#include "sequence.h"

#include "diagnostics.h"
#include "operation.h"
#include "result_text.h"
#include "streams.h"
#include "unit_text.h"

#include <mdates/compiler.h>
#include <mdates/date_format.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>
#include <mdates/months.h>

#include <cstdint>

namespace sequence {

namespace {

using diagnostics::Problem;

// DATE1 or DATE2: a date of the calendar, whole.
Problem read_end(std::string_view text, const operation::Settings& settings, operation::Operation& op)
{
    Problem problem = operation::parse_date_operand(text, settings, op);
    if (!problem && !mdates::is_valid(op.date))
        problem = operation::detail::off_calendar(text, op.date,
                                                  operation::detail::read_by_day_of_year(op.read_by, settings));
    return problem;
}

// The loops below, with all they call: each date is a few instructions,
// which a call would double.
#if defined(__GNUC__)
#define MDATES_FLATTEN [[gnu::flatten]]
#else
#define MDATES_FLATTEN
#endif

// The dates in a notation, or by a format with the widths of DATE1's text
// (or its own), chosen once for the sequence.
struct InNotation {
    date_text::Format format;
    MDATES_ALWAYS_INLINE char* write(char* out, Tdmy date) const { return date_text::write_date(out, date, format); }
    std::size_t room() const { return date_text::kMaxDateText; }
};

struct ByFormat {
    const date_text::DateFormat& format;
    date_text::FieldWidths widths;
    MDATES_ALWAYS_INLINE char* write(char* out, Tdmy date) const { return format.write(out, date, widths); }
    std::size_t room() const { return format.room(); }
};

template <class Writer>
MDATES_ALWAYS_INLINE void write_line(OutputBuffer& out, Tdmy date, const Writer& writer)
{
    char* const at = out.room(writer.room() + 1);
    char* end = writer.write(at, date);
    *end++ = '\n';
    out.commit(end);
}

// `count` dates, `step` days apart: the k-th is the day number of first
// plus k step, exact, its date found from its day alone while it stays in
// the month, else from that day number. All within the 32-bit years, as
// DATE2 is.
template <class Writer>
MDATES_FLATTEN void write_days(Tdmy first, mdates::DayCount step, std::int64_t count, const Writer& writer,
                               OutputBuffer& out)
{
    mdates::DayNumber day = mdates::day_number(first);
    Tdmy date = first;
    for (std::int64_t k = 1;; ++k) {
        write_line(out, date, writer);
        if (k == count || out.error()) break;
        day += step;
        const mdates::DayCount d = date.d + step;
        if (static_cast<std::uint64_t>(d - 1) < static_cast<std::uint64_t>(mdates::last_day_of_month(date.y, date.m)))
            date.d = static_cast<std::int32_t>(d);
        else
            date = mdates::from_day_number(day);
    }
}

// The dates first moved by k times the months and then k times the days,
// while they are not past last: the same month day each time, clamped,
// with no drift. k times either count stays far inside 64 bits: the date
// before was within the 32-bit years (below 2^36 months and 2^41 days
// from first), and each count below 2^46 (see unit_text::kMaxNumber).
template <class Writer>
MDATES_FLATTEN void write_months(Tdmy first, Tdmy last, mdates::MonthCount months, mdates::DayCount days,
                                 const Writer& writer, OutputBuffer& out)
{
    const std::int32_t past = months > 0 ? 2 : 1;  // Tdmy::test of a date past last
    for (std::int64_t k = 0; !out.error(); ++k) {
        Tdmy date;
        if (!mdates::add_months_and_days(first, k * months, k * days, date) || Tdmy::test(date, last) == past) break;
        write_line(out, date, writer);
    }
}

}  // namespace

int run(const std::vector<std::string_view>& operands, const operation::Settings& settings, OutputBuffer& out)
{
    using diagnostics::wrong_use;
    if (operands.empty()) return wrong_use({"missing operands, DATE DATE [STEP]", {}, nullptr});
    if (operands.size() == 1) return wrong_use({"missing operand after", operands[0], nullptr});
    if (operands.size() > 3) return wrong_use({"extra operand", operands[3], nullptr});
    operation::Operation first, last;
    if (const Problem problem = read_end(operands[0], settings, first)) return wrong_use(problem);
    if (const Problem problem = read_end(operands[1], settings, last)) return wrong_use(problem);

    unit_text::CountRead step;
    step.days = 1;
    if (operands.size() == 3) {
        step = unit_text::read_count(operands[2]);
        if (step.error) return wrong_use({"not a count", operands[2], step.error});
        if (step.months == 0 && step.days == 0) return wrong_use({"a STEP that does not move", operands[2], nullptr});
    }
    // Toward DATE2: a STEP without a sign turns, one with a sign must run so.
    const mdates::DayCount span = mdates::days_between(first.date, last.date);
    const bool back = step.months < 0 || step.days < 0;  // both have the sign of the count
    if (step.sign == 0 && span < 0) {
        step.months = -step.months;
        step.days = -step.days;
    } else if (span != 0 && (span < 0) != back) {
        return wrong_use({"a STEP away from DATE2", operands[2], nullptr});
    }

    auto write = [&](const auto& writer) {
        if (step.months == 0) write_days(first.date, step.days, span / step.days + 1, writer, out);
        else write_months(first.date, last.date, step.months, step.days, writer, out);
    };
    if (!operation::detail::by_format(first.read_by, settings))
        write(InNotation{operation::detail::output_format(first.format, settings.output)});
    else if (settings.output == operation::Output::format)
        write(ByFormat{*settings.format, date_text::kOwnWidths});
    else
        write(ByFormat{settings.input_formats[first.read_by - 1], first.widths});
    return diagnostics::kDone;
}

}  // namespace sequence
