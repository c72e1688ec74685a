#include "command_line.h"

#include "diagnostics.h"
#include "file_mode.h"
#include "local_date.h"
#include "operation.h"
#include "options.h"
#include "result_text.h"
#include "sequence.h"
#include "streams.h"
#include "system_io.h"

#include <algorithm>

#ifndef MDATES_VERSION
#error "MDATES_VERSION names the version; the build defines it"
#endif

namespace {

using diagnostics::Problem;

// Each thread reads its own blocks of a file: into /dev/null 10^8 lines
// are answered 1.7 times as fast on eight as on four, and hardly faster
// on twelve; into a file or a pipe, no slower on eight than on four, where
// the one writer sets the pace (bench/README.md).
constexpr unsigned kDefaultJobs = 8;

// DATE, DATE DATE or DATE COUNT: one result.
int run_operands(const std::vector<std::string_view>& operands, const operation::Settings& settings, OutputBuffer& out)
{
    if (operands.empty())
        return diagnostics::wrong_use({"missing operands, DATE, DATE DATE or DATE COUNT", {}, nullptr});
    if (operands.size() > 2) return diagnostics::wrong_use({"extra operand", operands[2], nullptr});
    const std::string_view second = operands.size() == 2 ? operands[1] : std::string_view{};
    operation::Parsed parsed;
    if (operands.size() == 2) parsed = operation::parse_operands(operands[0], second, settings);
    else parsed.problem = operation::parse_date_operand(operands[0], settings, parsed.operation);
    if (parsed.problem) return diagnostics::wrong_use(parsed.problem);
    char* const result = out.room(operation::result_room(settings));
    char* end = operation::write_result(result, parsed.operation, settings);
    if (!end) {
        // A date off the calendar is wrong use; a shift past the years is
        // a result that cannot be given.
        const Problem problem = operation::result_problem(parsed.operation, operands[0], second, settings);
        if (problem.what != operation::kShiftPastYears) return diagnostics::wrong_use(problem);
        diagnostics::Message m;
        m << problem;
        m.send();
        return diagnostics::kFailed;
    }
    *end++ = '\n';
    out.commit(end);
    return diagnostics::kDone;
}

// Whether an operand names the date of the clock (today, yesterday,
// tomorrow). The clock is read for the call only then, and for a file at
// its first line that names it: with the time zone's file, reading it
// costs about a twentieth of a call.
bool names_today(const options::Call& call)
{
    for (const std::string_view operand : call.operands)
        if (operand == operation::detail::kToday || operand == operation::detail::kYesterday ||
            operand == operation::detail::kTomorrow)
            return true;
    return false;
}

// What the call asks of each operation, its formats among it.
operation::Settings settings_of(const options::Call& call)
{
    operation::Settings settings{call.lenient, call.signed_interval, call.output,
                                 names_today(call) ? local_date() : Tdmy{}, call.units};
    if (!call.files.empty()) settings.clock = local_date_once;
    settings.format = call.format.get();
    settings.input_formats = call.input_formats;
    if (settings.output == operation::Output::format) settings.format_room = settings.format->room();
    for (const date_text::DateFormat& format : call.input_formats)
        settings.format_room = std::max(settings.format_room, format.room());
    return settings;
}

int run_call(const options::Call& call, OutputBuffer& out)
{
    if (call.problem) return diagnostics::wrong_use(call.problem);
    if (call.help) {
        out.write(options::usage());
        return diagnostics::kDone;
    }
    if (call.version) {
        out.write("mdates " MDATES_VERSION "\n");
        return diagnostics::kDone;
    }
    const operation::Settings settings = settings_of(call);
    if (call.sequence) return sequence::run(call.operands, settings, out);  // with no -f, the options saw to it
    if (call.files.empty()) return run_operands(call.operands, settings, out);
    if (!call.operands.empty()) return diagnostics::wrong_use({"no operands go with -f FILE", call.operands[0], nullptr});
    // Each file in turn; one that cannot be read is reported, and the next
    // one read all the same.
    const unsigned jobs = call.jobs != 0 ? call.jobs : std::min(system_io::processors(), kDefaultJobs);
    int status = diagnostics::kDone;
    for (const char* file : call.files) {
        if (file_mode::run_file(file, settings, jobs, out) != diagnostics::kDone) status = diagnostics::kFailed;
        if (out.error()) break;
    }
    return status;
}

}  // namespace

int run_command_line(int argc, char** argv)
{
    OutputBuffer out(system_io::kStandardOutput);
    const int status = run_call(options::parse(argc, argv), out);
    return diagnostics::close_output(out, status);
}
