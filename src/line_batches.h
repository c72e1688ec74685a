// Eight lines of the table of shapes (line_shapes.h) answered together,
// for processors with AVX2. Each line is read as the table reads it, into
// its eight numbers; the eight lines' numbers are then turned around, so
// that one vector holds a field of all of them, and the calendar's checks,
// the day numbers, the dates of the shifts and the digits of the results
// are computed for the eight lines at once. Each line's text is then put
// together from those digits and stored in one write of 16 bytes. Reading
// a batch (read()) and answering it (answer()) are apart, so that the
// caller reads the next batch before it answers this one.
//
// The lines are answered in order up to the first one the batch does not
// take: a line of no shape of the table, a date off the calendar; that
// line and those after it are left to the caller, which answers the next
// one by the path of a single line. Where the batch answers, it gives the
// text of that path (tested against the general path, and fuzzed). Not for
// lenient settings, whose results the batch does not know.
#pragma once

#include "line_masks.h"
#include "line_shapes.h"
#include "operation.h"
#include "result_text.h"

#include <mdates/compiler.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

#ifdef MDATES_AVX2

namespace line_batches {

inline constexpr unsigned kLines = 8;
// Room for the results of a batch and their line feeds, with the bytes a
// wide write may leave past the last of them.
inline constexpr std::size_t kRoom = kLines * (operation::kMaxResult + 1) + 16;

namespace detail {

using line_shapes::Shape;

// The eight lines as read: for each its numbers in the table's places
// (day, month, year's hundreds and units of the first date, then those of
// the second, or the COUNT's three pairs of digits and its sign), and a
// word of what else the batch needs of it.
struct Read {
    alignas(32) std::int16_t numbers[kLines][8];
    // The shape's word (line_shapes::Shape), and 0 where the line has the
    // shape's key and separators (its sign is checked by taken_lines()).
    // Each loaded as one vector: that it waits for the eight stores costs
    // less than making it of eight registers.
    alignas(32) std::uint32_t word[kLines];
    alignas(32) std::uint32_t wrong[kLines];
};

// Line i, of `length` bytes before its line feed at p, as
// line_shapes::answer reads it.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE void read_line(const line_shapes::Table& shapes, const char* p,
                                                      std::uint32_t length, Read& read, unsigned i) noexcept
{
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i v = _mm256_sub_epi8(x, _mm256_set1_epi8('0'));
    const auto others = static_cast<std::uint32_t>(
        _mm256_movemask_epi8(_mm256_cmpeq_epi8(_mm256_max_epu8(v, _mm256_set1_epi8(10)), v)));  // no digit
    const std::uint32_t key = _bzhi_u32(others, length + 1);  // up to the line feed
    std::uint32_t other;  // 0 where the slot's key is the line's
    const Shape& shape = shapes.at_home(key, other);

    const __m256i tabs = _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\t'));
    const __m256i blanked = _mm256_blendv_epi8(x, _mm256_set1_epi8(' '), tabs);
    const auto same = static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_cmpeq_epi8(blanked, _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.separators)))));
    // A line of 32 bytes or more before its line feed has a key of every
    // byte; a shape whose key it is has a line feed among them, which the
    // line has not: no such line is taken. A COUNT's sign is checked with
    // the other lines' (taken_lines()).
    read.wrong[i] = other | (shape.separator_bits & ~same);

    // Each half of the line gathered by its half of the shuffle, into the
    // same places.
    const __m256i halves =
        _mm256_shuffle_epi8(v, _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.gather_low)));
    const __m128i gathered = _mm_or_si128(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
    _mm_store_si128(reinterpret_cast<__m128i*>(read.numbers[i]),
                    _mm_maddubs_epi16(gathered, _mm_set1_epi16(0x010a)));  // 10 a + b, for digits a b
    read.word[i] = shape.word;
}

// Vectors of one value in every lane, for the arithmetic of a batch. g++
// builds each such constant from a register, with three instructions at
// every use; read from memory through an instruction whose result it
// cannot know, a constant costs one. Other compilers take it as they will.
template <class T, T v>
struct Lanes {
    struct Array {
        alignas(32) T lanes[32 / sizeof(T)];
    };
    static constexpr Array make() noexcept
    {
        Array a{};
        for (T& x : a.lanes) x = v;
        return a;
    }
    static constexpr Array array = make();
};

template <class T, T v>
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i lanes() noexcept
{
#if defined(__GNUC__) && !defined(__clang__)
    __m256i x;
    asm("vmovdqa %1, %0" : "=x"(x) : "m"(Lanes<T, v>::array));
    return x;
#else
    return _mm256_load_si256(reinterpret_cast<const __m256i*>(Lanes<T, v>::array.lanes));
#endif
}

template <std::int32_t v>
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i k32() noexcept
{
    return lanes<std::int32_t, v>();
}

template <std::int16_t v>
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i k16() noexcept
{
    return lanes<std::int16_t, v>();
}

// The numbers' fields, each for the eight lines, in 32-bit lanes.
struct Fields {
    __m256i day, month, year;  // of the first date
    __m256i other_day, other_month, other_year, count;
    __m256i sign;  // of the COUNT, as line_shapes::kPlus or kMinus where there is one
    __m256i word, wrong;  // as Read has them
};

// Lines i and i + 4 as read, in the halves of a vector.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i rows(const Read& read, unsigned i) noexcept
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(read.numbers[i]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(read.numbers[i + 4])), 1);
}

MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE Fields fields(const Read& read) noexcept
{
    // The numbers as four 32-bit pairs a line, turned around in the halves
    // of the vectors of lines i and i + 4: pair k of every line, in order,
    // in ck. Each holds its first number in the low 16 bits.
    const __m256i r0 = rows(read, 0), r1 = rows(read, 1), r2 = rows(read, 2), r3 = rows(read, 3);
    const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpackhi_epi32(r0, r1);
    const __m256i t2 = _mm256_unpacklo_epi32(r2, r3), t3 = _mm256_unpackhi_epi32(r2, r3);
    const __m256i c0 = _mm256_unpacklo_epi64(t0, t2), c1 = _mm256_unpackhi_epi64(t0, t2);
    const __m256i c2 = _mm256_unpacklo_epi64(t1, t3), c3 = _mm256_unpackhi_epi64(t1, t3);
    const __m256i low = k32<0xffff>();
    // A pair of two pairs of digits as one number: 100 a + b.
    const __m256i hundred_one = k32<100 | 1 << 16>();
    Fields f;
    f.word = _mm256_load_si256(reinterpret_cast<const __m256i*>(read.word));
    f.wrong = _mm256_load_si256(reinterpret_cast<const __m256i*>(read.wrong));
    f.day = _mm256_and_si256(c0, low);
    f.month = _mm256_srli_epi32(c0, 16);
    f.year = _mm256_madd_epi16(c1, hundred_one);
    f.other_day = _mm256_and_si256(c2, low);
    f.other_month = _mm256_srli_epi32(c2, 16);
    f.other_year = _mm256_madd_epi16(c3, hundred_one);
    // Or the COUNT's three pairs, and its sign.
    const __m256i count = _mm256_add_epi32(_mm256_madd_epi16(c2, k32<10000 | 100 << 16>()), _mm256_and_si256(c3, low));
    f.sign = _mm256_srli_epi32(c3, 16);
    const __m256i negative = _mm256_cmpeq_epi32(f.sign, k32<line_shapes::kMinus>());
    f.count = _mm256_sub_epi32(_mm256_xor_si256(count, negative), negative);
    return f;
}

MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE std::uint32_t bits_of(__m256i lanes) noexcept
{
    return static_cast<std::uint32_t>(_mm256_movemask_ps(_mm256_castsi256_ps(lanes)));
}

// The lines taken, as bits: those with their shape's key and separators
// whose COUNT's sign, where their shape has one, is a '+' or a '-'.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE std::uint32_t taken_lines(const Fields& f) noexcept
{
    const __m256i right = _mm256_or_si256(_mm256_cmpeq_epi32(f.sign, k32<line_shapes::kPlus>()),
                                          _mm256_cmpeq_epi32(f.sign, k32<line_shapes::kMinus>()));
    const __m256i wrong_sign = _mm256_andnot_si256(right, _mm256_slli_epi32(f.word, 31 - 28));  // kSigned at the top
    static_assert(line_shapes::kSigned == 1u << 28);
    return bits_of(_mm256_andnot_si256(wrong_sign, _mm256_cmpeq_epi32(f.wrong, _mm256_setzero_si256())));
}

// Lanes of dates of the calendar, of years 0 to 9999 and fields below 100.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i on_calendar(__m256i d, __m256i m, __m256i y) noexcept
{
    // The day after each month's last, by a byte shuffle of the month's
    // low byte (its other bytes are 0, which gives 0): February's of a
    // common year, and 0 for month 0 and for 13 to 15. Months from 16 on
    // would be taken for their low four bits: they are told apart by 13.
    const __m256i ends = _mm256_setr_epi8(0, 32, 29, 32, 31, 32, 31, 32, 32, 31, 32, 31, 32, 0, 0, 0,  //
                                          0, 32, 29, 32, 31, 32, 31, 32, 32, 31, 32, 31, 32, 0, 0, 0);
    const __m256i leap_february = _mm256_and_si256(_mm256_cmpeq_epi32(m, k32<2>()),
                                                   _mm256_cmpeq_epi32(_mm256_and_si256(y, k32<3>()), _mm256_setzero_si256()));
    const __m256i end = _mm256_sub_epi32(_mm256_shuffle_epi8(ends, m), leap_february);
    return _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(end, d), _mm256_cmpgt_epi32(d, _mm256_setzero_si256())),
                            _mm256_cmpgt_epi32(k32<13>(), m));
}

// The days before a month of a year from March, month 0 being March:
// floor((153 m + 2) / 5), as (979 m + 19) / 32 gives it for m of 0 to 11.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i days_before(__m256i march_month) noexcept
{
    return _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(march_month, k32<979>()),
                                              k32<19>()),
                             5);
}

// A day number of a date of the calendar, 1 on 1 March of year 0, counted
// in years from March: January and February are the last months of the
// year before. Every fourth such year ends in a leap day.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i day_number(__m256i d, __m256i m, __m256i y) noexcept
{
    const __m256i early = _mm256_cmpgt_epi32(k32<3>(), m);  // January, February: -1
    const __m256i years = _mm256_add_epi32(y, early);
    const __m256i month = _mm256_add_epi32(_mm256_sub_epi32(m, k32<3>()),
                                           _mm256_and_si256(early, k32<12>()));
    const __m256i days = _mm256_add_epi32(_mm256_mullo_epi32(years, k32<365>()), _mm256_srai_epi32(years, 2));
    return _mm256_add_epi32(_mm256_add_epi32(days, days_before(month)), d);
}

// The high part of each lane times a 32-bit constant, shifted right by s
// of 32 to 63: a division by a constant, for lanes below 2^31.
template <int s>
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i multiply_high(__m256i x, std::uint32_t multiplier) noexcept
{
    const __m256i k = _mm256_set1_epi32(static_cast<std::int32_t>(multiplier));
    const __m256i even = _mm256_srli_epi64(_mm256_mul_epu32(x, k), s);
    const __m256i odd = _mm256_slli_epi64(_mm256_srli_epi64(_mm256_mul_epu32(_mm256_srli_epi64(x, 32), k), s), 32);
    return _mm256_blend_epi32(even, odd, 0xaa);
}

struct Dates {
    __m256i day, month, year;
};

// The dates of day numbers (as day_number counts them) within 10^8 days
// of 0. The days are counted from a year -400000, so that they stay
// positive, in 4-year cycles of 1461 days; four times the day plus 3,
// divided by 1461, gives the year, and the rest the day in it.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE Dates from_day_number(__m256i z) noexcept
{
    constexpr std::int32_t kYears = 400000;
    constexpr std::int32_t kDays = kYears / 4 * 1461;
    const __m256i n = _mm256_add_epi32(_mm256_slli_epi32(_mm256_add_epi32(z, k32<kDays - 1>()), 2),
                                       k32<3>());  // below 2^31 for |z| < 1.4 10^8
    const __m256i years = multiply_high<41>(n, 1505149388);  // n / 1461, exact below 6.9 10^9
    const __m256i day = _mm256_srli_epi32(_mm256_sub_epi32(n, _mm256_mullo_epi32(years, k32<1461>())), 2);
    // The month from March: (5 day + 2) / 153, as (535 day + 331) / 2^14
    // gives it for days 0 to 365.
    const __m256i month =
        _mm256_srli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(day, k32<535>()), k32<331>()), 14);
    Dates t;
    t.day = _mm256_add_epi32(_mm256_sub_epi32(day, days_before(month)), k32<1>());
    const __m256i next_year = _mm256_cmpgt_epi32(month, k32<9>());  // January, February: -1
    t.month = _mm256_add_epi32(month, _mm256_sub_epi32(k32<3>(), _mm256_and_si256(next_year, k32<12>())));
    t.year = _mm256_sub_epi32(_mm256_sub_epi32(years, k32<kYears>()), next_year);
    return t;
}

// Two numbers below 100 in the halves of each lane, as two pairs of
// ASCII digits, the tens first.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i two_digits_each(__m256i x) noexcept
{
    const __m256i tens = _mm256_mulhi_epu16(x, k16<6554>());  // x / 10, for x below 100
    const __m256i units = _mm256_sub_epi16(x, _mm256_mullo_epi16(tens, k16<10>()));
    return _mm256_add_epi16(_mm256_or_si256(tens, _mm256_slli_epi16(units, 8)), k16<'0' * 0x0101>());
}

// Numbers below 10^4 in 32-bit lanes as their hundreds in the low 16 bits
// and the rest in the high 16: two numbers below 100 each, for
// two_digits_each.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i hundreds_and_rest(__m256i x) noexcept
{
    const __m256i hundreds = _mm256_srli_epi32(_mm256_mullo_epi32(x, k32<10486>()), 20);
    return _mm256_or_si256(hundreds,
                           _mm256_slli_epi32(_mm256_sub_epi32(x, _mm256_mullo_epi16(hundreds, k16<100>())), 16));
}

// Numbers below 10^4 in 32-bit lanes as four ASCII digits each, the
// thousands first: a year's, or the halves of a number of eight digits
// (as date_text's eight_digits) in the two lanes of 64 bits.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i four_digits(__m256i x) noexcept
{
    return two_digits_each(hundreds_and_rest(x));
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
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE Words words(__m256i low, __m256i high) noexcept
{
    return {_mm256_unpacklo_epi32(low, high), _mm256_unpackhi_epi32(low, high)};
}

// An interval's word from the halves of its number, the bits of its
// leading zeros and of its sign, and its sign.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i interval_word(__m256i halves, __m256i zeros, __m256i sign_bits,
                                                             __m256i sign) noexcept
{
    return _mm256_or_si256(_mm256_sllv_epi64(_mm256_srlv_epi64(four_digits(halves), zeros), sign_bits), sign);
}

// The texts of intervals: the number, after a '-' when it is negative,
// with no leading zero. An interval of dates of the years 0 to 9999 is
// below 3.7 10^6 either way: seven digits, and the sign, in a word.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE Texts interval_texts(__m256i n) noexcept
{
    const __m256i magnitude = _mm256_abs_epi32(n);
    const __m256i high = multiply_high<40>(magnitude, 109951163);  // magnitude / 10000
    const __m256i low = _mm256_sub_epi32(magnitude, _mm256_mullo_epi32(high, k32<10000>()));
    // 1 and a digit for each power of ten it reaches.
    const __m256i length = _mm256_sub_epi32(
        _mm256_sub_epi32(_mm256_sub_epi32(k32<1>(), _mm256_cmpgt_epi32(magnitude, k32<9>())),
                         _mm256_add_epi32(_mm256_cmpgt_epi32(magnitude, k32<99>()), _mm256_cmpgt_epi32(magnitude, k32<999>()))),
        _mm256_add_epi32(_mm256_add_epi32(_mm256_cmpgt_epi32(magnitude, k32<9999>()), _mm256_cmpgt_epi32(magnitude, k32<99999>())),
                         _mm256_add_epi32(_mm256_cmpgt_epi32(magnitude, k32<999999>()),
                                          _mm256_cmpgt_epi32(magnitude, k32<9999999>()))));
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

// The padding of the first dates of the lines, from the digits of their
// fields, by the rule of date_text::dmy_format: a field of two digits or
// more has a leading zero when its value lies below 10 to the power of
// its digits less one; one in the day or the month gives two-digit days
// and months, one in the year keeps the year's digits.
struct Padding {
    __m256i two_digits;   // lanes of -1
    __m256i year_digits;  // at least as many in the year, or 0
};

MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE Padding padding(const Fields& f) noexcept
{
    using namespace line_shapes;
    const __m256i day = _mm256_and_si256(_mm256_srli_epi32(f.word, kDayDigits), k32<3>());
    const __m256i month = _mm256_and_si256(_mm256_srli_epi32(f.word, kMonthDigits), k32<3>());
    const __m256i year = _mm256_and_si256(_mm256_srli_epi32(f.word, kYearDigits), k32<7>());
    const __m256i two = k32<2>(), ten = k32<10>();
    Padding p;
    p.two_digits = _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi32(day, two), _mm256_cmpgt_epi32(ten, f.day)),
                                   _mm256_and_si256(_mm256_cmpeq_epi32(month, two), _mm256_cmpgt_epi32(ten, f.month)));
    const __m256i below = _mm256_permutevar8x32_epi32(_mm256_setr_epi32(0, 0, 10, 100, 1000, 0, 0, 0), year);
    p.year_digits = _mm256_and_si256(_mm256_cmpgt_epi32(below, f.year), year);
    return p;
}

// The digits of the dates of shifts, the tens first: the day's two and
// the month's two in the low 16 bits of their lanes, and the year's four.
struct DateDigits {
    __m256i day, month, year;
};

MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE DateDigits date_digits(const Dates& t) noexcept
{
    const __m256i day_month = two_digits_each(_mm256_or_si256(t.day, _mm256_slli_epi32(t.month, 16)));
    return {_mm256_and_si256(day_month, k32<0xffff>()), _mm256_srli_epi32(day_month, 16),
            four_digits(t.year)};
}

// The texts of D.M.Y dates of the years 0 to 9999 (the others are written
// apart): the day and '.', the month and '.'; then the year, with at least
// the digits it was read with, and the line feed.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE Texts dmy_texts(const Dates& t, const DateDigits& digits,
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
    if (bits_of(_mm256_cmpgt_epi32(k32<1000>(), t.year)) == 0) [[likely]] {
        // Years of four digits, which no padding lengthens.
        texts.second = words(digits.year, newline);
        texts.second_length = k32<5>();
        return texts;
    }
    const __m256i year_length = _mm256_max_epi32(
        padding.year_digits,
        _mm256_sub_epi32(one, _mm256_add_epi32(_mm256_add_epi32(_mm256_cmpgt_epi32(t.year, k32<9>()),
                                                                _mm256_cmpgt_epi32(t.year, k32<99>())),
                                               _mm256_cmpgt_epi32(t.year, k32<999>()))));
    const __m256i year_bits = _mm256_slli_epi32(year_length, 3);
    texts.second = words(_mm256_or_si256(_mm256_srlv_epi32(digits.year, _mm256_sub_epi32(thirty_two, year_bits)),
                                         _mm256_sllv_epi32(newline, year_bits)),
                         _mm256_srlv_epi32(newline, _mm256_sub_epi32(thirty_two, year_bits)));  // the line feed past four
    texts.second_length = _mm256_add_epi32(year_length, one);
    return texts;
}

// The texts of YYYY-MM-DD dates of the years 0 to 9999: "YYYY-MM-", then
// "DD" and the line feed.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE Texts iso_texts(const DateDigits& digits) noexcept
{
    Texts texts;
    texts.first = words(digits.year, _mm256_or_si256(k32<'-' | '-' << 24>(), _mm256_slli_epi32(digits.month, 8)));
    texts.second = words(_mm256_or_si256(digits.day, k32<'\n' << 16>()), _mm256_setzero_si256());
    texts.first_length = k32<8>();
    texts.second_length = k32<3>();
    return texts;
}

// Each line's text from a or from b, by its lanes.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE Texts blend(const Texts& a, const Texts& b, __m256i b_lanes) noexcept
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
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE void join(__m256i first, __m256i second, __m256i bits, __m256i& even,
                                                 __m256i& odd) noexcept
{
    const __m256i low = _mm256_or_si256(first, _mm256_sllv_epi64(second, bits));
    const __m256i high = _mm256_srlv_epi64(second, _mm256_sub_epi64(lanes<std::int64_t, 64>(), bits));
    even = _mm256_unpacklo_epi64(low, high);
    odd = _mm256_unpackhi_epi64(low, high);
}

MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE LineTexts joined(const Texts& t) noexcept
{
    const Words bits = words(_mm256_slli_epi32(t.first_length, 3), _mm256_setzero_si256());
    LineTexts j;
    join(t.first.a, t.second.a, bits.a, j.pair0, j.pair1);
    join(t.first.b, t.second.b, bits.b, j.pair2, j.pair3);
    j.length = _mm256_add_epi32(t.first_length, t.second_length);
    return j;
}

// What the batch leaves to the writing: the dates written apart.
struct Results {
    alignas(32) std::int32_t day[kLines];
    alignas(32) std::int32_t month[kLines];
    alignas(32) std::int32_t year[kLines];
    alignas(32) std::int32_t two_digits[kLines];
    alignas(32) std::int32_t year_digits[kLines];
    std::uint32_t apart = 0;  // bit i: line i's date is written by date_text::write_date
};

MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE void store(void* to, __m256i x) noexcept
{
    _mm256_store_si256(static_cast<__m256i*>(to), x);
}

// The intervals' texts, and the lanes whose second dates are on the
// calendar.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m256i intervals(const Fields& f, __m256i first,
                                                         const operation::Settings& settings, Texts& t) noexcept
{
    __m256i n = _mm256_sub_epi32(day_number(f.other_day, f.other_month, f.other_year), first);
    if (!settings.signed_interval) n = _mm256_abs_epi32(n);
    t = interval_texts(n);
    return on_calendar(f.other_day, f.other_month, f.other_year);
}

// The shifts' texts, with the dates to be written apart.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE void shifts(const Fields& f, __m256i first, const operation::Settings& settings,
                                                   Results& r, Texts& t) noexcept
{
    const Dates d = from_day_number(_mm256_add_epi32(first, f.count));
    r.apart = bits_of(_mm256_or_si256(_mm256_cmpgt_epi32(d.year, k32<9999>()),
                                      _mm256_cmpgt_epi32(_mm256_setzero_si256(), d.year)));
    // In the notation given, or as the settings ask; each only when a line
    // is written in it.
    const __m256i iso = settings.output == operation::Output::iso   ? k32<-1>()
                        : settings.output == operation::Output::dmy ? _mm256_setzero_si256()
                                                                    : _mm256_srai_epi32(_mm256_slli_epi32(f.word, 2), 31);
    const std::uint32_t iso_lines = bits_of(iso);
    const DateDigits digits = date_digits(d);
    if (iso_lines == (1u << kLines) - 1) {
        t = iso_texts(digits);
    } else {
        const Padding given = padding(f);
        t = iso_lines == 0 ? dmy_texts(d, digits, given) : blend(dmy_texts(d, digits, given), iso_texts(digits), iso);
    }
    if (r.apart != 0) [[unlikely]] {
        const Padding given = padding(f);
        store(r.day, d.day);
        store(r.month, d.month);
        store(r.year, d.year);
        store(r.two_digits, given.two_digits);
        store(r.year_digits, given.year_digits);
    }
}

// The results of the lines, and the lines taken whose dates are on the
// calendar: for eight intervals, eight shifts, or both.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE std::uint32_t compute(const Read& read, const operation::Settings& settings,
                                                             Results& r, LineTexts& texts) noexcept
{
    constexpr std::uint32_t kAll = (1u << kLines) - 1;
    const Fields f = fields(read);
    const __m256i first = day_number(f.day, f.month, f.year);
    const __m256i valid = on_calendar(f.day, f.month, f.year);
    const __m256i interval_lanes = _mm256_srai_epi32(_mm256_slli_epi32(f.word, 1), 31);
    const std::uint32_t taken = taken_lines(f);
    const std::uint32_t interval_lines = bits_of(interval_lanes);
    Texts t;
    if (interval_lines == kAll) {
        const __m256i other = intervals(f, first, settings, t);
        texts = joined(t);
        return taken & bits_of(_mm256_and_si256(valid, other));
    }
    if (interval_lines == 0) {
        shifts(f, first, settings, r, t);
        texts = joined(t);
        return taken & bits_of(valid);
    }
    Texts of_intervals;
    const __m256i other = intervals(f, first, settings, of_intervals);
    shifts(f, first, settings, r, t);
    r.apart &= ~interval_lines;
    texts = joined(blend(t, of_intervals, interval_lanes));
    return taken & bits_of(_mm256_and_si256(valid, _mm256_or_si256(other, _mm256_xor_si256(interval_lanes,
                                                                                           k32<-1>()))));
}

// Line i's text, from the half of its pair.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE __m128i line_text(const LineTexts& texts, unsigned i) noexcept
{
    const __m256i pair = i % 4 == 0 ? texts.pair0 : i % 4 == 1 ? texts.pair1 : i % 4 == 2 ? texts.pair2 : texts.pair3;
    return i < 4 ? _mm256_castsi256_si128(pair) : _mm256_extracti128_si256(pair, 1);
}

MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE void put(char* out, __m128i text) noexcept
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), text);
}

// Line i's date of the years past 0 to 9999, and its line feed.
MDATES_COLD inline char* write_apart(char* out, const Read& read, const Results& r, unsigned i,
                                     const operation::Settings& settings) noexcept
{
    const bool iso = settings.output == operation::Output::iso ||
                     (settings.output == operation::Output::as_given && (read.word[i] & line_shapes::kIso) != 0);
    const date_text::Format format(iso ? date_text::Notation::iso : date_text::Notation::dmy,
                                   r.two_digits[i] != 0, static_cast<std::uint8_t>(r.year_digits[i]));
    out = date_text::write_date(out, Tdmy{r.day[i], r.month[i], r.year[i]}, format);
    *out = '\n';
    return out + 1;
}

// The line feeds of the 64 bytes at p, as bits.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE std::uint64_t line_ends(const char* p) noexcept
{
    const __m256i newline = _mm256_set1_epi8('\n');
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(low, newline))) |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(high, newline)))} << 32;
}

// The starts after the line feeds `ends` of the 64 bytes at offset `at`,
// into starts from n + 1: `written` of them whether there are as many or
// not (tzcnt of nothing is 64), and the others; returns how many there
// are, with `crowded` set where they are more than `written`.
template <int written>
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE std::size_t put_starts(std::uint64_t ends, std::uint32_t at,
                                                              std::uint32_t* starts, bool& crowded) noexcept
{
    const auto count = static_cast<std::size_t>(__builtin_popcountll(ends));
#pragma GCC unroll 6
    for (int k = 0; k < written; ++k) {
        starts[1 + k] = at + static_cast<std::uint32_t>(_tzcnt_u64(ends)) + 1;
        ends = _blsr_u64(ends);
    }
    if (count > written) [[unlikely]] {
        crowded = true;
        for (std::size_t k = written; k < count; ++k) {
            starts[1 + k] = at + static_cast<std::uint32_t>(_tzcnt_u64(ends)) + 1;
            ends = _blsr_u64(ends);
        }
    }
    return count;
}

template <int written>
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE std::size_t find_starts(const char* begin, const char* end,
                                                               std::uint32_t* starts, bool& crowded) noexcept
{
    const auto size = static_cast<std::uint32_t>(end - begin);
    std::size_t n = 0;
    bool more = false;
    std::uint32_t at = 0;
    for (; size - at > 64; at += 64) n += put_starts<written>(line_ends(begin + at), at, starts + n, more);
    n += put_starts<written>(_bzhi_u64(line_ends(begin + at), size - at), at, starts + n, more);
    starts[0] = 0;
    crowded = more;
    return n;
}

}  // namespace detail

// The starts of the lines from begin to end that end with a line feed
// before end, as offsets from begin, and the offset past the last of those
// line feeds; returns their number. Found before the lines are read, so
// that reading one line waits for no other: 64 bytes at a time, and a
// number of starts written for each whether there are as many or not, so
// that no turn is taken on how many there are: six when `crowded`, else
// four. `crowded` is then whether any 64 bytes held more than four, for
// the next window: lines of 16 bytes or more, as most are, take four.
// `starts` has room for end - begin + 8; end has 64 readable bytes after
// it.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE std::size_t find_starts(const char* begin, const char* end,
                                                               std::uint32_t* starts, bool& crowded) noexcept
{
    return crowded ? detail::find_starts<6>(begin, end, starts, crowded)
                   : detail::find_starts<4>(begin, end, starts, crowded);
}

using detail::Read;

// The lines that start at base + starts[0] to starts[7], each ending with
// a line feed before the next start, as read; the lines have 32 readable
// bytes from their starts.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE void read(const line_shapes::Table& shapes, const char* base,
                                                 const std::uint32_t* starts, Read& read) noexcept
{
#pragma GCC unroll 8
    for (unsigned i = 0; i < kLines; ++i)
        detail::read_line(shapes, base + starts[i], starts[i + 1] - starts[i] - 1, read, i);
}

// Answers the lines read, up to the first line that the batch leaves;
// returns their number, with out moved past their results. out has kRoom
// bytes of room.
MDATES_TARGET_AVX2 MDATES_ALWAYS_INLINE unsigned answer(const Read& read, char*& out,
                                                      const operation::Settings& settings) noexcept
{
    using namespace detail;
    if (read.wrong[0] != 0) return 0;
    Results results;
    LineTexts texts;
    const std::uint32_t answered = compute(read, settings, results, texts);
    const auto n = static_cast<unsigned>(__builtin_ctz(~answered));
    // The lengths in 64 bits, each added to the place of output from
    // memory: the compiler would take each out of the vector, which costs
    // more.
    alignas(32) std::int64_t length[kLines];
    store(length, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(texts.length)));
    store(length + 4, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(texts.length, 1)));
    asm("" : "+m"(length));
    char* at = out;
    if (n == kLines && results.apart == 0) [[likely]] {
#pragma GCC unroll 8
        for (unsigned i = 0; i < kLines; ++i) {
            put(at, line_text(texts, i));
            at += length[i];
        }
    } else {
        alignas(32) char text[kLines][16];
#pragma GCC unroll 4
        for (unsigned i = 0; i < 4; ++i) {
            _mm_store_si128(reinterpret_cast<__m128i*>(text[i]), line_text(texts, i));
            _mm_store_si128(reinterpret_cast<__m128i*>(text[i + 4]), line_text(texts, i + 4));
        }
        for (unsigned i = 0; i < n; ++i) {
            if (results.apart >> i & 1) {
                at = write_apart(at, read, results, i, settings);
            } else {
                put(at, _mm_load_si128(reinterpret_cast<const __m128i*>(text[i])));
                at += length[i];
            }
        }
    }
    out = at;
    return n;
}

}  // namespace line_batches

#endif
