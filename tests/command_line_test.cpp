// The command line run as a process: operands, options, files of
// operations, and output that cannot be written. Run once as the program
// chooses its kernel, and once with each kernel forced by MDATES_KERNEL.
#include "run_program.h"

#include "kernels/kernel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <random>
#include <fstream>
#include <string>
#include <tuple>
#include <vector>

namespace {

// Under MDATES_KERNEL, every test of the run is skipped where this
// processor lacks the kernel named: the program would say so, and answer
// on another.
class KernelUnderTest : public testing::Environment {
public:
    void SetUp() override
    {
        const char* name = std::getenv("MDATES_KERNEL");
        if (!name) return;
        const kernels::Kernel* kernel = kernels::find(name);
        ASSERT_NE(kernel, nullptr) << "MDATES_KERNEL names no kernel: " << name;
        if (!kernel->supported()) GTEST_SKIP() << "this processor lacks the kernel " << name;
    }
};
testing::Environment* const kernel_under_test = testing::AddGlobalTestEnvironment(new KernelUnderTest);

// Why a text is no COUNT.
const std::string kCount = "expected a whole number, or whole numbers with units in the order y m w d: -1y2m3d";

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
        {{"-l", "-5.5.2011", "1"}, "-4.5.2011\n", 0, ""},
        {{"-V"}, "mdates 1.2.0\n", 0, ""},
        {{"--version"}, "mdates 1.2.0\n", 0, ""},
    };
    for (const auto& c : cases) expect_case(c);
}

// Exact by default: dates of the calendar only, results in full, and no
// date past the 32-bit years.
TEST(CommandLine, DatesOfTheCalendarOnlyUnlessLenient)
{
    const Case cases[] = {
        {{"30.2.2011", "5"}, "", 2, "mdates: not a date of the calendar: '30.2.2011' (February 2011 has 28 days)\n"},
        {{"1.13.2011", "1.1.2012"}, "", 2, "not a date of the calendar: '1.13.2011' (a month is 1 to 12)"},
        {{"1.1.-2000000000", "1.1.2000000000"}, "1461000000000\n", 0, ""},
        {{"31.12.2147483647", "1"}, "", 1, "mdates: a shift past the years -2147483648 to 2147483647: '1'\n"},
        {{"-l", "31.12.2147483647", "1"}, "1.1.-2147483648\n", 0, ""},
        {{"--lenient", "30.2.2011", "5"}, "5.3.2011\n", 0, ""},
        {{"-s", "5.3.2011", "1.2.2011"}, "-32\n", 0, ""},
        {{"01.02.2011", "5"}, "06.02.2011\n", 0, ""},
        {{"-I", "01.02.2011", "5"}, "2011-02-06\n", 0, ""},
        {{"--dmy", "2011-02-01", "5"}, "6.2.2011\n", 0, ""},
    };
    for (const auto& c : cases) expect_case(c);
}

// The local date of the clock, as the test reads it just before and just
// after the run: one of the two, even across midnight.
TEST(CommandLine, TodayIsTheLocalDate)
{
    auto local = [] {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        char buf[16];
        return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm));
    };
    const std::string before = local();
    const Ran r = run_program({"--iso", "today", "0"});
    const std::string after = local();
    EXPECT_TRUE(r.exited(0)) << r.err;
    EXPECT_TRUE(r.out == before + "\n" || r.out == after + "\n") << r.out;
    const Ran interval = run_program({"today", "today"});
    EXPECT_EQ(interval.out, "0\n");
}

TEST(CommandLine, UnitsOnTheCommandLine)
{
    const Case cases[] = {
        {{"31.1.2011", "1m"}, "28.2.2011\n", 0, ""},
        {{"--", "1.2.2011", "-1y2m3d"}, "28.11.2009\n", 0, ""},
        {{"-u", "ymd", "1.2.2011", "5.3.2012"}, "1y 1m 4d\n", 0, ""},
        {{"--units=wd", "1.2.2011", "5.3.2011"}, "4w 4d\n", 0, ""},
        {{"-suymd", "5.3.2012", "1.2.2011"}, "-1y -1m -4d\n", 0, ""},
        {{"-u", "ymd", "-u", "y", "1.2.2011", "31.1.2021"}, "9y\n", 0, ""},  // the last one counts
        {{"-u", "ymd", "1.2.2011", "1m"}, "1.3.2011\n", 0, ""},
        {{"1.2.2011", "1x"}, "", 2, "neither a date nor a count: '1x' (" + kCount + ")"},
        {{"1.12.2147483647", "1m"}, "", 1, "mdates: a shift past the years -2147483648 to 2147483647: '1m'\n"},
        {{"-l", "31.4.2011", "1m"}, "", 2, "not a date of the calendar: '31.4.2011' (April 2011 has 30 days)"},
        {{"-u", "dy", "1.2.2011", "5.3.2012"}, "", 2, "not UNITS, some of y m w d in that order: 'dy'"},
        {{"--units=", "1.2.2011", "5.3.2012"}, "", 2, "not UNITS, some of y m w d in that order: ''"},
        {{"1.2.2011", "5.3.2012", "-u"}, "", 2, "option needs UNITS: '-u'"},
    };
    for (const auto& c : cases) expect_case(c);
}

std::string joined(std::initializer_list<const char*> dates)
{
    std::string s;
    for (const char* d : dates) s += std::string(d) + "\n";
    return s;
}

// From DATE1 to DATE2, both included, in either direction; the k-th date
// is DATE1 moved by k STEPs, so that months do not drift.
TEST(CommandLine, SequencesRunFromTheFirstDateToTheSecond)
{
    const Case cases[] = {
        {{"--seq", "27.2.2011", "2.3.2011"}, joined({"27.2.2011", "28.2.2011", "1.3.2011", "2.3.2011"}), 0, ""},
        {{"--seq", "2.3.2011", "27.2.2011"}, joined({"2.3.2011", "1.3.2011", "28.2.2011", "27.2.2011"}), 0, ""},
        {{"--seq", "1.2.2011", "1.2.2011"}, "1.2.2011\n", 0, ""},
        {{"--seq", "1.2.2011", "1.3.2011", "1w"}, joined({"1.2.2011", "8.2.2011", "15.2.2011", "22.2.2011", "1.3.2011"}),
         0, ""},
        {{"--seq", "1.2.2011", "28.2.2011", "10"}, joined({"1.2.2011", "11.2.2011", "21.2.2011"}), 0, ""},
        {{"--seq", "5.3.2011", "1.2.2011", "2w"}, joined({"5.3.2011", "19.2.2011", "5.2.2011"}), 0, ""},
        {{"--seq", "--", "5.3.2011", "1.2.2011", "-2w"}, joined({"5.3.2011", "19.2.2011", "5.2.2011"}), 0, ""},
        {{"--seq", "31.1.2011", "31.5.2011", "1m"}, joined({"31.1.2011", "28.2.2011", "31.3.2011", "30.4.2011",
                                                          "31.5.2011"}), 0, ""},
        {{"--seq", "31.5.2011", "1.2.2011", "1m"}, joined({"31.5.2011", "30.4.2011", "31.3.2011", "28.2.2011"}), 0, ""},
        {{"--seq", "29.2.2012", "1.3.2016", "1y"}, joined({"29.2.2012", "28.2.2013", "28.2.2014", "28.2.2015",
                                                         "29.2.2016"}), 0, ""},
        {{"--seq", "31.1.2011", "2.4.2011", "+1m1d"}, joined({"31.1.2011", "1.3.2011", "2.4.2011"}), 0, ""},
        // The notation of DATE1, or the one asked for.
        {{"--seq", "2011-02-27", "1.3.2011"}, joined({"2011-02-27", "2011-02-28", "2011-03-01"}), 0, ""},
        {{"--seq", "08.02.2011", "10.2.2011"}, joined({"08.02.2011", "09.02.2011", "10.02.2011"}), 0, ""},
        {{"-I", "--seq", "1.2.2011", "2.2.2011"}, joined({"2011-02-01", "2011-02-02"}), 0, ""},
        {{"--dmy", "--seq", "2011-02-01", "2011-02-02"}, joined({"1.2.2011", "2.2.2011"}), 0, ""},
        // The ends of the 32-bit years.
        {{"--seq", "30.12.2147483647", "31.12.2147483647"}, joined({"30.12.2147483647", "31.12.2147483647"}), 0, ""},
        {{"--seq", "1.12.2147483647", "31.12.2147483647", "1m"}, "1.12.2147483647\n", 0, ""},
        {{"--seq", "31.12.2147483647", "1.1.-2147483648", "999999999999w"}, "31.12.2147483647\n", 0, ""},
        {{"--seq", "2.1.-2147483648", "1.1.-2147483648"}, joined({"2.1.-2147483648", "1.1.-2147483648"}), 0, ""},
        // Wrong use.
        {{"--seq"}, "", 2, "missing operands, DATE DATE [STEP]"},
        {{"--seq", "1.2.2011"}, "", 2, "missing operand after: '1.2.2011'"},
        {{"--seq", "1.2.2011", "2.2.2011", "1d", "x"}, "", 2, "extra operand: 'x'"},
        {{"--seq", "1.2.2011", "5"}, "", 2, "not a date: '5' (expected D.M.Y or YYYY-MM-DD)"},
        {{"--seq", "30.2.2011", "5.3.2011"}, "", 2, "not a date of the calendar: '30.2.2011' (February 2011 has 28 days)"},
        {{"--seq", "1.2.2011", "5.2.2011", "0m"}, "", 2, "a STEP that does not move: '0m'"},
        {{"--seq", "--", "1.2.2011", "5.2.2011", "-1d"}, "", 2, "a STEP away from DATE2: '-1d'"},
        {{"--seq", "5.2.2011", "1.2.2011", "+1m"}, "", 2, "a STEP away from DATE2: '+1m'"},
        {{"--seq", "1.2.2011", "5.2.2011", "1x"}, "", 2, "not a count: '1x' (" + kCount + ")"},
        {{"--seq", "-l", "1.2.2011", "5.2.2011"}, "", 2, "option does not go with --seq: '-l'"},
        {{"-sI", "--seq", "1.2.2011", "5.2.2011"}, "", 2, "option does not go with --seq: '-sI'"},
        {{"--seq", "--units=d", "1.2.2011", "5.2.2011"}, "", 2, "option does not go with --seq: '--units=d'"},
        {{"-fdates.txt", "--seq"}, "", 2, "option does not go with --seq: '-fdates.txt'"},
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
        {{"1.2.2011", "5", "6"}, "", 2, "extra operand: '6'"},
        {{"--"}, "", 2, "missing operands, DATE, DATE DATE or DATE COUNT"},
        {{"1.2.", "5"}, "", 2, "not a date: '1.2.' (expected D.M.Y or YYYY-MM-DD)"},
        {{"1.2.2011", "5x"}, "", 2, "neither a date nor a count: '5x' (" + kCount + ")"},
        {{"-f", "x", "1.2.2011"}, "", 2, "no operands go with -f FILE: '1.2.2011'"},
        {{"-f"}, "", 2, "option needs a FILE: '-f'"},
        {{"1.2.2011", std::string("5\x1b[2J", 5)}, "", 2, "'5\\x1b[2J'"},  // no control bytes through
    };
    for (const auto& c : cases) expect_case(c);
}

// A DATE alone is written again; -F writes every date by its format, -i
// reads dates by its formats before the notations, and a date so read is
// written back in its format.
TEST(CommandLine, FormatsWriteAndReadDates)
{
    const Case cases[] = {
        {{"1.2.2011"}, "1.2.2011\n", 0, ""},
        {{"-I", "01.02.2011"}, "2011-02-01\n", 0, ""},
        {{"-F", "%A", "25.12.2026"}, "Friday\n", 0, ""},
        {{"--format=%a %d %b %Y", "2011-02-01", "5"}, "Sun 06 Feb 2011\n", 0, ""},
        {{"-F%G-W%V-%u", "1.1.2021"}, "2020-W53-5\n", 0, ""},
        {{"-F", "%j", "1.2.2011", "5.3.2011"}, "32\n", 0, ""},  // an interval is a number
        {{"-i", "%d/%m/%Y", "01/02/2011", "5"}, "06/02/2011\n", 0, ""},
        {{"--input-format=%d/%m/%Y", "-I", "01/02/2011", "5"}, "2011-02-06\n", 0, ""},
        {{"-i", "%Y%m%d", "-i", "%e %b %Y", "1 Feb 2011", "20110301"}, "28\n", 0, ""},
        {{"-i", "%d/%m/%Y", "-F", "%F", "1/2/2011"}, "2011-02-01\n", 0, ""},
        {{"-F", "%F", "-I", "1.2.2011"}, "2011-02-01\n", 0, ""},  // the last one counts
        {{"-I", "-F", "%d %b", "1.2.2011"}, "01 Feb\n", 0, ""},
        {{"-F", "%a %d %b", "--seq", "27.2.2100", "1.3.2100"}, "Sat 27 Feb\nSun 28 Feb\nMon 29 Feb\nTue 01 Mar\n", 0, ""},
        {{"-i", "%d/%m/%Y", "--seq", "30/1/2011", "1/2/2011"}, "30/1/2011\n31/1/2011\n1/2/2011\n", 0, ""},
        // With -l, a date alone off the calendar as it stands; without, refused.
        {{"-l", "31.2.2011"}, "31.2.2011\n", 0, ""},
        {{"-l", "-F", "%d %b %Y, a %A", "31.2.2011"}, "31 Feb 2011, a Thursday\n", 0, ""},
        {{"-l", "-i", "%j/%Y", "366/2011"}, "366/2011\n", 0, ""},  // not 001/2011, a year before its day
        {{"-l", "-i", "%j/%Y", "0/2011"}, "0/2011\n", 0, ""},
        {{"31.2.2011"}, "", 2, "mdates: not a date of the calendar: '31.2.2011' (February 2011 has 28 days)\n"},
        {{"-i", "%d/%m/%Y", "31/02/2011"}, "", 2, "not a date of the calendar: '31/02/2011' (February 2011 has 28 days)"},
        // A day of the year past its year's days is no day of January.
        {{"-i", "%j/%Y", "366/2011"}, "", 2, "not a date of the calendar: '366/2011' (2011 has 365 days)"},
        {{"-i", "%j/%Y", "1/2011", "0/2012"}, "", 2, "not a date of the calendar: '0/2012' (2012 has 366 days)"},
        {{"-i", "%j/%Y", "000/2011"}, "", 2, "not a date of the calendar: '000/2011' (2011 has 365 days)"},
        {{"-i", "%j/%Y", "--seq", "1/2011", "367/2012"}, "", 2, "'367/2012' (2012 has 366 days)"},
        {{"-i", "%j/%Y", "32.1.2011"}, "", 2, "not a date of the calendar: '32.1.2011' (January 2011 has 31 days)"},
        // A date in no format goes on to the notations, and is none.
        {{"-i", "%d/%m/%Y", "01-02-2011", "5"}, "", 2,
         "mdates: not a date: '01-02-2011' (an ISO year needs at least four digits)\n"},
    };
    for (const auto& c : cases) expect_case(c);
}

TEST(CommandLine, AWrongFormatIsWrongUse)
{
    const Case cases[] = {
        {{"-F", "%d.%q.%Y", "1.2.2011"}, "", 2, "mdates: not a format: '%d.%q.%Y' (an unknown conversion at byte 4)\n"},
        {{"--format=%Y %", "1.2.2011"}, "", 2, "mdates: not a format: '%Y %' (a lone % at the end)\n"},
        {{"-F", std::string(129, 'x'), "1.2.2011"}, "", 2, "(longer than 128 bytes)\n"},
        {{"-i", "%a %d.%m.%Y", "1.2.2011"}, "", 2,
         "mdates: not a format that reads dates: '%a %d.%m.%Y' (a weekday or an ISO week (%a %A %u %w %V %G) is "
         "written, not read)\n"},
        {{"-i", "%d.%m", "1.2.2011"}, "", 2, "not a format that reads dates: '%d.%m' (no year to read (%Y or %y))"},
        {{"-i", "%j %d %Y", "1.2.2011"}, "", 2, "(a field read twice (%j gives the day and the month))"},
        {{"-i", "%x", "1.2.2011"}, "", 2, "not a format: '%x' (an unknown conversion at byte 1)"},
        {{"1.2.2011", "-F"}, "", 2, "mdates: option needs a FORMAT: '-F'\n"},
        {{"1.2.2011", "--input-format"}, "", 2, "option needs a FORMAT: '--input-format'"},
        {{"--f=x", "1.2.2011"}, "", 2, "ambiguous option: '--f=x'"},  // --file or --format
    };
    for (const auto& c : cases) expect_case(c);
}

// The local date of the clock a day either way, as the test reads it just
// before and just after the run.
TEST(CommandLine, YesterdayAndTomorrowAreTheDaysAroundToday)
{
    auto local = [](int days) {
        const std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        tm.tm_mday += days;
        tm.tm_hour = 12;
        std::mktime(&tm);
        char buf[16];
        return std::string(buf, std::strftime(buf, sizeof buf, "%Y-%m-%d", &tm));
    };
    for (const int days : {-1, 1}) {
        const std::string before = local(days);
        const Ran r = run_program({"-I", days < 0 ? "yesterday" : "tomorrow"});
        const std::string after = local(days);
        EXPECT_TRUE(r.exited(0)) << r.err;
        EXPECT_TRUE(r.out == before + "\n" || r.out == after + "\n") << r.out;
    }
    EXPECT_EQ(run_program({"yesterday", "tomorrow"}).out, "2\n");
    EXPECT_EQ(run_program({"-s", "tomorrow", "today"}).out, "-1\n");
    EXPECT_EQ(run_program({"-f", "-"}, "yesterday tomorrow\ntomorrow -1\n").out, "2\n" + run_program({"today"}).out);
}

// A kernel forced by a name that is none, or that this processor lacks,
// is said once, and the file answered all the same on the usual one.
TEST(CommandLine, AKernelThatCannotBeForcedIsSaidOnce)
{
    const char* const former = std::getenv("MDATES_KERNEL");
    const std::string kept = former ? former : "";
    setenv("MDATES_KERNEL", "bogus", 1);
    const Ran r = run_program({"-f", "-", "-f", "-"}, "1.2.2011 5\n2011-02-01 2011-03-05\n");
    EXPECT_EQ(r.out, "6.2.2011\n32\n");
    EXPECT_EQ(r.err, "mdates: MDATES_KERNEL: unknown kernel: 'bogus' (plain, sse2, avx2 or avx512)\n");
    EXPECT_TRUE(r.exited(0));
    for (const kernels::Kernel* kernel : kernels::all()) {
        if (kernel->supported()) continue;
        setenv("MDATES_KERNEL", kernel->name, 1);
        const Ran lacking = run_program({"-f", "-"}, "1.2.2011 5\n");
        EXPECT_EQ(lacking.out, "6.2.2011\n");
        EXPECT_NE(lacking.err.find("a kernel this processor cannot run: '" + std::string(kernel->name) + "'"),
                  std::string::npos)
            << lacking.err;
    }
    // Set empty, it is as unset.
    setenv("MDATES_KERNEL", "", 1);
    const Ran empty = run_program({"-f", "-"}, "1.2.2011 5\n");
    EXPECT_EQ(empty.out, "6.2.2011\n");
    EXPECT_EQ(empty.err, "");
    // Nothing is said where no file is answered.
    setenv("MDATES_KERNEL", "bogus", 1);
    const Ran operands = run_program({"1.2.2011", "5"});
    EXPECT_EQ(operands.err, "");
    if (former) setenv("MDATES_KERNEL", kept.c_str(), 1);
    else unsetenv("MDATES_KERNEL");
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
    EXPECT_EQ(lines_of(r.out), (std::vector<std::string>{"32", "", "", "1.2.2011", "", "", "", "32", "", "",
                                                         "6.2.2011", "6.2.2011"}));
    const std::string at = "mdates: " + file.path() + ":";
    EXPECT_EQ(lines_of(r.err),
              (std::vector<std::string>{
                  at + "5: expected DATE, DATE DATE or DATE COUNT: '1.2.2011 5 6'",
                  at + "6: not a date: '1.2.' (expected D.M.Y or YYYY-MM-DD)",
                  at + "7: neither a date nor a count: '5x' (" + kCount + ")",
                  at + "9: not a date: '\\x01\\x02' (expected D.M.Y or YYYY-MM-DD)",
                  at + "10: neither a date nor a count: '5\\x00x' (" + kCount + ")",
              }));
}

// The text a message of a line quotes shows printable ASCII as it is and
// every other byte, and the backslash, as \xHH, wherever it lies among
// the first 48 bytes, which are all it shows.
TEST(CommandLine, TheQuotedTextOfALineEscapesWhatItDoesNotShow)
{
    const TempFile file("abc\x7f" "defghijk 5\nabc\\defghijk 5\nabc\x1f" "defghijk 5\nabc\xc3\xa9" "defghijk 5\n"
                        "abcdefghijk\x01mnopqrstu 5\nabc\x85" "defghijk 5\n"
                        "1.2.2011 abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz0123456789\n"
                        "1.2.2011 12345678\tx\n");
    const Ran r = run_program({"-f", file.path()});
    const std::string at = "mdates: " + file.path() + ":";
    const std::string form = " (expected D.M.Y or YYYY-MM-DD)";
    EXPECT_EQ(lines_of(r.err),
              (std::vector<std::string>{
                  at + "1: not a date: 'abc\\x7f" "defghijk'" + form,
                  at + "2: not a date: 'abc\\x5c" "defghijk'" + form,
                  at + "3: not a date: 'abc\\x1f" "defghijk'" + form,
                  at + "4: not a date: 'abc\\xc3\\xa9" "defghijk'" + form,
                  at + "5: not a date: 'abcdefghijk\\x01mnopqrstu'" + form,
                  at + "6: not a date: 'abc\\x85" "defghijk'" + form,
                  at + "7: neither a date nor a count: 'abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuv'... (" +
                      kCount + ")",
                  at + "8: expected DATE, DATE DATE or DATE COUNT: '1.2.2011 12345678\\x09x'",
              }));
}

// A number of any digits is read whole, past 64 bits too: whatever its
// digits wrap to (2^63, 2^63 + 2^64, 2^64), it is past the 32-bit range,
// as a count (too long a shift, or with -l no count at all) and as a
// field of a date; on the command line and on the lines of a file.
TEST(CommandLine, NumbersPast64BitsArePastTheRange)
{
    const std::string past = "mdates: a shift past the years -2147483648 to 2147483647: ";
    const Case cases[] = {
        {{"1.2.2011", "--", "-9223372036854775808"}, "", 1, past + "'-9223372036854775808'\n"},
        {{"--", "1.2.2011", "-27670116110564327424"}, "", 1, past + "'-27670116110564327424'\n"},
        {{"1.2.2011", "18446744073709551616"}, "", 1, past + "'18446744073709551616'\n"},
        {{"-l", "--", "1.2.2011", "-9223372036854775808"}, "", 2,
         "neither a date nor a count: '-9223372036854775808' (past the 32-bit range)\n"},
        {{"--", "-9223372036854775808.1.1", "5"}, "", 2,
         "not a date: '-9223372036854775808.1.1' (a field past the 32-bit range)\n"},
        {{"--", "1.2.2011", "-9223372036854775808.1.1"}, "", 2,
         "neither a date nor a count: '-9223372036854775808.1.1' (a field past the 32-bit range)\n"},
    };
    for (const auto& c : cases) expect_case(c);

    const std::string input = "1.2.2011 5\n"
                              "1.2.2011 -9223372036854775808\n"
                              "1.2.2011 -27670116110564327424\n"
                              "-9223372036854775808.1.1 5\n"
                              "1.2.2011 -9223372036854775808.1.1\n"
                              "2011-02-01 18446744073709551616\n";
    const std::string exact = "a shift past the years -2147483648 to 2147483647: ";
    const std::string lenient = "neither a date nor a count: ";
    for (const bool is_lenient : {false, true}) {
        const std::string count = is_lenient ? lenient : exact, range = is_lenient ? " (past the 32-bit range)" : "";
        const Ran r = run_program(is_lenient ? std::vector<std::string>{"-l", "-f", "-"}
                                             : std::vector<std::string>{"-f", "-"},
                                  input);
        EXPECT_TRUE(r.exited(1)) << r.status;
        EXPECT_EQ(r.out, "6.2.2011\n\n\n\n\n\n");
        EXPECT_EQ(lines_of(r.err),
                  (std::vector<std::string>{
                      "mdates: -:2: " + count + "'-9223372036854775808'" + range,
                      "mdates: -:3: " + count + "'-27670116110564327424'" + range,
                      "mdates: -:4: not a date: '-9223372036854775808.1.1' (a field past the 32-bit range)",
                      "mdates: -:5: neither a date nor a count: '-9223372036854775808.1.1' (a field past the 32-bit range)",
                      "mdates: -:6: " + count + "'18446744073709551616'" + range,
                  }));
    }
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

// Exactly 4096 bytes before the line end is a line; one more is too long:
// wherever the line falls in the reader's blocks, whether the input comes
// from a file or from a pipe in pieces, and with or without a final
// newline or a CR before it.
TEST(Files, TheLimitOfALineIsTheSameWhereverItFalls)
{
    auto line_of = [](std::size_t length) { return "1.2.2011" + std::string(length - 9, ' ') + "5"; };
    for (const std::size_t offset : {std::size_t{0}, std::size_t{65536 - 4096 - 1}, std::size_t{65536 - 4097},
                                     std::size_t{65536 - 100}, std::size_t{65536 - 1}, std::size_t{65536},
                                     std::size_t{2 * 65536 - 2000}}) {
        std::string filler;
        while (filler.size() + 11 <= offset) filler += "1.2.2011 5\n";
        filler += std::string(offset - filler.size(), '\n');  // empty lines up to the offset
        const std::size_t lines_before = static_cast<std::size_t>(std::count(filler.begin(), filler.end(), '\n'));
        for (const std::string& end : {std::string("\n"), std::string("\r\n"), std::string()}) {
            for (const std::size_t length : {std::size_t{4096}, std::size_t{4097}}) {
                const std::string input = filler + line_of(length) + end;
                const std::string place = "offset " + std::to_string(offset) + " length " + std::to_string(length) +
                                          " end " + std::to_string(end.size());
                const bool fits = length <= 4096;
                const TempFile file(input);
                const Ran from_file = run_program({"-f", file.path()});
                // The same input from a pipe in pieces, the line cut in two.
                const std::size_t cut = filler.size() + length / 2;
                const TempFile first(input.substr(0, cut)), second(input.substr(cut));
                FILE* p = popen(("(cat " + first.path() + "; sleep 0.05; cat " + second.path() + ") | " MDATES_PROGRAM
                                 " -f - 2>/dev/null; echo status $?").c_str(), "r");
                std::string piped;
                char buf[4096];
                for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) piped.append(buf, n);
                pclose(p);
                const std::vector<std::string> from_lines = lines_of(from_file.out), piped_lines = lines_of(piped);
                ASSERT_EQ(from_lines.size(), lines_before + 1) << place;
                ASSERT_EQ(piped_lines.size(), lines_before + 2) << place;
                EXPECT_EQ(from_lines.back(), fits ? "6.2.2011" : "") << place;
                EXPECT_EQ(piped_lines[lines_before], fits ? "6.2.2011" : "") << place;
                EXPECT_EQ(from_file.err.empty(), fits) << place << from_file.err;
                EXPECT_EQ(piped_lines.back(), fits ? "status 0" : "status 1") << place;
            }
        }
    }
}

// Lines with calendar units, in files whose blocks start with one or not,
// and -u on every interval of a file, in common shapes too.
TEST(Files, UnitsReachEveryLine)
{
    std::string plain, units_first = "31.1.2011 1m\n", intervals;
    std::string plain_out, units_first_out = "28.2.2011\n", intervals_out;
    for (int i = 0; i < 40; ++i) {
        plain += "1.2.2011 5.3.2011\n2011-01-31 +1m\n1.2.2011 5\n";
        plain_out += "32\n2011-02-28\n6.2.2011\n";
        units_first += "1.2.2011 5.3.2011\n1.2.2011 5\n";
        units_first_out += "32\n6.2.2011\n";
        intervals += "1.2.2011 5.3.2012\n2011-02-01 2011-03-05\n";
        intervals_out += "1y 1m 4d\n0y 1m 4d\n";
    }
    for (const auto& [input, args, out] : {std::tuple{plain, std::vector<std::string>{}, plain_out},
                                           {units_first, {}, units_first_out},
                                           {intervals, {"-u", "ymd"}, intervals_out}}) {
        const TempFile file(input);
        std::vector<std::string> all = args;
        all.insert(all.end(), {"-f", file.path()});
        const Ran r = run_program(all);
        EXPECT_TRUE(r.exited(0)) << r.err;
        EXPECT_EQ(r.out, out) << input.substr(0, 40);
    }
    const TempFile bad("1.2.2011 1m1m\n1.12.2147483647 1m\n1.2.2011\t1d\n");
    const Ran r = run_program({"-f", bad.path()});
    EXPECT_TRUE(r.exited(1));
    EXPECT_EQ(r.out, "\n\n2.2.2011\n");
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{
                                   "mdates: " + bad.path() + ":1: neither a date nor a count: '1m1m' (" + kCount + ")",
                                   "mdates: " + bad.path() + ":2: a shift past the years -2147483648 to 2147483647: '1m'",
                               }));
}

// Files of dates alone, and of dates in formats with blanks in them,
// converted line by line; their bad lines said as any are.
TEST(Files, FormatsReachEveryLine)
{
    std::string dates, dates_out, names, names_out;
    for (int i = 0; i < 40; ++i) {
        dates += "2011-02-01\n01.02.2011\n2011-02-01 5\n";
        dates_out += "1.2.2011\n01.02.2011\n6.2.2011\n";
        names += " 1 Feb 2011 \t 5\n25\tdec 2026\n1.2.2011 1 MAR  2011\r\n";
        names_out += "Sun 06 Feb 2011\nFri 25 Dec 2026\n28\n";
    }
    const TempFile dates_file(dates), names_file(names);
    const Ran converted = run_program({"--dmy", "-f", dates_file.path()});
    EXPECT_TRUE(converted.exited(0)) << converted.err;
    EXPECT_EQ(converted.out, dates_out);
    const Ran read = run_program({"-i", "%d %b %Y", "-F", "%a %d %b %Y", "-f", names_file.path()});
    EXPECT_TRUE(read.exited(0)) << read.err;
    EXPECT_EQ(read.out, names_out);

    const TempFile bad("31 Feb 2011 5\n1 Fex 2011 5\n1 Feb 2011 5 6\n1 Feb 2011\n");
    const Ran r = run_program({"-i", "%d %b %Y", "-f", bad.path()});
    EXPECT_TRUE(r.exited(1));
    EXPECT_EQ(r.out, "\n\n\n1 Feb 2011\n");
    const std::string at = "mdates: " + bad.path() + ":";
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{
                                   at + "1: not a date of the calendar: '31 Feb 2011' (February 2011 has 28 days)",
                                   at + "2: not a date: '1' (expected D.M.Y or YYYY-MM-DD)",
                                   at + "3: expected DATE, DATE DATE or DATE COUNT: '1 Feb 2011 5 6'",
                               }));

    // Days of the year past their years, first and second, in a line.
    const TempFile days("366/2011 5\n1/2011 0/2012\n");
    const Ran by_days = run_program({"-i", "%j/%Y", "-f", days.path()});
    EXPECT_TRUE(by_days.exited(1));
    const std::string on = "mdates: " + days.path() + ":";
    EXPECT_EQ(lines_of(by_days.err), (std::vector<std::string>{
                                         on + "1: not a date of the calendar: '366/2011' (2011 has 365 days)",
                                         on + "2: not a date of the calendar: '0/2012' (2012 has 366 days)",
                                     }));
}

// A UTF-8 byte order mark at the start of a file or of standard input is
// no part of the first line, on one thread or on several, and however the
// input arrives; one anywhere else, or in an operand, is.
TEST(Files, AByteOrderMarkAtTheStartIsSkipped)
{
    const std::string mark = "\xEF\xBB\xBF";
    const TempFile small(mark + "1.2.2011 5\n" + mark + "1.2.2011 5\n");
    const std::string second_line = "mdates: " + small.path() + ":2: not a date: '\\xef\\xbb\\xbf1.2.2011' (expected "
                                    "D.M.Y or YYYY-MM-DD)\n";
    const Ran from_file = run_program({"-f", small.path()});
    EXPECT_EQ(from_file.out, "6.2.2011\n\n");
    EXPECT_EQ(from_file.err, second_line);
    EXPECT_EQ(run_program({"-f", "-"}, mark + "2011-02-01\n").out, "2011-02-01\n");
    EXPECT_EQ(run_program({"-f", "-"}, mark).out, "");
    EXPECT_EQ(run_program({"-f", "-"}, mark.substr(0, 2)).out, "\n");  // no mark: a line of its bytes
    // From a pipe, its first byte alone.
    FILE* p = popen("(printf '\\357'; sleep 0.05; printf '\\273\\2771.2.2011 5\\n') | " MDATES_PROGRAM " -f -", "r");
    std::string piped;
    char buf[256];
    for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) piped.append(buf, n);
    EXPECT_EQ(pclose(p), 0);
    EXPECT_EQ(piped, "6.2.2011\n");
    // A file for threads, with a mark at its start and one at the start of
    // a line where its second block starts.
    constexpr std::size_t kBlock = std::size_t{1} << 18;
    std::string large = mark;
    while (large.size() + 11 <= kBlock) large += "1.2.2011 5\n";
    large += std::string(kBlock - large.size(), '\n') + mark + "1.2.2011 5\n";
    while (large.size() < (std::size_t{17} << 20)) large += "2011-02-01 5\n";
    const TempFile threads(large);
    const Ran one = run_program({"-j", "1", "-f", threads.path()});
    const Ran many = run_program({"-j", "4", "-f", threads.path()});
    EXPECT_EQ(one.out.substr(0, 9), "6.2.2011\n");
    EXPECT_TRUE(many.out == one.out) << "threads: the results differ";
    EXPECT_EQ(many.err, one.err);
    EXPECT_NE(one.err.find("not a date: '\\xef\\xbb\\xbf1.2.2011'"), std::string::npos) << one.err;
    EXPECT_EQ(lines_of(one.err).size(), 1u);
    // Not on the command line.
    EXPECT_EQ(run_program({mark + "1.2.2011", "5"}).status, run_program({"x", "5"}).status);
}

// A CR before the line feed is the line end's, in messages about results
// too.
TEST(Files, ACarriageReturnIsNoPartOfTheQuotedField)
{
    const TempFile file("30.2.2011 1\r\n31.12.2147483647 1\r\n");
    const Ran r = run_program({"-f", file.path()});
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{
                                   "mdates: " + file.path() + ":1: not a date of the calendar: '30.2.2011' (February 2011 has 28 days)",
                                   "mdates: " + file.path() + ":2: a shift past the years -2147483648 to 2147483647: '1'",
                               }));
}

// Each FILE in turn, each message naming its own; one that cannot be read
// does not stop the next.
TEST(Files, SeveralFilesAreReadInTurn)
{
    const TempFile a("1.2.2011 5\nx 1\n"), b("2011-02-01 1\n30.2.2011 1\n");
    const Ran r = run_program({"-f", a.path(), "-f", "/nonexistent", "--file=" + b.path()});
    EXPECT_TRUE(r.exited(1));
    EXPECT_EQ(r.out, "6.2.2011\n\n2011-02-02\n\n");
    EXPECT_EQ(lines_of(r.err), (std::vector<std::string>{
                                   "mdates: " + a.path() + ":2: not a date: 'x' (expected D.M.Y or YYYY-MM-DD)",
                                   "mdates: /nonexistent: No such file or directory",
                                   "mdates: " + b.path() + ":2: not a date of the calendar: '30.2.2011' (February 2011 has 28 days)",
                               }));
}

// A long name is never cut, and its control bytes are escaped.
TEST(Files, AFileNameIsShownWholeAndEscaped)
{
    const Ran escaped = run_program({"-f", "x\x1b[2J"});
    EXPECT_EQ(escaped.err, "mdates: x\\x1b[2J: No such file or directory\n");
    const std::string long_name = "/nonexistent/" + std::string(1000, 'd');
    const Ran long_one = run_program({"-f", long_name, "-f", long_name});
    EXPECT_EQ(long_one.err, "mdates: " + long_name + ": No such file or directory\nmdates: " + long_name +
                                ": No such file or directory\n");
}

// A file large enough for threads gives, on any number of them, what one
// thread gives: the same results in the same order, the same messages
// with the same line numbers, the same status; bad lines, lines too long
// and lines across the blocks of the threads included.
TEST(Files, ThreadsGiveWhatOneThreadGives)
{
    std::mt19937 rng(17);
    const std::string shapes[] = {"1.2.2011 5.3.2011", "2011-02-01 2011-03-05", "01.02.2011 -5", "2011-03-05 40",
                                  "30.2.2011 1", "1.2.2011 x", "", "  1.2.2011\t5  ", "1.2.2011 5\r",
                                  "31.12.2147483647 1", "1.1.1 1.1.9999", "today 0", "31.1.2011 1m",
                                  "2011-01-31 -1y2m3d", "1.2.2011 1x"};
    std::string input;
    while (input.size() < (std::size_t{17} << 20)) {  // worth four threads
        const unsigned pick = rng() % 1000;
        if (pick == 0) input += std::string(5000 + rng() % 300000, '7');  // too long
        else input += shapes[pick % std::size(shapes)];
        input += "\n";
    }
    input += "1.2.2011 5";  // the last line, with no line feed
    const TempFile file(input);
    const Ran one = run_program({"-j", "1", "-f", file.path()});
    EXPECT_TRUE(one.exited(1));
    EXPECT_GT(one.err.size(), 1000u);
    for (const std::string jobs : {"2", "3", "4", "8"}) {
        const Ran many = run_program({"--jobs=" + jobs, "-f", file.path()});
        EXPECT_EQ(many.status, one.status) << jobs;
        EXPECT_TRUE(many.out == one.out) << jobs << " threads: the results differ";
        EXPECT_TRUE(many.err == one.err) << jobs << " threads: the messages differ";
    }
    const Ran units_one = run_program({"-u", "ymd", "-j", "1", "-f", file.path()});
    const Ran units_many = run_program({"-u", "ymd", "-j", "4", "-f", file.path()});
    EXPECT_EQ(units_many.status, units_one.status);
    EXPECT_TRUE(units_many.out == units_one.out) << "-u: the results differ";
    EXPECT_TRUE(units_many.err == units_one.err) << "-u: the messages differ";
    EXPECT_NE(units_one.out.find("\n0y 1m 4d\n"), std::string::npos);

    // Bad lines alone, whose messages fill the room the writer gathers
    // them in twice a block: written as it fills, in the lines' order.
    std::string bad;
    while (bad.size() < (std::size_t{9} << 20)) bad += "30.2.2011 1\n1.2.2011 x\n";
    const TempFile bad_file(bad);
    const Ran bad_one = run_program({"-j", "1", "-f", bad_file.path()});
    const Ran bad_many = run_program({"-j", "4", "-f", bad_file.path()});
    EXPECT_TRUE(bad_many.exited(1));
    EXPECT_GT(bad_one.err.size(), std::size_t{50} << 20);
    EXPECT_TRUE(bad_many.out == bad_one.out) << "bad lines: the results differ";
    EXPECT_TRUE(bad_many.err == bad_one.err) << "bad lines: the messages differ";
}

// The threads read blocks of the file at their places in it: lines at
// every place of a block's edges, a line across many blocks, a file that
// ends in a line too long, CR LF ends, and a file read from the middle, as
// standard input left there, give what one thread gives.
TEST(Files, BlocksCutAnywhereGiveWhatOneThreadGives)
{
    constexpr std::size_t kBlock = std::size_t{1} << 18;
    auto repeated = [](const std::string& line, std::size_t size) {
        std::string text;
        while (text.size() < size) text += line;
        return text;
    };
    const std::string lines16 = repeated("1.2.2011 54321\n", 40 * kBlock);  // 15 bytes: every place in turn
    const std::string aligned = repeated("1.2.2011 654321\n", 40 * kBlock);  // 16: a line starts each block
    std::string across = aligned;
    across.insert(3 * kBlock - 5, std::string(3 * kBlock, '7'));  // a line too long across three blocks
    const std::string long_end = aligned + std::string(kBlock / 2, '8');  // ends in a line too long, unended
    const std::string short_end = lines16 + "30.2.2011 5";                // ends in a line, unended
    const std::string crlf = repeated("2011-02-01 2011-03-05\r\n30.2.2011 1\r\n", 40 * kBlock);
    for (const std::string* text : std::initializer_list<const std::string*>{&lines16, &aligned, &across, &long_end, &short_end, &crlf}) {
        const TempFile file(*text);
        const Ran one = run_program({"-j", "1", "-f", file.path()});
        const Ran many = run_program({"-j", "4", "-f", file.path()});
        EXPECT_EQ(many.status, one.status);
        EXPECT_TRUE(many.out == one.out) << text->size() << ": the results differ";
        EXPECT_EQ(many.err, one.err) << text->size();
        // The same file as standard input, from a place in its middle.
        const std::size_t middle = text->size() / 3 + 7;
        const std::string command = std::string("{ head -c ") + std::to_string(middle) + " >/dev/null; " +
                                    MDATES_PROGRAM + " -j JOBS -f -; } < " + file.path();
        auto from_middle = [&](const char* jobs) {
            std::string c = command;
            c.replace(c.find("JOBS"), 4, jobs);
            FILE* p = popen(("sh -c '" + c + "' 2>/dev/null").c_str(), "r");
            std::string out;
            char buf[65536];
            for (std::size_t n; (n = fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
            pclose(p);
            return out;
        };
        EXPECT_TRUE(from_middle("4") == from_middle("1")) << text->size() << ": from the middle, the results differ";
    }
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define MDATES_UNDER_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define MDATES_UNDER_ASAN 1
#endif

// Threads and blocks the system will not give are done without: the file
// is answered all the same, on fewer threads or on this one, with the
// same results, messages, line numbers and status as on one thread. A
// file of 9 MiB is worth two threads, one of 33 MiB eight, whose memory
// runs short of the limit sooner.
TEST(Files, ThreadsThatCannotBeHadAreDoneWithout)
{
#ifdef MDATES_UNDER_ASAN
    GTEST_SKIP() << "AddressSanitizer needs more address space than the limit leaves";
#endif
    for (const std::size_t mib : {9, 33}) {
        std::string input;
        for (int i = 0; input.size() < (mib << 20); ++i) {
            input += "1.2.2011 " + std::to_string(i % 1000) + "\n";
            if (i % 4999 == 0) input += "30.2.2011 " + std::to_string(i) + "\n";  // a bad line now and then
        }
        const TempFile file(input);
        const Ran one = run_program({"-j", "1", "-f", file.path()});
        ASSERT_TRUE(one.exited(1)) << one.err;
        ASSERT_GT(one.err.size(), 1000u);
        const TempFile out(""), err("");
        for (const char* limit : {"40000", "12000"}) {
            const std::string command = std::string("ulimit -v ") + limit + "; " MDATES_PROGRAM " -j 1024 -f " +
                                        file.path() + " > " + out.path() + " 2> " + err.path() + "; echo $?";
            FILE* p = popen(("sh -c '" + command + "'").c_str(), "r");
            ASSERT_NE(p, nullptr);
            char status[16] = {};
            EXPECT_NE(fgets(status, sizeof status, p), nullptr);
            pclose(p);
            EXPECT_STREQ(status, "1\n") << mib << " MiB, " << limit;
            auto contents = [](const std::string& path) {
                std::ifstream in(path);
                return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            };
            EXPECT_TRUE(contents(out.path()) == one.out) << mib << " MiB, " << limit << ": the results differ";
            EXPECT_EQ(contents(err.path()), one.err) << mib << " MiB, " << limit << ": the messages differ";
        }
    }
}

// Under a small stack limit, which glibc gives each thread as its stack
// too, every way through the program gives what it gives under the usual
// one: a file on this thread and one large enough for threads, a file
// from standard input, one operation, wrong use, --version and a session
// of the dialogue. The program needs less than 20 KiB; at 32 KiB, neither
// an output buffer of 64 KiB nor a window of 32 KiB of line starts could
// be on the stack.
TEST(Stack, ASmallStackLimitGivesTheSame)
{
    constexpr std::size_t kSmallStack = std::size_t{32} << 10;
    const TempFile small("1.2.2011 5.3.2011\n2011-02-01 -5\n1.2.2011 x\n31.12.2147483647 1\n");
    std::mt19937 rng(64);
    const std::string shapes[] = {"01.02.2011 -5", "2011-03-05 40", "30.2.2011 1", "1.2.2011 x", ""};
    std::string lines;
    while (lines.size() < (std::size_t{17} << 20)) {  // worth four threads
        const unsigned pick = rng() % 100;
        if (pick < std::size(shapes)) lines += shapes[pick];
        else lines += std::to_string(1 + rng() % 28) + "." + std::to_string(1 + rng() % 12) + ".2011 1.1.2012";
        lines += "\n";
    }
    const TempFile large(lines);
    struct Run {
        std::vector<std::string> args;
        std::string input;
        int status;
    };
    const Run runs[] = {
        {{"-f", small.path()}, "", 1},
        {{"-j", "4", "-f", large.path()}, "", 1},
        {{"-j", "4", "-i", "%d.%m.%Y", "-F", "%A %e %B %Y", "-f", large.path()}, "", 1},
        {{"-f", "-"}, "1.2.2011 5.3.2011\n2011-02-01 -5\n", 0},
        {{"-F", "%a %F", "--seq", "1.2.2011", "5.3.2011"}, "", 0},
        {{"1.2.2011", "5"}, "", 0},
        {{"30.2.2011", "5"}, "", 2},
        {{"--version"}, "", 0},
        {{}, "1 2 2011\n5 3 2011\nx\n1 1 2011 1 1 2012\n\033", 0},
    };
    for (const auto& run : runs) {
        std::string line;
        for (const auto& a : run.args) line += " [" + a + "]";
        const Ran usual = run_program(run.args, run.input);
        const Ran limited = run_program(run.args, run.input, nullptr, kSmallStack);
        EXPECT_TRUE(usual.exited(run.status)) << line << ": status " << usual.status;
        EXPECT_FALSE(usual.out.empty() && usual.err.empty()) << line;
        EXPECT_EQ(limited.status, usual.status) << line;
        EXPECT_TRUE(limited.out == usual.out) << line << ": the output differs";
        EXPECT_TRUE(limited.err == usual.err) << line << ": " << limited.err.substr(0, 200);
    }
}

// Fed by a slow producer through a pipe, the program writes each line's
// result before it waits for the next line, so that it works as a filter.
TEST(Files, ASlowProducerGetsEachResultBeforeTheNextLine)
{
    int to_child[2], from_child[2];
    ASSERT_EQ(pipe(to_child), 0);
    ASSERT_EQ(pipe(from_child), 0);
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(to_child[0], STDIN_FILENO);
        dup2(from_child[1], STDOUT_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDERR_FILENO);
        for (const int fd : {to_child[0], to_child[1], from_child[0], from_child[1], null}) close(fd);
        execl(MDATES_PROGRAM, "mdates", "-f", "-", static_cast<char*>(nullptr));
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    const std::pair<std::string, std::string> lines[] = {
        {"1.2.2011 5\n", "6.2.2011\n"}, {"2011-02-01 2011-03-05\n", "32\n"}, {"\n", "\n"}, {"x\n", "\n"}};
    for (const auto& [line, result] : lines) {
        ASSERT_EQ(write(to_child[1], line.data(), line.size()), static_cast<ssize_t>(line.size()));
        std::string got;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (got.size() < result.size() && std::chrono::steady_clock::now() < deadline) {
            pollfd p{from_child[0], POLLIN, 0};
            if (poll(&p, 1, 100) <= 0) continue;
            char buf[64];
            const ssize_t n = read(from_child[0], buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<std::size_t>(n));
        }
        EXPECT_EQ(got, result) << "before the line after '" << line << "' came";
    }
    close(to_child[1]);
    char rest[64];
    EXPECT_EQ(read(from_child[0], rest, sizeof rest), 0);
    close(from_child[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1);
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
