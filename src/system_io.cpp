/*
 * Wraps the system's calls for descriptors, pipes and threads in one set of functions, written
 * once for Windows and once for POSIX, one half being compiled. write_all and read_at go round
 * until the whole is done, while read_some returns what a single successful read gives. Failed
 * reads and writes leave their cause in errno, which reason() puts into words. A thread gets its
 * function and argument in a heap block that start() hands over to it, and join() gives its handle
 * back to the system.
 */
#include "system_io.h"

#include <cerrno>
#include <climits>
#include <cstring>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <process.h>
#include <sys/stat.h>
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <new>
#include <thread>

namespace system_io {

#ifdef _WIN32

long read_some(int fd, char* buf, std::size_t size) noexcept
{
    // Binary, so that a Ctrl-Z byte in a file is a byte like any other and
    // not its end; line ends are the reader's business.
    _setmode(fd, _O_BINARY);
    // _read returns its count as an int, so one call asks for no more than INT_MAX bytes.
    return _read(fd, buf, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
}

bool write_all(int fd, const char* data, std::size_t size) noexcept
{
    while (size > 0) {
        const int n = _write(fd, data, static_cast<unsigned>(size < INT_MAX ? size : INT_MAX));
        if (n <= 0) {
            // A count of 0 sets no errno, and the caller looks there for the reason.
            if (n == 0) errno = EIO;
            return false;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

int open_for_reading(const char* path) noexcept { return _open(path, _O_RDONLY | _O_BINARY); }

long read_at(int fd, char* buf, std::size_t size, std::uint64_t offset) noexcept
{
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    std::size_t done = 0;
    while (done < size) {
        OVERLAPPED at{};
        // The place is given in two halves of 32 bits: 0x100000010 becomes Offset 0x10 and
        // OffsetHigh 1.
        at.Offset = static_cast<DWORD>(offset + done);
        at.OffsetHigh = static_cast<DWORD>((offset + done) >> 32);
        DWORD n = 0;
        // ReadFile counts in 32 bits, so a larger size is read in pieces of at most 1 GiB.
        const DWORD want = static_cast<DWORD>(size - done < (1u << 30) ? size - done : (1u << 30));
        if (!ReadFile(h, buf + done, want, &n, &at)) {
            // Reading from the end or beyond it fails with this code; it ends the loop like a
            // count of 0, and what was read before still counts.
            if (GetLastError() == ERROR_HANDLE_EOF) break;
            errno = EIO;
            return -1;
        }
        if (n == 0) break;
        done += n;
    }
    return static_cast<long>(done);
}

bool position(int fd, std::uint64_t& offset) noexcept
{
    const __int64 at = _lseeki64(fd, 0, SEEK_CUR);
    if (at < 0) return false;
    offset = static_cast<std::uint64_t>(at);
    return true;
}

bool seek(int fd, std::uint64_t offset) noexcept { return _lseeki64(fd, static_cast<__int64>(offset), SEEK_SET) >= 0; }

void enlarge_pipe(int, std::size_t) noexcept {}

void share_one_heap() noexcept {}

namespace {
// Allocated on the heap, because start() may have returned, its locals gone, before the new thread
// reads this.
struct Start {
    void (*run)(void*);
    void* arg;
};
unsigned __stdcall thread_main(void* start)
{
    const Start s = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    s.run(s.arg);
    return 0;
}
}  // namespace

bool Thread::start(void (*run)(void*), void* arg, std::size_t stack) noexcept
{
    Start* s = new (std::nothrow) Start{run, arg};
    if (!s) return false;
    // With this flag `stack` is the address space set aside, not memory committed at once.
    const std::uintptr_t h = _beginthreadex(nullptr, static_cast<unsigned>(stack), thread_main, s,
                                            STACK_SIZE_PARAM_IS_A_RESERVATION, nullptr);
    // No thread took the block over, so it is still to be freed here.
    if (h == 0) {
        delete s;
        return false;
    }
    const HANDLE handle = reinterpret_cast<HANDLE>(h);
    static_assert(sizeof handle <= sizeof handle_);
    std::memcpy(handle_, &handle, sizeof handle);
    started_ = true;
    return true;
}

void Thread::join() noexcept
{
    if (!started_) return;
    HANDLE handle;
    std::memcpy(&handle, handle_, sizeof handle);
    // The wait leaves the handle open, so it is closed separately; clearing started_ then makes a
    // second join do nothing.
    WaitForSingleObject(handle, INFINITE);
    CloseHandle(handle);
    started_ = false;
}

bool would_wait(int fd) noexcept
{
    const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(fd));
    if (h == INVALID_HANDLE_VALUE) return false;
    switch (GetFileType(h)) {
    case FILE_TYPE_PIPE: {
        DWORD available = 0;
        // A peek takes nothing out of the pipe. Where it fails, as on an empty pipe whose writer
        // has gone, the answer is false, and the read itself tells the rest.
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
    // The library gives 0 when it does not know the number.
    return n > 0 ? n : 1;
}

#else

namespace {

// A non-blocking descriptor that is not ready yet: wait until it is.
void wait_until_ready(int fd, short events) noexcept
{
    pollfd p{fd, events, 0};
    // There is no time limit. A hang-up or an error also ends the wait, and the call tried again
    // then reports it.
    while (poll(&p, 1, -1) < 0 && errno == EINTR) {}
}

}  // namespace

long read_some(int fd, char* buf, std::size_t size) noexcept
{
    for (;;) {
        const ssize_t n = ::read(fd, buf, size);
        if (n >= 0) return static_cast<long>(n);
        if (errno == EINTR) continue;
        // Any other errno is a real error and is left for the caller.
        if (errno != EAGAIN && errno != EWOULDBLOCK) return -1;
        wait_until_ready(fd, POLLIN);
    }
}

bool write_all(int fd, const char* data, std::size_t size) noexcept
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        // A pipe may take only a part: if 60 of 100 bytes went out, the next turn offers the
        // remaining 40.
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
        // O_CLOEXEC keeps the descriptor from passing to a program started by exec.
        const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
        if (fd >= 0 || errno != EINTR) return fd;
    }
}

void close(int fd) noexcept { ::close(fd); }

long read_at(int fd, char* buf, std::size_t size, std::uint64_t offset) noexcept
{
    std::size_t done = 0;
    while (done < size) {
        // pread leaves the descriptor's own offset alone, so threads that share it do not disturb
        // each other. At the end of the file it gives 0, and the loop stops with the count so far.
        const ssize_t n = ::pread(fd, buf + done, size - done, static_cast<off_t>(offset + done));
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n == 0) {
            break;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return static_cast<long>(done);
}

bool position(int fd, std::uint64_t& offset) noexcept
{
    // A move by 0 from the current place changes nothing and returns that place; on a pipe it
    // fails.
    const off_t at = ::lseek(fd, 0, SEEK_CUR);
    if (at < 0) return false;
    offset = static_cast<std::uint64_t>(at);
    return true;
}

bool seek(int fd, std::uint64_t offset) noexcept { return ::lseek(fd, static_cast<off_t>(offset), SEEK_SET) >= 0; }

void enlarge_pipe([[maybe_unused]] int fd, [[maybe_unused]] std::size_t size) noexcept
{
#ifdef F_SETPIPE_SZ
    struct stat st;
    // The pipe is never made smaller. A refusal, as for a size over the user's limit, is ignored,
    // since the pipe still works at its old size.
    if (fstat(fd, &st) == 0 && S_ISFIFO(st.st_mode) && ::fcntl(fd, F_GETPIPE_SZ) < static_cast<int>(size))
        ::fcntl(fd, F_SETPIPE_SZ, static_cast<int>(size));
#endif
}

void share_one_heap() noexcept
{
#ifdef __GLIBC__
    // The main heap counts as one of the arenas, so a limit of 1 leaves no other.
    mallopt(M_ARENA_MAX, 1);
#endif
}

bool would_wait(int fd) noexcept
{
    pollfd p{fd, POLLIN, 0};
    while (true) {
        // A timeout of 0 asks without waiting. A hang-up counts as ready, because a read would
        // return at once.
        const int ready = poll(&p, 1, 0);
        if (ready >= 0) return ready == 0;
        if (errno != EINTR) return false;
    }
}
bool is_terminal(int fd) noexcept { return isatty(fd) != 0; }

bool regular_file_size(int fd, std::uint64_t& size) noexcept
{
    struct stat st;
    // On false, size keeps the value it had.
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    size = static_cast<std::uint64_t>(st.st_size);
    return true;
}

namespace {
// pthread_create passes on a single pointer, so the function and its argument travel together.
struct Start {
    void (*run)(void*);
    void* arg;
};
void* thread_main(void* start)
{
    const Start s = *static_cast<Start*>(start);
    // Freed before the run, since the copy in s is all that is needed from here on.
    delete static_cast<Start*>(start);
    s.run(s.arg);
    return nullptr;
}
}  // namespace

bool Thread::start(void (*run)(void*), void* arg, std::size_t stack) noexcept
{
    Start* s = new (std::nothrow) Start{run, arg};
    if (!s) return false;
    pthread_attr_t attributes;
    pthread_t id;
    bool ok = pthread_attr_init(&attributes) == 0;
    if (ok) {
        pthread_attr_setstacksize(&attributes, stack);
        ok = pthread_create(&id, &attributes, thread_main, s) == 0;
        // The attributes matter only while the thread is created, so they go whether that worked
        // or not.
        pthread_attr_destroy(&attributes);
    }
    if (!ok) {
        delete s;
        return false;
    }
    // The id is kept as plain bytes, which spares the header the system's thread types; this
    // checks that it fits.
    static_assert(sizeof id <= sizeof handle_);
    std::memcpy(handle_, &id, sizeof id);
    started_ = true;
    return true;
}

void Thread::join() noexcept
{
    if (!started_) return;
    pthread_t id;
    std::memcpy(&id, handle_, sizeof id);
    // This also frees what the system keeps of the ended thread. An id must not be joined twice,
    // which started_ prevents.
    pthread_join(id, nullptr);
    started_ = false;
}

unsigned processors() noexcept
{
#ifdef __linux__
    cpu_set_t set;
    // Counts the processors in the affinity mask: a process bound to 2 of 8 gets 2. If the call
    // fails, as when the kernel's mask is larger than cpu_set_t, the library's number below is
    // used.
    if (sched_getaffinity(0, sizeof set, &set) == 0) return static_cast<unsigned>(CPU_COUNT(&set));
#endif
    const unsigned n = std::thread::hardware_concurrency();
    return n > 0 ? n : 1;
}

#endif

// A later call of strerror may overwrite the text, so it is to be used or copied before then.
const char* reason(int error) noexcept { return std::strerror(error); }

}  // namespace system_io
