// The answers of lines of a file, as a kernel gives them for a block and
// as the general path gives them for each line alone, in padded text as
// the reader of lines keeps it; and where two sets of answers first
// differ, for a message that shows the line. For the tests and the fuzzer
// of the program's parts (they link the program's library).
#pragma once

#include "block_answers.h"
#include "diagnostics.h"
#include "kernels/kernel.h"
#include "line_reader.h"
#include "settings.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace line_answers {

struct Answers {
    std::string text;
    std::vector<std::pair<std::uint64_t, std::string>> problems;  // line, as described
    std::uint64_t lines = 0;

    friend bool operator==(const Answers&, const Answers&) = default;
};

// Text in a block with the reader's padding around it, which holds line
// feeds and digits, none of them the block's.
class Padded {
public:
    explicit Padded(std::string_view text)
        : block_(std::string(padding::kFront, '9') + std::string(text) + std::string(padding::kBack, '\n')),
          size_(text.size())
    {
    }
    const char* begin() const { return block_.data() + padding::kFront; }
    const char* end() const { return begin() + size_; }

private:
    std::string block_;
    std::size_t size_;
};

class Collected final : public block_answers::Problems {
public:
    explicit Collected(Answers& into) : into_(into) {}
    void add(std::uint64_t line, const diagnostics::Problem& problem) override
    {
        into_.problems.emplace_back(line, diagnostics::describe(problem));
    }

private:
    Answers& into_;
};

// The lines of the text, a block, by the kernel.
inline Answers by_kernel(const kernels::Kernel& kernel, std::string_view text, const operation::Settings& settings)
{
    const Padded padded(text);
    block_answers::Held held;
    Answers a;
    Collected problems(a);
    a.lines = kernel.hold_block(padded.begin(), padded.end(), settings, held, problems);
    a.text.assign(held.data(), held.size());
    return a;
}

// The lines of the text, a block, as a block is answered (by the kernel in
// use, or by the path of lines with units).
inline Answers by_block(std::string_view text, const operation::Settings& settings)
{
    const Padded padded(text);
    block_answers::Held held;
    Answers a;
    a.lines = block_answers::answer(padded.begin(), padded.end(), settings, held);
    a.text.assign(held.data(), held.size());
    std::size_t from = 0;
    for (const auto& problem : held.problems) {
        a.problems.emplace_back(problem.line, held.descriptions.substr(from, problem.end - from));
        from = problem.end;
    }
    return a;
}

// The lines of the text, each by the general path alone.
inline Answers by_general_path(std::string_view text, const operation::Settings& settings)
{
    Answers a;
    while (!text.empty()) {
        const std::size_t newline = text.find('\n');
        const std::string_view line = text.substr(0, newline);
        const Padded padded(line);
        block_answers::Held held;
        ++a.lines;
        const diagnostics::Problem problem =
            block_answers::general_line(std::string_view(padded.begin(), line.size()), settings, held);
        a.text.append(held.data(), held.size());
        if (problem) a.problems.emplace_back(a.lines, diagnostics::describe(problem));
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
    }
    return a;
}

// Where `got` first differs from `want` for the lines of `text`: the line's
// number, its input, and both answers; empty when they are the same.
inline std::string first_difference(const Answers& got, const Answers& want, std::string_view text)
{
    if (got == want) return {};
    auto nth = [](std::string_view s, std::uint64_t n) {
        for (; n > 1 && !s.empty(); --n) s.remove_prefix(s.find('\n') == std::string_view::npos ? s.size() : s.find('\n') + 1);
        return s.substr(0, s.find('\n'));
    };
    std::uint64_t line = 1;
    std::string_view g = got.text, w = want.text;
    while (!g.empty() && !w.empty() && g.substr(0, g.find('\n')) == w.substr(0, w.find('\n'))) {
        g.remove_prefix(g.find('\n') == std::string_view::npos ? g.size() : g.find('\n') + 1);
        w.remove_prefix(w.find('\n') == std::string_view::npos ? w.size() : w.find('\n') + 1);
        ++line;
    }
    std::string why;
    if (!g.empty() || !w.empty()) {
        why = "the answers differ";
    } else {
        line = 0;
        for (std::size_t i = 0; i < got.problems.size() || i < want.problems.size(); ++i) {
            if (i < got.problems.size() && i < want.problems.size() && got.problems[i] == want.problems[i]) continue;
            line = i < want.problems.size() ? want.problems[i].first : got.problems[i].first;
            break;
        }
        why = line != 0 ? "the problems differ" : "the numbers of lines differ";
    }
    auto problem_of = [](const Answers& a, std::uint64_t n) {
        for (const auto& [at, text] : a.problems)
            if (at == n) return text;
        return std::string("none");
    };
    return why + " first at line " + std::to_string(line) + ": '" + std::string(nth(text, line)) + "'\n  got:  '" +
           std::string(nth(got.text, line)) + "', problem " + problem_of(got, line) + "\n  want: '" +
           std::string(nth(want.text, line)) + "', problem " + problem_of(want, line) + "\n  lines: " +
           std::to_string(got.lines) + " against " + std::to_string(want.lines);
}

// The kernels this processor runs.
inline std::vector<const kernels::Kernel*> runnable_kernels()
{
    std::vector<const kernels::Kernel*> all;
    for (const kernels::Kernel* k : kernels::all())
        if (k->supported()) all.push_back(k);
    return all;
}

}  // namespace line_answers
