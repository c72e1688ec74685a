#include "diagnostics.h"

#include "streams.h"
#include "system_io.h"

namespace diagnostics {

namespace {

// Beyond this, quoted text is cut and marked with "...": a line of a file
// may be thousands of bytes, and the message shows where it went wrong.
constexpr std::size_t kShown = 48;

void append_escaped(std::string& out, std::string_view text)
{
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7f && c != '\\') {
            out += ch;
        } else {
            const char hex[] = {'\\', 'x', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
            out.append(hex, 4);
        }
    }
}

}  // namespace

namespace {
thread_local char made_reason[MadeReason::kRoom];
}

char* MadeReason::room() { return made_reason; }

const char* MadeReason::done(char* end)
{
    *end = '\0';
    return made_reason;
}

Message::Message()
{
    line_ = kProgram;
    line_ += ": ";
}

Message& Message::operator<<(std::string_view text)
{
    line_ += text;
    return *this;
}

Message& Message::operator<<(std::uint64_t n)
{
    line_ += std::to_string(n);
    return *this;
}

namespace {

void append_quoted(std::string& out, std::string_view text)
{
    out += '\'';
    append_escaped(out, text.substr(0, kShown));
    out += text.size() > kShown ? "'..." : "'";
}

}  // namespace

std::string describe(const Problem& problem)
{
    std::string s = problem.what;
    if (problem.text.data()) {
        s += ": ";
        append_quoted(s, problem.text);
    }
    if (problem.why) {
        s += " (";
        s += problem.why;
        s += ")";
    }
    return s;
}

Message& Message::operator<<(const Problem& problem) { return *this << describe(problem); }

Message& Message::quoted(std::string_view text)
{
    append_quoted(line_, text);
    return *this;
}

Message& Message::escaped(std::string_view text)
{
    append_escaped(line_, text);
    return *this;
}

Message& Message::at(std::string_view file, std::uint64_t line)
{
    return escaped(file) << ":" << line << ": ";
}

void Message::send()
{
    line_ += '\n';
    system_io::write_all(system_io::kStandardError, line_.data(), line_.size());
}

void report_line(std::string_view file, std::uint64_t line, std::string_view description)
{
    Message m;
    m.at(file, line) << description;
    m.send();
}

void report_error(std::string_view name, int error)
{
    Message m;
    m.escaped(name) << ": " << system_io::reason(error);
    m.send();
}

int wrong_use(const Problem& problem)
{
    Message m;
    m << problem;
    m.send();
    std::string hint = "Try '";
    hint += kProgram;
    hint += " --help' for more information.\n";
    system_io::write_all(system_io::kStandardError, hint.data(), hint.size());
    return kWrongUse;
}

int close_output(OutputBuffer& out, int status)
{
    if (out.flush()) return status;
    report_error("write error", out.error());
    return kFailed;
}

}  // namespace diagnostics
