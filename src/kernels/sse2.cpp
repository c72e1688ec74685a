// The sse2 kernel: the single-line kernel over bytes told apart sixteen at
// a time, on every x86-64 processor.
#include "block_loop.h"
#include "kernel.h"
#include "line_bytes.h"

#include "streams.h"

#ifdef MDATES_SSE2

namespace kernels {

namespace {
bool always() noexcept { return true; }
}  // namespace

const Kernel kSse2 = block_loop::SingleLineKernel<line_bytes::Sse2>::make("sse2", always);

}  // namespace kernels

#endif
