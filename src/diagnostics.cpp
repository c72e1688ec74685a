#include "diagnostics.h"

#include "streams.h"
#include "system_io.h"

#include <mdates/date_text.h>

namespace diagnostics {

namespace {

// Beyond this, quoted text is cut and marked with "...": a line of a file
// may be thousands of bytes, and the message shows where it went wrong.
constexpr std::size_t kShown = 48;

constexpr bool shown_as_it_is(unsigned char c) { return c >= 0x20 && c < 0x7f && c != '\\'; }

// The runs of bytes shown as they are, each appended whole.
void append_escaped(std::string& out, std::string_view text)
{
    while (!text.empty()) {
        std::size_t run = 0;
        while (run < text.size() && shown_as_it_is(static_cast<unsigned char>(text[run]))) ++run;
        out.append(text.data(), run);
        if (run == text.size()) return;
        const auto c = static_cast<unsigned char>(text[run]);
        const char hex[] = {'\\', 'x', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
        out.append(hex, 4);
        text.remove_prefix(run + 1);
    }
}

void append_number(std::string& out, std::uint64_t n)
{
    char digits[24];
    out.append(digits, static_cast<std::size_t>(date_text::write_number(digits, static_cast<std::int64_t>(n)) - digits));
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
    append_number(line_, n);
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

void append_description(std::string& out, const Problem& problem)
{
    out += problem.what;
    if (problem.text.data()) {
        out += ": ";
        append_quoted(out, problem.text);
    }
    if (problem.why) {
        out += " (";
        out += problem.why;
        out += ")";
    }
}

std::string describe(const Problem& problem)
{
    std::string s;
    append_description(s, problem);
    return s;
}

LineMessages::LineMessages(std::string_view file)
{
    prefix_ = kProgram;
    prefix_ += ": ";
    append_escaped(prefix_, file);
    prefix_ += ':';
}

void LineMessages::start(std::uint64_t line)
{
    text_ += prefix_;
    append_number(text_, line);
    text_ += ": ";
}

void LineMessages::add(std::uint64_t line, const Problem& problem)
{
    start(line);
    append_description(text_, problem);
    text_ += '\n';
}

void LineMessages::add(std::uint64_t line, std::string_view description)
{
    start(line);
    text_ += description;
    text_ += '\n';
}

void LineMessages::flush()
{
    if (text_.empty()) return;
    system_io::write_all(system_io::kStandardError, text_.data(), text_.size());
    text_.clear();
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
