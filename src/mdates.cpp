// Entry and display of a date on the standard streams.
#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <cstdint>
#include <iostream>
#include <limits>
#include <optional>
#include <streambuf>
#include <string_view>
#include <utility>

namespace {

constexpr bool is_space(int c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
constexpr bool ends_field(int c) { return c < 0x20 || c == 0x7f; }

// A field as the reader of numbers sees it, in a few bytes however long it
// is: its sign, its leading zeros folded into one, and what follows them.
// Folded, a 32-bit number has at most a sign, a zero and ten digits; a
// field that is still longer holds no such number, and is only marked so.
class Field {
public:
    void add(char c)
    {
        const bool first = std::exchange(first_, false);
        if (first && (c == '-' || c == '+')) return keep(c);
        if (folding_ && c == '0') {
            zeros_ = true;
            return;
        }
        end_folding();
        keep(c);
    }

    // The field's number, or nothing when it is none.
    std::optional<std::int32_t> number()
    {
        end_folding();
        if (too_long_) return std::nullopt;
        const auto read = date_text::read_number(std::string_view(text_, size_));
        if (read.error) return std::nullopt;
        return read.value;
    }

private:
    static constexpr std::size_t kRoom = 12;

    void keep(char c)
    {
        if (size_ < kRoom) text_[size_++] = c;
        else too_long_ = true;
    }
    void end_folding()
    {
        if (folding_ && zeros_) keep('0');
        folding_ = false;
    }

    char text_[kRoom];
    std::size_t size_ = 0;
    bool first_ = true, folding_ = true, zeros_ = false, too_long_ = false;
};

// The next field of the input: the run of characters up to a blank, a line
// end or another control character (left for the next read, as the Escape
// that may follow a date in piped input), or, with dot_ends, up to a '.'
// (taken with it), so that 5.3.2011 fills a whole date. Nothing when the
// input ends before a field, or ended the field before: as a stream's
// reading of numbers has it, input that has ended stays ended, though a
// terminal, after its end-of-file character, would be read again.
std::optional<Field> next_field(bool dot_ends)
{
    if (std::cin.eof()) return std::nullopt;
    std::streambuf& in = *std::cin.rdbuf();
    using traits = std::char_traits<char>;
    int c = in.sgetc();
    while (c != traits::eof() && is_space(c)) c = in.snextc();
    if (c == traits::eof()) {
        std::cin.setstate(std::ios::eofbit);
        return std::nullopt;
    }
    Field field;
    for (; c != traits::eof() && !is_space(c) && !ends_field(c); c = in.snextc()) {
        if (dot_ends && c == '.') {
            in.sbumpc();
            break;
        }
        field.add(traits::to_char_type(c));
    }
    if (c == traits::eof()) std::cin.setstate(std::ios::eofbit);
    return field;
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
        auto field = next_field(dot_may_follow);
        if (!field) return std::nullopt;
        if (const auto number = field->number()) return number;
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
