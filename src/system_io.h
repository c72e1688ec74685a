// Plain file descriptors on POSIX and Windows alike: what the command line
// and the program's own stream buffers need to read files and standard
// input in blocks and to write standard output, with the system's reason
// when that fails. Reads and writes are retried when a signal interrupts
// them, and a descriptor that is not ready (non-blocking, EAGAIN) is waited
// for, so that neither counts as its end or an error.
#pragma once

#include <cstddef>
#include <cstdint>

namespace system_io {

constexpr int kStandardInput = 0;
constexpr int kStandardOutput = 1;
constexpr int kStandardError = 2;

// Bytes read into buf, 0 at the end of the input, -1 on an error (errno
// says which).
long read_some(int fd, char* buf, std::size_t size) noexcept;

// Bytes of a regular file read at an offset, without moving where reads
// go on: the whole size, less at the end of the file, or -1 on an error.
// Several threads may read one descriptor so at once.
long read_at(int fd, char* buf, std::size_t size, std::uint64_t offset) noexcept;

// Where the next read of fd begins, and that place moved: false when fd
// has none (a pipe, a terminal).
bool position(int fd, std::uint64_t& offset) noexcept;
bool seek(int fd, std::uint64_t offset) noexcept;

// All of the bytes, or false on an error (errno says which).
bool write_all(int fd, const char* data, std::size_t size) noexcept;

// A descriptor for reading the file, or -1 (errno says why).
int open_for_reading(const char* path) noexcept;
void close(int fd) noexcept;

bool is_terminal(int fd) noexcept;

// Whether a read of fd would wait now, for input that has not come yet: a
// pipe or a terminal with nothing in it. False when it cannot tell.
bool would_wait(int fd) noexcept;

// Whether fd is a regular file, and its size then.
bool regular_file_size(int fd, std::uint64_t& size) noexcept;

// Makes a pipe that fd writes to hold `size` bytes, where the system lets
// it (Linux); otherwise nothing.
void enlarge_pipe(int fd, std::size_t size) noexcept;

// Threads started after this take their memory from the program's one
// heap. glibc otherwise gives a thread that finds the heap in use one of
// its own, with 64 MiB of address space set aside: under a limit of the
// address space whether that fails, and a block's memory with it, then
// depends on how the threads meet. The threads of a file allocate little.
// Elsewhere, nothing.
void share_one_heap() noexcept;

// A thread with a stack of its own size, rather than the system's, which
// glibc takes from the stack limit (8 MiB, most often): the threads of a
// file need little, and many large stacks are much of the memory a
// limited process may have.
class Thread {
public:
    // Starts run(arg) on a new thread; false when the system gives none.
    bool start(void (*run)(void*), void* arg, std::size_t stack) noexcept;
    void join() noexcept;

private:
    alignas(8) unsigned char handle_[16] = {};  // the system's handle of the thread
    bool started_ = false;
};

// The processors this process may run on.
unsigned processors() noexcept;

// The system's reason for an errno value, as a message can show it.
const char* reason(int error) noexcept;

}  // namespace system_io
