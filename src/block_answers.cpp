#include "block_answers.h"

#include "common_lines.h"
#include "line_batches.h"
#include "line_masks.h"
#include "line_reader.h"
#include "line_shapes.h"
#include "result_text.h"
#include "streams.h"
#include "unit_lines.h"

#include <mdates/compiler.h>

#include <cstring>
#include <string_view>
#include <utility>

namespace block_answers {

namespace {

using diagnostics::Problem;

// The two fields of a line of an operation, for a message about its
// result.
MDATES_COLD Problem result_problem(const operation::Operation& op, std::string_view line)
{
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::string_view fields[2];
    for (auto& field : fields) {
        line.remove_prefix(line.find_first_not_of(" \t"));
        field = line.substr(0, line.find_first_of(" \t"));
        line.remove_prefix(field.size());
    }
    return operation::result_problem(op, fields[0], fields[1]);
}

// A line of no common shape: its result, or an empty line and the problem.
template <class Out>
MDATES_COLD Problem general_line(std::string_view line, const operation::Settings& settings, Out& out)
{
    char* const result = out.room(operation::kMaxResult + 1);
    if (LineReader::too_long(line)) {
        *result = '\n';
        out.commit(result + 1);
        return {"line too long", {}, "more than 4096 bytes"};
    }
    operation::Parsed parsed = operation::parse_line(line, settings);
    char* end = operation::write_result(result, parsed.operation, settings);
    if (!end) {
        parsed.problem = result_problem(parsed.operation, line);
        end = result;
    }
    *end++ = '\n';
    out.commit(end);
    return parsed.problem;
}

// Problems kept with held answers.
class HeldProblems final : public Problems {
public:
    explicit HeldProblems(Held& held) : held_(held) {}
    void add(std::uint64_t line, const Problem& problem) override
    {
        held_.problems.push_back({line, diagnostics::describe(problem)});
    }

private:
    Held& held_;
};

// The fast path of one vector code: the common shapes of common_lines.h.
template <class Vector>
struct Common {
    static constexpr bool kBatches = false;

    MDATES_ALWAYS_INLINE static const char* answer(const char* p, const char* end, char*& at,
                                                   const operation::Settings& settings) noexcept
    {
        return common_lines::answer<Vector>(p, end, at, settings);
    }
};

#ifdef MDATES_AVX2
// With AVX2, eight lines at a time where they are of the table of shapes;
// a line at a time by the table first.
struct Shapes {
    static constexpr bool kBatches = true;

    MDATES_TARGET_AVX2 static void read(const line_shapes::Table& shapes, const char* base,
                                        const std::uint32_t* starts, line_batches::Read& read) noexcept
    {
        line_batches::read(shapes, base, starts, read);
    }

    MDATES_TARGET_AVX2 static unsigned batch(const line_batches::Read& read, char*& at,
                                             const operation::Settings& settings) noexcept
    {
        return line_batches::answer(read, at, settings);
    }

    MDATES_TARGET_AVX2 static std::size_t starts(const char* begin, const char* end, std::uint32_t* starts,
                                                 bool& crowded) noexcept
    {
        return line_batches::find_starts(begin, end, starts, crowded);
    }

    MDATES_TARGET_AVX2 static const char* answer(const char* p, const char* end, char*& at,
                                                                      const operation::Settings& settings) noexcept
    {
        if (const char* next = line_shapes::answer(line_shapes::table(), p, end, at, settings)) [[likely]]
            return next;
        return common_lines::answer<line_masks::Avx2>(p, end, at, settings);
    }
};
#endif

// Lines with calendar units, one at a time: with -u, whose intervals the
// paths above do not write, and in a block that starts with such a line.
struct UnitLines {
    static constexpr bool kBatches = false;

    MDATES_ALWAYS_INLINE static const char* answer(const char* p, const char* end, char*& at,
                                                   const operation::Settings& settings) noexcept
    {
        return unit_lines::answer(p, end, at, settings);
    }
};

// The line at p, by the fast path or else by the general one, as line
// `number`; returns the start of the next line.
template <class Fast, class Out>
MDATES_ALWAYS_INLINE const char* answer_line(const char* p, const char* end, const operation::Settings& settings,
                                             Out& out, Problems& problems, std::uint64_t number)
{
    char* at = out.room(operation::kMaxResult + 1);
    if (const char* next = Fast::answer(p, end, at, settings)) [[likely]] {
        out.commit(at);
        return next;
    }
    const auto* newline = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
    const char* const line_end = newline ? newline : end;
    const Problem problem = general_line(std::string_view(p, static_cast<std::size_t>(line_end - p)), settings, out);
    if (problem) problems.add(number, problem);
    return newline ? newline + 1 : end;
}

#ifdef MDATES_AVX2
// Eight lines at a time where the batch takes them, else one at a time:
// the lines of a window of the block at a time, their starts found first.
template <class Fast, class Out>
MDATES_ALWAYS_INLINE std::uint64_t answer_in_batches(const char* p, const char* end,
                                                     const operation::Settings& settings, Out& out,
                                                     Problems& problems)
{
    // A window holds any line the reader keeps whole, under 4100 bytes.
    constexpr std::size_t kWindow = 8192;
    static_assert(LineReader::kMaxLine + 4 < kWindow);
    std::uint32_t starts[kWindow + 8];
    const line_shapes::Table& shapes = line_shapes::table();
    bool crowded = true;  // of lines, the last window
    std::uint64_t number = 0;
    while (p != end) {
        const char* const window_end = static_cast<std::size_t>(end - p) > kWindow ? p + kWindow : end;
        const std::size_t lines = Fast::starts(p, window_end, starts, crowded);
        if (lines == 0) {  // the last line, with no line feed, or one longer than a window
            p = answer_line<Fast>(p, end, settings, out, problems, ++number);
            continue;
        }
        // Each batch is read before the one before it is answered, so
        // that the reading overlaps the arithmetic of the other.
        constexpr std::size_t kLines = line_batches::kLines;
        line_batches::Read reads[2];
        line_batches::Read* read = &reads[0];  // the lines from i
        line_batches::Read* ahead = &reads[1];
        std::size_t i = 0;
        if (kLines <= lines) Fast::read(shapes, p, starts, *read);
        while (i + kLines <= lines) {
            if (i + 2 * kLines <= lines) Fast::read(shapes, p, starts + i + kLines, *ahead);
            char* at = out.room(line_batches::kRoom);
            const unsigned n = Fast::batch(*read, at, settings);
            out.commit(at);
            number += n;
            i += n;
            if (n == kLines) {
                std::swap(read, ahead);
                continue;
            }
            answer_line<Fast>(p + starts[i], end, settings, out, problems, ++number);
            ++i;
            if (i + kLines <= lines) Fast::read(shapes, p, starts + i, *read);  // not the lines read ahead
        }
        for (; i < lines; ++i) answer_line<Fast>(p + starts[i], end, settings, out, problems, ++number);
        p += starts[lines];
    }
    return number;
}
#endif

// Each line by the fast path, or else by the general one.
template <class Fast, class Out>
MDATES_ALWAYS_INLINE std::uint64_t answer_lines(const char* p, const char* end, const operation::Settings& settings,
                                                Out& out, Problems& problems)
{
#ifdef MDATES_AVX2
    if constexpr (Fast::kBatches)
        if (!settings.lenient) return answer_in_batches<Fast>(p, end, settings, out, problems);
#endif
    std::uint64_t number = 0;
    while (p != end) p = answer_line<Fast>(p, end, settings, out, problems, ++number);
    return number;
}

// One function for each vector code, each compiled for its own: the
// whole loop, so that the code of a line is inlined into it.
#define MDATES_ANSWERS_FOR(Fast, name, target)                                                                   \
    template <class Out>                                                                                          \
    target std::uint64_t name(const char* p, const char* end, const operation::Settings& settings, Out& out,      \
                              Problems& problems)                                                                 \
    {                                                                                                             \
        return answer_lines<Fast>(p, end, settings, out, problems);                                               \
    }

MDATES_ANSWERS_FOR(Common<line_masks::Portable>, answer_portable, )
MDATES_ANSWERS_FOR(UnitLines, answer_units, )
#ifdef MDATES_SSE2
MDATES_ANSWERS_FOR(Common<line_masks::Sse2>, answer_sse2, )
#endif
#ifdef MDATES_AVX2
// Flattened: the loop, generic, is compiled into it for AVX2 with all it
// calls, which a loop kept generic could not inline.
MDATES_ANSWERS_FOR(Shapes, answer_avx2, MDATES_TARGET_AVX2 [[gnu::flatten]])
#endif

enum class Code { portable, sse2, avx2 };

Code chosen_code() noexcept
{
#ifdef MDATES_AVX2
    if (line_masks::has_avx2()) return Code::avx2;
#endif
#ifdef MDATES_SSE2
    return Code::sse2;
#else
    return Code::portable;
#endif
}

const Code kCode = chosen_code();

template <class Out>
std::uint64_t answer_with(const char* begin, const char* end, const operation::Settings& settings, Out& out,
                          Problems& problems)
{
    if (unit_lines::takes_block(begin, end, settings)) return answer_units(begin, end, settings, out, problems);
    switch (kCode) {
#ifdef MDATES_AVX2
    case Code::avx2: return answer_avx2(begin, end, settings, out, problems);
#endif
#ifdef MDATES_SSE2
    case Code::sse2: return answer_sse2(begin, end, settings, out, problems);
#endif
    default: return answer_portable(begin, end, settings, out, problems);
    }
}

}  // namespace

void Reported::add(std::uint64_t line, const Problem& problem)
{
    any = true;
    if (out_.error()) return;
    if (watched_) out_.flush();
    diagnostics::Message m;
    m.at(name_, first + line) << problem;
    m.send();
}

void Held::grow(std::size_t n)
{
    const std::size_t capacity = 2 * capacity_ > size_ + n ? 2 * capacity_ : 2 * (size_ + n) + (std::size_t{1} << 16);
    std::unique_ptr<char[]> bytes(new char[capacity]);
    if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}

std::uint64_t answer(const char* begin, const char* end, const operation::Settings& settings, OutputBuffer& out,
                     Problems& problems)
{
    return answer_with(begin, end, settings, out, problems);
}

std::uint64_t answer(const char* begin, const char* end, const operation::Settings& settings, Held& out)
{
    HeldProblems problems(out);
    return answer_with(begin, end, settings, out, problems);
}

const char* vector_code() noexcept
{
    switch (kCode) {
    case Code::avx2: return "avx2";
    case Code::sse2: return "sse2";
    case Code::portable: break;
    }
    return "portable";
}

}  // namespace block_answers
