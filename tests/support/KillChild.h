// The crash tests' kill: a child process runs a body of writes and is SIGKILLed at a moment
// the test chose, as a player's device kills the game, then reaped.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <thread>

// Forks, runs body in the child (which ends with _exit whether or not body returns), kills
// the child after `after` and waits for it. False when the fork failed.
inline bool killChildAfter(const std::function<void()>& body, std::chrono::microseconds after) {
    const pid_t pid = fork();
    if (pid < 0) {
        return false;
    }
    if (pid == 0) {
        body();
        _exit(0);
    }
    std::this_thread::sleep_for(after);
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return true;
}
