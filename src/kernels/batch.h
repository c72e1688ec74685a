// Eight lines of the table of shapes (shape_table.h) answered together, by
// the avx2 kernel. Each line is read as the table reads it, into its eight
// numbers; the eight lines' numbers are then turned around, so that one
// vector holds a field of all of them, and the calendar's checks, the day
// numbers, the dates of the shifts (calendar_lanes.h) and the digits of the
// results (text_lanes.h) are computed for the eight lines at once. Each
// line's text is then put together from those digits and stored in one
// write of 16 bytes. Reading a batch (read()) and answering it (answer())
// are apart, so that the caller reads the next batch before it answers
// this one.
//
// The lines are answered in order; each one the batch does not take (a
// line of no shape of the table, a date off the calendar) is answered in
// its place by the caller's path of a single line. Where the batch
// answers, it gives the text of that path (tested against the general
// path, and fuzzed). It takes dates of the calendar only, whose results
// are the same whether the settings are lenient or not: a shift from such
// a date by a COUNT of nine digits stays within the years and is exact
// either way, and an interval it takes, of dates less than 5,860,000 years
// apart (kFarthestHighs), stays below the lenient limit of 2147483647.
#pragma once

#include "calendar_lanes.h"
#include "instruction_sets.h"
#include "lane_constants.h"
#include "line_bytes.h"
#include "operation.h"
#include "result_text.h"
#include "shape_table.h"
#include "text_lanes.h"

#include <mdates/compiler.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace batch {

// What a line's numbers are, as the table gathers them: pairs of digits,
// each made one number (pair_value); a year of two pairs, and each half of
// a COUNT (year_of); a COUNT of two halves (count_of). The batch computes
// each in every lane.
constexpr std::int32_t pair_value(std::int32_t tens, std::int32_t units) noexcept { return 10 * tens + units; }
constexpr std::int32_t year_of(std::int32_t hundreds, std::int32_t rest) noexcept { return 100 * hundreds + rest; }
constexpr std::int32_t count_of(std::int32_t high, std::int32_t low) noexcept { return 10000 * high + low; }
static_assert(pair_value(9, 9) == 99 && year_of(99, 99) == 9999 && count_of(9999, 9999) == 99999999);
static_assert(shape_table::kCountDigits == 8 && shape_table::kSignedCountDigits == 7);
// A COUNT's sign where the pair of its first two digits is: no pair of
// digits has its value, nor that of the other sign, the digit after it
// added.
static_assert(shape_table::kPlus > 99 && shape_table::kPlus + 9 < shape_table::kMinus);

#ifdef MDATES_AVX2
MDATES_BEGIN_AVX2

using calendar_lanes::Dates;
using calendar_lanes::day_number;
using calendar_lanes::from_day_number;
using calendar_lanes::on_calendar;
using lane_constants::bits_of;
using lane_constants::k32;
using lane_constants::store;
using text_lanes::blend;
using text_lanes::date_digits;
using text_lanes::DateDigits;
using text_lanes::dmy_texts;
using text_lanes::interval_texts;
using text_lanes::iso_texts;
using text_lanes::joined;
using text_lanes::LineTexts;
using text_lanes::Padding;
using text_lanes::Texts;

inline constexpr unsigned kLines = 8;
// Room for the results of a batch and their line feeds, with the bytes a
// wide write may leave past the last of them.
inline constexpr std::size_t kRoom = kLines * (operation::kMaxResult + 1) + 16;

namespace detail {

using shape_table::Shape;

// The eight lines as read: for each its numbers in the table's places
// (day, month, year's hundreds and units of the first date, then those of
// the second, or the COUNT's four pairs of digits, the first with its
// sign), and a word of what else the batch needs of it.
struct Read {
    alignas(32) std::int16_t numbers[kLines][8];
    // The shape's word (shape_table::Shape), and 0 where the line has the
    // shape's key and separators (its sign is checked by taken_lines())
    // and, read again, the lanes can answer it.
    // Each loaded as one vector: that it waits for the eight stores costs
    // less than making it of eight registers.
    alignas(32) std::uint32_t word[kLines];
    alignas(32) std::uint32_t wrong[kLines];
    // Read again when a line has a wide shape, a sign apart or a year
    // after a sign (kReadAgain, read_again()): the digits of the years of
    // five or more before their last four (shape_table::year_highs), the
    // first date's and the second's, as numbers of their years' signs;
    // and the years' signs as year_highs reads them, a COUNT's sign apart
    // in the second's place (a shift has no second year).
    alignas(32) std::int32_t wide[kLines];
    alignas(32) std::int32_t wide_other[kLines];
    alignas(32) std::int32_t year_sign[kLines];
    alignas(32) std::int32_t other_sign[kLines];
    bool again;
};

// Line i, of `length` bytes before its line feed at p, as
// shape_table::answer reads it.
MDATES_ALWAYS_INLINE void read_line(const shape_table::Table& shapes, const char* p, std::uint32_t length,
                                    Read& read, unsigned i) noexcept
{
    const line_bytes::Avx2Bytes bytes = line_bytes::classify(p);
    const std::uint32_t key = _bzhi_u32(bytes.non_digit, length + 1);  // up to the line feed
    std::uint32_t other;  // 0 where the slot's key is the line's
    const Shape& shape = shapes.at_home(key, other);

    const auto same = static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(
        line_bytes::tabs_as_blanks(bytes), _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.separators)))));
    // A line of 32 bytes or more before its line feed has a key of every
    // byte; a shape whose key it is has a line feed among them, which the
    // line has not: no such line is taken. A COUNT's sign is checked with
    // the other lines' (taken_lines()).
    read.wrong[i] = other | (shape.separator_bits & ~same);

    // Each half of the line gathered by its half of the shuffle, into the
    // same places, and each pair of digits made a number (pair_value).
    const __m256i halves =
        _mm256_shuffle_epi8(bytes.values, _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.gather_low)));
    const __m128i gathered = _mm_or_si128(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
    _mm_store_si128(reinterpret_cast<__m128i*>(read.numbers[i]), _mm_maddubs_epi16(gathered, _mm_set1_epi16(0x010a)));
    read.word[i] = shape.word;
}

// Past the years of six digits, the day numbers wrap around the lanes' 32
// bits (calendar_lanes::day_number); the difference of two is exact while
// it lies within them, as it does for two years whose digits before their
// last four (shape_table::year_highs, with the year's sign; 0 for a
// COUNT) are at most this far apart.
inline constexpr std::int32_t kFarthestHighs = 584;
static_assert((kFarthestHighs * std::int64_t{10000} + 2 * 9999 + 1) * 366 < std::int64_t{1} << 31 &&
              ((kFarthestHighs + 1) * std::int64_t{10000} + 2 * 9999 + 1) * 366 >= std::int64_t{1} << 31);

// The high digits of the lines' years and the signs apart, read again
// in a batch with a line of such a shape: apart from read_line, whose loop
// of eight lines keeps its constants in registers only with no branch in
// it; this loop has none either. Another shape, and the shape of no line,
// gather none.
MDATES_NOINLINE inline void read_again(const shape_table::Table& shapes, const char* base, const std::uint32_t* starts,
                                       Read& read) noexcept
{
#pragma GCC unroll 8
    for (unsigned i = 0; i < kLines; ++i) {
        const line_bytes::Avx2Bytes bytes = line_bytes::classify(base + starts[i]);
        std::uint32_t other;
        const Shape& shape = shapes.at_home(_bzhi_u32(bytes.non_digit, starts[i + 1] - starts[i]), other);
        const shape_table::YearHighs highs = shape_table::year_highs(bytes.values, shape);
        read.wide[i] = highs.first;
        read.wide_other[i] = highs.second;
        read.year_sign[i] = highs.first_sign;
        read.other_sign[i] = highs.second_sign;
    }
    // The lines the lanes cannot answer, left as if of no shape: of
    // another byte where a year's sign is; of a year past the digits its
    // 32 bits hold whole (kMostHigh); of an interval of years whose high
    // digits are more than kFarthestHighs apart, whose day numbers wrap;
    // and of a shift from a year written with eight digits or more
    // (kLongYearShift), which the texts do not write.
    const auto load = [](const auto* lanes) { return _mm256_load_si256(reinterpret_cast<const __m256i*>(lanes)); };
    const __m256i word = load(read.word);
    const __m256i none = _mm256_setzero_si256();
    // Each year's sign, none or a '+' or a '-', and its high digits made
    // a number of that sign.
    const __m256i year_sign = load(read.year_sign), other_sign = load(read.other_sign);
    const __m256i plus = k32<shape_table::kPlus>(), minus = k32<shape_table::kMinus>();
    const __m256i negative = _mm256_cmpeq_epi32(year_sign, minus), negative_other = _mm256_cmpeq_epi32(other_sign, minus);
    const auto sign_or_none = [&](const auto& sign, const auto& sign_negative) {
        return _mm256_or_si256(_mm256_or_si256(_mm256_cmpeq_epi32(sign, none), _mm256_cmpeq_epi32(sign, plus)),
                               sign_negative);
    };
    const __m256i signs = _mm256_and_si256(sign_or_none(year_sign, negative), sign_or_none(other_sign, negative_other));
    const __m256i unreadable = _mm256_cmpgt_epi32(_mm256_max_epi32(load(read.wide), load(read.wide_other)),
                                                  k32<shape_table::kMostHigh>());
    const __m256i high = _mm256_sub_epi32(_mm256_xor_si256(load(read.wide), negative), negative);
    const __m256i other_high = _mm256_sub_epi32(_mm256_xor_si256(load(read.wide_other), negative_other), negative_other);
    store(read.wide, high);
    store(read.wide_other, other_high);
    const __m256i far =
        _mm256_and_si256(_mm256_cmpgt_epi32(_mm256_and_si256(word, k32<shape_table::kInterval>()), none),
                         _mm256_cmpgt_epi32(_mm256_abs_epi32(_mm256_sub_epi32(high, other_high)), k32<kFarthestHighs>()));
    const __m256i long_shift = _mm256_cmpgt_epi32(_mm256_and_si256(word, k32<shape_table::kLongYearShift>()), none);
    const __m256i wrong = _mm256_or_si256(_mm256_or_si256(unreadable, far), _mm256_andnot_si256(signs, k32<-1>()));
    store(read.wrong, _mm256_or_si256(load(read.wrong), _mm256_or_si256(wrong, long_shift)));
}

// The numbers' fields, each for the eight lines, in 32-bit lanes.
struct Fields {
    __m256i day, month, year;  // of the first date
    __m256i other_day, other_month, other_year, count;
    __m256i plus, minus;  // lanes of -1 where the COUNT has that sign
    __m256i word, wrong;  // as Read has them
    bool again;           // a line was read again: a year of five digits or before 0, or a sign apart
};

// Lines i and i + 4 as read, in the halves of a vector.
MDATES_ALWAYS_INLINE __m256i rows(const Read& read, unsigned i) noexcept
{
    return _mm256_inserti128_si256(
        _mm256_castsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(read.numbers[i]))),
        _mm_load_si128(reinterpret_cast<const __m128i*>(read.numbers[i + 4])), 1);
}

MDATES_ALWAYS_INLINE Fields fields(const Read& read) noexcept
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
    // Two numbers of a pair of digits each as one (year_of).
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
    // Or the COUNT's halves of four digits (count_of), its sign taken
    // from the first pair.
    const __m256i first_pair = f.other_day;
    f.plus = _mm256_and_si256(_mm256_cmpgt_epi32(first_pair, k32<shape_table::kPlus - 1>()),
                              _mm256_cmpgt_epi32(k32<shape_table::kPlus + 10>(), first_pair));
    f.minus = _mm256_and_si256(_mm256_cmpgt_epi32(first_pair, k32<shape_table::kMinus - 1>()),
                               _mm256_cmpgt_epi32(k32<shape_table::kMinus + 10>(), first_pair));
    const __m256i sign = _mm256_or_si256(_mm256_and_si256(f.plus, k32<shape_table::kPlus>()),
                                         _mm256_and_si256(f.minus, k32<shape_table::kMinus>()));
    const __m256i high = _mm256_madd_epi16(_mm256_sub_epi32(c2, sign), hundred_one);
    const __m256i count = _mm256_add_epi32(_mm256_mullo_epi32(high, k32<10000>()), f.other_year);
    // Negative with either sign: in its pair, or apart (read_again()).
    __m256i minus = f.minus;
    // The years after a '-', and the high digits of years of five or more
    // (a COUNT has none), which have their years' signs (read_again()).
    f.again = read.again;
    if (f.again) [[unlikely]] {
        const __m256i negative = _mm256_cmpeq_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(read.year_sign)),
                                                    k32<shape_table::kMinus>());
        const __m256i negative_other = _mm256_cmpeq_epi32(
            _mm256_load_si256(reinterpret_cast<const __m256i*>(read.other_sign)), k32<shape_table::kMinus>());
        const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(read.wide));
        const __m256i other_high = _mm256_load_si256(reinterpret_cast<const __m256i*>(read.wide_other));
        f.year = _mm256_sub_epi32(_mm256_xor_si256(f.year, negative), negative);
        f.other_year = _mm256_sub_epi32(_mm256_xor_si256(f.other_year, negative_other), negative_other);
        f.year = _mm256_add_epi32(f.year, _mm256_mullo_epi32(high, k32<10000>()));
        f.other_year = _mm256_add_epi32(f.other_year, _mm256_mullo_epi32(other_high, k32<10000>()));
        minus = _mm256_or_si256(minus, negative_other);  // a COUNT's sign apart where a shift has it
    }
    f.count = _mm256_sub_epi32(_mm256_xor_si256(count, minus), minus);
    return f;
}

// The lines taken, as bits: those with their shape's key and separators
// whose COUNT's sign, where their shape has one, is a '+' or a '-'.
MDATES_ALWAYS_INLINE std::uint32_t taken_lines(const Fields& f) noexcept
{
    const __m256i right = _mm256_or_si256(f.plus, f.minus);
    const __m256i wrong_sign = _mm256_andnot_si256(right, _mm256_slli_epi32(f.word, 31 - 28));  // kSigned at the top
    static_assert(shape_table::kSigned == 1u << 28);
    return bits_of(_mm256_andnot_si256(wrong_sign, _mm256_cmpeq_epi32(f.wrong, _mm256_setzero_si256())));
}

// The digits the first date's year is written with, in each lane (the
// shape's word).
MDATES_ALWAYS_INLINE __m256i year_digits(const Fields& f) noexcept
{
    return _mm256_and_si256(_mm256_srli_epi32(f.word, shape_table::kYearDigits), k32<15>());
}

MDATES_ALWAYS_INLINE Padding padding(const Fields& f) noexcept
{
    using namespace shape_table;
    const __m256i day = _mm256_and_si256(_mm256_srli_epi32(f.word, kDayDigits), k32<3>());
    const __m256i month = _mm256_and_si256(_mm256_srli_epi32(f.word, kMonthDigits), k32<3>());
    // Up to seven digits: the batch leaves a shift from a year written
    // with more (kLongYearShift).
    const __m256i year = year_digits(f);
    const __m256i two = k32<2>(), ten = k32<10>();
    Padding p;
    p.two_digits = _mm256_or_si256(_mm256_and_si256(_mm256_cmpeq_epi32(day, two), _mm256_cmpgt_epi32(ten, f.day)),
                                   _mm256_and_si256(_mm256_cmpeq_epi32(month, two), _mm256_cmpgt_epi32(ten, f.month)));
    const __m256i below = _mm256_permutevar8x32_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text_lanes::kLeadingZeroBelow)), year);
    p.year_digits = _mm256_and_si256(_mm256_cmpgt_epi32(below, _mm256_abs_epi32(f.year)), year);
    return p;
}

// The long texts of the lanes, made out of line: inlined, or writing into
// the caller's texts, they took registers from the common lines (1.2
// instructions a line more). The caller blends them in: passing its texts
// in and out by value cost 9 instructions a line of such a batch, and a
// sixth of the time of intervals of nine digits.
MDATES_NOINLINE inline Texts long_texts(__m256i n) noexcept
{
    return text_lanes::long_interval_texts(n);
}

// The intervals' texts, and the lanes whose second dates are on the
// calendar. Those longer than a word, of more than eight digits or of
// eight after a '-', which only years of five digits or more give, are
// long_interval_texts' (under 2^31 days: kFarthestHighs).
MDATES_ALWAYS_INLINE __m256i intervals(const Fields& f, __m256i first, const operation::Settings& settings,
                                       __m256i interval_lanes, Texts& t) noexcept
{
    __m256i n = _mm256_sub_epi32(day_number(f.other_day, f.other_month, f.other_year), first);
    if (!settings.signed_interval) n = _mm256_abs_epi32(n);
    t = interval_texts(n);
    if (f.again) [[unlikely]] {
        // Of the lines of intervals that have their shapes: the others'
        // numbers are no days.
        const __m256i intervals_read =
            _mm256_and_si256(_mm256_cmpeq_epi32(f.wrong, _mm256_setzero_si256()), interval_lanes);
        const __m256i long_text =
            _mm256_and_si256(intervals_read, _mm256_or_si256(_mm256_cmpgt_epi32(n, k32<99999999>()),
                                                             _mm256_cmpgt_epi32(k32<text_lanes::kMostNegativeText>(), n)));
        if (!_mm256_testz_si256(long_text, long_text)) [[unlikely]] t = blend(t, long_texts(n), long_text);
    }
    return on_calendar(f.other_day, f.other_month, f.other_year);
}

// The shifts' texts. A date of a year of five digits or more is shifted
// from the same date of the year of its last four digits and its sign, a
// multiple of kDaysOfLastFour before or after it (whole cycles of four
// years, so that the days between two dates are the same): its day
// number, wrapped as the lanes wrap it, less or plus those days. The
// hundred millions of a COUNT of nine digits are moved as whole cycles of
// four years and the days past them (kYearsOfHundredMillion,
// kDaysPastCycles). Then every date is shifted from one of the years
// -9999 to 9999, by eight digits of a COUNT at most and those days, to one
// within the days of the lanes (kLaneDays), and moved back. A year the
// batch shifts from is written with seven digits at most (kLongYearShift),
// and so has at most kMostHighs before its last four: moved back, it
// stays within 32 bits.
// Into `left` go the lines of dates the texts do not write, past
// text_lanes::kMaxYear or before kMinYear, or with a sign and seven digits.
inline constexpr std::int32_t kYearsOfLastFour = 10000, kDaysOfLastFour = 3652500, kMostHighs = 999;
// A COUNT's hundred millions of days (shape_table::kLongCount), each
// kYearsOfHundredMillion years, whole cycles of four, and kDaysPastCycles.
inline constexpr std::int32_t kYearsOfHundredMillion = 273784, kDaysPastCycles = 394;
static_assert(kYearsOfHundredMillion % 4 == 0 && kYearsOfHundredMillion / 4 * std::int64_t{1461} + kDaysPastCycles == 100000000);
static_assert(std::int64_t{99999999} + 9 * kDaysPastCycles + calendar_lanes::day_number(31, 12, 9999) < calendar_lanes::kLaneDays &&
              -std::int64_t{99999999} - 9 * kDaysPastCycles + calendar_lanes::day_number(1, 1, -9999) > -calendar_lanes::kLaneDays);
static_assert(kYearsOfLastFour % 4 == 0 &&
              calendar_lanes::day_number(1, 3, kYearsOfLastFour) - calendar_lanes::day_number(1, 3, 0) == kDaysOfLastFour);
static_assert(kMostHighs + 1 == 1000 && shape_table::kLongYearShiftDigits == 4 + 3);
static_assert(kMostHighs * std::int64_t{kYearsOfLastFour} + 9999 + 9 * kYearsOfHundredMillion + 99999999 / 365 + 1 <
              std::int64_t{1} << 31);

// The lanes of intervals, whose COUNTs are the fields of their second
// dates, are given a year of four digits, so that the shorter way of most
// lines is not left for them.
MDATES_ALWAYS_INLINE Texts shifts(const Read& read, const Fields& f, __m256i first, const operation::Settings& settings,
                                  std::uint32_t& left, __m256i interval_lanes = _mm256_setzero_si256()) noexcept
{
    const __m256i z = _mm256_add_epi32(first, f.count);
    left = 0;
    Dates d;
    if (f.again) [[unlikely]] {
        const __m256i high = _mm256_load_si256(reinterpret_cast<const __m256i*>(read.wide));
        // The COUNT's hundred millions, with its sign, which is apart, in
        // the place of a second date's (read_again()).
        const __m256i hundred_millions = _mm256_load_si256(reinterpret_cast<const __m256i*>(read.wide_other));
        const __m256i low = _mm256_add_epi32(_mm256_sub_epi32(z, _mm256_mullo_epi32(high, k32<kDaysOfLastFour>())),
                                             _mm256_mullo_epi32(hundred_millions, k32<kDaysPastCycles>()));
        d = from_day_number(low);
        d.year = _mm256_add_epi32(_mm256_add_epi32(d.year, _mm256_mullo_epi32(high, k32<kYearsOfLastFour>())),
                                  _mm256_mullo_epi32(hundred_millions, k32<kYearsOfHundredMillion>()));
        // A year before 0 after a first date's year written with seven
        // digits (the most shifted from), as it would be written, has a sign
        // and seven.
        const __m256i seven_digits = _mm256_cmpeq_epi32(year_digits(f), k32<shape_table::kLongYearShiftDigits>());
        const __m256i outside = _mm256_or_si256(
            _mm256_or_si256(_mm256_cmpgt_epi32(d.year, k32<text_lanes::kMaxYear>()),
                            _mm256_cmpgt_epi32(k32<text_lanes::kMinYear>(), d.year)),
            _mm256_and_si256(seven_digits, _mm256_srai_epi32(d.year, 31)));
        left = bits_of(_mm256_andnot_si256(interval_lanes, outside));
    } else {
        d = from_day_number(z);
    }
    d.year = _mm256_blendv_epi8(d.year, k32<2000>(), interval_lanes);
    // In the notation given, or as the settings ask; each only when a line
    // is written in it.
    const __m256i iso = settings.output == operation::Output::iso   ? k32<-1>()
                        : settings.output == operation::Output::dmy ? _mm256_setzero_si256()
                                                                    : _mm256_srai_epi32(_mm256_slli_epi32(f.word, 2), 31);
    const std::uint32_t iso_lines = bits_of(iso);
    const DateDigits digits = date_digits(d);
    // An ISO year is padded only past four digits, which only a first date
    // of a wide shape has.
    if (iso_lines == (1u << kLines) - 1)
        return iso_texts(d, digits, f.again ? padding(f).year_digits : _mm256_setzero_si256());
    const Padding given = padding(f);
    return iso_lines == 0 ? dmy_texts(d, digits, given)
                          : blend(dmy_texts(d, digits, given), iso_texts(d, digits, given.year_digits), iso);
}

// The results of the lines, and the lines taken whose dates are on the
// calendar: for eight intervals, eight shifts, or both; into `taken`, the
// lines of a shape of the table, their dates on the calendar or not (bit
// i for line i).
MDATES_ALWAYS_INLINE std::uint32_t compute(const Read& read, const operation::Settings& settings,
                                           std::uint32_t& taken, LineTexts& texts) noexcept
{
    constexpr std::uint32_t kAll = (1u << kLines) - 1;
    const Fields f = fields(read);
    const __m256i first = day_number(f.day, f.month, f.year);
    const __m256i valid = on_calendar(f.day, f.month, f.year);
    const __m256i interval_lanes = _mm256_srai_epi32(_mm256_slli_epi32(f.word, 1), 31);
    taken = taken_lines(f);
    const std::uint32_t interval_lines = bits_of(interval_lanes);
    Texts t;
    std::uint32_t left;
    if (interval_lines == kAll) {
        const __m256i other = intervals(f, first, settings, interval_lanes, t);
        texts = joined(t);
        return taken & bits_of(_mm256_and_si256(valid, other));
    }
    if (interval_lines == 0) {
        texts = joined(shifts(read, f, first, settings, left));
        taken &= ~left;
        return taken & bits_of(valid);
    }
    const __m256i other = intervals(f, first, settings, interval_lanes, t);
    texts = joined(blend(shifts(read, f, first, settings, left, interval_lanes), t, interval_lanes));
    taken &= ~left;
    return taken & bits_of(_mm256_and_si256(valid, _mm256_or_si256(other, _mm256_xor_si256(interval_lanes,
                                                                                           k32<-1>()))));
}

// Line i's text, from the half of its pair.
MDATES_ALWAYS_INLINE __m128i line_text(const LineTexts& texts, unsigned i) noexcept
{
    const __m256i pair = i % 4 == 0 ? texts.pair0 : i % 4 == 1 ? texts.pair1 : i % 4 == 2 ? texts.pair2 : texts.pair3;
    return i < 4 ? _mm256_castsi256_si128(pair) : _mm256_extracti128_si256(pair, 1);
}

MDATES_ALWAYS_INLINE void put(char* out, __m128i text) noexcept
{
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), text);
}

}  // namespace detail

using detail::Read;

// The lines that start at base + starts[0] to starts[7], each ending with
// a line feed before the next start, as read; the lines have 32 readable
// bytes from their starts.
MDATES_ALWAYS_INLINE void read(const shape_table::Table& shapes, const char* base, const std::uint32_t* starts,
                               Read& read) noexcept
{
#pragma GCC unroll 8
    for (unsigned i = 0; i < kLines; ++i)
        detail::read_line(shapes, base + starts[i], starts[i + 1] - starts[i] - 1, read, i);
    // Of the lines of their shapes' keys and separators: the shape in the
    // slot of another key, a bad line's mostly, is not read again for.
    const __m256i words = _mm256_load_si256(reinterpret_cast<const __m256i*>(read.word));
    const __m256i right = _mm256_cmpeq_epi32(_mm256_load_si256(reinterpret_cast<const __m256i*>(read.wrong)),
                                             _mm256_setzero_si256());
    read.again = !_mm256_testz_si256(_mm256_and_si256(words, right), k32<shape_table::kReadAgain>());
    if (read.again) [[unlikely]] detail::read_again(shapes, base, starts, read);
}

// Answers the eight lines read, at out, in order: each line the batch
// takes by the text it computes, each other one by other(i, at,
// off_calendar), which writes the answer of line i at `at` and returns the
// place after it, or another place with as much room after it;
// off_calendar when the line is of a shape of the table and a date of it
// is off the calendar, which no path but the general one answers. Returns
// the place after the last. out has kRoom bytes of room.
template <class Other>
MDATES_ALWAYS_INLINE char* answer(const Read& read, char* out, const operation::Settings& settings,
                                  Other&& other)
{
    using namespace detail;
    std::uint32_t taken;
    LineTexts texts;
    const std::uint32_t answered = compute(read, settings, taken, texts);
    // The lengths in 64 bits, each added to the place of output from
    // memory: the compiler would take each out of the vector, which costs
    // more.
    alignas(32) std::int64_t length[kLines];
    store(length, _mm256_cvtepi32_epi64(_mm256_castsi256_si128(texts.length)));
    store(length + 4, _mm256_cvtepi32_epi64(_mm256_extracti128_si256(texts.length, 1)));
    asm("" : "+m"(length));
    char* at = out;
    if (answered == (1u << kLines) - 1) [[likely]] {
#pragma GCC unroll 8
        for (unsigned i = 0; i < kLines; ++i) {
            put(at, line_text(texts, i));
            at += length[i];
        }
        return at;
    }
    alignas(32) char text[kLines][16];
#pragma GCC unroll 4
    for (unsigned i = 0; i < 4; ++i) {
        _mm_store_si128(reinterpret_cast<__m128i*>(text[i]), line_text(texts, i));
        _mm_store_si128(reinterpret_cast<__m128i*>(text[i + 4]), line_text(texts, i + 4));
    }
    for (unsigned i = 0; i < kLines; ++i) {
        if (!(answered >> i & 1)) {
            at = other(i, at, (taken >> i & 1) != 0);
        } else {
            put(at, _mm_load_si128(reinterpret_cast<const __m128i*>(text[i])));
            at += length[i];
        }
    }
    return at;
}

MDATES_END_AVX2
#endif

}  // namespace batch
