// Arbitrary fields and counts into the date arithmetic, and arbitrary text
// into the date reader, the number reader and as a line of a file, its
// first line also as a format that writes the date and reads the rest.
// Under the sanitizers any undefined behaviour stops the run; where
// one-day stepping stays short, the results must equal it; whatever the
// reader takes writes back to text that reads as the same date; a number
// is read as std::from_chars reads it; a line that a kernel answers gets
// the general path's answer, for each kernel and for the paths of lines
// with calendar units and with formats; the lines of a block, eight at a
// time where they can be, get the answers of each line alone by the
// general path; a format writes within its bound, and writes and reads by
// its shorter ways what it does by its general ones; and with the first
// line as a format of -i or -F, the lines after it get the general path's
// answers by the path of formats, alone and as a block.
//
// An input is the text, then the fuzzer's numbers, which it takes from the
// end: the seeds in fuzz/corpus that end in sixteen '0's have all of them
// there (the first date's day and month near the calendar's, the second
// date a short way from it, a short count, neither -l nor -s, results as
// given), so that what comes before them is the text, whole.
#include "format_lines.h"
#include "kernels/kernel.h"
#include "line_answers.h"
#include "line_reader.h"
#include "operation.h"
#include "padded_date.h"
#include "result_text.h"
#include "stepping.h"
#include "unit_lines.h"

#include <mdates/date_format.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

namespace {

constexpr std::int64_t kShortRun = 5000;

const std::vector<const kernels::Kernel*> runnable = line_answers::runnable_kernels();

void check(bool ok)
{
    if (!ok) std::abort();
}

// Mostly near the calendar, sometimes anything at all.
Tdmy consume_date(FuzzedDataProvider& in)
{
    if (in.ConsumeBool()) {
        return Tdmy{in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>(),
                    in.ConsumeIntegral<std::int32_t>()};
    }
    const auto d = in.ConsumeIntegralInRange<std::int32_t>(-40, 40);
    const auto m = in.ConsumeIntegralInRange<std::int32_t>(-1, 14);
    return Tdmy{d, m, in.ConsumeIntegral<std::int32_t>()};
}

// Text that reads as a date reads back as that date from both notations.
void check_text(const std::string& text)
{
    // The fast reader of padded text reads what the general one reads, with
    // digits and dots past the end that it must not take in.
    const char* general = text.data();
    const auto slow = date_text::read_date_from(general, text.data() + text.size());
    const std::string padded = text + "1.2-3.45678901234";
    const char* at = padded.data();
    date_text::DateRead common;
    if (padded_date::read(at, padded.data() + text.size(), common))
        check(!slow.error && common.date == slow.date && common.notation == slow.notation &&
              at - padded.data() == general - text.data());
    else
        check(at == padded.data());

    const auto r = date_text::read_date(text);
    if (r.error) return;
    for (const auto notation : {r.notation, date_text::Notation::dmy, date_text::Notation::iso}) {
        char buf[date_text::kMaxDateText];
        const char* end = date_text::write_date(buf, r.date, notation);
        const auto back = date_text::read_date(std::string_view(buf, static_cast<std::size_t>(end - buf)));
        check(back.error == nullptr && back.date == r.date);
    }
    const auto n = date_text::read_number(text);
    check(n.error != nullptr);  // a date is never a number
}

// The date written by the format, with its own widths and with any, both
// ways and within room(); the text read by it, both ways, as far as it
// goes and whole.
void check_format(const std::string& format_text, Tdmy t, date_text::FieldWidths widths, const std::string& text)
{
    const date_text::DateFormat format(format_text);
    if (format.error()) {
        check(format.error_at() <= format_text.size());
        return;
    }
    for (const auto w : {date_text::kOwnWidths, widths}) {
        std::vector<char> fast(format.room() + 8, '#'), general(format.room(), '#');
        const char* end = format.write(fast.data(), t, w);
        const char* general_end = format.write_general(general.data(), t, w);
        check(static_cast<std::size_t>(end - fast.data()) <= format.max_length());
        check(std::string_view(fast.data(), static_cast<std::size_t>(end - fast.data())) ==
              std::string_view(general.data(), static_cast<std::size_t>(general_end - general.data())));
        check(std::string_view(fast.data() + format.room(), 8) == "########");
    }
    const char *p = text.data(), *q = text.data();
    const char* const end = p + text.size();
    const auto r = format.read_from(p, end), g = format.read_general_from(q, end);
    check(r.error == g.error && p == q);
    if (!r.error) check(r.date == g.date && r.widths == g.widths);
    const auto whole = format.read(text), general = format.read_general(text);
    check(whole.error == general.error);
    if (!whole.error) check(whole.date == general.date && whole.widths == general.widths);
}

// The text as a number, as std::from_chars reads it with a plus sign
// allowed before the digits: the same value, or the same reason.
void check_number(const std::string& text)
{
    std::string_view rest = text;
    const bool plus = !rest.empty() && rest.front() == '+';
    if (plus) rest.remove_prefix(1);
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    const bool whole = !(plus && rest.starts_with('-')) && error != std::errc::invalid_argument &&
                       end == rest.data() + rest.size();
    const auto n = date_text::read_number(text);
    if (!whole) check(n.error == date_text::reason::number);
    else if (error == std::errc::result_out_of_range) check(n.error == date_text::reason::number_range);
    else check(n.error == nullptr && n.value == value);
}

constexpr Tdmy kToday{24, 12, 2026};

void check_line_by(const kernels::Kernel& kernel, const std::string& block, std::size_t length,
                   const operation::Settings& settings, const operation::Parsed& parsed, const char* general,
                   const char* general_end)
{
    char out[operation::kMaxResult + 1];
    char* at = out;
    const char* p = block.data() + padding::kFront;
    const char* next = kernel.answer_line(p, p + length, at, settings);
    if (!next) {
        check(at == out);
        return;
    }
    check(!parsed.problem && general_end != nullptr && next <= p + length && next[-1] == '\n');
    check(std::string_view(out, static_cast<std::size_t>(at - out)) ==
          std::string_view(general, static_cast<std::size_t>(general_end - general)));
}

// The path of lines with units, as a kernel is checked: at its line feed,
// or at the end of a last line that has none, which it takes too.
void check_line_by_units(const std::string& block, std::size_t length, const operation::Settings& settings,
                         const operation::Parsed& parsed, const char* general, const char* general_end)
{
    char out[operation::kMaxResult + 1];
    char* at = out;
    const char* p = block.data() + padding::kFront;
    const char* next = unit_lines::answer(p, p + length, at, settings);
    if (!next) return;
    check(!parsed.problem && general_end != nullptr && next <= p + length && (next[-1] == '\n' || next == p + length));
    check(std::string_view(out, static_cast<std::size_t>(at - out)) ==
          std::string_view(general, static_cast<std::size_t>(general_end - general)));
}

// The path of lines with formats likewise, at the line's end as the
// block's loop finds it.
void check_line_by_formats(const std::string& block, std::size_t length, const operation::Settings& settings,
                           const operation::Parsed& parsed, const char* general, const char* general_end)
{
    std::vector<char> out(operation::result_room(settings));
    const char* p = block.data() + padding::kFront;
    char* end = format_lines::answer(p, format_lines::detail::line_end(p, p + length), out.data(), settings);
    if (!end) return;
    check(!parsed.problem && general_end != nullptr && static_cast<std::size_t>(end - out.data()) < out.size());
    *end++ = '\n';
    check(std::string_view(out.data(), static_cast<std::size_t>(end - out.data())) ==
          std::string_view(general, static_cast<std::size_t>(general_end - general)));
}

// The text as lines of a block, the first one answered both ways.
void check_line(const std::string& text, const operation::Settings& settings)
{
    const std::size_t newline = text.find('\n');
    const std::size_t length = newline == std::string::npos ? text.size() : newline + 1;  // up to its line feed
    std::string block(padding::kFront, '7');
    block += text.substr(0, length);
    block += std::string(padding::kBack, '\n');
    const std::string_view line(block.data() + padding::kFront, newline == std::string::npos ? length : newline);
    const operation::Parsed parsed = operation::parse_line(line, settings);
    std::vector<char> buffer(operation::result_room(settings));
    char* const general = buffer.data();
    char* general_end = parsed.problem ? nullptr : operation::write_result(general, parsed.operation, settings);
    if (general_end) *general_end++ = '\n';
    check_line_by_formats(block, length, settings, parsed, general, general_end);
    if (settings.formats()) return;  // neither the kernels nor the path of units are asked then
    check_line_by_units(block, length, settings, parsed, general, general_end);
    if (settings.units.any()) return;  // the kernels are not asked then
    for (const kernels::Kernel* kernel : runnable)
        check_line_by(*kernel, block, length, settings, parsed, general, general_end);
}

// The first eight lines of the text, each nine times, in turn (the first
// line, the second, ... then the first again), so that the lines go eight
// at a time in batches of them all, each of its lines at every place of a
// batch: by each kernel, and as a block is answered, the answers of the
// general path for each line.
void check_block(const std::string& text, const operation::Settings& settings)
{
    std::vector<std::string> lines;
    for (std::size_t from = 0; from < text.size() && lines.size() < 8;) {
        std::size_t newline = text.find('\n', from);
        if (newline == std::string::npos) newline = text.size();
        lines.push_back(text.substr(from, newline - from) + "\n");
        from = newline + 1;
    }
    std::string block;
    for (int round = 0; round < 9; ++round)
        for (const std::string& line : lines) block += line;
    const line_answers::Answers want = line_answers::by_general_path(block, settings);
    check(line_answers::by_block(block, settings) == want);
    if (settings.units.any() || settings.formats()) return;  // the kernels are not asked then
    for (const kernels::Kernel* kernel : runnable) check(line_answers::by_kernel(*kernel, block, settings) == want);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const Tdmy a = consume_date(in);
    const Tdmy b = in.ConsumeBool() ? consume_date(in) : a + in.ConsumeIntegralInRange<std::int32_t>(-4000, 4000);
    const auto n = in.ConsumeBool() ? in.ConsumeIntegral<std::int32_t>()
                                    : in.ConsumeIntegralInRange<std::int32_t>(-kShortRun, kShortRun);

    const Tdmy later = a + n, earlier = a - n;
    if (n >= -kShortRun && n <= kShortRun) {
        check(later == stepping::shifted(a, n));
        check(earlier == stepping::shifted(a, -std::int64_t{n}));
    }

    const std::int32_t days = a - b;
    check(days >= 0 && days == b - a);
    check((days == 0) == (Tdmy::test(a, b) == 0));
    if (const auto steps = stepping::interval(a, b, kShortRun)) check(days == *steps);
    else check(days > kShortRun);

    const bool lenient = in.ConsumeBool();
    const bool signed_interval = in.ConsumeBool();
    const auto output =
        in.PickValueInArray({operation::Output::as_given, operation::Output::dmy, operation::Output::iso});
    const std::string text = in.ConsumeRemainingBytesAsString();
    // The first line as a format, which reads the rest; widths from the count.
    const auto u = static_cast<std::uint32_t>(n);
    const date_text::FieldWidths widths{static_cast<std::uint8_t>(u), static_cast<std::uint8_t>(u >> 8),
                                        static_cast<std::uint8_t>(u >> 16), static_cast<std::uint8_t>(u >> 24)};
    const std::size_t first_line = text.find('\n');
    check_format(text.substr(0, first_line), a, widths,
                 first_line == std::string::npos ? text : text.substr(first_line + 1));
    check_text(text);
    check_number(text);
    // Intervals in units for some, from the count's bits.
    const mdates::Units units = (u >> 28 & 1) ? mdates::Units{(u >> 24 & 1) != 0, (u >> 25 & 1) != 0,
                                                              (u >> 26 & 1) != 0, (u >> 27 & 1) != 0}
                                              : mdates::Units{};
    const operation::Settings settings{lenient, signed_interval, output, kToday, units};
    check_line(text, settings);
    check_block(text, settings);
    // The first line as a format of -i when it reads, and of -F for some
    // (from the count's bits) or when it does not read; the rest as lines.
    if (first_line != std::string::npos) {
        const date_text::DateFormat format(text.substr(0, first_line));
        if (!format.error()) {
            operation::Settings formatted = settings;
            if (!format.read_error()) formatted.input_formats = {&format, 1};
            if ((u >> 29 & 1) || format.read_error()) {
                formatted.output = operation::Output::format;
                formatted.format = &format;
            }
            formatted.format_room = format.room();
            const std::string rest = text.substr(first_line + 1);
            check_line(rest, formatted);
            check_block(rest, formatted);
        }
    }
    return 0;
}
