// The text of an operation's result: the interval as a number, or the
// moved date in the notation its date was given in.
#pragma once

#include "operation.h"

#include <mdates/compiler.h>
#include <mdates/date_text.h>

#include <cstddef>

namespace operation {

inline constexpr std::size_t kMaxResult = date_text::kMaxDateText;

// The result as the date type computes it, at most kMaxResult characters;
// returns the end. Nothing for no operation.
MDATES_ALWAYS_INLINE char* write_result(char* out, const Operation& op)
{
    switch (op.kind) {
    case Operation::Kind::interval: return date_text::write_number(out, op.date - op.other);
    case Operation::Kind::shift: return date_text::write_date(out, op.date + op.count, op.notation);
    case Operation::Kind::none: break;
    }
    return out;
}

}  // namespace operation
