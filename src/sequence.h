// --seq DATE1 DATE2 [STEP]: every date from DATE1 to DATE2, both included,
// STEP apart, one a line.
#pragma once

#include <string_view>
#include <vector>

class OutputBuffer;

namespace operation {
struct Settings;
}

namespace sequence {

// Writes the dates of the operands into out and gives the exit status: 0,
// or 2 for wrong use (the message said). STEP is a COUNT, plain or with
// units, 1 day by default; without a sign it runs toward DATE2, with one
// it must. The k-th date is DATE1 moved by k times STEP, so that steps of
// months do not drift. The dates are written as DATE1 was (in its
// notation, or in the format of -i that read it), or as settings ask (-F,
// -I, --dmy). Whether it was all written is the caller's to check.
int run(const std::vector<std::string_view>& operands, const operation::Settings& settings, OutputBuffer& out);

}  // namespace sequence
