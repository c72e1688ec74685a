// The normal form of a window's lines by AVX-512, for the avx512 kernel:
// the form normal_form.h gives each line (no carriage return before the
// line feed, one blank between the fields and none around them; here the
// last of a run between two fields, not the first), but made of the whole text at once, 64 bytes at a time, each by
// one mask of the bytes it keeps and one compress of them, with no turn
// taken by line. It gives every line its normal form, however long or
// however many its fields: a line and its normal form have the same
// fields, so that any line the batch leaves is answered in its own form.
#pragma once

#include "instruction_sets.h"

#include <mdates/compiler.h>

#include <cstddef>
#include <cstdint>

#ifdef MDATES_AVX512

namespace normal_form {

MDATES_BEGIN_AVX512

namespace detail {

// The line feeds, carriage returns and blanks (spaces and tabs) of 64
// bytes, as bits.
struct Bytes {
    std::uint64_t newline = 0, cr = 0, blank = 0;
};

MDATES_ALWAYS_INLINE Bytes bytes_of(__m512i x) noexcept
{
    return {_mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\n')), _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\r')),
            _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8(' ')) | _mm512_cmpeq_epi8_mask(x, _mm512_set1_epi8('\t'))};
}

}  // namespace detail

// The normal form of the lines from p to p + n, n just after a line feed,
// written at out; returns its end. It reads at most 63 bytes past p + n
// and writes at most 64 past the end of the form.
//
// A byte of a field is one that is neither a blank, nor a line feed, nor
// a carriage return just before one (which the general path takes as the
// line's end). The form keeps the fields' bytes, each line feed, and the
// last blank of a run that has a field's byte on each side: on the left,
// found by adding the run's first bit to the run, which carries through
// it (and from each 64 bytes into the next), so that the run's bits are
// those the sum clears; on the right, by the byte after it. The masks of
// the next 64 bytes are read before these are written, for the bytes
// after their last.
[[gnu::noinline]] inline char* write_lines(const char* p, std::size_t n, char* out) noexcept
{
    detail::Bytes now = detail::bytes_of(_mm512_loadu_si512(p));
    std::uint64_t field_before = 0;  // whether the byte before these 64 is a field's, as bit 0
    unsigned char carry = 0;         // whether a run of blanks after a field's byte goes on into them
    for (std::size_t at = 0; at < n; at += 64) {
        const __m512i text = _mm512_loadu_si512(p + at);
        const detail::Bytes next = at + 64 < n ? detail::bytes_of(_mm512_loadu_si512(p + at + 64)) : detail::Bytes{};
        const std::uint64_t own = n - at >= 64 ? ~std::uint64_t{0} : _bzhi_u64(~std::uint64_t{0}, n - at);
        const std::uint64_t field = ~(now.blank | now.newline | (now.cr & (now.newline >> 1 | next.newline << 63)));
        const std::uint64_t next_field = ~(next.blank | next.newline | (next.cr & next.newline >> 1)) & 1;
        const std::uint64_t run_starts = now.blank & (field << 1 | field_before);
        unsigned long long sum;
        carry = _addcarry_u64(carry, now.blank, run_starts, &sum);
        const std::uint64_t between = now.blank & ~sum & (field >> 1 | next_field << 63);
        const std::uint64_t kept = own & (field | now.newline | between);
        _mm512_storeu_si512(out, _mm512_maskz_compress_epi8(kept, text));
        out += __builtin_popcountll(kept);
        field_before = field >> 63;
        now = next;
    }
    return out;
}

MDATES_END_AVX512

}  // namespace normal_form

#endif
