// The answers of the path of lines with calendar units are the general
// path's: on the lines it takes, on lines near them and on random ones, in
// padded blocks, at the end of a block too, with and without -u, -s, -l.
#include "line_reader.h"
#include "operation.h"
#include "random_lines.h"
#include "result_text.h"
#include "unit_lines.h"
#include "unit_text.h"

#include <mdates/date_text.h>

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
// has a problem (the path then must leave it alone).
std::optional<std::string> general(const std::string& line, const Settings& settings)
{
    const std::string padded = line + std::string(padding::kBack, '7');
    const operation::Parsed parsed = operation::parse_line(std::string_view(padded.data(), line.size()), settings);
    if (parsed.problem) return std::nullopt;
    char buf[operation::kMaxResult + 1];
    char* end = operation::write_result(buf, parsed.operation, settings);
    if (!end) return std::nullopt;
    return std::string(buf, end);
}

// The path's text for the line, in a block with another line after it,
// or as the block's last line; nothing when it leaves it.
std::optional<std::string> taken(const std::string& line, const Settings& settings, bool last)
{
    const std::string block = line + (last ? "" : "\n1.1.2011 1\n") + std::string(padding::kBack, '7');
    const char* limit = block.data() + line.size() + (last ? 0 : 11);
    char out[operation::kMaxResult + 1];
    char* at = out;
    const char* next = unit_lines::answer(block.data(), limit, at, settings);
    if (!next) {
        EXPECT_EQ(at, out) << line;
        return std::nullopt;
    }
    EXPECT_EQ(next, block.data() + line.size() + !last) << line;
    EXPECT_EQ(at[-1], '\n') << line;
    return std::string(out, at - 1);
}

void expect_as_general(const std::string& line, const Settings& settings, bool must_take)
{
    const auto want = general(line, settings);
    for (const bool last : {false, true}) {
        const auto got = taken(line, settings, last);
        if (got) {
            ASSERT_TRUE(want) << "answered a line the general path refuses: " << line;
            ASSERT_EQ(*got, *want) << line;
        } else if (must_take) {
            ADD_FAILURE() << "left a line it takes: '" << line << "'";
        }
    }
}

std::vector<Settings> all_settings()
{
    std::vector<Settings> all;
    for (const char* units : {"", "ymd", "wd", "y", "ymwd"})
        for (const bool lenient : {false, true})
            for (const bool signed_interval : {false, true})
                for (const Output output : {Output::as_given, Output::dmy, Output::iso}) {
                    Settings s{lenient, signed_interval, output, kToday};
                    unit_text::read_units(units, s.units);
                    all.push_back(s);
                }
    return all;
}

TEST(UnitLines, AnswersAsTheGeneralPath)
{
    const char* takes[] = {"31.1.2011 1m", "2012-01-31 +1m", "01.02.2011 -1y2m3d", "1.2.0044 2w", "1.2.2011\t5d",
                           "29.2.2096 4y", "1.2.2011 0m", "1.2.2011 5", "2011-02-01 -5", "1.2.2011 5.3.2012",
                           "2011-02-01 2011-03-05", "5.3.2012 2011-02-01", "1.2.2011 1y1w", "31.12.9999 1d"};
    // Near them, which it must leave or answer as the general path does.
    const char* near[] = {"1.2.2011  1m", " 1.2.2011 1m", "1.2.2011 1m ", "1.2.2011 1m\r", "30.2.2011 1m",
                          "31.4.2011 1d", "1.2.2011 1x", "1.2.2011 1d1m", "1.2.2011 1m1m", "1.2.2011 m",
                          "1.2.2011 1.5m", "1.2.2011 1m5", "1.12.2147483647 1m", "1.2.2011 99999999999999999999y",
                          "1.2.2011 306783379w", "1.2.2011 2147483648", "1.2.2011 -2147483649d", "today 1m",
                          "1.2.2011 today", "1.2.2011 5.3.2011x", "1.2.2011 5.3.", "1.2.2011", "1.2.2011 1m 1",
                          "12345.1.2011 1m", "1.2.20111 1m", "-1.2.2011 1m", "1.2.2011 -5.3.2011", "29.2.2011 1.1.2011",
                          "1.1.2011 1.13.2011", "1.2.2011 +", "1.2.2011 -", "1.2.2011 0000000000000001m"};
    for (const Settings& settings : all_settings()) {
        for (const char* line : takes) expect_as_general(line, settings, true);
        for (const char* line : near) expect_as_general(line, settings, false);
    }
    // Random lines of pieces of dates and counts, and random bytes.
    std::mt19937 rng(2012);
    const std::string pieces[] = {"1", "12", "2011", "0", "09", "31", "29", "2", ".", ".", "-", "-", "+", " ", "\t",
                                  "\r", "y", "m", "w", "d", "x", "0000", "99999999", "\n", "\x80"};
    const std::vector<Settings> settings = all_settings();
    for (int i = 0; i < 100000; ++i) {
        const std::string line = random_lines::line(rng, i, pieces, 12);
        expect_as_general(line, settings[rng() % settings.size()], false);
    }
}

}  // namespace
