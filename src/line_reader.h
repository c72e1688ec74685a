// The lines of a descriptor, read in blocks into a buffer of fixed size:
// any line length, any bytes. A line of more than kMaxLine bytes, not
// counting its line end (LF, or CR LF), is reported as too long and
// skipped to its end, wherever it lies in the blocks and however the
// input arrives. Each line is padded text (date_text::kPadding): the
// buffer has room past what is read into it.
#pragma once

#include "streams.h"

#include <mdates/date_text.h>

#include <cstddef>
#include <cstring>
#include <string_view>

class LineReader {
public:
    static constexpr std::size_t kMaxLine = 4096;

    enum class Next { line, too_long, end, error };

    // before_wait is flushed before each read that may wait for input, so
    // that a person watching sees the results of the lines so far.
    LineReader(int fd, OutputBuffer* before_wait) noexcept : fd_(fd), before_wait_(before_wait) {}
    LineReader(const LineReader&) = delete;
    LineReader& operator=(const LineReader&) = delete;

    // The next line, without its LF (a CR before it is the caller's).
    Next next(std::string_view& line) noexcept
    {
        for (;;) {
            const auto* newline = static_cast<const char*>(std::memchr(buf_ + begin_, '\n', end_ - begin_));
            if (skipping_) {
                if (newline) {
                    begin_ = static_cast<std::size_t>(newline - buf_) + 1;
                    skipping_ = false;
                    continue;
                }
                begin_ = end_;
            } else if (newline) {
                line = std::string_view(buf_ + begin_, static_cast<std::size_t>(newline - (buf_ + begin_)));
                begin_ += line.size() + 1;
                return too_long(line) ? Next::too_long : Next::line;
            } else if (end_ - begin_ > kMaxLine + 1) {  // past the longest line and a CR
                skipping_ = true;
                begin_ = end_;
                return Next::too_long;
            } else if (eof_ && begin_ < end_) {
                line = std::string_view(buf_ + begin_, end_ - begin_);  // the last line, with no newline
                begin_ = end_;
                return too_long(line) ? Next::too_long : Next::line;
            }
            if (eof_) return Next::end;
            if (!fill()) return Next::error;
        }
    }

    int error() const noexcept { return error_; }  // errno of the failed read

private:
    static bool too_long(std::string_view line) noexcept
    {
        return line.size() > kMaxLine && (line.size() > kMaxLine + 1 || line.back() != '\r');
    }

    bool fill() noexcept;

    // Room for the longest line, its line end and more, wherever a block
    // leaves it: what is left of a line moves to the start before a read.
    static constexpr std::size_t kBlock = std::size_t{1} << 16;
    static_assert(kBlock > 2 * (kMaxLine + 2));

    int fd_;
    OutputBuffer* before_wait_;
    bool eof_ = false, skipping_ = false;
    int error_ = 0;
    std::size_t begin_ = 0, end_ = 0;
    char buf_[kBlock + date_text::kPadding] = {};
};
