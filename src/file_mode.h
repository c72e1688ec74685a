// Files of operations: one operation a line, one result a line, in order.
#pragma once

class OutputBuffer;

namespace operation {
struct Settings;
}

namespace file_mode {

// Runs the operations of each line of the file (name "-": standard input)
// into out: for a bad line an empty line there and a FILE:LINE: message.
// Returns kDone, or kFailed when a line was bad or the file could not be
// read. Output is flushed in blocks, or after each line read when a
// person watches it on a terminal; whether it was all written is the
// caller's to check.
int run_file(const char* name, const operation::Settings& settings, OutputBuffer& out);

}  // namespace file_mode
