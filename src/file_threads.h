// A large regular file of operations on several threads: cut into blocks
// of whole lines, each answered on a thread of its own into memory, and
// the answers written in the order of the lines, each block's messages
// with it, numbered as one thread would number them. A fixed number of
// blocks is in flight, so that memory stays bounded whatever the size.
#pragma once

#include <cstdint>

class LineReader;
class OutputBuffer;

namespace operation {
struct Settings;
}

namespace file_threads {

// Whether a file of this size is worth the threads.
bool worth_threads(std::uint64_t file_size) noexcept;

// What run gives when the system gives no thread, before anything is read.
inline constexpr int kNoThreads = -1;

// The lines of `lines`, a regular file of file_size bytes, answered on up
// to `jobs` threads (jobs > 1), no more than it has blocks, into out;
// returns kDone or kFailed, as file_mode::run_file does, or kNoThreads.
int run(LineReader& lines, const char* name, const operation::Settings& settings, unsigned jobs,
        std::uint64_t file_size, OutputBuffer& out);

}  // namespace file_threads
