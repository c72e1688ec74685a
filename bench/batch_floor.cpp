// The floor for a file of operations: read it in the same blocks, convert
// the numbers of each line with std::from_chars, and write one number a
// line, with no date arithmetic at all.
//
//   batch_floor FILE > /dev/null
#include <fcntl.h>
#include <unistd.h>

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

char in[1 << 16];
char out[1 << 16];
std::size_t used = 0;

void put(std::int64_t n)
{
    if (sizeof out - used < 24) {
        if (write(1, out, used) < 0) _exit(1);
        used = 0;
    }
    used = static_cast<std::size_t>(std::to_chars(out + used, out + sizeof out, n).ptr - out);
    out[used++] = '\n';
}

// The sum of the numbers of a line; a separator after each is skipped, so
// that the '-' of an ISO date is not read as a sign.
std::int64_t line_sum(const char* p, const char* end)
{
    std::int64_t sum = 0;
    while (p < end) {
        std::int32_t v = 0;
        const auto r = std::from_chars(p, end, v);
        if (r.ec == std::errc{}) {
            sum += v;
            p = r.ptr + 1;
        } else {
            ++p;
        }
        while (p < end && *p == ' ') ++p;
    }
    return sum;
}

}  // namespace

int main(int argc, char** argv)
{
    const int fd = argc > 1 ? open(argv[1], O_RDONLY) : 0;
    if (fd < 0) return 1;
    std::size_t begin = 0, end = 0;
    for (;;) {
        const char* nl;
        while ((nl = static_cast<const char*>(std::memchr(in + begin, '\n', end - begin)))) {
            put(line_sum(in + begin, nl));
            begin = static_cast<std::size_t>(nl - in) + 1;
        }
        std::memmove(in, in + begin, end - begin);
        end -= begin;
        begin = 0;
        const ssize_t n = read(fd, in + end, sizeof in - end);
        if (n <= 0) break;
        end += static_cast<std::size_t>(n);
    }
    if (end > 0) put(line_sum(in, in + end));
    return write(1, out, used) < 0;
}
