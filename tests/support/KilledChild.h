#pragma once
// A child process started with its stdout on a pipe and killed with SIGKILL at a chosen
// moment, for the crash tests: what it said before its death, and how it ended.
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

extern char** environ;

namespace testsupport {

struct KilledChild {
    bool started = false;
    /// Everything it wrote to stdout before it died.
    std::string said;
    int status = 0;
};

/// Starts `program args...`, kills it `killAfter` later and reads what it said. With a
/// non-empty `startLine` the wait begins once the child has said that line (its start-up is
/// slow next to what it does after).
inline KilledChild RunAndKill(const std::string& program, const std::vector<std::string>& args,
                              const std::string& startLine, std::chrono::microseconds killAfter) {
    KilledChild run;
    int out[2];
    if (pipe(out) != 0) return run;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    posix_spawn_file_actions_addclose(&actions, out[1]);
    std::vector<std::string> words = {program};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return run;
    }
    run.started = true;
    const auto readSome = [&](int timeoutMs) {
        pollfd pfd{out[0], POLLIN, 0};
        if (poll(&pfd, 1, timeoutMs) <= 0) return false;
        char buf[4096];
        const ssize_t n = read(out[0], buf, sizeof buf);
        if (n <= 0) return false;
        run.said.append(buf, static_cast<size_t>(n));
        return true;
    };
    if (!startLine.empty()) {
        // Bounded only so that a broken helper fails the test instead of hanging it.
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (run.said.find(startLine + "\n") == std::string::npos && std::chrono::steady_clock::now() < giveUp)
            readSome(100);
    }
    const auto killAt = std::chrono::steady_clock::now() + killAfter;
    while (std::chrono::steady_clock::now() < killAt) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(killAt - std::chrono::steady_clock::now());
        readSome(static_cast<int>(left.count()));
    }
    kill(pid, SIGKILL);
    waitpid(pid, &run.status, 0);
    // Whatever reached the pipe before the kill was said before the kill.
    while (readSome(0)) {
    }
    close(out[0]);
    return run;
}

}  // namespace testsupport
