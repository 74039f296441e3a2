// The game in a window on a machine without a GPU: the built binary on its own Xvfb (whose only
// OpenGL is Mesa's llvmpipe) with SDL's dummy audio driver, a fresh data folder, left on the idle
// menu. Sampled from outside through /proc, as a player's task manager would see it.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

// POSIX leaves it to the program to declare this variable.
extern char** environ;

namespace {
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr double kSettleSeconds = 3;  // the menu's opening animations run out
constexpr double kSampleSeconds = 10; // of the idle menu
// FirstFrameLogged reads the number right behind this text, so it must match the engine's log
// wording, trailing space included; otherwise the wait for the first frame runs to its limit.
constexpr char kFirstFrameLine[] = "First frame drawn after ";

// Returns the first executable match in PATH order. Spawn uses posix_spawn, which does not search
// PATH, so it needs the path found here.
std::optional<std::string> FindOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "/usr/bin:/bin");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        // An empty entry in PATH means the current directory.
        fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (::access(candidate.c_str(), X_OK) == 0) return candidate.string();
    }
    return std::nullopt;
}

// Starts args[0], which must be a path, with exactly the given environment. Input comes from
// /dev/null, and both output streams go to the file. Returns the child's pid, or -1 on failure;
// the caller must reap the child through Stop.
pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& env,
            const std::string& output) {
    // These arrays borrow the strings' memory, which outlives the call, and each needs a closing
    // null pointer.
    std::vector<char*> argv, envp;
    for (const auto& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : env)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // File actions run in the order they were added: descriptor 1 must already point at the file
    // when it is copied to 2.
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    pid_t pid = -1;
    // Failure comes back as a return value, and pid is then unspecified, so it is set to -1 again.
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) pid = -1;
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Asks politely, then firmly; reaps the child either way.
int Stop(pid_t pid, double patienceSeconds) {
    // Guards the calls below: kill with -1 would signal every process it may reach, and with 0 the
    // bench's own group.
    if (pid <= 0) return -1;
    ::kill(pid, SIGTERM);
    auto end = Clock::now() + std::chrono::duration<double>(patienceSeconds);
    int status = 0;
    while (Clock::now() < end) {
        if (::waitpid(pid, &status, WNOHANG) == pid) return status;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, &status, 0);
    return status;
}

// A return of 0 from waitpid means the child is still running. This is more than a query: a child
// that has ended is reaped here and its status is not kept.
bool Alive(pid_t pid) {
    int status = 0;
    return ::waitpid(pid, &status, WNOHANG) == 0;
}

// An Xvfb on a display number it picks itself (-displayfd), so parallel runs never collide.
struct VirtualDisplay {
    pid_t pid = -1;
    std::string display;
    // Empty means the display is ready. The constructor reports failure only here, so check it
    // before using display.
    std::string error;

    // Xvfb is told the number of the pipe's write end, and writes its display number and a newline
    // there once it has one. The constructor waits up to about ten seconds for that line.
    VirtualDisplay(const std::string& xvfb, const fs::path& dir) {
        int fds[2];
        if (::pipe(fds) != 0) {
            error = "cannot make a pipe for Xvfb";
            return;
        }
        ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
        // Only the read end is close-on-exec; the write end has to survive into the child under
        // the same number.
        pid = Spawn(
            {xvfb, "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"},
            {environ, environ + CountEnv()}, (dir / "xvfb.log").string());
        ::close(fds[1]);
        std::string number;
        auto end = Clock::now() + std::chrono::seconds(10);
        while (pid > 0 && Clock::now() < end && number.find('\n') == std::string::npos) {
            pollfd p{fds[0], POLLIN, 0};
            // The short timeout brings the loop back to its deadline check even when Xvfb stays
            // silent.
            if (::poll(&p, 1, 100) <= 0) continue;
            char buffer[32];
            ssize_t n = ::read(fds[0], buffer, sizeof buffer);
            // The parent's copy of the write end is closed by now, so if Xvfb dies, read returns 0
            // and the wait ends early.
            if (n <= 0) break;
            number.append(buffer, static_cast<size_t>(n));
        }
        ::close(fds[0]);
        if (pid <= 0 || number.find('\n') == std::string::npos) {
            // The object still counts as constructed after this return, so the destructor stops an
            // Xvfb that was merely slow.
            error = "Xvfb did not start (see " + (dir / "xvfb.log").string() + ")";
            return;
        }
        // The line "99" becomes ":99".
        display = ":" + number.substr(0, number.find('\n'));
    }
    ~VirtualDisplay() { Stop(pid, 5); }
    static size_t CountEnv() {
        size_t n = 0;
        while (environ[n])
            ++n;
        return n;
    }
};

// CPU time adds up from the start of the process, so only the difference of two samples is a load.
// rssMb is the memory at that moment, hwmMb the peak so far.
struct ProcSample {
    double cpuSeconds = 0; // utime + stime of every thread
    double rssMb = 0, hwmMb = 0;
};

// Returns nothing if the stat text cannot be read, as when the process is gone.
std::optional<ProcSample> Sample(pid_t pid) {
    ProcSample s;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    auto close = text.rfind(')'); // the command name may hold spaces
    if (close == std::string::npos) return std::nullopt;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    // Fields after the name start at 3 (state); utime and stime are 14 and 15.
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    // The kernel counts in clock ticks: at 100 a second, 250 + 50 ticks are 3 seconds.
    s.cpuSeconds = static_cast<double>(utime + stime) / static_cast<double>(::sysconf(_SC_CLK_TCK));
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line)) {
        // The value is in kB; stod skips the leading blanks and stops at the unit, so 204800 kB
        // gives 200.
        if (line.rfind("VmRSS:", 0) == 0) s.rssMb = std::stod(line.substr(6)) / 1024;
        if (line.rfind("VmHWM:", 0) == 0) s.hwmMb = std::stod(line.substr(6)) / 1024;
    }
    return s;
}

// The engine's first-frame line in the log file (flushed line by line), and its milliseconds.
std::optional<double> FirstFrameLogged(const fs::path& log) {
    // A log that does not exist yet yields no lines, so this can be polled right from the spawn.
    std::ifstream in(log);
    std::string line;
    while (std::getline(in, line)) {
        auto at = line.find(kFirstFrameLine);
        if (at != std::string::npos) return std::atof(line.c_str() + at + std::strlen(kFirstFrameLine));
    }
    return std::nullopt;
}
} // namespace

// The counters carry the results. The library's own time covers the whole iteration, including
// start, settling, sampling and shutdown.
static void BM_IdleMenuWindow(benchmark::State& state) {
    auto xvfb = FindOnPath("Xvfb");
    if (!xvfb) {
        state.SkipWithError("Xvfb is missing: the window figures need a virtual display (scripts/deps.sh)");
        return;
    }
    const std::string game = STARFALL_GAME_BINARY;
    if (::access(game.c_str(), X_OK) != 0) {
        state.SkipWithError(("the game binary " + game + " is not built").c_str());
        return;
    }
    const fs::path dir = fs::temp_directory_path() / ("starfall-bench-window-" + std::to_string(::getpid()));
    for (auto _ : state) {
        // A log left from an earlier iteration would already hold a first-frame line and end the
        // wait at once.
        fs::remove_all(dir);
        fs::create_directories(dir / "data");
        VirtualDisplay display(*xvfb, dir);
        if (!display.error.empty()) {
            state.SkipWithError(display.error.c_str());
            break;
        }
        // Both variables are dropped before being set, since duplicates would leave it open which
        // one the game sees.
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            if (std::strncmp(*e, "DISPLAY=", 8) != 0 && std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0)
                env.emplace_back(*e);
        env.push_back("DISPLAY=" + display.display);
        env.push_back("SDL_AUDIODRIVER=dummy");
        const fs::path report = dir / "report.json", log = dir / "data" / "starfall.log";
        const auto spawned = Clock::now();
        pid_t pid = Spawn({game, "--data-dir", (dir / "data").string(), "--report", report.string()}, env,
                          (dir / "game.out").string());
        if (pid <= 0) {
            state.SkipWithError("cannot start the game");
            break;
        }
        // The bench's own clock from the spawn to the line: the launch as a player sees it.
        std::optional<double> engineFirstMs;
        double firstFrameMs = 0;
        while (Alive(pid) && Clock::now() - spawned < std::chrono::seconds(30)) {
            if ((engineFirstMs = FirstFrameLogged(log))) {
                // Late by at most one short sleep plus the time to scan the log.
                firstFrameMs = std::chrono::duration<double, std::milli>(Clock::now() - spawned).count();
                break;
            }
            std::this_thread::sleep_for(
                std::chrono::milliseconds(2)); // little next to 150 ms, and no rival to the launch
        }
        if (!engineFirstMs) {
            Stop(pid, 5);
            state.SkipWithError("the game drew no first frame in a window (see its log)");
            break;
        }
        std::this_thread::sleep_for(std::chrono::duration<double>(kSettleSeconds));
        auto before = Sample(pid);
        const auto sampleStart = Clock::now();
        double rss = before ? before->rssMb : 0;
        std::optional<ProcSample> after;
        while (Clock::now() - sampleStart < std::chrono::duration<double>(kSampleSeconds)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(250));
            if (auto s = Sample(pid)) {
                // A failed sample leaves the last good one in place.
                after = s;
                rss = std::max(rss, s->rssMb);
            }
        }
        // Measured rather than assumed, because the last sleep can overrun the ten seconds.
        const double wall = std::chrono::duration<double>(Clock::now() - sampleStart).count();
        int status = Stop(pid, 15);
        if (!before || !after) {
            state.SkipWithError("the game ended on the idle menu");
            break;
        }
        std::ifstream in(report);
        // With exceptions off, a missing or broken report gives a discarded value, tested next.
        nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
        if (r.is_discarded() || !r.contains("frames") || !r.contains("wallSeconds")) {
            state.SkipWithError("the game wrote no report on SIGTERM");
            break;
        }
        // Frames after the first over the time since it, which is nearly all idle menu.
        const double frames = r["frames"].get<double>() - 1;
        // For example, 781 frames, 13.15 seconds and a first frame at 150 ms give 780 / 13 = 60
        // fps.
        const double seconds = r["wallSeconds"].get<double>() - *engineFirstMs / 1000;
        // 100 is one core kept busy, so several threads can exceed it: 1.5 CPU seconds over 10 are
        // 15.
        state.counters["cpu_percent"] = (after->cpuSeconds - before->cpuSeconds) / wall * 100;
        state.counters["rss_mb"] = rss;
        state.counters["hwm_mb"] = after->hwmMb;
        state.counters["first_frame_ms"] = firstFrameMs;
        state.counters["engine_first_frame_ms"] = *engineFirstMs;
        state.counters["fps"] = seconds > 0 ? frames / seconds : 0;
        // -1 stands for an end by signal, such as the SIGKILL in Stop.
        state.counters["exit_status"] = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    fs::remove_all(dir);
}
// The iteration count is fixed because each one takes over 13 seconds; the repetitions show the
// spread between launches.
BENCHMARK(BM_IdleMenuWindow)->Unit(benchmark::kMillisecond)->Iterations(1)->Repetitions(3);
