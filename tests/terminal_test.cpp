// The whole program in a pseudo-terminal, as a person at a keyboard uses it.
#include "console.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;

constexpr std::string_view kClear = "\x1b[H\x1b[2J\x1b[3J";
constexpr std::string_view kPasteOn = "\x1b[?2004h", kPasteOff = "\x1b[?2004l";
constexpr std::string_view kPasteStart = "\x1b[200~", kPasteEnd = "\x1b[201~";
constexpr auto kPatience = 10s;

// After a first failure the rest of a test does not wait again.
bool failed() { return ::testing::Test::HasFailure(); }

bool same_modes(const termios& a, const termios& b)
{
    return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
           a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

// The program on a fresh pseudo-terminal. With job control, a small shell
// stands between: the program runs as its own foreground job, so that
// Ctrl-Z stops it, and the shell reports the stop on `stopped` and resumes
// the job when a byte arrives on `resume`.
class Terminal {
public:
    // With `output`, the program writes its standard output to that file
    // instead of the terminal.
    explicit Terminal(const char* term, bool job_control = false, const char* output = nullptr)
    {
        if (job_control && (pipe(stopped_) != 0 || pipe(resume_) != 0)) ADD_FAILURE() << "pipe";
        winsize size{24, 80, 0, 0};
        pid_ = forkpty(&master_, nullptr, nullptr, &size);
        if (pid_ == 0) {
            setenv("TERM", term, 1);
            const rlimit no_core{0, 0};  // the fatal signals are sent on purpose
            setrlimit(RLIMIT_CORE, &no_core);
            if (output) dup2(open(output, O_WRONLY | O_CREAT | O_TRUNC, 0644), STDOUT_FILENO);
            if (job_control) shell();
            execl(MDATES_PROGRAM, "mdates", static_cast<char*>(nullptr));
            _exit(127);
        }
        EXPECT_GT(pid_, 0) << "forkpty";
        // A descriptor of our own on the terminal, to read its modes.
        slave_ = open(ptsname(master_), O_RDWR | O_NOCTTY);
        EXPECT_GE(slave_, 0);
        tcgetattr(slave_, &before_);
    }

    ~Terminal()
    {
        if (pid_ > 0 && !exited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        close(master_);
        close(slave_);
        for (const int fd : {stopped_[0], stopped_[1], resume_[0], resume_[1]})
            if (fd >= 0) close(fd);
    }

    void type(std::string_view keys)
    {
        ASSERT_EQ(write(master_, keys.data(), keys.size()), static_cast<ssize_t>(keys.size()));
    }

    // Text pasted as a terminal delivers it: in pieces of `piece` bytes,
    // `gap` apart, each written as fast as the terminal takes it. False if
    // it was not all taken in time (no one reads the terminal any more).
    bool paste(std::string_view text, std::size_t piece, std::chrono::milliseconds gap = {})
    {
        const int flags = fcntl(master_, F_GETFL);
        fcntl(master_, F_SETFL, flags | O_NONBLOCK);
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        bool all = true;
        for (std::size_t at = 0; at < text.size() && all;) {
            const std::size_t end = std::min(text.size(), at + piece);
            while (at < end) {
                const ssize_t n = write(master_, text.data() + at, end - at);
                if (n > 0) at += static_cast<std::size_t>(n);
                else if (std::chrono::steady_clock::now() > deadline) break;
                else pull(1);  // the program's output must not fill up meanwhile
            }
            all = at == end;
            if (all && at < text.size()) std::this_thread::sleep_for(gap);
        }
        fcntl(master_, F_SETFL, flags);
        return all;
    }

    // Everything the program writes from here up to and including `text`.
    std::string read_until(std::string_view text)
    {
        if (failed()) return {};
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            const auto found = screen_.find(text, seen_);
            if (found != std::string::npos) {
                const auto end = found + text.size();
                std::string part = screen_.substr(seen_, end - seen_);
                seen_ = end;
                return part;
            }
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "no \"" << text << "\" in:\n" << screen_.substr(seen_);
                return {};
            }
            pull(50);
        }
    }

    // The key wait switches off canonical input; the terminal shows when.
    bool wait_key_mode(bool on)
    {
        if (failed()) return false;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            const termios now = modes();
            if (((now.c_lflag & ICANON) == 0) == on) return true;
            std::this_thread::sleep_for(2ms);
        }
        ADD_FAILURE() << "the key wait " << (on ? "did not begin" : "did not end");
        return false;
    }

    int wait_exit()
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        int status = -1;
        while (std::chrono::steady_clock::now() < deadline) {
            pull(10);
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                exited_ = true;
                pull(10);
                return status;
            }
        }
        ADD_FAILURE() << "the program did not end";
        return status;
    }

    // For the job-control shell: wait for the job to stop, then resume it.
    bool wait_stopped(int timeout_ms = 10000)
    {
        pollfd report{stopped_[0], POLLIN, 0};
        char c;
        return poll(&report, 1, timeout_ms) == 1 && read(stopped_[0], &c, 1) == 1;
    }
    void resume() { ASSERT_EQ(write(resume_[1], "c", 1), 1); }

    // A signal to the terminal's foreground job, as the terminal sends its
    // own.
    void signal_job(int sig)
    {
        const pid_t job = tcgetpgrp(master_);
        ASSERT_GT(job, 0) << "no foreground job";
        kill(-job, sig);
    }

    termios modes() const
    {
        termios t{};
        tcgetattr(slave_, &t);
        return t;
    }
    const termios& modes_before() const { return before_; }
    pid_t pid() const { return pid_; }

    // A terminal that keeps its queues when a signal key is typed, so that
    // a Ctrl-Z discards neither a key typed just before it nor output the
    // program wrote just before it.
    void keep_queues_on_signals()
    {
        termios t = modes();
        t.c_lflag |= NOFLSH;
        tcsetattr(slave_, TCSANOW, &t);
        before_ = modes();
    }

    // Bytes typed that no one has read: what a shell would read next.
    int pending_input() const
    {
        int n = -1;
        ioctl(slave_, FIONREAD, &n);
        return n;
    }

    // Whether `text` comes within the time, without failing if not.
    bool sees(std::string_view text, std::chrono::milliseconds patience)
    {
        const auto deadline = std::chrono::steady_clock::now() + patience;
        while (screen_.find(text, seen_) == std::string::npos) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            pull(5);
        }
        return true;
    }
    const std::string& screen() const { return screen_; }

private:
    void pull(int timeout_ms)
    {
        pollfd out{master_, POLLIN, 0};
        if (poll(&out, 1, timeout_ms) != 1) return;
        char buf[4096];
        const ssize_t n = read(master_, buf, sizeof buf);
        if (n > 0) screen_.append(buf, static_cast<std::size_t>(n));
    }

    // In the child: start the program as a foreground job and mind it.
    [[noreturn]] void shell()
    {
        signal(SIGTTOU, SIG_IGN);
        const pid_t job = fork();
        if (job == 0) {
            setpgid(0, 0);
            tcsetpgrp(STDIN_FILENO, getpid());
            signal(SIGTTOU, SIG_DFL);
            execl(MDATES_PROGRAM, "mdates", static_cast<char*>(nullptr));
            _exit(127);
        }
        setpgid(job, job);
        tcsetpgrp(STDIN_FILENO, job);
        for (;;) {
            int status;
            if (waitpid(job, &status, WUNTRACED) != job) _exit(126);
            if (WIFSTOPPED(status)) {
                char c;
                if (write(stopped_[1], "s", 1) != 1 || read(resume_[0], &c, 1) != 1) _exit(125);
                kill(job, SIGCONT);
                continue;
            }
            _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
        }
    }

    pid_t pid_ = -1;
    int master_ = -1, slave_ = -1;
    int stopped_[2] = {-1, -1}, resume_[2] = {-1, -1};
    bool exited_ = false;
    termios before_{};
    std::string screen_;
    std::size_t seen_ = 0;
};

bool exited_0(int status) { return WIFEXITED(status) && WEXITSTATUS(status) == 0; }

// Types two dates and waits for the key.
void enter_pass(Terminal& t, std::string_view date1, std::string_view date2)
{
    t.read_until(" D : ");
    t.type(date1);
    t.read_until("enter 2: ");
    t.type(date2);
    t.read_until("Press ESC to exit...\r\n");
    t.wait_key_mode(true);
}

// From a finished pass, on to the final pause.
void to_the_pause(Terminal& t)
{
    t.type("\x1b");
    t.read_until("Press any key to continue . . . ");
    t.wait_key_mode(true);
}

// Escape, then the pause, then one more key: exit code 0, and the terminal
// as it was.
void escape_and_exit(Terminal& t)
{
    to_the_pause(t);
    t.type("q");
    EXPECT_TRUE(exited_0(t.wait_exit()));
    EXPECT_TRUE(same_modes(t.modes(), t.modes_before()));
}

TEST(Terminal, ClearsEachPassAndTakesKeysWithoutEcho)
{
    Terminal t("xterm");
    EXPECT_EQ(t.read_until(" D : "), std::string(kClear) + "enter 1: \r\nEnter DATE \r\n D : ");
    t.type("1 2 2011\r");
    t.read_until("enter 2: ");
    t.type("5 3 2011\r");
    const std::string pass = t.read_until("Press ESC to exit...\r\n");
    EXPECT_NE(pass.find(" Date interval is 32\r\n"), std::string::npos) << pass;
    EXPECT_NE(pass.find("The date is (d.m.y) : 28.2.2011\r\n"), std::string::npos) << pass;
    // Pastes are to be marked while the key is awaited, and only then.
    EXPECT_EQ(t.read_until(kPasteOn), kPasteOn);
    t.wait_key_mode(true);

    // Any other key: a new pass on a cleared screen, the key not shown.
    t.type("x");
    EXPECT_EQ(t.read_until(kClear), std::string(kPasteOff).append(kClear)) << "a key was echoed";
    t.wait_key_mode(false);

    // An arrow key is one key, not Escape, and none of it reaches the entry.
    enter_pass(t, "1 1 2011 1 1 2012\r", "");
    t.type("\x1b[A");
    t.read_until(kClear);
    t.read_until(" D : ");
    t.type("31 12 2011\r");
    const std::string entry = t.read_until(" Y : ");
    EXPECT_EQ(entry, "31 12 2011\r\n M :  Y : ");
    t.read_until("enter 2: ");
    t.type("1 1 2012\r");
    EXPECT_NE(t.read_until("Press ESC to exit...\r\n").find(" Date interval is 1\r\n"), std::string::npos);
    t.wait_key_mode(true);

    escape_and_exit(t);
}

TEST(Terminal, InterruptAtTheKeyWaitRestoresTheTerminal)
{
    Terminal t("xterm");
    enter_pass(t, "1 2 2011\r", "5 3 2011\r");
    EXPECT_FALSE(same_modes(t.modes(), t.modes_before()));
    t.type("\x03");  // Ctrl-C
    const int status = t.wait_exit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << "status " << status;
    EXPECT_TRUE(same_modes(t.modes(), t.modes_before()));
}

TEST(Terminal, StopAndContinueAtTheKeyWaitAndAtAPrompt)
{
    Terminal t("xterm", true);
    enter_pass(t, "1 2 2011\r", "5 3 2011\r");
    t.type("\x1a");  // Ctrl-Z
    ASSERT_TRUE(t.wait_stopped());
    EXPECT_TRUE(same_modes(t.modes(), t.modes_before())) << "stopped with the terminal in key mode";
    t.resume();
    t.wait_key_mode(true);

    // At a prompt the entry goes on where it was.
    t.type("x");
    t.read_until(" D : ");
    t.wait_key_mode(false);
    t.type("\x1a");
    ASSERT_TRUE(t.wait_stopped());
    t.resume();
    t.type("1 1 2011 1 1 2012\r");
    // ^Z is the terminal's own echo of the key.
    EXPECT_EQ(t.read_until("enter 2: "), "^Z1 1 2011 1 1 2012\r\n M :  Y : \r\nenter 2: ");
    t.read_until("Press ESC to exit...\r\n");
    t.wait_key_mode(true);
    escape_and_exit(t);
}

TEST(Terminal, EndOfInputEndsTheEntryAndTheKeyWait)
{
    {
        Terminal t("xterm");
        enter_pass(t, "1 2 2011\r", "5 3 2011\r");
        t.type("\x04");  // Ctrl-D at the key wait: as Escape
        t.read_until("Press any key to continue . . . ");
        t.wait_key_mode(true);
        t.type("\x04");
        EXPECT_TRUE(exited_0(t.wait_exit()));
        EXPECT_TRUE(same_modes(t.modes(), t.modes_before()));
    }
    {
        Terminal t("xterm");
        t.read_until(" D : ");
        t.type("\x04");  // Ctrl-D at a prompt: the program ends at once
        EXPECT_TRUE(exited_0(t.wait_exit()));
        EXPECT_EQ(t.screen().find("Press any key"), std::string::npos);
    }
    {
        // After a field: the first Ctrl-D hands over what was typed, the
        // second ends the input, and so the field and the program, at
        // the next prompt rather than at a third.
        Terminal t("xterm");
        t.read_until(" D : ");
        t.type("12");
        t.type("\x04");
        t.type("\x04");
        t.read_until(" M : ");
        EXPECT_TRUE(exited_0(t.wait_exit()));
        EXPECT_EQ(t.screen().find("Y :"), std::string::npos);
    }
}

TEST(Terminal, DumbTerminalGetsNoControlSequences)
{
    Terminal t("dumb");
    enter_pass(t, "1 2 2011\r", "5 3 2011\r");
    t.type("x");
    t.wait_key_mode(false);
    enter_pass(t, "1 1 2011 1 1 2012\r", "");
    escape_and_exit(t);
    EXPECT_EQ(t.screen().find('\x1b'), std::string::npos);
}

// Keys read from the terminal while the screen goes elsewhere: no control
// sequence in what is written there, not even the request to mark pastes.
TEST(Terminal, OutputElsewhereGetsNoControlSequences)
{
    char path[] = "/tmp/mdates-screen-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        Terminal t("xterm", false, path);
        t.type("1 2 2011 5 3 2011\r");
        t.wait_key_mode(true);
        t.type("x");
        t.wait_key_mode(false);
        t.type("\x04");  // the next entry ends the program
        EXPECT_TRUE(exited_0(t.wait_exit()));
    }
    std::string screen;
    if (FILE* f = std::fopen(path, "rb")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) screen.append(buf, n);
        std::fclose(f);
    }
    unlink(path);
    EXPECT_NE(screen.find("Press ESC to exit...\n"), std::string::npos) << screen;
    EXPECT_EQ(screen.find('\x1b'), std::string::npos) << screen;
}

// A paste at the key wait is one key; at the pause, one key too: the rest
// reaches neither the next entry nor the shell.
TEST(Terminal, PasteAtTheKeyWaitLeavesNothingBehind)
{
    Terminal t("xterm");
    enter_pass(t, "1 2 2011\r", "5 3 2011\r");
    t.type("12.3.2011\r");
    t.read_until(kClear);
    t.wait_key_mode(false);
    t.read_until(" D : ");
    t.type("7 7 2011\r");
    t.read_until("enter 2: ");
    t.type("8 8 2011\r");
    const std::string pass = t.read_until("Press ESC to exit...\r\n");
    EXPECT_NE(pass.find("The date is (d.m.y) : 7.7.2011\r\nThe date is (d.m.y) : 8.8.2011\r\n"), std::string::npos)
        << pass;
    t.wait_key_mode(true);

    t.type("\x1b");
    t.read_until("Press any key to continue . . . ");
    t.wait_key_mode(true);
    t.type("xecho LEAKED\r");
    EXPECT_TRUE(exited_0(t.wait_exit()));
    EXPECT_EQ(t.pending_input(), 0) << "left for the shell";
    EXPECT_TRUE(same_modes(t.modes(), t.modes_before()));
}

// What a paste may bring: about `size` bytes of dates, each line of which
// would fill an entry, then a command for a shell.
std::string pasted_text(std::size_t size)
{
    std::string text;
    while (text.size() < size) text += "12.3.2011\r";
    return text + "touch PASTED\r";
}

// Pastes as a terminal that marks nothing delivers them: larger than its
// buffer (4 KB), at once or in pieces much closer together than the quiet
// time.
struct UnmarkedPaste {
    const char* what;
    std::size_t size, piece;
    std::chrono::milliseconds gap;
};
constexpr UnmarkedPaste kUnmarkedPastes[] = {
    {"3.6 KB in 1 KB pieces 2 ms apart", 3600, 1024, 2ms},
    {"90 KB at once", 90 * 1024, 90 * 1024, 0ms},
    {"90 KB in 1 KB pieces 2 ms apart", 90 * 1024, 1024, 2ms},
    {"90 KB in 8 KB pieces 10 ms apart", 90 * 1024, 8 * 1024, 10ms},
};

// The pass after a key: its entry holds only what is typed there.
void expect_clean_entry(Terminal& t, const char* what)
{
    t.read_until(kClear);
    t.read_until(" D : ");
    t.type("7 7 2011\r");
    EXPECT_EQ(t.read_until("enter 2: "), "7 7 2011\r\n M :  Y : \r\nenter 2: ") << what;
    t.type("8 8 2011\r");
    const std::string pass = t.read_until("Press ESC to exit...\r\n");
    EXPECT_NE(pass.find("The date is (d.m.y) : 7.7.2011\r\nThe date is (d.m.y) : 8.8.2011\r\n"), std::string::npos)
        << what << ":\n" << pass;
}

// The pause ends on the paste, and the shell gets none of it.
void expect_nothing_for_the_shell(Terminal& t, const char* what)
{
    EXPECT_TRUE(exited_0(t.wait_exit())) << what;
    EXPECT_EQ(t.pending_input(), 0) << what << ": left for the shell";
    EXPECT_TRUE(same_modes(t.modes(), t.modes_before())) << what;
}

// Fields typed on the line of an entry past those the pass takes go with
// the key: the next pass asks for its own. A whole pass typed on one line
// is one pass all the same.
TEST(Terminal, FieldsTypedAheadGoWithTheKey)
{
    struct Case {
        const char* what;
        std::string date1, date2;  // typed at the first prompt of each date
    };
    const Case cases[] = {
        {"two passes on one line", "1 2 2011 5 3 2011 7 8 1999 9 9 1999\r", ""},
        {"two passes on one line, as dates are shown", "1.2.2011 5.3.2011 7.8.1999 9.9.1999\r", ""},
        {"the second date and more", "1 2 2011\r", "5 3 2011 7 8 1999\r"},
        {"a field too many", "1 2 2011 5 3 2011 7\r", ""},
    };
    for (const auto& c : cases) {
        Terminal t("xterm");
        t.read_until(" D : ");
        t.type(c.date1);
        if (!c.date2.empty()) {
            t.read_until("enter 2: ");
            t.type(c.date2);
        }
        const std::string pass = t.read_until("Press ESC to exit...\r\n");
        EXPECT_NE(pass.find(" Date interval is 32\r\n"), std::string::npos) << c.what << ":\n" << pass;
        t.wait_key_mode(true);
        t.type("x");
        expect_clean_entry(t, c.what);
        t.wait_key_mode(true);
        escape_and_exit(t);
        if (failed()) return;
    }
}

TEST(Terminal, UnmarkedPasteAtTheKeyWaitIsOneKey)
{
    for (const auto& paste : kUnmarkedPastes) {
        Terminal t("xterm");
        enter_pass(t, "1 2 2011\r", "5 3 2011\r");
        EXPECT_TRUE(t.paste(pasted_text(paste.size), paste.piece, paste.gap)) << paste.what << ": not all read";
        expect_clean_entry(t, paste.what);
        if (failed()) return;
    }
}

TEST(Terminal, UnmarkedPasteAtThePauseLeavesNothingForTheShell)
{
    for (const auto& paste : kUnmarkedPastes) {
        Terminal t("xterm");
        enter_pass(t, "1 2 2011\r", "5 3 2011\r");
        to_the_pause(t);
        EXPECT_TRUE(t.paste(pasted_text(paste.size), paste.piece, paste.gap)) << paste.what << ": not all read";
        expect_nothing_for_the_shell(t, paste.what);
        if (failed()) return;
    }
}

// A paste in pieces, as a terminal that marks pastes sends it.
struct PastedPieces {
    const char* what;
    std::vector<std::string> pieces;  // a pause of three quiet times after each but the last
};

// After a pass, at its first entry or, at_pause, at the pause after it,
// the pieces pasted with their pauses; false when the program did not
// ask for marked pastes.
bool paste_after_a_pass(Terminal& t, const PastedPieces& c, bool at_pause)
{
    enter_pass(t, "1 2 2011\r", "5 3 2011\r");
    if (at_pause) to_the_pause(t);
    t.read_until(kPasteOn);
    if (failed()) return false;
    for (std::size_t k = 0; k < c.pieces.size(); ++k) {
        if (k > 0) std::this_thread::sleep_for(3 * std::chrono::milliseconds(console::kQuietMs));
        EXPECT_TRUE(t.paste(c.pieces[k], c.pieces[k].size())) << c.what;
    }
    return true;
}

// A terminal that marks pastes, as asked: a marked paste is one key, read
// to its end marker however long the pauses within it, and an Escape in
// it is no Escape key.
TEST(Terminal, MarkedPasteIsOneKeyWhateverItsPauses)
{
    const std::string start(kPasteStart), end(kPasteEnd);
    const PastedPieces cases[] = {
        {"pauses inside", {start + "12.3.2011\r", "1 1 2011\r", pasted_text(20000) + end}},
        {"the end marker split", {start + pasted_text(5000) + "\x1b[20", "1~"}},
        {"markers' beginnings inside", {start + "\x1b[20\x1b[2\x1b\x1b[200", "1 1 2011\x1b[201" + end}},
        {"an Escape", {start + "\x1b" + end}},
    };
    for (const bool at_pause : {false, true}) {
        for (const auto& c : cases) {
            Terminal t("xterm");
            if (!paste_after_a_pass(t, c, at_pause)) return;
            if (at_pause) expect_nothing_for_the_shell(t, c.what);
            else expect_clean_entry(t, c.what);
            if (failed()) return;
        }
    }
}

// A marked paste whose end marker never comes, or the start marker in the
// text of a paste that the terminal did not mark: the paste ends when none
// of it has come for the open paste's quiet time, and what is typed after
// that is keys again. Pieces further apart than the quiet time of keys
// are still the paste's.
TEST(Terminal, OpenPasteEndsAtAQuietGap)
{
    static_assert(3 * console::kQuietMs < console::kOpenPasteQuietMs);
    const std::string start(kPasteStart);
    const PastedPieces cases[] = {
        {"the start marker alone", {start}},
        {"no end marker", {start + "12.3.2011\r", "1 1 2011\r", pasted_text(5000)}},
        {"an end marker cut short", {start + "1 1 2011\r\x1b[201"}},
        {"the start marker in an unmarked paste", {"12.3.2011\r" + start + "1 1 2011\r", pasted_text(3000)}},
    };
    for (const bool at_pause : {false, true}) {
        for (const auto& c : cases) {
            Terminal t("xterm");
            if (!paste_after_a_pass(t, c, at_pause)) return;
            if (at_pause) {
                expect_nothing_for_the_shell(t, c.what);
            } else {
                expect_clean_entry(t, c.what);
                t.wait_key_mode(true);
                escape_and_exit(t);
            }
            if (failed()) return;
        }
    }
}

// The program in tmux, with a shell after it, as a person's terminal runs
// them. tmux marks a paste (paste-buffer -p) only for a program that has
// asked for it, as terminals do.
class Tmux {
public:
    Tmux()
    {
        char dir[] = "/tmp/mdates-tmux-XXXXXX";
        if (!mkdtemp(dir)) ADD_FAILURE() << "mkdtemp";
        dir_ = dir;
        run("new-session -d -x 80 -y 24 -s mdates -c " + dir_ + " '" MDATES_PROGRAM "; echo status $?; exec sh'");
        const std::string tty = run("display-message -p -t mdates '#{pane_tty}'");
        tty_ = open(tty.substr(0, tty.find('\n')).c_str(), O_RDWR | O_NOCTTY);
        EXPECT_GE(tty_, 0) << "the pane's terminal";
    }
    ~Tmux()
    {
        run("kill-server");
        if (tty_ >= 0) close(tty_);
        for (const char* name : {"/PASTED", "/DONE", "/paste", "/socket"}) unlink((dir_ + name).c_str());
        rmdir(dir_.c_str());
    }

    static bool available() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

    // Typed, then Enter.
    void type_line(const std::string& keys)
    {
        run("send-keys -t mdates -l '" + keys + "'");
        run("send-keys -t mdates Enter");
    }
    void press(const char* key) { run(std::string("send-keys -t mdates ") + key); }

    // The text put into a tmux buffer and pasted, marked if asked for.
    void paste(const std::string& text)
    {
        const std::string file = dir_ + "/paste";
        FILE* f = std::fopen(file.c_str(), "wb");
        ASSERT_TRUE(f);
        std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
        run("load-buffer " + file);
        run("paste-buffer -p -d -t mdates");
    }

    // The screen once it shows what `shows` looks for.
    template <typename Shows>
    std::string wait_screen(Shows shows, const char* what)
    {
        if (failed()) return {};
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        for (;;) {
            std::string screen = run("capture-pane -p -t mdates");
            if (shows(screen)) return screen;
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "no " << what << " in:\n" << screen;
                return {};
            }
            std::this_thread::sleep_for(20ms);
        }
    }
    std::string wait_for(const std::string& text)
    {
        return wait_screen([&](const std::string& s) { return s.find(text) != std::string::npos; }, text.c_str());
    }
    // A pass begun on a cleared screen.
    void wait_new_pass()
    {
        wait_screen([](const std::string& s) { return s.rfind("enter 1:", 0) == 0 && s.find("Press") == std::string::npos; },
                    "new pass");
    }

    void wait_key_mode(bool on)
    {
        if (failed()) return;
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        termios now{};
        while (tcgetattr(tty_, &now) == 0 && ((now.c_lflag & ICANON) == 0) != on) {
            if (std::chrono::steady_clock::now() > deadline) {
                ADD_FAILURE() << "the key wait " << (on ? "did not begin" : "did not end");
                return;
            }
            std::this_thread::sleep_for(2ms);
        }
    }

    bool exists(const char* name) const { return access((dir_ + "/" + name).c_str(), F_OK) == 0; }

private:
    std::string run(const std::string& args) const
    {
        const std::string command = "tmux -S " + dir_ + "/socket -f /dev/null " + args + " 2>&1";
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        char buf[4096];
        for (std::size_t n; p && (n = std::fread(buf, 1, sizeof buf, p)) > 0;) out.append(buf, n);
        if (p) pclose(p);
        return out;
    }

    std::string dir_;
    int tty_ = -1;
};

TEST(Tmux, MarkedPastesAreOneKeyAndNoneReachesTheShell)
{
    if (!Tmux::available()) GTEST_SKIP() << "no tmux";
    Tmux t;
    t.wait_for(" D :");  // tmux shows no blanks at the ends of lines
    t.type_line("1 2 2011 5 3 2011");
    t.wait_for("Press ESC to exit...");
    t.wait_key_mode(true);

    // An Escape pasted is a key like any other, not the Escape key.
    t.paste("\x1b");
    t.wait_new_pass();
    t.type_line("1 2 2011 5 3 2011");
    t.wait_for("Press ESC to exit...");
    t.wait_key_mode(true);

    // A paste of many lines, each of which would fill an entry.
    std::string lines;
    while (lines.size() < 60000) lines += "12.3.2011\n";
    t.paste(lines);
    t.wait_new_pass();
    t.wait_key_mode(false);
    t.type_line("7 7 2011 8 8 2011");
    const std::string pass = t.wait_for("Press ESC to exit...");
    EXPECT_NE(pass.find("The date is (d.m.y) : 7.7.2011\nThe date is (d.m.y) : 8.8.2011\n"), std::string::npos)
        << pass;
    t.wait_key_mode(true);

    // At the final pause, a paste that ends in a command: the shell after
    // the program runs what is typed to it next, and nothing of the paste.
    t.press("Escape");
    t.wait_for("Press any key to continue . . .");
    t.wait_key_mode(true);
    t.paste(lines + lines + "touch PASTED\n");
    t.wait_for("status 0");
    t.type_line("touch DONE");
    t.wait_screen([&](const std::string&) { return t.exists("DONE"); }, "DONE");
    EXPECT_FALSE(t.exists("PASTED")) << "the shell ran a pasted command";
}

// At the entry after a key wait the terminal is in its own mode again.
// The prompt stays unread, for the next pass to type at.
void expect_own_mode_at_entry(Terminal& t, int pass)
{
    ASSERT_TRUE(t.sees(" D : ", kPatience)) << "pass " << pass;
    EXPECT_TRUE(same_modes(t.modes(), t.modes_before())) << "pass " << pass;
}

// Ctrl-Z typed within a moment of the key, at every point of leaving key
// mode: the mode to restore and the flag change as one step.
TEST(Terminal, StopRightAfterTheKeyLeavesTheTerminalInItsOwnMode)
{
    Terminal t("xterm", true);
    t.keep_queues_on_signals();
    std::mt19937 rng(150);
    for (int pass = 0; pass < 200 && !failed(); ++pass) {
        enter_pass(t, "1 2 2011 5 3 2011\r", "");
        t.type("x");
        std::this_thread::sleep_for(std::chrono::microseconds(rng() % 150));
        t.type("\x1a");
        // A Ctrl-Z that reaches the terminal together with the key is
        // type-ahead, which the key wait discards: then there is no stop.
        if (t.wait_stopped(500)) t.resume();
        expect_own_mode_at_entry(t, pass);
    }
}

// Continue signals in a burst, at the key waits of passes: the same.
TEST(Terminal, ContinueSignalsInABurstLeaveTheTerminalInItsOwnMode)
{
    Terminal t("xterm");
    std::atomic<bool> done{false};
    std::thread burst([&] {
        while (!done) {
            kill(t.pid(), SIGCONT);
            std::this_thread::sleep_for(20us);
        }
    });
    for (int pass = 0; pass < 300 && !failed(); ++pass) {
        enter_pass(t, "1 2 2011 5 3 2011\r", "");
        t.type("x");
        expect_own_mode_at_entry(t, pass);
    }
    done = true;
    burst.join();
}

// Every catchable signal whose default action ends the process, the
// real-time ones included.
std::vector<int> fatal_signals()
{
    std::vector<int> all{SIGHUP, SIGINT,    SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                         SIGXFSZ, SIGABRT, SIGPIPE, SIGSEGV, SIGBUS,  SIGFPE,  SIGILL,  SIGTRAP,   SIGSYS,  SIGPOLL,
                         SIGPWR,  SIGSTKFLT};
    for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) all.push_back(sig);
    return all;
}

// Each of those signals, at the key wait or at the final pause: the
// program dies of that signal, with the terminal put back.
void expect_fatal_signals_restore_the_terminal(bool at_pause)
{
    for (const int sig : fatal_signals()) {
        Terminal t("xterm");
        enter_pass(t, "1 2 2011\r", "5 3 2011\r");
        if (at_pause) to_the_pause(t);
        if (failed()) return;
        kill(t.pid(), sig);
        const int status = t.wait_exit();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << strsignal(sig) << ": status " << status;
        EXPECT_TRUE(same_modes(t.modes(), t.modes_before())) << strsignal(sig);
    }
}

TEST(Terminal, FatalSignalsAtTheKeyWaitRestoreTheTerminal) { expect_fatal_signals_restore_the_terminal(false); }
TEST(Terminal, FatalSignalsAtThePauseRestoreTheTerminal) { expect_fatal_signals_restore_the_terminal(true); }

// Every catchable signal that stops the process, at the key wait and at
// the final pause: while stopped, the terminal is as it was; once
// continued, the key is awaited in key mode again.
TEST(Terminal, StopSignalsRestoreTheTerminalWhileStopped)
{
    for (const bool at_pause : {false, true}) {
        for (const int sig : {SIGTSTP, SIGTTIN, SIGTTOU}) {
            Terminal t("xterm", true);
            enter_pass(t, "1 2 2011\r", "5 3 2011\r");
            if (at_pause) to_the_pause(t);
            if (failed()) return;
            t.signal_job(sig);
            ASSERT_TRUE(t.wait_stopped()) << strsignal(sig);
            EXPECT_TRUE(same_modes(t.modes(), t.modes_before())) << strsignal(sig) << (at_pause ? " at the pause" : "");
            t.resume();
            t.wait_key_mode(true);
            if (!at_pause) to_the_pause(t);
            t.type("q");
            EXPECT_TRUE(exited_0(t.wait_exit())) << strsignal(sig);
            EXPECT_TRUE(same_modes(t.modes(), t.modes_before())) << strsignal(sig);
        }
    }
}

}  // namespace
