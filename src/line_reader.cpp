#include "line_reader.h"

#include "streams.h"
#include "system_io.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>

void Chunk::Free::operator()(char* p) const noexcept { ::operator delete(p, std::align_val_t{kPage}); }

// Only what is read past the lines needs a value of its own before the
// first read: the room for a carried line, and the padding after the
// block. What a read leaves unwritten after its bytes is cleared at each.
Chunk::Chunk(std::size_t block_size) : block_size_(block_size)
{
    const std::size_t size = kCarryRoom + block_size + padding::kBack;
    char* p = static_cast<char*>(::operator new(size, std::align_val_t{kPage}));
    storage_.reset(p);
    block_ = p + kCarryRoom;
    std::memset(p, 0, kCarryRoom);
    std::memset(block_ + block_size, 0, padding::kBack);
}

LineReader::LineReader(int fd, OutputBuffer& out, bool watched)
    : fd_(fd), out_(out), watched_(watched), may_wait_(true), carry_(new char[kKept])
{
    std::uint64_t size;
    may_wait_ = !system_io::regular_file_size(fd, size);
}

void LineReader::keep(const char* from, std::size_t size) noexcept
{
    if (size > kMaxLine + 1) {  // too long already: the rest of it is dropped
        size = kKept;
        skipping_ = true;
    }
    std::memmove(carry_.get(), from, size);
    carried_ = size;
}

LineReader::Next LineReader::next(Chunk& chunk) noexcept
{
    for (;;) {
        if (eof_) {
            if (carried_ == 0) return Next::end;
            // The last line, with no line feed.
            char* begin = chunk.block_ - carried_;
            std::memcpy(begin, carry_.get(), carried_);
            std::memset(chunk.block_, 0, padding::kBack);  // a block perhaps never read into
            chunk.begin_ = begin;
            chunk.end_ = chunk.block_;
            carried_ = 0;
            skipping_ = false;
            return Next::block;
        }
        if (watched_ || (may_wait_ && system_io::would_wait(fd_))) out_.flush();
        const long n = system_io::read_some(fd_, chunk.block_, chunk.block_size_);
        if (n < 0) {
            error_ = errno;
            return Next::error;
        }
        if (n == 0) {
            eof_ = true;
            continue;
        }
        const char* data = chunk.block_;
        const char* const data_end = data + n;
        std::memset(chunk.block_ + n, 0, padding::kBack);
        if (skipping_) {
            // Up to the line feed of the line too long; its kept start goes
            // just before it, or, when it is already answered, the line
            // after it comes first.
            const auto* newline = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(n)));
            if (!newline) continue;
            skipping_ = false;
            data = carried_ == 0 ? newline + 1 : newline;
        }
        char* begin = const_cast<char*>(data) - carried_;
        std::memmove(begin, carry_.get(), carried_);
        carried_ = 0;
        if (at_start_) {
            // The byte order mark, once three bytes have come, or fewer
            // that cannot start it; until then they are carried.
            const std::string_view start(begin, static_cast<std::size_t>(data_end - begin));
            if (start.size() >= kByteOrderMark.size() || !kByteOrderMark.starts_with(start)) {
                at_start_ = false;
                if (start.starts_with(kByteOrderMark)) begin += kByteOrderMark.size();
            }
        }
        // Whole lines up to the last line feed; the rest is carried.
        const char* last = data_end;
        while (last != begin && last[-1] != '\n') --last;
        keep(last, static_cast<std::size_t>(data_end - last));
        if (last == begin) continue;  // no line ends here yet
        chunk.begin_ = begin;
        chunk.end_ = last;
        return Next::block;
    }
}

void LineReader::resume(const char* tail, std::size_t size, bool in_long_line) noexcept
{
    at_start_ = false;
    if (in_long_line) {
        skipping_ = true;
        carried_ = 0;
    } else {
        keep(tail, size);
    }
}

BlockReader::Read BlockReader::read(std::uint64_t k, Chunk& chunk) const noexcept
{
    Read r;
    const std::uint64_t from = k * Chunk::kBlock;
    const std::size_t block = static_cast<std::size_t>(size_ - from < Chunk::kBlock ? size_ - from : Chunk::kBlock);
    // From a page before the block, whose last byte tells whether a line
    // starts with the block, to what is read past it: on page boundaries
    // of the file and of the chunk alike, where the system copies fastest.
    const std::size_t before = k == 0 ? 0 : Chunk::kPage;
    const std::uint64_t last = from + block + kReach < size_ ? from + block + kReach : size_;
    char* const start = chunk.block_ - before;
    const long n = system_io::read_at(fd_, start, static_cast<std::size_t>(last - (from - before)), base_ + from - before);
    if (n < 0) {
        r.got = LineReader::Next::error;
        r.error = errno;
        return r;
    }
    // Less than was measured: the file has shrunk; what is there counts.
    const char* const data_end = start + n;
    std::memset(const_cast<char*>(data_end), 0, padding::kBack);
    const char* const block_end = chunk.block_ + block < data_end ? chunk.block_ + block : data_end;
    chunk.begin_ = chunk.end_ = chunk.block_;

    // The first line of the block: the first after a line feed from the
    // byte before it on.
    const char* first = chunk.block_;
    if (k != 0) {
        const char* const before_block = chunk.block_ - 1;
        if (before_block >= data_end) return r;
        const auto* newline = static_cast<const char*>(
            std::memchr(before_block, '\n', static_cast<std::size_t>(block_end - before_block)));
        if (!newline) return r;  // all of it in a line of an earlier block
        first = newline + 1;
    } else if (std::string_view(first, static_cast<std::size_t>(data_end - first)).starts_with(kByteOrderMark)) {
        first += kByteOrderMark.size();  // the start of the input, as LineReader skips it
    }
    if (first >= block_end) return r;
    // The last line that starts in the block, and where it ends.
    const char* last_start = block_end;
    while (last_start != first && last_start[-1] != '\n') --last_start;
    const char* end = block_end;
    if (last_start != block_end) {
        const auto* newline = static_cast<const char*>(
            std::memchr(last_start, '\n', static_cast<std::size_t>(data_end - last_start)));
        if (newline) {
            end = newline + 1;
        } else if (data_end == start + static_cast<std::size_t>(last - (from - before)) && last == size_ &&
                   static_cast<std::size_t>(data_end - last_start) <= LineReader::kMaxLine + 1) {
            // It runs to the end with no line feed, and is no line too
            // long: the tail.
            r.tail = last_start;
            r.tail_size = static_cast<std::size_t>(data_end - last_start);
            end = last_start;
        } else {
            // A line too long, cut as the reader cuts it.
            const std::size_t length = static_cast<std::size_t>(data_end - last_start);
            end = last_start + (length < LineReader::kKept ? length : LineReader::kKept);
        }
    }
    chunk.begin_ = first;
    chunk.end_ = end;
    return r;
}

bool BlockReader::ends_with_line_feed() const noexcept
{
    char last = '\n';
    return size_ == 0 || (system_io::read_at(fd_, &last, 1, base_ + size_ - 1) == 1 && last == '\n');
}
