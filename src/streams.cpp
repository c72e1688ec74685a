/*
 * Moves bytes between blocks on the heap and descriptors, by way of system_io, behind the
 * std::streambuf interface. Output gathers in its block until that lacks room or is flushed; input
 * fills its block again once its bytes are taken. Both keep the first error they meet, and make no
 * further system calls after it.
 */
#include "streams.h"

#include "system_io.h"

#include <cerrno>
#include <cstring>

OutputBuffer::OutputBuffer(int fd) : fd_(fd), block_(new char[kCapacity])
{
    setp(block_.get(), block_.get() + kCapacity);
}

void OutputBuffer::write(std::string_view text) noexcept
{
    // The held bytes go out first, which keeps the order; once a write has failed, the text is
    // dropped.
    if (text.size() >= kCapacity) {  // large: straight out, not through the block
        flush();
        if (error_ == 0 && !system_io::write_all(fd_, text.data(), text.size())) error_ = errno ? errno : EIO;
        return;
    }
    while (!text.empty()) {
        const std::size_t n = text.size() < kCapacity ? text.size() : kCapacity;
        char* at = room(n);
        std::memcpy(at, text.data(), n);
        commit(at + n);
        text.remove_prefix(n);
    }
}

bool OutputBuffer::flush() noexcept
{
    const auto size = static_cast<std::size_t>(pptr() - pbase());
    if (error_ == 0 && size > 0 && !system_io::write_all(fd_, pbase(), size)) error_ = errno ? errno : EIO;
    // Emptied after a failure too, so that room() still has a whole block to hand out.
    setp(block_.get(), block_.get() + kCapacity);
    return error_ == 0;
}

OutputBuffer::int_type OutputBuffer::overflow(int_type c)
{
    if (!flush()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int OutputBuffer::sync() { return flush() ? 0 : -1; }

InputBuffer::InputBuffer(int fd) : fd_(fd), block_(new char[kCapacity])
{
    setg(block_.get(), block_.get(), block_.get());
}

InputBuffer::int_type InputBuffer::underflow()
{
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    // An error is final, but the end of the input is not remembered: a later call reads again.
    if (error_ != 0) return traits_type::eof();
    const long n = system_io::read_some(fd_, block_.get(), kCapacity);
    if (n <= 0) {
        if (n < 0) error_ = errno ? errno : EIO;
        return traits_type::eof();
    }
    setg(block_.get(), block_.get(), block_.get() + n);
    return traits_type::to_int_type(*gptr());
}

int InputBuffer::sync()
{
    setg(eback(), egptr(), egptr());
    return 0;
}
