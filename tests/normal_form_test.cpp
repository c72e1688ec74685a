// The normal form of a line, as the avx2 kernel's batch reads a window in
// it, against a plain one: the carriage return before the line feed
// dropped, the fields kept with the first blank between two of them; none
// ("\x01") for a line of 64 bytes or more, for a normal form of 32 bytes or
// more, and where blanks between fields are dropped in more than one
// place. And the shorter form of a window of carriage returns alone. Random
// lines of fields, blanks, tabs and carriage returns at every length to
// 70, and nothing written past 32 bytes after either form. And the normal
// form of a whole window by AVX-512, each line's in full, however long.
#include "kernels/instruction_sets.h"
#include "kernels/normal_form.h"
#include "kernels/normal_form_avx512.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifdef MDATES_AVX2

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The fields of the line joined by the first blank between each two (or
// the last), less a carriage return before its line feed; `dropped`
// counts the runs of blanks between fields that had more than one.
std::string joined_fields(std::string line, int& dropped, bool last = false)
{
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string normal;
    dropped = 0;
    for (std::size_t i = 0; i < line.size();) {
        std::size_t end = i;
        while (end < line.size() && is_blank(line[end])) ++end;
        if (end == line.size()) break;  // blanks after the last field
        if (!normal.empty()) {
            normal += line[last ? end - 1 : i];
            dropped += end - i > 1;
        }
        for (i = end; i < line.size() && !is_blank(line[i]); ++i) normal += line[i];
    }
    return normal;
}

std::string plain_normal_form(const std::string& line)
{
    if (line.size() >= 64) return "\x01";
    int dropped;
    const std::string normal = joined_fields(line, dropped);
    return dropped > 1 || normal.size() >= 32 ? "\x01" : normal;
}

// A line of fields and blanks, tabs and carriage returns, or of any of
// those pieces, of `length` bytes; runs of blanks up to `longest_run`.
std::string random_line(std::mt19937& rng, std::size_t length, std::size_t longest_run)
{
    const char pieces[] = "0123456789.-x+  \t\t\r";
    std::string line;
    const bool fields = rng() % 2;
    while (line.size() < length) {
        if (fields) {
            line += std::string(rng() % 4 == 0 ? 1 + rng() % longest_run : 0, rng() % 3 ? ' ' : '\t');
            line += std::string(rng() % 10 + 1, pieces[rng() % 12]);
            if (rng() % 8 == 0) line += '\r';
        } else {
            line += pieces[rng() % (sizeof pieces - 1)];
        }
    }
    line.resize(length);
    return line;
}

MDATES_BEGIN_AVX2

// The normal form of the line as `write` writes it, with what it wrote
// past it.
using Write = char* (*)(const char*, std::uint32_t, char*) noexcept;

std::string normal_form(const std::string& line, std::size_t& written, Write write = normal_form::write_line)
{
    constexpr char kUntouched = '\x7f';
    alignas(64) char in[256];
    std::memset(in, '5', sizeof in);  // what follows a line: more of the file, or padding
    std::memcpy(in + 8, line.data(), line.size());
    in[8 + line.size()] = '\n';
    char out[256];
    std::memset(out, kUntouched, sizeof out);
    const char* end = write(in + 8, static_cast<std::uint32_t>(line.size()), out);
    written = 0;
    for (std::size_t i = 0; i < sizeof out; ++i)
        if (out[i] != kUntouched) written = i + 1;
    EXPECT_EQ(end[-1], '\n');
    return std::string(out, static_cast<std::size_t>(end - out - 1));
}

MDATES_END_AVX2

TEST(NormalForm, AsThePlainForm)
{
    if (!instruction_sets::has_avx2()) GTEST_SKIP() << "no AVX2 here";
    std::mt19937 rng(64);
    for (int i = 0; i < 400000; ++i) {
        const std::string line = random_line(rng, rng() % 71, 12);
        std::size_t written;
        const std::string got = normal_form(line, written);
        ASSERT_EQ(got, plain_normal_form(line)) << "'" << line << "'";
        ASSERT_LE(written, got.size() + 1 + 32) << "'" << line << "'";
        // The shorter form: the line less a carriage return before its line
        // feed, or, from 32 bytes on, the normal form.
        const std::string end = normal_form(line, written, normal_form::write_line_end);
        ASSERT_EQ(end, line.size() >= 32             ? plain_normal_form(line)
                       : !line.empty() && line.back() == '\r' ? line.substr(0, line.size() - 1)
                                                              : line)
            << "'" << line << "'";
        ASSERT_LE(written, end.size() + 1 + 32) << "'" << line << "'";
    }
}

#ifdef MDATES_AVX512

// Texts of up to 40 lines of up to 150 bytes, some empty, some of blanks
// alone, with runs of blanks across the 64 bytes read at once: the whole
// text's form is each line's in full, with the last blank of a run
// between fields, line feeds kept, and nothing is
// written past 64 bytes after it.
TEST(NormalForm, OfAWholeWindowAsEachLinesInFull)
{
    if (!instruction_sets::has_avx512()) GTEST_SKIP() << "no AVX-512 VBMI2 here";
    std::mt19937 rng(512);
    constexpr char kUntouched = '\x7f';
    std::vector<char> in(40 * 151 + 64 + 8), out(in.size() + 64);
    for (int i = 0; i < 60000; ++i) {
        std::string text, expected;
        for (std::size_t lines = rng() % 41; lines > 0; --lines) {
            const std::size_t length = rng() % 3 == 0 ? rng() % 151 : rng() % 40;
            const std::string line = rng() % 16 == 0 ? std::string(length, ' ') : random_line(rng, length, 80);
            int dropped;
            text += line + '\n';
            expected += joined_fields(line, dropped, true) + '\n';
        }
        std::fill(in.begin(), in.end(), rng() % 2 ? ' ' : '5');  // what follows: more of the file, or padding
        std::copy(text.begin(), text.end(), in.begin() + 8);
        std::fill(out.begin(), out.end(), kUntouched);
        char* end = normal_form::write_lines(in.data() + 8, text.size(), out.data());
        ASSERT_EQ(std::string(out.data(), end), expected) << "'" << text << "'";
        const auto written = std::find_if(out.rbegin(), out.rend(), [](char c) { return c != kUntouched; });
        ASSERT_LE(out.rend() - written, static_cast<std::ptrdiff_t>(expected.size() + 64)) << "'" << text << "'";
    }
}

#endif

}  // namespace

#endif
