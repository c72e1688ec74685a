// The fast reader of the dates of lines (short d.m.y and a four-digit ISO
// year at once) reads what the general reader reads, up to the same place.
#include "padded_date.h"

#include <mdates/date_text.h>

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// The fast reader of padded text (short d.m.y and a four-digit ISO year at
// once) reads what the general reader reads, up to the same place, on
// texts of those shapes and near them. The padding after the text is
// digits and dots, which a reader that looked past the end would take in.
TEST(PaddedDate, ReadsAsTheGeneralReader)
{
    // It takes the common shapes, and leaves the others to the general one.
    for (const std::string text : {"1.2.3", "12.12.2011", "01.02.0044", "0.0.0", "2011-02-01", "0000-00-00", "1.2.3 5"}) {
        const std::string padded = text + std::string(padded_date::kReach, '7');
        const char* p = padded.data();
        date_text::DateRead r;
        EXPECT_TRUE(padded_date::read(p, padded.data() + text.size(), r)) << text;
    }
    for (const std::string text : {"123.1.1", "1.123.1", "1.2.20111", "20111-02-01", "-1.2.3", "+2011-02-01", "5"}) {
        const std::string padded = text + std::string(padded_date::kReach, '7');
        const char* p = padded.data();
        date_text::DateRead r;
        EXPECT_FALSE(padded_date::read(p, padded.data() + text.size(), r)) << text;
    }

    std::mt19937 rng(9);
    const std::string pieces[] = {"0", "7", "31", "2011", "123456789", "1234567890", "0000000001",
                                  ".", ".", "-", "-", "+", " ", "x", "02", "-0044"};
    // Each shape at the edges of the padded reader's, then random ones.
    const std::string edges[] = {"1.2.3", "12.12.2011", "1.2.20111", "123.1.1", "1.123.1", "1.2.", ".1.2", "1..2",
                                 "2011-02-01", "20111-02-01", "011-02-01", "2011-2-01", "2011-02-1", "2011-02-011",
                                 "12.12.2011 x", "1.2.2011.5", "1.2-2011", "1.2.2011-02-01", "0.0.0", "00.00.0000"};
    for (int i = 0; i < 200000 + static_cast<int>(std::size(edges)); ++i) {
        std::string text;
        if (i < static_cast<int>(std::size(edges))) text = edges[i];
        for (int k = text.empty() ? 1 + static_cast<int>(rng() % 6) : 0; k > 0; --k) text += pieces[rng() % std::size(pieces)];
        const char* const end = text.data() + text.size();
        const char* general = text.data();
        const auto slow = date_text::read_date_from(general, end);

        const std::string padded = text + "1.2-3.45678901234";
        const char* fast = padded.data();
        date_text::DateRead quick;
        if (!padded_date::read(fast, padded.data() + text.size(), quick)) {
            ASSERT_EQ(fast, padded.data()) << text;
            continue;
        }
        ASSERT_EQ(slow.error, nullptr) << text;
        ASSERT_EQ(quick.date, slow.date) << text;
        ASSERT_EQ(quick.notation, slow.notation) << text;
        ASSERT_EQ(fast - padded.data(), general - text.data()) << text;
    }
}

}  // namespace
