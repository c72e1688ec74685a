// The answers of a block of lines, by each kernel this processor runs,
// where lines go eight at a time, and by the way a block is answered
// (block_answers::answer, which takes the path of lines with units with -u
// or when a block's first line has a unit), are those of each line
// answered alone by the general path: the same text and the same problems
// on the same line numbers, for common lines, padded ones, dates off the
// calendar, shifts past the years of four digits, counts with units, lines
// of other shapes among them and at every place in the windows of the
// block, and random bytes.
#include "line_answers.h"

#include "kernels/kernel.h"
#include "settings.h"

#include <mdates/date_format.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

using line_answers::Answers;
using operation::Output;
using operation::Settings;

constexpr Tdmy kToday{24, 12, 2026};

// Each kernel, and the way a block is answered, give the general path's
// answers for the text; a kernel only without -u, whose intervals it does
// not write (such a block goes the way of units), and without formats,
// which it neither reads nor writes (the way of formats).
void expect_as_general_path(const std::string& text, const Settings& settings, const std::string& what)
{
    const Answers want = line_answers::by_general_path(text, settings);
    for (const kernels::Kernel* kernel : line_answers::runnable_kernels()) {
        if (settings.units.any() || settings.formats()) break;
        const Answers got = line_answers::by_kernel(*kernel, text, settings);
        EXPECT_EQ(line_answers::first_difference(got, want, text), "")
            << kernel->name << ", " << what << ", lenient " << settings.lenient << ", signed "
            << settings.signed_interval << ", output " << static_cast<int>(settings.output);
    }
    EXPECT_EQ(line_answers::first_difference(line_answers::by_block(text, settings), want, text), "")
        << what << ", lenient " << settings.lenient << ", signed " << settings.signed_interval << ", output "
        << static_cast<int>(settings.output);
}

std::string number(std::mt19937& rng, int digits)
{
    std::string s;
    for (int i = 0; i < digits; ++i) s += static_cast<char>('0' + rng() % 10);
    return s;
}

// A date near the calendar, in either notation, sometimes padded.
std::string date(std::mt19937& rng)
{
    const int y = static_cast<int>(rng() % 10000), m = 1 + static_cast<int>(rng() % 12), d = 1 + static_cast<int>(rng() % 31);
    if (rng() % 3 == 0) {
        char iso[16];
        std::snprintf(iso, sizeof iso, "%04d-%02d-%02d", y, m, d);
        return iso;
    }
    char dmy[32];
    if (rng() % 16 == 0) {  // a year after a sign, of up to ten digits
        const char sign = rng() % 3 == 0 ? '+' : '-';
        const int signed_year = rng() % 4 == 0 ? static_cast<int>(rng() % (rng() % 8 == 0 ? 2147483647 : 1000000)) : y;
        if (rng() % 4 == 0) std::snprintf(dmy, sizeof dmy, "%c%04d-%02d-%02d", sign, signed_year, m, d);
        else std::snprintf(dmy, sizeof dmy, "%d.%d.%c%d", d, m, sign, signed_year);
        return dmy;
    }
    if (rng() % 8 == 0) {  // a year of five to ten digits, with a leading zero or not
        const int wide = static_cast<int>(rng() % 16 == 0 ? 1000000 + rng() % 2146483647
                                                          : rng() % (rng() % 4 == 0 ? 1000000 : 100000));
        switch (rng() % 3) {
        case 0: std::snprintf(dmy, sizeof dmy, "%05d-%02d-%02d", wide, m, d); break;
        case 1: std::snprintf(dmy, sizeof dmy, "%d.%d.%05d", d, m, wide); break;
        default: std::snprintf(dmy, sizeof dmy, "%02d.%d.%06d", d, m, wide); break;
        }
        return dmy;
    }
    switch (rng() % 6) {
    case 0: std::snprintf(dmy, sizeof dmy, "%02d.%02d.%04d", d, m, y); break;
    case 1: std::snprintf(dmy, sizeof dmy, "%d.%02d.%d", d, m, y); break;
    case 2: std::snprintf(dmy, sizeof dmy, "%d.%d.%03d", d, m, y % 1000); break;
    case 3: std::snprintf(dmy, sizeof dmy, "%d.%d.%d", d, m, y % 100); break;
    default: std::snprintf(dmy, sizeof dmy, "%d.%d.%d", d, m, 1900 + y % 200); break;
    }
    return dmy;
}

std::string count(std::mt19937& rng)
{
    std::string sign = rng() % 3 == 0 ? "-" : rng() % 4 == 0 ? "+" : "";
    if (rng() % 20 == 0) return sign + "99999999";  // past year 9999, or before year 0
    if (rng() % 20 == 0) return sign + std::to_string(10000000 + rng() % 90000000);
    if (rng() % 40 == 0) return sign + std::to_string(100000000 + rng() % 900000000);
    if (rng() % 8 == 0) {  // with calendar units
        std::string pairs;
        for (const char unit : {'y', 'm', 'w', 'd'})
            if (rng() % 2) pairs += std::to_string(rng() % 30) + unit;
        return sign + (pairs.empty() ? "1m" : pairs);
    }
    return sign + std::to_string(rng() % 200000);
}

std::string line(std::mt19937& rng)
{
    const char* blank = rng() % 10 == 0 ? "\t" : " ";
    const unsigned kind = rng() % 100;
    if (kind < 45) return date(rng) + blank + date(rng);
    if (kind < 90) return date(rng) + blank + count(rng);
    switch (kind % 10) {
    case 0: return "";
    case 1: return date(rng) + "  " + count(rng);
    case 2: return date(rng) + " " + count(rng) + "\r";
    case 3: return date(rng) + " " + number(rng, 9 + static_cast<int>(rng() % 30));
    case 4: return "today " + count(rng);
    case 5: return std::string(20 + rng() % 40, '1') + " " + count(rng);
    case 6: return date(rng) + " " + date(rng) + " " + date(rng);
    case 7: return std::string(rng() % 10000, 'x');
    case 8: {
        std::string bytes;
        for (int k = static_cast<int>(rng() % 40); k > 0; --k) bytes += static_cast<char>(rng() % 256);
        return bytes;
    }
    default: return date(rng) + " -" + blank;
    }
}

TEST(BlockAnswers, EightAtATimeAsEachLineAlone)
{
    std::mt19937 rng(2026);
    for (const bool lenient : {false, true})
        for (const bool signed_interval : {false, true})
            for (const Output output : {Output::as_given, Output::dmy, Output::iso}) {
                const Settings settings{lenient, signed_interval, output, kToday};
                for (const bool ended : {true, false}) {
                    std::string text;
                    for (int i = 0; i < 4000; ++i) {
                        std::string l = line(rng);
                        for (auto& c : l)
                            if (c == '\n') c = ' ';  // one line
                        text += l + (i + 1 < 4000 || ended ? "\n" : "");
                    }
                    if (!ended) {
                        // The block goes the way of units.
                        text.insert(0, "31.1.2011 1m\n");
                        if (text.back() == '\n') text += "1.1.2011 1";  // an unended last line
                    }
                    expect_as_general_path(text, settings, ended ? "random lines" : "random lines, units, the last unended");
                }
            }
}

// The edges of a batch, each as eight lines or more of the same kind so
// that they go together, with lines of the common shape around them.
TEST(BlockAnswers, EdgesOfABatch)
{
    struct Edge {
        const char* name;
        std::vector<std::string> lines;  // repeated to fill batches
    };
    const Edge edges[] = {
        {"the eighth line off the calendar",
         {"1.2.2011 5", "1.2.2011 5", "1.2.2011 5", "1.2.2011 5", "1.2.2011 5", "1.2.2011 5", "1.2.2011 5", "30.2.2011 5"}},
        {"the first line off the calendar", {"29.2.2011 1.3.2011", "1.2.2011 5.3.2011"}},
        {"years past 9999", {"31.12.9999 1", "1.1.9999 400", "2011-02-01 99999999", "1.1.0 -1", "9999-12-31 +1"}},
        {"results before year 0", {"1.1.0 -1", "0000-01-01 -366", "5.3.0 -999999", "1.1.0001 -1000", "01.01.0010 -5000",
                                   "1.3.0999 -9999999", "0999-01-01 -999999"}},
        {"padded years past 9999", {"1.1.0999 99999999", "01.1.0099 12345678", "0999-12-31 9000000"}},
        {"years of five digits",
         {"1.2.12011 5.3.12011", "01.02.02011 5", "12011-02-01 -5", "01234-01-01 5", "01234-01-01 1.2.01234",
          "1.1.99999 99999999", "31.12.99999 1.1.0", "1.1.0 31.12.99999", "29.2.10000 1", "29.2.10001 1",
          "31.12.99999 -9999999", "1.2.2011 5.3.54321", "10000-02-29 1.1.10000", "1.2.00999 +5"}},
        {"years of six digits",
         {"1.2.123456 5.3.123456", "1.2.123456 5.3.2011", "01.02.012345 5", "123456-02-01 -5", "012345-01-01 5",
          "31.12.999999 1", "1.1.100000 -1", "31.12.999999 99999999", "1.1.100000 -99999999", "1.1.0 31.12.999999",
          "1.1.999999 1.1.726000", "29.2.100000 1", "29.2.100001 1", "1.2.123456 -12345678", "31.12.999999 1.1.0",
          "1.2.12345 5.3.1", "5.3.1 1.2.12345", "1.1.300000 1.1.1", "1.1.1 1.1.300000", "1.1.27379 1.1.0"}},
        {"years of seven to ten digits",
         {"1.2.1000000 5.3.1000000", "29.2.1000000 1.3.1000004", "29.2.1000001 1.3.1000001", "01.02.0001000 5.3.0002011",
          "1000000-02-01 1000000-03-05", "1.2.1234567 5.3.1000000", "1.1.1000000 1.1.2000000", "1.1.0000001 1.1.1000002",
          "1.2.12345678 5.3.12345678", "1.2.123456789 5.3.123456789", "1.1.2147479999 1.1.2147470000",
          "1.1.2147483647 1.1.2147483640", "1.1.0000000000 1.1.2147479999", "1.1.9999999999 1.1.9999999999",
          "1.1.2147483648 1.1.2147483647", "2011-02-01 1.1.1000000", "1.2.1000000 -5", "0001000-01-01 1",
          "1.1.0000002011 31", "1.2.2147483647 5",
          // 2^32 days and 149 apart
          "1.1.10000000 1.1.21758980",
          // intervals of nine digits, or eight after a sign
          "1.1.1000000 1.1.1990000", "31.12.1999999 1.1.1000000", "1.1.1000000 31.12.1999999", "1.2.1273790 1.2.1000000",
          "1.2.1000000 1.2.1273790", "1.2.1027379 1.2.1000000", "1.2.1027380 1.2.1000000", "1.1.9900000 31.12.9999999",
          // years whose digits before their last four are 584 and 585 apart
          "1.1.1 31.12.5849999", "31.12.5849999 1.1.1", "1.1.1 1.1.5850000", "1.1.-999999 31.12.4849999",
          "1.1.-999999 1.1.4850000", "1.1.2147479999 1.1.2141640000", "1.1.2147479999 1.1.2141630000",
          "1.1.2011 1.1.3000000"}},
        {"shifts from years of seven to ten digits",
         {"1.2.1234567 5", "1.1.1000000 -1", "29.2.1000000 1", "28.2.1000001 1", "1.3.1000004 -1", "1.2.9999999 -99999999",
          "31.12.9999999 1", "31.12.9999999 -1", "1.1.9990000 99999999", "1.1.9720000 99999999", "1.2.1000000 -99999999",
          "1000000-02-29 1", "9999999-12-31 -5", "9999999-12-31 +1", "01.02.0123456 5", "1.2.0000001 -99999999",
          "1.2.0000001 -1", "0000001-01-01 -99999999", "0123456-01-01 5", "0000100-03-01 -1000", "1.2.12345678 5",
          "1.2.2147479999 5", "31.12.2147479999 99999999", "1.2.99999999 -5", "1.2.00012345 5", "00012345-02-01 5", "1.2.0999999 99999999", "1.2.123456 99999999"}},
        {"years before 0",
         {"1.2.-44 5", "1.2.-044 5", "01.2.-0044 -5", "1.2.-0 5", "1.2.-00 5", "-0044-03-15 1", "1.2.-44 1.2.44",
          "-0044-03-15 -0044-01-01", "1.2.-0044 -1000000", "29.2.-4 1", "29.2.-3 1", "31.12.-9999 -99999999",
          "1.2.2011 1.1.-9999", "-9999-01-01 2011-02-01", "1.2.-44 +12345678", "1.2.-44 -12345678", "1.2.-12 5000"}},
        {"years after a '+'",
         {"1.2.+2011 5.3.+2011", "1.2.+2011 5", "+2011-02-01 -5", "+2011-02-01 +2011-03-05", "1.2.+44 1.2.-44",
          "1.2.-44 1.2.+44", "1.2.+0044 5", "01.2.+044 -5", "+0044-03-15 1", "1.2.+2011 5.3.2011", "29.2.+2012 1",
          "29.2.+2011 1", "1.2.+12345 5", "+012345-01-01 5", "1.2.+1234567 5.3.+1234567", "1.2.2011 5.3.+2011"}},
        {"other bytes where a year's sign is",
         {"1.2.*2011 5", "1.2.,2011 5.3.2011", "1.2.2011 5.3./2011", "x2011-02-01 5", ".2011-02-01 5", "1.2.x12345 5",
          "1.2.-2011 5.3.*2011", "1.2.)2011 1.2.-2011", "1.2.=2011 5", "1.2.\t2011 5", "1.2. 2011 5"}},
        {"years of five to ten digits before 0",
         {"1.2.-12345 5", "1.2.-12345 5.3.-12345", "-12345-02-01 -5", "-12345-02-01 -12346-03-05", "1.1.-99999 -99999999",
          "31.12.-999999 1", "1.1.-999999 -1", "1.1.-999999 -99999999", "1.1.-726000 -99999999", "1.2.-1000000 5",
          "1.2.-0123456 5", "1.2.-012345 5", "1.2.-00012 5", "-0012345-01-01 5", "1.1.-2147479999 1.1.-2147470000",
          "1.1.-2147483648 1.1.-2147483647", "1.1.-2147483647 1.1.-2147483647", "1.1.-999999 1.1.999999",
          "1.1.-10000 1.1.10000", "29.2.-10000 1", "29.2.-10001 1", "1.1.-10000 -1", "1.3.-10000 -1",
          "1.2.-1234567 5.3.-1234567", "1.1.-9999999 1.1.9999999", "1.1.-5000000 1.1.-4000000",
          "1.1.-5000000 1.1.-4990001", "1.1.-1 1.1.-990001", "1.1.-12345 1.1.2011", "1.2.2011 1.1.-12345"}},
        {"COUNTs of eight digits after a sign",
         {"1.2.2011 -12345678", "2011-02-01 +99999999", "1.1.0 -99999999", "31.12.99999 +99999999",
          "1.2.12011 -99999999", "1.2.2011 -00000005", "1.2.2011 x12345678", "1.2.2011 *12345678", "1.2.2011 ,12345678"}},
        {"mixed notations", {"1.2.2011 2011-03-05", "2011-02-01 5.3.2011", "01.02.2011 -5", "2011-03-05 40"}},
        {"signed intervals", {"5.3.2011 1.2.2011", "1.2.2011 5.3.2011", "1.1.1 31.12.9999", "31.12.9999 1.1.1"}},
        {"padded D.M.Y shifts", {"01.02.2011 5", "1.02.2011 31", "1.2.0044 5", "1.2.044 5", "1.2.00 1", "1.2.0 1"}},
        {"a CR in place of a blank", {"1.2.2011\r5", "1.2.2011\r5.3.2011", "2011-02-01\r2011-03-05"}},
        {"CR LF line ends", {"1.2.2011 5\r", "2011-02-01 2011-03-05\r", "01.02.2011 -5\r", "30.2.2011 5\r", "x\r",
                             "1.2.2011 5\r\r", "\r", "1.1.1 1234567\r"}},
        {"runs of blanks and tabs", {"  1.2.2011 \t 5  ", "\t2011-02-01  2011-03-05\t", " 1.2.2011 5", "1.2.2011 5 \r",
                                     "  \r", "1.2.2011  5.3.2011", "1.2.2011 \t\t 99999999", " 1.2.2011  x  ",
                                     "1.2.2011                         5", "   2011-02-01    2011-03-05   \r"}},
        {"other bytes in place of a blank", {"1.2.2011\v5", "1.2.2011\f5", std::string("1.2.2011\0" "5", 10), "1.2.2011,5"}},
        {"separators changed", {"1-2-2011 5", "2011.02.01 5", "1.2.2011 +-5", "1.2.2011 5-", "2011-02-01 -+5"}},
        {"tabs", {"1.2.2011\t5", "2011-02-01\t2011-03-05"}},
        {"counts of seven and eight digits",
         {"1.1.1 1234567", "29.2.2012 -12345678", "2011-02-28 +9999999", "1.2.2011 99999999", "1.2.2011 -9999999",
          "01.02.2011 +0000001", "2011-02-01 -0000031", "1.2.2011 -1234567", "1.2.2011 +1234567", "31.12.9999 00000001",
          "1.1.0 -0000001", "1.2.2011 12345678", "1.2.2011 +12345678"}},
        {"counts of nine digits",
         {"1.2.2011 123456789", "1.2.2011 -123456789", "1.2.2011 +999999999", "2011-02-01 0123456789",
          "1.2.2011 -0000000123456789", "1.1.-9999 -999999999", "31.12.9999 999999999", "1.2.12345 123456789",
          "1.2.1234567 999999999", "1.2.9999999 100000000", "29.2.2012 100000000", "28.2.2011 -100000000",
          "1.3.0 -100000394", "1.2.-12345 -123456789", "1.2.+2011 +123456789", "1.2.2011 1000000000",
          "1.2.2011 -1234567890", "1.1.0 -365242499", "1.1.0 -365242500", "1.2.2011 -x23456789", "1.2.2011 *123456789"}},
        {"counts with zeros before them",
         {"1.2.2011 000000005", "1.2.2011 -0000000000000005", "2011-02-01 +000000010000000", "1.2.2011 100000005",
          "1.2.2011 010000005", "1.2.2011 -10000005", "2011-02-01 0000000000000000", "1.2.2011 00000000000000001",
          "31.12.9999 +000000099999999", "1.2.2011 -0000000000000000"}},
        {"lines of 31 and 32 bytes", {"2011-02-01 2011-03-05 1234567890", "11.11.1111 11.11.1111 1234567890"}},
        {"blanks past 32 bytes",
         {"   1.2.2011      5.3.2011        ", "\t\t\t2011-02-01\t\t\t\t-5\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\r",
          std::string(40, ' ') + "1.2.2011 5" + std::string(13, ' '), std::string(53, ' ') + "1.2.2011 5",
          std::string(54, ' ') + "1.2.2011 5", "  2011-02-01 2011-03-05 1234567890  ",
          "  2011-02-01  2011-03-05 123456789  ", std::string(33, ' ') + "30.2.2011 5", std::string(40, '\t') + "\r",
          "1.2.2011" + std::string(30, ' ') + "5.3.2011" + std::string(30, ' '), "  1.2.2011   x" + std::string(30, ' '),
          // fields across the places where the line is read again
          std::string(20, ' ') + "1.2.2011 1234567", std::string(38, ' ') + "1.2.2011 12345 ",
          std::string(12, ' ') + "2011-02-01" + std::string(12, ' ') + "2011-03-05\r"}},
        {"empty lines and blanks", {"", " ", "1.2.2011 5", "\t"}},
        // In their normal form, the carriage return comes last, as if a
        // line end; as they are, it is of the COUNT, which it makes wrong.
        {"a carriage return before blanks", {"1.2.2011 5\r ", "  1.2.2011  5\r\t", "1.2.2011 5\r\r", "1.2.2011\r 5"}},
    };
    for (const Edge& edge : edges) {
        std::string text;
        for (int round = 0; round < 9; ++round)
            for (const std::string& l : edge.lines) text += l + "\n" + (round % 3 == 2 ? "1.2.2011 5\n" : "");
        for (const bool lenient : {false, true})
            for (const bool signed_interval : {false, true})
                for (const Output output : {Output::as_given, Output::dmy, Output::iso})
                    expect_as_general_path(text, Settings{lenient, signed_interval, output, kToday}, edge.name);
    }
}

// Windows of lines in one form and then another, each of some thousand
// lines: from Windows, then spaced by hand as well, then plain, then from
// Windows again, bad lines among them; the batch reads a window in the
// form the one before needed until a line shows it needs more.
TEST(BlockAnswers, WindowsOfOneFormThenAnother)
{
    std::mt19937 rng(8192);
    const char* const forms[] = {"%s %s\r", " %s  %s \r", "%s %s", "%s\t%s\r"};
    std::string text;
    for (const char* form : forms)
        for (int i = 0; i < 1500; ++i) {
            char l[96];
            const std::string a = date(rng), b = rng() % 2 ? date(rng) : count(rng);
            std::snprintf(l, sizeof l, form, a.c_str(), b.c_str());
            text += l;
            text += rng() % 50 == 0 ? "x\n" : "\n";
        }
    for (const bool signed_interval : {false, true})
        expect_as_general_path(text, Settings{false, signed_interval, Output::as_given, kToday}, "windows of forms");
}

// With -u, every line by the path of lines with units or the general one.
TEST(BlockAnswers, WithUnitsAsEachLineAlone)
{
    std::mt19937 rng(2027);
    Settings settings{false, true, Output::as_given, kToday};
    settings.units = {true, true, false, true};
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        std::string l = line(rng);
        for (auto& c : l)
            if (c == '\n') c = ' ';
        text += l + "\n";
    }
    const line_answers::Answers want = line_answers::by_general_path(text, settings);
    const line_answers::Answers got = line_answers::by_block(text, settings);
    EXPECT_EQ(line_answers::first_difference(got, want, text), "");
    EXPECT_NE(got.text.find("m "), std::string::npos);  // intervals in units
}

// With -F or -i, and in a block of dates alone, every line by the path of
// formats or the general one; the kernels' own lines among them.
TEST(BlockAnswers, WithFormatsAsEachLineAlone)
{
    const date_text::DateFormat written("%a %d %b %Y");
    const std::vector<date_text::DateFormat> input{date_text::DateFormat("%d/%m/%Y"),
                                                   date_text::DateFormat("%e %b %Y")};
    std::mt19937 rng(2028);
    auto in_formats = [&] {
        const int d = 1 + static_cast<int>(rng() % 31), m = 1 + static_cast<int>(rng() % 12);
        const int y = 1900 + static_cast<int>(rng() % 200);
        static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "dec"};
        char text[32];
        if (rng() % 2) std::snprintf(text, sizeof text, rng() % 2 ? "%02d/%02d/%d" : "%d/%d/%d", d, m, y);
        else std::snprintf(text, sizeof text, rng() % 2 ? "%d %s %d" : "%d  %s\t%d", d, months[m - 1], y);
        return std::string(text);
    };
    std::string text;
    for (int i = 0; i < 4000; ++i) {
        std::string l;
        switch (rng() % 5) {
        case 0: l = in_formats(); break;
        case 1: l = in_formats() + " " + count(rng); break;
        case 2: l = date(rng) + " " + in_formats(); break;
        case 3: l = date(rng); break;
        default: l = line(rng); break;
        }
        for (auto& c : l)
            if (c == '\n') c = ' ';
        text += l + "\n";
    }
    for (const bool lenient : {false, true})
        for (const Output output : {Output::as_given, Output::iso, Output::format}) {
            Settings settings{lenient, false, output, kToday};
            settings.input_formats = input;
            settings.format = &written;
            settings.format_room = std::max({written.room(), input[0].room(), input[1].room()});
            expect_as_general_path(text, settings, "formats");
            // Dates alone and the rest, with neither -F nor -i.
            if (output != Output::format)
                expect_as_general_path("2011-02-01\n" + text, Settings{lenient, false, output, kToday}, "dates alone");
        }
}

// Windows of long lines, where fewer starts are found at a time, then
// short lines among them, and back.
TEST(BlockAnswers, LongLinesThenShortOnes)
{
    std::mt19937 rng(24);
    std::string text;
    for (int run = 0; run < 12; ++run) {
        const bool short_lines = run % 3 == 2;
        for (int i = 0; i < 1500; ++i) {
            std::string line;
            if (!short_lines) {
                char iso[32];
                std::snprintf(iso, sizeof iso, "%04d-%02d-%02d %04d-01-%02d", static_cast<int>(rng() % 10000),
                              1 + static_cast<int>(rng() % 12), 1 + static_cast<int>(rng() % 28),
                              static_cast<int>(rng() % 10000), 1 + static_cast<int>(rng() % 31));
                line = iso;
            }
            else if (rng() % 2) line = std::to_string(1 + rng() % 9) + ".1.1 " + std::to_string(rng() % 10);
            else line = rng() % 5 ? "1.1.1 1" : "";
            text += line + "\n";
        }
    }
    expect_as_general_path(text, Settings{false, true, Output::as_given, kToday}, "long lines, then short ones");
}

}  // namespace
