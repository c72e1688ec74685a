// The answers of the common shapes of a line are the general path's, for
// each kernel this processor runs: on lines of those shapes, on lines near
// them, and on random bytes, in padded blocks, at the end of a block too.
#include "kernels/kernel.h"
#include "line_answers.h"
#include "line_reader.h"
#include "operation.h"
#include "random_lines.h"
#include "result_text.h"

#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using operation::Output;
using operation::Settings;

constexpr Tdmy kToday{24, 12, 2026};

// The general path's text for the line: its result, or nothing when it
// has a problem (the fast path then must leave it alone).
std::optional<std::string> general(const std::string& line, const Settings& settings)
{
    const line_answers::Padded padded(line);
    const operation::Parsed parsed = operation::parse_line(std::string_view(padded.begin(), line.size()), settings);
    if (parsed.problem) return std::nullopt;
    char buf[operation::kMaxResult];
    char* end = operation::write_result(buf, parsed.operation, settings);
    if (!end) return std::nullopt;
    return std::string(buf, end);
}

enum class Place { inside, last, unended };

// The fast path's answer for the line in a block of whole lines: the line
// and its line feed at `offset`, other lines after it unless it is the
// last; or the last line of the input, with no line feed, and one just
// past the block, where a line feed is not the line's. Nothing when it
// leaves the line to the general path.
std::optional<std::string> fast(const kernels::Kernel& kernel, const std::string& line, const Settings& settings,
                                std::size_t offset, Place place)
{
    std::string block(padding::kFront + offset, '9');
    block += line;
    if (place != Place::unended) block += "\n";
    if (place == Place::inside) block += "1.2.2011 5\n";
    const std::size_t limit = block.size();
    block += std::string(padding::kBack, '\n');  // line feeds past the block, not to be taken
    const char* p = block.data() + padding::kFront + offset;
    char out[operation::kMaxResult + 1];
    char* at = out;
    const char* next = kernel.answer_line(p, block.data() + limit, at, settings);
    if (!next) {
        EXPECT_EQ(at, out) << "wrote for a line it left: " << line;
        return std::nullopt;
    }
    EXPECT_NE(place, Place::unended) << "took a line feed past the block: " << line;
    EXPECT_EQ(next, p + line.size() + 1) << line;
    EXPECT_EQ(at[-1], '\n') << line;
    return std::string(out, at - 1);
}

void expect_as_general(const kernels::Kernel& kernel, const std::string& line, const Settings& settings, bool must_take)
{
    const auto want = general(line, settings);
    for (const std::size_t offset : {0, 3}) {
        for (const Place place : {Place::inside, Place::last, Place::unended}) {
            const auto got = fast(kernel, line, settings, offset, place);
            if (got) {
                ASSERT_TRUE(want) << "answered a line the general path refuses: " << line;
                ASSERT_EQ(*got, *want) << line;
            } else if (must_take && want && place != Place::unended) {
                ADD_FAILURE() << "left a common line: '" << line << "'";
            }
        }
    }
}

std::vector<Settings> all_settings()
{
    std::vector<Settings> all;
    for (const bool lenient : {false, true})
        for (const bool signed_interval : {false, true})
            for (const Output output : {Output::as_given, Output::dmy, Output::iso})
                all.push_back(Settings{lenient, signed_interval, output, kToday});
    return all;
}

void check_kernel(const kernels::Kernel& kernel)
{
    // The common shapes, which it must answer.
    const char* taken[] = {"1.2.2011 5.3.2011", "31.12.1999 1.1.2000", "01.02.2011 5", "01.2.2011 31", "1.02.0044 -5",
                           "1.2.0044 5", "1.2.044 5", "1.2.00 1", "1.2.0 1",
                           "2011-02-01 2011-03-05", "2011-02-01\t5.3.2011", "5.3.2011 2011-02-01",
                           "2011-02-28 +1", "0000-01-01 -1", "1.1.1 999999", "29.2.2012 -123456",
                           "9.9.9999 1", "31.12.9999 1", "23.10.-5641 17239", "6.5.-826 -52513"};
    const char* long_counts[] = {"1.1.1 99999999", "29.2.2012 -12345678", "2011-02-28 +1234567",
                                 // and the wide shapes: counts of any digits, years of any digits and sign
                                 "1.1.1 123456789012", "1.2.2011 -0000000000000005", "1.2.12011 5.3.12011",
                                 "1.2.-44 1", "-0044-03-15 1", "+2011-02-01 -1", "12011-02-01 2011-02-01",
                                 "1.2.2011 -0044-03-15", "31.12.2147483647 -1", "1.1.-2147483648 1",
                                 "1.2.0000002011 1", "1.2.1000000 5.3.1000000",
                                 // years after a sign or wide, and a COUNT's sign read apart
                                 "1.1.12345 -12345678", "1.2.-2011 -12345678", "1.2.-12345 -12345678",
                                 "1.2.+2011 +12345678", "+2011-02-01 -123456789", "1.2.-12345 5.3.+12345"};
    // Near them, which it must leave or answer as the general path does.
    const char* near[] = {"1.2.2011  5", " 1.2.2011 5", "1.2.2011 5 ", "1.2.2011 5\r", "29.2.2011 1", "1.13.2011 1",
                          "001.2.2011 1", "1.2.2011 59999011-03-05", "1.1.-2147483648 31.12.2147483647", "1.1.2147483648 1",
                          "1.1.2147483648 1.1.2147483647", "1.1.9999999999 1.1.1", "1.1.10000000 1.1.21758980",
                          "0001000-01-01 1.1.2147479999", "1.1.-2147483649 1", "2147483648-01-01 1", "1.2.2011 12345678901234567",
                          "1.2.--44 1", "--0044-03-15 1", "1.2.2011 +-0044-03-15", "31.12.2147483647 1",
                          "0.1.2011 1", "1.1.2011 123456789", "1.2.20111 5", "123.1.2011 5", "1.2.2011 -5.3.2011",
                          "1.2.2011 5.3.2011.", "2011-2-01 5", "2011-02-01 2011-03-5", "1.2.2011 --5", "1.2.2011 -",
                          "1.2.2011 +", "1.2.2011", "1.2.2011 5.3.", "-1.2.2011 5", "1.2.2011 5x", "11111111111111.1.1 1",
                          "1.2.2011 00000000", "1.2.2011 today", "today 5", "1.1.2011 1.1.2011 1.1.2011"};
    for (const Settings& settings : all_settings()) {
        for (const char* line : taken) expect_as_general(kernel, line, settings, true);
        for (const char* line : long_counts) expect_as_general(kernel, line, settings, true);
        for (const char* line : near) expect_as_general(kernel, line, settings, false);
    }
    // Random lines of pieces of dates, and random bytes.
    std::mt19937 rng(2011);
    const std::string pieces[] = {"1", "12", "2011", "0", "09", "31", "29", "2", ".", ".", "-", "-", "+", " ", "\t",
                                  "\r", "x", "0000", "99999999", "\n", "\x80"};
    const Settings strict{false, false, Output::as_given, kToday};
    const Settings lenient{true, true, Output::as_given, kToday};
    for (int i = 0; i < 100000; ++i) {
        const std::string line = random_lines::line(rng, i, pieces, 10);
        expect_as_general(kernel, line, i % 2 ? strict : lenient, false);
    }
}

TEST(KernelLines, EachKernelAnswersAsTheGeneralPath)
{
    for (const kernels::Kernel* kernel : line_answers::runnable_kernels()) {
        SCOPED_TRACE(kernel->name);
        check_kernel(*kernel);
    }
}

}  // namespace
