// The dialogue as a script or a pipe uses it: input in, screen out.
#include "process.h"

#include <gtest/gtest.h>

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

}  // namespace
