// The program run as a process, as a shell runs it: arguments, a whole
// standard input, and what it writes to standard output and error.
#pragma once

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

struct Ran {
    std::string out, err;
    int status = -1;  // as waitpid gives it

    bool exited(int code) const { return WIFEXITED(status) && WEXITSTATUS(status) == code; }
};

// Runs the program with the arguments and `input` as its whole standard
// input. `stdout_path`, when given, is opened for writing as standard
// output instead of a pipe (a file, /dev/full). `stack_limit`, when not 0,
// is the stack limit in bytes that the program starts with (RLIMIT_STACK,
// as `ulimit -s` sets it).
inline Ran run_program(const std::vector<std::string>& args, const std::string& input = {},
                       const char* stdout_path = nullptr, std::size_t stack_limit = 0)
{
    int to_child[2], from_child[2], errors[2];
    if (pipe(to_child) != 0 || pipe(from_child) != 0 || pipe(errors) != 0) ADD_FAILURE() << "pipe";
    const pid_t pid = fork();
    if (pid == 0) {
        rlimit stack{};
        if (stack_limit != 0 && getrlimit(RLIMIT_STACK, &stack) == 0) {
            stack.rlim_cur = stack_limit;
            if (setrlimit(RLIMIT_STACK, &stack) != 0) _exit(126);
        }
        dup2(to_child[0], STDIN_FILENO);
        if (stdout_path) {
            const int fd = open(stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, STDOUT_FILENO);
        } else {
            dup2(from_child[1], STDOUT_FILENO);
        }
        dup2(errors[1], STDERR_FILENO);
        for (const int fd : {to_child[0], to_child[1], from_child[0], from_child[1], errors[0], errors[1]})
            close(fd);
        std::vector<char*> argv{const_cast<char*>("mdates")};
        for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(MDATES_PROGRAM, argv.data());
        _exit(127);
    }
    close(to_child[0]);
    close(from_child[1]);
    close(errors[1]);
    signal(SIGPIPE, SIG_IGN);  // the program may end before it has read everything

    Ran r;
    std::size_t written = 0;
    int in = to_child[1], out = from_child[0], err = errors[0];
    if (input.empty()) close(in), in = -1;
    // Never block on a full pipe while the program waits for its output to
    // be read.
    if (in >= 0) fcntl(in, F_SETFL, O_NONBLOCK);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (out >= 0 || err >= 0) {
        pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
        if (poll(fds, 3, 1000) < 0) continue;
        if (fds[2].revents & (POLLOUT | POLLERR)) {
            const ssize_t n = write(in, input.data() + written, input.size() - written);
            written += n > 0 ? static_cast<std::size_t>(n) : 0;
            if ((n < 0 && errno != EAGAIN) || written == input.size()) close(in), in = -1;
        }
        for (int k = 0; k < 2; ++k) {
            if (!(fds[k].revents & (POLLIN | POLLHUP))) continue;
            char buf[65536];
            const ssize_t n = read(fds[k].fd, buf, sizeof buf);
            if (n <= 0) {
                close(fds[k].fd);
                (k == 0 ? out : err) = -1;
            } else {
                (k == 0 ? r.out : r.err).append(buf, static_cast<std::size_t>(n));
            }
        }
        if (std::chrono::steady_clock::now() > deadline) {
            ADD_FAILURE() << "the program did not finish";
            kill(pid, SIGKILL);
            break;
        }
    }
    for (const int fd : {in, out, err})
        if (fd >= 0) close(fd);
    waitpid(pid, &r.status, 0);
    return r;
}
