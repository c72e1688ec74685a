#include "line_reader.h"

#include "system_io.h"

#include <cerrno>

// What is left of the block moves to its start, and the rest fills up.
bool LineReader::fill() noexcept
{
    std::memmove(buf_, buf_ + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
    if (before_wait_) before_wait_->flush();
    const long n = system_io::read_some(fd_, buf_ + end_, kBlock - end_);
    if (n < 0) {
        error_ = errno;
        return false;
    }
    eof_ = n == 0;
    end_ += static_cast<std::size_t>(n);
    return true;
}
