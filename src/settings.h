// What a call of the command line asks of each of its operations: read
// once from the options, and the same for every operation of the call.
#pragma once

#include <mdates/mdates.h>
#include <mdates/months.h>

#include <cstdint>

namespace operation {

// How the dates of a call are written: as each was given, or all as D.M.Y
// (--dmy) or as YYYY-MM-DD (-I).
enum class Output : std::uint8_t { as_given, dmy, iso };

struct Settings {
    // Every date taken, off the calendar too, and moved and counted as the
    // dialogue does: day by day in 32-bit fields, counts of 32 bits,
    // intervals saturated. Otherwise dates are those of the calendar, and
    // results exact.
    bool lenient = false;
    bool signed_interval = false;  // from DATE1 to DATE2: negative when DATE2 is earlier
    Output output = Output::as_given;
    // The date that "today" stands for, read from the clock once for the
    // call, before any operation that may name it.
    Tdmy today{};
    // -u: each interval in these units, between dates of the calendar,
    // lenient or not; none: in days.
    mdates::Units units{};
};

}  // namespace operation
