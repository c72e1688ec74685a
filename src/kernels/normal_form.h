// The lines of a window in their normal form, for the avx2 kernel's batch:
// with no carriage return before the line feed and with one blank between
// the fields and none around them. A line and its normal form have the same
// fields, so the general path gives both the same answer; the batch takes
// the lines of a file written from Windows, or spaced by hand, in their
// normal form as fast as it takes lines written so, and any line it still
// leaves is answered in its own form, so that a message quotes it as it is.
//
// A line of 64 bytes or more before its line feed, one whose normal form
// still has 32 bytes or more, and one whose blanks between fields go in
// more than one place, which only a line of more than two fields has, have
// no normal form here: each stands as a line the batch never takes
// ("\x01"), and is answered in its own form. A window is worth its normal
// form when one of its lines has a carriage return before its line feed,
// or a blank by another blank or by a line's end; the test looks at 32
// bytes at a time and may miss what spans two of them, which costs only
// time. A window of carriage returns alone, as from Windows, has the
// shorter form of lines that lose only that (write_line_end); any line
// that is not normal so has the same fields, and the batch leaves it.
#pragma once

#include "instruction_sets.h"
#include "line_reader.h"

#include <mdates/compiler.h>

#include <cstddef>
#include <cstdint>

namespace normal_form {

// The room the normal form of a window needs: never more than the window,
// and the 32 bytes its last line's store writes, and the padding after.
constexpr std::size_t room(std::size_t window) noexcept { return window + 32 + padding::kBack; }

#ifdef MDATES_AVX2
MDATES_BEGIN_AVX2

// The masks of the carriage returns and of the blanks among 32 bytes.
MDATES_ALWAYS_INLINE std::uint32_t carriage_returns(__m256i x) noexcept
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('\r'))));
}

MDATES_ALWAYS_INLINE std::uint32_t blanks(__m256i x) noexcept
{
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(
        _mm256_or_si256(_mm256_cmpeq_epi8(x, _mm256_set1_epi8(' ')), _mm256_cmpeq_epi8(x, _mm256_set1_epi8('\t')))));
}

// What the text from p to end needs of its normal form (see above): none,
// its lines' carriage returns dropped, or their blanks too.
enum class Kind { none, ends, blanks };

MDATES_ALWAYS_INLINE Kind kind(const char* p, const char* end) noexcept
{
    bool ends = false;
    for (; p < end; p += 32) {
        // Of the last 32, only the text's own bytes: those after it are of
        // the next window's lines.
        const std::uint32_t own = end - p >= 32 ? ~0u : _bzhi_u32(~0u, static_cast<std::uint32_t>(end - p));
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
        const std::uint32_t newline =
            own & static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(x, _mm256_set1_epi8('\n'))));
        const std::uint32_t cr = own & carriage_returns(x), blank = own & blanks(x);
        if ((blank & (blank >> 1 | (newline | cr) >> 1 | newline << 1)) != 0) return Kind::blanks;
        ends |= (cr & newline >> 1) != 0;
    }
    return ends ? Kind::ends : Kind::none;
}

// Of a line's bytes, by their masks (the line's, its carriage returns' and
// its blanks'), those its normal form keeps: of its text (the carriage
// return just before the line feed, as the general path takes it, is not
// of the line), every byte of a field, and a blank where it follows a
// field's byte and a field's byte comes after it. None kept: a line of
// blanks, which is empty.
template <class Mask>
MDATES_ALWAYS_INLINE Mask kept_bytes(Mask line, Mask cr, Mask blank) noexcept
{
    const Mask text = line & ~(cr & (line ^ (line >> 1)));
    blank &= text;
    const Mask fields = text & ~blank;
    if (fields == 0) return 0;
    const int last = static_cast<int>(sizeof(Mask)) * 8 - 1 -
                     (sizeof(Mask) == 8 ? __builtin_clzll(fields) : __builtin_clz(static_cast<std::uint32_t>(fields)));
    const Mask before_last = (Mask{1} << last) - 1;
    return fields | (blank & fields << 1 & before_last);
}

// The line stood as one the batch never takes.
MDATES_ALWAYS_INLINE char* write_none(char* out) noexcept
{
    out[0] = '\x01';
    out[1] = '\n';
    return out + 2;
}

// A line of blanks, which is empty.
MDATES_ALWAYS_INLINE char* write_empty(char* out) noexcept
{
    out[0] = '\n';
    return out + 1;
}

// The kept bytes of the line at p, by their mask, when they are one run
// or two, as they are for a line of one field or two: the blanks around
// the fields dropped, and those between two fields but for the first.
// Each run is copied by one read and one store of 32 bytes, and the line
// feed put after them; returns the place after it, or null for more runs.
// It reads at most 31 bytes past the line's last, and writes at most 32
// past the end of its normal form.
template <class Mask>
MDATES_ALWAYS_INLINE char* copy_runs(const char* p, Mask kept, char* out) noexcept
{
    constexpr bool kWide = sizeof(Mask) == 8;
    const auto zeros = [](Mask m) { return kWide ? __builtin_ctzll(m) : __builtin_ctz(static_cast<std::uint32_t>(m)); };
    const auto ones = [](Mask m) { return kWide ? __builtin_popcountll(m) : __builtin_popcount(static_cast<std::uint32_t>(m)); };
    const auto low_bits = [](int n) { return kWide ? _bzhi_u64(~std::uint64_t{0}, static_cast<unsigned>(n))
                                                   : _bzhi_u32(~0u, static_cast<unsigned>(n)); };
    const auto copy = [](char* to, const char* from) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(to), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(from)));
    };
    const int first = zeros(kept), kept_bytes = ones(kept);
    const Mask from_first = kept >> first;
    const bool one_run = from_first == low_bits(kept_bytes);
    int length = kept_bytes, gap = 0;
    if (!one_run) {
        // Two runs, the first of `length` bytes, then `gap` dropped. A
        // line has fewer bytes than its mask has bits: the first run ends
        // before the mask's last.
        length = zeros(static_cast<Mask>(~from_first));
        const Mask after = from_first >> length;
        gap = zeros(after);
        if ((after >> gap) != low_bits(kept_bytes - length)) return nullptr;
    }
    copy(out, p + first);
    if (!one_run) copy(out + length, p + first + length + gap);  // over what the first copy wrote past its run
    out[kept_bytes] = '\n';
    return out + kept_bytes + 1;
}

// The same for a line of 32 to 63 bytes, read 64 bytes at a time: the
// blanks of a line spaced by hand, around its fields and between them,
// often take it past 32. It reads at most 31 bytes past the line feed,
// within the padding after a block.
MDATES_ALWAYS_INLINE char* write_long_line(const char* p, std::uint32_t length, char* out) noexcept
{
    if (length >= 64) return write_none(out);
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const auto both = [](std::uint32_t l, std::uint32_t h) { return std::uint64_t{h} << 32 | l; };
    const std::uint64_t kept = kept_bytes<std::uint64_t>(_bzhi_u64(~std::uint64_t{0}, length),
                                                         both(carriage_returns(low), carriage_returns(high)),
                                                         both(blanks(low), blanks(high)));
    if (kept == 0) return write_empty(out);
    if (__builtin_popcountll(kept) >= 32) return write_none(out);
    char* const end = copy_runs(p, kept, out);
    return end ? end : write_none(out);
}

// The normal form of the line at p, of `length` bytes before its line
// feed, written at out with its line feed; returns the place after it.
// It writes at most 32 bytes past the end of the normal form.
MDATES_ALWAYS_INLINE char* write_line(const char* p, std::uint32_t length, char* out) noexcept
{
    if (length >= 32) [[unlikely]]
        return write_long_line(p, length, out);
    const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const std::uint32_t kept = kept_bytes(_bzhi_u32(~0u, length), carriage_returns(x), blanks(x));
    if (kept == 0) return write_empty(out);
    const auto n = static_cast<std::uint32_t>(__builtin_popcount(kept));
    if (kept == _bzhi_u32(~0u, n)) {
        // Only the carriage return goes, or nothing: the line as it is.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), x);
        out[n] = '\n';
        return out + n + 1;
    }
    char* const end = copy_runs(p, kept, out);
    return end ? end : write_none(out);
}

// The shorter form, of a line in a window of carriage returns alone: the
// line less a carriage return before its line feed, copied by one read and
// one store of 32 bytes; a line of 32 bytes or more by write_line.
MDATES_ALWAYS_INLINE char* write_line_end(const char* p, std::uint32_t length, char* out) noexcept
{
    if (length >= 32) [[unlikely]]
        return write_line(p, length, out);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)));
    const std::uint32_t n = length - (length != 0 && p[length - 1] == '\r');
    out[n] = '\n';
    return out + n + 1;
}

MDATES_END_AVX2
#endif

}  // namespace normal_form
