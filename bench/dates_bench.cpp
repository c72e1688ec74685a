// Cost of the date arithmetic against one-day stepping and against the
// standard library's day numbers, of dates as text against the standard
// library's number conversions, and of dates written and read by a user's
// format. Run bench/ratios.py for the ratios.
#include "padded_date.h"
#include "stepping.h"

#include <mdates/date_format.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <benchmark/benchmark.h>

#include <charconv>
#include <chrono>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr std::size_t kDates = 4096;  // a power of two

// The same random valid dates for every benchmark: days 1..28, so that they
// are valid in the standard library's calendar too.
const std::vector<Tdmy>& starts()
{
    static const std::vector<Tdmy> dates = [] {
        std::mt19937 rng(1461);
        std::vector<Tdmy> v(kDates);
        for (auto& t : v) {
            t.d = static_cast<std::int32_t>(rng() % 28 + 1);
            t.m = static_cast<std::int32_t>(rng() % 12 + 1);
            t.y = static_cast<std::int32_t>(rng() % 4000 + 1);
        }
        return v;
    }();
    return dates;
}

std::vector<Tdmy> years_later(std::int32_t years)
{
    std::vector<Tdmy> v = starts();
    for (auto& t : v) t.y += years;
    return v;
}

void BM_Interval(benchmark::State& state, std::vector<Tdmy> later)
{
    const auto& a = starts();
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(a[i] - later[i]);
        i = (i + 1) & (kDates - 1);
    }
}

std::vector<Tdmy> one_day_later()
{
    std::vector<Tdmy> v = starts();
    for (auto& t : v) t = t + 1;
    return v;
}

BENCHMARK_CAPTURE(BM_Interval, 1_day, one_day_later());
BENCHMARK_CAPTURE(BM_Interval, 2000_years, years_later(2000));
BENCHMARK_CAPTURE(BM_Interval, 5000000_years, years_later(5000000));

void BM_Shift(benchmark::State& state)
{
    const auto n = static_cast<std::int32_t>(state.range(0));
    const auto& a = starts();
    std::size_t i = 0;
    for (auto _ : state) {
        // The sum as an expression, as the standard library's is below. A
        // named date that DoNotOptimize holds in memory, shifted in place,
        // costs a store and its reload on top, which on some processors
        // cannot be forwarded (8 ns more a shift, measured on a Zen 1).
        benchmark::DoNotOptimize(a[i] + n);
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK(BM_Shift)->Arg(5)->Arg(1000000);

void BM_SteppingInterval(benchmark::State& state)
{
    const auto& a = starts();
    const auto later = years_later(2000);
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(stepping::interval(a[i], later[i], INT64_MAX));
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK(BM_SteppingInterval)->Name("BM_SteppingInterval/2000_years");

// The yardsticks: day numbers in the standard library's (Gregorian)
// calendar, on the same fields.
std::vector<std::chrono::year_month_day> chrono_dates(const std::vector<Tdmy>& v)
{
    using namespace std::chrono;
    std::vector<year_month_day> out;
    for (const auto& t : v)
        out.emplace_back(year{t.y}, month{static_cast<unsigned>(t.m)}, day{static_cast<unsigned>(t.d)});
    return out;
}

void BM_ChronoDifference(benchmark::State& state)
{
    using namespace std::chrono;
    const auto a = chrono_dates(starts());
    const auto b = chrono_dates(years_later(2000));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize((sys_days(b[i]) - sys_days(a[i])).count());
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK(BM_ChronoDifference)->Name("BM_ChronoDifference/2000_years");

void BM_ChronoShift(benchmark::State& state)
{
    using namespace std::chrono;
    const days n{state.range(0)};
    const auto a = chrono_dates(starts());
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(year_month_day{sys_days{a[i]} + n});
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK(BM_ChronoShift)->Arg(5)->Arg(1000000);

// Dates as text: the same dates in each notation, read and written, against
// std::from_chars and std::to_chars on the same three numbers.
std::vector<std::string> texts(date_text::Notation notation)
{
    std::vector<std::string> out;
    for (const auto& t : starts()) {
        char buf[date_text::kMaxDateText];
        out.emplace_back(buf, date_text::write_date(buf, t, notation));
    }
    return out;
}

// As a file of operations reads a date: with the fast reader, in padded
// text, followed by a blank, and the general one for what it leaves.
void BM_ReadDate(benchmark::State& state, date_text::Notation notation)
{
    auto text = texts(notation);
    std::vector<std::size_t> sizes;
    for (auto& t : text) {
        sizes.push_back(t.size());
        t += " 5" + std::string(padded_date::kReach, '\0');
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const char* p = text[i].data();
        const char* const end = p + sizes[i] + 2;
        date_text::DateRead r;
        if (!padded_date::read(p, end, r)) r = date_text::read_date_from(p, end);
        benchmark::DoNotOptimize(r);
        benchmark::DoNotOptimize(p);
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK_CAPTURE(BM_ReadDate, dmy, date_text::Notation::dmy);
BENCHMARK_CAPTURE(BM_ReadDate, iso, date_text::Notation::iso);

// Three numbers and the two separators between them, checked as the date
// reader checks them.
void BM_FromChars(benchmark::State& state)
{
    const auto text = texts(date_text::Notation::dmy);
    std::size_t i = 0;
    for (auto _ : state) {
        const char* p = text[i].data();
        const char* end = p + text[i].size();
        std::int32_t d = 0, m = 0, y = 0;
        auto r = std::from_chars(p, end, d);
        bool ok = r.ec == std::errc{} && r.ptr < end && *r.ptr == '.';
        r = std::from_chars(r.ptr + ok, end, m);
        ok &= r.ec == std::errc{} && r.ptr < end && *r.ptr == '.';
        r = std::from_chars(r.ptr + ok, end, y);
        ok &= r.ec == std::errc{} && r.ptr == end;
        benchmark::DoNotOptimize(Tdmy{d, m, y});
        benchmark::DoNotOptimize(ok);
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK(BM_FromChars)->Name("BM_FromChars/dmy");

void BM_WriteDate(benchmark::State& state, date_text::Notation notation)
{
    const auto& a = starts();
    char buf[date_text::kMaxDateText];
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(date_text::write_date(buf, a[i], notation));
        benchmark::ClobberMemory();
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK_CAPTURE(BM_WriteDate, dmy, date_text::Notation::dmy);
BENCHMARK_CAPTURE(BM_WriteDate, iso, date_text::Notation::iso);

void BM_ToChars(benchmark::State& state)
{
    const auto& a = starts();
    char buf[date_text::kMaxDateText];
    std::size_t i = 0;
    for (auto _ : state) {
        // Eleven characters hold any 32-bit number.
        char* p = std::to_chars(buf, buf + 11, a[i].d).ptr;
        *p++ = '.';
        p = std::to_chars(p, p + 11, a[i].m).ptr;
        *p++ = '.';
        benchmark::DoNotOptimize(std::to_chars(p, p + 11, a[i].y).ptr);
        benchmark::ClobberMemory();
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK(BM_ToChars)->Name("BM_ToChars/dmy");

// A user's format, compiled once: a date written as '%a %d %b %Y'
// (Fri 25 Dec 2026), which needs its weekday, and read as '%d/%m/%Y', by
// the shorter way and by the general one that it is checked against.
template <bool general>
void BM_WriteFormat(benchmark::State& state)
{
    const date_text::DateFormat format("%a %d %b %Y");
    const auto& a = starts();
    std::vector<char> buf(format.room());
    std::size_t i = 0;
    for (auto _ : state) {
        if constexpr (general) benchmark::DoNotOptimize(format.write_general(buf.data(), a[i]));
        else benchmark::DoNotOptimize(format.write(buf.data(), a[i]));
        benchmark::ClobberMemory();
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK(BM_WriteFormat<false>)->Name("BM_WriteFormat/a_d_b_Y");
BENCHMARK(BM_WriteFormat<true>)->Name("BM_WriteFormat/a_d_b_Y_general");

template <bool general>
void BM_ReadFormat(benchmark::State& state)
{
    const date_text::DateFormat format("%d/%m/%Y");
    std::vector<std::string> text;
    for (const auto& t : starts()) {
        std::vector<char> buf(format.room());
        text.emplace_back(buf.data(), format.write(buf.data(), t));
    }
    std::size_t i = 0;
    for (auto _ : state) {
        if constexpr (general) benchmark::DoNotOptimize(format.read_general(text[i]));
        else benchmark::DoNotOptimize(format.read(text[i]));
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK(BM_ReadFormat<false>)->Name("BM_ReadFormat/d_m_Y");
BENCHMARK(BM_ReadFormat<true>)->Name("BM_ReadFormat/d_m_Y_general");

}  // namespace

BENCHMARK_MAIN();
