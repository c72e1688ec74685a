// A large regular file of operations on several threads: each thread
// reads blocks of the file at their places in it (BlockReader), answers
// their lines into memory, and the blocks are written in the order of the
// lines, each with its messages, numbered as one thread would number
// them, by whichever thread finds the next one done. A fixed number of
// blocks is on its way at once, so that memory stays the same whatever
// the size of the file.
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

// What run gives when the system gives no threads, or memory for them,
// before anything is read.
inline constexpr int kNoThreads = -1;

// What run did with a file.
struct Ran {
    int status;           // kDone or kFailed, as file_mode::run_file gives them, or kNoThreads
    std::uint64_t lines;  // answered
    bool rest;            // whether the rest of the file is to be read: not after a read error or lost output
};

// The lines of fd, a regular file, from its place `base` to `size` bytes
// further, as measured, answered on up to `jobs` threads (jobs > 1), this
// one among them and no more than it has their worth, into out. Then
// `rest`, a reader of fd, is made to go on from there, where the file may
// have grown; its lines are the caller's.
Ran run(int fd, std::uint64_t base, std::uint64_t size, const char* name, const operation::Settings& settings,
        unsigned jobs, OutputBuffer& out, LineReader& rest);

}  // namespace file_threads
