// A date written and read by a format of the user's, as strftime and
// strptime spell them in the C locale: the format is compiled once into a
// DateFormat, which then writes or reads each of millions of dates with no
// parsing, no allocation and no locale.
//
// Writing, conversion by conversion (any other character is written as it
// is; an unknown conversion, a lone % at the end or a format of more than
// kMaxFormatText bytes makes the format wrong, with a reason):
//   %d  the day, two digits (01)         %e  the day, two places, blank first ( 1)
//   %m  the month, two digits (02)       %Y  the year, at least four digits (2011)
//   %y  the year's last two digits (11)  %j  the day of the year, three digits (032)
//   %a  the weekday, three letters (Tue) %A  the weekday (Tuesday)
//   %b  the month, three letters (Feb)   %B  the month (February)
//   %u  the ISO weekday, 1 = Monday      %w  the weekday, 0 = Sunday
//   %V  the ISO week, two digits (05)    %G  the ISO week-numbering year, as %Y
//   %F  %Y-%m-%d                         %%  a %
// Weekdays, days of the year and ISO weeks are the calendar of weeks in
// weeks.h (25.12.2026 is a Friday, 29.2.2100 a Monday).
//
// Years outside 0 to 9999 are written in full with their sign, as
// write_date writes an ISO year: %Y, %G and %F give -0044, 0000, 0005,
// 12345, -2147483648; the ISO year of the first or last days of the 32-bit
// years can lie one past them (2147483648). %y is the last two digits of
// the year's magnitude, as glibc's strftime gives it: 2011 and -2011 both
// give 11, 12345 gives 45 (strftime's year modulo 100, which for a negative
// year would be a negative number or a year that is not its own).
//
// A date off the calendar, as a lenient caller may have (31.2.2011), is
// written with its fields as they stand (%d 31, %m 02), its day of the
// year as the days from the first of January of its year (366.1.2011 has
// 366, 31.2.2011 62), so that %j and %Y name it again, and its weekday and
// ISO week are those of the valid date with its day number (weeks.h); a
// day or month past 0..99, or a day of the year past 0..999, is written at
// its natural width with its sign, and the name of a month outside 1..12
// is "?", as glibc's strftime writes it.
//
// Reading takes the whole of a text or nothing (read), or a date at the
// start of a text as far as the format goes, leaving the rest, as the
// operands of a line are read (read_from); conversion by conversion:
//   %d     the day: one or two digits (with no blank first, which
//          strptime also takes: here only %e does);
//   %e     the same, or a blank and one digit, as it writes a day;
//   %m     the month: one or two digits;
//   %Y     the year: an optional sign and one or more digits, within 32 bits
//          (2011, 44, -0044, +12345), as a D.M.Y year;
//   %y     one or two digits, 69 to 99 as 1969 to 1999, 0 to 68 as 2000 to
//          2068, as strptime reads them;
//   %b %B  a month's English name, whole or its first three letters, in any
//          case (feb, FEBRUARY, Feb);
//   %j     the day of the year: one to three digits;
//   %F     %Y-%m-%d;  %%  a %.
// A blank (space or tab) in the format takes one or more blanks in the
// text (but leaves to %e its own blank before a single digit: "Feb  1" by
// "%b %e"); any other character takes itself. A number takes as many
// digits as it may, with no going back: two for 45/02/2011 by %d/%m/%Y, a
// day of 45, which strptime refuses. One followed at once by another
// (%Y%m%d) takes exactly the digits it is written with, four for %Y (no
// sign), three for %j and two for the others, so that 20110201 is
// 1.2.2011; strptime there weighs the ranges of the fields as well, and
// takes 2076531 for 31.5.2076, which here is a month of 53.
//
// A format reads only if it gives a year (%Y, %y or %F) and either a day
// and a month or a day of the year (%j), each once, and holds no
// conversion that is only written (%a %A %u %w %V %G: a weekday or a week
// in a text is neither read nor checked). With %j the date is that day of
// the year.
//
// Fields are kept as read: 31/02/2011 by %d/%m/%Y is d = 31, m = 2,
// y = 2011, and 00 or 45 are a day of 0 or 45; whether a date is on the
// calendar is the caller's to decide (mdates::is_valid). A day of the year
// past the year's days (0, or 366 in a year of 365) is read as that day of
// January (d = 366, m = 1), off the calendar in the same way.
//
// Written back as read: reading also gives the padding the text's numbers
// showed (FieldWidths), and writing with it writes each number padded so,
// and wider when it has more digits. A number shows padding by a leading
// zero (01, 0044; or the blank of %e), shows none by having fewer digits
// than its conversion writes (1, 44), and shows nothing either way with as
// many (12, 2011): then it pads as its conversion does, unless it is a day
// or month and the other one shows (31/1/2011 is unpadded, as D.M.Y takes
// it). A %Y with a leading zero keeps all its digits (00002011). So a date
// read by a format and written by the same one keeps the padding of its
// text, and a date moved from it keeps it too: by %d/%m/%Y, 01/02/2011 a
// day on is 02/02/2011, 1/2/2011 is 2/2/2011, 31/1/2011 is 1/2/2011,
// 12/12/2011 twenty days on is 01/01/2012, and 9/9/44 is 10/9/44. Every
// text that a format writes with its own padding (kOwnWidths) reads back
// as the same date with that padding; the tests check it for every day of
// long spans. Names are written as the format spells them, whatever case
// they were read in, and a name read whole by %b is written in three
// letters.
//
// Each date goes the shortest way its format allows: a format whose
// conversions all have a fixed width (all but %A and %B) writes a valid
// date of the years 1 to 9998 with its own padding by copying its text and
// filling in each conversion at its place, and reads a text of 8 to 16
// bytes of that shape by checking its bytes eight at a time; any other
// date or text goes step by step, the general way, which gives the same
// (write_general, read_general, which the tests compare with it).
#pragma once

#include "compiler.h"
#include "date_text.h"
#include "mdates.h"
#include "weeks.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace date_text {

// Why a format is wrong, or does not read, as a message can show it after
// the format; and why a text is not in a format.
namespace format_reason {
inline constexpr const char* unknown = "an unknown conversion";
inline constexpr const char* lone_percent = "a lone % at the end";
inline constexpr const char* too_long = "longer than 128 bytes";
inline constexpr const char* write_only = "a weekday or an ISO week (%a %A %u %w %V %G) is written, not read";
inline constexpr const char* no_year = "no year to read (%Y or %y)";
inline constexpr const char* no_day = "no day and month to read (%d or %e, and %m, %b or %B; or %j)";
inline constexpr const char* twice = "a field read twice (%j gives the day and the month)";
inline constexpr const char* mismatch = "not in the format";
}  // namespace format_reason

inline constexpr std::size_t kMaxFormatText = 128;

// The padding each number of a date had in the text it was read from, as
// the width it is written with at least (1: none, its natural width):
// written with these, a date is written back as it was read (see the
// opening comment).
struct FieldWidths {
    std::uint8_t day = 2;          // %d %e: 1 or 2
    std::uint8_t month = 2;        // %m: 1 or 2
    std::uint8_t year = 4;         // %Y: 1 to kMaxYearDigits; %y: 1, or else two digits
    std::uint8_t day_of_year = 3;  // %j: 1 or 3

    // As one word: the writer asks it of every date.
    friend constexpr bool operator==(FieldWidths a, FieldWidths b) noexcept
    {
        return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b);
    }
};
static_assert(sizeof(FieldWidths) == 4);

// The widths a format writes with of its own.
inline constexpr FieldWidths kOwnWidths{};

struct FormatRead {
    Tdmy date{};
    FieldWidths widths{};         // as read
    const char* error = nullptr;  // null when the text is a date in the format
};

// Bytes past the end of a written date that writing may overwrite: it
// copies the format's text and names sixteen bytes at a time.
inline constexpr std::size_t kWriteSlack = 16;

namespace detail {

enum class Conversion : std::uint8_t {
    none,            // a step of literal text alone
    day,             // %d
    blank_day,       // %e
    month,           // %m
    year,            // %Y
    short_year,      // %y
    day_of_year,     // %j
    weekday_abbr,    // %a
    weekday_name,    // %A
    month_abbr,      // %b
    month_name,      // %B
    iso_weekday,     // %u
    sunday_weekday,  // %w
    iso_week,        // %V
    iso_year,        // %G
};
inline constexpr std::size_t kConversions = 15;

// The characters each conversion writes at most: a day or month of any
// 32-bit value with its sign, a year of up to kMaxYearDigits with its sign
// (the width read may ask for all of them), a day of the year off the
// calendar with its sign (kLongestDayOfYear), the longest name (Wednesday,
// September), an ISO year one past the 32-bit range.
inline constexpr std::uint8_t kLongestDayOfYear = 11;
static_assert([] {
    for (const std::int32_t m : {INT32_MIN, 0, 1, 12, 13, INT32_MAX}) {
        const mdates::DayCount first = mdates::day_number(Tdmy{INT32_MIN, m, 0}) - mdates::day_number(Tdmy{1, 1, 0}) + 1;
        const mdates::DayCount last = mdates::day_number(Tdmy{INT32_MAX, m, 0}) - mdates::day_number(Tdmy{1, 1, 0}) + 1;
        if (first < INT32_MIN || last > 9999999999) return false;  // a sign and ten digits, or ten
    }
    return true;
}());
inline constexpr std::uint8_t kLongest[] = {0, 11, 11, 11, 1 + kMaxYearDigits, 2, kLongestDayOfYear, 3, 9, 3, 9, 1, 1, 2, 11};

// The characters each conversion writes for a valid date of the years 1 to
// 9998 (whose ISO years are 0 to 9999) with the format's own widths; 0 for
// the names whose length varies.
inline constexpr std::uint8_t kFixedWidth[] = {0, 2, 2, 2, 4, 2, 3, 3, 0, 3, 0, 1, 1, 2, 4};
static_assert(sizeof kLongest == kConversions && sizeof kFixedWidth == kConversions);

// Whether a conversion reads a number; its fixed width is then the digits
// it is written with, and what it takes when another number follows at
// once.
constexpr bool is_number(Conversion c) noexcept { return c >= Conversion::day && c <= Conversion::day_of_year; }

// The names, each in sixteen bytes, so that it is copied in one; index 0
// stands for a month outside 1..12.
struct Name {
    char text[16]{};
    std::uint8_t length = 0;
};
constexpr Name name(std::string_view text) noexcept
{
    Name n;
    for (std::size_t i = 0; i < text.size(); ++i) n.text[i] = text[i];
    n.length = static_cast<std::uint8_t>(text.size());
    return n;
}
inline constexpr Name kWeekdays[7] = {name("Monday"), name("Tuesday"),  name("Wednesday"), name("Thursday"),
                                      name("Friday"), name("Saturday"), name("Sunday")};
inline constexpr Name kMonthNames[13] = {name("?"),         name("January"), name("February"), name("March"),
                                         name("April"),     name("May"),     name("June"),     name("July"),
                                         name("August"),    name("September"), name("October"), name("November"),
                                         name("December")};

// " 0" to "99": the pairs of %e, a blank before a single digit.
inline constexpr auto kBlankPairs = [] {
    struct Pairs {
        char text[200];
    } t{};
    for (int i = 0; i < 200; ++i) t.text[i] = i < 20 && i % 2 == 0 ? ' ' : kPairs[i];
    return t;
}();

// A letter in lower case: c | 0x20 is a lower-case letter exactly when c
// is a letter, so that comparing it with one compares without case.
constexpr char lower(char c) noexcept { return static_cast<char>(c | 0x20); }

// Three characters in lower case, as one number, the first lowest.
constexpr std::uint32_t three_letters(const char* p) noexcept
{
    return std::uint32_t{static_cast<unsigned char>(lower(p[0]))} |
           std::uint32_t{static_cast<unsigned char>(lower(p[1]))} << 8 |
           std::uint32_t{static_cast<unsigned char>(lower(p[2]))} << 16;
}

// A month from the three first letters of its name, through a table of 16
// slots: kMonthHash, the smallest odd multiplier that puts the twelve
// months' letters in distinct slots by the top four bits of their product
// (found by a search, and checked here), and the month's own letters
// compared, so that any other three letters find no month.
inline constexpr std::uint32_t kMonthHash = 26597;

constexpr std::uint32_t month_slot(std::uint32_t letters) noexcept { return letters * kMonthHash >> 28; }  // [0, 15]

struct MonthSlots {
    std::uint32_t letters[16];  // of the month in the slot; 0 for none
    std::uint8_t month[16];     // 1..12; 0 for none
};
inline constexpr MonthSlots kMonthSlots = [] {
    MonthSlots t{};
    for (std::uint8_t m = 1; m <= 12; ++m) {
        const std::uint32_t letters = three_letters(kMonthNames[m].text);
        t.letters[month_slot(letters)] = letters;
        t.month[month_slot(letters)] = m;
    }
    return t;
}();
static_assert([] {
    for (std::uint8_t m = 1; m <= 12; ++m)
        if (kMonthSlots.month[month_slot(three_letters(kMonthNames[m].text))] != m) return false;
    return true;
}());

// The month of the three letters at p, in any case; 0 when none.
constexpr std::uint32_t month_of_letters(const char* p) noexcept
{
    const std::uint32_t letters = three_letters(p), slot = month_slot(letters);
    return kMonthSlots.letters[slot] == letters ? kMonthSlots.month[slot] : 0;
}

constexpr bool is_blank(char c) noexcept { return c == ' ' || c == '\t'; }

// n bytes copied, as one store where it can; a loop at compile time.
template <std::size_t n>
constexpr void copy(char* out, const char* from) noexcept
{
    if (std::is_constant_evaluated()) {
        for (std::size_t i = 0; i < n; ++i) out[i] = from[i];
    } else {
        std::memcpy(out, from, n);
    }
}

// Eight bytes from p as a number, the first lowest (on a little-endian
// machine, where it is read).
constexpr std::uint64_t load8(const char* p) noexcept
{
    if (std::is_constant_evaluated()) {
        std::uint64_t w = 0;
        for (int i = 7; i >= 0; --i) w = w << 8 | static_cast<unsigned char>(p[i]);
        return w;
    }
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    return w;
}

inline constexpr std::uint64_t kEachByte = 0x0101010101010101;

// The top bit of each byte of w that is no decimal digit: digits become 0
// to 9, and adding 0x76 to a byte's low seven bits sets its top bit from 10
// on, never carrying into the next byte.
constexpr std::uint64_t non_digit_tops(std::uint64_t w) noexcept
{
    const std::uint64_t x = w ^ kEachByte * '0';
    return (((x & kEachByte * 0x7f) + kEachByte * 0x76) | x) & kEachByte * 0x80;
}

// A day or month: two places (zeros first, or a blank for %e) for a width
// of 2, else its natural width; a value past 0..99 with its sign. One byte
// past the end may be written.
constexpr char* write_small(char* out, std::int32_t v, std::uint8_t width, bool blank) noexcept
{
    const auto u = static_cast<std::uint32_t>(v);
    if (u >= 100) [[unlikely]]
        return write_number(out, v);
    if (width < 2) return write_one_or_two_digits(out, u);
    copy<2>(out, (blank ? kBlankPairs.text : kPairs) + 2 * u);
    return out + 2;
}

// A year with at least `width` digits, zeros first, after its sign; with
// no branch on its length for years of 0 to 9999 and widths up to 4. Up to
// 4 bytes from out may be written.
constexpr char* write_year_field(char* out, std::int32_t y, std::uint8_t width) noexcept
{
    if (static_cast<std::uint32_t>(y) < 10000 && width <= 4 && !std::is_constant_evaluated()) [[likely]]
        return write_short_year(out, static_cast<std::uint32_t>(y), width);
    return write_year(out, y, width < kMaxYearDigits ? width : kMaxYearDigits);
}

// An ISO year, as %Y writes a year; one just past 32 bits at its natural
// width.
constexpr char* write_iso_year(char* out, mdates::Year y) noexcept
{
    if (y >= INT32_MIN && y <= INT32_MAX) [[likely]]
        return write_year_field(out, static_cast<std::int32_t>(y), 4);
    return write_long(out, y);
}

// The day of the year of t, with at least `width` digits, zeros first: of
// a date off the calendar, its days from the first of January of its year
// as it stands, so that with that year it names the date again (366 for
// 366.1.2011, 0 for 0.1.2011, 62 for 31.2.2011, as 3.3.2011), past 0..999
// at its natural width with its sign. The day of the year of the valid
// date with its day number would name a date a year from it with that year.
constexpr char* write_day_of_year(char* out, Tdmy t, std::uint8_t width) noexcept
{
    std::uint32_t v;
    if (mdates::is_valid(t)) [[likely]] {
        v = static_cast<std::uint32_t>(mdates::detail::valid_day_of_year(t));
    } else {
        const std::int64_t j = mdates::day_number(t) - mdates::day_number(Tdmy{1, 1, t.y}) + 1;
        if (j < 0 || j > 999) return write_long(out, j);
        v = static_cast<std::uint32_t>(j);
    }
    const std::uint8_t natural = v >= 100 ? 3 : v >= 10 ? 2 : 1;
    const std::uint8_t n = width > natural ? (width < 3 ? width : 3) : natural;
    for (std::uint8_t i = n; i > 0; --i, v /= 10) out[i - 1] = static_cast<char>('0' + v % 10);
    return out + n;
}

// Four digits of 0000 to 9999 at out, two pairs.
constexpr void write_four_digits(char* out, std::uint32_t v) noexcept
{
    copy<2>(out, kPairs + v / 100 * 2);
    copy<2>(out + 2, kPairs + v % 100 * 2);
}

// Up to `most` digits from p, and at least `least`; p moves past them.
// Returns false when there are fewer than `least`.
constexpr bool read_digits(const char*& p, const char* end, std::uint8_t least, std::uint8_t most,
                           std::uint32_t& value, std::uint8_t& width) noexcept
{
    std::uint32_t v = 0;
    std::uint8_t n = 0;
    for (; n < most && p != end && is_digit(*p); ++n, ++p) v = v * 10 + static_cast<std::uint32_t>(*p - '0');
    value = v;
    width = n;
    return n >= least;
}

// What the text of a number shows of its padding: a leading zero (or the
// blank of %e), no padding (fewer digits than it is written with and no
// zero first), or nothing either way (as many digits, as 12 for %d).
enum class Padding : std::uint8_t { unseen, padded, unpadded };

constexpr Padding padding_of(const char* first, std::uint8_t digits, std::uint8_t own) noexcept
{
    if (digits > 1 && *first == '0') return Padding::padded;
    return digits < own ? Padding::unpadded : Padding::unseen;
}

// Two digits %y reads, as strptime takes them: 69 to 99 in the 1900s.
constexpr std::int32_t year_of_century(std::uint32_t yy) noexcept
{
    return static_cast<std::int32_t>(yy < 69 ? 2000 + yy : 1900 + yy);
}

// Day j of year y: the date when the year has that day, else day j of
// January, off the calendar.
constexpr Tdmy date_of_day_of_year(std::uint32_t j, std::int32_t y) noexcept
{
    const Tdmy january{static_cast<std::int32_t>(j), 1, y};
    return j >= 1 && j <= mdates::days_in_year(y) ? mdates::detail::on_calendar(january) : january;
}

}  // namespace detail

// A compiled format (see the opening comment). It is a plain value of
// about a kilobyte, with no pointers: compile it once and keep it.
class DateFormat {
public:
    // Compiles the format text; error() says whether it is a format.
    constexpr explicit DateFormat(std::string_view text) noexcept { compile(text); }

    // Returns why the text is no format, or null when it is one.
    constexpr const char* error() const noexcept { return error_; }
    // Returns the place in the text of what is wrong with it (the % of an
    // unknown conversion), for a format with an error.
    constexpr std::size_t error_at() const noexcept { return error_at_; }
    // Returns why the format does not read dates, or null when it does
    // (and then it writes them too).
    constexpr const char* read_error() const noexcept { return read_error_; }
    // Returns whether the format reads a day of the year (%j), which gives
    // a date of January for a day its year lacks (0, or past its days).
    constexpr bool reads_day_of_year() const noexcept { return reads_day_of_year_; }

    // Returns the most characters a date written by this format has, with
    // any widths read by it.
    constexpr std::size_t max_length() const noexcept { return max_length_; }
    // Returns the bytes from out that writing may touch: max_length() and
    // kWriteSlack more, past the end of the date.
    constexpr std::size_t room() const noexcept { return max_length_ + kWriteSlack; }

    // Writes t by the format at out, with the widths a text read by it had
    // (or the format's own), and returns the end; for a format with no
    // error, and room() bytes at out. Any fields.
    constexpr char* write(char* out, Tdmy t, FieldWidths widths = kOwnWidths) const noexcept;

    // Returns the date of the whole text read by the format, and the widths
    // its numbers had, or why it is none; a format that does not read
    // (read_error) gives that.
    constexpr FormatRead read(std::string_view text) const noexcept;

    // The same for a date at p read as far as the format takes it, as in a
    // line of operands: p moves past it, and what follows is the caller's
    // (a number at the end takes all its digits, and a blank at the end of
    // the format all the blanks). Unmoved when there is no date.
    constexpr FormatRead read_from(const char*& p, const char* end) const noexcept;

    // The general paths, step by step, for any date and text: write and
    // read take a shorter way where they can (a valid date of the years 1
    // to 9998, a text of the format's own widths) and give the same. The
    // tests compare the two.
    constexpr char* write_general(char* out, Tdmy t, FieldWidths widths = kOwnWidths) const noexcept;
    constexpr FormatRead read_general(std::string_view text) const noexcept;
    constexpr FormatRead read_general_from(const char*& p, const char* end) const noexcept;

private:
    using Conversion = detail::Conversion;

    // Literal text, then a conversion. The text is at most 16 bytes,
    // either all blanks or none, so that writing copies it in one and
    // reading takes it as one blank or as itself.
    struct Step {
        std::uint8_t literal = 0;  // its place in literals_
        std::uint8_t length = 0;   // 0..16
        Conversion conversion = Conversion::none;
        bool blank = false;  // the text is blanks
        bool fixed = false;  // a number followed at once by another: of its written digits
    };
    // Every byte of the text makes at most one step, and %F, of two bytes,
    // three.
    static constexpr std::size_t kMaxSteps = kMaxFormatText * 3 / 2;

    // The shorter way, for a format whose every conversion has a fixed
    // width on the common dates (no %A or %B): the text of such a date is
    // the format's literal text with each conversion's characters at a
    // place of its own, each conversion at most once. Writing copies that
    // text and fills in the conversions, with no loop over them; reading a
    // text of that length checks its literal bytes and digits eight bytes
    // at a time, and takes its numbers from their places.
    static constexpr std::size_t kMaxFixed = 32;
    // For reading, a text of 8 to 16 bytes as two words of eight, from its
    // start and up to its end (overlapping when it is shorter than 16): the
    // literal bytes, a mask of 0xff over them, and one of 0x80 over the
    // digits.
    struct FixedWord {
        std::uint64_t literal = 0, literal_mask = 0, digit_mask = 0;
    };

    constexpr void compile(std::string_view text) noexcept;
    constexpr void add_literal(char c) noexcept;
    constexpr void add_conversion(Conversion c) noexcept;
    constexpr void end_literal() noexcept;
    constexpr void finish() noexcept;
    constexpr void lay_out() noexcept;
    constexpr void fail(const char* why, std::size_t at) noexcept
    {
        error_ = read_error_ = why;
        error_at_ = at;
        step_count_ = 0;  // writes nothing
    }
    constexpr char* write_fixed(char* out, Tdmy t) const noexcept;
    constexpr bool read_fixed(const char* p, FormatRead& r) const noexcept;
    static constexpr FormatRead not_read(const char* why) noexcept
    {
        FormatRead r;
        r.error = why;
        return r;
    }

    Step steps_[kMaxSteps]{};
    char literals_[kMaxFormatText + 16]{};  // room to copy sixteen bytes from any place
    std::uint8_t step_count_ = 0;
    std::uint8_t literal_count_ = 0;
    Step pending_{};  // the literal text being gathered
    std::size_t max_length_ = 0;
    std::size_t error_at_ = 0;
    const char* error_ = nullptr;
    const char* read_error_ = nullptr;
    bool reads_day_of_year_ = false;

    // The shorter way: the places of the conversions in the text, each
    // met at most once; one that the format lacks is at fixed_length_, in
    // the slack past the end, so that writing it there changes nothing.
    std::uint8_t fixed_length_ = 0;  // 0 when there is no shorter way
    bool fixed_read_ = false;        // for a format that reads: see lay_out
    char fixed_text_[kMaxFixed]{};
    std::uint8_t at_[detail::kConversions]{};
    bool blank_day_ = false, month_by_name_ = false, short_year_ = false;
    bool needs_weekday_ = false, needs_day_of_year_ = false, needs_iso_week_ = false;
    FixedWord fixed_words_[2]{};
};

constexpr void DateFormat::end_literal() noexcept
{
    if (pending_.length == 0) return;
    steps_[step_count_++] = pending_;
    pending_ = Step{};
}

constexpr void DateFormat::add_literal(char c) noexcept
{
    const bool blank = detail::is_blank(c);
    if (pending_.length == 16 || (pending_.length != 0 && pending_.blank != blank)) end_literal();
    if (pending_.length == 0) {
        pending_.literal = literal_count_;
        pending_.blank = blank;
    }
    literals_[literal_count_++] = c;
    ++pending_.length;
}

constexpr void DateFormat::add_conversion(Conversion c) noexcept
{
    pending_.conversion = c;
    steps_[step_count_++] = pending_;
    pending_ = Step{};
}

constexpr void DateFormat::compile(std::string_view text) noexcept
{
    if (text.size() > kMaxFormatText) return fail(format_reason::too_long, kMaxFormatText);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            add_literal(text[i]);
            continue;
        }
        if (i + 1 == text.size()) return fail(format_reason::lone_percent, i);
        Conversion c = Conversion::none;
        switch (text[++i]) {
        case '%': add_literal('%'); continue;
        case 'F':
            add_conversion(Conversion::year);
            add_literal('-');
            add_conversion(Conversion::month);
            add_literal('-');
            add_conversion(Conversion::day);
            continue;
        case 'd': c = Conversion::day; break;
        case 'e': c = Conversion::blank_day; break;
        case 'm': c = Conversion::month; break;
        case 'Y': c = Conversion::year; break;
        case 'y': c = Conversion::short_year; break;
        case 'j': c = Conversion::day_of_year; break;
        case 'a': c = Conversion::weekday_abbr; break;
        case 'A': c = Conversion::weekday_name; break;
        case 'b': c = Conversion::month_abbr; break;
        case 'B': c = Conversion::month_name; break;
        case 'u': c = Conversion::iso_weekday; break;
        case 'w': c = Conversion::sunday_weekday; break;
        case 'V': c = Conversion::iso_week; break;
        case 'G': c = Conversion::iso_year; break;
        default: return fail(format_reason::unknown, i - 1);
        }
        add_conversion(c);
    }
    end_literal();
    finish();
    lay_out();
}

// The steps' widths for reading, the longest text, and whether and how the
// format reads.
constexpr void DateFormat::finish() noexcept
{
    int days = 0, months = 0, years = 0, days_of_year = 0, written_only = 0;
    for (std::size_t i = 0; i < step_count_; ++i) {
        Step& s = steps_[i];
        max_length_ += s.length + detail::kLongest[static_cast<int>(s.conversion)];
        s.fixed = detail::is_number(s.conversion) && i + 1 < step_count_ && steps_[i + 1].length == 0 &&
                  detail::is_number(steps_[i + 1].conversion);
        switch (s.conversion) {
        case Conversion::day: case Conversion::blank_day: ++days; break;
        case Conversion::month: case Conversion::month_abbr: case Conversion::month_name: ++months; break;
        case Conversion::year: case Conversion::short_year: ++years; break;
        case Conversion::day_of_year: ++days_of_year; break;
        case Conversion::none: break;
        default: ++written_only; break;
        }
    }
    reads_day_of_year_ = days_of_year != 0;
    if (written_only) read_error_ = format_reason::write_only;
    else if (days > 1 || months > 1 || years > 1 || days_of_year > 1 || (days_of_year && (days || months)))
        read_error_ = format_reason::twice;
    else if (!years) read_error_ = format_reason::no_year;
    else if (!days_of_year && (!days || !months)) read_error_ = format_reason::no_day;
}

// The shorter way's text and places, when every conversion has a fixed
// width and is met once, and the whole fits kMaxFixed bytes.
constexpr void DateFormat::lay_out() noexcept
{
    bool met[detail::kConversions]{};
    std::uint8_t kind[kMaxFixed]{};  // 0: literal, 1: digit, 2: a letter
    std::size_t at = 0;
    for (std::size_t i = 0; i < step_count_; ++i) {
        const Step& s = steps_[i];
        const auto c = static_cast<std::size_t>(s.conversion);
        const std::size_t width = detail::kFixedWidth[c];
        if (at + s.length + width > kMaxFixed) return;
        for (std::size_t k = 0; k < s.length; ++k) fixed_text_[at++] = literals_[s.literal + k];
        if (s.conversion == Conversion::none) continue;
        if (width == 0 || met[c]) return;
        met[c] = true;
        at_[c] = static_cast<std::uint8_t>(at);
        const bool letters = s.conversion == Conversion::weekday_abbr || s.conversion == Conversion::month_abbr;
        for (std::size_t k = 0; k < width; ++k) kind[at++] = letters ? 2 : 1;
    }
    // %d and %e share a place.
    if (at == 0 || (met[static_cast<std::size_t>(Conversion::day)] && met[static_cast<std::size_t>(Conversion::blank_day)]))
        return;
    fixed_length_ = static_cast<std::uint8_t>(at);
    for (std::size_t c = 1; c < detail::kConversions; ++c)
        if (!met[c]) at_[c] = fixed_length_;
    using C = Conversion;
    auto has = [&](C c) { return met[static_cast<std::size_t>(c)]; };
    blank_day_ = has(C::blank_day);
    if (blank_day_) at_[static_cast<std::size_t>(C::day)] = at_[static_cast<std::size_t>(C::blank_day)];
    month_by_name_ = has(C::month_abbr);
    short_year_ = has(C::short_year);
    needs_weekday_ = has(C::weekday_abbr) || has(C::iso_weekday) || has(C::sunday_weekday);
    needs_day_of_year_ = has(C::day_of_year);
    needs_iso_week_ = has(C::iso_week) || has(C::iso_year);

    // Reading, for a text of 8 to 16 bytes whose literal text holds no
    // digit (with one, the general reader could take it into a number)
    // and does not end in a blank (see read_from).
    if (read_error_ || at < 8 || at > 16 || detail::is_blank(fixed_text_[at - 1])) return;
    for (std::size_t i = 0; i < at; ++i)
        if (kind[i] == 0 && is_digit(fixed_text_[i])) return;
    for (std::size_t w = 0; w < 2; ++w) {
        const std::size_t first = w == 0 ? 0 : at - 8;
        FixedWord word;
        for (std::size_t k = 0; k < 8; ++k) {
            const std::size_t shift = 8 * k;
            if (kind[first + k] == 0) {
                word.literal |= std::uint64_t{static_cast<unsigned char>(fixed_text_[first + k])} << shift;
                word.literal_mask |= std::uint64_t{0xff} << shift;
            } else if (kind[first + k] == 1) {
                word.digit_mask |= std::uint64_t{0x80} << shift;
            }
        }
        fixed_words_[w] = word;
    }
    fixed_read_ = true;
}

constexpr char* DateFormat::write(char* out, Tdmy t, FieldWidths widths) const noexcept
{
    if (fixed_length_ != 0 && widths == kOwnWidths && mdates::is_valid(t) &&
        static_cast<std::uint32_t>(t.y) - 1 < 9998) [[likely]]
        return write_fixed(out, t);
    return write_general(out, t, widths);
}

// For a valid date of the years 1 to 9998, with the format's own widths:
// the numbers and the month's name written at their places whether the
// format has them or not (then past the end), the weekday and weeks only
// when it has them.
constexpr char* DateFormat::write_fixed(char* out, Tdmy t) const noexcept
{
    using namespace detail;
    using C = Conversion;
    auto at = [this, out](C c) { return out + at_[static_cast<std::size_t>(c)]; };
    copy<16>(out, fixed_text_);
    if (fixed_length_ > 16) copy<16>(out + 16, fixed_text_ + 16);
    const auto d = static_cast<std::uint32_t>(t.d), m = static_cast<std::uint32_t>(t.m);
    const auto y = static_cast<std::uint32_t>(t.y);
    copy<2>(at(C::day), (blank_day_ ? kBlankPairs.text : kPairs) + 2 * d);
    copy<2>(at(C::month), kPairs + 2 * m);
    copy<2>(at(C::year), kPairs + y / 100 * 2);
    copy<2>(at(C::year) + 2, kPairs + y % 100 * 2);
    copy<2>(at(C::short_year), kPairs + y % 100 * 2);
    copy<3>(at(C::month_abbr), kMonthNames[m].text);
    if (needs_weekday_) {
        const mdates::Weekday weekday = mdates::iso_weekday(t);
        copy<3>(at(C::weekday_abbr), kWeekdays[weekday - 1].text);
        *at(C::iso_weekday) = static_cast<char>('0' + weekday);
        *at(C::sunday_weekday) = static_cast<char>('0' + (weekday == 7 ? 0 : weekday));
    }
    if (needs_day_of_year_) {
        const auto j = static_cast<std::uint32_t>(mdates::detail::valid_day_of_year(t));
        *at(C::day_of_year) = static_cast<char>('0' + j / 100);
        copy<2>(at(C::day_of_year) + 1, kPairs + 2 * (j % 100));
    }
    if (needs_iso_week_) {
        const mdates::IsoWeek week = mdates::detail::valid_iso_week(t);  // of the years 0 to 9999
        copy<2>(at(C::iso_week), kPairs + 2 * static_cast<std::uint32_t>(week.week));
        write_four_digits(at(C::iso_year), static_cast<std::uint32_t>(week.year));
    }
    return out + fixed_length_;
}

constexpr char* DateFormat::write_general(char* out, Tdmy t, FieldWidths widths) const noexcept
{
    using namespace detail;
    for (std::size_t i = 0, n = step_count_; i < n; ++i) {
        const Step s = steps_[i];
        copy<16>(out, literals_ + s.literal);
        out += s.length;
        switch (s.conversion) {
        case Conversion::none: break;
        case Conversion::day: out = write_small(out, t.d, widths.day, false); break;
        case Conversion::blank_day: out = write_small(out, t.d, widths.day, true); break;
        case Conversion::month: out = write_small(out, t.m, widths.month, false); break;
        case Conversion::year: out = write_year_field(out, t.y, widths.year); break;
        case Conversion::short_year:
            out = write_small(out, static_cast<std::int32_t>(magnitude(t.y) % 100), widths.year, false);
            break;
        case Conversion::day_of_year:
            out = write_day_of_year(out, t, widths.day_of_year);
            break;
        case Conversion::weekday_abbr:
        case Conversion::weekday_name: {
            const Name& name = kWeekdays[mdates::iso_weekday(t) - 1];
            copy<16>(out, name.text);
            out += s.conversion == Conversion::weekday_abbr ? 3 : name.length;
            break;
        }
        case Conversion::month_abbr:
        case Conversion::month_name: {
            const Name& name = kMonthNames[mdates::detail::month_in_calendar(t.m) ? t.m : 0];
            copy<16>(out, name.text);
            out += s.conversion == Conversion::month_abbr && name.length > 3 ? 3 : name.length;
            break;
        }
        case Conversion::iso_weekday: *out++ = static_cast<char>('0' + mdates::iso_weekday(t)); break;
        case Conversion::sunday_weekday: *out++ = static_cast<char>('0' + mdates::weekday_from_sunday(t)); break;
        case Conversion::iso_week:
            out = write_two_digits(out, static_cast<std::uint32_t>(mdates::iso_week(t).week));
            break;
        case Conversion::iso_year: out = write_iso_year(out, mdates::iso_week(t).year); break;
        }
    }
    return out;
}

constexpr FormatRead DateFormat::read(std::string_view text) const noexcept
{
    if constexpr (std::endian::native == std::endian::little) {
        FormatRead r;
        if (fixed_read_ && text.size() == fixed_length_ && read_fixed(text.data(), r)) [[likely]]
            return r;
    }
    return read_general(text);
}

constexpr FormatRead DateFormat::read_general(std::string_view text) const noexcept
{
    const char* p = text.data();
    const char* const end = p + text.size();
    const FormatRead r = read_general_from(p, end);
    return r.error || p == end ? r : not_read(reason::trailing);
}

// The shorter way when the date's fixed_length_ bytes end the text or a
// blank follows them: a blank ends every number and every name, so that
// the general way stops there too (a format that ends in a blank, which
// would take the blanks that follow, has no shorter way).
constexpr FormatRead DateFormat::read_from(const char*& p, const char* end) const noexcept
{
    if constexpr (std::endian::native == std::endian::little) {
        const auto n = static_cast<std::size_t>(end - p);
        FormatRead r;
        if (fixed_read_ && n >= fixed_length_ && (n == fixed_length_ || detail::is_blank(p[fixed_length_])) &&
            read_fixed(p, r)) [[likely]] {
            p += fixed_length_;
            return r;
        }
    }
    return read_general_from(p, end);
}

// A text of fixed_length_ bytes at p with the literal bytes of the format
// and digits in its numbers' places; false for any other, which is the
// general reader's.
constexpr bool DateFormat::read_fixed(const char* p, FormatRead& r) const noexcept
{
    using namespace detail;
    const std::uint64_t first = load8(p), last = load8(p + fixed_length_ - 8);
    const FixedWord a = fixed_words_[0], b = fixed_words_[1];
    if ((((first ^ a.literal) & a.literal_mask) | ((last ^ b.literal) & b.literal_mask) |
         (non_digit_tops(first) & a.digit_mask) | (non_digit_tops(last) & b.digit_mask)) != 0)
        return false;
    using C = Conversion;
    auto two = [this, p](C c, std::size_t past = 0) {
        const char* q = p + at_[static_cast<std::size_t>(c)] + past;
        return static_cast<std::uint32_t>(q[0] - '0') * 10 + static_cast<std::uint32_t>(q[1] - '0');
    };
    const std::int32_t year = short_year_ ? year_of_century(two(C::short_year))
                                          : static_cast<std::int32_t>(two(C::year) * 100 + two(C::year, 2));
    if (reads_day_of_year_) {
        const auto hundreds = static_cast<std::uint32_t>(p[at_[static_cast<std::size_t>(C::day_of_year)]] - '0');
        r.date = date_of_day_of_year(hundreds * 100 + two(C::day_of_year, 1), year);
    } else {
        const std::uint32_t month = month_by_name_ ? month_of_letters(p + at_[static_cast<std::size_t>(C::month_abbr)])
                                                   : two(C::month);
        if (month == 0 && month_by_name_) return false;
        r.date = Tdmy{static_cast<std::int32_t>(two(C::day)), static_cast<std::int32_t>(month), year};
    }
    r.widths = kOwnWidths;  // every number of the digits it is written with
    r.error = nullptr;
    return true;
}

constexpr FormatRead DateFormat::read_general_from(const char*& at, const char* end) const noexcept
{
    using namespace detail;
    if (read_error_) return not_read(read_error_);
    const char* p = at;
    std::uint32_t day = 0, month = 0, day_of_year = 0;
    std::int32_t year = 0;
    Padding day_padding = Padding::unseen, month_padding = Padding::unseen;
    FieldWidths widths;
    for (std::size_t i = 0; i < step_count_; ++i) {
        const Step s = steps_[i];
        if (s.blank) {
            const char* const first = p;
            if (p == end || !is_blank(*p)) return not_read(format_reason::mismatch);
            do ++p;
            while (p != end && is_blank(*p));
            // The last of two blanks or more before %e and a single digit
            // is the day's padding, as %e writes it: "Feb  1" by "%b %e" is
            // read as it is written.
            if (s.conversion == Conversion::blank_day && p - first >= 2 && p[-1] == ' ' && p != end && is_digit(*p) &&
                (p + 1 == end || !is_digit(p[1])))
                --p;
        } else if (s.length == 1) {
            if (p == end || *p != literals_[s.literal]) return not_read(format_reason::mismatch);
            ++p;
        } else if (s.length != 0) {
            if (static_cast<std::size_t>(end - p) < s.length) return not_read(format_reason::mismatch);
            for (std::size_t k = 0; k < s.length; ++k)
                if (p[k] != literals_[s.literal + k]) return not_read(format_reason::mismatch);
            p += s.length;
        }
        const std::uint8_t own = kFixedWidth[static_cast<int>(s.conversion)];
        const std::uint8_t least = s.fixed ? own : 1;
        const char* const first = p;
        std::uint8_t digits = 0;
        switch (s.conversion) {
        case Conversion::day:
        case Conversion::blank_day:
            if (s.conversion == Conversion::blank_day && p != end && *p == ' ') {  // as %e pads it
                ++p;
                if (!read_digits(p, end, 1, 1, day, digits)) return not_read(format_reason::mismatch);
                day_padding = Padding::padded;
            } else {
                if (!read_digits(p, end, least, 2, day, digits)) return not_read(format_reason::mismatch);
                day_padding = padding_of(first, digits, own);
            }
            break;
        case Conversion::month:
            if (!read_digits(p, end, least, 2, month, digits)) return not_read(format_reason::mismatch);
            month_padding = padding_of(first, digits, own);
            break;
        case Conversion::year:
            if (s.fixed) {
                std::uint32_t y = 0;
                if (!read_digits(p, end, 4, 4, y, digits)) return not_read(format_reason::mismatch);
                year = static_cast<std::int32_t>(y);
            } else {
                const NumberField f = scan_number(p, end);
                if (f.digits == 0) return not_read(format_reason::mismatch);
                if (!f.in_range) return not_read(reason::range);
                year = static_cast<std::int32_t>(f.value);
                // With a leading zero all its digits are kept, as a D.M.Y
                // year keeps them.
                const auto kept = static_cast<std::uint8_t>(at_most_kept(f.digits));
                widths.year = f.digits > 1 && first_digit(f) == '0' ? kept : static_cast<std::uint8_t>(f.digits < own ? 1 : own);
                p = f.end;
            }
            break;
        case Conversion::short_year: {
            std::uint32_t yy = 0;
            if (!read_digits(p, end, least, 2, yy, digits)) return not_read(format_reason::mismatch);
            year = year_of_century(yy);
            if (padding_of(first, digits, own) == Padding::unpadded) widths.year = 1;  // else two digits, as own
            break;
        }
        case Conversion::day_of_year:
            if (!read_digits(p, end, least, 3, day_of_year, digits)) return not_read(format_reason::mismatch);
            if (padding_of(first, digits, own) == Padding::unpadded) widths.day_of_year = 1;
            break;
        case Conversion::month_abbr:
        case Conversion::month_name: {
            if (end - p < 3 || (month = month_of_letters(p)) == 0) return not_read(format_reason::mismatch);
            p += 3;
            // The rest of the whole name, if it follows.
            const Name& name = kMonthNames[month];
            const std::size_t rest = name.length - 3u;
            std::size_t k = 0;
            while (k < rest && p + k != end && lower(p[k]) == name.text[3 + k]) ++k;
            if (k == rest) p += rest;
            break;
        }
        default: break;  // none, and those only written, which a format that reads lacks
        }
    }
    at = p;
    // A day or month whose text shows no padding either way pads as the
    // other does, as in D.M.Y; with neither, the format's own.
    if (day_padding == Padding::unseen) day_padding = month_padding;
    if (month_padding == Padding::unseen) month_padding = day_padding;
    if (day_padding == Padding::unpadded) widths.day = 1;
    if (month_padding == Padding::unpadded) widths.month = 1;
    FormatRead r;
    r.widths = widths;
    r.date = reads_day_of_year_ ? date_of_day_of_year(day_of_year, year)
                                : Tdmy{static_cast<std::int32_t>(day), static_cast<std::int32_t>(month), year};
    return r;
}

namespace detail {

// The named cases, at compile time, by both ways.
constexpr bool writes(std::string_view format, Tdmy t, std::string_view text) noexcept
{
    const DateFormat f(format);
    char out[2][128]{};
    return f.error() == nullptr && f.room() <= sizeof out[0] && std::string_view(out[0], f.write(out[0], t) - out[0]) == text &&
           std::string_view(out[1], f.write_general(out[1], t) - out[1]) == text;
}
constexpr bool reads(std::string_view format, std::string_view text, Tdmy t) noexcept
{
    const DateFormat f(format);
    const FormatRead r = f.read(text), general = f.read_general(text);
    return r.error == nullptr && r.date == t && general.error == nullptr && general.date == t && r.widths == general.widths;
}
static_assert(writes("%a %d %b %Y", Tdmy{25, 12, 2026}, "Fri 25 Dec 2026"));
static_assert(writes("%A %e %B %y, %j %u %w", Tdmy{1, 2, 2011}, "Tuesday  1 February 11, 032 2 2"));
static_assert(writes("%F %G-W%V", Tdmy{1, 1, 2021}, "2021-01-01 2020-W53"));
static_assert(writes("%Y|%y|%F", Tdmy{15, 3, -44}, "-0044|44|-0044-03-15"));
static_assert(writes("100%%", Tdmy{1, 1, 1}, "100%"));
static_assert(reads("%d/%m/%Y", "01/02/2011", Tdmy{1, 2, 2011}));
static_assert(reads("%Y%m%d", "20110201", Tdmy{1, 2, 2011}));
static_assert(reads("%e %b %Y", "1 feb 2011", Tdmy{1, 2, 2011}));
static_assert(reads("%d %b %Y", "01 FEB 2011", Tdmy{1, 2, 2011}));
static_assert(reads("%d/%m/%Y", "31/02/2011", Tdmy{31, 2, 2011}));
static_assert(reads("%j %Y", "060 2012", Tdmy{29, 2, 2012}));
static_assert(DateFormat("%q").error() == format_reason::unknown && DateFormat("%d %").error() == format_reason::lone_percent);
static_assert(DateFormat("%d/%m").read_error() == format_reason::no_year);
static_assert(DateFormat("%d/%m/%Y").read("1/2/2011x").error == reason::trailing);

}  // namespace detail

}  // namespace date_text
