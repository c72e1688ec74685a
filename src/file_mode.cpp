#include "file_mode.h"

#include "diagnostics.h"
#include "line_reader.h"
#include "operation.h"
#include "result_text.h"
#include "streams.h"
#include "system_io.h"

#include <mdates/compiler.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace file_mode {

namespace {

using diagnostics::Problem;

// The two fields of a line of an operation, for a message about its
// result.
MDATES_COLD Problem result_problem(const operation::Operation& op, std::string_view line)
{
    std::string_view fields[2];
    for (auto& field : fields) {
        const std::size_t start = line.find_first_not_of(" \t");
        line.remove_prefix(start);
        field = line.substr(0, line.find_first_of(" \t"));
        line.remove_prefix(field.size());
    }
    return operation::result_problem(op, fields[0], fields[1]);
}

// One line: its result, or an empty line and the problem.
Problem run_line(std::string_view line, const operation::Settings& settings, OutputBuffer& out)
{
    char* const result = out.room(operation::kMaxResult + 1);
    operation::Parsed parsed = operation::parse_line(line, settings);
    char* end = operation::write_result(result, parsed.operation, settings);
    if (!end) [[unlikely]] {
        parsed.problem = result_problem(parsed.operation, line);
        end = result;
    }
    *end++ = '\n';
    out.commit(end);
    return parsed.problem;
}

}  // namespace

MDATES_NOINLINE int run_file(const char* name, const operation::Settings& settings, OutputBuffer& out)
{
    const bool standard_input = std::strcmp(name, "-") == 0;
    const int fd = standard_input ? system_io::kStandardInput : system_io::open_for_reading(name);
    if (fd < 0) {
        diagnostics::report_error(name, errno);
        return diagnostics::kFailed;
    }
    // Through a terminal, each result as soon as its line is read; else in
    // blocks.
    const bool watched = system_io::is_terminal(system_io::kStandardOutput);
    LineReader lines(fd, watched ? &out : nullptr);
    int status = diagnostics::kDone;
    std::uint64_t number = 0;
    std::string_view line;
    for (LineReader::Next next; (next = lines.next(line)) != LineReader::Next::end;) {
        ++number;
        if (next == LineReader::Next::error) {
            diagnostics::report_error(name, lines.error());
            status = diagnostics::kFailed;
            break;
        }
        Problem problem;
        if (next == LineReader::Next::too_long) {
            char* at = out.room(1);
            *at = '\n';
            out.commit(at + 1);
            problem = {"line too long", {}, "more than 4096 bytes"};
        } else {
            problem = run_line(line, settings, out);
        }
        if (problem) {
            if (watched) out.flush();  // results and messages in their order on the screen
            diagnostics::Message m;
            m.at(name, number) << problem;
            m.send();
            status = diagnostics::kFailed;
        }
        if (out.error()) break;
    }
    if (!standard_input) system_io::close(fd);
    return status;
}

}  // namespace file_mode
