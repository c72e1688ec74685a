#include "file_threads.h"

#include "block_answers.h"
#include "diagnostics.h"
#include "line_reader.h"
#include "operation.h"
#include "streams.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

namespace file_threads {

namespace {

// A thread is worth this much of a file: with less, starting it and
// handing its blocks over cost more than it gains. A file of 2 MB is
// answered fastest on one thread, one of 4 MB about as fast on one as on
// two, one of 8 MB fastest on two and slower on four (measured here:
// bench/README.md).
constexpr std::uint64_t kPerThread = std::uint64_t{4} << 20;

struct Work {
    Chunk chunk;
    block_answers::Held answers;
    std::uint64_t lines = 0;
    bool done = false;
    bool out_of_memory = false;  // the answers could not be held
};

class Pipeline {
public:
    // As many threads as the system gives, up to jobs, and two blocks for
    // each, as many as there is memory for; none of either when it gives
    // none, and the file is then answered on the caller's thread.
    Pipeline(const operation::Settings& settings, unsigned jobs) : settings_(settings)
    {
        try {
            for (unsigned i = 0; i < 2 * jobs; ++i) works_.push_back(std::make_unique<Work>());
        } catch (const std::bad_alloc&) {
        }
        if (works_.size() < 2) {
            works_.clear();
            return;
        }
        for (std::size_t i = 0; i < works_.size() / 2; ++i) {
            try {
                threads_.emplace_back([this] { serve(); });
            } catch (const std::system_error&) {
                break;
            }
        }
    }
    bool ready() const noexcept { return !threads_.empty(); }
    ~Pipeline()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stopping_ = true;
        }
        ready_.notify_all();
        for (auto& t : threads_) t.join();
    }
    Pipeline(const Pipeline&) = delete;
    Pipeline& operator=(const Pipeline&) = delete;

    std::size_t size() const noexcept { return works_.size(); }
    Work& work(std::size_t i) noexcept { return *works_[i]; }

    void hand_over(Work& work)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            work.done = false;
            queue_.push_back(&work);
        }
        ready_.notify_one();
    }

    void wait_for(Work& work)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [&] { return work.done; });
    }

private:
    void serve()
    {
        for (;;) {
            Work* work;
            {
                std::unique_lock<std::mutex> lock(mutex_);
                ready_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
                if (queue_.empty()) return;
                work = queue_.front();
                queue_.pop_front();
            }
            work->answers.clear();
            try {
                work->lines = block_answers::answer(work->chunk.begin(), work->chunk.end(), settings_, work->answers);
            } catch (const std::bad_alloc&) {
                work->out_of_memory = true;
            }
            {
                const std::lock_guard<std::mutex> lock(mutex_);
                work->done = true;
            }
            done_.notify_all();
        }
    }

    const operation::Settings& settings_;
    std::vector<std::unique_ptr<Work>> works_;
    std::mutex mutex_;
    std::condition_variable ready_, done_;
    std::deque<Work*> queue_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

}  // namespace

bool worth_threads(std::uint64_t file_size) noexcept { return file_size >= 2 * kPerThread; }

int run(LineReader& lines, const char* name, const operation::Settings& settings, unsigned jobs,
        std::uint64_t file_size, OutputBuffer& out)
{
    // No more threads than the file has their worth.
    const std::uint64_t worth = file_size / kPerThread;
    if (worth < jobs) jobs = static_cast<unsigned>(worth);
    if (jobs < 2) return kNoThreads;
    Pipeline pipeline(settings, jobs);
    if (!pipeline.ready()) return kNoThreads;
    int status = diagnostics::kDone;
    std::uint64_t number = 0;
    std::size_t in_flight = 0, oldest = 0;
    diagnostics::LineMessages messages(name);

    // The oldest block's answers and messages, in order.
    auto write_oldest = [&] {
        Work& work = pipeline.work(oldest);
        pipeline.wait_for(work);
        oldest = (oldest + 1) % pipeline.size();
        --in_flight;
        if (out.error()) return;  // nothing more is written, nor said of lines
        if (work.out_of_memory) {
            // No memory to hold its answers: the block is answered here,
            // straight into the output, which needs none but the window of
            // line starts that this thread keeps (32 KiB).
            work.out_of_memory = false;
            work.answers.clear();
            block_answers::Reported said(messages, out, false);
            said.first = number;
            number += block_answers::answer(work.chunk.begin(), work.chunk.end(), settings, out, said);
            said.flush();
            if (said.any) status = diagnostics::kFailed;
            return;
        }
        out.write(std::string_view(work.answers.data(), work.answers.size()));
        if (out.error()) return;
        std::size_t from = 0;
        for (const auto& problem : work.answers.problems) {
            messages.add(number + problem.line,
                         std::string_view(work.answers.descriptions).substr(from, problem.end - from));
            from = problem.end;
            status = diagnostics::kFailed;
        }
        messages.flush();  // the block's messages in one write
        number += work.lines;
    };

    for (std::size_t next = 0;; next = (next + 1) % pipeline.size()) {
        if (in_flight == pipeline.size()) write_oldest();
        if (out.error()) break;
        Work& work = pipeline.work(next);
        const LineReader::Next got = lines.next(work.chunk);
        if (got == LineReader::Next::end) break;
        if (got == LineReader::Next::error) {
            while (in_flight > 0) write_oldest();
            diagnostics::report_error(name, lines.error());
            return diagnostics::kFailed;
        }
        pipeline.hand_over(work);
        ++in_flight;
    }
    while (in_flight > 0) write_oldest();
    return status;
}

}  // namespace file_threads
