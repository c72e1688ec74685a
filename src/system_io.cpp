#include "system_io.h"

#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <thread>

namespace system_io {

#ifdef _WIN32

long read_some(int fd, char* buf, std::size_t size) noexcept
{
    // Binary, so that a Ctrl-Z byte in a file is a byte like any other and
    // not its end; line ends are the reader's business.
    _setmode(fd, _O_BINARY);
    return _read(fd, buf, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

bool write_all(int fd, const char* data, std::size_t size) noexcept
{
    while (size > 0) {
        const int n = _write(fd, data, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int open_for_reading(const char* path) noexcept { return _open(path, _O_RDONLY | _O_BINARY); }

bool would_wait(int fd) noexcept
{
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) return false;
    switch (GetFileType(h)) {
    case FILE_TYPE_PIPE: {
        DWORD available = 0;
        return PeekNamedPipe(h, nullptr, 0, nullptr, &available, nullptr) && available == 0;
    }
    case FILE_TYPE_CHAR: return true;  // a console waits for its keys
    default: return false;
    }
}
void close(int fd) noexcept { _close(fd); }
bool is_terminal(int fd) noexcept { return _isatty(fd) != 0; }

bool regular_file_size(int fd, std::uint64_t& size) noexcept
{
    struct _stat64 st;
    if (_fstat64(fd, &st) != 0 || (st.st_mode & _S_IFMT) != _S_IFREG) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

unsigned processors() noexcept
{
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

#else

namespace {

// A non-blocking descriptor that is not ready yet: wait until it is.
void wait_until_ready(int fd, short events) noexcept
{
    pollfd p{fd, events, 0};
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {}
}

}  // namespace

long read_some(int fd, char* buf, std::size_t size) noexcept
{
    for (;;) {
        const ssize_t n = ::read(fd, buf, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        wait_until_ready(fd, POLLIN);
    }
}

bool write_all(int fd, const char* data, std::size_t size) noexcept
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n > 0) {
            data += n;
            size -= static_cast<std::size_t>(n);
        } else if (n == 0) {
            errno = EIO;
            return false;
        } else if (errno == EAGAIN || errno == EWOULDBLOCK) {
            wait_until_ready(fd, POLLOUT);
        } else if (errno != EINTR) {
            return false;
        }
    }
    return true;
}

int open_for_reading(const char* path) noexcept
{
    for (;;) {
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

void close(int fd) noexcept { ::close(fd); }

bool would_wait(int fd) noexcept
{
    pollfd p{fd, POLLIN, 0};
    while (true) {
        const int ready = poll(&p, 1, 0);
        if (ready >= 0) return ready == 0;
        if (errno != EINTR) return false;
    }
}
bool is_terminal(int fd) noexcept { return isatty(fd) != 0; }

bool regular_file_size(int fd, std::uint64_t& size) noexcept
{
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

unsigned processors() noexcept
{
#ifdef __linux__
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

#endif

const char* reason(int error) noexcept { return std::strerror(error); }

}  // namespace system_io
