// Dates and numbers read from text and written to it, in both notations.
#include "stepping.h"

#include <mdates/date_text.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace {

using date_text::Notation;
namespace reason = date_text::reason;

// The ends of the range of a field. One step beyond either of them must be refused on reading, and
// the ends themselves must be taken.
constexpr std::int32_t kMax = INT32_MAX;
constexpr std::int32_t kMin = INT32_MIN;

// A buffer of kMaxDateText is enough for any date in either notation; write_date returns the end
// of the text, which closes the string's range.
std::string written(Tdmy t, Notation n)
{
    char buf[date_text::kMaxDateText];
    return std::string(buf, date_text::write_date(buf, t, n));
}

// constexpr, so that the assertions below can run the reader in the compiler. The error is tested
// first, so the date and notation count only for a text that was accepted.
constexpr bool reads_as(std::string_view text, Tdmy date, Notation notation)
{
    const auto r = date_text::read_date(text);
    return r.error == nullptr && r.date == date && r.notation == notation;
}
static_assert(reads_as("1.2.2011", {1, 2, 2011}, Notation::dmy));
static_assert(reads_as("2011-02-01", {1, 2, 2011}, Notation::iso));
static_assert(date_text::read_date("1.2.2011x").error == reason::trailing);
// A sign before digits that come to 2^63 modulo 2^64, where a signed
// negation would overflow: in a constant expression an overflow does not
// compile.
static_assert(date_text::read_number("-9223372036854775808").error == reason::number_range);
// 27670116110564327424 is 2^63 + 2^64, so in 64 bits its digits wrap to 2^63, the same value as in
// the line above, though the number is longer.
static_assert(date_text::read_number("-27670116110564327424").error == reason::number_range);
static_assert(date_text::read_date("-9223372036854775808.1.1").error == reason::range);

// Number lengths at every power of ten, where the estimate from the bits
// changes.
static_assert([] {
    // 64 bits wide because the last step of the loop multiplies 10^9 by 10, and 10^10 does not fit
    // in 32 bits. The values cast down reach only 10^9, which does.
    std::uint64_t power = 1;
    for (std::size_t digits = 1; digits <= 10; ++digits, power *= 10) {
        if (date_text::detail::decimal_length(static_cast<std::uint32_t>(power)) != digits) return false;
        // One less than a power of ten is one digit shorter: 1000 has 4 and 999 has 3. The
        // exception is 1 - 1 = 0, which is still written with one digit.
        if (date_text::detail::decimal_length(static_cast<std::uint32_t>(power - 1)) != (digits == 1 ? 1 : digits - 1))
            return false;
    }
    return date_text::detail::decimal_length(UINT32_MAX) == 10;
}());

// The separator after the first number decides the notation. The reader checks form and not the
// calendar, so 31.4.2011, month 13 and day 0 are taken as they stand. In D.M.Y each field may have
// a sign and leading zeros; in ISO only the year may have a sign.
TEST(ReadDate, TakesBothNotationsWhole)
{
    struct Case {
        std::string_view text;
        Tdmy date;
        Notation notation;
    };
    const Case cases[] = {
        {"1.2.2011", {1, 2, 2011}, Notation::dmy},
        {"31.4.2011", {31, 4, 2011}, Notation::dmy},
        {"1.1.-44", {1, 1, -44}, Notation::dmy},
        {"-5.5.2011", {-5, 5, 2011}, Notation::dmy},
        {"+5.+5.+2011", {5, 5, 2011}, Notation::dmy},
        {"07.08.0002011", {7, 8, 2011}, Notation::dmy},
        {"0.0.0", {0, 0, 0}, Notation::dmy},
        {"-2147483648.2147483647.-2147483648", {kMin, kMax, kMin}, Notation::dmy},
        {"2011-02-01", {1, 2, 2011}, Notation::iso},
        {"-0044-03-15", {15, 3, -44}, Notation::iso},
        {"0000-01-01", {1, 1, 0}, Notation::iso},
        {"+2011-02-01", {1, 2, 2011}, Notation::iso},
        {"2011-04-31", {31, 4, 2011}, Notation::iso},
        {"2011-13-01", {1, 13, 2011}, Notation::iso},
        {"2011-00-00", {0, 0, 2011}, Notation::iso},
        {"2147483647-12-31", {31, 12, kMax}, Notation::iso},
        {"-2147483648-01-01", {1, 1, kMin}, Notation::iso},
        {"12345-06-07", {7, 6, 12345}, Notation::iso},
    };
    for (const auto& c : cases) {
        const auto r = date_text::read_date(c.text);
        EXPECT_EQ(r.error, nullptr) << c.text << ": " << r.error;
        EXPECT_EQ(r.date, c.date) << c.text;
        EXPECT_EQ(r.notation, c.notation) << c.text;
    }
}

TEST(ReadDate, RefusesAnythingElseAndSaysWhy)
{
    struct Case {
        std::string_view text;
        const char* why;
    };
    // The text with a null character is given its length, 9. Without it the view would end at the
    // null and the row would only test "1.2" again, which has the same reason.
    const Case cases[] = {
        {"", reason::empty},
        {"1.2.2011x", reason::trailing},
        {"1.2.2011.", reason::trailing},
        {"1.2.3.4", reason::trailing},
        {"0x10.1.1", reason::form},
        {"1..2", reason::form},
        {"1.2.", reason::form},
        {".1.2", reason::form},
        {"1.2", reason::form},
        {"2011", reason::form},
        {" 1.2.2011", reason::form},
        {"1.2.2011 ", reason::trailing},
        {"1. 2.2011", reason::form},
        {"--1.2.2011", reason::form},
        {"1e3.1.1", reason::form},
        {"abc", reason::form},
        {std::string_view("1.2\0.2011", 9), reason::form},
        {"2147483648.1.1", reason::range},
        {"1.1.-2147483649", reason::range},
        {"1.99999999999999999999.1", reason::range},
        {"2011-2-1", reason::iso_field},
        {"2011-02-1", reason::iso_field},
        {"2011-002-01", reason::iso_field},
        {"2011-02-001", reason::iso_field},
        {"2011-02", reason::iso_field},
        {"2011-02-01x", reason::trailing},
        {"2011-02-01-", reason::trailing},
        {"44-03-15", reason::iso_year},
        {"-044-03-15", reason::iso_year},
        {"1-2-2011", reason::iso_year},
        {"2147483648-01-01", reason::range},
        {"2011-+2-01", reason::iso_field},
        // Digits that come to 2^63 modulo 2^64, with a sign before them.
        {"-9223372036854775808.1.1", reason::range},
        {"1.1.-27670116110564327424", reason::range},
        {"-9223372036854775808-01-01", reason::range},
    };
    for (const auto& c : cases) {
        const auto r = date_text::read_date(c.text);
        EXPECT_STREQ(r.error, c.why) << "'" << c.text << "' read as " << r.date;
    }
}

// Every 64-bit number as std::to_string writes it: at each power of ten
// either side and either way, the ends of the range, and random numbers of
// every length; no more than 8 bytes written past its end.
TEST(WriteNumber, WritesEveryNumberAsToString)
{
    // INT64_MIN is listed by hand because its negation does not fit in 64 bits, so it cannot come
    // from the pairs of v and -v below.
    std::vector<std::int64_t> numbers = {0, INT64_MAX, INT64_MIN, INT64_MIN + 1};
    // The limit of INT64_MAX / 10 keeps both 10 * power - 1 and the loop's own multiplication
    // within 64 bits.
    for (std::int64_t power = 1; power <= INT64_MAX / 10; power *= 10)
        for (const std::int64_t v : {power - 1, power, power + 1, 10 * power - 1})
            numbers.insert(numbers.end(), {v, -v});
    std::mt19937_64 random(26);
    // Shifting right by 0 to 63 bits spreads the lengths, where plain 64-bit values would nearly
    // all have 18 or 19 digits. The shift keeps the sign, so both signs occur at each size.
    for (int i = 0; i < 20000; ++i)
        numbers.push_back(static_cast<std::int64_t>(random()) >> std::uniform_int_distribution<int>(0, 63)(random));
    for (const std::int64_t v : numbers) {
        // The longest number, INT64_MIN, takes 20 characters. With the 8 that may be written past
        // the end that makes 28, so at least 12 marks are left to check.
        char buf[40];
        std::fill(std::begin(buf), std::end(buf), '#');
        char* end = date_text::write_number(buf, v);
        ASSERT_EQ(std::string(buf, static_cast<std::size_t>(end - buf)), std::to_string(v));
        EXPECT_TRUE(std::all_of(end + 8, std::end(buf), [](char c) { return c == '#'; })) << v;
    }
}

TEST(ReadNumber, TakesOnlyAWholeSignedDecimal)
{
    struct Case {
        std::string_view text;
        // Looked at only where why is null; the 0 in the refused rows is a filler.
        std::int32_t value;
        const char* why;
    };
    // A named string, since Case holds a view and the characters must live as long as the table
    // does.
    const std::string nines = "-" + std::string(200, '9');
    // Length alone does not make a number too large: 42 after twenty zeros is still 42. Nor may a
    // wrapped value pass: 2^64 + 5 comes to 5 in 64 bits, and must be refused all the same.
    const Case cases[] = {
        {"5", 5, nullptr},
        {"+5", 5, nullptr},
        {"-5", -5, nullptr},
        {"08", 8, nullptr},
        {"-2147483648", kMin, nullptr},
        {"2147483647", kMax, nullptr},
        {"0000000000000000000042", 42, nullptr},
        {"2147483648", 0, reason::number_range},
        {"-2147483649", 0, reason::number_range},
        {"99999999999999999999999", 0, reason::number_range},
        // Past 64 bits the digits wrap, and a number is still past the
        // range, whatever they wrap to: 2^63, 2^63 + 2^64, 2^64, 2^64 + 5.
        {"-9223372036854775808", 0, reason::number_range},
        {"9223372036854775808", 0, reason::number_range},
        {"-27670116110564327424", 0, reason::number_range},
        {"18446744073709551616", 0, reason::number_range},
        {"-18446744073709551621", 0, reason::number_range},
        {nines, 0, reason::number_range},
        {"-0000000000000000000000000000009223372036854775808", 0, reason::number_range},
        {"", 0, reason::number},
        {"-", 0, reason::number},
        {"0x10", 0, reason::number},
        {"5abc", 0, reason::number},
        {"1e3", 0, reason::number},
        {" 5", 0, reason::number},
        {"5 ", 0, reason::number},
        {"1.2.2011", 0, reason::number},
    };
    for (const auto& c : cases) {
        const auto r = date_text::read_number(c.text);
        EXPECT_STREQ(r.error, c.why) << "'" << c.text << "'";
        if (!c.why) {
            EXPECT_EQ(r.value, c.value) << c.text;
        }
    }
}

TEST(WriteDate, WritesEachNotation)
{
    struct Case {
        Tdmy date;
        Notation notation;
        std::string_view text;
    };
    // ISO has room for a day and a month from 0 to 99 only, so 13 and 0 are written as they are,
    // while -5 and 100 turn the whole date into D.M.Y. Years get at least four digits, with the
    // sign before them: -44 is -0044.
    const Case cases[] = {
        {{1, 2, 2011}, Notation::dmy, "1.2.2011"},
        {{-5, 5, 2011}, Notation::dmy, "-5.5.2011"},
        {{kMin, kMin, kMin}, Notation::dmy, "-2147483648.-2147483648.-2147483648"},
        {{1, 2, 2011}, Notation::iso, "2011-02-01"},
        {{15, 3, -44}, Notation::iso, "-0044-03-15"},
        {{1, 1, 0}, Notation::iso, "0000-01-01"},
        {{7, 6, 5}, Notation::iso, "0005-06-07"},
        {{31, 12, kMax}, Notation::iso, "2147483647-12-31"},
        {{1, 1, kMin}, Notation::iso, "-2147483648-01-01"},
        {{0, 13, 2011}, Notation::iso, "2011-13-00"},
        // No room in ISO: written as d.m.y instead.
        {{-5, 5, 2011}, Notation::iso, "-5.5.2011"},
        {{5, -1, 2011}, Notation::iso, "5.-1.2011"},
        {{100, 1, 2011}, Notation::iso, "100.1.2011"},
    };
    for (const auto& c : cases) EXPECT_EQ(written(c.date, c.notation), c.text) << c.date;
    const date_text::Format longest(Notation::dmy, false, date_text::kMaxYearDigits);
    char buf[date_text::kMaxDateText];
    // The length must equal the constant, so kMaxDateText is neither too small for the longest
    // text nor larger than it needs to be.
    EXPECT_EQ(date_text::write_date(buf, {kMin, kMin, kMin}, longest) - buf,
              static_cast<std::ptrdiff_t>(date_text::kMaxDateText));
}

// Random fields over the whole 32-bit range, and near the calendar, read
// back as the same date in both notations.
TEST(WriteDate, ReadsBackAsTheSameDate)
{
    std::mt19937 rng(2011);
    // The last range, 0 to 119, goes past 99 so that ISO's change to D.M.Y is met often, and the
    // middle one, -5 to 34, brings in small negative fields.
    auto field = [&]() -> std::int32_t {
        switch (rng() % 3) {
        case 0: return static_cast<std::int32_t>(rng());
        case 1: return static_cast<std::int32_t>(rng() % 40) - 5;
        default: return static_cast<std::int32_t>(rng() % 120);
        }
    };
    for (int i = 0; i < 200000; ++i) {
        const Tdmy t{field(), field(), field()};
        for (const Notation n : {Notation::dmy, Notation::iso}) {
            const std::string text = written(t, n);
            // The notation read is left unchecked on purpose of the round trip: a date asked for
            // in ISO may have been written as D.M.Y, and only its fields have to come back.
            const auto r = date_text::read_date(text);
            ASSERT_EQ(r.error, nullptr) << text;
            ASSERT_EQ(r.date, t) << text;
        }
    }
}

}  // namespace
