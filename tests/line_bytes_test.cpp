// The bytes of a line told apart: the masks of a line's first 32 bytes by
// each kernel's classifier give the plain integers' bits, and the
// non-digits of sixteen bytes are found alike in a vector and in integers,
// for every byte value at every place.
#include "kernels/line_bytes.h"
#include "text_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <cstring>
#include <random>

namespace {

template <class Bytes>
void expect_same_as_plain(const char* name)
{
    std::mt19937 rng(32);
    alignas(64) char text[64];
    for (int place = 0; place < 32; ++place) {
        for (int byte = 0; byte < 256; ++byte) {
            for (auto& c : text) c = static_cast<char>("0123456789.-\n \t+x"[rng() % 17]);
            text[place] = static_cast<char>(byte);
            for (const int offset : {0, 1, 7, 31}) {
                char* p = text + offset % 32;
                const line_bytes::Masks a = Bytes::masks(p), b = line_bytes::Plain::masks(p);
                ASSERT_EQ(a.non_digit, b.non_digit) << name << " place " << place << " byte " << byte;
                ASSERT_EQ(a.newline, b.newline) << name << " place " << place << " byte " << byte;
            }
        }
    }
}

TEST(LineBytes, PlainIsRight)
{
    char text[32];
    for (int byte = 0; byte < 256; ++byte) {
        std::memset(text, '5', sizeof text);
        text[byte % 32] = static_cast<char>(byte);
        const line_bytes::Masks k = line_bytes::Plain::masks(text);
        const bool digit = byte >= '0' && byte <= '9';
        EXPECT_EQ(k.non_digit, digit ? 0u : 1u << (byte % 32)) << byte;
        EXPECT_EQ(k.newline, byte == '\n' ? 1u << (byte % 32) : 0u) << byte;
    }
}

#ifdef MDATES_SSE2
TEST(LineBytes, Sse2GivesThePlainBits) { expect_same_as_plain<line_bytes::Sse2>("sse2"); }
#endif

#ifdef MDATES_AVX2
TEST(LineBytes, Avx2GivesThePlainBits)
{
    if (!instruction_sets::has_avx2()) GTEST_SKIP() << "no AVX2 here";
    expect_same_as_plain<line_bytes::Avx2>("avx2");
}
#endif

TEST(TextBytes, NonDigitsOfSixteenMarkEveryByteThatIsNoDigit)
{
    for (int place = 0; place < 16; ++place) {
        for (int byte = 0; byte < 256; ++byte) {
            char text[16];
            std::fill(std::begin(text), std::end(text), '5');
            text[place] = static_cast<char>(byte);
            const std::uint32_t expected = text_bytes::is_digit(text[place]) ? 0 : 1u << place;
            ASSERT_EQ(text_bytes::non_digits16(text), expected) << place << " " << byte;
            ASSERT_EQ(text_bytes::non_digits16_portable(text), expected) << place << " " << byte;
        }
    }
}

}  // namespace
