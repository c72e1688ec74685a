// What a call of the command line asks of each of its operations: read
// once from the options, and the same for every operation of the call.
#pragma once

#include <mdates/date_format.h>
#include <mdates/mdates.h>
#include <mdates/months.h>

#include <cstddef>
#include <cstdint>
#include <span>

namespace operation {

// How the dates of a call are written: as each was given, or all as D.M.Y
// (--dmy), as YYYY-MM-DD (-I) or by the format of -F.
enum class Output : std::uint8_t { as_given, dmy, iso, format };

struct Settings {
    // Every date taken, off the calendar too, and moved and counted as the
    // dialogue does: day by day in 32-bit fields, counts of 32 bits,
    // intervals saturated. Otherwise dates are those of the calendar, and
    // results exact.
    bool lenient = false;
    bool signed_interval = false;  // from DATE1 to DATE2: negative when DATE2 is earlier
    Output output = Output::as_given;
    // The date that "today" stands for, read from the clock once for the
    // call, before any operation that may name it, or, when `clock` is set,
    // what that gives at the first operation that names it (so that a file
    // whose lines do not costs no reading of the clock and the time zone);
    // "yesterday" and "tomorrow" are the days either side of it.
    Tdmy today{};
    // -u: each interval in these units, between dates of the calendar,
    // lenient or not; none: in days.
    mdates::Units units{};
    // -F: the format of every date written, when output is Output::format.
    const date_text::DateFormat* format = nullptr;
    // -i: the formats a date is read by before the notations, in order.
    std::span<const date_text::DateFormat> input_formats{};
    // The most bytes that writing a date by any of these formats touches
    // (DateFormat::room), 0 with none: a result may need that much room.
    std::size_t format_room = 0;
    // The clock that `today` is read from instead, when set: the same date
    // at every call, from any thread.
    Tdmy (*clock)() = nullptr;

    // Whether any date is read or written by a format.
    constexpr bool formats() const noexcept { return output == Output::format || !input_formats.empty(); }
};

}  // namespace operation
