// One operation, from a line of a file or from two operands, and the text
// of its result, in the test process.
#include "operation.h"
#include "result_text.h"
#include "stepping.h"

#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// "RESULT" for an operation, "what: 'text' (why)" for a problem, as the
// program shows them; "" for an empty line.
std::string shown(const operation::Parsed& parsed)
{
    if (parsed.problem) {
        std::string s = parsed.problem.what;
        if (parsed.problem.text.data()) s += ": '" + std::string(parsed.problem.text) + "'";
        if (parsed.problem.why) s += std::string(" (") + parsed.problem.why + ")";
        return s;
    }
    char buf[operation::kMaxResult];
    return std::string(buf, operation::write_result(buf, parsed.operation));
}

// A line as a file holds it: in padded text, with digits after it that a
// reader looking past its end would take in.
std::string line_result(const std::string& line)
{
    const std::string padded = line + std::string(date_text::kPadding, '7');
    return shown(operation::parse_line(std::string_view(padded.data(), line.size())));
}

std::string operands_result(const std::string& first, const std::string& second)
{
    return shown(operation::parse_operands(first, second));
}

struct Case {
    std::string first, second;
    std::string result;
};

// The same texts as two operands and as a line of a file give the same.
TEST(Operation, OperandsAndLinesGiveTheResultOfTheDateType)
{
    const Case cases[] = {
        {"1.2.2011", "5.3.2011", "32"},
        {"5.3.2011", "1.2.2011", "32"},
        {"2011-02-01", "2011-03-05", "32"},
        {"2011-02-01", "5.3.2011", "32"},
        {"1.1.1900", "1.1.1901", "366"},
        {"1.2.2011", "5", "6.2.2011"},
        {"1.2.2011", "+5", "6.2.2011"},
        {"5.3.2011", "-5", "28.2.2011"},
        {"2011-03-05", "-5", "2011-02-28"},
        {"28.2.1900", "5", "4.3.1900"},
        {"-0044-03-15", "1", "-0044-03-16"},
        {"31.12.-1", "1", "1.1.0"},
        {"1.2.2011", "0", "1.2.2011"},
        {"-5.5.2011", "1", "-4.5.2011"},
        {"123456789.1.1", "-1", "123456788.1.1"},
        {"1.2.2011", "2147483647", "17.11.5881500"},
        // Out of range, as stepping one day at a time treats them.
        {"31.4.2011", "1", "1.5.2011"},
        {"2011-04-31", "1", "2011-05-01"},
        {"0.5.2011", "-5", "-5.5.2011"},
        {"2011-05-00", "-5", "-5.5.2011"},  // no ISO form for day -5
        {"1.4.2011", "31.4.2011", "30"},
        {"5.13.2011", "1.1.2012", "2147483647"},
        {"31.12.2147483647", "1", "1.1.-2147483648"},
        // Problems.
        {"1.2.", "5", "not a date: '1.2.' (expected D.M.Y or YYYY-MM-DD)"},
        {"2011-2-1", "5", "not a date: '2011-2-1' (an ISO month and day need two digits each)"},
        {"1.2.2011x", "5", "not a date: '1.2.2011x' (text after the date)"},
        {"1.1.2147483648", "5", "not a date: '1.1.2147483648' (a field past the 32-bit range)"},
        {"1.2.2011", "5x", "neither a date nor a count: '5x' (expected a whole decimal number)"},
        {"1.2.2011", "2147483648", "neither a date nor a count: '2147483648' (past the 32-bit range)"},
        {"1.2.2011", "1.2.2011x", "neither a date nor a count: '1.2.2011x' (text after the date)"},
        {"1.2.2011", "2011-02", "neither a date nor a count: '2011-02' (an ISO month and day need two digits each)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(operands_result(c.first, c.second), c.result) << c.first << " " << c.second;
        EXPECT_EQ(line_result(c.first + " " + c.second), c.result) << c.first << " " << c.second;
    }
}

TEST(Operation, ALineIsTwoFieldsBetweenBlanks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"   \t ", ""},
        {"\r", ""},
        {"  1.2.2011 \t  5   ", "6.2.2011"},
        {"2011-02-01\t2011-03-05\r", "32"},
        {"1.2.2011", "expected two fields, DATE DATE or DATE COUNT: '1.2.2011'"},
        {"1.2.2011 5 6", "expected two fields, DATE DATE or DATE COUNT: '1.2.2011 5 6'"},
        {"\x01\x02 5", "not a date: '\x01\x02' (expected D.M.Y or YYYY-MM-DD)"},
        {std::string("1.2.2011 5\0x", 12), "neither a date nor a count: '" + std::string("5\0x", 3) +
                                                "' (expected a whole decimal number)"},
    };
    for (const auto& [line, result] : cases) EXPECT_EQ(line_result(line), result) << line;
}

// An operand is the whole of its argument, blanks and all.
TEST(Operation, AnOperandWithABlankIsRefusedWhole)
{
    EXPECT_EQ(operands_result("", "5"), "not a date: '' (nothing there)");
    EXPECT_EQ(operands_result("1.2.2011 x", "5"), "not a date: '1.2.2011 x' (text after the date)");
    EXPECT_EQ(operands_result("1.2.2011", "5.3.2011 x"), "neither a date nor a count: '5.3.2011 x' (text after the date)");
    EXPECT_EQ(operands_result("1.2.2011", "5 x"), "neither a date nor a count: '5 x' (expected a whole decimal number)");
}

std::string text_of(Tdmy t, date_text::Notation n)
{
    char buf[date_text::kMaxDateText];
    return std::string(buf, date_text::write_date(buf, t, n));
}

// Random lines of every form against the date type's own results.
TEST(Operation, RandomLinesGiveTheResultsOfTheDateType)
{
    std::mt19937 rng(1461);
    auto pick = [&](int lo, int hi) { return static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)) + lo; };
    auto date = [&] {
        return rng() % 4 ? Tdmy{pick(1, 28), pick(1, 12), pick(-3000, 3000)}
                         : Tdmy{pick(-40, 45), pick(-2, 15), pick(-3000, 3000)};
    };
    for (int i = 0; i < 20000; ++i) {
        const Tdmy a = date();
        const auto n = rng() % 2 ? date_text::Notation::dmy : date_text::Notation::iso;
        const std::string sep = rng() % 3 ? " " : " \t  ";
        const std::string lead = rng() % 5 ? "" : "  ";
        if (rng() % 2) {
            const Tdmy b = date();
            const auto m = rng() % 2 ? date_text::Notation::dmy : date_text::Notation::iso;
            const std::string line = lead + text_of(a, n) + sep + text_of(b, m);
            ASSERT_EQ(line_result(line), std::to_string(a - b)) << line;
        } else {
            // In the notation the date was written in (d.m.y where ISO has
            // no room for it).
            const int count = pick(-100000, 100000);
            const std::string text = text_of(a, n);
            const std::string line = lead + text + sep + std::to_string(count);
            ASSERT_EQ(line_result(line), text_of(a + count, date_text::read_date(text).notation)) << line;
        }
    }
}

}  // namespace
