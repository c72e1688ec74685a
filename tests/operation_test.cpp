// One operation, from a line of a file or from two operands, and the text
// of its result, in the test process.
#include "line_reader.h"
#include "operation.h"
#include "result_text.h"
#include "stepping.h"
#include "unit_text.h"

#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <gtest/gtest.h>

#include <mdates/date_format.h>

#include <random>
#include <string>
#include <vector>

namespace {

using operation::Output;
using operation::Settings;

constexpr Tdmy kToday{24, 12, 2026};

Settings strict(Output output = Output::as_given, bool signed_interval = false)
{
    return Settings{false, signed_interval, output, kToday};
}

Settings lenient() { return Settings{true, false, Output::as_given, kToday}; }

// -u UNITS, with -s and -l as asked.
Settings in_units(const char* units, bool signed_interval = false, bool is_lenient = false)
{
    Settings s{is_lenient, signed_interval, Output::as_given, kToday};
    EXPECT_TRUE(unit_text::read_units(units, s.units)) << units;
    return s;
}

const std::string kCount = unit_text::reason::count;
const std::string kPastYears = std::string(operation::kShiftPastYears) + ": ";

// "RESULT" for an operation, "what: 'text' (why)" for a problem, as the
// program shows them; "" for an empty line.
std::string shown(const operation::Problem& problem)
{
    std::string s = problem.what;
    if (problem.text.data()) s += ": '" + std::string(problem.text) + "'";
    if (problem.why) s += std::string(" (") + problem.why + ")";
    return s;
}

// A problem with the result names the operands' texts as they were read.
std::string shown(const operation::Parsed& parsed, const Settings& settings)
{
    if (parsed.problem) return shown(parsed.problem);
    std::vector<char> buf(operation::result_room(settings));
    char* end = operation::write_result(buf.data(), parsed.operation, settings);
    return end ? std::string(buf.data(), end)
               : shown(operation::result_problem(parsed.operation, parsed.first, parsed.second, settings));
}

// A line as a file holds it: in padded text, with digits after it that a
// reader looking past its end would take in.
std::string line_result(const std::string& line, const Settings& settings)
{
    const std::string padded = line + std::string(padding::kBack, '7');
    return shown(operation::parse_line(std::string_view(padded.data(), line.size()), settings), settings);
}

std::string operands_result(const std::string& first, const std::string& second, const Settings& settings)
{
    return shown(operation::parse_operands(first, second, settings), settings);
}

// One operand, a date alone.
std::string operand_result(const std::string& text, const Settings& settings)
{
    operation::Parsed parsed;
    parsed.problem = operation::parse_date_operand(text, settings, parsed.operation);
    parsed.first = text;
    return shown(parsed, settings);
}

struct Case {
    std::string first, second;
    std::string result;
};

// The same texts as two operands and as a line of a file give the same.
void expect_cases(const std::vector<Case>& cases, const Settings& settings)
{
    for (const auto& c : cases) {
        EXPECT_EQ(operands_result(c.first, c.second, settings), c.result) << c.first << " " << c.second;
        EXPECT_EQ(line_result(c.first + " " + c.second, settings), c.result) << c.first << " " << c.second;
    }
}

TEST(Operation, DatesOfTheCalendarGiveExactResults)
{
    const std::string kPast = std::string(operation::kShiftPastYears) + ": ";
    expect_cases({
        {"1.2.2011", "5.3.2011", "32"},
        {"5.3.2011", "1.2.2011", "32"},
        {"2011-02-01", "2011-03-05", "32"},
        {"2011-02-01", "5.3.2011", "32"},
        {"1.1.1900", "1.1.1901", "366"},
        {"28.2.1900", "5", "4.3.1900"},
        {"-0044-03-15", "1", "-0044-03-16"},
        {"31.12.-1", "1", "1.1.0"},
        {"1.2.2011", "0", "1.2.2011"},
        {"5.3.2011", "-5", "28.2.2011"},
        {"1.2.2011", "+5", "6.2.2011"},
        // Past the 32-bit counts, in full.
        {"1.1.-2000000000", "1.1.2000000000", "1461000000000"},
        {"1.1.-3000000", "1.1.3000000", "2191500000"},
        {"1.1.-2000000000", "1461000000000", "1.1.2000000000"},
        {"1.1.2000000000", "-1461000000000", "1.1.-2000000000"},
        {"31.12.2147483647", "-0", "31.12.2147483647"},
        // Past the 32-bit years: no date to give.
        {"31.12.2147483647", "1", kPast + "'1'"},
        {"1.1.-2147483648", "-1", kPast + "'-1'"},
        {"1.2.2011", "99999999999999999999999999", kPast + "'99999999999999999999999999'"},
        {"1.2.2011", "-99999999999999999999999999", kPast + "'-99999999999999999999999999'"},
    }, strict());
}

TEST(Operation, DatesOffTheCalendarAreRefusedWithTheReason)
{
    expect_cases({
        {"30.2.2011", "5", "not a date of the calendar: '30.2.2011' (February 2011 has 28 days)"},
        {"29.2.2011", "1.1.2011", "not a date of the calendar: '29.2.2011' (February 2011 has 28 days)"},
        {"1.1.2011", "30.2.2012", "not a date of the calendar: '30.2.2012' (February 2012 has 29 days)"},
        {"31.4.2011", "1", "not a date of the calendar: '31.4.2011' (April 2011 has 30 days)"},
        {"0.5.2011", "1", "not a date of the calendar: '0.5.2011' (May 2011 has 31 days)"},
        {"-5.5.-44", "1", "not a date of the calendar: '-5.5.-44' (May -44 has 31 days)"},
        {"1.13.2011", "1.1.2012", "not a date of the calendar: '1.13.2011' (a month is 1 to 12)"},
        {"2011-00-01", "5", "not a date of the calendar: '2011-00-01' (a month is 1 to 12)"},
        {"29.2.1900", "1", "1.3.1900"},  // a leap year here
    }, strict());
}

// As the dialogue takes them: every date, stepped one day at a time, in
// 32-bit fields and counts.
TEST(Operation, LenientTakesEveryDateAsTheDialogueDoes)
{
    expect_cases({
        {"1.2.2011", "5.3.2011", "32"},
        {"2011-03-05", "-5", "2011-02-28"},
        {"31.4.2011", "1", "1.5.2011"},
        {"2011-04-31", "1", "2011-05-01"},
        {"0.5.2011", "-5", "-5.5.2011"},
        {"2011-05-00", "-5", "-5.5.2011"},  // no ISO form for day -5
        {"1.4.2011", "31.4.2011", "30"},
        {"5.13.2011", "1.1.2012", "2147483647"},
        {"1.1.-3000000", "1.1.3000000", "2147483647"},
        {"31.12.2147483647", "1", "1.1.-2147483648"},
        {"1.2.2011", "2147483647", "17.11.5881500"},
        {"123456789.1.1", "-1", "123456788.1.1"},
        {"1.2.2011", "2147483648", "neither a date nor a count: '2147483648' (past the 32-bit range)"},
    }, lenient());
}

TEST(Operation, AMovedDateKeepsItsNotationAndPadding)
{
    expect_cases({
        {"01.02.2011", "5", "06.02.2011"},
        {"1.02.2011", "5", "06.02.2011"},
        {"01.2.2011", "31", "04.03.2011"},
        {"10.2.2011", "-5", "5.2.2011"},
        {"1.2.0044", "5", "6.2.0044"},
        {"1.1.-0044", "-1", "31.12.-0045"},
        {"1.1.0999", "-1000", "6.4.0996"},
        {"1.1.00002011", "1", "2.1.00002011"},
        {"1.1.0", "-1", "31.12.-1"},
        {"2011-03-05", "-5", "2011-02-28"},
        {"002011-03-05", "1", "002011-03-06"},
    }, strict());
    expect_cases({
        {"01.02.2011", "5", "2011-02-06"},
        {"1.2.44", "5", "0044-02-06"},
        {"1.1.-0044", "-1", "-0045-12-31"},
    }, strict(Output::iso));
    expect_cases({
        {"2011-03-05", "-5", "28.2.2011"},
        {"-0044-03-15", "1", "16.3.-44"},
        {"01.02.2011", "5", "06.02.2011"},
    }, strict(Output::dmy));
}

TEST(Operation, SignedIntervalsRunFromTheFirstDateToTheSecond)
{
    expect_cases({
        {"1.2.2011", "5.3.2011", "32"},
        {"5.3.2011", "1.2.2011", "-32"},
        {"1.1.2000000000", "1.1.-2000000000", "-1461000000000"},
    }, strict(Output::as_given, true));
    Settings s = lenient();
    s.signed_interval = true;
    expect_cases({{"5.3.2011", "1.2.2011", "-32"}, {"1.2.2011", "5.3.2011", "32"}}, s);
}

TEST(Operation, TodayIsADateOfTheClock)
{
    expect_cases({
        {"today", "1.1.2027", "8"},
        {"1.1.2027", "today", "8"},
        {"today", "0", "24.12.2026"},
        {"today", "-366", "23.12.2025"},
        {"today", "today", "0"},
        {"todays", "1", "not a date: 'todays' (expected D.M.Y or YYYY-MM-DD)"},
        // The days either side of it.
        {"yesterday", "0", "23.12.2026"},
        {"tomorrow", "-1", "24.12.2026"},
        {"yesterday", "tomorrow", "2"},
        {"1.1.2027", "tomorrow", "7"},
        {"tomorrows", "1", "not a date: 'tomorrows' (expected D.M.Y or YYYY-MM-DD)"},
    }, strict());
    expect_cases({{"today", "1", "2026-12-25"}, {"yesterday", "1", "2026-12-24"}}, strict(Output::iso));
    // Across the ends of a year and of a month, and the leap day of 2100.
    Settings new_year = strict();
    new_year.today = Tdmy{1, 1, 2027};
    expect_cases({{"yesterday", "0", "31.12.2026"}, {"tomorrow", "0", "2.1.2027"}}, new_year);
    Settings leap = strict();
    leap.today = Tdmy{28, 2, 2100};
    expect_cases({{"tomorrow", "0", "29.2.2100"}}, leap);
    EXPECT_EQ(operand_result("yesterday", new_year), "31.12.2026");
}

// A file's lines read the clock through the settings' clock, and only a
// line that names its date asks it: the others cost no reading of the
// clock or the time zone.
int clock_reads = 0;
Tdmy counted_clock()
{
    ++clock_reads;
    return Tdmy{1, 1, 2027};
}

TEST(Operation, TheClockIsAskedOnlyByALineThatNamesIt)
{
    Settings settings = strict();
    settings.clock = counted_clock;
    clock_reads = 0;
    EXPECT_EQ(line_result("1.2.2011 5", settings), "6.2.2011");
    EXPECT_EQ(line_result("toady 5", settings), "not a date: 'toady' (expected D.M.Y or YYYY-MM-DD)");
    EXPECT_EQ(clock_reads, 0);
    EXPECT_EQ(line_result("yesterday tomorrow", settings), "2");
    EXPECT_EQ(line_result("today 1", settings), "2.1.2027");
    EXPECT_EQ(line_result("today", settings), "1.1.2027");
    EXPECT_EQ(clock_reads, 4);
}

// A date alone is written again as a moved one is: in its notation and
// padding, or as -I and --dmy ask; off the calendar it is refused, or with
// -l written as it stands.
TEST(Operation, ADateAloneIsWrittenAgain)
{
    const std::pair<std::string, std::string> cases[] = {
        {"1.2.2011", "1.2.2011"}, {"01.2.2011", "01.02.2011"}, {"+1.2.0044", "1.2.0044"}, {"2011-02-01", "2011-02-01"},
        {"today", "24.12.2026"}, {"30.2.2011", "not a date of the calendar: '30.2.2011' (February 2011 has 28 days)"},
        {"1.2.", "not a date: '1.2.' (expected D.M.Y or YYYY-MM-DD)"},
    };
    for (const auto& [text, result] : cases) {
        EXPECT_EQ(operand_result(text, strict()), result) << text;
        EXPECT_EQ(line_result(text, strict()), result) << text;
    }
    EXPECT_EQ(operand_result("1.2.2011", strict(Output::iso)), "2011-02-01");
    EXPECT_EQ(operand_result("2011-02-01", strict(Output::dmy)), "1.2.2011");
    EXPECT_EQ(operand_result("30.2.2011", lenient()), "30.2.2011");
    EXPECT_EQ(line_result("1.13.2011", lenient()), "1.13.2011");
}

// Settings with formats: -i's in order, and -F's when given.
struct WithFormats {
    std::vector<date_text::DateFormat> input;
    std::vector<date_text::DateFormat> written;  // none or one
    Settings settings;

    WithFormats(std::vector<const char*> inputs, const char* format = nullptr, Output output = Output::as_given,
                bool is_lenient = false)
        : settings{is_lenient, false, output, kToday}
    {
        for (const char* text : inputs) input.emplace_back(text);
        if (format) written.emplace_back(format);
        settings.input_formats = input;
        if (format) {
            settings.output = Output::format;
            settings.format = &written[0];
        }
        for (const auto& f : input) settings.format_room = std::max(settings.format_room, f.room());
        for (const auto& f : written) settings.format_room = std::max(settings.format_room, f.room());
    }
};

// A date read by a format is written back by it with the padding its text
// had, and moved as any date is; a date in no format is read as before.
TEST(Operation, FormatsOfInputAreTriedFirst)
{
    const WithFormats slashes({"%d/%m/%Y"});
    expect_cases({
        {"01/02/2011", "5", "06/02/2011"},
        {"1/2/2011", "5", "6/2/2011"},
        {"31/1/2011", "1m", "28/2/2011"},
        {"12/12/2011", "20", "01/01/2012"},
        {"01/02/2011", "05/03/2011", "32"},
        {"1.2.2011", "05/03/2011", "32"},
        {"1.2.2011", "5", "6.2.2011"},
        {"today", "0", "24.12.2026"},
        {"31/02/2011", "5", "not a date of the calendar: '31/02/2011' (February 2011 has 28 days)"},
        {"01-02-2011", "5", "not a date: '01-02-2011' (an ISO year needs at least four digits)"},
        {"1/2/2011x", "5", "not a date: '1/2/2011x' (expected D.M.Y or YYYY-MM-DD)"},
    }, slashes.settings);
    EXPECT_EQ(operand_result("01/02/2011", slashes.settings), "01/02/2011");
    // Blanks in a format take blanks, in an operand and on a line.
    const WithFormats names({"%e %b %Y"});
    expect_cases({{"1 Feb 2011", "5", "6 Feb 2011"}, {"1 feb 2011", "1 MAR 2011", "28"}}, names.settings);
    EXPECT_EQ(line_result("  1 \t FEB   2011 \t 2w ", names.settings), "15 Feb 2011");
    EXPECT_EQ(line_result("31 Feb 2011 5", names.settings),
              "not a date of the calendar: '31 Feb 2011' (February 2011 has 28 days)");
    EXPECT_EQ(line_result("1 Feb 2011 5 6", names.settings), "expected DATE, DATE DATE or DATE COUNT: '1 Feb 2011 5 6'");
    EXPECT_EQ(line_result("1 Fex 2011", names.settings), "not a date: '1' (expected D.M.Y or YYYY-MM-DD)");
    // The first format that reads the whole operand, whether its date is
    // of the calendar or not; one before a COUNT.
    const WithFormats digits({"%Y%m%d", "%e %b %Y"});
    expect_cases({
        {"20110201", "5", "20110206"},
        {"1 Feb 2011", "5", "6 Feb 2011"},
        {"01022011", "5", "not a date of the calendar: '01022011' (a month is 1 to 12)"},
        {"1.2.2011", "20110205", "4"},
        {"20110231", "1", "not a date of the calendar: '20110231' (February 2011 has 28 days)"},
    }, digits.settings);
    // -I and --dmy write it in their notation, -F in its format.
    expect_cases({{"01/02/2011", "5", "2011-02-06"}}, WithFormats({"%d/%m/%Y"}, nullptr, Output::iso).settings);
    expect_cases({{"01/02/2011", "5", "6.2.2011"}}, WithFormats({"%d/%m/%Y"}, nullptr, Output::dmy).settings);
    expect_cases({{"01/02/2011", "5", "Sun  6 February"}}, WithFormats({"%d/%m/%Y"}, "%a %e %B").settings);
    // With -l, a date of no calendar read by a format, moved day by day.
    expect_cases({{"31/02/2011", "1", "01/03/2011"}, {"31/02/2011", "31/03/2011", "31"}},
                 WithFormats({"%d/%m/%Y"}, nullptr, Output::as_given, true).settings);
}

// -F writes every date: moved, alone, of the clock; intervals are numbers
// still, in days or in units.
TEST(Operation, TheFormatOfOutputWritesEveryDate)
{
    const WithFormats written({}, "%a %d %b %Y");
    expect_cases({
        {"2011-02-01", "5", "Sun 06 Feb 2011"},
        {"1.2.2011", "1m", "Tue 01 Mar 2011"},
        {"24.12.2026", "1", "Fri 25 Dec 2026"},
        {"today", "1", "Fri 25 Dec 2026"},
        {"1.2.2011", "5.3.2011", "32"},
        {"31.12.2147483647", "1", kPastYears + "'1'"},
    }, written.settings);
    EXPECT_EQ(operand_result("29.2.2100", written.settings), "Mon 29 Feb 2100");
    EXPECT_EQ(operand_result("1.1.-44", written.settings), "Sat 01 Jan -0044");
    WithFormats in_units({}, "%d %b");
    unit_text::read_units("ymd", in_units.settings.units);
    expect_cases({{"1.2.2011", "5.3.2012", "1y 1m 4d"}, {"1.2.2011", "5", "06 Feb"}}, in_units.settings);
    // With -l a date off the calendar, its fields as they stand and its
    // weekday that of the day with its day number (3.3.2011).
    const WithFormats lenient_written({}, "%d.%m.%Y %a", Output::as_given, true);
    EXPECT_EQ(operand_result("31.2.2011", lenient_written.settings), "31.02.2011 Thu");
}

TEST(Operation, ProblemsSayWhichFieldAndWhy)
{
    expect_cases({
        {"1.2.", "5", "not a date: '1.2.' (expected D.M.Y or YYYY-MM-DD)"},
        {"2011-2-1", "5", "not a date: '2011-2-1' (an ISO month and day need two digits each)"},
        {"1.2.2011x", "5", "not a date: '1.2.2011x' (text after the date)"},
        {"1.1.2147483648", "5", "not a date: '1.1.2147483648' (a field past the 32-bit range)"},
        {"1.2.2011", "5x", "neither a date nor a count: '5x' (" + kCount + ")"},
        {"1.2.2011", "1.2.2011x", "neither a date nor a count: '1.2.2011x' (text after the date)"},
        {"1.2.2011", "2011-02", "neither a date nor a count: '2011-02' (an ISO month and day need two digits each)"},
    }, strict());
}

TEST(Operation, ALineIsOneOrTwoFieldsBetweenBlanks)
{
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},
        {"   \t ", ""},
        {"\r", ""},
        {"  1.2.2011 \t  5   ", "6.2.2011"},
        {"2011-02-01\t2011-03-05\r", "32"},
        {"1.2.2011", "1.2.2011"},  // a date alone, written again
        {" 01.02.2011 \t", "01.02.2011"},
        {"1.2.2011 5 6", "expected DATE, DATE DATE or DATE COUNT: '1.2.2011 5 6'"},
        {"30.2.2011 5 6", "expected DATE, DATE DATE or DATE COUNT: '30.2.2011 5 6'"},
        {"30.2.2011", "not a date of the calendar: '30.2.2011' (February 2011 has 28 days)"},
        {"\x01\x02 5", "not a date: '\x01\x02' (expected D.M.Y or YYYY-MM-DD)"},
        {std::string("1.2.2011 5\0x", 12), "neither a date nor a count: '" + std::string("5\0x", 3) +
                                                "' (" + kCount + ")"},
    };
    for (const auto& [line, result] : cases) EXPECT_EQ(line_result(line, strict()), result) << line;
}

// An operand is the whole of its argument, and is quoted whole, blanks and
// all.
TEST(Operation, AnOperandWithABlankIsRefusedWhole)
{
    const std::pair<std::pair<std::string, std::string>, std::string> cases[] = {
        {{"", "5"}, "not a date: '' (nothing there)"},
        {{" 1.2.2011", "5"}, "not a date: ' 1.2.2011' (expected D.M.Y or YYYY-MM-DD)"},
        {{"1.2.2011 x", "5"}, "not a date: '1.2.2011 x' (text after the date)"},
        {{"1.2.2011", " 5"}, "neither a date nor a count: ' 5' (" + kCount + ")"},
        {{"1.2.2011", "5.3.2011 x"}, "neither a date nor a count: '5.3.2011 x' (text after the date)"},
        {{"1.2.2011", "5 x"}, "neither a date nor a count: '5 x' (" + kCount + ")"},
        {{"1.2.2011", "today "}, "neither a date nor a count: 'today ' (" + kCount + ")"},
        {{"1.2.2011", "5x.3"}, "neither a date nor a count: '5x.3' (" + kCount + ")"},
        {{"1.2.2011", ".5"}, "neither a date nor a count: '.5' (" + kCount + ")"},
        {{"1.2.2011", "5.3"}, "neither a date nor a count: '5.3' (expected D.M.Y or YYYY-MM-DD)"},
    };
    for (const auto& [operands, result] : cases)
        EXPECT_EQ(operands_result(operands.first, operands.second, strict()), result) << operands.first;
}

// Years and months move by calendar months, the day clamped to the
// month's end; then weeks and days; the sign is the whole count's.
TEST(Operation, ACountWithUnitsMovesByCalendarMonthsThenDays)
{
    expect_cases({
        {"31.1.2011", "1m", "28.2.2011"},
        {"31.1.2012", "1m", "29.2.2012"},
        {"29.2.2012", "1y", "28.2.2013"},
        {"29.2.2096", "4y", "29.2.2100"},  // 2100 is a leap year here
        {"31.3.2011", "-1m", "28.2.2011"},
        {"31.1.2011", "1m1d", "1.3.2011"},  // clamped first, then a day
        {"1.2.2011", "-1y2m3d", "28.11.2009"},
        {"1.2.2011", "+1y2m3d", "4.4.2012"},
        {"1.2.2011", "2w", "15.2.2011"},
        {"1.2.2011", "5d", "6.2.2011"},
        {"1.2.2011", "1y1w", "8.2.2012"},
        {"1.2.2011", "0m", "1.2.2011"},
        {"1.2.2011", "-0y0d", "1.2.2011"},
        {"15.1.0", "-1m", "15.12.-1"},
        {"1.2.2011", "0001m", "1.3.2011"},
        // The notation and padding of the date.
        {"31.01.2011", "1m", "28.02.2011"},
        {"2012-01-31", "+1m", "2012-02-29"},
        {"-0044-03-31", "-1m", "-0044-02-29"},
        {"1.1.0044", "12m", "1.1.0045"},
        {"today", "1y", "24.12.2027"},
        // Past the 32-bit years: no date to give.
        {"1.12.2147483647", "1m", kPastYears + "'1m'"},
        {"31.1.-2147483648", "-1m", kPastYears + "'-1m'"},
        {"1.2.2011", "99999999999999999999y", kPastYears + "'99999999999999999999y'"},
        {"1.2.2011", "-999999999999w", kPastYears + "'-999999999999w'"},
        {"30.2.2011", "1m", "not a date of the calendar: '30.2.2011' (February 2011 has 28 days)"},
    }, strict());
    expect_cases({{"31.01.2011", "1m", "2011-02-28"}}, strict(Output::iso));
    expect_cases({{"2011-01-31", "1m", "28.2.2011"}}, strict(Output::dmy));
}

TEST(Operation, AMalformedCountSaysWhatACountMayBe)
{
    for (const char* count : {"1x", "1d1m", "1m1m", "m", "1.5m", "1m5", "1y-2m", "+-1m", "1M", "1 m", "-", "+", "d5",
                              "1md", "1.5", "1mm"}) {
        const std::string want = "neither a date nor a count: '" + std::string(count) + "' (" + kCount + ")";
        const std::string text = count;
        if (text != "1.5" && text != "1 m") {
            EXPECT_EQ(line_result("1.2.2011 " + text, strict()), want);
        }
        if (text != "1.5") {
            EXPECT_EQ(operands_result("1.2.2011", text, strict()), want);
        }
    }
    // A text that goes on as a date says why it is no date.
    EXPECT_EQ(operands_result("1.2.2011", "1.5", strict()),
              "neither a date nor a count: '1.5' (expected D.M.Y or YYYY-MM-DD)");
}

// With -l, weeks and days alone are days as a plain COUNT is (32 bits,
// dates off the calendar stepped); years and months are the calendar's,
// none of them too.
TEST(Operation, LenientCountsWithUnits)
{
    expect_cases({
        {"31.4.2011", "1d", "1.5.2011"},
        {"31.12.2147483647", "1d", "1.1.-2147483648"},
        {"1.2.2011", "306783378w", "16.11.5881500"},
        {"1.2.2011", "306783379w", "neither a date nor a count: '306783379w' (past the 32-bit range)"},
        {"31.4.2011", "1m", "not a date of the calendar: '31.4.2011' (April 2011 has 30 days)"},
        {"31.1.2011", "1m", "28.2.2011"},
        {"1.12.2147483647", "1m", kPastYears + "'1m'"},
        {"31.4.2011", "0m1d", "not a date of the calendar: '31.4.2011' (April 2011 has 30 days)"},
        {"31.4.2011", "0y", "not a date of the calendar: '31.4.2011' (April 2011 has 30 days)"},
        {"31.12.2147483647", "0y1d", kPastYears + "'0y1d'"},
        {"1.2.2011", "0m306783379w", "23.11.5881500"},
    }, lenient());
}

// -u: the most whole months not passing the later date, years twelve of
// them, the rest in the smaller units asked for, the smallest truncated;
// the same either way, or with -s each part not zero negative.
TEST(Operation, TheIntervalInUnits)
{
    const struct {
        const char* units;
        std::string first, second, result;
    } cases[] = {
        {"ymd", "1.2.2011", "5.3.2012", "1y 1m 4d"},
        {"ymd", "5.3.2012", "1.2.2011", "1y 1m 4d"},
        {"ymd", "29.6.2008", "28.6.2009", "0y 11m 30d"},
        {"ymd", "29.2.2012", "28.2.2013", "1y 0m 0d"},
        {"ymd", "31.1.2011", "28.2.2011", "0y 1m 0d"},
        {"ymd", "31.1.2011", "1.3.2011", "0y 1m 1d"},
        {"ymd", "1.1.2011", "1.1.2011", "0y 0m 0d"},
        {"wd", "1.2.2011", "5.3.2011", "4w 4d"},
        {"y", "1.2.2011", "31.1.2021", "9y"},
        {"y", "29.2.2096", "29.2.2100", "4y"},
        {"m", "1.2.2011", "31.1.2021", "119m"},
        {"md", "2011-01-31", "2011-02-28", "1m 0d"},
        {"yd", "29.6.2008", "28.6.2009", "0y 364d"},
        {"yw", "29.6.2008", "28.6.2009", "0y 52w"},
        {"ymwd", "1.2.2011", "31.1.2021", "9y 11m 4w 2d"},
        {"d", "1.2.2011", "5.3.2011", "32d"},
        {"ymwd", "1.1.-2147483648", "31.12.2147483647", "4294967295y 11m 4w 2d"},
        {"d", "1.1.-2147483648", "31.12.2147483647", "1568736804863d"},
        {"ymd", "today", "1.3.2027", "0y 2m 5d"},
        {"ymd", "1.2.2011", "5", "6.2.2011"},  // a shift is a shift
        {"ymd", "1.2.2011", "1m", "1.3.2011"},
        {"ymd", "30.2.2011", "1.3.2011", "not a date of the calendar: '30.2.2011' (February 2011 has 28 days)"},
    };
    for (const auto& c : cases) expect_cases({{c.first, c.second, c.result}}, in_units(c.units));
    expect_cases({
        {"5.3.2012", "1.2.2011", "-1y -1m -4d"},
        {"1.2.2011", "5.3.2012", "1y 1m 4d"},
        {"1.3.2011", "1.2.2011", "0y -1m 0d"},
    }, in_units("ymd", true));
    // The longest text.
    expect_cases({{"31.12.2147483647", "1.1.-2147483648", "-4294967295y -11m -4w -2d"}}, in_units("ymwd", true));
    // Lenient or not, the dates must be of the calendar.
    expect_cases({{"31.4.2011", "1.5.2011", "not a date of the calendar: '31.4.2011' (April 2011 has 30 days)"}},
                 in_units("ymd", false, true));
}

std::string text_of(Tdmy t, date_text::Format f)
{
    char buf[date_text::kMaxDateText];
    return std::string(buf, date_text::write_date(buf, t, f));
}

// Random lines of every form against the date type's own results: in
// full for any date when lenient, and for the dates of the calendar, with
// any padding, when not.
TEST(Operation, RandomLinesGiveTheResultsOfTheDateType)
{
    std::mt19937 rng(1461);
    auto pick = [&](int lo, int hi) { return static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)) + lo; };
    auto valid = [&] {
        const Tdmy t{1, pick(1, 12), pick(-3000, 3000)};
        return Tdmy{pick(1, static_cast<int>(mdates::last_day_of_month(t.y, t.m))), t.m, t.y};
    };
    auto any = [&] { return rng() % 4 ? valid() : Tdmy{pick(-40, 45), pick(-2, 15), pick(-3000, 3000)}; };
    auto format = [&] {
        return date_text::Format(rng() % 2 ? date_text::Notation::dmy : date_text::Notation::iso, rng() % 2 == 0,
                                 static_cast<std::uint8_t>(rng() % 3 ? 0 : pick(1, 8)));
    };
    for (const bool is_lenient : {true, false}) {
        const Settings settings = is_lenient ? lenient() : strict();
        for (int i = 0; i < 20000; ++i) {
            const Tdmy a = is_lenient ? any() : valid();
            const std::string text = text_of(a, format());
            const std::string sep = rng() % 3 ? " " : " \t  ";
            const std::string lead = rng() % 5 ? "" : "  ";
            if (rng() % 2) {
                const Tdmy b = is_lenient ? any() : valid();
                const std::string line = lead + text + sep + text_of(b, format());
                ASSERT_EQ(line_result(line, settings), std::to_string(a - b)) << line;
            } else {
                // In the format the date was written in (d.m.y where ISO
                // has no room for it).
                const int count = pick(-100000, 100000);
                const std::string line = lead + text + sep + std::to_string(count);
                ASSERT_EQ(line_result(line, settings), text_of(a + count, date_text::read_date(text).format())) << line;
            }
        }
    }
}

}  // namespace
