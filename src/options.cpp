/*
 * Turns argv into a Call with the help of one table, kOptions, which holds the names of the
 * options and whether each takes a value. Reader walks the arguments: an option is looked up by
 * its short or long name and handed to take, which fetches a value not joined to it from the next
 * argument and stores the outcome in call_; other arguments become operands. Help, version and
 * problems are kept in call_ too, and done() stops the walk at the first of them. Files, operands
 * and problem texts point into argv, which has to outlive the Call.
 */
#include "options.h"

#include "unit_text.h"

#include <mdates/date_format.h>
#include <mdates/date_text.h>

#include <utility>

namespace options {

namespace {

// Each enumerator has one row in kOptions and one case in Reader::take. A new option needs both,
// and its lines in usage(), whose text is not made from the table.
enum class Id { file, jobs, units, sequence, format, input_format, lenient, signed_interval, iso, dmy, help, version };

struct Option {
    char short_name;        // 0: none
    std::string_view long_name;
    const char* value;      // the value's name in messages; null: takes none
    Id id;
};

constexpr Option kOptions[] = {
    {'f', "file", "FILE", Id::file},
    {'j', "jobs", "N", Id::jobs},
    {'u', "units", "UNITS", Id::units},
    {0, "seq", nullptr, Id::sequence},
    {'F', "format", "FORMAT", Id::format},
    {'i', "input-format", "FORMAT", Id::input_format},
    {'l', "lenient", nullptr, Id::lenient},
    {'s', "signed", nullptr, Id::signed_interval},
    {'I', "iso", nullptr, Id::iso},
    {0, "dmy", nullptr, Id::dmy},
    {'h', "help", nullptr, Id::help},
    {'V', "version", nullptr, Id::version},
};

#ifdef _WIN32
constexpr bool kWindows = true;
#else
constexpr bool kWindows = false;
#endif

bool is_option(std::string_view arg)
{
    // The size test comes first: it makes an empty argument and "-" operands, and keeps arg[1]
    // inside the text. "--" passes as an option here, and read() picks it out.
    return arg.size() > 1 && arg[0] == '-' && !date_text::is_digit(arg[1]) && arg[1] != '+';
}

// The option of a long name or of a unique prefix of one.
const Option* find_long(std::string_view name, bool& ambiguous)
{
    const Option* found = nullptr;
    ambiguous = false;
    for (const Option& option : kOptions) {
        // An exact name wins at once, whatever prefixes matched before it, so a name that begins a
        // longer one can still be typed in full.
        if (option.long_name == name) return &option;
        if (option.long_name.substr(0, name.size()) == name) {
            // Set by the second match and kept by later ones, as found stays non-null: "--f" meets
            // file, then format, and is ambiguous, while "--fi" meets file alone. An empty name,
            // as in "--=x", begins every long name and is ambiguous too.
            ambiguous = found != nullptr;
            found = &option;
        }
    }
    return ambiguous ? nullptr : found;
}

const Option* find_short(char name)
{
    // Rows with a short_name of 0 never match: the characters asked for come from a C string,
    // which has no zero before its end.
    for (const Option& option : kOptions)
        if (option.short_name == name) return &option;
    return nullptr;
}

// The reading of argv, one option at a time.
class Reader {
public:
    Reader(int argc, char** argv) : argc_(argc), argv_(argv) {}

    Call read()
    {
        bool options_done = false;
        // The index is a member because take moves it past a value that is an argument of its own;
        // the loop then goes on after that value.
        for (i_ = 1; i_ < argc_ && !done(); ++i_) {
            const std::string_view arg = argv_[i_];
            // Has to come before the is_option test: "/?" has no dash and would end up among the
            // operands.
            if (kWindows && !options_done && arg == "/?") call_.help = true;
            else if (options_done || !is_option(arg)) call_.operands.push_back(arg);
            else if (arg == "--") options_done = true;
            else if (arg[1] == '-') read_long(arg);
            else read_short(arg);
        }
        // Waits for the end of the loop because --seq may follow the option it clashes with: "-l
        // --seq" and "--seq -l" both name "-l". With done() tested first, --help or an earlier
        // problem is not overwritten.
        if (!done() && call_.sequence && not_with_sequence_.data())
            call_.problem = {"option does not go with --seq", not_with_sequence_, nullptr};
        // A member is not moved by a plain return, and the unique_ptr in Call forbids a copy. The
        // Reader is spent afterwards, so read() serves once.
        return std::move(call_);
    }

private:
    bool done() const { return call_.help || call_.version || call_.problem; }

    void read_long(std::string_view arg)
    {
        const std::size_t equals = arg.find('=');
        // In "--jobs=4" the '=' is at 6, so the name has 6 - 2 = 4 characters. Only the first '='
        // divides: a value may hold more of them.
        const std::string_view name = arg.substr(2, equals == std::string_view::npos ? std::string_view::npos : equals - 2);
        bool ambiguous;
        const Option* option = find_long(name, ambiguous);
        if (!option) {
            call_.problem = {ambiguous ? "ambiguous option" : "unknown option", arg, nullptr};
            return;
        }
        if (equals == std::string_view::npos) {
            take(*option, nullptr, arg);
        } else if (!option->value) {
            call_.problem = {"option takes no value", arg, nullptr};
        } else {
            // Points into argv_ because the value must end in a zero, which a view does not
            // promise. "--file=" gives an empty string, not null, so take does not go on to the
            // next argument.
            take(*option, argv_[i_] + equals + 1, arg);
        }
    }

    // "-hV", "-fFILE", "-f FILE".
    void read_short(std::string_view arg)
    {
        // done() ends a group as well: in "-hf" the f is not looked at, and its lack of a FILE is
        // no problem.
        for (std::size_t k = 1; k < arg.size() && !done(); ++k) {
            const Option* option = find_short(arg[k]);
            if (!option) {
                call_.problem = {"unknown option", arg, nullptr};
                return;
            }
            if (option->value) {
                // The rest of the group is the value: "-lfa" is -l, then -f with "a". After the
                // last letter nothing is left, and null sends take to the next argument.
                take(*option, k + 1 < arg.size() ? argv_[i_] + k + 1 : nullptr, arg);
                return;
            }
            take(*option, nullptr, arg);
        }
    }

    // A number of threads: 1 to kMaxJobs.
    void read_jobs(const char* value)
    {
        // The message below spells this limit out, so the two have to change together.
        static constexpr unsigned kMaxJobs = 1024;
        unsigned n = 0;
        const char* p = value;
        // Stops once n is past kMaxJobs, so n is at most 1024 * 10 + 9 = 10249 and cannot
        // overflow. "99999" stops at 9999 with a digit left, which the next test refuses; "1025"
        // is read to its end and refused by its size. Leading zeros pass: "08" gives 8.
        for (; *p >= '0' && *p <= '9' && n <= kMaxJobs; ++p) n = n * 10 + static_cast<unsigned>(*p - '0');
        if (*p != '\0' || p == value || n == 0 || n > kMaxJobs)
            call_.problem = {"not a number of threads from 1 to 1024", value, nullptr};
        else
            call_.jobs = n;
    }

    void read_units(const char* value)
    {
        if (!unit_text::read_units(value, call_.units))
            call_.problem = {"not UNITS, some of y m w d in that order", value, nullptr};
    }

    // A FORMAT compiled; false, with the problem, when it is none. The
    // place of an unknown conversion is said, counted from 1.
    bool compiled(const date_text::DateFormat& format, const char* value)
    {
        if (!format.error()) return true;
        const char* why = format.error();
        if (why == date_text::format_reason::unknown) {
            // The reason lies in the thread's room, not in the Problem. Setting the problem ends
            // the reading, so no later option of this call writes over it.
            char* const reason = diagnostics::MadeReason::room();
            const std::string_view at = " at byte ";
            // copy returns the number of characters written; added to the start of the room, it
            // gives the next place to write. An error_at() of 3 ends as " at byte 4".
            char* p = std::string_view(why).copy(reason, diagnostics::MadeReason::kRoom) + reason;
            p = at.copy(p, at.size()) + p;
            p = date_text::write_number(p, static_cast<std::int32_t>(format.error_at() + 1));
            why = diagnostics::MadeReason::done(p);
        }
        call_.problem = {"not a format", value, why};
        return false;
    }

    void read_format(const char* value)
    {
        // Stored only once it has compiled, so that call_.format and the output change together.
        auto format = std::make_unique<const date_text::DateFormat>(value);
        if (!compiled(*format, value)) return;
        call_.format = std::move(format);
        call_.output = operation::Output::format;
    }

    void read_input_format(const char* value)
    {
        // Compiled in its place in the vector, which keeps the order given. The reference holds
        // only until the next emplace_back, which may move the elements.
        const date_text::DateFormat& format = call_.input_formats.emplace_back(value);
        if (!compiled(format, value)) return;
        // A format can compile, and so do for -F, yet be unable to read a date; only -i asks for
        // read_error().
        if (format.read_error()) call_.problem = {"not a format that reads dates", value, format.read_error()};
    }

    // An option found, with its value when it was joined to it.
    void take(const Option& option, const char* value, std::string_view arg)
    {
        if (option.value && !value) {
            if (i_ + 1 == argc_) {
                call_.problem = {option.id == Id::file    ? "option needs a FILE"
                                 : option.id == Id::units ? "option needs UNITS"
                                 : option.id == Id::jobs  ? "option needs a number"
                                                          : "option needs a FORMAT",
                                 arg, nullptr};
                return;
            }
            // The next argument is taken whatever it looks like: "-f -l" names a file "-l", and
            // the l is not read as an option.
            value = argv_[++i_];
        }
        // The first of the options that a sequence takes none of, as it
        // was written.
        const bool not_with_sequence = option.id == Id::file || option.id == Id::units || option.id == Id::lenient ||
                                       option.id == Id::signed_interval;
        if (not_with_sequence && !not_with_sequence_.data()) not_with_sequence_ = arg;
        // From here value is non-null for each option that takes one, as the readers of values
        // need, and null for the others.
        switch (option.id) {
        case Id::file: call_.files.push_back(value); break;
        case Id::jobs: read_jobs(value); break;
        case Id::units: read_units(value); break;
        case Id::sequence: call_.sequence = true; break;
        case Id::format: read_format(value); break;
        case Id::input_format: read_input_format(value); break;
        case Id::lenient: call_.lenient = true; break;
        case Id::signed_interval: call_.signed_interval = true; break;
        // Only the output changes: after "-F X -I" the compiled format stays in call_, but the
        // output no longer asks for it. In the other order the format wins.
        case Id::iso: call_.output = operation::Output::iso; break;
        case Id::dmy: call_.output = operation::Output::dmy; break;
        case Id::help: call_.help = true; break;
        case Id::version: call_.version = true; break;
        }
    }

    int argc_;
    char** argv_;
    int i_ = 1;
    Call call_;
    // A null data() means that no such option was met; a view of an argument is never null.
    std::string_view not_with_sequence_;
};

}  // namespace

Call parse(int argc, char** argv) { return Reader(argc, argv).read(); }

std::string_view usage()
{
    // One literal, joined from its pieces at compile time, so the view stays good for the whole
    // run. It is full of percent signs and must be written as it stands, not passed as a printf
    // format.
    return "Usage: mdates [OPTION]... DATE1 DATE2   the number of days between two dates\n"
           "  or:  mdates [OPTION]... DATE COUNT    DATE moved by COUNT (back if negative)\n"
           "  or:  mdates [OPTION]... DATE          DATE again, or as -F, -I or --dmy ask\n"
           "  or:  mdates [OPTION]... -f FILE...    one operation a line of each FILE\n"
           "  or:  mdates [OPTION]... --seq DATE1 DATE2 [STEP]\n"
           "                                        the dates from DATE1 to DATE2\n"
           "  or:  mdates                           the dialogue: two dates typed in\n"
           "Day arithmetic in a calendar with a leap year every fourth year and no\n"
           "century rule (1900 and 2100 are leap years), through year 0.\n"
           "\n"
           "A DATE is D.M.Y (1.2.2011, 01.02.2011, 1.1.-44), YYYY-MM-DD (2011-02-01,\n"
           "-0044-03-15), 'today', 'yesterday' or 'tomorrow', or in a FORMAT of -i. A\n"
           "moved date is written as its DATE was, leading zeros included. A COUNT is a\n"
           "whole number of days (5, +5, -5), or numbers with units y m w d in that\n"
           "order (1m, 2w, -1y2m3d): years and months keep the day of the month, or\n"
           "the month's last day if it has fewer, then weeks and days are added. Each\n"
           "line of FILE is DATE, DATE DATE or DATE COUNT, separated by blanks, and\n"
           "gives one line out: empty for an empty or bad line. STEP is a COUNT, 1d by\n"
           "default, that runs toward DATE2.\n"
           "\n"
           "  -f, --file=FILE  read the operations from FILE ('-': standard input);\n"
           "                   may be given more than once\n"
           "  -j, --jobs=N     answer a large FILE on N threads (default: the processors,\n"
           "                   at most 8)\n"
           "  -u, --units=UNITS\n"
           "                   each interval in UNITS, some of y m w d in that order\n"
           "                   (ymd: 1y 1m 4d)\n"
           "      --seq        every date from DATE1 to DATE2, STEP apart, one a line;\n"
           "                   not with -f, -u, -s or -l\n"
           "  -s, --signed     the interval from DATE1 to DATE2: negative if DATE2 is\n"
           "                   earlier\n"
           "  -I, --iso        write every date as YYYY-MM-DD\n"
           "      --dmy        write every date as D.M.Y\n"
           "  -F, --format=FORMAT\n"
           "                   write every date in FORMAT, as strftime does: %d %e %m %Y\n"
           "                   %y %j %a %A %b %B %u %w %V %G %F %% ('%a %d %b %Y': Fri\n"
           "                   25 Dec 2026); other characters as they are\n"
           "  -i, --input-format=FORMAT\n"
           "                   read a DATE in FORMAT before the notations above, as\n"
           "                   strptime does: %d %e %m %Y %y %b %B %j %%, a blank takes\n"
           "                   blanks ('%d/%m/%Y': 01/02/2011); may be given more than\n"
           "                   once, each tried in turn; such a date is written in it\n"
           "  -l, --lenient    take any day and month, as the dialogue does: a date off\n"
           "                   the calendar is moved day by day, counts of days have 32\n"
           "                   bits and intervals in days stop at 2147483647\n"
           "  -h, --help       show this help and exit\n"
           "  -V, --version    show the version and exit\n"
           "  --               end of options: a negative count or date may follow anyway\n"
           "\n"
           "Exit status: 0 done; 1 a bad line, a file that cannot be read, a shift past\n"
           "the 32-bit years or output that cannot be written; 2 wrong use.\n";
}

}  // namespace options
