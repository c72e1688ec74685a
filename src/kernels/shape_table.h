// The table of shapes of the avx2 kernel: the common shapes of a line (the
// narrow ones of single_line.h), and those with years of five to ten
// digits or after a sign, told apart by one table lookup: the mask of the line's non-digit
// bytes, up to and with its line feed, names its shape; the shape's entry
// checks every separator with one compare, and gathers the digits of both
// operands with two byte shuffles into fixed places, where two
// multiply-adds turn them into numbers. About a third of the instructions
// of reading the fields one by one. What the table does not hold, and
// what it holds with a date off the calendar, goes on to single_line.h
// and the general path; where they answer, they give the same text.
#pragma once

#include "instruction_sets.h"
#include "line_bytes.h"
#include "operation.h"
#include "result_text.h"

#include <mdates/compiler.h>
#include <mdates/date_text.h>
#include <mdates/mdates.h>

#include <cstddef>
#include <cstdint>

#ifdef MDATES_AVX2

namespace shape_table {

// One shape of a line.
struct Shape {
    alignas(32) char separators[32];  // each separator's byte (a blank as ' '), elsewhere 0
    // Byte shuffles of the line's first and second 16 bytes into the
    // digits' places (0x80: none), one after the other: one shuffle of 32.
    alignas(32) std::uint8_t gather_low[16];
    alignas(16) std::uint8_t gather_high[16];
    // The same for the places 16 to 31: the digits of a year before its
    // last four, up to six (kWide), the first date's in the places 16 to
    // 21, the second's in 24 to 29, each ending at its last.
    alignas(32) std::uint8_t gather_wide[32];
    std::uint32_t key;             // the mask of its lines (Table), never 0; 0 for the shape of no line
    std::uint32_t separator_bits;  // the separators checked against `separators`
    std::uint8_t interval;         // DATE DATE, else DATE COUNT
    std::uint8_t iso;              // the first date is YYYY-MM-DD
    std::uint8_t sign_at;          // the place of a COUNT's sign, 0 for none
    std::uint8_t sign_bits;        // 0xfd with a sign: '+' and '-' are 0x2b and 0x2b | 2
    std::uint8_t day_digits, month_digits, year_digits;  // of the first date
    std::uint8_t day_at, month_at, year_at;              // where its fields start
    // The shape in a word, for eight lines at a time (batch.h): the
    // digits of the first date's day, month and year in the bits of
    // kDayDigits, kMonthDigits and kYearDigits (for YYYY-MM-DD, the year's
    // five or more, or none), and kIso, kInterval, kSigned for a COUNT's
    // sign, kSignApart for one of eight digits or more after it, kWide for
    // a year of five digits or more or a COUNT of nine (kLongCount for
    // the COUNT), kLongYearShift for a COUNT after a year
    // written with eight or more, and kSignedYear and kSignedOther for
    // a year after a sign in the first date and in the second.
    std::uint32_t word;
};

static_assert(offsetof(Shape, gather_high) == offsetof(Shape, gather_low) + 16);

inline constexpr int kDayDigits = 8, kMonthDigits = 10, kYearDigits = 12;  // 2, 2 and 4 bits from there
inline constexpr std::uint32_t kLongCount = 1u << 22, kLongYearShift = 1u << 23, kSignedYear = 1u << 24,
                               kSignedOther = 1u << 25, kSignApart = 1u << 26, kWide = 1u << 27, kSigned = 1u << 28,
                               kIso = 1u << 29, kInterval = 1u << 30;
// The most digits of a year the batch shifts from: past them, kLongYearShift.
inline constexpr int kLongYearShiftDigits = 7;
// The shapes whose lines the batch reads again (batch::detail::read_again),
// and of those the ones whose years the table's path of a line makes
// apart.
inline constexpr std::uint32_t kReadAgain = kSignedYear | kSignedOther | kSignApart | kWide;
inline constexpr std::uint32_t kYearsApart = kSignedYear | kSignedOther | kWide;
// The places of the ten thousands of the years of the first date and of
// the second: the last of three pairs of digits each, the digits of a year
// before its last four (year_highs). After each, the place of the year's
// sign, either, alone in its pair: read as a COUNT's is, kPlus or kMinus,
// and 0 for a year with none. A shift has its COUNT's sign apart
// (kSignApart) in the second's.
inline constexpr int kFirstWidePlace = 21, kSecondWidePlace = 29;
inline constexpr int kFirstSignPlace = kFirstWidePlace + 1, kSecondSignPlace = kSecondWidePlace + 1;
// The largest number of those digits whose years all have 32 bits: of the
// next, 214748, only the years up to 2147483647, which the paths of a line
// tell apart.
inline constexpr std::int32_t kMostHigh = 214747;

// A COUNT has up to eight digits, in the places 8 to 15, or up to seven
// after a sign, which goes to place 8: there the multiply-add of the
// digits makes ten times its byte less '0' of it, kPlus or kMinus, plus
// the digit of place 9. One of eight digits or more after a sign has its
// last eight in their places and its sign read apart (kSignApart). A
// longer one, up to kLongestCount digits, has its digit of the hundred
// millions in the place of the second date's ten thousands
// (kCountHighPlace, read as a year's high digits are: kLongCount), and
// the digits before it zeros, which its separators check.
inline constexpr int kCountDigits = 8, kSignedCountDigits = 7, kLongestCount = 16;
inline constexpr int kCountHighPlace = kSecondWidePlace;
inline constexpr int kSignPlace = 8;
// The most digits of a COUNT of the shifts found where they hash from years
// of other than four digits (Table).
inline constexpr int kHomeCountDigits = 5;
inline constexpr int kPlus = 10 * static_cast<unsigned char>('+' - '0');
inline constexpr int kMinus = 10 * static_cast<unsigned char>('-' - '0');

namespace detail {

// A line's shape as it is built: its bytes, a digit as the place it goes
// to (0 to 15, or 16 to 31 for a year's digits before its last four) and
// anything else as itself.
struct Layout {
    int bytes[40] = {};  // -1 - c for a separator c, or the digit's place
    int size = 0;
    Shape shape{};

    constexpr void digits(int count, int last_place)
    {
        for (int k = count - 1; k >= 0; --k) bytes[size++] = last_place - k;
    }
    constexpr void separator(char c) { bytes[size++] = -1 - static_cast<unsigned char>(c); }
    constexpr void sign(int place) { bytes[size++] = place; }  // a year's, either
    constexpr void zeros(int count)
    {
        for (int k = 0; k < count; ++k) separator('0');
    }
    constexpr int at() const { return size; }
};

// D.M.Y with fields of d, m and y digits, or YYYY-MM-DD (d = 0) with a
// year of y digits, after a sign when `sign`, into the places from
// `first` on: day, month, year (2, 2, 4); a year's digits before its last
// four to its wide places.
constexpr void add_year(Layout& line, int y, bool sign, int first)
{
    if (sign) {
        line.shape.word |= first == 0 ? kSignedYear : kSignedOther;
        line.sign(first == 0 ? kFirstSignPlace : kSecondSignPlace);
    }
    if (y > 4) line.digits(y - 4, first == 0 ? kFirstWidePlace : kSecondWidePlace);
    line.digits(y < 4 ? y : 4, first + 7);
}

constexpr void add_date(Layout& line, int d, int m, int y, bool sign, int first, bool record)
{
    if (d == 0) {
        if (record) {
            line.shape.year_at = static_cast<std::uint8_t>(line.at() + sign);
            line.shape.year_digits = static_cast<std::uint8_t>(y > 4 ? y : 0);
        }
        add_year(line, y, sign, first);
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
        line.shape.year_at = static_cast<std::uint8_t>(line.at() + sign);
        line.shape.year_digits = static_cast<std::uint8_t>(y);
    }
    add_year(line, y, sign, first);
}

struct DateShape {
    int d, m, y;  // d = 0: ISO
    bool sign;
};

// ISO with years of four to ten digits, then D.M.Y of every length of
// field, its year of one to ten digits; then the same with a sign before
// the year.
inline constexpr int kYearShapes = 10;
inline constexpr int kIsoShapes = kYearShapes - 3;
inline constexpr int kUnsignedShapes = kIsoShapes + 2 * 2 * kYearShapes;
inline constexpr int kDateShapes = 2 * kUnsignedShapes;
constexpr DateShape date_shape(int i)
{
    const bool sign = i >= kUnsignedShapes;
    if (sign) i -= kUnsignedShapes;
    if (i < kIsoShapes) return {0, 0, 4 + i, sign};
    i -= kIsoShapes;
    return {1 + i / (2 * kYearShapes), 1 + i / kYearShapes % 2, 1 + i % kYearShapes, sign};
}

// A line's shape from its layout, with its line feed: its key, separators,
// gathers and word.
constexpr Shape finished(Layout line, bool iso)
{
    line.separator('\n');
    Shape shape = line.shape;
    shape.iso = iso;
    // A sign apart is checked where it is read, not with the others.
    shape.word |= (shape.iso ? kIso : 0) | (shape.interval ? kInterval : 0) |
                  (shape.sign_at != 0 && (shape.word & kSignApart) == 0 ? kSigned : 0);
    shape.word |= std::uint32_t{shape.day_digits} << kDayDigits | std::uint32_t{shape.month_digits} << kMonthDigits |
                  std::uint32_t{shape.year_digits} << kYearDigits;
    if (shape.year_digits > kLongYearShiftDigits && !shape.interval) shape.word |= kLongYearShift;
    for (int i = 0; i < 16; ++i) shape.gather_low[i] = shape.gather_high[i] = 0x80;
    for (std::uint8_t& g : shape.gather_wide) g = 0x80;
    std::uint32_t key = 0;
    for (int i = 0; i < line.at(); ++i) {
        const int b = line.bytes[i];
        if (b >= 16) {
            shape.gather_wide[(i < 16 ? 0 : 16) + b - 16] = static_cast<std::uint8_t>(i % 16);
            if (b == kFirstSignPlace || b == kSecondSignPlace) key |= std::uint32_t{1} << i;  // no digit
            else shape.word |= kWide;
            continue;
        }
        if (b >= 0) {
            (i < 16 ? shape.gather_low : shape.gather_high)[b] = static_cast<std::uint8_t>(i % 16);
            continue;
        }
        const char c = static_cast<char>(-1 - b);
        if (c != '0') key |= std::uint32_t{1} << i;  // a zero that must be one is a digit of the key
        if (i == shape.sign_at && shape.sign_at != 0) {  // either sign, checked apart
            if ((shape.word & kSignApart) == 0)
                (i < 16 ? shape.gather_low : shape.gather_high)[kSignPlace] = static_cast<std::uint8_t>(i % 16);
            else  // read as a second date's year's sign, which a shift has not
                shape.gather_wide[(i < 16 ? 0 : 16) + kSecondSignPlace - 16] = static_cast<std::uint8_t>(i % 16);
            continue;
        }
        shape.separators[i] = c;
        shape.separator_bits |= std::uint32_t{1} << i;
    }
    shape.key = key;
    return shape;
}

}  // namespace detail

// The table: shapes by the mask of the line, found by linear probing.
// Built when the program is compiled (kTable), so that a call answers its
// first line at once.
class Table {
public:
    constexpr Table();

    // The shape of a line of this mask (its non-digit bytes up to its line
    // feed, which is the highest bit), or null.
    const Shape* find(std::uint32_t key) const noexcept
    {
        for (std::uint32_t i = hash(key);; i = (i + 1) & (kSlots - 1)) {
            if (at(slots_[i])->key == key) return at(slots_[i]);
            if (slots_[i] == 0) return nullptr;
        }
    }

    // The shape in the slot where the key hashes, with no turn taken: the
    // key's own when `other` is 0, else another one or a shape that has no
    // line (which takes no line). The common shapes are all found there,
    // and those of intervals whose years have the same digits and sign.
    const Shape& at_home(std::uint32_t key, std::uint32_t& other) const noexcept
    {
        const Shape& shape = *at(slots_[hash(key)]);
        other = shape.key ^ key;
        return shape;
    }

    static constexpr std::size_t kShapes = 11516;  // as many as the constructor makes, with the shape of no line
    std::size_t shapes() const noexcept { return count_; }

private:
    // Few keys in many slots, so that a key is nearly always where it
    // hashes, and the lookup takes no turn that varies from line to line.
    static constexpr std::uint32_t kSlots = 131072;
    constexpr std::uint32_t hash(std::uint32_t key) const noexcept { return (key * multiplier_) >> 15; }
    constexpr void add(std::uint32_t key, std::uint16_t shape);  // a shape of shapes_ at its key's slot

    // Where a slot's shape is, in bytes from the first: 0 in a slot of no
    // key, the shape of no line. Bytes rather than an index, so that no
    // multiplication finds the shape; the table in storage of the
    // program's own, whose place the compiler knows, so that no addition
    // does either.
    const Shape* at(std::uint32_t slot) const noexcept
    {
        return reinterpret_cast<const Shape*>(reinterpret_cast<const char*>(shapes_) + slot);
    }

    std::uint32_t slots_[kSlots] = {};
    Shape shapes_[kShapes] = {};
    std::uint16_t count_ = 0;
    std::uint32_t multiplier_ = 0x9E3779B1u;
};

// Every first date, a blank, and every second date or count; common when
// its dates have years of four digits. Found at home (at_home): the common
// shapes, the shifts from years of four digits after a sign and from
// years of up to seven digits by COUNTs of up to kHomeCountDigits, and the
// intervals of years of the same digits and sign, which the lines of a
// file of longer years or of years after a sign mostly are: 1,258 shapes,
// each in a slot of its own for one multiplier in some hundreds.
constexpr Table::Table()
{
    using namespace detail;
    bool home[kShapes] = {};
    // The shape of no line, in the slots of no key: every byte a tab,
    // which a line's blanked bytes never hold.
    Shape& none = shapes_[count_++];
    for (char& c : none.separators) c = '\t';
    none.separator_bits = ~std::uint32_t{0};
    for (int i = 0; i < 16; ++i) none.gather_low[i] = none.gather_high[i] = 0x80;
    for (std::uint8_t& g : none.gather_wide) g = 0x80;

    for (int f = 0; f < kDateShapes; ++f) {
        const DateShape first = date_shape(f);
        const bool four = first.y == 4;
        auto keep = [&](const Layout& line, bool at_home) {
            if (line.at() + 1 > 32) return;  // with its line feed, past the first 32 bytes
            home[count_] = at_home;
            shapes_[count_++] = finished(line, first.d == 0);
        };
        for (int o = 0; o < kDateShapes; ++o) {
            const DateShape second = date_shape(o);
            Layout line;
            add_date(line, first.d, first.m, first.y, first.sign, 0, true);
            line.separator(' ');
            add_date(line, second.d, second.m, second.y, second.sign, 8, false);
            line.shape.interval = 1;
            keep(line, second.y == first.y && second.sign == first.sign);
        }
        for (const int sign : {0, 1}) {
            for (int digits = 1; digits <= kLongestCount; ++digits) {
                const bool apart = sign && digits >= kCountDigits;
                const int gathered = sign && !apart ? kSignedCountDigits : kCountDigits;
                Layout line;
                add_date(line, first.d, first.m, first.y, first.sign, 0, true);
                line.separator(' ');
                if (sign) {
                    line.shape.sign_at = static_cast<std::uint8_t>(line.at());
                    line.shape.sign_bits = 0xfd;
                    line.shape.word |= apart ? kSignApart : 0;
                    line.separator('+');
                }
                if (digits > kCountDigits) {
                    line.zeros(digits - kCountDigits - 1);
                    line.digits(1, kCountHighPlace);
                    line.shape.word |= kLongCount;
                }
                line.digits(digits < gathered ? digits : gathered, 15);
                keep(line, four || (first.y <= kLongYearShiftDigits && digits <= kHomeCountDigits));
            }
        }
    }

    // A multiplier that hashes each key found at home to a slot of its
    // own; the others go where probing puts them.
    for (;; multiplier_ += 0x2468ACE0u) {
        std::uint64_t used[kSlots / 64] = {};  // bits: far fewer steps for the compiler than bools
        bool apart = true;
        for (std::uint16_t i = 1; i < count_ && apart; ++i) {
            if (!home[i]) continue;
            const std::uint32_t slot = hash(shapes_[i].key);
            const std::uint64_t bit = std::uint64_t{1} << (slot % 64);
            apart = (used[slot / 64] & bit) == 0;
            used[slot / 64] |= bit;
        }
        if (apart) break;
    }
    for (const bool first : {true, false})
        for (std::uint16_t i = 1; i < count_; ++i)
            if (home[i] == first) add(shapes_[i].key, i);
}

constexpr void Table::add(std::uint32_t key, std::uint16_t shape)
{
    std::uint32_t i = hash(key);
    for (; slots_[i] != 0; i = (i + 1) & (kSlots - 1))
        if (shapes_[slots_[i] / sizeof(Shape)].key == key) return;  // no two shapes have one mask
    slots_[i] = static_cast<std::uint32_t>(shape * sizeof(Shape));
}

// The table, in the program's constant data.
extern const Table kTable;

MDATES_BEGIN_AVX2

// The digits of the line's years before their last four, as the shape
// gathers them from the line's values (line_bytes::Avx2Bytes), each year's
// a number of up to six digits: 0 for a year of four digits or fewer; and
// the years' signs (kFirstSignPlace).
struct YearHighs {
    std::int32_t first, second;
    std::int32_t first_sign, second_sign;
};

MDATES_ALWAYS_INLINE YearHighs year_highs(__m256i values, const Shape& shape) noexcept
{
    const __m256i wide = _mm256_shuffle_epi8(values, _mm256_load_si256(reinterpret_cast<const __m256i*>(shape.gather_wide)));
    const __m128i pairs = _mm_maddubs_epi16(_mm_or_si128(_mm256_castsi256_si128(wide), _mm256_extracti128_si256(wide, 1)),
                                            _mm_set1_epi16(0x010a));  // each year's three pairs, then its sign
    const __m128i parts = _mm_madd_epi16(pairs, _mm_setr_epi16(10000, 100, 1, 0, 10000, 100, 1, 0));
    const __m128i highs = _mm_hadd_epi32(parts, parts);
    return {_mm_cvtsi128_si32(highs), _mm_extract_epi32(highs, 1), _mm_extract_epi16(pairs, 3), _mm_extract_epi16(pairs, 7)};
}

// The years of a line of a wide shape or of a year after a sign, from
// their last four digits: their digits before those, in their own places,
// and their signs. False when they are past what the lanes read, or a
// byte where a sign is is none. A shift's second year is none: there,
// its COUNT's sign apart is checked, and other_year is not the COUNT's. Out of line: inlined, it took registers
// from the common lines (0.3 instructions a line).
MDATES_NOINLINE inline bool years_apart(__m256i values, const Shape& shape, std::int32_t& year,
                                        std::int32_t& other_year) noexcept
{
    const YearHighs highs = year_highs(values, shape);
    if (highs.first > kMostHigh || highs.second > kMostHigh) return false;
    year += 10000 * highs.first;
    other_year += 10000 * highs.second;
    auto signed_year = [](std::int32_t& y, std::int32_t sign) {
        if (sign == kMinus) y = -y;
        return sign == 0 || sign == kPlus || sign == kMinus;
    };
    return signed_year(year, highs.first_sign) && signed_year(other_year, highs.second_sign);
}

// As single_line::answer, for the shapes of the table.
MDATES_ALWAYS_INLINE const char* answer(const Table& shapes, const char* p, const char* limit, char*& out,
                                        const operation::Settings& settings) noexcept
{
    const line_bytes::Avx2Bytes bytes = line_bytes::classify(p);
    if (bytes.newline == 0) return nullptr;
    const auto length = static_cast<std::uint32_t>(__builtin_ctz(bytes.newline));
    if (p + length >= limit) return nullptr;
    const std::uint32_t key = bytes.non_digit & static_cast<std::uint32_t>((std::uint64_t{2} << length) - 1);
    const Shape* shape = shapes.find(key);
    if (!shape) return nullptr;

    // Every separator as the shape has it, a tab taken for a blank.
    const __m256i same = _mm256_cmpeq_epi8(line_bytes::tabs_as_blanks(bytes),
                                           _mm256_load_si256(reinterpret_cast<const __m256i*>(shape->separators)));
    if ((static_cast<std::uint32_t>(_mm256_movemask_epi8(same)) & shape->separator_bits) != shape->separator_bits)
        return nullptr;
    // With no sign, the line's first byte: a digit, or a year's sign.
    const auto sign = static_cast<unsigned char>(p[shape->sign_at]);
    if (((sign - '+') & shape->sign_bits) != 0) return nullptr;

    // The digits in their places: day, month, year of the first date
    // (2, 2, 4), then those of the second or the COUNT's eight, or its sign
    // and seven; as numbers: tens and units in 16 bits, then years and
    // each half of the count in 32, its sign taken from the first.
    const __m128i gathered = _mm_or_si128(
        _mm_shuffle_epi8(_mm256_castsi256_si128(bytes.values), _mm_load_si128(reinterpret_cast<const __m128i*>(shape->gather_low))),
        _mm_shuffle_epi8(_mm256_extracti128_si256(bytes.values, 1),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(shape->gather_high))));
    const __m128i pairs = _mm_maddubs_epi16(gathered, _mm_set1_epi16(0x010a));  // 10 a + b, for bytes a b
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set_epi16(1, 100, 1, 100, 1, 100, 0, 0));

    std::int32_t year = _mm_extract_epi32(fours, 1), other_year = _mm_extract_epi32(fours, 3);
    if ((shape->word & kYearsApart) != 0) [[unlikely]] {
        if (!years_apart(bytes.values, *shape, year, other_year)) return nullptr;
    }
    operation::Operation op;
    op.date = Tdmy{static_cast<std::int32_t>(_mm_extract_epi16(pairs, 0)),
                   static_cast<std::int32_t>(_mm_extract_epi16(pairs, 1)), year};
    if (!mdates::is_valid(op.date)) return nullptr;
    if (shape->interval) {
        op.kind = operation::Operation::Kind::interval;
        op.other = Tdmy{static_cast<std::int32_t>(_mm_extract_epi16(pairs, 4)),
                        static_cast<std::int32_t>(_mm_extract_epi16(pairs, 5)), other_year};
        if (!mdates::is_valid(op.other)) return nullptr;
        // Lenient, an interval stops at 2147483647, which years of seven
        // digits or more reach, and the general path writes.
        if ((shape->word & kWide) != 0 && settings.lenient && !operation::within_lenient_interval(op.date, op.other))
            return nullptr;
    } else {
        // A COUNT of nine digits or more is the batch's, or the single
        // line's of the wide shapes.
        if ((shape->word & kLongCount) != 0) return nullptr;
        op.kind = operation::Operation::Kind::shift;
        const bool sign_in_pair = shape->sign_at != 0 && (shape->word & kSignApart) == 0;
        const std::int32_t high = _mm_extract_epi32(fours, 2) - (sign_in_pair ? 100 * (sign == '-' ? kMinus : kPlus) : 0);
        const std::int64_t count = std::int64_t{high} * 10000 + _mm_extract_epi32(fours, 3);
        op.count = shape->sign_at != 0 && sign == '-' ? -count : count;
        // An ISO year keeps its digits past four when it starts with a 0.
        op.format = shape->iso ? date_text::Format(date_text::Notation::iso, false,
                                                   p[shape->year_at] == '0' ? shape->year_digits : 0)
                               : date_text::dmy_format(shape->day_digits, p[shape->day_at], shape->month_digits,
                                                       p[shape->month_at], shape->year_digits, p[shape->year_at]);
    }
    char* const end = operation::write_valid_result(out, op, settings);
    if (!end) return nullptr;
    *end = '\n';
    out = end + 1;
    return p + length + 1;
}

MDATES_END_AVX2

}  // namespace shape_table

#endif
