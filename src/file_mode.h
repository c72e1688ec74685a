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
// read. A large regular file is answered on up to `jobs` threads; a pipe,
// a terminal, a small file, or jobs of 1, on this one. Output is written
// in blocks, or after each read when a person watches it on a terminal;
// whether it was all written is the caller's to check.
int run_file(const char* name, const operation::Settings& settings, unsigned jobs, OutputBuffer& out);

}  // namespace file_mode
