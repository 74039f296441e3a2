/*
 * Runs a fault in a forked child and brings back its wait status and everything it wrote to
 * stderr, which reaches the parent through a pipe. Describe turns that result into text for a
 * failed check, and ReadText loads a report the child left on disk.
 */
#pragma once
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "services/CrashReport.h"

// Crashes happen in a forked child, which installs the handlers there and never returns; the
// test reads how it ended and what it left.
struct ChildEnd {
    int status = 0;
    std::string stderrText;
    bool DiedOf(int sig) const { return WIFSIGNALED(status) && WTERMSIG(status) == sig; }
};

inline std::string Describe(const ChildEnd& end) {
    std::ostringstream text;
    if (WIFSIGNALED(end.status))
        text << "killed by signal " << WTERMSIG(end.status);
    else if (WIFEXITED(end.status))
        text << "exited with " << WEXITSTATUS(end.status);
    text << "; stderr:\n" << end.stderrText;
    return text.str();
}

inline ChildEnd RunChild(const std::string& dataFolder, const std::function<void()>& fault) {
    int pipeEnds[2];
    EXPECT_EQ(pipe(pipeEnds), 0);
    // Text still buffered at the fork would be copied into the child and could be printed twice.
    std::fflush(stdout);
    std::fflush(stderr);
    const pid_t pid = fork();
    if (pid == 0) {
        close(pipeEnds[0]);
        dup2(pipeEnds[1], STDERR_FILENO);
        // No core files in the build folder.
        rlimit none{0, 0};
        setrlimit(RLIMIT_CORE, &none);
        Log::SetConsoleEnabled(false);
        CrashReport::InstallHandlers(dataFolder, "1.2.3", 45);
        Log::Info("the last line before the fault");
        fault();
        // Reached only if the fault did not end the child; _exit keeps it from running the
        // parent's exit handlers.
        _exit(99);
    }
    // While the parent holds a write end, read would not return 0 and the loop below would hang.
    close(pipeEnds[1]);
    ChildEnd end;
    char buf[4096];
    for (ssize_t n; (n = read(pipeEnds[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR) continue;
            break;
        }
        end.stderrText.append(buf, static_cast<size_t>(n));
    }
    close(pipeEnds[0]);
    // Waiting only after the pipe is drained matters: a child blocked on a full pipe could not
    // finish.
    waitpid(pid, &end.status, 0);
    return end;
}

inline std::string ReadText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}
