#include "console.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <iostream>

namespace console {

namespace {

constexpr unsigned char kEscape = 27;

// The terminal's mode while a key is awaited, and the mode to restore. Both,
// and whether the terminal is asked to mark pastes, are set before
// in_key_mode becomes 1; the signal handlers read them.
termios saved_mode, key_mode;
volatile std::sig_atomic_t bracketing = 0;
volatile std::sig_atomic_t in_key_mode = 0;

constexpr char kPasteOn[] = "\x1b[?2004h";
constexpr char kPasteOff[] = "\x1b[?2004l";

// Straight to the descriptor, past the stream's buffer: the handlers write
// these too. A terminal that takes no control sequence loses nothing.
template <std::size_t N>
void write_control(const char (&sequence)[N])
{
    [[maybe_unused]] const ssize_t written = write(STDOUT_FILENO, sequence, N - 1);
}

// Whether control sequences may be written: only to a terminal, and not to
// a dumb one.
bool writes_controls()
{
    const char* term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !(term && std::strcmp(term, "dumb") == 0);
}

// Only the terminal's foreground job may change its modes: a job sent to
// the background, whose handlers may still run, leaves them to the shell.
// A terminal that is not the controlling one has no foreground to ask for.
bool in_foreground()
{
    const pid_t foreground = tcgetpgrp(STDIN_FILENO);
    return foreground == -1 || foreground == getpgrp();
}

void enter_key_mode()
{
    if (!in_foreground()) return;
    if (bracketing) write_control(kPasteOn);
    tcsetattr(STDIN_FILENO, TCSANOW, &key_mode);
}
void leave_key_mode()
{
    if (!in_foreground()) return;
    if (bracketing) write_control(kPasteOff);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved_mode);
}

// Every catchable signal whose default action ends the process: before it
// does, the terminal is put back. The real-time signals, SIGRTMIN to
// SIGRTMAX, are all of that kind too; their numbers are known only when
// the program runs.
constexpr int kFatalSignals[] = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,
                                 SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,   SIGPIPE, SIGALRM, SIGTERM,
                                 SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGSYS,
#ifdef SIGPOLL
                                 SIGPOLL,
#endif
#ifdef SIGPWR
                                 SIGPWR,
#endif
#ifdef SIGSTKFLT
                                 SIGSTKFLT,
#endif
#ifdef SIGEMT
                                 SIGEMT,
#endif
#ifdef SIGLOST
                                 SIGLOST,
#endif
};

// Every catchable signal whose default action stops the process: Ctrl-Z,
// and a read or a change of modes from the background.
constexpr int kStopSignals[] = {SIGTSTP, SIGTTIN, SIGTTOU};

template <typename F>
void for_each_fatal_signal(F f)
{
    for (const int sig : kFatalSignals) f(sig);
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) f(sig);
}

// The signals whose handlers change the terminal's mode or read the flag.
sigset_t handled_signals()
{
    sigset_t set;
    sigemptyset(&set);
    for_each_fatal_signal([&](int sig) { sigaddset(&set, sig); });
    for (const int sig : kStopSignals) sigaddset(&set, sig);
    sigaddset(&set, SIGCONT);
    return set;
}

// Into key mode or out of it, with its flag, as one step that no handled
// signal can split: a stop or continue between the two would put key mode
// back behind the flag's back.
void set_key_mode(bool on)
{
    const sigset_t handled = handled_signals();
    sigset_t former;
    sigprocmask(SIG_BLOCK, &handled, &former);
    if (on) enter_key_mode();
    else leave_key_mode();
    in_key_mode = on;
    sigprocmask(SIG_SETMASK, &former, nullptr);
}

// With SA_RESTART, so that a read of the entry that a stop and continue
// interrupt goes on as if nothing had happened; and with the other handled
// signals blocked, so that no handler runs inside another.
void set_handler(int sig, void (*handler)(int))
{
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = SA_RESTART;
    action.sa_mask = handled_signals();
    sigaction(sig, &action, nullptr);
}

// A fatal signal: put the terminal back, then die of the same signal. It
// stays blocked until the handler returns, and then the default action ends
// the process.
void on_fatal(int sig)
{
    if (in_key_mode) leave_key_mode();
    set_handler(sig, SIG_DFL);
    raise(sig);
}

// A stop: put the terminal back and stop of the same signal; once
// continued, wait for the key again in key mode.
void on_stop(int sig)
{
    const int saved_errno = errno;
    if (in_key_mode) leave_key_mode();
    set_handler(sig, SIG_DFL);
    sigset_t stop;
    sigemptyset(&stop);
    sigaddset(&stop, sig);
    sigprocmask(SIG_UNBLOCK, &stop, nullptr);
    raise(sig);  // the process stops here until SIGCONT
    set_handler(sig, on_stop);
    if (in_key_mode) enter_key_mode();
    errno = saved_errno;
}

// Also after a stop that could not be caught (SIGSTOP).
void on_continue(int)
{
    const int saved_errno = errno;
    if (in_key_mode) enter_key_mode();
    errno = saved_errno;
}

// Once, before the terminal first leaves its mode. A signal that the
// program was started with ignored stays ignored.
void install_handlers()
{
    static bool installed = false;
    if (installed) return;
    installed = true;
    auto unless_ignored = [](int sig, void (*handler)(int)) {
        struct sigaction old {};
        if (sigaction(sig, nullptr, &old) == 0 && old.sa_handler != SIG_IGN) set_handler(sig, handler);
    };
    for_each_fatal_signal([&](int sig) { unless_ignored(sig, on_fatal); });
    for (const int sig : kStopSignals) unless_ignored(sig, on_stop);
    set_handler(SIGCONT, on_continue);
}

// The terminal's input as the key wait reads it, watched for the markers
// of a bracketed paste when the terminal has been asked for them. Every
// wait has a deadline, so that signals in a burst cannot stretch it.
class TerminalInput {
public:
    enum class Read { byte, timeout, end };

    // One byte, waiting at most timeout_ms (-1: no limit).
    Read next_byte(unsigned char& c, int timeout_ms)
    {
        for (;;) {
            const Read ready = wait(timeout_ms);
            if (ready != Read::byte) return ready;
            const ssize_t n = read(STDIN_FILENO, &c, 1);
            if (n == 1) {
                see(c);
                return Read::byte;
            }
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            return Read::end;  // the terminal has hung up
        }
    }

    // Reads and throws away input, in blocks, until none has come for
    // kQuietMs, or for kOpenPasteQuietMs while a marked paste is open: a
    // marked paste is read to its end marker, or to a gap that long when
    // the marker does not come. Then the terminal drops whatever it may
    // still hold.
    void discard_until_quiet()
    {
        static unsigned char block[4096];  // not on the stack, which may be small; one thread waits for keys
        while (wait(in_paste_ ? kOpenPasteQuietMs : kQuietMs) == Read::byte) {
            const ssize_t n = read(STDIN_FILENO, block, sizeof block);
            if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
            if (n <= 0) break;  // the terminal has hung up
            for (ssize_t i = 0; i < n; ++i) see(block[i]);
        }
        tcflush(STDIN_FILENO, TCIFLUSH);
    }

private:
    // Until input is ready, the time is up, or the terminal has hung up.
    static Read wait(int timeout_ms)
    {
        using clock = std::chrono::steady_clock;
        const auto deadline = clock::now() + std::chrono::milliseconds(timeout_ms);
        for (int left = timeout_ms;;) {
            pollfd input{STDIN_FILENO, POLLIN, 0};
            const int ready = poll(&input, 1, left);
            if (ready > 0) return Read::byte;  // a hangup too: the read tells
            if (ready == 0) return Read::timeout;
            if (errno != EINTR) return Read::end;
            if (timeout_ms >= 0) {
                const auto rest = std::chrono::ceil<std::chrono::milliseconds>(deadline - clock::now());
                left = rest.count() > 0 ? static_cast<int>(rest.count()) : 0;
            }
        }
    }

    // The markers ESC [ 2 0 0 ~ (a paste begins) and ESC [ 2 0 1 ~ (it
    // ends), which differ in their fifth byte only. A terminal not asked
    // for them sends none; one that was keeps them out of what is pasted.
    void see(unsigned char c)
    {
        if (!bracketing) return;
        static constexpr char kStart[] = "\x1b[20";
        if (matched_ < 4 && c == static_cast<unsigned char>(kStart[matched_])) {
            ++matched_;
        } else if (matched_ == 4 && (c == '0' || c == '1')) {
            ++matched_;
            starts_ = c == '0';
        } else if (matched_ == 5 && c == '~') {
            matched_ = 0;
            in_paste_ = starts_;
        } else {
            matched_ = c == kEscape ? 1 : 0;
        }
    }

    int matched_ = 0;  // bytes of a marker seen so far
    bool starts_ = false;
    bool in_paste_ = false;
};

using Read = TerminalInput::Read;

// The rest of a UTF-8 character, so that none of it is left for the entry.
void skip_continuation(TerminalInput& in, unsigned char lead)
{
    int more = lead >= 0xF0 ? 3 : lead >= 0xE0 ? 2 : lead >= 0xC0 ? 1 : 0;
    unsigned char c;
    while (more-- > 0 && in.next_byte(c, kSequenceMs) == Read::byte) {}
}

// The rest of a key that began with ESC and `second`: a control sequence
// ESC [ parameters final (ESC [ [ letter on the Linux console), ESC O
// letter, or Alt with a character. The start of a marked paste is such a
// sequence; the paste itself is read after it.
void skip_sequence(TerminalInput& in, unsigned char second)
{
    unsigned char c;
    if (second == '[') {
        if (in.next_byte(c, kSequenceMs) != Read::byte) return;
        if (c == '[') {
            in.next_byte(c, kSequenceMs);
            return;
        }
        while (!(c >= 0x40 && c <= 0x7e) && in.next_byte(c, kSequenceMs) == Read::byte) {}
    } else if (second == 'O') {
        in.next_byte(c, kSequenceMs);
    } else {
        skip_continuation(in, second);
    }
}

// One key press. The terminal's end-of-file character (Ctrl-D) ends input
// here as it does at a prompt.
Key terminal_key(TerminalInput& in)
{
    unsigned char c;
    if (in.next_byte(c, -1) != Read::byte) return Key::escape;
    const cc_t eof = saved_mode.c_cc[VEOF];
    if (eof != _POSIX_VDISABLE && c == eof) return Key::escape;
    if (c == kEscape) {
        unsigned char second;
        if (in.next_byte(second, kSequenceMs) != Read::byte) return Key::escape;
        skip_sequence(in, second);
        return Key::other;
    }
    skip_continuation(in, c);
    return Key::other;
}

// Not a terminal: the next byte of the input stream that is not white space.
Key stream_key()
{
    char c;
    if (!(std::cin >> c)) return Key::escape;
    return static_cast<unsigned char>(c) == kEscape ? Key::escape : Key::other;
}

}  // namespace

void clear_screen()
{
    if (writes_controls()) std::cout << "\x1b[H\x1b[2J\x1b[3J" << std::flush;
}

// The terminal leaves its mode here and only here, and comes back before
// the key is returned; the handlers above cover the ways out in between.
// The mode to restore is read while the terminal is in its own mode (no
// key mode is in force outside this function). Pastes are marked only by a
// terminal that shows the program's output, as for clearing. After the
// key, whatever else arrives (the rest of a paste, keys typed ahead) is
// thrown away, still without echo, so that neither the next entry nor the
// shell reads it; and so is what the entry has read from the terminal and
// not taken (the rest of the line it was typed on).
Key read_key()
{
    std::cout.flush();
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &saved_mode) != 0) return stream_key();
    key_mode = saved_mode;
    key_mode.c_lflag &= ~tcflag_t(ICANON | ECHO);
    key_mode.c_cc[VMIN] = 1;
    key_mode.c_cc[VTIME] = 0;
    bracketing = writes_controls();
    install_handlers();

    std::atomic_signal_fence(std::memory_order_seq_cst);
    set_key_mode(true);
    TerminalInput input;
    const Key key = terminal_key(input);
    input.discard_until_quiet();
    set_key_mode(false);
    std::cin.rdbuf()->pubsync();
    return key;
}

void final_pause()
{
    std::cout << "Press any key to continue . . . " << std::flush;
    read_key();
    std::cout << std::endl;
}

}  // namespace console
