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

int run_here(LineReader& lines, const char* name, const operation::Settings& settings, bool watched,
             OutputBuffer& out)
{
    Chunk chunk;
    diagnostics::LineMessages messages(name);
    block_answers::Reported problems(messages, out, watched);
    for (;;) {
        const LineReader::Next got = lines.next(chunk);
        if (got == LineReader::Next::end) break;
        if (got == LineReader::Next::error) {
            diagnostics::report_error(name, lines.error());
            return diagnostics::kFailed;
        }
        problems.first += block_answers::answer(chunk.begin(), chunk.end(), settings, out, problems);
        problems.flush();  // the block's messages in one write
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
    std::uint64_t size = 0;
    const bool threads = jobs > 1 && !watched && system_io::regular_file_size(fd, size) && file_threads::worth_threads(size);
    int status = threads ? file_threads::run(lines, name, settings, jobs, size, out) : file_threads::kNoThreads;
    if (status == file_threads::kNoThreads) status = run_here(lines, name, settings, watched, out);
    if (!standard_input) system_io::close(fd);
    return status;
}

}  // namespace file_mode
