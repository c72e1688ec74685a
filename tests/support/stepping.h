// The date rules done literally, one day at a time: the reference that the
// constant-time arithmetic is checked against (tests, fuzzer, benchmark).
// Each step is computed exactly and stored modulo 2^32, as the date type
// stores its fields.
#pragma once

#include <mdates/mdates.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <utility>

// Printing, for the tests' messages.
inline std::ostream& operator<<(std::ostream& os, Tdmy t)
{
    return os << t.d << '.' << t.m << '.' << t.y;
}

namespace stepping {

constexpr bool leap(std::int64_t y) { return y % 4 == 0; }

// One step, as the rules state it, computed exactly and stored in 32-bit
// fields: a field that leaves their range wraps at once, and the next step
// starts from the wrapped value.
constexpr void step_forward(Tdmy& date)
{
    std::int64_t d = date.d + std::int64_t{1}, m = date.m, y = date.y;
    switch (m) {
    case 1: case 3: case 5: case 7: case 8: case 10:
        if (d > 31) { d = 1; m += 1; }
        break;
    case 4: case 6: case 9: case 11:
        if (d > 30) { d = 1; m += 1; }
        break;
    case 2:
        if (d > (leap(y) ? 29 : 28)) { d = 1; m += 1; }
        break;
    case 12:
        if (d > 31) { d = 1; m = 1; y += 1; }
        break;
    default:
        break;
    }
    date = Tdmy{static_cast<std::int32_t>(d), static_cast<std::int32_t>(m), static_cast<std::int32_t>(y)};
}

constexpr void step_back(Tdmy& date)
{
    std::int64_t d = date.d - std::int64_t{1}, m = date.m, y = date.y;
    if (d == 0) {
        switch (m) {
        case 1: y -= 1; m = 12; d = 31; break;
        case 2: case 4: case 6: case 8: case 9: case 11: m -= 1; d = 31; break;
        case 3: m = 2; d = leap(y) ? 29 : 28; break;
        case 5: case 7: case 10: case 12: m -= 1; d = 30; break;
        default: break;
        }
    }
    date = Tdmy{static_cast<std::int32_t>(d), static_cast<std::int32_t>(m), static_cast<std::int32_t>(y)};
}

// t moved by n days: forward for n > 0, back for n < 0.
constexpr Tdmy shifted(Tdmy t, std::int64_t n)
{
    for (; n > 0; --n) step_forward(t);
    for (; n < 0; ++n) step_back(t);
    return t;
}

constexpr int order(Tdmy a, Tdmy b)
{
    if (a.y != b.y) return a.y > b.y ? 2 : 1;
    if (a.m != b.m) return a.m > b.m ? 2 : 1;
    if (a.d != b.d) return a.d > b.d ? 2 : 1;
    return 0;
}

// Forward steps from the earlier date until it reaches or passes the later
// one; nothing when that takes more than limit steps.
inline std::optional<std::int64_t> interval(Tdmy a, Tdmy b, std::int64_t limit)
{
    if (order(a, b) == 2) std::swap(a, b);
    std::int64_t count = 0;
    while (order(a, b) == 1) {
        if (count == limit) return std::nullopt;
        step_forward(a);
        ++count;
    }
    return count;
}

}  // namespace stepping
