#include "line_shapes.h"

#ifdef MDATES_AVX2

#include <array>
#include <bitset>
#include <cstring>

namespace line_shapes {

namespace {

// A line's shape as it is built: its bytes, a digit as the place it goes
// to (0 to 15) and anything else as itself.
struct Layout {
    int bytes[40];  // -1 - c for a separator c, or the digit's place
    int size = 0;
    Shape shape{};

    void digits(int count, int last_place)
    {
        for (int k = count - 1; k >= 0; --k) bytes[size++] = last_place - k;
    }
    void separator(char c) { bytes[size++] = -1 - static_cast<unsigned char>(c); }
    int at() const { return size; }
};

// D.M.Y with fields of d, m and y digits, or YYYY-MM-DD (d = 0), into the
// places from `first` on: day, month, year (2, 2, 4).
void add_date(Layout& line, int d, int m, int y, int first, bool record)
{
    if (d == 0) {
        line.digits(4, first + 7);
        line.separator('-');
        line.digits(2, first + 3);
        line.separator('-');
        line.digits(2, first + 1);
        return;
    }
    if (record) {
        line.shape.day_at = static_cast<std::uint8_t>(line.at());
        line.shape.day_digits = static_cast<std::uint8_t>(d);
    }
    line.digits(d, first + 1);
    line.separator('.');
    if (record) {
        line.shape.month_at = static_cast<std::uint8_t>(line.at());
        line.shape.month_digits = static_cast<std::uint8_t>(m);
    }
    line.digits(m, first + 3);
    line.separator('.');
    if (record) {
        line.shape.year_at = static_cast<std::uint8_t>(line.at());
        line.shape.year_digits = static_cast<std::uint8_t>(y);
    }
    line.digits(y, first + 7);
}

struct DateShape {
    int d, m, y;  // d = 0: ISO
};

// ISO, then D.M.Y of every length of field.
constexpr std::array<DateShape, 17> kDates = [] {
    std::array<DateShape, 17> all{};
    std::size_t n = 1;
    for (int d = 1; d <= 2; ++d)
        for (int m = 1; m <= 2; ++m)
            for (int y = 1; y <= 4; ++y) all[n++] = {d, m, y};
    return all;
}();

}  // namespace

Shape Table::shapes_[kShapes];

// Built with no memory from the heap, in storage of the program's own, so
// that a file is answered by the table however little memory is left.
Table::Table()
{
    static bool common[kShapes];
    // The shape of no line, in the slots of no key: every byte a tab,
    // which a line's blanked bytes never hold.
    Shape& none = shapes_[count_++];
    none = Shape{};
    std::memset(none.separators, '\t', sizeof none.separators);
    none.separator_bits = ~std::uint32_t{0};
    std::memset(none.gather_low, 0x80, 16);
    std::memset(none.gather_high, 0x80, 16);

    // Every first date, a blank, and every second date or count; common
    // when its dates have years of four digits. The lines of one first
    // date are in the program's storage too, as 9 KiB is much of a small
    // stack; the table is built once.
    static Layout lines[kDates.size() + 16];
    for (const DateShape& first : kDates) {
        bool four_digits[kDates.size() + 16];
        std::size_t n = 0;
        const bool four = first.d == 0 || first.y == 4;
        for (const DateShape& second : kDates) {
            Layout& line = lines[n] = Layout{};
            add_date(line, first.d, first.m, first.y, 0, true);
            line.separator(' ');
            add_date(line, second.d, second.m, second.y, 8, false);
            line.shape.interval = 1;
            four_digits[n++] = four && (second.d == 0 || second.y == 4);
        }
        for (const int sign : {0, 1}) {
            for (int digits = 1; digits <= 6; ++digits) {
                Layout& line = lines[n] = Layout{};
                add_date(line, first.d, first.m, first.y, 0, true);
                line.separator(' ');
                if (sign) {
                    line.shape.sign_at = static_cast<std::uint8_t>(line.at());
                    line.shape.sign_bits = 0xfd;
                    line.separator('+');
                }
                line.digits(digits, 13);
                four_digits[n++] = four;
            }
        }
        for (std::size_t k = 0; k < n; ++k) {
            Layout& line = lines[k];
            line.separator('\n');
            if (line.at() > 32) continue;
            Shape& shape = line.shape;
            shape.iso = first.d == 0;
            shape.word = (shape.iso ? kIso : 0) | (shape.interval ? kInterval : 0) | (shape.sign_at != 0 ? kSigned : 0);
            if (!shape.iso)
                shape.word |= std::uint32_t{shape.day_digits} << kDayDigits |
                              std::uint32_t{shape.month_digits} << kMonthDigits |
                              std::uint32_t{shape.year_digits} << kYearDigits;
            std::memset(shape.gather_low, 0x80, 16);
            std::memset(shape.gather_high, 0x80, 16);
            std::uint32_t key = 0;
            for (int i = 0; i < line.at(); ++i) {
                const int b = line.bytes[i];
                if (b >= 0) {
                    (i < 16 ? shape.gather_low : shape.gather_high)[b] = static_cast<std::uint8_t>(i % 16);
                    continue;
                }
                key |= std::uint32_t{1} << i;
                if (i == shape.sign_at && shape.sign_at != 0) {  // either sign, checked apart
                    (i < 16 ? shape.gather_low : shape.gather_high)[kSignPlace] = static_cast<std::uint8_t>(i % 16);
                    continue;
                }
                shape.separators[i] = static_cast<char>(-1 - b);
                shape.separator_bits |= std::uint32_t{1} << i;
            }
            shape.key = key;
            common[count_] = four_digits[k];
            shapes_[count_++] = shape;
        }
    }

    // A multiplier that hashes each common key to a slot of its own, so
    // that at_home finds them all; the others go where probing puts them.
    for (;; multiplier_ += 0x2468ACE0u) {
        std::bitset<kSlots> used;
        bool apart = true;
        for (std::uint16_t i = 1; i < count_ && apart; ++i) {
            if (!common[i]) continue;
            const std::uint32_t slot = hash(shapes_[i].key);
            apart = !used[slot];
            used[slot] = true;
        }
        if (apart) break;
    }
    for (const bool first : {true, false})
        for (std::uint16_t i = 1; i < count_; ++i)
            if (common[i] == first) add(shapes_[i].key, i);
}

void Table::add(std::uint32_t key, std::uint16_t shape)
{
    std::uint32_t i = hash(key);
    for (; slots_[i] != 0; i = (i + 1) & (kSlots - 1))
        if (at(slots_[i])->key == key) return;  // no two shapes have one mask
    slots_[i] = static_cast<std::uint32_t>(shape * sizeof(Shape));
}

const Table& table()
{
    static const Table shapes;
    return shapes;
}

}  // namespace line_shapes

#endif
