// The options of the command line, read from a table as getopt_long reads
// its own, into a plain description of the call that the rest of the
// program acts on; and the help that lists them.
#pragma once

#include "problem.h"
#include "settings.h"

#include <mdates/date_format.h>
#include <mdates/months.h>

#include <memory>
#include <string_view>
#include <vector>

namespace options {

struct Call {
    bool help = false;     // --help came first: nothing else counts
    bool version = false;  // --version came first
    bool lenient = false;  // -l: every date, as the dialogue takes them
    bool signed_interval = false;             // -s
    operation::Output output = operation::Output::as_given;  // -I, --dmy or -F, the last one given
    mdates::Units units;                                     // -u UNITS, the last one given; none: days
    // -F FORMAT, the last one given, and each -i FORMAT in order, compiled
    // once for the call.
    std::unique_ptr<const date_text::DateFormat> format;
    std::vector<date_text::DateFormat> input_formats;
    bool sequence = false;                                   // --seq: the dates from DATE1 to DATE2
    unsigned jobs = 0;                        // -j N; 0: as many as pay
    std::vector<const char*> files;           // each -f FILE, in order
    std::vector<std::string_view> operands;   // the rest, in order
    diagnostics::Problem problem;             // wrong use, when set
};

// Reads argv[1..argc-1]. An option starts with '-' and a letter, or with
// "--": "-5", "+5", "-5.5.2011" and "-" alone are operands, and after "--"
// everything is. Short options may be grouped (-hV) and take their value
// joined (-fFILE) or as the next argument; long ones take it after '=' or
// as the next argument, and may be shortened to any unique prefix. The
// first --help or --version, or the first problem, ends the reading. On
// Windows "/?" is --help too. A FORMAT that is none, or for -i one that
// reads no date, is a problem. --seq with -f, -u, -s or -l is a problem,
// found once the reading is done.
Call parse(int argc, char** argv);

// The text of --help.
std::string_view usage();

}  // namespace options
