// Stream buffers on plain descriptors that remember the first error they
// met, so that lost output and unreadable input are reported, never taken
// for success or for the end of the input. Their blocks are on the heap,
// not in the buffers, which live on a stack that may be small; a block
// that cannot be had is std::bad_alloc, which the program reports.
#pragma once

#include <cstddef>
#include <memory>
#include <streambuf>
#include <string_view>

// Output in large blocks. The put area is the block: room() and commit()
// let a caller format straight into it.
class OutputBuffer : public std::streambuf {
public:
    static constexpr std::size_t kCapacity = std::size_t{1} << 16;

    explicit OutputBuffer(int fd);
    OutputBuffer(const OutputBuffer&) = delete;
    OutputBuffer& operator=(const OutputBuffer&) = delete;

    // Room for n bytes (n <= kCapacity) at the returned place; commit()
    // takes the end of what was written there.
    char* room(std::size_t n) noexcept
    {
        if (static_cast<std::size_t>(epptr() - pptr()) < n) flush();
        return pptr();
    }
    void commit(char* end) noexcept { pbump(static_cast<int>(end - pptr())); }
    void write(std::string_view text) noexcept;

    // Writes out what is held; false once any write has failed. After a
    // failure everything is dropped.
    bool flush() noexcept;
    int error() const noexcept { return error_; }  // errno of the first failure, 0 if none

protected:
    int_type overflow(int_type c) override;
    int sync() override;

private:
    int fd_;
    int error_ = 0;
    std::unique_ptr<char[]> block_;  // kCapacity bytes
};

// Input read as it comes, in blocks. The end of the input and an error
// both end the stream; error() tells them apart. pubsync() throws away
// what has been read and not yet taken, as the console does after a key
// from a terminal, so that what was typed ahead on a line goes with it.
class InputBuffer : public std::streambuf {
public:
    static constexpr std::size_t kCapacity = 4096;

    explicit InputBuffer(int fd);
    InputBuffer(const InputBuffer&) = delete;
    InputBuffer& operator=(const InputBuffer&) = delete;

    int error() const noexcept { return error_; }  // errno of the failed read, 0 if none

protected:
    int_type underflow() override;
    int sync() override;

private:
    int fd_;
    int error_ = 0;
    std::unique_ptr<char[]> block_;  // kCapacity bytes
};
