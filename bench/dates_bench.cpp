// Cost of the date arithmetic against one-day stepping and against the
// standard library's day numbers. Run bench/ratios.py for the ratios.
#include "mdates.h"
#include "stepping.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <random>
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
        Tdmy t = a[i];
        t.dmy_pp(n);
        benchmark::DoNotOptimize(t);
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

// The yardstick: a day-number difference in the standard library's
// (Gregorian) calendar, on the same fields.
void BM_ChronoDifference(benchmark::State& state)
{
    using namespace std::chrono;
    auto ymd = [](const std::vector<Tdmy>& v) {
        std::vector<year_month_day> out;
        for (const auto& t : v)
            out.emplace_back(year{t.y}, month{static_cast<unsigned>(t.m)}, day{static_cast<unsigned>(t.d)});
        return out;
    };
    const auto a = ymd(starts());
    const auto b = ymd(years_later(2000));
    std::size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize((sys_days(b[i]) - sys_days(a[i])).count());
        i = (i + 1) & (kDates - 1);
    }
}
BENCHMARK(BM_ChronoDifference)->Name("BM_ChronoDifference/2000_years");

}  // namespace

BENCHMARK_MAIN();
