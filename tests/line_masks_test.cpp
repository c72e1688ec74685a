// The masks of a line's first 32 bytes: the vector code and the plain
// integers give the same bits, for every byte value at every place.
#include "line_masks.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

namespace {

// Portable serves as the reference, checked by itself in PortableIsRight; the first mismatch ends
// the run.
template <class Vector>
void expect_same_as_portable(const char* name)
{
    std::mt19937 rng(32);
    alignas(64) char text[64];
    for (int place = 0; place < 32; ++place) {
        for (int byte = 0; byte < 256; ++byte) {
            // 17 is the string's length without its terminator, so the filler never holds a zero
            // byte.
            for (auto& c : text) c = static_cast<char>("0123456789.-\n \t+x"[rng() % 17]);
            text[place] = static_cast<char>(byte);
            // Odd offsets make the reads unaligned; the last window ends at 31 + 32 = 63, inside
            // the 64 bytes. With place 3 and offset 7 the planted byte lies before the window and
            // only filler is compared.
            for (const int offset : {0, 1, 7, 31}) {
                char* p = text + offset % 32;
                const line_masks::Masks a = Vector::masks(p), b = line_masks::Portable::masks(p);
                ASSERT_EQ(a.non_digit, b.non_digit) << name << " place " << place << " byte " << byte;
                ASSERT_EQ(a.newline, b.newline) << name << " place " << place << " byte " << byte;
            }
        }
    }
}

TEST(LineMasks, PortableIsRight)
{
    char text[32];
    for (int byte = 0; byte < 256; ++byte) {
        std::memset(text, '5', sizeof text);
        // Each value gets one place: '\n' (10) lands at 10, so both masks must be 1u << 10.
        text[byte % 32] = static_cast<char>(byte);
        const line_masks::Masks k = line_masks::Portable::masks(text);
        const bool digit = byte >= '0' && byte <= '9';
        EXPECT_EQ(k.non_digit, digit ? 0u : 1u << (byte % 32)) << byte;
        EXPECT_EQ(k.newline, byte == '\n' ? 1u << (byte % 32) : 0u) << byte;
    }
}

#ifdef MDATES_SSE2
TEST(LineMasks, Sse2GivesThePortableBits) { expect_same_as_portable<line_masks::Sse2>("sse2"); }
#endif

#ifdef MDATES_AVX2
TEST(LineMasks, Avx2GivesThePortableBits)
{
    // The build may include AVX2 code that this processor cannot run, so ask first.
    if (!line_masks::has_avx2()) GTEST_SKIP() << "no AVX2 here";
    expect_same_as_portable<line_masks::Avx2>("avx2");
}
#endif

}  // namespace
