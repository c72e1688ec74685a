// Random lines for the tests that compare a fast path of lines with the
// general one: pieces of dates, counts and names joined, or random bytes,
// cut at a line feed.
#pragma once

#include <cstddef>
#include <random>
#include <span>
#include <string>

namespace random_lines {

// Line i: every tenth one up to 29 random bytes, the others 1 to `most`
// pieces; what a line feed in it starts is left out.
inline std::string line(std::mt19937& rng, int i, std::span<const std::string> pieces, int most)
{
    std::string line;
    if (i % 10 == 0) {
        for (int k = rng() % 30; k > 0; --k) line += static_cast<char>(rng() % 256);
    } else {
        for (int k = 1 + rng() % most; k > 0; --k) line += pieces[rng() % pieces.size()];
    }
    const auto newline = line.find('\n');
    if (newline != std::string::npos) line.resize(newline);
    return line;
}

}  // namespace random_lines
