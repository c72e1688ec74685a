// The text of the avx2 kernel's batch, eight results at a time: the digits
// of numbers below 10^4, the texts of intervals and of dates (of any year
// the batch writes: seven digits at most, or six after a sign) in two
// words of eight bytes a line, and each line's two words joined into the
// sixteen bytes of one store.
//
// As for calendar_lanes.h, each formula of digits has a scalar twin here,
// constexpr, checked by static_asserts over its range (the divisions by a
// multiplication by divides_exactly), and a test checks the vectors against
// the twins and the texts against date_text's.
#pragma once

#include "calendar_lanes.h"
#include "instruction_sets.h"
#include "lane_constants.h"

#include <mdates/compiler.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <cstdint>

namespace text_lanes {

using calendar_lanes::divides_exactly;

// A number x below 100 as its two ASCII digits in 16 bits, the tens first:
// x / 10 is x 6554 / 2^16.
inline constexpr std::uint32_t kTensMultiplier = 6554;
static_assert(divides_exactly(10, kTensMultiplier, 16, 100));

constexpr std::uint32_t two_digits(std::uint32_t x) noexcept
{
    const std::uint32_t tens = x * kTensMultiplier >> 16;
    return (tens | (x - 10 * tens) << 8) + '0' * 0x0101;
}

// A number x below 10^4 as its hundreds in the low 16 bits and the rest in
// the high 16: x / 100 is x 10486 / 2^20.
inline constexpr std::uint32_t kHundredsMultiplier = 10486;
inline constexpr int kHundredsShift = 20;
static_assert(divides_exactly(100, kHundredsMultiplier, kHundredsShift, 10000));

constexpr std::uint32_t hundreds_and_rest(std::uint32_t x) noexcept
{
    const std::uint32_t hundreds = x * kHundredsMultiplier >> kHundredsShift;
    return hundreds | (x - 100 * hundreds) << 16;
}

// A number below 10^4 as four ASCII digits, the thousands first in the
// lowest byte, as they are written.
constexpr std::uint32_t four_digits(std::uint32_t x) noexcept
{
    const std::uint32_t halves = hundreds_and_rest(x);
    return two_digits(halves & 0xffff) | two_digits(halves >> 16) << 16;
}

static_assert([] {
    for (std::uint32_t x = 0; x < 10000; ++x) {
        const std::uint32_t text = four_digits(x);
        for (std::uint32_t k = 0, place = 1000; k < 4; ++k, place /= 10)
            if ((text >> (8 * k) & 0xff) != '0' + x / place % 10) return false;
    }
    return true;
}());

// The digits of a number below 10^8: 1, and one for each power of ten it
// reaches.
constexpr std::uint32_t decimal_digits(std::uint32_t x) noexcept
{
    std::uint32_t digits = 1;
    for (std::uint32_t power = 10; power <= 10000000; power *= 10) digits += x >= power;
    return digits;
}

static_assert([] {
    for (std::uint32_t power = 1; power <= 10000000; power *= 10)
        for (const std::uint32_t x : {power - 1, power, power + 1})
            if (decimal_digits(x) != date_text::detail::decimal_length(x)) return false;
    return decimal_digits(99999999) == 8;
}());

// The interval of dates of the years -9999 to 99999 farthest apart, and
// the ten thousands of a magnitude up to 10^8: x 109951163 / 2^40.
inline constexpr std::int64_t kLongestInterval = mdates::days_between(Tdmy{1, 1, -9999}, Tdmy{31, 12, 99999});
static_assert(kLongestInterval < 100000000);
// The most a negative interval's text may be, its sign and seven digits
// in a word; those past it are long_interval_texts'.
inline constexpr std::int32_t kMostNegativeText = -9999999;
inline constexpr std::uint32_t kTenThousandsMultiplier = 109951163;
inline constexpr int kTenThousandsShift = 40;
static_assert(divides_exactly(10000, kTenThousandsMultiplier, kTenThousandsShift, 100000000));

// The hundred millions of a magnitude below 2^31: x 1441151881 / 2^57.
inline constexpr std::uint32_t kHundredMillionsMultiplier = 1441151881;
inline constexpr int kHundredMillionsShift = 57;
static_assert(divides_exactly(100000000, kHundredMillionsMultiplier, kHundredMillionsShift, std::uint64_t{1} << 31));

// The text of an interval of 10^7 to 2^31 - 1 days either way, longer than
// a word when it has eight digits after a '-' or more than eight: its
// sign and the digits of its hundred millions (none, one or two), then its
// last eight digits, across two words of which the first is full; the line
// feed after them. long_interval_length says how many bytes are in the
// second.
struct TwoWords {
    std::uint64_t first, second;
};

constexpr TwoWords long_interval_words(std::int32_t n) noexcept
{
    const auto magnitude = static_cast<std::uint32_t>(n < 0 ? -n : n);
    const auto top = static_cast<std::uint32_t>(std::uint64_t{magnitude} * kHundredMillionsMultiplier >>
                                                kHundredMillionsShift);
    const std::uint32_t rest = magnitude - 100000000 * top;
    const auto high = static_cast<std::uint32_t>(std::uint64_t{rest} * kTenThousandsMultiplier >> kTenThousandsShift);
    const std::uint64_t eight = four_digits(high) | std::uint64_t{four_digits(rest - 10000 * high)} << 32;
    const std::uint32_t top_length = (top > 0) + (top > 9);
    const int negative = n < 0;
    const std::uint64_t prefix = (two_digits(top) >> (8 * (2 - top_length))) << (8 * negative) | (negative ? '-' : 0);
    const int bits = 8 * (negative + static_cast<int>(top_length));
    return {prefix | eight << bits, (bits == 0 ? 0 : eight >> (64 - bits)) | std::uint64_t{'\n'} << bits};
}

constexpr std::int32_t long_interval_length(std::int32_t n) noexcept
{
    const std::uint32_t magnitude = static_cast<std::uint32_t>(n < 0 ? -n : n);
    return (n < 0) + (magnitude > 99999999) + (magnitude > 999999999) + 1;
}

// Around each power of ten from 10^7, and the ends, either way.
static_assert([] {
    auto as_written = [](std::int32_t n) {
        char text[24] = {};
        char* end = date_text::write_number(text, n);
        *end++ = '\n';
        const TwoWords w = long_interval_words(n);
        for (int k = 0; k < 16; ++k) {
            const std::uint64_t word = k < 8 ? w.first : w.second;
            const int length = k < 8 ? 8 : long_interval_length(n);
            const char want = k < end - text ? text[k] : 0;
            const auto got = static_cast<char>(k % 8 < length ? word >> (8 * (k % 8)) & 0xff : 0);
            if (got != want) return false;
        }
        return end - text == 8 + long_interval_length(n);
    };
    for (const std::int32_t n : {10000000, 10000001, 99999999, 100000000, 100000001, 999999999, 1000000000,
                                 1000000001, 1234567890, 2147483647, 20000000, 305419896})
        if (!as_written(n) || !as_written(-n)) return false;
    return as_written(99999999 + 1) && as_written(-10000000);
}());

// The years of dates the texts write: of seven digits at most, of six
// before 0, as a year and its line feed fill a word. The batch's shifts
// from the years before 10000 reach those of its day numbers, within
// calendar_lanes::kLaneDays of 0; those from later years lie the same days
// from them, and the batch leaves those past kMaxYear.
inline constexpr std::int32_t kMaxYear = 9999999, kMinYear = -999999;
static_assert(calendar_lanes::from_day_number(calendar_lanes::kLaneDays).y <= kMaxYear &&
              calendar_lanes::from_day_number(-calendar_lanes::kLaneDays).y >= kMinYear);

// The digits of a year written with at least `digits`.
constexpr std::int32_t written_digits(std::int32_t y, std::int32_t digits) noexcept
{
    const auto own = static_cast<std::int32_t>(decimal_digits(static_cast<std::uint32_t>(y < 0 ? -y : y)));
    return own > digits ? own : digits;
}

// A year of kMinYear to kMaxYear as date_text::write_year writes it, with
// at least `digits` digits (up to 7; 6 before 0), and then the byte
// `after`, in the low bytes of a word, the first lowest; year_length says
// how many. Its seven digits are those of its ten thousands (the units of
// their hundreds, then the rest's two) and of the rest.
constexpr std::uint64_t year_word(std::int32_t y, std::int32_t digits, char after) noexcept
{
    const auto magnitude = static_cast<std::uint32_t>(y < 0 ? -y : y);
    const auto high = static_cast<std::uint32_t>(std::uint64_t{magnitude} * kTenThousandsMultiplier >> kTenThousandsShift);
    const std::uint32_t halves = hundreds_and_rest(high);
    const std::uint32_t top = two_digits(halves & 0xffff) >> 8 | two_digits(halves >> 16) << 8;
    const std::uint64_t seven = top | std::uint64_t{four_digits(magnitude - 10000 * high)} << 24;
    const std::int32_t length = written_digits(y, digits);
    const int negative = y < 0;
    return (seven >> (8 * (7 - length))) << (8 * negative) | (negative ? std::uint64_t{'-'} : 0) |
           std::uint64_t{static_cast<unsigned char>(after)} << (8 * (negative + length));
}

constexpr std::int32_t year_length(std::int32_t y, std::int32_t digits) noexcept
{
    return (y < 0) + written_digits(y, digits) + 1;
}

// Every year of up to two digits and around each power of ten, either
// way, with each padding: up to seven digits, or six before 0.
static_assert([] {
    // Each year the texts write: of seven digits at most, six before 0.
    auto as_written = [](std::int32_t y, std::int32_t digits) {
        if (written_digits(y, digits) > (y < 0 ? 6 : 7)) return true;
        char text[16] = {};
        char* end = date_text::detail::write_year(text, y, static_cast<std::size_t>(digits));
        *end++ = '!';
        std::uint64_t word = 0;
        for (int k = 0; k < 8; ++k) word |= std::uint64_t{static_cast<unsigned char>(text[k])} << (8 * k);
        return word == year_word(y, digits, '!') && end - text == year_length(y, digits);
    };
    for (std::int32_t digits = 0; digits <= 7; ++digits) {
        for (std::int32_t y = -100; y <= 100; ++y)
            if (!as_written(y, digits)) return false;
        for (std::int32_t power = 1000; power <= 1000000; power *= 10)
            for (const std::int32_t y : {power - 1, power, power + 1, 3 * power + 7})
                if (!as_written(y, digits) || !as_written(-y, digits)) return false;
        for (const std::int32_t y : {kMaxYear, 1234567, 9090909, 1000009, kMinYear})
            if (!as_written(y, digits)) return false;
    }
    return true;
}());

// The padding of a D.M.Y date as read, from the digits of its fields and
// their values: a field of two digits or more has a leading zero when its
// value lies below 10 to the power of its digits less one. One in the day
// or the month gives two-digit days and months; one in the year keeps the
// year's digits (date_text::dmy_format's rule).
inline constexpr std::int32_t kLeadingZeroBelow[8] = {0, 0, 10, 100, 1000, 10000, 100000, 1000000};  // by digits, up to 7

constexpr bool two_digit_fields(std::int32_t day, std::int32_t day_digits, std::int32_t month,
                                std::int32_t month_digits) noexcept
{
    return (day_digits == 2 && day < 10) || (month_digits == 2 && month < 10);
}

constexpr std::int32_t kept_year_digits(std::int32_t year, std::int32_t digits) noexcept
{
    return year < kLeadingZeroBelow[digits] ? digits : 0;
}

// Every field of one or two digits, every year of one to four digits, and
// those of five and six at the edges of a leading zero.
static_assert([] {
    for (std::int32_t dd = 1; dd <= 2; ++dd)
        for (std::int32_t d = 0; d < (dd == 1 ? 10 : 100); ++d)
            for (std::int32_t md = 1; md <= 2; ++md)
                for (std::int32_t m = 0; m < (md == 1 ? 10 : 100); m += md == 1 ? 1 : 7) {
                    const auto f = date_text::dmy_format(static_cast<std::size_t>(dd), dd == 2 && d < 10 ? '0' : '1',
                                                         static_cast<std::size_t>(md), md == 2 && m < 10 ? '0' : '1', 1, '1');
                    if (f.two_digits != two_digit_fields(d, dd, m, md)) return false;
                }
    for (std::int32_t yd = 1, top = 10; yd <= 4; ++yd, top *= 10)
        for (std::int32_t y = 0; y < top; ++y) {
            const char first = y < kLeadingZeroBelow[yd] ? '0' : '1';
            if (date_text::dmy_format(1, '1', 1, '1', static_cast<std::size_t>(yd), first).year_digits !=
                kept_year_digits(y, yd))
                return false;
        }
    for (const std::int32_t y : {0, 1, 9999, 10000, 99999})
        if (date_text::dmy_format(1, '1', 1, '1', 5, y < 10000 ? '0' : '1').year_digits != kept_year_digits(y, 5))
            return false;
    for (const std::int32_t y : {0, 1, 99999, 100000, 999999})
        if (date_text::dmy_format(1, '1', 1, '1', 6, y < 100000 ? '0' : '1').year_digits != kept_year_digits(y, 6))
            return false;
    for (const std::int32_t y : {0, 1, 999999, 1000000, 9999999})
        if (date_text::dmy_format(1, '1', 1, '1', 7, y < 1000000 ? '0' : '1').year_digits != kept_year_digits(y, 7))
            return false;
    return true;
}());

#ifdef MDATES_AVX2
MDATES_BEGIN_AVX2

using lane_constants::bits_of;
using lane_constants::k16;
using lane_constants::k32;
using lane_constants::lanes;

// two_digits, in each 16-bit half of each lane.
MDATES_ALWAYS_INLINE __m256i two_digits_each(__m256i x) noexcept
{
    const __m256i tens = _mm256_mulhi_epu16(x, k16<kTensMultiplier>());
    const __m256i units = _mm256_sub_epi16(x, _mm256_mullo_epi16(tens, k16<10>()));
    return _mm256_add_epi16(_mm256_or_si256(tens, _mm256_slli_epi16(units, 8)), k16<'0' * 0x0101>());
}

// hundreds_and_rest, in each lane.
MDATES_ALWAYS_INLINE __m256i hundreds_and_rest(__m256i x) noexcept
{
    const __m256i hundreds = _mm256_srli_epi32(_mm256_mullo_epi32(x, k32<kHundredsMultiplier>()), kHundredsShift);
    return _mm256_or_si256(hundreds,
                           _mm256_slli_epi32(_mm256_sub_epi32(x, _mm256_mullo_epi16(hundreds, k16<100>())), 16));
}

// four_digits, in each lane: a year's, or the halves of a number of eight
// digits in the two 32-bit lanes of a 64-bit one.
MDATES_ALWAYS_INLINE __m256i four_digits(__m256i x) noexcept
{
    return two_digits_each(hundreds_and_rest(x));
}

// decimal_digits, in each lane, of numbers of up to `most` digits: 1, and
// one for each power of ten reached (a lane of -1 taken away).
template <int most>
MDATES_ALWAYS_INLINE __m256i decimal_digits_each(__m256i x) noexcept
{
    // The constants as k32 loads them: the compiler made each of a set1 in
    // a loop with three instructions.
    static_assert(most >= 2 && most <= 8);
    __m256i reached = _mm256_cmpgt_epi32(x, k32<9>());
    if constexpr (most > 2) reached = _mm256_add_epi32(reached, _mm256_cmpgt_epi32(x, k32<99>()));
    if constexpr (most > 3) reached = _mm256_add_epi32(reached, _mm256_cmpgt_epi32(x, k32<999>()));
    if constexpr (most > 4) reached = _mm256_add_epi32(reached, _mm256_cmpgt_epi32(x, k32<9999>()));
    if constexpr (most > 5) reached = _mm256_add_epi32(reached, _mm256_cmpgt_epi32(x, k32<99999>()));
    if constexpr (most > 6) reached = _mm256_add_epi32(reached, _mm256_cmpgt_epi32(x, k32<999999>()));
    if constexpr (most > 7) reached = _mm256_add_epi32(reached, _mm256_cmpgt_epi32(x, k32<9999999>()));
    return _mm256_sub_epi32(k32<1>(), reached);
}

// Each line's text in two words of eight bytes, of which the first
// `length` bytes are its, for each: for an interval its number and then
// the line feed, for a shift its date's text up to the year and then the
// year and the line feed. The words of lines 0, 1, 4 and 5 are in the
// first vector of each, those of 2, 3, 6 and 7 in the second, as the
// 32-bit halves of eight lines make them (words()); the bytes of a word
// past its text are zeros.
struct Words {
    __m256i a, b;  // of lines 0, 1, 4, 5 and of 2, 3, 6, 7
};

struct Texts {
    Words first, second;
    __m256i first_length, second_length;  // by line
};

// Words from their low and high halves, by line.
MDATES_ALWAYS_INLINE Words words(__m256i low, __m256i high) noexcept
{
    return {_mm256_unpacklo_epi32(low, high), _mm256_unpackhi_epi32(low, high)};
}

// An interval's word from the halves of its number, the bits of its
// leading zeros and of its sign, and its sign.
MDATES_ALWAYS_INLINE __m256i interval_word(__m256i halves, __m256i zeros, __m256i sign_bits,
                                           __m256i sign) noexcept
{
    return _mm256_or_si256(_mm256_sllv_epi64(_mm256_srlv_epi64(four_digits(halves), zeros), sign_bits), sign);
}

// The texts of intervals: the number, after a '-' when it is negative,
// with no leading zero (date_text::write_number's text). An interval of
// dates of the years -9999 to 99999 has at most eight digits
// (kLongestInterval), which fit a word, and with a sign when it has at
// most seven (kMostNegativeText); longer ones are long_interval_texts'.
MDATES_ALWAYS_INLINE Texts interval_texts(__m256i n) noexcept
{
    const __m256i magnitude = _mm256_abs_epi32(n);
    const __m256i high = calendar_lanes::multiply_high<kTenThousandsShift>(magnitude, kTenThousandsMultiplier);
    const __m256i low = _mm256_sub_epi32(magnitude, _mm256_mullo_epi32(high, k32<10000>()));
    const __m256i length = decimal_digits_each<8>(magnitude);
    const __m256i negative = _mm256_srli_epi32(n, 31);
    // By line, in 32 bits: the bits of the leading zeros, those of the
    // sign, and the sign.
    const __m256i zeros = _mm256_slli_epi32(_mm256_sub_epi32(k32<8>(), length), 3);
    const __m256i sign_bits = _mm256_slli_epi32(negative, 3);
    const __m256i sign = _mm256_and_si256(_mm256_sub_epi32(_mm256_setzero_si256(), negative), k32<'-'>());
    const __m256i none = _mm256_setzero_si256();
    const Words halves = words(high, low);
    const Words zero_words = words(zeros, none), sign_bit_words = words(sign_bits, none),
                sign_words = words(sign, none);
    Texts t;
    t.first = {interval_word(halves.a, zero_words.a, sign_bit_words.a, sign_words.a),
               interval_word(halves.b, zero_words.b, sign_bit_words.b, sign_words.b)};
    const __m256i newline = _mm256_set1_epi64x('\n');
    t.second = {newline, newline};
    t.first_length = _mm256_add_epi32(length, negative);
    t.second_length = k32<1>();
    return t;
}

// long_interval_words and long_interval_length, in each lane, as Texts:
// for lanes of 10^7 to 2^31 - 1 either way.
MDATES_ALWAYS_INLINE Texts long_interval_texts(__m256i n) noexcept
{
    const __m256i magnitude = _mm256_abs_epi32(n);
    const __m256i top = calendar_lanes::multiply_high<kHundredMillionsShift>(magnitude, kHundredMillionsMultiplier);
    const __m256i rest = _mm256_sub_epi32(magnitude, _mm256_mullo_epi32(top, k32<100000000>()));
    const __m256i high = calendar_lanes::multiply_high<kTenThousandsShift>(rest, kTenThousandsMultiplier);
    const __m256i low = _mm256_sub_epi32(rest, _mm256_mullo_epi32(high, k32<10000>()));
    const Words eight = words(four_digits(high), four_digits(low));
    const __m256i none = _mm256_setzero_si256();
    const __m256i negative = _mm256_srli_epi32(n, 31);
    // The digits of the hundred millions: 0, 1 or 2 (lanes of -1 taken away).
    const __m256i top_length = _mm256_sub_epi32(none, _mm256_add_epi32(_mm256_cmpgt_epi32(top, none),
                                                                       _mm256_cmpgt_epi32(top, k32<9>())));
    const __m256i top_text = _mm256_srlv_epi32(_mm256_and_si256(two_digits_each(top), k32<0xffff>()),
                                               _mm256_slli_epi32(_mm256_sub_epi32(k32<2>(), top_length), 3));
    const __m256i sign = _mm256_and_si256(_mm256_sub_epi32(none, negative), k32<'-'>());
    const __m256i prefix = _mm256_or_si256(_mm256_sllv_epi32(top_text, _mm256_slli_epi32(negative, 3)), sign);
    const __m256i prefix_length = _mm256_add_epi32(negative, top_length);
    const __m256i bits = _mm256_slli_epi32(prefix_length, 3);
    const Words prefixes = words(prefix, none), shifts = words(bits, none),
                backs = words(_mm256_sub_epi32(k32<64>(), bits), none);
    const __m256i newline = _mm256_set1_epi64x('\n');
    Texts t;
    t.first = {_mm256_or_si256(prefixes.a, _mm256_sllv_epi64(eight.a, shifts.a)),
               _mm256_or_si256(prefixes.b, _mm256_sllv_epi64(eight.b, shifts.b))};
    t.second = {_mm256_or_si256(_mm256_srlv_epi64(eight.a, backs.a), _mm256_sllv_epi64(newline, shifts.a)),
                _mm256_or_si256(_mm256_srlv_epi64(eight.b, backs.b), _mm256_sllv_epi64(newline, shifts.b))};
    t.first_length = k32<8>();
    t.second_length = _mm256_add_epi32(prefix_length, k32<1>());
    return t;
}

// A year's word from its seven digits, the bits of those dropped, the bits
// of its sign and its sign, and the byte after it and its place.
MDATES_ALWAYS_INLINE __m256i year_word(__m256i seven, __m256i dropped, __m256i sign_bits, __m256i sign, __m256i after,
                                       __m256i after_bits) noexcept
{
    return _mm256_or_si256(_mm256_or_si256(_mm256_sllv_epi64(_mm256_srlv_epi64(seven, dropped), sign_bits), sign),
                           _mm256_sllv_epi64(after, after_bits));
}

// year_word and year_length, in each lane, the words in the order of
// words(); digits lanes of 0 to 7.
MDATES_ALWAYS_INLINE Words year_words(__m256i year, __m256i digits, __m256i after, __m256i& length) noexcept
{
    const __m256i magnitude = _mm256_abs_epi32(year);
    const __m256i high = calendar_lanes::multiply_high<kTenThousandsShift>(magnitude, kTenThousandsMultiplier);
    const __m256i rest = four_digits(_mm256_sub_epi32(magnitude, _mm256_mullo_epi32(high, k32<10000>())));
    // The seven digits: those of the ten thousands (of their hundreds, as
    // two digits, the second), then the rest's four.
    const __m256i top = _mm256_srli_epi32(two_digits_each(hundreds_and_rest(high)), 8);
    const Words seven = words(_mm256_or_si256(top, _mm256_slli_epi32(rest, 24)), _mm256_srli_epi32(rest, 8));
    const __m256i kept = _mm256_max_epi32(decimal_digits_each<7>(magnitude), digits);
    const __m256i negative = _mm256_srli_epi32(year, 31);
    const __m256i none = _mm256_setzero_si256();
    const Words dropped = words(_mm256_slli_epi32(_mm256_sub_epi32(k32<7>(), kept), 3), none);
    const Words sign_bits = words(_mm256_slli_epi32(negative, 3), none);
    const Words sign = words(_mm256_and_si256(_mm256_sub_epi32(none, negative), k32<'-'>()), none);
    const Words after_bits = words(_mm256_slli_epi32(_mm256_add_epi32(kept, negative), 3), none);
    const Words afters = words(after, none);
    length = _mm256_add_epi32(_mm256_add_epi32(kept, negative), k32<1>());
    return {year_word(seven.a, dropped.a, sign_bits.a, sign.a, afters.a, after_bits.a),
            year_word(seven.b, dropped.b, sign_bits.b, sign.b, afters.b, after_bits.b)};
}

// Lanes of -1 where the year has four digits as it is, 1000 to 9999.
MDATES_ALWAYS_INLINE __m256i four_digit_years(__m256i year) noexcept
{
    const __m256i above = _mm256_sub_epi32(year, k32<1000>());
    return _mm256_cmpeq_epi32(_mm256_min_epu32(above, k32<8999>()), above);
}

// The padding of the first dates of the lines (two_digit_fields and
// kept_year_digits, in each lane), by the batch from the digits of their
// fields.
struct Padding {
    __m256i two_digits;   // lanes of -1
    __m256i year_digits;  // at least as many in the year, or 0
};

// The digits of the dates of shifts, the tens first: the day's two and
// the month's two in the low 16 bits of their lanes, and the year's four.
struct DateDigits {
    __m256i day, month, year;
};

MDATES_ALWAYS_INLINE DateDigits date_digits(const calendar_lanes::Dates& t) noexcept
{
    const __m256i day_month = two_digits_each(_mm256_or_si256(t.day, _mm256_slli_epi32(t.month, 16)));
    return {_mm256_and_si256(day_month, k32<0xffff>()), _mm256_srli_epi32(day_month, 16),
            four_digits(t.year)};
}

// The texts of D.M.Y dates of the years 0 to 9999 (the others are written
// apart): the day and '.', the month and '.'; then the year, with at least
// the digits it was read with, and the line feed.
MDATES_ALWAYS_INLINE Texts dmy_texts(const calendar_lanes::Dates& t, const DateDigits& digits,
                                     const Padding& padding) noexcept
{
    const __m256i one = k32<1>(), eight = k32<8>(), thirty_two = k32<32>();
    const __m256i dot = k32<'.'>(), newline = k32<'\n'>();
    const __m256i two = padding.two_digits;
    const __m256i day_length = _mm256_sub_epi32(one, _mm256_or_si256(two, _mm256_cmpgt_epi32(t.day, k32<9>())));
    const __m256i month_length =
        _mm256_sub_epi32(one, _mm256_or_si256(two, _mm256_cmpgt_epi32(t.month, k32<9>())));
    const __m256i day_bits = _mm256_slli_epi32(day_length, 3), month_bits = _mm256_slli_epi32(month_length, 3);
    const __m256i sixteen = k32<16>();
    const __m256i day_dot = _mm256_or_si256(_mm256_srlv_epi32(digits.day, _mm256_sub_epi32(sixteen, day_bits)),
                                            _mm256_sllv_epi32(dot, day_bits));
    const __m256i month_dot = _mm256_or_si256(
        _mm256_srlv_epi32(digits.month, _mm256_sub_epi32(sixteen, month_bits)), _mm256_sllv_epi32(dot, month_bits));
    const __m256i day_dot_bits = _mm256_add_epi32(day_bits, eight);
    Texts texts;
    texts.first = words(_mm256_or_si256(day_dot, _mm256_sllv_epi32(month_dot, day_dot_bits)),
                        _mm256_srlv_epi32(month_dot, _mm256_sub_epi32(thirty_two, day_dot_bits)));
    texts.first_length = _mm256_add_epi32(_mm256_add_epi32(day_length, month_length), k32<2>());
    if (bits_of(_mm256_andnot_si256(_mm256_cmpgt_epi32(padding.year_digits, k32<4>()), four_digit_years(t.year))) ==
        (1u << 8) - 1) [[likely]] {
        // Years of four digits, which no padding but one of five or six lengthens.
        texts.second = words(digits.year, newline);
        texts.second_length = k32<5>();
        return texts;
    }
    texts.second = year_words(t.year, padding.year_digits, newline, texts.second_length);
    return texts;
}

// The texts of ISO dates, their years of at least four digits or as many
// as year_digits: for years of 0 to 9999 with no more, "YYYY-MM-", then
// "DD" and the line feed; for the others, the year and its '-', then
// "MM-DD" and the line feed.
MDATES_ALWAYS_INLINE Texts iso_texts(const calendar_lanes::Dates& t, const DateDigits& digits,
                                     __m256i year_digits) noexcept
{
    Texts texts;
    const __m256i four = _mm256_andnot_si256(_mm256_cmpgt_epi32(year_digits, k32<4>()),
                                             _mm256_cmpeq_epi32(_mm256_min_epu32(t.year, k32<9999>()), t.year));
    if (bits_of(four) == (1u << 8) - 1) [[likely]] {
        texts.first = words(digits.year, _mm256_or_si256(k32<'-' | '-' << 24>(), _mm256_slli_epi32(digits.month, 8)));
        texts.second = words(_mm256_or_si256(digits.day, k32<'\n' << 16>()), _mm256_setzero_si256());
        texts.first_length = k32<8>();
        texts.second_length = k32<3>();
        return texts;
    }
    texts.first = year_words(t.year, _mm256_max_epi32(year_digits, k32<4>()), k32<'-'>(), texts.first_length);
    texts.second = words(_mm256_or_si256(_mm256_or_si256(digits.month, k32<'-' << 16>()), _mm256_slli_epi32(digits.day, 24)),
                         _mm256_or_si256(_mm256_srli_epi32(digits.day, 8), k32<'\n' << 8>()));
    texts.second_length = k32<6>();
    return texts;
}

// Each line's text from a or from b, by its lanes.
MDATES_ALWAYS_INLINE Texts blend(const Texts& a, const Texts& b, __m256i b_lanes) noexcept
{
    const Words by_word = words(b_lanes, b_lanes);
    Texts t;
    t.first = {_mm256_blendv_epi8(a.first.a, b.first.a, by_word.a), _mm256_blendv_epi8(a.first.b, b.first.b, by_word.b)};
    t.second = {_mm256_blendv_epi8(a.second.a, b.second.a, by_word.a),
                _mm256_blendv_epi8(a.second.b, b.second.b, by_word.b)};
    t.first_length = _mm256_blendv_epi8(a.first_length, b.first_length, b_lanes);
    t.second_length = _mm256_blendv_epi8(a.second_length, b.second_length, b_lanes);
    return t;
}

// Each line's text in 16 bytes, of which the first `length` are its: the
// two words of Texts joined where the text of the first ends, so that a
// line is one store. Lines j and j + 4 are in the halves of pair j.
struct LineTexts {
    __m256i pair0, pair1, pair2, pair3;
    __m256i length;  // by line
};

// The lines of one vector of each of Texts's words, whose first texts
// have `bits` bits: its first and third lines into `even`, its second and
// fourth into `odd`. The bytes of a word past its text are zeros.
MDATES_ALWAYS_INLINE void join(__m256i first, __m256i second, __m256i bits, __m256i& even, __m256i& odd) noexcept
{
    const __m256i low = _mm256_or_si256(first, _mm256_sllv_epi64(second, bits));
    const __m256i high = _mm256_srlv_epi64(second, _mm256_sub_epi64(lanes<std::int64_t, 64>(), bits));
    even = _mm256_unpacklo_epi64(low, high);
    odd = _mm256_unpackhi_epi64(low, high);
}

MDATES_ALWAYS_INLINE LineTexts joined(const Texts& t) noexcept
{
    const Words bits = words(_mm256_slli_epi32(t.first_length, 3), _mm256_setzero_si256());
    LineTexts j;
    join(t.first.a, t.second.a, bits.a, j.pair0, j.pair1);
    join(t.first.b, t.second.b, bits.b, j.pair2, j.pair3);
    j.length = _mm256_add_epi32(t.first_length, t.second_length);
    return j;
}

MDATES_END_AVX2
#endif

}  // namespace text_lanes
