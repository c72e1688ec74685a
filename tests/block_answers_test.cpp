// The answers of a block of lines, where lines go eight at a time, are
// those of each line answered alone: the same text and the same problems
// on the same line numbers, for common lines, padded ones, dates off the
// calendar, shifts past the years of four digits, counts with units, lines
// of other shapes among them and at every place in the windows of the
// block, and random bytes; in blocks that go by the path of lines with
// units too, with -u or as their first line has a unit.
#include "block_answers.h"
#include "common_lines.h"
#include "operation.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using operation::Output;
using operation::Settings;

Tdmy fixed_today() { return Tdmy{24, 12, 2026}; }

struct Answers {
    std::string text;
    std::vector<std::pair<std::uint64_t, std::string>> problems;
    std::uint64_t lines = 0;
};

// The text as a block of whole lines, with padding around it that holds
// line feeds and digits, none of them the block's.
Answers answer(const std::string& text, const Settings& settings)
{
    const std::string block =
        std::string(common_lines::kFrontPadding, '9') + text + std::string(common_lines::kBackPadding, '\n');
    const char* begin = block.data() + common_lines::kFrontPadding;
    block_answers::Held held;
    Answers a;
    a.lines = block_answers::answer(begin, begin + text.size(), settings, held);
    a.text.assign(held.data(), held.size());
    for (const auto& problem : held.problems) a.problems.emplace_back(problem.line, problem.text);
    return a;
}

std::string number(std::mt19937& rng, int digits)
{
    std::string s;
    for (int i = 0; i < digits; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
}

// A date near the calendar, in either notation, sometimes padded.
std::string date(std::mt19937& rng)
{
    const int y = static_cast<int>(rng() % 10000), m = 1 + static_cast<int>(rng() % 12), d = 1 + static_cast<int>(rng() % 31);
    if (rng() % 3 == 0) {
        char iso[16];
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y, m, d);
        return iso;
    }
    char dmy[32];
    switch (rng() % 6) {
    case 0: std::snprintf(dmy, sizeof dmy, "%02d.%02d.%04d", d, m, y); break;
    case 1: std::snprintf(dmy, sizeof dmy, "%d.%02d.%d", d, m, y); break;
    case 2: std::snprintf(dmy, sizeof dmy, "%d.%d.%03d", d, m, y % 1000); break;
    case 3: std::snprintf(dmy, sizeof dmy, "%d.%d.%d", d, m, y % 100); break;
    default: std::snprintf(dmy, sizeof dmy, "%d.%d.%d", d, m, 1900 + y % 200); break;
    }
    return dmy;
}

std::string count(std::mt19937& rng)
{
    std::string sign = rng() % 3 == 0 ? "-" : rng() % 4 == 0 ? "+" : "";
    if (rng() % 20 == 0) return sign + "99999999";  // past year 9999, or before year 0
    if (rng() % 8 == 0) {  // with calendar units
        std::string pairs;
        for (const char unit : {'y', 'm', 'w', 'd'})
            if (rng() % 2) pairs += std::to_string(rng() % 30) + unit;
        return sign + (pairs.empty() ? "1m" : pairs);
    }
    return sign + std::to_string(rng() % 200000);
}

std::string line(std::mt19937& rng)
{
    const char* blank = rng() % 10 == 0 ? "\t" : " ";
    const unsigned kind = rng() % 100;
    if (kind < 45) return date(rng) + blank + date(rng);
    if (kind < 90) return date(rng) + blank + count(rng);
    switch (kind % 10) {
    case 0: return "";
    case 1: return date(rng) + "  " + count(rng);
    case 2: return date(rng) + " " + count(rng) + "\r";
    case 3: return date(rng) + " " + number(rng, 9 + static_cast<int>(rng() % 30));
    case 4: return "today " + count(rng);
    case 5: return std::string(20 + rng() % 40, '1') + " " + count(rng);
    case 6: return date(rng) + " " + date(rng) + " " + date(rng);
    case 7: return std::string(rng() % 10000, 'x');
    case 8: {
        std::string bytes;
        for (int k = static_cast<int>(rng() % 40); k > 0; --k) bytes += static_cast<char>(rng() % 256);
        return bytes;
    }
    default: return date(rng) + " -" + blank;
    }
}

TEST(BlockAnswers, EightAtATimeAsEachLineAlone)
{
    std::mt19937 rng(2026);
    for (const bool lenient : {false, true})
        for (const bool signed_interval : {false, true})
            for (const Output output : {Output::as_given, Output::dmy, Output::iso}) {
                const Settings settings{lenient, signed_interval, output, operation::Today(fixed_today)};
                for (const bool ended : {true, false}) {
                    std::vector<std::string> lines;
                    for (int i = 0; i < 4000; ++i) {
                        std::string l = line(rng);
                        for (auto& c : l)
                            if (c == '\n') c = ' ';  // one line
                        lines.push_back(l);
                    }
                    if (!ended) {
                        lines[0] = "31.1.2011 1m";  // the block goes the way of units
                        if (lines.back().empty()) lines.back() = "1.1.2011 1";  // else no line at all
                    }
                    std::string text;
                    Answers want;
                    for (std::size_t i = 0; i < lines.size(); ++i) {
                        const bool last = i + 1 == lines.size();
                        const std::string one = lines[i] + (last && !ended ? "" : "\n");
                        text += one;
                        const Answers alone = answer(one, settings);
                        ASSERT_EQ(alone.lines, 1u);
                        want.text += alone.text;
                        for (const auto& [n, problem] : alone.problems) want.problems.emplace_back(i + 1, problem);
                    }
                    const Answers got = answer(text, settings);
                    EXPECT_EQ(got.lines, lines.size());
                    ASSERT_EQ(got.text, want.text) << "lenient " << lenient << ", signed " << signed_interval;
                    EXPECT_EQ(got.problems, want.problems);
                }
            }
}

// With -u, every line by the path of lines with units or the general one.
TEST(BlockAnswers, WithUnitsAsEachLineAlone)
{
    std::mt19937 rng(2027);
    Settings settings{false, true, Output::as_given, operation::Today(fixed_today)};
    settings.units = {true, true, false, true};
    std::string text;
    Answers want;
    for (std::uint64_t i = 1; i <= 4000; ++i) {
        std::string l = line(rng);
        for (auto& c : l)
            if (c == '\n') c = ' ';
        l += "\n";
        text += l;
        const Answers alone = answer(l, settings);
        want.text += alone.text;
        for (const auto& [n, problem] : alone.problems) want.problems.emplace_back(i, problem);
    }
    const Answers got = answer(text, settings);
    EXPECT_EQ(got.lines, 4000u);
    ASSERT_EQ(got.text, want.text);
    EXPECT_EQ(got.problems, want.problems);
    EXPECT_NE(got.text.find("m "), std::string::npos);  // intervals in units
}

// Windows of long lines, where fewer starts are found at a time, then
// short lines among them, and back.
TEST(BlockAnswers, LongLinesThenShortOnes)
{
    const Settings settings{false, true, Output::as_given, operation::Today(fixed_today)};
    std::mt19937 rng(24);
    std::string text;
    Answers want;
    std::uint64_t number = 0;
    for (int run = 0; run < 12; ++run) {
        const bool short_lines = run % 3 == 2;
        for (int i = 0; i < 1500; ++i) {
            std::string line;
            if (!short_lines) {
                char iso[32];
                std::snprintf(iso, sizeof iso, "%04d-%02d-%02d %04d-01-%02d", static_cast<int>(rng() % 10000),
                              1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28),
                              static_cast<int>(rng() % 10000), 1 + static_cast<int>(rng() % 31));
                line = iso;
            }
            else if (rng() % 2) line = std::to_string(1 + rng() % 9) + ".1.1 " + std::to_string(rng() % 10);
            else line = rng() % 5 ? "1.1.1 1" : "";
            line += "\n";
            text += line;
            const Answers alone = answer(line, settings);
            want.text += alone.text;
            ++number;
            for (const auto& [n, problem] : alone.problems) want.problems.emplace_back(number, problem);
        }
    }
    const Answers got = answer(text, settings);
    EXPECT_EQ(got.lines, number);
    ASSERT_EQ(got.text, want.text);
    EXPECT_EQ(got.problems, want.problems);
}

}  // namespace
