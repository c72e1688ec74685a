// Entry and display of a date on the standard streams.
#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <streambuf>
#include <string_view>

namespace {

constexpr bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
constexpr bool ends_field(int c) { return c < 0x20 || c == 0x7f; }

// The next field of the input: the run of characters up to a blank, a line
// end or another control character (left for the next read, as the Escape
// that may follow a date in piped input), or, with dot_ends, up to a '.'
// (taken with it), so that 5.3.2011 fills a whole date. Nothing when the
// input ends before a field. A field too long to be a number is kept cut,
// and so still no number.
std::optional<std::string_view> next_field(char (&buf)[32], bool dot_ends)
{
    std::streambuf& in = *std::cin.rdbuf();
    using traits = std::char_traits<char>;
    int c = in.sgetc();
    while (c != traits::eof() && is_space(c)) c = in.snextc();
    if (c == traits::eof()) {
        std::cin.setstate(std::ios::eofbit);
        return std::nullopt;
    }
    std::size_t n = 0;
    for (; c != traits::eof() && !is_space(c) && !ends_field(c); c = in.snextc()) {
        if (dot_ends && c == '.') {
            in.sbumpc();
            break;
        }
        if (n < sizeof buf) buf[n++] = traits::to_char_type(c);
    }
    return std::string_view(buf, n);
}

// Writes the prompt and reads one field: an optionally signed decimal
// number in the 32-bit range, such as 5, +5, -5 or 08. Anything else (5abc,
// 0x10, 1e3, 1-2-2011) is refused whole: it is dropped with the rest of its
// line and the same prompt is asked again. Nothing when the input has
// ended, or output has failed: asking again would never end.
std::optional<std::int32_t> enter_field(const char* prompt, bool dot_may_follow)
{
    for (;;) {
        if (!(std::cout << prompt << std::flush)) return std::nullopt;
        char buf[32];
        const auto field = next_field(buf, dot_may_follow);
        if (!field) return std::nullopt;
        const auto number = date_text::read_number(*field);
        if (!number.error) return number.value;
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
