// The command line run as a process: operands, options, files of
// operations, and output that cannot be written.
#include "process.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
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
        EXPECT_NE(r.err.find("\nTry 'mdates --help' for more information.\n"), std::string::npos) << line << ": " << r.err;
    }
}

// The results themselves are the operation's, tested in-process; here,
// that each form reaches them.
TEST(CommandLine, OperandsGiveOneResult)
{
    const Case cases[] = {
        {{"1.2.2011", "5.3.2011"}, "32\n", 0, ""},
        {{"2011-02-01", "5.3.2011"}, "32\n", 0, ""},
        {{"1.2.2011", "5"}, "6.2.2011\n", 0, ""},
        {{"2011-03-05", "-5"}, "2011-02-28\n", 0, ""},
        // Options end at "--"; a negative count or date is an operand anyway.
        {{"--", "1.2.2011", "-5"}, "27.1.2011\n", 0, ""},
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
        {{"1.2.2011"}, "", 2, "missing operand after: '1.2.2011'"},
        {{"1.2.2011", "5", "6"}, "", 2, "extra operand: '6'"},
        {{"--"}, "", 2, "missing operands"},
        {{"1.2.", "5"}, "", 2, "not a date: '1.2.' (expected D.M.Y or YYYY-MM-DD)"},
        {{"1.2.2011", "5x"}, "", 2, "neither a date nor a count: '5x' (expected a whole decimal number)"},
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

// Each way of naming the file, and standard input, reach the same results;
// the results of lines themselves are the operation's, tested in-process.
TEST(Files, EverySpellingOfTheFileGivesItsResults)
{
    const std::string input = "1.2.2011 5.3.2011\n2011-03-05 -5\n1.2.2011\t 5\n";
    const std::string expected = "32\n2011-02-28\n6.2.2011\n";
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
