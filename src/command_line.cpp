#include "command_line.h"

#include "diagnostics.h"
#include "file_mode.h"
#include "operation.h"
#include "options.h"
#include "result_text.h"
#include "streams.h"
#include "system_io.h"

#ifndef MDATES_VERSION
#error "MDATES_VERSION names the version; the build defines it"
#endif

namespace {

using diagnostics::Problem;

// DATE DATE or DATE COUNT: one result.
int run_operands(const std::vector<std::string_view>& operands, OutputBuffer& out)
{
    if (operands.empty()) return diagnostics::wrong_use({"missing operands, DATE DATE or DATE COUNT", {}, nullptr});
    if (operands.size() == 1) return diagnostics::wrong_use({"missing operand after", operands[0], nullptr});
    if (operands.size() > 2) return diagnostics::wrong_use({"extra operand", operands[2], nullptr});
    const operation::Parsed parsed = operation::parse_operands(operands[0], operands[1]);
    if (parsed.problem) return diagnostics::wrong_use(parsed.problem);
    char* const result = out.room(operation::kMaxResult + 1);
    char* end = operation::write_result(result, parsed.operation);
    *end++ = '\n';
    out.commit(end);
    return diagnostics::kDone;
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
    if (call.files.empty()) return run_operands(call.operands, out);
    if (call.files.size() > 1) return diagnostics::wrong_use({"only one FILE, one -f", call.files[1], nullptr});
    if (!call.operands.empty()) return diagnostics::wrong_use({"no operands go with -f FILE", call.operands[0], nullptr});
    return file_mode::run_file(call.files[0], out);
}

}  // namespace

int run_command_line(int argc, char** argv)
{
    OutputBuffer out(system_io::kStandardOutput);
    const int status = run_call(options::parse(argc, argv), out);
    return diagnostics::close_output(out, status);
}
