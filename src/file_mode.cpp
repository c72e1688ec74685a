#include "file_mode.h"

#include "block_answers.h"
#include "diagnostics.h"
#include "file_threads.h"
#include "line_reader.h"
#include "streams.h"
#include "system_io.h"

#include <cerrno>
#include <cstdint>
#include <cstring>

namespace file_mode {

namespace {

// The lines of `lines` on this thread, numbered after `first`.
int run_here(LineReader& lines, const char* name, const operation::Settings& settings, bool watched,
             OutputBuffer& out, std::uint64_t first = 0)
{
    Chunk chunk;
    diagnostics::LineMessages messages(name);
    block_answers::Reported problems(messages, out, watched);
    problems.first = first;
    for (;;) {
        const LineReader::Next got = lines.next(chunk);
        if (got == LineReader::Next::end) break;
        if (got == LineReader::Next::error) {
            diagnostics::report_error(name, lines.error());
            return diagnostics::kFailed;
        }
        problems.first += block_answers::answer(chunk.begin(), chunk.end(), settings, out, problems);
        problems.flush();  // what is left of the block's messages
        if (out.error()) break;
    }
    return problems.any ? diagnostics::kFailed : diagnostics::kDone;
}

}  // namespace

int run_file(const char* name, const operation::Settings& settings, unsigned jobs, OutputBuffer& out)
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
    LineReader lines(fd, out, watched);
    // A large regular file, from where the descriptor stands, on threads,
    // then on this one what may have been written to it since.
    std::uint64_t size = 0, base = 0;
    const bool threads = jobs > 1 && !watched && system_io::regular_file_size(fd, size) &&
                         system_io::position(fd, base) && base < size && file_threads::worth_threads(size - base);
    const file_threads::Ran ran = threads ? file_threads::run(fd, base, size - base, name, settings, jobs, out, lines)
                                          : file_threads::Ran{file_threads::kNoThreads, 0, true};
    int status = ran.status;
    if (status == file_threads::kNoThreads) {
        status = run_here(lines, name, settings, watched, out);
    } else if (ran.rest) {
        if (run_here(lines, name, settings, watched, out, ran.lines) != diagnostics::kDone) status = diagnostics::kFailed;
    }
    if (!standard_input) system_io::close(fd);
    return status;
}

}  // namespace file_mode
