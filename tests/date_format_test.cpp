// Dates written and read by a user's format: each conversion, wrong
// formats, texts that are not in a format, dates written back as read, the
// bound on the length, and the shorter ways against the general ones.
#include "stepping.h"

#include <mdates/date_format.h>
#include <mdates/date_text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace date_text {
// This stands in date_text, the namespace of FieldWidths, so that argument-dependent lookup finds
// it when GoogleTest prints widths from a failed check or a test streams them into its message.
std::ostream& operator<<(std::ostream& os, FieldWidths w)
{
    // The int{} matters because a std::uint8_t streams as a character: a width of 2 would come out
    // as a control character and not as the digit 2.
    return os << "widths " << int{w.day} << ',' << int{w.month} << ',' << int{w.year} << ',' << int{w.day_of_year};
}
}  // namespace date_text

namespace {

using date_text::DateFormat;
using date_text::FieldWidths;
namespace format_reason = date_text::format_reason;
namespace reason = date_text::reason;

// The two ends of the 32-bit fields. Cases built on them show where a result needs more than 32
// bits, such as a day of the year or a week's year one past the end.
constexpr std::int32_t kMax = INT32_MAX;
constexpr std::int32_t kMin = INT32_MIN;

// Writes by the shorter way. write() returns the end of the text, so the string is built from two
// pointers and holds just the text, even where the buffer is longer. The buffer is sized by room()
// and not by max_length(), because room() is the bound that StaysWithinItsBound holds the writer's
// stores to.
std::string written(const DateFormat& f, Tdmy t, FieldWidths widths = date_text::kOwnWidths)
{
    std::vector<char> buf(f.room());
    return std::string(buf.data(), f.write(buf.data(), t, widths));
}

// The same as written() but by the general way, with the same buffer size and default widths, so
// that a difference between the two strings can only come from the writers. The random test below
// takes this one as its reference.
std::string written_general(const DateFormat& f, Tdmy t, FieldWidths widths = date_text::kOwnWidths)
{
    std::vector<char> buf(f.room());
    return std::string(buf.data(), f.write_general(buf.data(), t, widths));
}

// Each row is written by both ways and compared with a text given by hand, so an error that the
// two ways share is caught here, where comparing them with each other would miss it.
TEST(WriteFormat, WritesEachConversion)
{
    struct Case {
        std::string_view format;
        Tdmy date;
        std::string_view text;
    };
    // %y drops the sign and keeps the last two digits, so -2011 gives 11 and -2147483648 gives 48.
    // A month outside 1 to 12 has no name and comes out as a question mark. Two results pass 32
    // bits: %G of 31.12.2147483647 is 2147483648, as that day is in week 1 of the next year, and
    // %j of day 2147483647 in December 2011 is 334 + 2147483647 = 2147483981.
    const Case cases[] = {
        {"%d.%m.%Y", {1, 2, 2011}, "01.02.2011"},
        {"%e|%d|%e", {1, 2, 2011}, " 1|01| 1"},
        {"%e", {25, 12, 2026}, "25"},
        {"%Y", {1, 1, 0}, "0000"},
        {"%Y", {1, 1, 5}, "0005"},
        {"%Y", {1, 1, -44}, "-0044"},
        {"%Y", {1, 1, 12345}, "12345"},
        {"%Y", {1, 1, kMin}, "-2147483648"},
        {"%Y", {1, 1, kMax}, "2147483647"},
        {"%y", {1, 1, 2011}, "11"},
        {"%y", {1, 1, -2011}, "11"},
        {"%y", {1, 1, 5}, "05"},
        {"%y", {1, 1, 12345}, "45"},
        {"%y", {1, 1, kMin}, "48"},
        {"%j", {1, 1, 2011}, "001"},
        {"%j", {31, 12, 2011}, "365"},
        {"%j", {31, 12, 2100}, "366"},
        {"%a %A", {25, 12, 2026}, "Fri Friday"},
        {"%a %A", {29, 2, 2100}, "Mon Monday"},
        {"%a %A %u %w", {28, 2, 2100}, "Sun Sunday 7 0"},
        {"%u%w", {1, 3, 2100}, "22"},
        {"%A", {1, 1, 0}, "Friday"},
        {"%b %B", {1, 9, 2011}, "Sep September"},
        {"%b %B", {1, 5, 2011}, "May May"},
        {"%G-W%V-%u", {1, 1, 2021}, "2020-W53-5"},
        {"%G-W%V", {31, 12, 2024}, "2025-W01"},
        {"%G-W%V", {1, 1, 0}, "-0001-W53"},
        {"%G-W%V %j", {31, 12, 0}, "0000-W52 366"},
        {"%G-W%V %a", {31, 12, 9999}, "10000-W01 Tue"},
        {"%G-W%V", {31, 12, kMax}, "2147483648-W01"},
        {"%G-W%V", {1, 1, kMin}, "-2147483649-W52"},
        {"%F", {15, 3, -44}, "-0044-03-15"},
        {"%F %a %j %G-W%V", {15, 3, -44}, "-0044-03-15 Wed 075 -0044-W11"},
        {"%F", {1, 1, 0}, "0000-01-01"},
        {"100%% %%d", {1, 1, 2011}, "100% %d"},
        {"", {1, 1, 2011}, ""},
        {"a\tb  c", {1, 1, 2011}, "a\tb  c"},
        {"the date is %d.%m.%Y, a %A, in week %V of %G", {25, 12, 2026},
         "the date is 25.12.2026, a Friday, in week 52 of 2026"},
        // Off the calendar: the fields as they stand, the weeks by the day
        // number (31.2.2011 is 3.3.2011, a Thursday).
        {"%d.%m.%Y %a %j %V", {31, 2, 2011}, "31.02.2011 Thu 062 09"},
        // The day of the year from 1 January of the year as it stands, so
        // that %j with %Y names the date again (366.1.2011 is not 1.1.2011).
        {"%j/%Y", {366, 1, 2011}, "366/2011"},
        {"%j/%Y", {400, 1, 2011}, "400/2011"},
        {"%j/%Y", {0, 1, 2012}, "000/2012"},
        {"%j/%Y", {-5, 1, 2011}, "-5/2011"},
        {"%j/%Y", {1, 12, 2011}, "335/2011"},
        {"%j/%Y", {1000, 1, 2011}, "1000/2011"},
        {"%j", {kMax, 12, 2011}, "2147483981"},
        {"%j", {kMin, 1, 2011}, "-2147483648"},
        {"%d %e %m %b %B", {123, 13, 2011}, "123 123 13 ? ?"},
        {"%d.%e.%m", {-5, -1, 2011}, "-5.-5.-1"},
        {"%d.%m.%Y", {kMin, kMin, kMin}, "-2147483648.-2147483648.-2147483648"},
    };
    for (const auto& c : cases) {
        const DateFormat f(c.format);
        // An ASSERT and not an EXPECT: the test stops at a format that was not accepted, and
        // nothing is written with it.
        ASSERT_EQ(f.error(), nullptr) << c.format;
        EXPECT_EQ(written(f, c.date), c.text) << c.format << " " << c.date;
        EXPECT_EQ(written_general(f, c.date), c.text) << c.format << " " << c.date;
    }
}

// error_at() counts characters from 0 and points at the percent sign that begins the wrong
// conversion. In "%d.%m.%E" the six characters before it are right, so it is 6. In "%%%" the first
// two are a literal percent sign and the third stands alone, so it is 2. For a text that is too
// long it is the first position past the limit, 128.
TEST(DateFormat, RefusesWrongFormatsAndSaysWhereAndWhy)
{
    struct Case {
        // A std::string and not a view, because one row is built at run time from 129 letters: a
        // view of that temporary would dangle once the table is initialized.
        std::string format;
        const char* why;
        std::size_t at;
    };
    const Case cases[] = {
        {"%q", format_reason::unknown, 0},
        {"%d.%m.%E", format_reason::unknown, 6},
        {"%-d", format_reason::unknown, 0},
        {"%Ey", format_reason::unknown, 0},
        {"%", format_reason::lone_percent, 0},
        {"ab%", format_reason::lone_percent, 2},
        {"%%%", format_reason::lone_percent, 2},
        {"%d.%m.%Y%", format_reason::lone_percent, 8},
        {std::string(129, 'x'), format_reason::too_long, 128},
    };
    for (const auto& c : cases) {
        const DateFormat f(c.format);
        EXPECT_STREQ(f.error(), c.why) << c.format;
        EXPECT_EQ(f.error_at(), c.at) << c.format;
        // A format that is wrong for writing is wrong for reading too, and for the same reason.
        EXPECT_STREQ(f.read_error(), c.why) << c.format;
    }
    // The other side of the limit: 128 characters are still accepted, where the row above with 129
    // is refused.
    const DateFormat longest(std::string(128, 'x'));
    EXPECT_EQ(longest.error(), nullptr);
    EXPECT_EQ(written(longest, {1, 1, 2011}), std::string(128, 'x'));
}

// error() stays null for each of these formats, since they can all be written with; read_error()
// alone says whether a date can be read back. A year is needed, and either a day with a month or
// %j, which stands for both. %F counts as year, month and day, so "%F %Y" has the year twice, and
// "%j %d %Y" has the day twice.
TEST(DateFormat, ReadsOnlyWithAYearADayAndAMonthOnce)
{
    struct Case {
        std::string_view format;
        const char* why;
    };
    const Case cases[] = {
        {"%d.%m.%Y", nullptr},
        {"%j %Y", nullptr},
        {"%F", nullptr},
        {"%e %B %y", nullptr},
        {"%Y%m%d", nullptr},
        {"%a %d.%m.%Y", format_reason::write_only},
        {"%d.%m.%Y %V", format_reason::write_only},
        {"%d.%m.%G", format_reason::write_only},
        {"%d.%m", format_reason::no_year},
        {"%Y", format_reason::no_day},
        {"%d %Y", format_reason::no_day},
        {"%b %Y", format_reason::no_day},
        {"%d %d %m %Y", format_reason::twice},
        {"%d %e %m %Y", format_reason::twice},
        {"%b %m %d %Y", format_reason::twice},
        {"%Y %y %d %m", format_reason::twice},
        {"%F %Y", format_reason::twice},
        {"%j %d %Y", format_reason::twice},
        {"%j %b %Y", format_reason::twice},
    };
    for (const auto& c : cases) {
        const DateFormat f(c.format);
        EXPECT_EQ(f.error(), nullptr) << c.format;
        EXPECT_STREQ(f.read_error(), c.why) << c.format;
        if (c.why) {
            // Reading with a format that cannot read gives the format's own reason and not a
            // mismatch, whatever the text is.
            EXPECT_STREQ(f.read("1.2.2011").error, c.why) << c.format;
        }
    }
}

// The widths are listed as day, month, year, day of the year. A field that the text does not
// settle is expected at its own width, which is 2, 2, 4 and 3.
struct ReadCase {
    std::string_view format, text;
    Tdmy date;
    FieldWidths widths;
};

TEST(ReadFormat, ReadsFieldsAsTheyStand)
{
    // The widths record the padding seen. A month written as a name has none, so it takes the
    // day's: "1 Feb 2011" gives 1, 1 and "01sep2011" gives 2, 2. A year of four or more digits
    // without leading zeros gives 4, a shorter one such as 44 gives 1, and the long run of zeros
    // before 2011 gives 20. With %y, 69 is 1969 and 68 is 2068. Day 60 is 1 March in 2011 (31 + 28
    // + 1) but 29 February in 2012.
    const ReadCase cases[] = {
        {"%d/%m/%Y", "01/02/2011", {1, 2, 2011}, {2, 2, 4, 3}},
        {"%d/%m/%Y", "1/2/2011", {1, 2, 2011}, {1, 1, 4, 3}},
        {"%e/%m/%Y", " 1/2/44", {1, 2, 44}, {2, 1, 1, 3}},
        {"%d/%m/%Y", "31/02/2011", {31, 2, 2011}, {2, 2, 4, 3}},
        {"%d/%m/%Y", "00/13/2011", {0, 13, 2011}, {2, 2, 4, 3}},
        {"%d/%m/%Y", "1/2/-0044", {1, 2, -44}, {1, 1, 4, 3}},
        {"%d/%m/%Y", "1/2/+12345", {1, 2, 12345}, {1, 1, 4, 3}},
        {"%d/%m/%Y", "1/2/2147483647", {1, 2, kMax}, {1, 1, 4, 3}},
        {"%d/%m/%Y", "1/2/-2147483648", {1, 2, kMin}, {1, 1, 4, 3}},
        {"%d/%m/%Y", "1/2/000000000000000000000002011", {1, 2, 2011}, {1, 1, 20, 3}},
        // A number followed at once by another takes the digits it is
        // written with.
        {"%Y%m%d", "20110201", {1, 2, 2011}, {2, 2, 4, 3}},
        {"%Y%m%d", "2011021", {1, 2, 2011}, {1, 2, 4, 3}},
        {"%d%m%Y", "01022011", {1, 2, 2011}, {2, 2, 4, 3}},
        {"%d%m%Y", "0102-44", {1, 2, -44}, {2, 2, 1, 3}},
        {"%y%m%d", "110201", {1, 2, 2011}, {2, 2, 4, 3}},
        {"%Y%j", "2012060", {29, 2, 2012}, {2, 2, 4, 3}},
        {"%d.%m.%y", "1.1.69", {1, 1, 1969}, {1, 1, 4, 3}},
        {"%d.%m.%y", "1.1.68", {1, 1, 2068}, {1, 1, 4, 3}},
        {"%d.%m.%y", "1.1.00", {1, 1, 2000}, {1, 1, 4, 3}},
        {"%d.%m.%y", "1.1.5", {1, 1, 2005}, {1, 1, 1, 3}},
        // Names in any case, whole or three letters, by %b or %B; blanks
        // for blanks.
        {"%e %b %Y", "1 Feb 2011", {1, 2, 2011}, {1, 1, 4, 3}},
        {"%e %b %Y", " 1 feb 2011", {1, 2, 2011}, {2, 2, 4, 3}},
        {"%e %b %Y", "1  FEBRUARY\t 2011", {1, 2, 2011}, {1, 1, 4, 3}},
        {"%B %d, %Y", "february 1, 2011", {1, 2, 2011}, {1, 1, 4, 3}},
        {"%B %d, %Y", "Feb 01, 2011", {1, 2, 2011}, {2, 2, 4, 3}},
        {"%b %Y %d", "May 2011 1", {1, 5, 2011}, {1, 1, 4, 3}},
        {"%d%b%Y", "01sep2011", {1, 9, 2011}, {2, 2, 4, 3}},
        {"%d%b%Y", "01September2011", {1, 9, 2011}, {2, 2, 4, 3}},
        {"date: %d.%m.%Y", "date:\t\t1.2.2011", {1, 2, 2011}, {1, 1, 4, 3}},
        {"%%%d.%m.%Y%%", "%1.2.2011%", {1, 2, 2011}, {1, 1, 4, 3}},
        // The day of the year gives the date; past the year's days, that
        // day of January.
        {"%j %Y", "1 2011", {1, 1, 2011}, {2, 2, 4, 1}},
        {"%j %Y", "060 2011", {1, 3, 2011}, {2, 2, 4, 3}},
        {"%j %Y", "366 2012", {31, 12, 2012}, {2, 2, 4, 3}},
        {"%j %Y", "366 2011", {366, 1, 2011}, {2, 2, 4, 3}},
        {"%j %Y", "0 2011", {0, 1, 2011}, {2, 2, 4, 1}},
        {"%j %Y", "999 2011", {999, 1, 2011}, {2, 2, 4, 3}},
        {"%F", "2011-02-01", {1, 2, 2011}, {2, 2, 4, 3}},
        {"%F", "-0044-03-15", {15, 3, -44}, {2, 2, 4, 3}},
    };
    for (const auto& c : cases) {
        const DateFormat f(c.format);
        // Both ways must give the same date and widths, so each row is checked twice.
        for (const auto& r : {f.read(c.text), f.read_general(c.text)}) {
            // GoogleTest evaluates the streamed message only when the check fails, which here
            // means that r.error is not null, so a null pointer is not streamed as text.
            EXPECT_EQ(r.error, nullptr) << c.format << " '" << c.text << "': " << r.error;
            EXPECT_EQ(r.date, c.date) << c.format << " '" << c.text << "'";
            EXPECT_EQ(r.widths, c.widths) << c.format << " '" << c.text << "'";
        }
    }
}

// A text that breaks off or differs inside the format is a mismatch; one that satisfies the whole
// format and goes on is trailing. So "01/02/20x1" is trailing, as the year ends at 20 and "x1" is
// left, and "1.1.100" by %y is trailing, as %y takes 10 and leaves a 0. "123/2/2011" is a
// mismatch: the day takes two digits and a slash is due where the 3 stands.
TEST(ReadFormat, RefusesTextsNotInTheFormatAndSaysWhy)
{
    struct Case {
        std::string_view format, text;
        const char* why;
    };
    // The text with \xe5 is written as two literals because a hexadecimal escape takes in each
    // hexadecimal digit after it, and the b that follows is one.
    const Case cases[] = {
        {"%d/%m/%Y", "", format_reason::mismatch},
        {"%d/%m/%Y", "1/2/2011x", reason::trailing},
        {"%d/%m/%Y", "1/2/2011 ", reason::trailing},
        {"%d/%m/%Y", "01/02/2011/", reason::trailing},
        {"%d/%m/%Y", "1-2-2011", format_reason::mismatch},
        {"%d/%m/%Y", "123/2/2011", format_reason::mismatch},
        {"%d/%m/%Y", "1/2/", format_reason::mismatch},
        {"%d/%m/%Y", "1/2/+", format_reason::mismatch},
        {"%d/%m/%Y", "/2/2011", format_reason::mismatch},
        {"%d/%m/%Y", "1//2011", format_reason::mismatch},
        {"%d/%m/%Y", " 1/2/2011", format_reason::mismatch},
        {"%e/%m/%Y", "  1/2/2011", format_reason::mismatch},
        {"%d/%m/%Y", "a1/2/2011", format_reason::mismatch},
        {"%d/%m/%Y", "01/02/20x1", reason::trailing},
        {"%d/%m/%Y", "1/2/2147483648", reason::range},
        {"%d/%m/%Y", "1/2/-2147483649", reason::range},
        {"%Y%m%d", "201102", format_reason::mismatch},
        {"%Y%m%d", "+2011021", format_reason::mismatch},
        {"%Y%m%d", "201102011", reason::trailing},
        {"%e %b %Y", "1 Fe 2011", format_reason::mismatch},
        {"%e %b %Y", "1 Febr 2011", format_reason::mismatch},
        {"%e %b %Y", "1 Fev 2011", format_reason::mismatch},
        {"%e %b %Y", "1 F\xe5" "b 2011", format_reason::mismatch},
        {"%e %b %Y", "1 Feb2011", format_reason::mismatch},
        {"%e %b %Y", "1Feb 2011", format_reason::mismatch},
        {"%e %b %Y", "1 Feb 2011 ", reason::trailing},
        {"%j %Y", "1000 2011", format_reason::mismatch},
        {"%d.%m.%y", "1.1.100", reason::trailing},
        {"%d.%m.%y", "1.1.-5", format_reason::mismatch},
        {"%d.%m.%Y", "1.2.2011\n", reason::trailing},
        {"%d.%m.%Y", "1,2,2011", format_reason::mismatch},
        {"%a %d.%m.%Y", "Fri 25.12.2026", format_reason::write_only},
    };
    for (const auto& c : cases) {
        const DateFormat f(c.format);
        for (const auto& r : {f.read(c.text), f.read_general(c.text)})
            EXPECT_STREQ(r.error, c.why) << c.format << " '" << c.text << "' read as " << r.date;
    }
}

// A date read as far as the format takes it, as an operand of a line: the
// rest is left, and a number at the end takes all its digits.
TEST(ReadFormat, ReadsAsFarAsTheFormatGoes)
{
    struct Case {
        std::string_view format, text;
        Tdmy date;
        // The pointer must end this far from the start. The 0 of a failed read is checked as well,
        // so a failure has to leave the pointer where it was.
        std::size_t length;  // of the date; 0 when there is none
    };
    // A year at the end takes its digits to the last, so "01/02/20115" is the year 20115 and not
    // 2011 with a 5 left over. One blank at the end of a format takes the whole run of blanks in
    // the text: 10 characters of date and 4 of blanks make 14.
    const Case cases[] = {
        {"%d/%m/%Y", "01/02/2011", {1, 2, 2011}, 10},
        {"%d/%m/%Y", "01/02/2011 5", {1, 2, 2011}, 10},
        {"%d/%m/%Y", "1/2/2011\t5", {1, 2, 2011}, 8},
        {"%d/%m/%Y", "01/02/2011x", {1, 2, 2011}, 10},
        {"%d/%m/%Y", "01/02/20115", {1, 2, 20115}, 11},
        {"%d %b %Y", "01 Feb 2011 5", {1, 2, 2011}, 11},
        {"%e %b %Y", "1 Feb 2011 5", {1, 2, 2011}, 10},
        {"%e %b %Y", "1 February 2011 1 Mar 2011", {1, 2, 2011}, 15},
        {"%Y%m%d", "20110201 20110301", {1, 2, 2011}, 8},
        {"%d%b%Y", "01feb2011 x", {1, 2, 2011}, 9},
        {"%d/%m/%Y ", "01/02/2011  \t 5", {1, 2, 2011}, 14},
        {"%d.%m.%Y", "1.2. 2011", {}, 0},
        {"%d.%m.%Y", " 1.2.2011", {}, 0},
    };
    for (const auto& c : cases) {
        const DateFormat f(c.format);
        // Each way gets a fresh pointer at the start of the text, since reading moves it.
        for (const bool general : {false, true}) {
            const char* p = c.text.data();
            const char* const end = p + c.text.size();
            const auto r = general ? f.read_general_from(p, end) : f.read_from(p, end);
            EXPECT_EQ(r.error == nullptr, c.length != 0) << c.format << " '" << c.text << "'";
            EXPECT_EQ(static_cast<std::size_t>(p - c.text.data()), c.length) << c.format << " '" << c.text << "'";
            if (c.length) {
                EXPECT_EQ(r.date, c.date) << c.format << " '" << c.text << "'";
            }
        }
    }
}

// A date read by a format, moved, and written by it again with the widths
// it was read with, keeps its text's padding.
TEST(ReadFormat, WritesBackAsRead)
{
    struct Case {
        std::string_view format, text;
        std::int32_t days;
        std::string_view moved;
    };
    // Padding must outlast a change in the number of digits. In "31/1/2011" the day alone does not
    // show whether it is padded, but the month does, so the next day is "1/2/2011"; from
    // "31/01/2011" it is "01/02/2011". A name's case is not kept: "feb" is written back as "Feb",
    // or as "February" by %B.
    const Case cases[] = {
        {"%d/%m/%Y", "01/02/2011", 5, "06/02/2011"},
        {"%d/%m/%Y", "1/2/2011", 5, "6/2/2011"},
        {"%d/%m/%Y", "31/1/2011", 1, "1/2/2011"},
        {"%d/%m/%Y", "31/01/2011", 1, "01/02/2011"},
        {"%d/%m/%Y", "12/12/2011", 20, "01/01/2012"},
        {"%d/%m/%Y", "9/9/44", 1, "10/9/44"},
        {"%d/%m/%Y", "31/12/9999", 1, "01/01/10000"},
        {"%d/%m/%Y", "01/02/00002011", 0, "01/02/00002011"},
        {"%d/%m/%Y", "1/1/-0001", 365, "1/1/0000"},
        {"%e %b %Y", " 1 Feb 2011", 9, "10 Feb 2011"},
        {"%e %b %Y", "1 feb 2011", 0, "1 Feb 2011"},
        {"%e %B %Y", "1 feb 2011", 0, "1 February 2011"},
        {"%j.%Y", "5.2011", 5, "10.2011"},
        {"%j.%Y", "005.2011", 5, "010.2011"},
        {"%y%m%d", "110201", 5, "110206"},
        {"%d.%m.%y", "1.2.5", 0, "1.2.5"},
        {"%F", "2011-2-1", 1, "2011-2-2"},
    };
    for (const auto& c : cases) {
        const DateFormat f(c.format);
        const auto r = f.read(c.text);
        ASSERT_EQ(r.error, nullptr) << c.format << " '" << c.text << "'";
        // The date is moved between reading and writing while r.widths stays as it was read; those
        // widths are what carries the look of the old text into the new one.
        const Tdmy moved = stepping::shifted(r.date, c.days);
        EXPECT_EQ(written(f, moved, r.widths), c.moved) << c.format << " '" << c.text << "'";
        EXPECT_EQ(written_general(f, moved, r.widths), c.moved) << c.format << " '" << c.text << "'";
    }
}

// Every day of 2,400 years around year 0 and the present, and of the
// years at the 32-bit ends, written by a format with its own widths, reads
// back as the same date with those widths, by both ways.
TEST(ReadFormat, ReadsBackEveryDateItWrites)
{
    struct Case {
        std::string_view format;
        std::int32_t from, to;  // years whose dates the format writes in full
    };
    // %Y%m%d is held to the years 0 to 9999 because a year followed at once by another number is
    // read as four digits, without a sign. The %y formats are held to 1969 to 2068, the hundred
    // years that two digits can name.
    const Case cases[] = {
        {"%d/%m/%Y", kMin, kMax}, {"%F", kMin, kMax},         {"%e %b %Y", kMin, kMax},
        {"%B %e, %Y", kMin, kMax}, {"%j %Y", kMin, kMax},     {"%d%b%Y", kMin, kMax},
        {"%Y%m%d", 0, 9999},       {"%y%m%d", 1969, 2068},    {"%d %m %y", 1969, 2068},
    };
    std::vector<Tdmy> starts = {{1, 1, -200}, {1, 1, 1900}, {1, 1, kMin}, {1, 1, kMax - 1}, {1, 1, 9990}};
    for (const auto& c : cases) {
        const DateFormat f(c.format);
        const FieldWidths own = date_text::kOwnWidths;
        for (const Tdmy start : starts) {
            Tdmy t = start;
            // From the years -200 and 1900 this takes 366 * 400 = 146400 steps, a little over 400
            // years, as a year has 365.25 days on average (146100 for 400). The other starts get
            // 732 steps.
            for (int i = 0; i < 366 * (start.y == -200 || start.y == 1900 ? 400 : 2); ++i, stepping::step_forward(t)) {
                // continue still runs the loop's step, so a date outside the format's years is
                // passed over and the walk goes on from the next day.
                if (t.y < c.from || t.y > c.to) continue;
                const std::string text = written(f, t);
                for (const auto& r : {f.read(text), f.read_general(text)}) {
                    ASSERT_EQ(r.error, nullptr) << c.format << " '" << text << "'";
                    ASSERT_EQ(r.date, t) << c.format << " '" << text << "'";
                    ASSERT_EQ(r.widths, own) << c.format << " '" << text << "'";
                }
            }
        }
    }
}

// The shorter ways give what the general ones give: writing, on dates
// valid and not, of every kind of year, with widths of all kinds; reading,
// on texts the format writes and on their mutations, whole and with
// something after them.
TEST(DateFormat, TheShorterWaysAgreeWithTheGeneralOnes)
{
    const std::string_view formats[] = {
        "%a %d %b %Y", "%d/%m/%Y", "%Y%m%d", "%e.%m.%y", "%j %Y", "%Y-%j", "%u %w %V %G", "%F %a",
        "%d%b%Y", "%b %e %Y", "%d.%m.%Y%%", "%y%m%d", "%G-W%V-%u %j", "%d %m %Y %d", "%A %d %B %Y",
        "on %a %d %b %Y in week %V of %G", "%d  %m\t%Y", "%d/%m/%Y ", "%b %d %Y", "%Y %b",
    };
    // A fixed seed: std::mt19937 gives the same numbers on each run and platform, so a failure can
    // be repeated.
    std::mt19937 rng(2026);
    // A mixture of ranges, as uniform 32-bit values would hardly ever hit a real day: the whole
    // range, -5 to 34, -1000 to 10999, and 0 to 31. The cast comes before the subtraction, so that
    // it is done on signed values and can go below 0.
    auto field = [&]() -> std::int32_t {
        switch (rng() % 4) {
        case 0: return static_cast<std::int32_t>(rng());
        case 1: return static_cast<std::int32_t>(rng() % 40) - 5;
        case 2: return static_cast<std::int32_t>(rng() % 12000) - 1000;
        default: return static_cast<std::int32_t>(rng() % 32);
        }
    };
    const char mutations[] = "0123456789/-. \tx+aFebMAYsep%";
    const std::string_view suffixes[] = {"", " 5", "\t5", "5", "x", "  ", "ruary 2011", " 01/02/2011"};
    for (const auto format : formats) {
        const DateFormat f(format);
        for (int i = 0; i < 20000; ++i) {
            // Months run from 0 to 13, one past the calendar at either end. The initializers in
            // braces are evaluated from left to right, which keeps the order of the random draws
            // fixed.
            Tdmy t{field(), static_cast<std::int32_t>(rng() % 14), field()};
            // Every second date has a day from 1 to 31 and a year from 0 to 10000, so that much of
            // the run is on or near the calendar; the month keeps its wider range.
            if (i % 2) t.d = static_cast<std::int32_t>(rng() % 31 + 1), t.y = static_cast<std::int32_t>(rng() % 10001);
            FieldWidths w = date_text::kOwnWidths;
            // Every third round takes odd widths, 0 among them and a year width of up to 21. Since
            // 2 and 3 have no common factor, they meet both kinds of date.
            if (i % 3 == 0) {
                w = FieldWidths{static_cast<std::uint8_t>(rng() % 3), static_cast<std::uint8_t>(rng() % 3),
                                static_cast<std::uint8_t>(rng() % 22), static_cast<std::uint8_t>(rng() % 4)};
            }
            const std::string text = written_general(f, t, w);
            ASSERT_EQ(written(f, t, w), text) << format << " " << t;

            std::string mutated = text;
            // The test for an empty text keeps the remainder from being taken by 0. The -1 leaves
            // out the terminating null of mutations, so no null character gets into the text.
            if (i % 2 && !mutated.empty())
                mutated[rng() % mutated.size()] = mutations[rng() % (sizeof mutations - 1)];
            const auto fast = f.read(mutated), general = f.read_general(mutated);
            // ASSERT_STREQ compares the characters and takes two null pointers as equal, so this
            // also covers texts that both ways accept. The date and widths must agree after a
            // failure too.
            ASSERT_STREQ(fast.error, general.error) << format << " '" << mutated << "'";
            ASSERT_EQ(fast.date, general.date) << format << " '" << mutated << "'";
            ASSERT_EQ(fast.widths, general.widths) << format << " '" << mutated << "'";

            // And as far as it goes, with something after it.
            mutated += suffixes[rng() % std::size(suffixes)];
            // The pointers are taken after the suffix is added, because appending may move the
            // string's storage. Each way moves its own pointer, and both must stop at the same
            // character.
            const char *p = mutated.data(), *q = mutated.data();
            const char* const end = p + mutated.size();
            const auto from = f.read_from(p, end), general_from = f.read_general_from(q, end);
            ASSERT_STREQ(from.error, general_from.error) << format << " '" << mutated << "'";
            ASSERT_EQ(p, q) << format << " '" << mutated << "'";
            ASSERT_EQ(from.date, general_from.date) << format << " '" << mutated << "'";
            ASSERT_EQ(from.widths, general_from.widths) << format << " '" << mutated << "'";
        }
    }
}

// D.M.Y and ISO by a format write as write_date writes them, on fields
// over the whole 32-bit range: the plain writer of the date type's text is
// the reference of the years' digits and signs.
TEST(WriteFormat, WritesAsWriteDateDoes)
{
    const DateFormat dmy("%d.%m.%Y"), iso("%F");
    std::mt19937 rng(44);
    // Half of the fields cover the whole 32-bit range, the other half -50 to 149, which crosses
    // both 0 and 100, the limits of a field of two digits.
    auto field = [&]() -> std::int32_t {
        return rng() % 2 ? static_cast<std::int32_t>(rng()) : static_cast<std::int32_t>(rng() % 200) - 50;
    };
    for (int i = 0; i < 200000; ++i) {
        const Tdmy t{field(), field(), field()};
        char buf[date_text::kMaxDateText];
        const std::string plain(buf, date_text::write_date(buf, t, date_text::Notation::dmy));
        // Widths of 1 mean no padding, which is how write_date writes D.M.Y by default, so this
        // comparison holds for any fields.
        ASSERT_EQ(written(dmy, t, FieldWidths{1, 1, 1, 3}), plain) << t;
        const auto digits = static_cast<std::uint8_t>(rng() % 21);
        // As unsigned numbers the negative ones become huge, so a single comparison tests for 0 to
        // 99. The ISO comparison needs this limit: write_date falls back to D.M.Y for a day or
        // month outside it, and %F does not.
        const bool small = static_cast<std::uint32_t>(t.d) < 100 && static_cast<std::uint32_t>(t.m) < 100;
        if (small) {
            const date_text::Format padded(date_text::Notation::dmy, true, digits);
            ASSERT_EQ(written(dmy, t, FieldWidths{2, 2, digits, 3}),
                      std::string(buf, date_text::write_date(buf, t, padded))) << t;
            ASSERT_EQ(written(iso, t), std::string(buf, date_text::write_date(buf, t, date_text::Notation::iso))) << t;
        }
    }
}

// No date is longer than max_length(), and writing touches nothing past
// room(); the longest fields reach the bound.
TEST(WriteFormat, StaysWithinItsBound)
{
    const std::string_view formats[] = {
        "%d", "%e", "%m", "%Y", "%y", "%j", "%a", "%A", "%b", "%B", "%u", "%w", "%V", "%G", "%F", "%%",
        "%A %e %B %Y", "x", "", "%d.%m.%Y", "%Y%m%d", "a longer text than sixteen bytes %d and more of it after",
    };
    // 24.9.2025 and 10.9.2025 are Wednesdays in September, the longest names of a weekday and of a
    // month, so %A and %B can reach their bounds. The ends of the 32-bit range do the same for the
    // numbers.
    const Tdmy dates[] = {{kMin, kMin, kMin}, {kMax, kMax, kMax}, {1, 1, kMin}, {31, 12, kMax}, {24, 9, 2025},
                          {31, 12, 9999},     {-1, 13, -1},       {10, 9, 2025}};
    const FieldWidths widths[] = {date_text::kOwnWidths, {2, 2, 20, 3}, {1, 1, 1, 1}, {255, 255, 255, 255}};
    for (const auto format : formats) {
        const DateFormat f(format);
        std::size_t longest = 0;
        for (const Tdmy t : dates) {
            for (const FieldWidths w : widths) {
                // The 64 characters past room() are filled with a mark. They really belong to the
                // buffer, so a store that goes too far shows up as a changed mark and stays inside
                // the allocation.
                std::vector<char> buf(f.room() + 64, '#');
                const char* end = f.write(buf.data(), t, w);
                const auto length = static_cast<std::size_t>(end - buf.data());
                EXPECT_LE(length, f.max_length()) << format << " " << t << " " << w;
                longest = std::max(longest, length);
                EXPECT_TRUE(std::all_of(buf.begin() + static_cast<std::ptrdiff_t>(f.room()), buf.end(),
                                        [](char c) { return c == '#'; }))
                    << format << " " << t;
            }
        }
        // For one conversion the bound must be reached and not just kept, so a max_length() that
        // is too generous fails as well. Longer formats are only held to the upper limit.
        if (format.size() == 2) {  // a conversion alone
            EXPECT_EQ(longest, f.max_length()) << format;
        }
    }
}

}  // namespace
