// The floor for a file of operations: what this machine takes to read the
// file and find its line ends, with nothing parsed and nothing written but
// the number of lines. No reader of the same text can go below it.
//
//   batch_floor [--sse2] FILE
//
// The file is read with read() into one page-aligned block of 256 KiB:
// with the block and the file's offset alike modulo 4096, the kernel's
// copy out of the page cache is at its fastest (3 to 4 times faster here
// than into a block a few bytes off). Each block is scanned 64 bytes at a
// time into a mask of its line ends, as a line reader needs them, with
// AVX2 where the processor has it and SSE2 otherwise; --sse2 takes the
// SSE2 scan anyway, to compare the two.
#include <fcntl.h>
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string_view>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define FLOOR_X86 1
#endif

namespace {

constexpr std::size_t kBlock = 256 * 1024;
alignas(4096) unsigned char block[kBlock];

using Scan = std::uint64_t (*)(const unsigned char*, std::size_t);

// Each scan takes a length that is a multiple of 64; the caller pads the
// block's last bytes with zeros.
#ifdef FLOOR_X86
std::uint64_t scan_sse2(const unsigned char* p, std::size_t n)
{
    const __m128i nl = _mm_set1_epi8('\n');
    std::uint64_t lines = 0;
    for (std::size_t i = 0; i < n; i += 64) {
        std::uint64_t mask = 0;
        for (int k = 0; k < 4; ++k) {
            const __m128i v = _mm_load_si128(reinterpret_cast<const __m128i*>(p + i) + k);
            mask |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(v, nl))))
                    << (16 * k);
        }
        lines += static_cast<std::uint64_t>(std::popcount(mask));
    }
    return lines;
}

__attribute__((target("avx2,popcnt"))) std::uint64_t scan_avx2(const unsigned char* p, std::size_t n)
{
    const __m256i nl = _mm256_set1_epi8('\n');
    std::uint64_t lines = 0;
    for (std::size_t i = 0; i < n; i += 64) {
        const __m256i low = _mm256_load_si256(reinterpret_cast<const __m256i*>(p + i));
        const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(p + i + 32));
        const auto low_mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, nl)));
        const auto high_mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, nl)));
        lines += static_cast<std::uint64_t>(_mm_popcnt_u64(low_mask | std::uint64_t{high_mask} << 32));
    }
    return lines;
}

Scan choose_scan(bool sse2)
{
    return !sse2 && __builtin_cpu_supports("avx2") ? scan_avx2 : scan_sse2;
}
#else
// Other processors: the compiler's own vectorisation of a plain count.
std::uint64_t scan_plain(const unsigned char* p, std::size_t n)
{
    std::uint64_t lines = 0;
    for (std::size_t i = 0; i < n; ++i) lines += p[i] == '\n';
    return lines;
}

Scan choose_scan(bool) { return scan_plain; }
#endif

int fail(const char* name, int error)
{
    std::fprintf(stderr, "batch_floor: %s: %s\n", name, std::strerror(error));
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool sse2 = argc == 3 && std::string_view(argv[1]) == "--sse2";
    if (argc != 2 + sse2) {
        std::fputs("usage: batch_floor [--sse2] FILE\n", stderr);
        return 2;
    }
    const char* const name = argv[1 + sse2];
    const int fd = open(name, O_RDONLY);
    if (fd < 0) return fail(name, errno);
    const Scan scan = choose_scan(sse2);

    std::uint64_t lines = 0;
    bool open_line = false;  // a last line without its newline counts too
    for (;;) {
        const ssize_t got = read(fd, block, kBlock);
        if (got < 0) {
            if (errno == EINTR) continue;
            return fail(name, errno);
        }
        if (got == 0) break;
        const auto n = static_cast<std::size_t>(got);
        const std::size_t padded = (n + 63) & ~std::size_t{63};
        std::memset(block + n, 0, padded - n);
        lines += scan(block, padded);
        open_line = block[n - 1] != '\n';
    }
    lines += open_line;

    char text[24];
    char* end = std::to_chars(text, text + sizeof text - 1, lines).ptr;
    *end++ = '\n';
    return write(1, text, static_cast<std::size_t>(end - text)) < 0 ? fail("standard output", errno) : 0;
}
