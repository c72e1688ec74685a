// The fast path of files of operations, as a family of kernels, one for
// each instruction set: plain (integer arithmetic, on any processor), sse2
// (every x86-64 processor), avx2 (where the processor has it: the table
// of shapes and eight lines at a time) and avx512 (the same, with the
// normal form of lines spaced by hand made by AVX-512). Each has the same
// entry points and gives, for each line, the text of the general path
// (operation.h), which it leaves every line it does not take; the tests
// and the fuzzer compare every kernel with it. One kernel is chosen once,
// for the processor the program runs on: the last of all() that it
// supports, or the one the environment variable MDATES_KERNEL names (for
// tests and diagnosis).
#pragma once

#include "block_answers.h"
#include "instruction_sets.h"
#include "settings.h"

#include <cstdint>
#include <span>
#include <string_view>

class OutputBuffer;

namespace kernels {

struct Kernel {
    const char* name;
    bool (*supported)() noexcept;  // whether this processor runs it

    // The line at p, ending before `limit`, when it is of a shape the
    // kernel takes: writes its result and line feed at out, moves out past
    // them and returns the start of the next line. Null when it leaves the
    // line to the general path, with nothing written. p lies in padded
    // text (line_reader.h); out has room for operation::kMaxResult + 1.
    const char* (*answer_line)(const char* p, const char* limit, char*& out,
                               const operation::Settings& settings) noexcept;

    // The lines of a block, as block_answers::answer answers them: into an
    // output buffer, or into answers held in memory.
    std::uint64_t (*answer_block)(const char* begin, const char* end, const operation::Settings& settings,
                                  OutputBuffer& out, block_answers::Problems& problems);
    std::uint64_t (*hold_block)(const char* begin, const char* end, const operation::Settings& settings,
                                block_answers::Held& out, block_answers::Problems& problems);
};

extern const Kernel kPlain;
#ifdef MDATES_SSE2
extern const Kernel kSse2;
#endif
#ifdef MDATES_AVX2
extern const Kernel kAvx2;
extern const Kernel kAvx512;
#endif

// Every kernel built into the program, the plainest first.
std::span<const Kernel* const> all() noexcept;

// The kernel of that name, or null.
const Kernel* find(std::string_view name) noexcept;

// The kernel in use, chosen the first time it is asked for. A name in
// MDATES_KERNEL that is no kernel, or one this processor cannot run, is
// said then on standard error, and the usual choice is made.
const Kernel& chosen();

}  // namespace kernels
