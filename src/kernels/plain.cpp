// The plain kernel: the single-line kernel over bytes told apart in
// integer arithmetic, on any processor.
#include "block_loop.h"
#include "kernel.h"
#include "line_bytes.h"

#include "streams.h"

namespace kernels {

namespace {
bool always() noexcept { return true; }
}  // namespace

const Kernel kPlain = block_loop::SingleLineKernel<line_bytes::Plain>::make("plain", always);

}  // namespace kernels
