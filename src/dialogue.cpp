#include "dialogue.h"

#include "console.h"
#include "diagnostics.h"
#include "streams.h"
#include "system_io.h"

#include <mdates/mdates.h>

#include <cstdint>
#include <iostream>

namespace {

// The standard streams on the program's own buffers for the run, so that a
// write that fails and input that cannot be read are known, and their
// reason; the former buffers are put back at the end.
class StandardStreams {
public:
    StandardStreams()
        : input_(system_io::kStandardInput), output_(system_io::kStandardOutput),
          former_input_(std::cin.rdbuf(&input_)), former_output_(std::cout.rdbuf(&output_))
    {
    }
    ~StandardStreams()
    {
        std::cin.rdbuf(former_input_);
        std::cout.rdbuf(former_output_);
    }
    StandardStreams(const StandardStreams&) = delete;
    StandardStreams& operator=(const StandardStreams&) = delete;

    // The exit status: 0, or 1 with a message when output was lost or
    // input could not be read.
    int status()
    {
        const int status = diagnostics::close_output(output_, diagnostics::kDone);
        if (status != diagnostics::kDone || !input_.error()) return status;
        diagnostics::report_error("standard input", input_.error());
        return diagnostics::kFailed;
    }

private:

    InputBuffer input_;
    OutputBuffer output_;
    std::streambuf* former_input_;
    std::streambuf* former_output_;
};

}  // namespace

int run_dialogue()
{
    StandardStreams streams;
    Tdmy date1{}, date2{};
    for (;;) {
        console::clear_screen();
        std::cout << "enter 1: \n";
        if (!date1.enter_date()) break;
        std::cout << "enter 2: \n";
        if (!date2.enter_date()) break;

        date1.show_date();
        date2.show_date();
        std::cout << std::endl;

        const std::int32_t interval = date1 - date2;
        std::cout << " Date interval is " << interval << std::endl;
        std::cout << std::endl;

        std::cout << "\n -> DATE1+5 AND DATE2-5\n";
        date1 = date1 + 5;
        date2 = date2 - 5;
        date1.show_date();
        date2.show_date();

        std::cout << std::endl;
        std::cout << "Press ESC to exit..." << std::endl;
        if (!std::cout) return streams.status();
        if (console::read_key() == console::Key::escape) {
            console::final_pause();
            return streams.status();
        }
    }
    // The input ended (or failed) where a number was due: end the line,
    // and the program.
    std::cout << std::endl;
    return streams.status();
}
