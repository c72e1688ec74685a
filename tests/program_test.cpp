// The dialogue as a script or a pipe uses it: input in, screen out.
#include "run_program.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

using Session = Ran;

Session run(const std::string& input) { return run_program({}, input); }

void expect_exit_0(const Session& s)
{
    EXPECT_TRUE(WIFEXITED(s.status) && WEXITSTATUS(s.status) == 0) << "status " << s.status;
}

const std::string kEntry = "Enter DATE \n D :  M :  Y : \n";
const std::string kPause = "Press any key to continue . . . \n";

// The screen of one pass through a pipe, where nothing typed is echoed.
std::string pass(const std::string& date1, const std::string& date2, int interval,
                 const std::string& shifted1, const std::string& shifted2,
                 const std::string& entry1 = kEntry, const std::string& entry2 = kEntry)
{
    return "enter 1: \n" + entry1 + "enter 2: \n" + entry2 +
           "The date is (d.m.y) : " + date1 + "\n"
           "The date is (d.m.y) : " + date2 + "\n"
           "\n"
           " Date interval is " + std::to_string(interval) + "\n"
           "\n"
           "\n"
           " -> DATE1+5 AND DATE2-5\n"
           "The date is (d.m.y) : " + shifted1 + "\n"
           "The date is (d.m.y) : " + shifted2 + "\n"
           "\n"
           "Press ESC to exit...\n";
}

TEST(Piped, OnePassGivesTheWholeScreen)
{
    const Session s = run("1 2 2011\n5 3 2011\n\033");
    EXPECT_EQ(s.out,
              "enter 1: \n"
              "Enter DATE \n"
              " D :  M :  Y : \n"
              "enter 2: \n"
              "Enter DATE \n"
              " D :  M :  Y : \n"
              "The date is (d.m.y) : 1.2.2011\n"
              "The date is (d.m.y) : 5.3.2011\n"
              "\n"
              " Date interval is 32\n"
              "\n"
              "\n"
              " -> DATE1+5 AND DATE2-5\n"
              "The date is (d.m.y) : 6.2.2011\n"
              "The date is (d.m.y) : 28.2.2011\n"
              "\n"
              "Press ESC to exit...\n"
              "Press any key to continue . . . \n");
    expect_exit_0(s);
}

TEST(Piped, SessionsGiveTheirScreens)
{
    struct Case {
        const char* what;
        std::string input, screen;
    };
    const Case cases[] = {
        {"dates in the other order", "5 3 2011\n1 2 2011\n\033",
         pass("5.3.2011", "1.2.2011", 32, "10.3.2011", "27.1.2011") + kPause},
        {"equal dates", "1 2 2011 1 2 2011\033",
         pass("1.2.2011", "1.2.2011", 0, "6.2.2011", "27.1.2011") + kPause},
        {"several passes, any other key going on",
         "1 2 2011\n5 3 2011\nx\n28 2 1900\n1 3 2100\n q 1 1 2011 1 1 2012\n\033\n",
         pass("1.2.2011", "5.3.2011", 32, "6.2.2011", "28.2.2011") +
             pass("28.2.1900", "1.3.2100", 73052, "4.3.1900", "25.2.2100") +
             pass("1.1.2011", "1.1.2012", 365, "6.1.2011", "27.12.2011") + kPause},
        {"a slip is asked again", "abc 7\n1 2 2011\n5 99999999999 3\n3 2011\n\033",
         pass("1.2.2011", "5.3.2011", 32, "6.2.2011", "28.2.2011",
              "Enter DATE \n D :  D :  M :  Y : \n", "Enter DATE \n D :  M :  M :  Y : \n") +
             kPause},
        {"dates typed as shown", "1.2.2011\n5.3.2011\n\033",
         pass("1.2.2011", "5.3.2011", 32, "6.2.2011", "28.2.2011") + kPause},
        {"leading zeros and a negative day", "07 08 2011\n-5 5 2011\n\033",
         pass("7.8.2011", "-5.5.2011", 104, "12.8.2011", "-10.5.2011") + kPause},
        {"input ending in the first date", "1 2",
         "enter 1: \n" + kEntry},
        {"input ending in the second date", "1 2 2011\n5 3",
         "enter 1: \n" + kEntry + "enter 2: \n" + kEntry},
        {"input ending at the key wait", "1 2 2011\n5 3 2011",
         pass("1.2.2011", "5.3.2011", 32, "6.2.2011", "28.2.2011") + kPause},
        {"input ending after a key", "1 2 2011 5 3 2011 x",
         pass("1.2.2011", "5.3.2011", 32, "6.2.2011", "28.2.2011") +
             "enter 1: \nEnter DATE \n D : \n"},
        {"no input at all", "", "enter 1: \nEnter DATE \n D : \n"},
    };
    for (const auto& c : cases) {
        const Session s = run(c.input);
        EXPECT_EQ(s.out, c.screen) << c.what;
        expect_exit_0(s);
    }
}

// A field is the whole of what was typed up to a blank or a line end:
// anything but a whole decimal number is refused, with the rest of its
// line, and the same prompt is asked again.
TEST(Piped, EntryTakesWholeNumbersOnly)
{
    struct Case {
        std::string typed;  // at the day's prompt, before "1 2 2011" on a line of its own
        bool refused;
    };
    const std::string zeros(32, '0');
    const Case cases[] = {
        {"0x10", true}, {"5abc", true}, {"1e3", true}, {"1-2-2011", true}, {"2011-02-01", true},
        {"1/2/2011", true}, {"99999999999", true}, {"2147483648", true}, {"--5", true}, {"+", true},
        {"abc", true}, {"5", false}, {"+5", false}, {"-5", false}, {"08", false}, {"-2147483648", false},
        // Fields of any length are read whole: leading zeros count for
        // nothing, and what follows them is read as it is in a short field.
        {zeros + "7", false}, {zeros.substr(1) + "5abc", true}, {"-" + zeros + "2147483648", false},
        {"+" + zeros + "2147483648", true}, {zeros + zeros + "1" + zeros, true}, {zeros + "-5", true},
        {std::string(1 << 20, '0') + "31", false}, {std::string(1 << 20, '0'), false},
        {std::string(1 << 20, '9'), true},
    };
    for (const auto& c : cases) {
        // Refused: the prompt again, then the whole date from the next line.
        // Taken: the number is the day, and the next line gives month and
        // year (and a stray number, the next date's day).
        const std::string input = c.typed + " 7 7\n1 2 2011\n5 3 2011\n\033";
        const Session s = run(input);
        const std::string refused_entry = "Enter DATE \n D :  D :  M :  Y : \n";
        if (c.refused) {
            EXPECT_EQ(s.out, pass("1.2.2011", "5.3.2011", 32, "6.2.2011", "28.2.2011", refused_entry) + kPause)
                << c.typed.substr(0, 80);
        } else {
            EXPECT_NE(s.out.find("The date is (d.m.y) : " + std::to_string(std::stoll(c.typed)) + ".7.7\n"),
                      std::string::npos)
                << c.typed.substr(0, 80) << ":\n" << s.out;
        }
        expect_exit_0(s);
    }

    // "2011." at the year is refused too, and a dot ends only a day or a month.
    const Session year = run("1.2.2011.\n2011\n5.3.2011\n\033");
    EXPECT_EQ(year.out, pass("1.2.2011", "5.3.2011", 32, "6.2.2011", "28.2.2011",
                             "Enter DATE \n D :  M :  Y :  Y : \n") +
                            kPause);
}

// Input that ends is the end; input that cannot be read is an error.
TEST(Piped, UnreadableInputIsAnError)
{
    const auto from = [](const char* redirection) {
        const std::string command =
            std::string(MDATES_PROGRAM) + " " + redirection + " 2>&1 >/dev/null; echo status $?";
        std::string shown;
        FILE* p = popen(command.c_str(), "r");
        char buf[256];
        while (p && fgets(buf, sizeof buf, p)) shown += buf;
        if (p) pclose(p);
        return shown;
    };
    EXPECT_EQ(from("</dev/null"), "status 0\n");
    EXPECT_EQ(from("</"), "mdates: standard input: Is a directory\nstatus 1\n");
    EXPECT_EQ(from("<&-"), "mdates: standard input: Bad file descriptor\nstatus 1\n");
}

}  // namespace
