// A program of someone else's that uses the installed date type: the
// arithmetic, a weekday and a format at compile time, a date's text at run
// time. Built by CI through
// the CMake package and through pkg-config (tests/consumer/CMakeLists.txt).
#include <mdates/date_format.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>
#include <mdates/weeks.h>

#include <cstdio>
#include <string_view>

// The arithmetic needs no compiled library: the compiler does it here.
static_assert(Tdmy{1, 2, 2011} - Tdmy{5, 3, 2011} == 32);
static_assert(Tdmy::test(Tdmy{28, 2, 1900} + 1, Tdmy{29, 2, 1900}) == 0);  // no century rule
static_assert(mdates::iso_weekday(Tdmy{25, 12, 2026}) == 5);                // a Friday
static_assert(date_text::DateFormat("%d/%m/%Y").read("01/02/2011").date == Tdmy{1, 2, 2011});

int main()
{
    // Read a date, move it past a leap day, write it in the other notation
    // and read that back.
    const date_text::DateRead read = date_text::read_date("28.2.2012");
    if (read.error) {
        std::fprintf(stderr, "consumer: 28.2.2012: %s\n", read.error);
        return 1;
    }
    char text[date_text::kMaxDateText];
    const char* const end = date_text::write_date(text, read.date + 2, date_text::Notation::iso);
    const std::string_view written(text, static_cast<std::size_t>(end - text));
    const date_text::DateRead back = date_text::read_date(written);
    if (written != "2012-03-01" || back.error || Tdmy::test(back.date, Tdmy{1, 3, 2012}) != 0) {
        std::fprintf(stderr, "consumer: 28.2.2012 + 2 came out as '%.*s'\n", static_cast<int>(written.size()),
                     written.data());
        return 1;
    }
    std::printf("%.*s\n", static_cast<int>(written.size()), written.data());
    return 0;
}
