#include "command_line.h"

#include <mdates/date_text.h>
#include <mdates/mdates.h>
#include "streams.h"
#include "system_io.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#ifndef MDATES_VERSION
#error "MDATES_VERSION names the version; the build defines it"
#endif

namespace {

using date_text::Notation;

enum Status { kDone = 0, kFailed = 1, kWrongUse = 2 };

constexpr std::string_view kUsage =
    "Usage: mdates                  the dialogue: two dates typed in, the days between them\n"
    "  or:  mdates DATE1 DATE2      the number of days between two dates\n"
    "  or:  mdates DATE COUNT       DATE moved COUNT days, back for a negative COUNT\n"
    "  or:  mdates -f FILE          one operation per line of FILE ('-': standard input)\n"
    "Day arithmetic in a calendar with a leap year every fourth year and no\n"
    "century rule (1900 and 2100 are leap years), through year 0.\n"
    "\n"
    "A DATE is D.M.Y (1.2.2011, 1.1.-44) or YYYY-MM-DD (2011-02-01, -0044-03-15);\n"
    "a moved date is written in the notation it was given in. A COUNT is a whole\n"
    "number of days (5, +5, -5). Each line of FILE is DATE DATE or DATE COUNT,\n"
    "separated by blanks, and gives one line out: empty for an empty or bad line.\n"
    "\n"
    "  -f, --file=FILE  read the operations from FILE\n"
    "  -h, --help       show this help and exit\n"
    "  -V, --version    show the version and exit\n"
    "  --               end of options: a negative count or date may follow anyway\n"
    "\n"
    "Exit status: 0 done; 1 a bad line, a file that cannot be read or output\n"
    "that cannot be written; 2 wrong use.\n";

// A message on standard error, built in place: no allocation, whatever the
// text it quotes.
class Message {
public:
    Message() { *this << "mdates: "; }

    Message& operator<<(std::string_view text)
    {
        const std::size_t n = text.size() < room() ? text.size() : room();
        std::memcpy(buf_ + size_, text.data(), n);
        size_ += n;
        return *this;
    }

    Message& operator<<(std::uint64_t n)
    {
        char digits[20];
        std::size_t k = 0;
        do digits[k++] = static_cast<char>('0' + n % 10);
        while ((n /= 10) != 0);
        while (k > 0 && room() > 0) buf_[size_++] = digits[--k];
        return *this;
    }

    // The text in quotes, cut to a length a line can show, with every byte
    // that is not printable ASCII written as \xNN.
    Message& quoted(std::string_view text)
    {
        constexpr std::size_t kShown = 48;
        *this << "'";
        for (std::size_t i = 0; i < text.size() && i < kShown; ++i) {
            const auto c = static_cast<unsigned char>(text[i]);
            if (c >= 0x20 && c < 0x7f && c != '\\') {
                *this << std::string_view(&text[i], 1);
            } else {
                const char hex[] = {'\\', 'x', "0123456789abcdef"[c >> 4], "0123456789abcdef"[c & 15]};
                *this << std::string_view(hex, 4);
            }
        }
        return *this << (text.size() > kShown ? "'..." : "'");
    }

    void send()
    {
        *this << "\n";
        system_io::write_all(system_io::kStandardError, buf_, size_);
    }

private:
    std::size_t room() const { return sizeof buf_ - size_; }

    char buf_[512];
    std::size_t size_ = 0;
};

// What is wrong with an operation: a description, the text it is about,
// and the reason, when there is more to say.
struct Problem {
    const char* what = nullptr;
    std::string_view text;
    const char* why = nullptr;

    explicit operator bool() const { return what != nullptr; }
};

Message& operator<<(Message& m, const Problem& p)
{
    m << p.what;
    if (p.text.data()) {
        m << ": ";
        m.quoted(p.text);
    }
    if (p.why) m << " (" << p.why << ")";
    return m;
}

// The steps of a line, inlined into the loop over the lines of a file, so
// that the place in the line stays in a register: left to itself, a
// compiler keeps them out of line, which costs a fifth to a quarter of a
// line's time.

// An interval of two dates, or a date moved by a count.
struct Operation {
    Tdmy date{};
    Notation notation = Notation::dmy;
    bool interval = false;
    Tdmy other{};
    std::int32_t count = 0;
};

constexpr bool is_blank(char c) { return c == ' ' || c == '\t'; }

// The text from p to the next blank.
std::string_view field_at(const char* p, const char* end)
{
    const char* q = p;
    while (q != end && !is_blank(*q)) ++q;
    return {p, static_cast<std::size_t>(q - p)};
}

constexpr bool ends_field(const char* p, const char* end) { return p == end || is_blank(*p); }

// Where the operands of an operation lie: an argument, or a line of a file
// in a buffer with room after it, which the quickest reader needs.
enum class Room { none, padded };

// The operands of an operation at p, each read in one pass and ended by a
// blank or the end; p moves past it. On a problem the whole field is read
// again, for the reason.
MDATES_ALWAYS_INLINE Problem read_date_operand(const char*& p, const char* end, Operation& op, Room room)
{
    const char* const start = p;
    const auto date = room == Room::padded ? date_text::read_padded_date_from(p, end) : date_text::read_date_from(p, end);
    if (!date.error && ends_field(p, end)) {
        op.date = date.date;
        op.notation = date.notation;
        return {};
    }
    const std::string_view text = field_at(start, end);
    return {"not a date", text, date_text::read_date(text).error};
}

// A date has a '.' or '-' right after its first number; a count has
// nothing after it.
MDATES_ALWAYS_INLINE Problem read_date_or_count_operand(const char*& p, const char* end, Operation& op, Room room)
{
    const char* const start = p;
    date_text::DateRead common;
    const char* q = p;
    if (room == Room::padded && date_text::read_common_date(q, end, common) && ends_field(q, end)) {
        op.interval = true;
        op.other = common.date;
        p = q;
        return {};
    }
    const auto count = date_text::scan_number(p, end);
    const bool date_like = count.digits > 0 && !ends_field(count.end, end) && (*count.end == '.' || *count.end == '-');
    if (date_like) {
        const auto other = date_text::read_date_after(count, p, end);
        if (!other.error && ends_field(p, end)) {
            op.interval = true;
            op.other = other.date;
            return {};
        }
    } else if (count.digits > 0 && count.in_range && ends_field(count.end, end)) {
        op.interval = false;
        op.count = static_cast<std::int32_t>(count.value);
        p = count.end;
        return {};
    }
    const std::string_view text = field_at(start, end);
    return {"neither a date nor a count", text,
            date_like ? date_text::read_date(text).error : date_text::read_number(text).error};
}

// The two operands of the command line, each the whole of its argument.
Problem read_operation(std::string_view first, std::string_view second, Operation& op)
{
    const char* p = first.data();
    if (Problem problem = read_date_operand(p, first.data() + first.size(), op, Room::none)) return problem;
    if (p != first.data() + first.size()) return {"not a date", first, date_text::reason::trailing};
    p = second.data();
    if (Problem problem = read_date_or_count_operand(p, second.data() + second.size(), op, Room::none))
        return problem;
    if (p != second.data() + second.size()) {
        // A blank inside the argument, after what was read.
        return {"neither a date nor a count", second,
                op.interval ? date_text::reason::trailing : date_text::reason::number};
    }
    return {};
}

// The result of the operation, as the date type computes it: the interval,
// or the date moved forward, or back for a negative count.
MDATES_ALWAYS_INLINE char* write_result(char* out, const Operation& op)
{
    if (op.interval) return date_text::write_number(out, op.date - op.other);
    return date_text::write_date(out, op.date + op.count, op.notation);
}

constexpr std::size_t kMaxResult = date_text::kMaxDateText + 1;  // and the line end

void report_write_error(int error)
{
    Message m;
    m << "write error: " << system_io::reason(error);
    m.send();
}

// Output that failed is reported once, here, with the system's reason.
Status finish(OutputBuffer& out, Status status)
{
    if (out.flush()) return status;
    report_write_error(out.error());
    return kFailed;
}

// The lines of a descriptor, from a buffer of fixed size: any line length,
// any bytes. A line longer than kMaxLine is reported as too long and
// skipped to its end. Each line is padded text: the buffer has room past
// what is read into it.
class LineReader {
public:
    static constexpr std::size_t kMaxLine = 4096;

    enum class Next { line, too_long, end, error };

    // before_wait is flushed before each read that may wait for input, so
    // that a person watching sees the results of the lines so far.
    LineReader(int fd, OutputBuffer* before_wait) : fd_(fd), before_wait_(before_wait) {}

    Next next(std::string_view& line)
    {
        for (;;) {
            const auto* newline = static_cast<const char*>(std::memchr(buf_ + begin_, '\n', end_ - begin_));
            if (skipping_) {
                if (newline) {
                    begin_ = static_cast<std::size_t>(newline - buf_) + 1;
                    skipping_ = false;
                    continue;
                }
                begin_ = end_;
            } else if (newline) {
                line = std::string_view(buf_ + begin_, static_cast<std::size_t>(newline - (buf_ + begin_)));
                begin_ += line.size() + 1;
                return Next::line;
            } else if (end_ - begin_ > kMaxLine) {
                skipping_ = true;
                begin_ = end_;
                return Next::too_long;
            } else if (eof_ && begin_ < end_) {
                line = std::string_view(buf_ + begin_, end_ - begin_);  // the last line, with no newline
                begin_ = end_;
                return Next::line;
            }
            if (eof_) return Next::end;
            if (!fill()) return Next::error;
        }
    }

    int error() const { return error_; }

private:
    bool fill()
    {
        std::memmove(buf_, buf_ + begin_, end_ - begin_);
        end_ -= begin_;
        begin_ = 0;
        if (before_wait_) before_wait_->flush();
        const long n = system_io::read_some(fd_, buf_ + end_, kBlock - end_);
        if (n < 0) {
            error_ = errno;
            return false;
        }
        eof_ = n == 0;
        end_ += static_cast<std::size_t>(n);
        return true;
    }

    int fd_;
    OutputBuffer* before_wait_;
    bool eof_ = false, skipping_ = false;
    int error_ = 0;
    std::size_t begin_ = 0, end_ = 0;
    static constexpr std::size_t kBlock = std::size_t{1} << 16;
    char buf_[kBlock + date_text::kPadding] = {};
};

// One line of a file: its result, or an empty line and a problem.
Problem run_line(std::string_view line, OutputBuffer& out)
{
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const char* p = line.data();
    const char* const end = p + line.size();
    auto skip_blanks = [&] { while (p != end && is_blank(*p)) ++p; };

    char* result = out.room(kMaxResult);
    char* result_end = result;
    Problem problem;
    skip_blanks();
    const char* const start = p;
    if (p != end) {  // an empty line, or one of blanks, has an empty result
        Operation op;
        problem = read_date_operand(p, end, op, Room::padded);
        skip_blanks();
        const bool second = !problem && p != end;
        if (second) {
            problem = read_date_or_count_operand(p, end, op, Room::padded);
            skip_blanks();
        }
        if (!problem && (!second || p != end))
            problem = {"expected two fields, DATE DATE or DATE COUNT", {start, static_cast<std::size_t>(end - start)}, nullptr};
        if (!problem) result_end = write_result(result, op);
    }
    *result_end++ = '\n';
    out.commit(result_end);
    return problem;
}

Status run_file(const char* name, OutputBuffer& out)
{
    const bool standard_input = std::strcmp(name, "-") == 0;
    const int fd = standard_input ? system_io::kStandardInput : system_io::open_for_reading(name);
    if (fd < 0) {
        Message m;
        m << name << ": " << system_io::reason(errno);
        m.send();
        return kFailed;
    }
    // Through a terminal, each result as soon as its line is read; else in
    // blocks.
    const bool watched = system_io::is_terminal(system_io::kStandardOutput);
    LineReader lines(fd, watched ? &out : nullptr);
    Status status = kDone;
    std::uint64_t number = 0;
    std::string_view line;
    for (LineReader::Next next; (next = lines.next(line)) != LineReader::Next::end;) {
        ++number;
        if (next == LineReader::Next::error) {
            Message m;
            m << name << ": " << system_io::reason(lines.error());
            m.send();
            status = kFailed;
            break;
        }
        Problem problem;
        if (next == LineReader::Next::too_long) {
            char* at = out.room(1);
            *at = '\n';
            out.commit(at + 1);
            problem = {"line too long", {}, "more than 4096 bytes"};
        } else {
            problem = run_line(line, out);
        }
        if (problem) {
            if (watched) out.flush();  // results and messages in their order on the screen
            Message m;
            m << name << ":" << number << ": " << problem;
            m.send();
            status = kFailed;
        }
        if (out.error()) break;
    }
    if (!standard_input) system_io::close(fd);
    return finish(out, status);
}

Status wrong_use(const Problem& p)
{
    Message m;
    m << p;
    m.send();
    // Without the "mdates: " that every message starts with.
    const std::string_view hint = "Try 'mdates --help'.\n";
    system_io::write_all(system_io::kStandardError, hint.data(), hint.size());
    return kWrongUse;
}

}  // namespace

int run_command_line(int argc, char** argv)
{
    OutputBuffer out(system_io::kStandardOutput);
    const char* file = nullptr;
    std::string_view operands[3];
    int operand_count = 0;
    bool options_done = false;

    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // An option starts with '-' and a letter or a second '-': "-5" and
        // "-5.5.2011" are operands, as is "-" alone.
        const bool option = !options_done && arg.size() > 1 && arg[0] == '-' &&
                            !date_text::is_digit(arg[1]) && arg[1] != '+';
        if (!option) {
            if (operand_count < 3) operands[operand_count] = arg;
            ++operand_count;
            continue;
        }
        if (arg == "--") {
            options_done = true;
        } else if (arg == "-h" || arg == "--help") {
            out.write(kUsage);
            return finish(out, kDone);
        } else if (arg == "-V" || arg == "--version") {
            out.write("mdates " MDATES_VERSION "\n");
            return finish(out, kDone);
        } else if (arg.substr(0, 2) == "-f" || arg == "--file" || arg.substr(0, 7) == "--file=") {
            if (file) return wrong_use({"only one FILE, one -f", arg, nullptr});
            if (arg == "-f" || arg == "--file") {
                if (i + 1 == argc) return wrong_use({"option needs a FILE", arg, nullptr});
                file = argv[++i];
            } else {
                file = argv[i] + (arg[1] == 'f' ? 2 : 7);
            }
        } else {
            return wrong_use({"unknown option", arg, nullptr});
        }
    }

    if (file) {
        if (operand_count > 0) return wrong_use({"no operands go with -f FILE", operands[0], nullptr});
        return run_file(file, out);
    }
    if (operand_count == 0) return wrong_use({"missing operands, DATE DATE or DATE COUNT", {}, nullptr});
    if (operand_count == 1) return wrong_use({"missing operand after", operands[0], nullptr});
    if (operand_count > 2) return wrong_use({"extra operand", operands[2], nullptr});

    Operation op;
    if (const Problem p = read_operation(operands[0], operands[1], op)) return wrong_use(p);
    char* result = out.room(kMaxResult);
    char* end = write_result(result, op);
    *end++ = '\n';
    out.commit(end);
    return finish(out, kDone);
}
