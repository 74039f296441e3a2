#pragma once
// Starts the real starfall executable and waits for it with a time limit, so that a hung game
// fails its test instead of the whole suite.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

class ChildProcess {
  public:
    // stdout and stderr go to files in `outDir` (named after `tag`).
    ChildProcess(std::vector<std::string> args, const std::string& outDir, const std::string& tag = "run")
        : out_(outDir + "/" + tag + ".out"), err_(outDir + "/" + tag + ".err") {
        args.insert(args.begin(), STARFALL_TEST_BINARY);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t files;
        posix_spawn_file_actions_init(&files);
        posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&files, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addopen(&files, 2, err_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        // The game starts with the signals as a terminal gives them, whatever runs the tests.
        posix_spawnattr_t attr;
        posix_spawnattr_init(&attr);
        sigset_t def;
        sigemptyset(&def);
        for (int sig : {SIGHUP, SIGINT, SIGTERM})
            sigaddset(&def, sig);
        posix_spawnattr_setsigdefault(&attr, &def);
        sigset_t none;
        sigemptyset(&none);
        posix_spawnattr_setsigmask(&attr, &none);
        posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
        if (posix_spawn(&pid_, argv[0], &files, &attr, argv.data(), environ) != 0) pid_ = -1;
        posix_spawnattr_destroy(&attr);
        posix_spawn_file_actions_destroy(&files);
    }
    ~ChildProcess() {
        if (pid_ > 0 && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool started() const { return pid_ > 0; }
    bool Running() {
        Poll();
        return started() && !status_;
    }
    void Signal(int sig) { kill(pid_, sig); }
    // The wait status, or none when the process is still running after `seconds` (it is then
    // killed, so nothing outlives the test).
    std::optional<int> Wait(double seconds) {
        auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (started() && !status_ && std::chrono::steady_clock::now() < end) {
            Poll();
            if (!status_) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        if (started() && !status_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
        return status_;
    }
    // The exit code, or -1 when it did not exit by itself (killed, hung).
    int ExitCode(double seconds) {
        auto s = Wait(seconds);
        return s && WIFEXITED(*s) ? WEXITSTATUS(*s) : -1;
    }
    std::string Stdout() const { return Slurp(out_); }
    std::string Stderr() const { return Slurp(err_); }

    static std::string Slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

  private:
    void Poll() {
        if (pid_ <= 0 || status_) return;
        int s = 0;
        if (waitpid(pid_, &s, WNOHANG) == pid_) status_ = s;
    }
    std::string out_, err_;
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// Polls `done` until it holds or `seconds` pass.
inline bool WaitFor(const std::function<bool()>& done, double seconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return true;
}

inline int CountLines(const std::string& text) {
    int n = 0;
    for (char c : text)
        n += c == '\n';
    return n;
}
