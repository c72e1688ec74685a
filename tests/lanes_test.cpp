// The lanes of the avx2 kernel's batch against their scalar twins: each
// vector formula, in every lane, gives what its twin gives, over the range
// the batch uses it on (every value where the range is small enough, else
// its edges and random values); and the texts of the lanes are date_text's.
#include "kernels/batch.h"
#include "kernels/calendar_lanes.h"
#include "kernels/instruction_sets.h"
#include "kernels/text_lanes.h"

#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#ifdef MDATES_AVX2

namespace {

using Lanes8 = std::array<std::int32_t, 8>;

MDATES_BEGIN_AVX2

__m256i load(const Lanes8& x) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(x.data())); }

Lanes8 unload(__m256i v)
{
    Lanes8 x;
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(x.data()), v);
    return x;
}

Lanes8 on_calendar(const Lanes8& d, const Lanes8& m, const Lanes8& y)
{
    return unload(calendar_lanes::on_calendar(load(d), load(m), load(y)));
}

Lanes8 day_number(const Lanes8& d, const Lanes8& m, const Lanes8& y)
{
    return unload(calendar_lanes::day_number(load(d), load(m), load(y)));
}

std::array<Lanes8, 3> from_day_number(const Lanes8& z)
{
    const calendar_lanes::Dates t = calendar_lanes::from_day_number(load(z));
    return {unload(t.day), unload(t.month), unload(t.year)};
}

Lanes8 cycles(const Lanes8& n)
{
    return unload(calendar_lanes::multiply_high<calendar_lanes::kCycleShift>(load(n), calendar_lanes::kCycleMultiplier));
}

Lanes8 four_digits(const Lanes8& x) { return unload(text_lanes::four_digits(load(x))); }

Lanes8 two_digits_each(const Lanes8& x) { return unload(text_lanes::two_digits_each(load(x))); }

// The texts of the lines, as the batch joins and stores them.
std::array<std::string, 8> texts_of(const text_lanes::Texts& t)
{
    const text_lanes::LineTexts j = text_lanes::joined(t);
    const Lanes8 length = unload(j.length);
    std::array<std::string, 8> out;
    const __m256i pairs[4] = {j.pair0, j.pair1, j.pair2, j.pair3};
    for (unsigned i = 0; i < 8; ++i) {
        alignas(16) char text[16];
        const __m256i pair = pairs[i % 4];
        _mm_store_si128(reinterpret_cast<__m128i*>(text), i < 4 ? _mm256_castsi256_si128(pair) : _mm256_extracti128_si256(pair, 1));
        out[i].assign(text, static_cast<std::size_t>(length[i]));
    }
    return out;
}

std::array<std::string, 8> interval_texts(const Lanes8& n) { return texts_of(text_lanes::interval_texts(load(n))); }
std::array<std::string, 8> long_interval_texts(const Lanes8& n)
{
    return texts_of(text_lanes::long_interval_texts(load(n)));
}

// Shifted dates written as the batch writes them, with the padding of a
// first date of the given digits: in ISO, or as D.M.Y.
std::array<std::string, 8> date_texts(const Lanes8& d, const Lanes8& m, const Lanes8& y, bool iso,
                                      const Lanes8& day_digits, const Lanes8& month_digits, const Lanes8& year_digits,
                                      const Lanes8& first_d, const Lanes8& first_m, const Lanes8& first_y,
                                      std::array<Lanes8, 2>& padding)
{
    const calendar_lanes::Dates t{load(d), load(m), load(y)};
    const text_lanes::DateDigits digits = text_lanes::date_digits(t);
    batch::detail::Fields f{};
    Lanes8 word;
    for (unsigned i = 0; i < 8; ++i)
        word[i] = static_cast<std::int32_t>(static_cast<std::uint32_t>(day_digits[i]) << shape_table::kDayDigits |
                                            static_cast<std::uint32_t>(month_digits[i]) << shape_table::kMonthDigits |
                                            static_cast<std::uint32_t>(year_digits[i]) << shape_table::kYearDigits);
    f.word = load(word);
    f.day = load(first_d);
    f.month = load(first_m);
    f.year = load(first_y);
    const text_lanes::Padding p = batch::detail::padding(f);
    padding = {unload(p.two_digits), unload(p.year_digits)};
    return texts_of(iso ? text_lanes::iso_texts(t, digits, p.year_digits) : text_lanes::dmy_texts(t, digits, p));
}

MDATES_END_AVX2

class Lanes : public testing::Test {
protected:
    void SetUp() override
    {
        if (!instruction_sets::has_avx2()) GTEST_SKIP() << "no AVX2 here";
    }
};

// Runs `each` on all the values, eight at a time, the last lanes filled
// with the first value.
template <class Value, class Each>
void eight_at_a_time(const std::vector<Value>& values, Each each)
{
    for (std::size_t i = 0; i < values.size(); i += 8) {
        std::array<Value, 8> group;
        for (std::size_t k = 0; k < 8; ++k) group[k] = values[i + k < values.size() ? i + k : 0];
        each(group);
    }
}

TEST_F(Lanes, CalendarAsItsTwins)
{
    // Every day and month of 0 to 99 in every year of a leap cycle.
    std::vector<Tdmy> all;
    for (std::int32_t y = 0; y < 8; ++y)
        for (std::int32_t m = 0; m < 100; ++m)
            for (std::int32_t d = 0; d < 100; ++d) all.push_back({d, m, y});
    eight_at_a_time(all, [](const std::array<Tdmy, 8>& t) {
        Lanes8 d, m, y;
        for (unsigned i = 0; i < 8; ++i) d[i] = t[i].d, m[i] = t[i].m, y[i] = t[i].y;
        const Lanes8 valid = on_calendar(d, m, y);
        for (unsigned i = 0; i < 8; ++i)
            ASSERT_EQ(valid[i] != 0, calendar_lanes::on_calendar(d[i], m[i], y[i])) << d[i] << "." << m[i] << "." << y[i];
    });

    // Every date of the years 0 to 9999 and 99000 to 99999, and of a
    // thousand years between, to its day number and back.
    std::vector<std::int32_t> years;
    for (std::int32_t y = 0; y < 10000; ++y) years.push_back(y);
    for (std::int32_t y = 99000; y < 100000; ++y) years.push_back(y);
    std::mt19937 rng(99999);
    for (int i = 0; i < 1000; ++i) years.push_back(10000 + static_cast<std::int32_t>(rng() % 89000));
    std::vector<Tdmy> dates;
    for (const std::int32_t y : years)
        for (std::int32_t m = 1; m <= 12; ++m)
            for (std::int32_t d = 1; d <= mdates::last_day_of_month(y, m); ++d) dates.push_back({d, m, y});
    eight_at_a_time(dates, [](const std::array<Tdmy, 8>& t) {
        Lanes8 d, m, y;
        for (unsigned i = 0; i < 8; ++i) d[i] = t[i].d, m[i] = t[i].m, y[i] = t[i].y;
        const Lanes8 z = day_number(d, m, y);
        const auto back = from_day_number(z);
        for (unsigned i = 0; i < 8; ++i) {
            ASSERT_EQ(z[i], calendar_lanes::day_number(d[i], m[i], y[i])) << d[i] << "." << m[i] << "." << y[i];
            ASSERT_EQ((Tdmy{back[0][i], back[1][i], back[2][i]}), t[i]);
        }
    });

    // Past the years of six digits, wrapped as the twin wraps them: every
    // date of a leap cycle at the end of the 32-bit years, and random ones.
    std::vector<Tdmy> later;
    for (std::int32_t y = 2147483640; y < 2147483647; ++y)
        for (std::int32_t m = 1; m <= 12; ++m)
            for (std::int32_t d = 1; d <= mdates::last_day_of_month(y, m); ++d) later.push_back({d, m, y});
    for (int i = 0; i < 100000; ++i)
        later.push_back({1 + static_cast<std::int32_t>(rng() % 28), 1 + static_cast<std::int32_t>(rng() % 12),
                         1000000 + static_cast<std::int32_t>(rng() % 2146483646)});
    eight_at_a_time(later, [](const std::array<Tdmy, 8>& t) {
        Lanes8 d, m, y;
        for (unsigned i = 0; i < 8; ++i) d[i] = t[i].d, m[i] = t[i].m, y[i] = t[i].y;
        const Lanes8 z = day_number(d, m, y);
        for (unsigned i = 0; i < 8; ++i)
            ASSERT_EQ(z[i], calendar_lanes::day_number(d[i], m[i], y[i])) << d[i] << "." << m[i] << "." << y[i];
    });
}

// The day numbers of the shifts the batch makes, from a date of the years
// 0 to 9999 by a COUNT of up to six digits, all of them, and random ones to
// the ends of the range, which a COUNT of eight digits from years of five
// reaches.
TEST_F(Lanes, DatesOfDayNumbersAsTheirTwin)
{
    std::vector<std::int32_t> days;
    for (std::int32_t z = -1000000; z <= 3652425 + 1000000; ++z) days.push_back(z);
    std::mt19937 rng(1461);
    constexpr std::int32_t kLane = calendar_lanes::kLaneDays;
    for (int i = 0; i < 1000000; ++i) days.push_back(static_cast<std::int32_t>(rng() % (2 * kLane + 1)) - kLane);
    for (const std::int32_t z : {-kLane, kLane}) days.push_back(z);
    eight_at_a_time(days, [](const Lanes8& z) {
        const auto t = from_day_number(z);
        for (unsigned i = 0; i < 8; ++i) ASSERT_EQ((Tdmy{t[0][i], t[1][i], t[2][i]}), calendar_lanes::from_day_number(z[i])) << z[i];
    });
}

TEST_F(Lanes, DivisionsAsTheirTwins)
{
    std::vector<std::int32_t> n;
    std::mt19937 rng(41);
    for (int i = 0; i < 1000000; ++i) n.push_back(static_cast<std::int32_t>(rng() & 0x7fffffff));
    for (std::int32_t k = 0; k < 1461 * 8; ++k) n.push_back(k);
    for (std::int32_t k = 0; k < 1461 * 8; ++k) n.push_back(INT32_MAX - k);
    eight_at_a_time(n, [](const Lanes8& x) {
        const Lanes8 q = cycles(x);
        for (unsigned i = 0; i < 8; ++i) ASSERT_EQ(q[i], x[i] / 1461) << x[i];
    });

    std::vector<std::int32_t> below_10000(10000);
    for (std::int32_t x = 0; x < 10000; ++x) below_10000[static_cast<std::size_t>(x)] = x;
    eight_at_a_time(below_10000, [](const Lanes8& x) {
        const Lanes8 digits = four_digits(x);
        for (unsigned i = 0; i < 8; ++i)
            ASSERT_EQ(static_cast<std::uint32_t>(digits[i]), text_lanes::four_digits(static_cast<std::uint32_t>(x[i]))) << x[i];
    });
    eight_at_a_time(below_10000, [](const Lanes8& x) {
        Lanes8 halves;  // two numbers below 100 a lane, in its 16-bit halves
        for (unsigned i = 0; i < 8; ++i) halves[i] = x[i] % 100 | (x[i] / 100) << 16;
        const Lanes8 digits = two_digits_each(halves);
        for (unsigned i = 0; i < 8; ++i) {
            const auto pair = static_cast<std::uint32_t>(digits[i]);
            ASSERT_EQ(pair & 0xffff, text_lanes::two_digits(static_cast<std::uint32_t>(x[i] % 100))) << x[i];
            ASSERT_EQ(pair >> 16, text_lanes::two_digits(static_cast<std::uint32_t>(x[i] / 100))) << x[i];
        }
    });
}

// The intervals of the years 0 to 99999 as write_number writes them, as
// the batch takes them: every power of ten at its edges, and random ones,
// either way up to kMostNegativeText and past it the other; and the long
// texts of those of more days.
TEST_F(Lanes, IntervalTextsAsTheNumbers)
{
    std::vector<std::int32_t> n{99999999, 9999999, text_lanes::kMostNegativeText};
    for (std::int32_t power = 1; power <= 10000000; power *= 10)
        for (const std::int32_t x : {power - 1, power, power + 1}) n.insert(n.end(), {x, -x});
    n.push_back(static_cast<std::int32_t>(text_lanes::kLongestInterval));
    std::mt19937 rng(37);
    for (int i = 0; i < 200000; ++i) {
        const auto x = static_cast<std::int32_t>(rng() % (text_lanes::kLongestInterval + 1));
        n.push_back(x > -text_lanes::kMostNegativeText && i % 2 ? -(x % 10000000) : x);
    }
    std::erase_if(n, [](std::int32_t x) { return x < text_lanes::kMostNegativeText; });
    auto as_written = [](std::int32_t x) {
        char want[24];
        char* end = date_text::write_number(want, x);
        *end++ = '\n';
        return std::string(want, end);
    };
    eight_at_a_time(n, [&](const Lanes8& x) {
        const auto texts = interval_texts(x);
        for (unsigned i = 0; i < 8; ++i) ASSERT_EQ(texts[i], as_written(x[i])) << x[i];
    });
    // Those of 10^7 days or more either way, of intervals of years of five
    // digits or more: up to 2^31 - 1.
    std::vector<std::int32_t> wide;
    for (const std::int32_t power : {10000000, 100000000, 1000000000})
        for (const std::int32_t x : {power - 1, power, power + 1}) wide.insert(wide.end(), {x, -x});
    wide.insert(wide.end(), {INT32_MAX, -INT32_MAX, 999999999, -999999999});
    for (int i = 0; i < 200000; ++i) {
        const auto x = static_cast<std::int32_t>(10000000 + rng() % (2147483647u - 10000000u + 1));
        wide.push_back(i % 2 ? -x : x);
    }
    std::erase_if(wide, [](std::int32_t x) { return x > -10000000 && x < 10000000; });
    eight_at_a_time(wide, [&](const Lanes8& x) {
        const auto texts = long_interval_texts(x);
        for (unsigned i = 0; i < 8; ++i) ASSERT_EQ(texts[i], as_written(x[i])) << x[i];
    });
}

// Dates in ISO and in D.M.Y, with the padding of first dates of every
// number of digits, as write_date writes them: of the years 0 to 9999,
// where the batch's first dates lie, and of any year its shifts reach,
// with every number of digits and either sign, mixed in one batch or
// not.
TEST_F(Lanes, DateTextsAsWriteDate)
{
    std::mt19937 rng(44);
    auto year = [&rng](unsigned kind) {
        const std::int32_t top[] = {10000, 1000, 100, 10, 100000, text_lanes::kMaxYear + 1};
        const auto y = static_cast<std::int32_t>(rng() % static_cast<std::uint32_t>(top[kind % 6]));
        return kind >= 6 ? -(y % (1 - text_lanes::kMinYear)) : y;
    };
    for (int round = 0; round < 200000; ++round) {
        Lanes8 d, m, y, dd, md, yd, fd, fm, fy;
        // A batch of years of one kind, of 0 to 9999 in the first half,
        // and of mixed kinds in a third of the second; the years at the
        // edges of each number of digits first.
        const unsigned kind = round < 100000 ? rng() % 2 : rng() % 12;
        const bool mixed = round >= 100000 && round % 3 == 0;
        for (unsigned i = 0; i < 8; ++i) {
            constexpr std::int32_t kEdges[] = {0,     1,      9,      10,     99,      100,    999, 1000, 9999,
                                               10000, 99999, 100000, -1,     -9999,   -10000, -99999, -100000,
                                               999999,  1000000, text_lanes::kMaxYear, text_lanes::kMinYear};
            const auto edge = static_cast<std::size_t>(round) * 8 + i;
            y[i] = edge < std::size(kEdges) * 8 ? kEdges[edge / 8] : year(mixed ? static_cast<unsigned>(rng() % 12) : kind);
            m[i] = 1 + static_cast<std::int32_t>(rng() % 12);
            d[i] = 1 + static_cast<std::int32_t>(rng() % mdates::last_day_of_month(y[i], m[i]));
            dd[i] = 1 + static_cast<std::int32_t>(rng() % 2);
            md[i] = 1 + static_cast<std::int32_t>(rng() % 2);
            // Seven digits only after no sign: the batch leaves a year
            // before 0 that would be written with seven.
            yd[i] = 1 + static_cast<std::int32_t>(rng() % (rng() % 4 == 0 ? (y[i] < 0 ? 6 : 7) : 4));
            fd[i] = static_cast<std::int32_t>(rng() % (dd[i] == 1 ? 10 : 100));
            fm[i] = static_cast<std::int32_t>(rng() % (md[i] == 1 ? 10 : 100));
            constexpr std::uint32_t kYearsOf[] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};  // by digits
            fy[i] = static_cast<std::int32_t>(rng() % kYearsOf[yd[i]]);
        }
        for (const bool iso : {false, true}) {
            std::array<Lanes8, 2> padding{};
            const auto texts = date_texts(d, m, y, iso, dd, md, yd, fd, fm, fy, padding);
            for (unsigned i = 0; i < 8; ++i) {
                // An ISO year keeps the digits of a first date only past
                // four.
                const bool two = text_lanes::two_digit_fields(fd[i], dd[i], fm[i], md[i]);
                const auto year_digits = static_cast<std::uint8_t>(text_lanes::kept_year_digits(fy[i], yd[i]));
                ASSERT_EQ(padding[0][i] != 0, two);
                ASSERT_EQ(padding[1][i], year_digits);
                const date_text::Format format = iso ? date_text::Format(date_text::Notation::iso, false, year_digits)
                                                     : date_text::Format(date_text::Notation::dmy, two, year_digits);
                char want[date_text::kMaxDateText + 1];
                char* end = date_text::write_date(want, Tdmy{d[i], m[i], y[i]}, format);
                *end++ = '\n';
                ASSERT_EQ(texts[i], std::string(want, end)) << d[i] << "." << m[i] << "." << y[i];
            }
        }
    }
}

}  // namespace

#endif
