// With no arguments the dialogue; with any, the command line.
#include "command_line.h"

#include "dialogue.h"

int main(int argc, char** argv) { return argc > 1 ? run_command_line(argc, argv) : run_dialogue(); }
