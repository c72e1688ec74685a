// Entry and display of a date on the standard streams.
#include "mdates.h"

#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>

namespace {

// Writes the prompt and reads one signed number. Text that is not a number,
// or a number past the 32-bit range, is dropped with the rest of its line
// and the same prompt is asked again. Nothing when the input has ended, or
// output has failed: asking again would never end.
std::optional<std::int32_t> enter_field(const char* prompt, bool dot_may_follow)
{
    for (;;) {
        if (!(std::cout << prompt << std::flush)) return std::nullopt;
        std::int32_t v = 0;
        if (std::cin >> v) {
            // A date typed as it is shown, 5.3.2011.
            if (dot_may_follow && std::cin.peek() == '.') std::cin.get();
            return v;
        }
        if (std::cin.eof()) return std::nullopt;
        std::cin.clear();
        std::cin.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
}

}  // namespace

bool Tdmy::enter_date()
{
    std::cout << "Enter DATE " << std::endl;
    const auto day = enter_field(" D : ", true);
    if (!day) return false;
    d = *day;
    const auto month = enter_field(" M : ", true);
    if (!month) return false;
    m = *month;
    const auto year = enter_field(" Y : ", false);
    if (!year) return false;
    y = *year;
    std::cout << std::endl;
    return true;
}

void Tdmy::show_date() const
{
    std::cout << "The date is (d.m.y) : " << d << '.' << m << '.' << y << std::endl;
}
