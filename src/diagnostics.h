// The program's messages, the same for the dialogue and the command line:
// its name before each, the FILE:LINE: form, outside text quoted with
// every byte that is not printable ASCII as \xNN, the hint after wrong use,
// and the check that output was written before the program ends.
// Messages go to standard error, one whole line each; results never do.
#pragma once

#include "problem.h"

#include <cstddef>
#include <cstdint>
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

// "FILE:LINE: DESCRIPTION", of a line of a file, as one message.
void report_line(std::string_view file, std::uint64_t line, std::string_view description);

// "NAME: REASON", with the system's reason for an errno value.
void report_error(std::string_view name, int error);

// The problem and then "Try 'mdates --help' for more information.";
// returns kWrongUse.
int wrong_use(const Problem& problem);

// Writes out what output still holds and returns status, or kFailed with
// "write error: REASON" when any of the output was lost.
int close_output(OutputBuffer& out, int status);

}  // namespace diagnostics
