// Arbitrary fields and counts into the date arithmetic, and arbitrary text
// into the date reader and as a line of a file. Under the sanitizers any
// undefined behaviour stops the run; where one-day stepping stays short,
// the results must equal it; whatever the reader takes writes back to text
// that reads as the same date; a line that the fast path answers gets the
// general path's answer, for each vector code and for the path of lines
// with calendar units; and the lines of a block, eight at a time where
// they can be, get the answers of each line alone.
#include "block_answers.h"
#include "common_lines.h"
#include "line_masks.h"
#include "line_shapes.h"
#include "operation.h"
#include "result_text.h"
#include "stepping.h"
#include "unit_lines.h"

#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <type_traits>
#include <vector>

namespace {

constexpr std::int64_t kShortRun = 5000;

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
    if (date_text::read_padded_date(at, padded.data() + text.size(), common))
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

Tdmy fixed_today() { return Tdmy{24, 12, 2026}; }

#ifdef MDATES_AVX2
// The table of shapes, as a vector code of its own.
struct Shapes {
    MDATES_TARGET_AVX2 static const char* answer(const char* p, const char* limit, char*& out,
                                                 const operation::Settings& settings)
    {
        return line_shapes::answer(line_shapes::table(), p, limit, out, settings);
    }
};
#endif

// The lines with calendar units, as a vector code of their own.
struct UnitLines {};

template <class Vector>
const char* answer_with(const char* p, const char* limit, char*& out, const operation::Settings& settings)
{
    if constexpr (std::is_same_v<Vector, UnitLines>) {
        return unit_lines::answer(p, limit, out, settings);
    }
#ifdef MDATES_AVX2
    else if constexpr (std::is_same_v<Vector, Shapes>) {
        return Shapes::answer(p, limit, out, settings);
    }
#endif
    else {
        return common_lines::answer<Vector>(p, limit, out, settings);
    }
}

template <class Vector>
void check_line_code(const std::string& block, std::size_t length, const operation::Settings& settings,
                     const operation::Parsed& parsed, const char* general, const char* general_end)
{
    char out[operation::kMaxResult + 1];
    char* at = out;
    const char* p = block.data() + common_lines::kFrontPadding;
    const char* next = answer_with<Vector>(p, p + length, at, settings);
    if (!next) {
        check(at == out);
        return;
    }
    // At its line feed, or at the end of a last line that has none, which
    // only the path of lines with units takes.
    check(!parsed.problem && general_end != nullptr && next <= p + length && (next[-1] == '\n' || next == p + length));
    check(std::string_view(out, static_cast<std::size_t>(at - out)) ==
          std::string_view(general, static_cast<std::size_t>(general_end - general)));
}

// The text as lines of a block, the first one answered both ways.
void check_line(const std::string& text, const operation::Settings& settings)
{
    const std::size_t newline = text.find('\n');
    const std::size_t length = newline == std::string::npos ? text.size() : newline + 1;  // up to its line feed
    std::string block(common_lines::kFrontPadding, '7');
    block += text.substr(0, length);
    block += std::string(common_lines::kBackPadding + date_text::kPadding, '\n');
    const std::string_view line(block.data() + common_lines::kFrontPadding, newline == std::string::npos ? length : newline);
    const operation::Parsed parsed = operation::parse_line(line, settings);
    char general[operation::kMaxResult + 1];
    char* general_end = parsed.problem ? nullptr : operation::write_result(general, parsed.operation, settings);
    if (general_end) *general_end++ = '\n';
    check_line_code<UnitLines>(block, length, settings, parsed, general, general_end);
    if (settings.units.any()) return;  // the other paths are not asked then
    check_line_code<line_masks::Portable>(block, length, settings, parsed, general, general_end);
#ifdef MDATES_SSE2
    check_line_code<line_masks::Sse2>(block, length, settings, parsed, general, general_end);
#endif
#ifdef MDATES_AVX2
    if (line_masks::has_avx2()) {
        check_line_code<line_masks::Avx2>(block, length, settings, parsed, general, general_end);
        check_line_code<Shapes>(block, length, settings, parsed, general, general_end);
    }
#endif
}

// The answers of a block's lines, as text and numbered problems.
std::string block_answers_of(const std::string& text, const operation::Settings& settings)
{
    const std::string block = std::string(common_lines::kFrontPadding, '9') + text +
                              std::string(common_lines::kBackPadding, '\n');
    const char* begin = block.data() + common_lines::kFrontPadding;
    block_answers::Held held;
    const std::uint64_t lines = block_answers::answer(begin, begin + text.size(), settings, held);
    std::string all = std::to_string(lines) + ":" + std::string(held.data(), held.size());
    for (const auto& problem : held.problems) all += "|" + std::to_string(problem.line) + ":" + problem.text;
    return all;
}

// The first eight lines of the text, each nine times, in turn (the first
// line, the second, ... then the first again), so that the lines go eight
// at a time in batches of them all, each of its lines at every place of a
// batch; the answers are those of the lines alone.
void check_block(const std::string& text, const operation::Settings& settings)
{
    std::vector<std::string> lines, alone;
    for (std::size_t from = 0; from < text.size() && lines.size() < 8;) {
        std::size_t newline = text.find('\n', from);
        if (newline == std::string::npos) newline = text.size();
        lines.push_back(text.substr(from, newline - from) + "\n");
        alone.push_back(block_answers_of(lines.back(), settings));
        from = newline + 1;
    }
    std::string block;
    std::string want_text;
    std::string want_problems;
    std::uint64_t number = 0;
    for (int round = 0; round < 9; ++round) {
        for (std::size_t i = 0; i < lines.size(); ++i) {
            block += lines[i];
            ++number;
            const std::size_t colon = alone[i].find(':');
            const std::size_t bar = alone[i].find('|');
            want_text += alone[i].substr(colon + 1, bar == std::string::npos ? std::string::npos : bar - colon - 1);
            if (bar != std::string::npos)
                want_problems += "|" + std::to_string(number) + alone[i].substr(alone[i].find(':', bar));
        }
    }
    check(block_answers_of(block, settings) == std::to_string(number) + ":" + want_text + want_problems);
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
    const mdates::Units units = in.ConsumeBool()
                                    ? mdates::Units{in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool(), in.ConsumeBool()}
                                    : mdates::Units{};
    const std::string text = in.ConsumeRemainingBytesAsString();
    check_text(text);
    const operation::Settings settings{lenient, signed_interval, output, operation::Today(fixed_today), units};
    check_line(text, settings);
    check_block(text, settings);
    return 0;
}
