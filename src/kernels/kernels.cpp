/*
 * Keeps the table of kernels and picks one from it, by name or by what the processor supports. A
 * forced name goes through the same table as the usual choice, and one that fails is reported
 * before falling back.
 */
#include "kernel.h"

#include "diagnostics.h"

#include <cstdlib>
#include <string>

namespace kernels {

namespace {

// Order matters: the last supported entry wins, and the first is returned even if none reports
// support.
constexpr const Kernel* kAll[] = {
    &kPlain,
#ifdef MDATES_SSE2
    &kSse2,
#endif
#ifdef MDATES_AVX2
    &kAvx2,
    &kAvx512,
#endif
};

// The names of the kernels that `keep` keeps, as a message lists them:
// "plain, sse2, avx2 or avx512".
template <class Keep>
std::string names(Keep keep)
{
    std::string all;
    std::size_t left = 0;
    // Counted beforehand to place the separators, so `keep` must answer alike in both loops.
    for (const Kernel* k : kAll) left += keep(*k);
    for (const Kernel* k : kAll) {
        if (!keep(*k)) continue;
        all += k->name;
        --left;
        // With three names, `left` goes 2, 1, 0 here, giving ", ", " or " and nothing.
        all += left > 1 ? ", " : left == 1 ? " or " : "";
    }
    return all;
}

const Kernel& usual() noexcept
{
    const Kernel* best = kAll[0];
    for (const Kernel* k : kAll)
        if (k->supported()) best = k;
    return *best;
}

const Kernel& choose()
{
    const char* forced = std::getenv("MDATES_KERNEL");
    if (!forced || *forced == '\0') return usual();  // set empty, as unset
    const Kernel* k = find(forced);
    if (k && k->supported()) return *k;
    const std::string why = k ? names([](const Kernel& c) { return c.supported(); }) : names([](const Kernel&) { return true; });
    diagnostics::Message m;
    m << "MDATES_KERNEL: "
      << diagnostics::describe({k ? "a kernel this processor cannot run" : "unknown kernel", forced, why.c_str()});
    m.send();
    return usual();
}

}  // namespace

std::span<const Kernel* const> all() noexcept { return kAll; }

const Kernel* find(std::string_view name) noexcept
{
    for (const Kernel* k : kAll)
        if (name == k->name) return k;
    return nullptr;
}

const Kernel& chosen()
{
    // Initialized once, even with concurrent first calls; later changes to the environment have no
    // effect.
    static const Kernel& kernel = choose();
    return kernel;
}

}  // namespace kernels
