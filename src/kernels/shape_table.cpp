/*
 * Gives the lookup table its one definition, computed by the compiler.
 */
#include "shape_table.h"

#ifdef MDATES_AVX2

namespace shape_table {

// Needs the header's extern declaration first: constexpr alone would give internal linkage.
constexpr Table kTable;

}  // namespace shape_table

#endif
