// The date rules done literally, one day at a time: the reference that the
// constant-time arithmetic is checked against (tests, fuzzer, benchmark).
// Fields are held in 64 bits while stepping and stored modulo 2^32 at the
// end, as the fast code stores a field that leaves the 32-bit range.
#pragma once

#include "mdates.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <utility>

// Field-by-field equality and printing, for the tests' messages.
inline bool operator==(Tdmy a, Tdmy b) { return a.d == b.d && a.m == b.m && a.y == b.y; }
inline std::ostream& operator<<(std::ostream& os, Tdmy t)
{
    return os << t.d << '.' << t.m << '.' << t.y;
}

namespace stepping {

struct Wide {
    std::int64_t d, m, y;
};

inline Wide widen(Tdmy t) { return Wide{t.d, t.m, t.y}; }
inline Tdmy narrow(Wide w)
{
    return Tdmy{static_cast<std::int32_t>(w.d), static_cast<std::int32_t>(w.m),
                static_cast<std::int32_t>(w.y)};
}

inline bool leap(std::int64_t y) { return y % 4 == 0; }

inline void step_forward(Wide& t)
{
    t.d += 1;
    switch (t.m) {
    case 1: case 3: case 5: case 7: case 8: case 10:
        if (t.d > 31) { t.d = 1; t.m += 1; }
        break;
    case 4: case 6: case 9: case 11:
        if (t.d > 30) { t.d = 1; t.m += 1; }
        break;
    case 2:
        if (t.d > (leap(t.y) ? 29 : 28)) { t.d = 1; t.m += 1; }
        break;
    case 12:
        if (t.d > 31) { t.d = 1; t.m = 1; t.y += 1; }
        break;
    default:
        break;
    }
}

inline void step_back(Wide& t)
{
    t.d -= 1;
    if (t.d != 0) return;
    switch (t.m) {
    case 1: t.y -= 1; t.m = 12; t.d = 31; break;
    case 2: case 4: case 6: case 8: case 9: case 11: t.m -= 1; t.d = 31; break;
    case 3: t.m = 2; t.d = leap(t.y) ? 29 : 28; break;
    case 5: case 7: case 10: case 12: t.m -= 1; t.d = 30; break;
    default: break;
    }
}

// t moved by n days: forward for n > 0, back for n < 0.
inline Tdmy shifted(Tdmy t, std::int64_t n)
{
    Wide w = widen(t);
    for (; n > 0; --n) step_forward(w);
    for (; n < 0; ++n) step_back(w);
    return narrow(w);
}

inline int order(Wide a, Wide b)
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
    Wide from = widen(a), to = widen(b);
    if (order(from, to) == 2) std::swap(from, to);
    std::int64_t count = 0;
    while (order(from, to) == 1) {
        if (count == limit) return std::nullopt;
        step_forward(from);
        ++count;
    }
    return count;
}

}  // namespace stepping
