#include "file_threads.h"

#include "block_answers.h"
#include "diagnostics.h"
#include "line_reader.h"
#include "operation.h"
#include "streams.h"
#include "system_io.h"

#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <vector>

namespace file_threads {

namespace {

// A thread is worth this much of a file: with less, starting it and
// handing its blocks over cost more than it gains. A file of 2 MB is
// answered fastest on one thread, one of 4 MB about as fast on one as on
// two, one of 8 MB fastest on two and slower on four (measured here:
// bench/README.md).
constexpr std::uint64_t kPerThread = std::uint64_t{4} << 20;

// What a pipe that the results go to is made to hold, where the system
// lets it: a block's results at once, so that writing them waits for the
// reader of the pipe once, not again and again.
constexpr std::size_t kPipe = std::size_t{1} << 20;

// The room the writer gathers messages in, had with the blocks: writing
// them never waits for memory that the threads' blocks may hold.
constexpr std::size_t kMessages = std::size_t{1} << 20;

// A thread's stack: its kernel needs about 8 KiB, and glibc lays the
// thread's own storage in it too, the avx2 kernel's window (74 KiB).
constexpr std::size_t kStack = std::size_t{256} << 10;

// A block of the file on its way: read and answered by one thread, then
// written, in the order of the blocks, by whichever thread finds it next.
struct Slot {
    Slot() : chunk(BlockReader::kChunk) {}
    Chunk chunk;
    block_answers::Held answers;
    BlockReader::Read read;
    std::uint64_t lines = 0;
    bool out_of_memory = false;  // the answers could not be held
    bool done = false;
    // Told when the slot is free, once its block is written: only the
    // thread of the block that goes there next waits on it.
    std::condition_variable free;
};

class Blocks {
public:
    Blocks(const BlockReader& reader, const char* name, const operation::Settings& settings, OutputBuffer& out,
           std::size_t slots)
        : reader_(reader), settings_(settings), out_(out), messages_(name, kMessages), name_(name),
          blocks_(reader.blocks())
    {
        for (std::size_t i = 0; i < slots; ++i) slots_.push_back(std::make_unique<Slot>());
        messages_.reserve();
    }

    // Each thread's work, this one's too: the blocks it takes, in turn,
    // until there are none or the answers can go out no more. What cannot
    // be had on the way (memory) stops every thread, and is thrown again
    // by rethrow() once they are done.
    void work() noexcept { stop_on_failure([this] { work_blocks(); }); }

    // The writer's work, on a thread of its own: the blocks in order, each
    // as soon as it is done, until all are written or nothing more is to
    // be written.
    void write_all() noexcept { stop_on_failure([this] { write_blocks(); }); }

    void rethrow() const
    {
        if (failure_) std::rethrow_exception(failure_);
    }

    int status() const noexcept { return status_; }
    bool stopped() const noexcept { return stopped_; }
    std::uint64_t lines() const noexcept { return number_; }
    // The last line, unended, from the block that held it, once written.
    const std::string& tail() const noexcept { return tail_; }
    bool has_tail() const noexcept { return has_tail_; }

private:
    template <class Work>
    void stop_on_failure(Work work) noexcept
    {
        try {
            work();
        } catch (...) {
            const std::lock_guard<std::mutex> lock(mutex_);
            if (!failure_) failure_ = std::current_exception();
            stop();
        }
    }

    void work_blocks()
    {
        for (;;) {
            std::uint64_t k;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                if (stopping_ || next_ == blocks_) return;
                k = next_++;
                // Its slot is free once the block before it there is written.
                slots_[k % slots_.size()]->free.wait(lock, [&] { return stopping_ || k < written_ + slots_.size(); });
                if (stopping_) return;
            }
            Slot& slot = *slots_[k % slots_.size()];
            answer(k, slot);
            const std::lock_guard<std::mutex> lock(mutex_);
            slot.done = true;
            if (k == written_) done_.notify_one();  // the writer waits for it
        }
    }

    void write_blocks()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        while (written_ < blocks_) {
            Slot& slot = *slots_[written_ % slots_.size()];
            done_.wait(lock, [&] { return stopping_ || slot.done; });
            if (stopping_) return;
            lock.unlock();
            const bool go_on = write(slot);
            lock.lock();
            slot.done = false;
            ++written_;
            if (!go_on) {
                stop();
                return;
            }
            // Every thread waiting for this slot: with fewer slots than
            // threads (memory short) two may wait for it, and only the one
            // of the next block can go on.
            slot.free.notify_all();
        }
    }

    // Every thread stops, those waiting for a slot too; the mutex is held.
    void stop()
    {
        stopping_ = stopped_ = true;
        for (const auto& slot : slots_) slot->free.notify_all();
        done_.notify_all();
    }

    void answer(std::uint64_t k, Slot& slot)
    {
        slot.read = reader_.read(k, slot.chunk);
        slot.answers.clear();
        slot.lines = 0;
        slot.out_of_memory = false;
        if (slot.read.got != LineReader::Next::block) return;
        try {
            slot.lines = block_answers::answer(slot.chunk.begin(), slot.chunk.end(), settings_, slot.answers);
        } catch (const std::bad_alloc&) {
            slot.out_of_memory = true;
        }
    }

    // A block's answers and messages, numbered after the lines before it;
    // false when nothing more is to be written.
    bool write(Slot& slot)
    {
        if (out_.error()) return false;
        if (slot.read.got == LineReader::Next::error) {
            messages_.flush();
            diagnostics::report_error(name_, slot.read.error);
            status_ = diagnostics::kFailed;
            return false;
        }
        if (slot.read.tail) {
            tail_.assign(slot.read.tail, slot.read.tail_size);
            has_tail_ = true;
        }
        if (slot.out_of_memory) {
            // No memory to hold its answers: the block is answered here,
            // straight into the output, which needs none.
            block_answers::Reported said(messages_, out_, false);
            said.first = number_;
            number_ += block_answers::answer(slot.chunk.begin(), slot.chunk.end(), settings_, out_, said);
            said.flush();
            if (said.any) status_ = diagnostics::kFailed;
            return !out_.error();
        }
        out_.write(std::string_view(slot.answers.data(), slot.answers.size()));
        if (out_.error()) return false;
        std::size_t from = 0;
        for (const auto& problem : slot.answers.problems) {
            messages_.add(number_ + problem.line,
                          std::string_view(slot.answers.descriptions).substr(from, problem.end - from));
            from = problem.end;
            status_ = diagnostics::kFailed;
        }
        messages_.flush();  // what is left of the block's messages
        number_ += slot.lines;
        return true;
    }

    const BlockReader& reader_;
    const operation::Settings& settings_;
    OutputBuffer& out_;
    diagnostics::LineMessages messages_;
    const char* name_;
    const std::uint64_t blocks_;
    std::vector<std::unique_ptr<Slot>> slots_;

    std::mutex mutex_;
    std::condition_variable done_;  // the writer's: the next block to write is done
    std::uint64_t next_ = 0;     // the next block to take
    std::uint64_t written_ = 0;  // the blocks written
    bool stopping_ = false;
    std::exception_ptr failure_;

    // The writer's.
    int status_ = diagnostics::kDone;
    bool stopped_ = false;  // by a read error or lost output
    std::uint64_t number_ = 0;
    std::string tail_;
    bool has_tail_ = false;
};

}  // namespace

bool worth_threads(std::uint64_t file_size) noexcept { return file_size >= 2 * kPerThread; }

Ran run(int fd, std::uint64_t base, std::uint64_t size, const char* name, const operation::Settings& settings,
        unsigned jobs, OutputBuffer& out, LineReader& rest)
{
    // No more threads than the file has their worth.
    const std::uint64_t worth = size / kPerThread;
    if (worth < jobs) jobs = static_cast<unsigned>(worth);
    if (jobs < 2) return {kNoThreads, 0, true};
    const BlockReader reader(fd, base, size);
    // Two blocks on their way for each thread, as many as there is memory
    // for; with fewer than two, none, and the file is the caller's.
    std::unique_ptr<Blocks> blocks;
    for (std::size_t slots = 2 * jobs; slots >= 2 && !blocks; slots /= 2) {
        try {
            blocks = std::make_unique<Blocks>(reader, name, settings, out, slots);
        } catch (const std::bad_alloc&) {
        }
    }
    if (!blocks) return {kNoThreads, 0, true};
    out.flush();  // what is there from before goes first
    system_io::enlarge_pipe(system_io::kStandardOutput, kPipe);
    system_io::share_one_heap();
    // The writer, on a thread of its own, so that writing goes on while
    // the blocks after are answered; and as many threads to answer them as
    // the system gives, up to jobs with this one.
    system_io::Thread writer;
    if (!writer.start([](void* b) { static_cast<Blocks*>(b)->write_all(); }, blocks.get(), kStack))
        return {kNoThreads, 0, true};
    std::vector<system_io::Thread> threads(jobs - 1);
    for (auto& t : threads)
        if (!t.start([](void* b) { static_cast<Blocks*>(b)->work(); }, blocks.get(), kStack)) break;
    blocks->work();
    for (auto& t : threads) t.join();
    writer.join();
    blocks->rethrow();  // what could not be had on a thread, on this one
    if (blocks->stopped()) return {diagnostics::kFailed, blocks->lines(), false};
    // The rest of the file, from where it was measured on.
    system_io::seek(fd, base + size);
    if (blocks->has_tail()) rest.resume(blocks->tail().data(), blocks->tail().size(), false);
    else if (!reader.ends_with_line_feed()) rest.resume(nullptr, 0, true);
    return {blocks->status(), blocks->lines(), true};
}

}  // namespace file_threads
