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

// The processors this process may run on.
unsigned processors() noexcept;

// The system's reason for an errno value, as a message can show it.
const char* reason(int error) noexcept;

}  // namespace system_io
