/*
 * Answers blocks of lines into one of two sinks: an OutputBuffer, with problems passed on as they
 * arise, or a Held, which keeps its own. Each `answer` overload picks one route for the whole
 * block, testing for formats first, then units, and leaving the rest to the chosen kernel. Both
 * sinks share one general path, a template that relies only on `room` and `commit`.
 */
#include "block_answers.h"

#include "diagnostics.h"
#include "format_lines.h"
#include "kernels/block_loop.h"
#include "kernels/kernel.h"
#include "line_reader.h"
#include "operation.h"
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

template <class Out>
Problem general(std::string_view line, const operation::Settings& settings, Out& out)
{
    // Taken before the length check, as a rejected line writes its line feed here too. Nothing
    // counts as output until `commit`.
    char* const result = out.room(operation::result_room(settings));
    if (LineReader::too_long(line)) {
        *result = '\n';
        out.commit(result + 1);
        return {"line too long", {}, "more than 4096 bytes"};
    }
    operation::Parsed parsed = operation::parse_line(line, settings);
    char* end = operation::write_result(result, parsed.operation, settings);
    if (!end) {
        parsed.problem = operation::result_problem(parsed.operation, parsed.first, parsed.second, settings);
        // Back to the start of the room, so that anything written before the failure is dropped
        // and the line comes out empty.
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
        diagnostics::append_description(held_.descriptions, problem);
        // The end is taken after the append, so each description starts where the one before it
        // ended: lengths 20 and 15 give ends 20 and 35, and the second is bytes 20 to 34.
        held_.problems.push_back({line, held_.descriptions.size()});
    }

private:
    Held& held_;
};

// Lines with calendar units, one at a time: with -u, whose intervals the
// kernels do not write, and in a block that starts with such a line.
struct UnitLines {
    MDATES_ALWAYS_INLINE static const char* answer(const char* p, const char* end, char*& at,
                                                   const operation::Settings& settings) noexcept
    {
        return unit_lines::answer(p, end, at, settings);
    }
};

}  // namespace

Problem general_line(std::string_view line, const operation::Settings& settings, OutputBuffer& out)
{
    return general(line, settings, out);
}

Problem general_line(std::string_view line, const operation::Settings& settings, Held& out)
{
    return general(line, settings, out);
}

void Reported::add(std::uint64_t line, const Problem& problem)
{
    // Set before the check for lost output, so a problem is remembered even when it is not said.
    any = true;
    if (out_.error()) return;
    if (watched_) out_.flush();
    messages_.add(first + line, problem);  // written as its room fills
    if (watched_) messages_.flush();
}

void Held::grow(std::size_t n)
{
    // Either choice exceeds `size_ + n`. From empty, 100 bytes give 200 + 65536 = 65736; if 100
    // more are wanted at size 65700, doubling to 131472 is enough.
    const std::size_t capacity = 2 * capacity_ > size_ + n ? 2 * capacity_ : 2 * (size_ + n) + (std::size_t{1} << 16);
    std::unique_ptr<char[]> bytes(new char[capacity]);
    // Before the first growth `bytes_` is null, which memcpy must not be given even for zero
    // bytes. Only committed bytes move, and pointers from earlier `room` calls end with the old
    // array.
    if (size_ > 0) std::memcpy(bytes.get(), bytes_.get(), size_);
    bytes_ = std::move(bytes);
    capacity_ = capacity;
}

std::uint64_t answer(const char* begin, const char* end, const operation::Settings& settings, OutputBuffer& out,
                     Problems& problems)
{
    if (format_lines::takes_block(begin, end, settings))
        return format_lines::answer_block(begin, end, settings, out, problems);
    if (unit_lines::takes_block(begin, end, settings))
        return block_loop::answer_each<UnitLines>(begin, end, settings, out, problems);
    return kernels::chosen().answer_block(begin, end, settings, out, problems);
}

std::uint64_t answer(const char* begin, const char* end, const operation::Settings& settings, Held& out)
{
    // Writes into the same `out` as the results, so one `clear` empties both.
    HeldProblems problems(out);
    if (format_lines::takes_block(begin, end, settings))
        return format_lines::answer_block(begin, end, settings, out, problems);
    if (unit_lines::takes_block(begin, end, settings))
        return block_loop::answer_each<UnitLines>(begin, end, settings, out, problems);
    return kernels::chosen().hold_block(begin, end, settings, out, problems);
}

}  // namespace block_answers
