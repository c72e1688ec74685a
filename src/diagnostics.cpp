#include "diagnostics.h"

#include "streams.h"
#include "system_io.h"

#include <mdates/date_text.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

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

namespace {

// The same texts written straight into room known to be enough, for the
// messages of a file's lines, which may be millions.
char* put(char* out, std::string_view text) noexcept
{
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

// Whether each of the eight bytes of w is shown as it is: none has its top
// bit (0x80 up), none lies below 0x20 (a borrow from it sets the top bit
// of its difference), none is 0x7f or '\\' (then the byte xor that is 0).
constexpr bool all_shown(std::uint64_t w) noexcept
{
    constexpr std::uint64_t each = 0x0101010101010101, tops = each * 0x80;
    auto has_zero = [](std::uint64_t x) { return (x - each) & ~x & tops; };
    return ((w | (w - each * 0x20)) & tops) == 0 && !has_zero(w ^ (each * 0x7f)) && !has_zero(w ^ (each * '\\'));
}

char* put_escaped(char* out, std::string_view text) noexcept
{
    // Eight bytes at a time while they are all shown as they are.
    while (text.size() >= 8) {
        std::uint64_t w;
        std::memcpy(&w, text.data(), 8);
        if (!all_shown(w)) break;
        std::memcpy(out, &w, 8);
        out += 8;
        text.remove_prefix(8);
    }
    for (const char ch : text) {
        const auto c = static_cast<unsigned char>(ch);
        if (shown_as_it_is(c)) {
            *out++ = ch;
        } else {
            const char hex[] = {'\\', 'x', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
            out = put(out, std::string_view(hex, 4));
        }
    }
    return out;
}

// The most that put_description writes for the problem.
std::size_t description_room(const Problem& problem, std::size_t what, std::size_t why) noexcept
{
    return what + 2 + 2 + 4 * std::min(problem.text.size(), kShown) + 3 + 3 + why + 1;
}

char* put_description(char* out, const Problem& problem, std::size_t what, std::size_t why) noexcept
{
    out = put(out, std::string_view(problem.what, what));
    if (problem.text.data()) {
        out = put(out, ": '");
        out = put_escaped(out, problem.text.substr(0, kShown));
        out = put(out, problem.text.size() > kShown ? "'..." : "'");
    }
    if (problem.why) {
        out = put(out, " (");
        out = put(out, std::string_view(problem.why, why));
        *out++ = ')';
    }
    return out;
}

}  // namespace

LineMessages::LineMessages(std::string_view file, std::size_t room) : room_(room)
{
    prefix_ = kProgram;
    prefix_ += ": ";
    append_escaped(prefix_, file);
    prefix_ += ':';
}

void LineMessages::make_room(std::size_t need)
{
    // What is gathered goes out first; the room grows only for a message
    // longer than it, as one of a file whose name is thousands of bytes.
    flush();
    if (capacity_ >= need) return;
    const std::size_t capacity = std::max(room_, need);
    text_.reset(new char[capacity]);
    capacity_ = capacity;
}

void LineMessages::reserve()
{
    if (capacity_ == 0) make_room(room_);
}

char* LineMessages::start(std::uint64_t line, std::size_t n)
{
    const std::size_t need = prefix_.size() + 20 + 2 + n;
    if (capacity_ - size_ < need) make_room(need);
    char* out = put(text_.get() + size_, prefix_);
    out = date_text::write_number(out, static_cast<std::int64_t>(line));
    return put(out, ": ");
}

void LineMessages::add(std::uint64_t line, const Problem& problem)
{
    const std::size_t what = std::strlen(problem.what), why = problem.why ? std::strlen(problem.why) : 0;
    char* out = put_description(start(line, description_room(problem, what, why) + 8), problem, what, why);
    *out++ = '\n';
    size_ = static_cast<std::size_t>(out - text_.get());
}

void LineMessages::add(std::uint64_t line, std::string_view description)
{
    char* out = put(start(line, description.size() + 8), description);
    *out++ = '\n';
    size_ = static_cast<std::size_t>(out - text_.get());
}

void LineMessages::flush()
{
    if (size_ == 0) return;
    system_io::write_all(system_io::kStandardError, text_.get(), size_);
    size_ = 0;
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
