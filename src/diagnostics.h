// The program's messages, the same for the dialogue and the command line:
// its name before each, the FILE:LINE: form, outside text quoted with
// every byte that is not printable ASCII as \xNN, the hint after wrong use,
// and the check that output was written before the program ends.
// Messages go to standard error, one whole line each; results never do.
#pragma once

#include "problem.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class OutputBuffer;

namespace diagnostics {

inline constexpr std::string_view kProgram = "mdates";

enum Status { kDone = 0, kFailed = 1, kWrongUse = 2 };

// One line on standard error: the program's name, then the parts, sent
// whole with its line end.
class Message {
public:
    Message();

    Message& operator<<(std::string_view text);
    Message& operator<<(std::uint64_t n);
    Message& operator<<(const Problem& problem);  // what: 'text' (why)

    // Outside text in quotes, cut to a length a line can show.
    Message& quoted(std::string_view text);
    // Outside text as it stands but for its escapes, such as a file name.
    Message& escaped(std::string_view text);
    // "FILE:LINE: "
    Message& at(std::string_view file, std::uint64_t line);

    void send();

private:
    std::string line_;
};

// "what: 'text' (why)", as a message shows the problem.
std::string describe(const Problem& problem);

// "what: 'text' (why)" appended to out.
void append_description(std::string& out, const Problem& problem);

// The messages of the lines of one file, "mdates: FILE:LINE: DESCRIPTION"
// each, gathered to be written a few at once: a file of bad lines would
// otherwise cost a write for each. The part of the file is made once. The
// room they gather in is had once, of `room` bytes (or as much as the
// first message needs), and what is gathered is written when the next
// message would not fit: so that adding needs no memory once the room is
// had, as when threads hold the rest of it.
class LineMessages {
public:
    explicit LineMessages(std::string_view file, std::size_t room = kRoom);

    // Gathered up to about this much by default: larger writes save little more.
    static constexpr std::size_t kRoom = std::size_t{1} << 16;

    void add(std::uint64_t line, const Problem& problem);
    void add(std::uint64_t line, std::string_view description);

    // The room had now, rather than at the first message.
    void reserve();

    // Writes what is gathered, in one write.
    void flush();
    std::size_t size() const noexcept { return size_; }

private:
    // Room for n more bytes, and then the line's start, "mdates: FILE:LINE: ".
    char* start(std::uint64_t line, std::size_t n);
    void make_room(std::size_t need);

    std::size_t room_;

    std::string prefix_;  // "mdates: FILE:"
    std::unique_ptr<char[]> text_;
    std::size_t size_ = 0, capacity_ = 0;
};

// "NAME: REASON", with the system's reason for an errno value.
void report_error(std::string_view name, int error);

// The problem and then "Try 'mdates --help' for more information.";
// returns kWrongUse.
int wrong_use(const Problem& problem);

// Writes out what output still holds and returns status, or kFailed with
// "write error: REASON" when any of the output was lost.
int close_output(OutputBuffer& out, int status);

}  // namespace diagnostics
