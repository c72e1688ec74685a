// The answers of a block of lines: for each line its result and line feed,
// or an empty line and a problem, in order. Common lines are answered by
// the kernel in use (kernels/kernel.h), the rest by the general path. A
// block with -F or -i, or whose first line is a date alone, goes a line at
// a time by format_lines.h instead; one with -u, or whose first line has a
// unit, by unit_lines.h; the rest of their lines by the general path.
#pragma once

#include "diagnostics.h"
#include "problem.h"
#include "settings.h"

#include <mdates/compiler.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

class OutputBuffer;

namespace block_answers {

// Where the problems of a block's lines go, numbered from 1 in the block.
class Problems {
public:
    virtual void add(std::uint64_t line, const diagnostics::Problem& problem) = 0;

protected:
    ~Problems() = default;
};

// Each problem said with its line's number in the file, gathered into the
// file's messages, which are written when they grow large and after each
// block (the caller's flush()); once output is lost, nothing more is said
// of lines. Through a terminal (watched), each as it comes, after the
// results of the lines before it.
class Reported final : public Problems {
public:
    Reported(diagnostics::LineMessages& messages, OutputBuffer& out, bool watched)
        : messages_(messages), out_(out), watched_(watched)
    {
    }

    void add(std::uint64_t line, const diagnostics::Problem& problem) override;
    void flush() { messages_.flush(); }

    std::uint64_t first = 0;  // the number of the line before the block
    bool any = false;

private:
    diagnostics::LineMessages& messages_;
    OutputBuffer& out_;
    bool watched_;
};

// Answers held for a while in memory, as a thread makes them, with the
// problems described, one after the other in `descriptions`.
class Held {
public:
    struct Problem {
        std::uint64_t line;
        std::size_t end;  // of its description
    };

    void clear() noexcept
    {
        size_ = 0;
        problems.clear();
        descriptions.clear();
    }

    char* room(std::size_t n)
    {
        if (capacity_ - size_ < n) grow(n);
        return bytes_.get() + size_;
    }
    void commit(char* end) noexcept { size_ = static_cast<std::size_t>(end - bytes_.get()); }

    const char* data() const noexcept { return bytes_.get(); }
    std::size_t size() const noexcept { return size_; }

    std::vector<Problem> problems;
    std::string descriptions;  // as diagnostics::describe gives them

private:
    // Twice as large, or larger, keeping what is there; never cleared, as
    // every byte handed out is written before it is read.
    void grow(std::size_t n);

    std::unique_ptr<char[]> bytes_;
    std::size_t capacity_ = 0;
    std::size_t size_ = 0;
};

// The lines from begin to end, each ending with a line feed but the last,
// in padded text (line_reader.h); returns their number. Into an
// OutputBuffer, problems go to `problems` as they come; into Held, they
// are kept with it.
std::uint64_t answer(const char* begin, const char* end, const operation::Settings& settings, OutputBuffer& out,
                     Problems& problems);
std::uint64_t answer(const char* begin, const char* end, const operation::Settings& settings, Held& out);

// A line of no shape a kernel takes, by the general path, the reference
// of every kernel: its result and line feed, or an empty line and the
// problem. Out of line, as the kernels' loops call it off their fast
// paths, but not compiled as cold code: a file may hold many such lines.
MDATES_NOINLINE diagnostics::Problem general_line(std::string_view line, const operation::Settings& settings,
                                                  OutputBuffer& out);
MDATES_NOINLINE diagnostics::Problem general_line(std::string_view line, const operation::Settings& settings, Held& out);

}  // namespace block_answers
