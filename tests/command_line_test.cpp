// The command line run as a process: operands, options, files of
// operations, and output that cannot be written.
#include <mdates/date_text.h>
#include <mdates/mdates.h>
#include "process.h"
#include "stepping.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

struct Case {
    std::vector<std::string> args;
    std::string out;  // all of standard output
    int status;
    std::string message;  // a part of standard error, for statuses other than 0
};

void expect_case(const Case& c, const std::string& input = {})
{
    std::string line;
    for (const auto& a : c.args) line += " [" + a + "]";
    const Ran r = run_program(c.args, input);
    EXPECT_EQ(r.out, c.out) << line;
    EXPECT_TRUE(r.exited(c.status)) << line << ": status " << r.status;
    if (c.status == 0) {
        EXPECT_EQ(r.err, "") << line;
    } else {
        EXPECT_NE(r.err.find(c.message), std::string::npos) << line << ": " << r.err;
        EXPECT_EQ(r.err.rfind("mdates: ", 0), 0u) << line << ": " << r.err;
    }
    if (c.status == 2) {
        EXPECT_NE(r.err.find("\nTry 'mdates --help'.\n"), std::string::npos) << line << ": " << r.err;
    }
}

TEST(CommandLine, OperandsGiveOneResult)
{
    const Case cases[] = {
        {{"1.2.2011", "5.3.2011"}, "32\n", 0, ""},
        {{"5.3.2011", "1.2.2011"}, "32\n", 0, ""},
        {{"2011-02-01", "2011-03-05"}, "32\n", 0, ""},
        {{"2011-02-01", "5.3.2011"}, "32\n", 0, ""},
        {{"1.1.1900", "1.1.1901"}, "366\n", 0, ""},
        {{"1.2.2011", "5"}, "6.2.2011\n", 0, ""},
        {{"1.2.2011", "+5"}, "6.2.2011\n", 0, ""},
        {{"5.3.2011", "-5"}, "28.2.2011\n", 0, ""},
        {{"2011-03-05", "-5"}, "2011-02-28\n", 0, ""},
        {{"28.2.1900", "5"}, "4.3.1900\n", 0, ""},
        {{"-0044-03-15", "1"}, "-0044-03-16\n", 0, ""},
        {{"31.12.-1", "1"}, "1.1.0\n", 0, ""},
        {{"1.2.2011", "0"}, "1.2.2011\n", 0, ""},
        // Out of range, as stepping one day at a time treats them.
        {{"31.4.2011", "1"}, "1.5.2011\n", 0, ""},
        {{"2011-04-31", "1"}, "2011-05-01\n", 0, ""},
        {{"0.5.2011", "-5"}, "-5.5.2011\n", 0, ""},
        {{"2011-05-00", "-5"}, "-5.5.2011\n", 0, ""},  // no ISO form for day -5
        {{"1.4.2011", "31.4.2011"}, "30\n", 0, ""},
        {{"5.13.2011", "1.1.2012"}, "2147483647\n", 0, ""},
        {{"31.12.2147483647", "1"}, "1.1.-2147483648\n", 0, ""},
        // Options end at "--"; a negative count or date is an operand anyway.
        {{"--", "1.2.2011", "-5"}, "27.1.2011\n", 0, ""},
        {{"--", "-5.5.2011", "1"}, "-4.5.2011\n", 0, ""},
        {{"-5.5.2011", "1"}, "-4.5.2011\n", 0, ""},
        {{"-V"}, "mdates 1.0.0\n", 0, ""},
        {{"--version"}, "mdates 1.0.0\n", 0, ""},
    };
    for (const auto& c : cases) expect_case(c);
}

TEST(CommandLine, HelpDescribesTheForms)
{
    for (const char* option : {"-h", "--help"}) {
        const Ran r = run_program({option});
        EXPECT_TRUE(r.exited(0));
        EXPECT_EQ(r.out.rfind("Usage: mdates ", 0), 0u) << r.out;
        for (const char* part : {"DATE1 DATE2", "DATE COUNT", "-f FILE", "YYYY-MM-DD", "Exit status"})
            EXPECT_NE(r.out.find(part), std::string::npos) << part;
        EXPECT_EQ(r.err, "");
    }
}

TEST(CommandLine, WrongUseSaysWhatAndWhere)
{
    const Case cases[] = {
        {{"--bogus"}, "", 2, "unknown option: '--bogus'"},
        {{"-x", "1.2.2011", "5"}, "", 2, "unknown option: '-x'"},
        {{"1.2.2011"}, "", 2, "missing operand after: '1.2.2011'"},
        {{"1.2.2011", "5", "6"}, "", 2, "extra operand: '6'"},
        {{"--"}, "", 2, "missing operands"},
        {{"1.2.", "5"}, "", 2, "not a date: '1.2.' (expected D.M.Y or YYYY-MM-DD)"},
        {{"2011-2-1", "5"}, "", 2, "not a date: '2011-2-1' (an ISO month and day need two digits each)"},
        {{"1.2.2011", "5x"}, "", 2, "neither a date nor a count: '5x' (expected a whole decimal number)"},
        {{"1.2.2011", "2147483648"}, "", 2, "neither a date nor a count: '2147483648' (past the 32-bit range)"},
        {{"1.2.2011", "1.2.2011x"}, "", 2, "neither a date nor a count: '1.2.2011x' (text after the date)"},
        {{"", "5"}, "", 2, "not a date: '' (nothing there)"},
        {{"1.2.2011 x", "5"}, "", 2, "not a date: '1.2.2011 x' (text after the date)"},
        {{"1.2.2011", "5.3.2011 x"}, "", 2, "neither a date nor a count: '5.3.2011 x' (text after the date)"},
        {{"1.2.2011", "5 x"}, "", 2, "neither a date nor a count: '5 x' (expected a whole decimal number)"},
        {{"-f", "x", "1.2.2011"}, "", 2, "no operands go with -f FILE: '1.2.2011'"},
        {{"-f"}, "", 2, "option needs a FILE: '-f'"},
        {{"-f", "a", "-f", "b"}, "", 2, "only one FILE"},
        {{"1.2.2011", std::string("5\x1b[2J", 5)}, "", 2, "'5\\x1b[2J'"},  // no control bytes through
    };
    for (const auto& c : cases) expect_case(c);
}

// A temporary file that goes when the test does.
class TempFile {
public:
    explicit TempFile(const std::string& content)
    {
        char name[] = "/tmp/mdates-test-XXXXXX";
        const int fd = mkstemp(name);
        path_ = name;
        EXPECT_EQ(write(fd, content.data(), content.size()), static_cast<ssize_t>(content.size()));
        close(fd);
    }
    ~TempFile() { std::remove(path_.c_str()); }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
        lines.push_back(text.substr(start, nl - start));
    if (start < text.size()) lines.push_back(text.substr(start));
    return lines;
}

std::string text_of(Tdmy t, date_text::Notation n)
{
    char buf[date_text::kMaxDateText];
    return std::string(buf, date_text::write_date(buf, t, n));
}

// Random lines of every form, from a file and from standard input, against
// the date type's own results.
TEST(Files, ResultsAreThoseOfTheDateType)
{
    std::mt19937 rng(1461);
    auto pick = [&](int lo, int hi) { return static_cast<int>(rng() % static_cast<unsigned>(hi - lo + 1)) + lo; };
    auto date = [&] {
        return rng() % 4 ? Tdmy{pick(1, 28), pick(1, 12), pick(-3000, 3000)}
                         : Tdmy{pick(-40, 45), pick(-2, 15), pick(-3000, 3000)};
    };
    std::string input, expected;
    for (int i = 0; i < 20000; ++i) {
        const Tdmy a = date();
        const auto n = rng() % 2 ? date_text::Notation::dmy : date_text::Notation::iso;
        const std::string sep = rng() % 3 ? " " : " \t  ";
        if (rng() % 2) {
            const Tdmy b = date();
            const auto m = rng() % 2 ? date_text::Notation::dmy : date_text::Notation::iso;
            input += text_of(a, n) + sep + text_of(b, m) + "\n";
            expected += std::to_string(a - b) + "\n";
        } else {
            // The result is written in the notation the date was written in
            // (d.m.y where ISO has no room for it).
            const int count = pick(-100000, 100000);
            const std::string text = text_of(a, n);
            input += (rng() % 5 ? "" : "  ") + text + sep + std::to_string(count) + "\n";
            expected += text_of(a + count, date_text::read_date(text).notation) + "\n";
        }
    }
    const TempFile file(input);
    for (const auto& args : {std::vector<std::string>{"-f", file.path()}, {"--file=" + file.path()},
                             {"--file", file.path()}, {"-f" + file.path()}}) {
        const Ran r = run_program(args);
        EXPECT_TRUE(r.exited(0)) << r.err;
        EXPECT_EQ(r.out, expected);
    }
    const Ran piped = run_program({"-f", "-"}, input);
    EXPECT_TRUE(piped.exited(0)) << piped.err;
    EXPECT_EQ(piped.out, expected);
}

TEST(Files, BadLinesGiveAnEmptyLineAndAMessage)
{
    const std::string input =
        "1.2.2011 5.3.2011\n"
        "\n"
        "   \t \n"
        "1.2.2011\n"
        "1.2.2011 5 6\n"
        "1.2. 5\n"
        "1.2.2011 5x\n"
        "2011-02-01\t2011-03-05\r\n"
        "\x01\x02 5\n"
        + std::string("1.2.2011 5\0x\n", 13) +
        "  1.2.2011   5   \n"
        "1.2.2011 5";  // no newline at the end
    const TempFile file(input);
    const Ran r = run_program({"-f", file.path()});
    EXPECT_TRUE(r.exited(1));
    EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"32", "", "", "", "", "", "", "32", "", "", "6.2.2011",
                                                         "6.2.2011"}));
    const std::string at = "mdates: " + file.path() + ":";
    EXPECT_EQ(lines_of(r.err),
              (std::vector<std::string>{
                  at + "4: expected two fields, DATE DATE or DATE COUNT: '1.2.2011'",
                  at + "5: expected two fields, DATE DATE or DATE COUNT: '1.2.2011 5 6'",
                  at + "6: not a date: '1.2.' (expected D.M.Y or YYYY-MM-DD)",
                  at + "7: neither a date nor a count: '5x' (expected a whole decimal number)",
                  at + "9: not a date: '\\x01\\x02' (expected D.M.Y or YYYY-MM-DD)",
                  at + "10: neither a date nor a count: '5\\x00x' (expected a whole decimal number)",
              }));
}

TEST(Files, AnyLineLengthAndNoNewlineAtAll)
{
    // A line far past the limit is one bad line; the lines around it go on.
    const std::string huge(3'000'000, '7');
    const TempFile file("1.2.2011 5\n" + huge + "\n1.2.2011 -5\n" + huge);
    const Ran r = run_program({"-f", file.path()});
    EXPECT_TRUE(r.exited(1));
    EXPECT_EQ(r.out, "6.2.2011\n\n27.1.2011\n\n");
    EXPECT_EQ(lines_of(r.err).size(), 2u) << r.err;
    EXPECT_NE(r.err.find(":2: line too long"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(":4: line too long"), std::string::npos) << r.err;

    // Just under the limit, with its blanks, is a line like any other.
    const TempFile padded("1.2.2011" + std::string(4000, ' ') + "5\n");
    EXPECT_EQ(run_program({"-f", padded.path()}).out, "6.2.2011\n");

    const TempFile empty("");
    const Ran none = run_program({"-f", empty.path()});
    EXPECT_TRUE(none.exited(0));
    EXPECT_EQ(none.out, "");
}

TEST(Files, AFileThatCannotBeReadIsNamed)
{
    const Ran missing = run_program({"-f", "/nonexistent/dates"});
    EXPECT_TRUE(missing.exited(1));
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, "mdates: /nonexistent/dates: No such file or directory\n");

    const Ran directory = run_program({"-f", "/"});
    EXPECT_TRUE(directory.exited(1));
    EXPECT_EQ(directory.err, "mdates: /: Is a directory\n");
}

TEST(Output, AWriteThatFailsIsAnError)
{
    const TempFile file("1.2.2011 5\n");
    for (const auto& args : {std::vector<std::string>{"1.2.2011", "5"}, {"-f", file.path()}, {"--help"},
                             {"--version"}}) {
        const Ran r = run_program(args, {}, "/dev/full");
        EXPECT_TRUE(r.exited(1)) << args[0] << ": status " << r.status;
        EXPECT_EQ(r.err, "mdates: write error: No space left on device\n") << args[0];
    }
    // The dialogue too.
    const Ran dialogue = run_program({}, "1 2 2011 5 3 2011\x1b", "/dev/full");
    EXPECT_TRUE(dialogue.exited(1)) << dialogue.status;
    EXPECT_EQ(dialogue.err, "mdates: write error: No space left on device\n");
}

// Endless input, output to a full disk: the program ends by itself.
TEST(Output, EndlessInputIntoAFullDiskEnds)
{
    for (const char* form : {"yes 1 2>/dev/null | \"$0\" > /dev/full",
                             "yes \"1.2.2011 5\" 2>/dev/null | \"$0\" -f - > /dev/full",
                             "yes x 2>/dev/null | \"$0\" > /dev/full"}) {
        const std::string command =
            std::string("timeout 20 sh -c '") + form + "' " MDATES_PROGRAM " 2>&1; echo status $?";
        FILE* p = popen(command.c_str(), "r");
        ASSERT_NE(p, nullptr);
        std::string shown;
        char buf[256];
        while (fgets(buf, sizeof buf, p)) shown += buf;
        pclose(p);
        EXPECT_EQ(shown, "mdates: write error: No space left on device\nstatus 1\n") << form;
    }
}

}  // namespace
