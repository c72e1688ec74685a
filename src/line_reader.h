// The lines of a descriptor, read in large blocks: any line length, any
// bytes. Each block handed out holds whole lines, each ending with a line
// feed but for the last line of the input, which may have none. A line of
// more than kMaxLine bytes, not counting its line end (LF, or CR LF), is
// too long wherever it lies in the blocks and however the input arrives;
// such a line is cut to kMaxLine + 2 bytes, which are too long still, and
// the rest of it is never kept, so that memory stays bounded. A UTF-8 byte
// order mark (EF BB BF) that the input starts with, as a Windows editor
// writes it, is no part of its first line; one anywhere else is.
//
// A block lives in a Chunk, a buffer of its own, so that several can be
// worked on at once while the next is read; each read goes to a
// page-aligned place, where the system copies fastest, and the start of a
// line cut by the block's end is moved before it. Around every line there
// is padding, readable whatever it holds (padding::kFront bytes before its
// start, padding::kBack after its end), so that the readers of lines read
// whole words and vectors without a test of where the line ends.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

class OutputBuffer;

// The readable bytes around every line of a block. Each reader of lines
// says how far it reads past a line's end, or before its start, and checks
// it against these.
namespace padding {
inline constexpr std::size_t kFront = 8;
inline constexpr std::size_t kBack = 64;
}  // namespace padding

// The UTF-8 byte order mark.
inline constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

class Chunk {
public:
    // A block for one thread: large enough that a read costs little for
    // each line, small enough to stay in the processor's caches, and for
    // threads small enough that a file of a few megabytes is shared among
    // them, large enough that handing one over costs nothing next to its
    // lines (a megabyte was no faster on large files, and slower on those
    // of a few).
    static constexpr std::size_t kBlock = std::size_t{1} << 18;

    explicit Chunk(std::size_t block_size = kBlock);

    // The whole lines of the block.
    const char* begin() const noexcept { return begin_; }
    const char* end() const noexcept { return end_; }

    static constexpr std::size_t kPage = 4096;

private:
    friend class LineReader;
    friend class BlockReader;

    // Room before the block for the start of a line cut by the last one,
    // and the padding before it.
    static constexpr std::size_t kCarryRoom = 2 * kPage;

    struct Free {
        void operator()(char* p) const noexcept;
    };

    std::unique_ptr<char[], Free> storage_;
    char* block_;  // page-aligned, block_size_ bytes, then padding
    std::size_t block_size_;
    const char* begin_ = nullptr;
    const char* end_ = nullptr;
};

class LineReader {
public:
    static constexpr std::size_t kMaxLine = 4096;

    enum class Next { block, end, error };

    // `out` is flushed before each read that would wait for input (from a
    // pipe, a terminal), so that the results of the lines so far come out
    // as a slow producer's lines come in, and, when `watched` (a person
    // sees them on a terminal), before every read.
    LineReader(int fd, OutputBuffer& out, bool watched);
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next block of lines, into chunk.
    Next next(Chunk& chunk) noexcept;

    // Goes on from where a BlockReader's lines end: before the line `tail`
    // that they leave, or inside a line too long that they have answered
    // (`in_long_line`), whose rest is skipped to its line feed.
    void resume(const char* tail, std::size_t size, bool in_long_line) noexcept;

    int error() const noexcept { return error_; }  // errno of the failed read

    // Whether a line is too long, its LF taken off (a CR before it is not
    // counted).
    static bool too_long(std::string_view line) noexcept
    {
        return line.size() > kMaxLine && (line.size() > kMaxLine + 1 || line.back() != '\r');
    }

private:
    static constexpr std::size_t kKept = kMaxLine + 2;  // what is kept of a line too long
    // A carried line goes before the block, with the padding before it.
    static_assert(kKept + padding::kFront <= Chunk::kCarryRoom);

    void keep(const char* from, std::size_t size) noexcept;

    friend class BlockReader;
    int fd_;
    OutputBuffer& out_;
    bool watched_;
    bool may_wait_;  // not a regular file
    bool eof_ = false;
    bool skipping_ = false;  // the rest of a line too long is still to come
    bool at_start_ = true;   // of the input: a byte order mark may come
    int error_ = 0;
    // The start of a line that a block cut, kKept bytes: on the heap, as
    // the reader lives on a stack that may be small.
    std::unique_ptr<char[]> carry_;
    std::size_t carried_ = 0;
};

// The lines of a regular file read a block at a time, each at its place in
// the file (pread), so that several threads read their own blocks at once.
// Block k holds the lines whose first byte lies in its Chunk::kBlock bytes,
// each whole, with its line feed, but a line too long, which it cuts as
// LineReader does; so the blocks in turn hold the lines LineReader gives,
// up to the end of the file as it was measured. A last line that runs to
// that end with no line feed is left out of its block: it is the tail, from
// which a LineReader goes on (resume) with what may have been written to
// the file since.
class BlockReader {
public:
    // What is read past a block, for the end of its last line: a line too
    // long ends within it, and the reads stay aligned on pages.
    static constexpr std::size_t kReach = 2 * Chunk::kPage;
    static_assert(LineReader::kMaxLine + 3 <= kReach);
    // The size of a Chunk that holds a block and what is read past it.
    static constexpr std::size_t kChunk = Chunk::kBlock + kReach;

    // The file fd from `base` on, `size` bytes from there.
    BlockReader(int fd, std::uint64_t base, std::uint64_t size) noexcept : fd_(fd), base_(base), size_(size) {}

    std::uint64_t blocks() const noexcept { return (size_ + Chunk::kBlock - 1) / Chunk::kBlock; }

    struct Read {
        LineReader::Next got = LineReader::Next::block;  // a block, or an error
        int error = 0;                                   // errno of the failed read
        const char* tail = nullptr;                      // the last line, unended, in the chunk
        std::size_t tail_size = 0;
    };

    // The lines of block k into chunk, which is of kChunk bytes; none when
    // a line that an earlier block holds spans it.
    Read read(std::uint64_t k, Chunk& chunk) const noexcept;

    // Whether the file's last byte, as measured, is a line feed. When it
    // is not and no block has given a tail, the file ends in a line too
    // long, which the block of its start has cut, and whose rest
    // LineReader::resume skips.
    bool ends_with_line_feed() const noexcept;

private:
    int fd_;
    std::uint64_t base_, size_;
};
