// The options of the command line, read into the description of the call.
#include "options.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace {

// The call points into its arguments, which are kept for the run.
options::Call parsed(const std::vector<std::string>& args)
{
    // A deque grown at its end leaves its elements where they are, so the pointers already given
    // to argv and to earlier calls stay good. In a vector a growing list would move the strings,
    // and a short one holds its letters inside itself. Being static and never cleared, the list
    // lets a call outlive this function.
    static std::deque<std::string> kept;
    // The first slot stands for the program's name, which no case expects among the operands. The
    // argv vector itself ends with this function, so a call may point to the strings but not to
    // the slots.
    std::vector<char*> argv{kept.emplace_back("mdates").data()};
    for (const auto& a : args) argv.push_back(kept.emplace_back(a).data());
    return options::parse(static_cast<int>(argv.size()), argv.data());
}

// One command line and all that the call should hold after it. The fields are filled by position,
// so a new field must go in at the same place in each row. Where an option is refused, the
// operands after it stay unread: "-x" before "1.2.2011" expects none.
struct Case {
    std::vector<std::string> args;
    bool help, version;
    std::vector<std::string> files, operands;
    std::string problem;  // "what: text", empty for none
};

// Joins the two parts of a problem into the one string that the tables spell out.
std::string problem_of(const options::Call& call)
{
    if (!call.problem) return "";
    std::string s = call.problem.what;
    // The test is for a null pointer, not for empty text. An empty value that was given still gets
    // its separator, so "--units=" yields a message ending in ": ", while a problem with no text
    // at all ends after its what.
    if (call.problem.text.data()) s += ": " + std::string(call.problem.text);
    return s;
}

// Each row is parsed by itself and compared in all its fields, so it also shows that an option
// left the others alone. The rows with -j cover refused numbers only, as Case has no field for an
// accepted one.
TEST(Options, TheTableReadsEachSpelling)
{
    const Case cases[] = {
        {{"1.2.2011", "5"}, false, false, {}, {"1.2.2011", "5"}, ""},
        {{"-h"}, true, false, {}, {}, ""},
        {{"--help"}, true, false, {}, {}, ""},
        {{"--he"}, true, false, {}, {}, ""},  // a unique prefix
        {{"-V"}, false, true, {}, {}, ""},
        {{"--version", "--bogus"}, false, true, {}, {}, ""},  // the first one counts
        {{"-hV"}, true, false, {}, {}, ""},
        {{"-f", "a"}, false, false, {"a"}, {}, ""},
        {{"-fa"}, false, false, {"a"}, {}, ""},
        {{"--file", "a"}, false, false, {"a"}, {}, ""},
        {{"--file=a"}, false, false, {"a"}, {}, ""},
        {{"--file="}, false, false, {""}, {}, ""},
        {{"--fi=a", "-f", "-"}, false, false, {"a", "-"}, {}, ""},
        {{"-f", "-h"}, false, false, {"-h"}, {}, ""},  // a value, whatever it looks like
        // Negative numbers and dates are operands; "--" ends the options.
        {{"1.2.2011", "-5"}, false, false, {}, {"1.2.2011", "-5"}, ""},
        {{"-5.5.2011", "+5"}, false, false, {}, {"-5.5.2011", "+5"}, ""},
        {{"-", "x"}, false, false, {}, {"-", "x"}, ""},
        {{"--", "-h", "--"}, false, false, {}, {"-h", "--"}, ""},
        {{"a", "-f", "b", "c"}, false, false, {"b"}, {"a", "c"}, ""},
        // Wrong use.
        {{"--bogus"}, false, false, {}, {}, "unknown option: --bogus"},
        {{"-x", "1.2.2011"}, false, false, {}, {}, "unknown option: -x"},
        {{"-hx"}, true, false, {}, {}, ""},
        {{"-f"}, false, false, {}, {}, "option needs a FILE: -f"},
        {{"--file"}, false, false, {}, {}, "option needs a FILE: --file"},
        {{"--help=x"}, false, false, {}, {}, "option takes no value: --help=x"},
        {{"--bogus", "--help"}, false, false, {}, {}, "unknown option: --bogus"},
        {{"-j", "0"}, false, false, {}, {}, "not a number of threads from 1 to 1024: 0"},
        {{"--jobs=x"}, false, false, {}, {}, "not a number of threads from 1 to 1024: x"},
        {{"-j2000"}, false, false, {}, {}, "not a number of threads from 1 to 1024: 2000"},
        {{"-j"}, false, false, {}, {}, "option needs a number: -j"},
    };
    for (const auto& c : cases) {
        std::string line;
        // The brackets keep an empty argument, or one with spaces, visible in the message of a
        // failure.
        for (const auto& a : c.args) line += " [" + a + "]";
        const options::Call call = parsed(c.args);
        EXPECT_EQ(call.help, c.help) << line;
        EXPECT_EQ(call.version, c.version) << line;
        // Copied into strings, so that the names are compared by their text and in the order
        // given.
        EXPECT_EQ(std::vector<std::string>(call.files.begin(), call.files.end()), c.files) << line;
        EXPECT_EQ(std::vector<std::string>(call.operands.begin(), call.operands.end()), c.operands) << line;
        EXPECT_EQ(problem_of(call), c.problem) << line;
    }
}

// A later -u replaces an earlier one, so "ymd" and then "d" leaves "d". Options that do not go
// with --seq are refused wherever --seq stands, even after them, and the first of them is named as
// it was typed. A --help further on still wins over that refusal, though not over an unknown
// option before it.
TEST(Options, UnitsAndSequences)
{
    const struct {
        std::vector<std::string> args;
        std::string units;  // the letters of the units read
        // Compared in the rows with a problem too: "-l" before "--seq" is refused, yet the call is
        // already marked as a sequence.
        bool sequence;
        std::string problem;
    } cases[] = {
        {{"-u", "ymd"}, "ymd", false, ""},
        {{"-uwd"}, "wd", false, ""},
        {{"--units=y"}, "y", false, ""},
        {{"--un", "ymwd"}, "ymwd", false, ""},
        {{"-u", "ymd", "-u", "d"}, "d", false, ""},
        {{"--seq", "1.2.2011", "5.2.2011"}, "", true, ""},
        {{"1.2.2011", "--seq", "-j", "2", "-I"}, "", true, ""},
        {{"-u", "dy"}, "", false, "not UNITS, some of y m w d in that order: dy"},
        {{"-u", "yy"}, "", false, "not UNITS, some of y m w d in that order: yy"},
        {{"-u", "ymdx"}, "", false, "not UNITS, some of y m w d in that order: ymdx"},
        {{"--units="}, "", false, "not UNITS, some of y m w d in that order: "},
        {{"-u"}, "", false, "option needs UNITS: -u"},
        {{"--se"}, "", true, ""},
        {{"--s"}, "", false, "ambiguous option: --s"},  // --seq or --signed
        {{"--seq=1"}, "", false, "option takes no value: --seq=1"},
        {{"-l", "--seq"}, "", true, "option does not go with --seq: -l"},
        {{"--seq", "--signed", "-s"}, "", true, "option does not go with --seq: --signed"},
        {{"--seq", "-uymd"}, "", true, "option does not go with --seq: -uymd"},
        {{"--file", "x", "--seq"}, "", true, "option does not go with --seq: --file"},
        {{"--seq", "-l", "--help"}, "", true, ""},  // help first
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += " [" + a + "]";
        const options::Call call = parsed(c.args);
        std::string units;
        // The letters are added in the order that UNITS demands, so the result can be compared
        // with the argument directly.
        if (call.units.years) units += 'y';
        if (call.units.months) units += 'm';
        if (call.units.weeks) units += 'w';
        if (call.units.days) units += 'd';
        // After a problem the units are left open, and only the sequence and the message are
        // checked.
        if (c.problem.empty()) {
            EXPECT_EQ(units, c.units) << line;
        }
        EXPECT_EQ(call.sequence, c.sequence) << line;
        EXPECT_EQ(problem_of(call), c.problem) << line;
    }
}

// -F compiles its FORMAT and writes by it until -I or --dmy after it; each
// -i adds one, in order; a FORMAT that is none, or for -i one that reads
// no date, is a problem.
TEST(Options, Formats)
{
    const struct {
        std::vector<std::string> args;
        // Without an option for the output, as_given is expected.
        operation::Output output;
        std::size_t input_formats;
        std::string problem;
    } cases[] = {
        {{"-F", "%d"}, operation::Output::format, 0, ""},
        {{"--format=%F", "-I"}, operation::Output::iso, 0, ""},
        {{"--dmy", "-F%d"}, operation::Output::format, 0, ""},
        {{"--fo", "%d"}, operation::Output::format, 0, ""},
        {{"-i", "%d/%m/%Y", "--input-format", "%Y%m%d", "-i%j %Y"}, operation::Output::as_given, 3, ""},
        {{"--in=%d/%m/%Y", "-F", ""}, operation::Output::format, 1, ""},
        {{"-F", "%q"}, operation::Output::as_given, 0, "not a format: %q"},
        {{"-i", "%a"}, operation::Output::as_given, 1, "not a format that reads dates: %a"},
        {{"-i"}, operation::Output::as_given, 0, "option needs a FORMAT: -i"},
        {{"--i", "x"}, operation::Output::as_given, 0, "ambiguous option: --i"},  // --iso or --input-format
        {{"--f", "x"}, operation::Output::as_given, 0, "ambiguous option: --f"},  // --file or --format
    };
    for (const auto& c : cases) {
        std::string line;
        for (const auto& a : c.args) line += " [" + a + "]";
        const options::Call call = parsed(c.args);
        EXPECT_EQ(problem_of(call), c.problem) << line;
        // After a problem neither the output nor the number of formats is compared.
        if (!c.problem.empty()) continue;
        EXPECT_EQ(call.output, c.output) << line;
        EXPECT_EQ(call.input_formats.size(), c.input_formats) << line;
    }
    // The formats are put to work here, as the table only counts them. The second -i must be at
    // index 1 to read "1 Feb 2011".
    const options::Call call = parsed({"-i", "%d/%m/%Y", "-i", "%e %b %Y", "-F", "%a"});
    // This must stop the test on failure, since the next line takes index 1.
    ASSERT_EQ(call.input_formats.size(), 2u);
    EXPECT_EQ(call.input_formats[1].read("1 Feb 2011").date, (Tdmy{1, 2, 2011}));
    char out[64];
    // The writer returns the end of what it wrote, so the length comes from the pointers and no
    // closing null is needed. 25.12.2026 is a Friday.
    EXPECT_EQ(std::string_view(out, call.format->write(out, Tdmy{25, 12, 2026}) - out), "Fri");
    // Where an unknown conversion is, counted from 1.
    const options::Call wrong = parsed({"-F", "%d.%m.%k"});
    // In "%d.%m.%k" the two good conversions and their dots take bytes 1 to 6, so the place named
    // is that of the percent sign, not of its letter.
    EXPECT_STREQ(wrong.problem.why, "an unknown conversion at byte 7");
}

TEST(Options, HelpFitsEightyColumnsAndNamesEveryOption)
{
    const std::string usage(options::usage());
    std::size_t start = 0;
    // The width leaves out the newline, so 80 characters still pass. A line is measured once its
    // newline is found, so the last one must end with a newline to count.
    for (std::size_t nl; (nl = usage.find('\n', start)) != std::string::npos; start = nl + 1)
        EXPECT_LE(nl - start, 80u) << usage.substr(start, nl - start);
    // The spellings are searched for letter by letter, commas and value names included. A new
    // option has to be added here by hand.
    for (const char* option : {"-f, --file=FILE", "-j, --jobs=N", "-u, --units=UNITS", "--seq", "-s, --signed",
                               "-I, --iso", "--dmy", "-F, --format=FORMAT", "-i, --input-format=FORMAT", "-l, --lenient",
                               "-h, --help", "-V, --version", "--"})
        EXPECT_NE(usage.find(option), std::string::npos) << option;
}

}  // namespace
