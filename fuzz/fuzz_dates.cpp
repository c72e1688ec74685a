// Arbitrary fields and counts into the date arithmetic, and arbitrary text
// into the date reader. Under the sanitizers any undefined behaviour stops
// the run; where one-day stepping stays short, the results must equal it;
// and whatever the reader takes writes back to text that reads as the same
// date.
#include "stepping.h"

#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>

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

// Text that reads as a date reads back as that date from both notations.
void check_text(const std::string& text)
{
    // The fast reader of padded text reads what the general one reads, with
    // digits and dots past the end that it must not take in.
    const char* general = text.data();
    const auto slow = date_text::read_date_from(general, text.data() + text.size());
    const std::string padded = text + "1.2-3.45678901234";
    const char* at = padded.data();
    date_text::DateRead common;
    if (date_text::read_padded_date(at, padded.data() + text.size(), common))
        check(!slow.error && common.date == slow.date && common.notation == slow.notation &&
              at - padded.data() == general - text.data());
    else
        check(at == padded.data());

    const auto r = date_text::read_date(text);
    if (r.error) return;
    for (const auto notation : {r.notation, date_text::Notation::dmy, date_text::Notation::iso}) {
        char buf[date_text::kMaxDateText];
        const char* end = date_text::write_date(buf, r.date, notation);
        const auto back = date_text::read_date(std::string_view(buf, static_cast<std::size_t>(end - buf)));
        check(back.error == nullptr && back.date == r.date);
    }
    const auto n = date_text::read_number(text);
    check(n.error != nullptr);  // a date is never a number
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

    check_text(in.ConsumeRemainingBytesAsString());
    return 0;
}
