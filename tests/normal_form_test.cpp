// The normal form of a line, as the avx2 kernel's batch reads a window in
// it, against a plain one: the carriage return before the line feed
// dropped, the fields kept with the first blank between two of them; none
// ("\x01") for a line of 64 bytes or more, for a normal form of 32 bytes or
// more, and where blanks between fields are dropped in more than one
// place. And the shorter form of a window of carriage returns alone. Random
// lines of fields, blanks, tabs and carriage returns at every length to
// 70, and nothing written past 32 bytes after either form.
#include "kernels/instruction_sets.h"
#include "kernels/normal_form.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#ifdef MDATES_AVX2

namespace {

bool is_blank(char c) { return c == ' ' || c == '\t'; }

std::string plain_normal_form(std::string line)
{
    if (line.size() >= 64) return "\x01";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string normal;
    int dropped_between = 0;  // the runs of blanks between fields with more than their first
    for (std::size_t i = 0; i < line.size();) {
        std::size_t end = i;
        while (end < line.size() && is_blank(line[end])) ++end;
        if (end == line.size()) break;  // blanks after the last field
        if (!normal.empty()) {
            normal += line[i];
            dropped_between += end - i > 1;
        }
        for (i = end; i < line.size() && !is_blank(line[i]); ++i) normal += line[i];
    }
    return dropped_between > 1 || normal.size() >= 32 ? "\x01" : normal;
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
    const char pieces[] = "0123456789.-x+  \t\t\r";
    std::mt19937 rng(64);
    for (int i = 0; i < 400000; ++i) {
        std::string line;
        const std::size_t length = rng() % 71;
        const bool fields = rng() % 2;  // mostly fields and blanks, or any of the pieces
        while (line.size() < length) {
            if (fields) {
                line += std::string(rng() % 4 == 0 ? 1 + rng() % 12 : 0, rng() % 3 ? ' ' : '\t');
                line += std::string(rng() % 10 + 1, pieces[rng() % 12]);
                if (rng() % 8 == 0) line += '\r';
            } else {
                line += pieces[rng() % (sizeof pieces - 1)];
            }
        }
        line.resize(length);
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

}  // namespace

#endif
