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
            // just before it.
            const auto* newline = static_cast<const char*>(std::memchr(data, '\n', static_cast<std::size_t>(n)));
            if (!newline) continue;
            skipping_ = false;
            data = newline;
        }
        char* begin = const_cast<char*>(data) - carried_;
        std::memmove(begin, carry_.get(), carried_);
        carried_ = 0;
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
