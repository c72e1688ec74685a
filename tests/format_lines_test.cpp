// The answers of the path of lines with formats are the general path's: on
// the lines it takes, on lines near them and on random ones, in padded
// blocks, at the end of a block too, with -F, with -i (one format or two,
// with blanks in them), with neither (dates alone), with -u, -s, -l, -I
// and --dmy; and which blocks go that way.
#include "format_lines.h"
#include "line_reader.h"
#include "operation.h"
#include "random_lines.h"
#include "result_text.h"
#include "unit_text.h"

#include <mdates/date_format.h>
#include <mdates/date_text.h>

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

namespace {

using date_text::DateFormat;
using operation::Output;
using operation::Settings;

constexpr Tdmy kToday{24, 12, 2026};

// The formats of the settings below, kept for the run.
const DateFormat kWritten("%a %d %b %Y");
const std::vector<DateFormat> kSlashes{DateFormat("%d/%m/%Y")};
const std::vector<DateFormat> kNamesThenDigits{DateFormat("%e %b %Y"), DateFormat("%Y%m%d")};

// The general path's text for the line: its result, or nothing when it
// has a problem (the path then must leave it alone).
std::optional<std::string> general(const std::string& line, const Settings& settings)
{
    const std::string padded = line + std::string(padding::kBack, '7');
    const operation::Parsed parsed = operation::parse_line(std::string_view(padded.data(), line.size()), settings);
    if (parsed.problem) return std::nullopt;
    std::vector<char> buf(operation::result_room(settings));
    char* end = operation::write_result(buf.data(), parsed.operation, settings);
    if (!end) return std::nullopt;
    return std::string(buf.data(), end);
}

// The path's text for the line, in a block with another line after it,
// or as the block's last line; nothing when it leaves it.
std::optional<std::string> taken(const std::string& line, const Settings& settings, bool last)
{
    const std::string block = line + (last ? "" : "\n1.1.2011 1\n") + std::string(padding::kBack, '7');
    const char* limit = block.data() + line.size() + (last ? 0 : 11);
    const char* line_end = format_lines::detail::line_end(block.data(), limit);
    EXPECT_EQ(line_end, block.data() + line.size()) << line;
    std::vector<char> out(operation::result_room(settings));
    char* const end = format_lines::answer(block.data(), line_end, out.data(), settings);
    if (!end) return std::nullopt;
    return std::string(out.data(), end);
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

Settings with_formats(const std::vector<DateFormat>* input, bool written)
{
    Settings s{false, false, Output::as_given, kToday};
    if (input) s.input_formats = *input;
    if (written) {
        s.output = Output::format;
        s.format = &kWritten;
        s.format_room = kWritten.room();
    }
    for (const DateFormat& f : s.input_formats) s.format_room = std::max(s.format_room, f.room());
    return s;
}

std::vector<Settings> all_settings()
{
    std::vector<Settings> all;
    for (const auto* input : {static_cast<const std::vector<DateFormat>*>(nullptr), &kSlashes, &kNamesThenDigits})
        for (const bool written : {false, true})
            for (const char* units : {"", "ymd"})
                for (const bool lenient : {false, true})
                    for (const bool signed_interval : {false, true})
                        for (const Output output : {Output::as_given, Output::dmy, Output::iso}) {
                            Settings s = with_formats(input, written);
                            if (!written) s.output = output;
                            s.lenient = lenient;
                            s.signed_interval = signed_interval;
                            unit_text::read_units(units, s.units);
                            all.push_back(s);
                        }
    return all;
}

TEST(FormatLines, AnswersAsTheGeneralPath)
{
    const char* takes[] = {"1.2.2011", "2011-02-01", "01.02.0044", "1.2.2011 5", "2011-02-01 -5", "1.2.2011 1m",
                           "1.2.2011 5.3.2011", "2011-02-01\t2011-03-05", "31.12.9999 1d", "1.2.2011\r"};
    // Near them, and in the formats, which it must leave or answer as the
    // general path does.
    const char* near[] = {"01/02/2011", "1/2/2011 5", "31/1/2011 1m", "01/02/2011 05/03/2011", "1.2.2011 05/03/2011",
                          "31/02/2011 5", "00/01/2011", "1/2/11", "01/02/2011x", "01/02/2011  5", " 01/02/2011",
                          "1 Feb 2011", "1 feb 2011 5", "1  FEB   2011 2w", " 1 Feb 2011 5", "1 Feb 2011 20110205",
                          "20110201", "20110201 5", "20110201 20110301", "1.2.2011 20110205", "2011020 5",
                          "30.2.2011", "1.13.2011", "-1.2.2011", "12345.1.2011", "1.2.2011 ", "1.2.2011  ", "today",
                          "yesterday 1", "1.2.2011 tomorrow", "1.2.2011 1.5m", "1.2.2011 2147483648",
                          "31.12.2147483647", "1.2.2011 99999999999999999999", "\r", "", " ", "1.2.2011\r\r",
                          "1.2.2011 5 6", "1 Feb 2011 5 6", "31 Feb 2011", "1 Fex 2011"};
    for (const Settings& settings : all_settings()) {
        for (const char* line : takes) expect_as_general(line, settings, true);
        for (const char* line : near) expect_as_general(line, settings, false);
    }
    // With -i %d/%m/%Y, its dates are taken.
    const Settings slashes = with_formats(&kSlashes, true);
    for (const char* line : {"01/02/2011", "1/2/2011 5", "01/02/2011 05/03/2011", "01/02/2011 1.3.2011"})
        expect_as_general(line, slashes, true);
    // Random lines of pieces of dates, counts and names, and random bytes.
    std::mt19937 rng(2013);
    const std::string pieces[] = {"1", "12", "2011", "0", "09", "31", "29", "2", ".", "/", "/", "-", "+", " ", " ",
                                  "\t", "\r", "m", "d", "Feb", "feb", "x", "0000", "99999999", "\n", "\x80"};
    const std::vector<Settings> settings = all_settings();
    for (int i = 0; i < 100000; ++i) {
        const std::string line = random_lines::line(rng, i, pieces, 12);
        expect_as_general(line, settings[rng() % settings.size()], false);
    }
}

// With -F or -i every block; else one whose first line is one field.
TEST(FormatLines, TakesTheBlocksOfFormatsAndOfDatesAlone)
{
    const Settings plain{false, false, Output::as_given, kToday};
    const struct {
        std::string block;
        bool taken;
    } cases[] = {
        {"1.2.2011\n1.2.2011 5\n", true}, {"  2011-02-01 \r\n", true}, {"x", true},
        {"1.2.2011 5\n1.2.2011\n", false}, {"\n1.2.2011\n", false}, {" \t\n", false},
        {"", false}, {std::string(70, '1') + "\n", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(format_lines::takes_block(c.block.data(), c.block.data() + c.block.size(), plain), c.taken)
            << c.block;
    const std::string common = "1.2.2011 5\n";
    for (const Settings& s : {with_formats(&kSlashes, false), with_formats(nullptr, true)})
        EXPECT_TRUE(format_lines::takes_block(common.data(), common.data() + common.size(), s));
}

}  // namespace
