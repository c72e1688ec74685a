// The fast reader of a date, for the lines of a file, which lie in padded
// text (line_reader.h): the shapes nearly every date has, read without a
// branch on the length of a field. The general reader, date_text's
// read_date_from, reads every other text; what both read is the same
// (tested, and fuzzed).
#pragma once

#include "line_reader.h"
#include "text_bytes.h"

#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <bit>
#include <cstddef>
#include <cstdint>

namespace padded_date {

// The bytes read from any place of the text up to its end.
inline constexpr std::size_t kReach = 16;
static_assert(kReach <= padding::kBack);

// d.m.y with a day and a month of one or two digits and a year of one to
// four, and YYYY-MM-DD with a four-digit year, at p: the date into r, with
// p moved past it. Anything else gives false, with p unmoved, and is the
// general reader's. p has kReach readable bytes from anywhere up to end.
inline bool read(const char*& p, const char* end, date_text::DateRead& r) noexcept
{
    using date_text::Notation;
    if constexpr (std::endian::native != std::endian::little) return false;
    if (!date_text::is_digit(*p)) return false;  // both shapes start with a digit
    const auto n = static_cast<std::size_t>(end - p);
    // A bit for each place that ends a field: a character that is no digit,
    // or a place at the end or past it. From bit 16 on, all are set, so
    // that every field found is short and every shift stays below 64.
    const std::uint64_t stops =
        std::uint64_t{text_bytes::non_digits16(p)} | ~std::uint64_t{0} << (n < kReach ? n : kReach);
    auto digit = [p](std::size_t i) { return static_cast<std::uint32_t>(static_cast<unsigned char>(p[i]) - '0'); };

    // YYYY-MM-DD: the places 4 and 7 end fields, and no other of the ten.
    if ((stops & 0x3ff) == 0x090 && p[4] == '-' && p[7] == '-') {
        r.date = Tdmy{static_cast<std::int32_t>(digit(8) * 10 + digit(9)),
                      static_cast<std::int32_t>(digit(5) * 10 + digit(6)),
                      static_cast<std::int32_t>(text_bytes::four_digits_ending_at(p, 4, 4))};
        r.notation = Notation::iso;
        r.two_digits = false;
        r.year_digits = 0;  // four, as ISO has them
        r.error = nullptr;
        p += 10;
        return true;
    }

    // The first three places that end a field, found side by side: each is
    // the lowest bit left once those before it are cleared. A field of one
    // digit or more lies inside the text, and so does the place after it,
    // or that place is the end: nothing else needs comparing with n.
    const std::uint64_t after_day = stops & (stops - 1), after_month = after_day & (after_day - 1);
    const auto day_end = static_cast<std::size_t>(std::countr_zero(stops));
    const auto month_end = static_cast<std::size_t>(std::countr_zero(after_day));
    const auto year_end = static_cast<std::size_t>(std::countr_zero(after_month));
    const std::size_t month = month_end - day_end - 1, year = year_end - month_end - 1;
    if (day_end - 1 >= 2 || month - 1 >= 2 || year - 1 >= 4 || p[day_end] != '.' || p[month_end] != '.') return false;
    // One digit or two, with no branch: the second one weighs in, and the
    // first counts tenfold, only when there are two.
    const auto two_days = static_cast<std::uint32_t>(day_end - 1), two_months = static_cast<std::uint32_t>(month - 1);
    const std::uint32_t d = digit(0) * (1 + 9 * two_days) + digit(1) * two_days;
    const std::uint32_t m = digit(day_end + 1) * (1 + 9 * two_months) + digit(day_end + 2) * two_months;
    r.date = Tdmy{static_cast<std::int32_t>(d), static_cast<std::int32_t>(m),
                  static_cast<std::int32_t>(text_bytes::four_digits_ending_at(p, year_end, year))};
    r.notation = Notation::dmy;
    // dmy_format's rule, from the lengths at hand: it measures 20 % faster
    // written out here.
    r.two_digits = ((two_days & (p[0] == '0')) | (two_months & (p[day_end + 1] == '0'))) != 0;
    r.year_digits = date_text::detail::kept_year_digits(year, p[month_end + 1]);
    r.error = nullptr;
    p += year_end;
    return true;
}

}  // namespace padded_date
