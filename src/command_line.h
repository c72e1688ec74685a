// The program used from a shell or a script: one operation from its
// operands, or one per line of a file, and help and version.
#pragma once

// Runs the command line of argv (argc > 1) and gives the exit status:
// 0 done, 1 a bad line, an unreadable file or lost output, 2 wrong use.
int run_command_line(int argc, char** argv);
