#include "options.h"

namespace options {

namespace {

enum class Id { file, help, version };

struct Option {
    char short_name;        // 0: none
    std::string_view long_name;
    const char* value;      // the value's name in messages; null: takes none
    Id id;
};

constexpr Option kOptions[] = {
    {'f', "file", "FILE", Id::file},
    {'h', "help", nullptr, Id::help},
    {'V', "version", nullptr, Id::version},
};

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_option(std::string_view arg)
{
    return arg.size() > 1 && arg[0] == '-' && !is_digit(arg[1]) && arg[1] != '+';
}

// The option of a long name or of a unique prefix of one.
const Option* find_long(std::string_view name, bool& ambiguous)
{
    const Option* found = nullptr;
    ambiguous = false;
    for (const Option& option : kOptions) {
        if (option.long_name == name) return &option;
        if (option.long_name.substr(0, name.size()) == name) {
            ambiguous = found != nullptr;
            found = &option;
        }
    }
    return ambiguous ? nullptr : found;
}

const Option* find_short(char name)
{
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
        for (i_ = 1; i_ < argc_ && !done(); ++i_) {
            const std::string_view arg = argv_[i_];
            if (options_done || !is_option(arg)) call_.operands.push_back(arg);
            else if (arg == "--") options_done = true;
            else if (arg[1] == '-') read_long(arg);
            else read_short(arg);
        }
        return call_;
    }

private:
    bool done() const { return call_.help || call_.version || call_.problem; }

    void read_long(std::string_view arg)
    {
        const std::size_t equals = arg.find('=');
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
            take(*option, argv_[i_] + equals + 1, arg);
        }
    }

    // "-hV", "-fFILE", "-f FILE".
    void read_short(std::string_view arg)
    {
        for (std::size_t k = 1; k < arg.size() && !done(); ++k) {
            const Option* option = find_short(arg[k]);
            if (!option) {
                call_.problem = {"unknown option", arg, nullptr};
                return;
            }
            if (option->value) {
                take(*option, k + 1 < arg.size() ? argv_[i_] + k + 1 : nullptr, arg);
                return;
            }
            take(*option, nullptr, arg);
        }
    }

    // An option found, with its value when it was joined to it.
    void take(const Option& option, const char* value, std::string_view arg)
    {
        if (option.value && !value) {
            if (i_ + 1 == argc_) {
                call_.problem = {option.id == Id::file ? "option needs a FILE" : "option needs a value", arg, nullptr};
                return;
            }
            value = argv_[++i_];
        }
        switch (option.id) {
        case Id::file: call_.files.push_back(value); break;
        case Id::help: call_.help = true; break;
        case Id::version: call_.version = true; break;
        }
    }

    int argc_;
    char** argv_;
    int i_ = 1;
    Call call_;
};

}  // namespace

Call parse(int argc, char** argv) { return Reader(argc, argv).read(); }

std::string_view usage()
{
    return "Usage: mdates               the dialogue: two dates typed in, the days between\n"
           "  or:  mdates DATE1 DATE2   the number of days between two dates\n"
           "  or:  mdates DATE COUNT    DATE moved COUNT days, back for a negative COUNT\n"
           "  or:  mdates -f FILE       one operation a line of FILE ('-': standard input)\n"
           "Day arithmetic in a calendar with a leap year every fourth year and no\n"
           "century rule (1900 and 2100 are leap years), through year 0.\n"
           "\n"
           "A DATE is D.M.Y (1.2.2011, 1.1.-44) or YYYY-MM-DD (2011-02-01, -0044-03-15);\n"
           "a moved date is written in the notation it was given in. A COUNT is a whole\n"
           "number of days (5, +5, -5). Each line of FILE is DATE DATE or DATE COUNT,\n"
           "separated by blanks, and gives one line out: empty for an empty or bad line.\n"
           "\n"
           "  -f, --file=FILE  read the operations from FILE\n"
           "  -h, --help       show this help and exit\n"
           "  -V, --version    show the version and exit\n"
           "  --               end of options: a negative count or date may follow anyway\n"
           "\n"
           "Exit status: 0 done; 1 a bad line, a file that cannot be read or output\n"
           "that cannot be written; 2 wrong use.\n";
}

}  // namespace options
