// The table of shapes of the avx2 kernel: the common shapes of a line (those
// of single_line.h) told apart by one table lookup: the mask of the line's non-digit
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
    // kDayDigits, kMonthDigits and kYearDigits (none for YYYY-MM-DD), and
    // kIso, kInterval, and kSigned for a COUNT's sign.
    std::uint32_t word;
};

static_assert(offsetof(Shape, gather_high) == offsetof(Shape, gather_low) + 16);

inline constexpr int kDayDigits = 8, kMonthDigits = 10, kYearDigits = 12;  // 2, 2 and 3 bits from there
inline constexpr std::uint32_t kSigned = 1u << 28, kIso = 1u << 29, kInterval = 1u << 30;

// A COUNT has up to six digits, in the places 8 to 13; its sign, where
// the shape has one, goes to place 14, where the multiply-add of the
// digits makes ten times its byte less '0' of it: kPlus or kMinus.
inline constexpr int kSignPlace = 14;
inline constexpr int kPlus = 10 * static_cast<unsigned char>('+' - '0');
inline constexpr int kMinus = 10 * static_cast<unsigned char>('-' - '0');

// The table: shapes by the mask of the line, found by linear probing.
class Table {
public:
    Table();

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
    // line (which takes no line). The common shapes are all found there.
    const Shape& at_home(std::uint32_t key, std::uint32_t& other) const noexcept
    {
        const Shape& shape = *at(slots_[hash(key)]);
        other = shape.key ^ key;
        return shape;
    }

    static constexpr std::size_t kShapes = 1024;

private:
    // Few keys in many slots, so that a key is nearly always where it
    // hashes, and the lookup takes no turn that varies from line to line.
    static constexpr std::uint32_t kSlots = 16384;
    std::uint32_t hash(std::uint32_t key) const noexcept { return (key * multiplier_) >> 18; }
    void add(std::uint32_t key, std::uint16_t shape);  // a shape of shapes_ at its key's slot

    // Where a slot's shape is, in bytes from the first: 0 in a slot of no
    // key, the shape of no line. Bytes rather than an index, so that no
    // multiplication finds the shape; the shapes in storage of the
    // program's own, whose place the compiler knows, so that no addition
    // does either.
    std::uint32_t slots_[kSlots] = {};
    static Shape shapes_[kShapes];
    static const Shape* at(std::uint32_t slot) noexcept
    {
        return reinterpret_cast<const Shape*>(reinterpret_cast<const char*>(shapes_) + slot);
    }
    std::uint16_t count_ = 0;
    std::uint32_t multiplier_ = 0x9E3779B1u;
};

const Table& table();

MDATES_BEGIN_AVX2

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
    const auto sign = static_cast<unsigned char>(p[shape->sign_at]);  // with no sign, a digit
    if (((sign - '+') & shape->sign_bits) != 0) return nullptr;

    // The digits in their places: day, month, year of the first date
    // (2, 2, 4), then those of the second or the COUNT's six; as numbers:
    // tens and units in 16 bits, then years and the count's first four
    // digits in 32.
    const __m128i gathered = _mm_or_si128(
        _mm_shuffle_epi8(_mm256_castsi256_si128(bytes.values), _mm_load_si128(reinterpret_cast<const __m128i*>(shape->gather_low))),
        _mm_shuffle_epi8(_mm256_extracti128_si256(bytes.values, 1),
                         _mm_load_si128(reinterpret_cast<const __m128i*>(shape->gather_high))));
    const __m128i pairs = _mm_maddubs_epi16(gathered, _mm_set1_epi16(0x010a));  // 10 a + b, for bytes a b
    const __m128i fours = _mm_madd_epi16(pairs, _mm_set_epi16(1, 100, 1, 100, 1, 100, 0, 0));

    operation::Operation op;
    op.date = Tdmy{static_cast<std::int32_t>(_mm_extract_epi16(pairs, 0)),
                   static_cast<std::int32_t>(_mm_extract_epi16(pairs, 1)), _mm_extract_epi32(fours, 1)};
    if (!mdates::is_valid(op.date)) return nullptr;
    if (shape->interval) {
        op.kind = operation::Operation::Kind::interval;
        op.other = Tdmy{static_cast<std::int32_t>(_mm_extract_epi16(pairs, 4)),
                        static_cast<std::int32_t>(_mm_extract_epi16(pairs, 5)), _mm_extract_epi32(fours, 3)};
        if (!mdates::is_valid(op.other)) return nullptr;
    } else {
        op.kind = operation::Operation::Kind::shift;
        const std::int64_t count = std::int64_t{_mm_extract_epi32(fours, 2)} * 100 + _mm_extract_epi16(pairs, 6);
        op.count = sign == '-' ? -count : count;
        op.format = shape->iso ? date_text::Format(date_text::Notation::iso)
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
