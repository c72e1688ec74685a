// With no arguments the dialogue; with any, the command line. What the
// system cannot give (memory, threads) ends the program with a message
// and status 1, never with an abort.
#include "command_line.h"

#include "dialogue.h"
#include "diagnostics.h"

#include <cerrno>
#include <exception>
#include <new>
#include <system_error>

int main(int argc, char** argv)
{
    try {
        return argc > 1 ? run_command_line(argc, argv) : run_dialogue();
    } catch (const std::bad_alloc&) {
        diagnostics::report_error("error", ENOMEM);
    } catch (const std::system_error& e) {
        diagnostics::report_error("error", e.code().value());
    } catch (const std::exception& e) {
        diagnostics::Message m;
        m << "error: " << e.what();
        m.send();
    }
    return diagnostics::kFailed;
}
