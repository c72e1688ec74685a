// Arbitrary fields and counts into the date arithmetic. Under the
// sanitizers any undefined behaviour stops the run; where one-day stepping
// stays short, the results must equal it.
#include "mdates.h"
#include "stepping.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <limits>

namespace {

constexpr std::int64_t kShortRun = 5000;

void check(bool ok)
{
    if (!ok) std::abort();
}

// Mostly near the calendar, sometimes anything at all.
Tdmy consume_date(FuzzedDataProvider& in)
{
    if (in.ConsumeBool()) {
        return Tdmy{in.ConsumeIntegral<std::int32_t>(), in.ConsumeIntegral<std::int32_t>(),
                    in.ConsumeIntegral<std::int32_t>()};
    }
    const auto d = in.ConsumeIntegralInRange<std::int32_t>(-40, 40);
    const auto m = in.ConsumeIntegralInRange<std::int32_t>(-1, 14);
    return Tdmy{d, m, in.ConsumeIntegral<std::int32_t>()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider in(data, size);
    const Tdmy a = consume_date(in);
    const Tdmy b = in.ConsumeBool() ? consume_date(in) : a + in.ConsumeIntegralInRange<std::int32_t>(-4000, 4000);
    const auto n = in.ConsumeBool() ? in.ConsumeIntegral<std::int32_t>()
                                    : in.ConsumeIntegralInRange<std::int32_t>(-kShortRun, kShortRun);

    const Tdmy later = a + n, earlier = a - n;
    if (n >= -kShortRun && n <= kShortRun) {
        check(later == stepping::shifted(a, n));
        check(earlier == stepping::shifted(a, -std::int64_t{n}));
    }

    const std::int32_t days = a - b;
    check(days >= 0 && days == b - a);
    check((days == 0) == (Tdmy::test(a, b) == 0));
    if (const auto steps = stepping::interval(a, b, kShortRun)) check(days == *steps);
    else check(days > kShortRun);
    return 0;
}
