/*
 * Decides between GPU and software rendering and gathers the evidence: device nodes in a folder,
 * and the OpenGL renderer's name, read in this process or in a forked child. StartGlProbeApart
 * launches the child and keeps its pid and pipe in g_probe; AwaitGlProbe collects its line, reaps
 * it and stores the answer for later calls. ChooseRenderer turns the request and the name into a
 * decision with a reason, and waits for the child only when asked for Probed.
 */
#include "engine/render/RendererChoice.h"

#include <SDL2/SDL.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <optional>

bool IsSoftwareRasteriser(std::string_view glRenderer) {
    std::string lower(glRenderer);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Searched for anywhere in the lowercased name, since drivers add further words around it.
    for (std::string_view name : {"llvmpipe", "softpipe", "swrast"})
        if (lower.find(name) != std::string::npos) return true;
    return false;
}

RendererDecision ChooseRenderer(RendererChoice asked, std::string_view glRenderer) {
    // Declared outside the switch because glRenderer becomes a view into it and is read after the
    // switch.
    std::string probed;
    switch (asked) {
    case RendererChoice::Software:
        return {true, "software asked for"};
    case RendererChoice::Accelerated:
        return {false, "accelerated asked for"};
    case RendererChoice::Probed:
        probed = AwaitGlProbe();
        glRenderer = probed;
        break;
    case RendererChoice::NoGpu:
        return {true, "no GPU device, so any OpenGL here is a software rasteriser"};
    case RendererChoice::Auto:
        break;
    }
    // Without a name nothing speaks against the GPU, so acceleration is still tried.
    if (glRenderer.empty()) return {false, "no OpenGL to probe"};
    std::string name(glRenderer);
    if (IsSoftwareRasteriser(glRenderer)) return {true, "the only OpenGL is a software rasteriser: " + name};
    return {false, "OpenGL is " + name};
}

bool GpuDevicePresent(const std::string& devices) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (fs::exists(fs::path(devices) / "dxg", ec)) return true;
    // A digit must follow the prefix: card0 and nvidia0 count, nvidiactl does not. A folder that
    // cannot be opened sets the error code, which ends the loop with false.
    auto anyStartingWith = [&](const fs::path& folder, std::initializer_list<std::string_view> prefixes) {
        std::error_code walk;
        for (fs::directory_iterator it(folder, walk), end; !walk && it != end; it.increment(walk)) {
            const std::string name = it->path().filename().string();
            for (std::string_view prefix : prefixes)
                if (name.size() > prefix.size() && name.compare(0, prefix.size(), prefix) == 0 &&
                    std::isdigit(static_cast<unsigned char>(name[prefix.size()])))
                    return true;
        }
        return false;
    };
    return anyStartingWith(fs::path(devices) / "dri", {"card", "renderD"}) ||
           anyStartingWith(fs::path(devices), {"nvidia"});
}

std::string ProbeGlRendererHere() {
    std::string name;
    // SDL counts the starts of a subsystem, so the matching quit below leaves video running for a
    // caller that had already started it.
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) return name;
    if (SDL_Window* probe = SDL_CreateWindow("", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, 1, 1,
                                             SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN)) {
        if (SDL_GLContext context = SDL_GL_CreateContext(probe)) {
            using GetString = const unsigned char* (*)(unsigned int);
            constexpr unsigned int kGlRenderer = 0x1F01;
            // The text belongs to the context, so it is copied into name before the context is
            // deleted.
            if (auto get = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString")))
                if (const unsigned char* text = get(kGlRenderer)) name = reinterpret_cast<const char*>(text);
            SDL_GL_DeleteContext(context);
        }
        SDL_DestroyWindow(probe);
    }
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return name;
}

namespace {
// pid and fd are set while a child is outstanding. An empty string in answer is a result too,
// distinct from no answer yet.
struct Probe {
    pid_t pid = -1;
    int fd = -1;
    std::optional<std::string> answer;
};
Probe g_probe;

// Longer than any probe takes; a child stuck in a broken driver must not hold the window back.
constexpr auto kProbePatience = std::chrono::seconds(5);
} // namespace

bool StartGlProbeApart(std::function<std::string()> probe) {
    // One child at a time: a second call keeps the running one and ignores its own probe.
    if (g_probe.pid > 0) return true;
    g_probe.answer.reset();
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return false;
    std::fflush(nullptr); // the child must not write out the parent's buffered output again
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child: one line to the pipe, then out without the parent's exit handlers.
        ::close(fds[0]);
        std::string line = probe();
        if (!line.empty()) {
            line += '\n';
            const char* at = line.data();
            size_t left = line.size();
            // A write may take only part of the line, so the rest is sent in further rounds. The
            // newline goes last and tells the reader that the name is whole.
            while (left > 0) {
                ssize_t n = ::write(fds[1], at, left);
                if (n < 0 && errno == EINTR) continue;
                if (n <= 0) break;
                at += n, left -= static_cast<size_t>(n);
            }
        }
        ::_exit(0);
    }
    ::close(fds[1]);
    // The parent's write end had to be closed first, or its reads would never see the end of the
    // pipe once the child exits.
    if (pid < 0) {
        ::close(fds[0]);
        return false;
    }
    g_probe.pid = pid;
    g_probe.fd = fds[0];
    return true;
}

std::string AwaitGlProbe() {
    if (g_probe.answer) return *g_probe.answer;
    std::string text;
    const auto end = std::chrono::steady_clock::now() + kProbePatience;
    // With no child started there is nothing to read, and the answer becomes empty at once.
    bool finished = g_probe.fd < 0;
    while (!finished) {
        // Worked out anew each round, so interruptions and partial reads cannot stretch the wait
        // beyond the five seconds in total.
        auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        if (left.count() <= 0) break;
        pollfd p{g_probe.fd, POLLIN, 0};
        int ready = ::poll(&p, 1, static_cast<int>(left.count()));
        if (ready < 0 && errno == EINTR) continue;
        if (ready <= 0) break;
        char buffer[256];
        ssize_t n = ::read(g_probe.fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0)
            finished = true;
        else
            text.append(buffer, static_cast<size_t>(n));
    }
    if (g_probe.fd >= 0) ::close(g_probe.fd);
    if (g_probe.pid > 0) {
        // A child that ran out of time is killed first, or waitpid could block for as long as it
        // hangs.
        if (!finished) ::kill(g_probe.pid, SIGKILL);
        int status = 0;
        while (::waitpid(g_probe.pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    // Forgets the pid, so that a later StartGlProbeApart may launch a new child.
    g_probe = {};
    // One line: the name. A child cut short gave nothing trustworthy.
    auto newline = text.find('\n');
    // "llvmpipe" with its newline yields the name; "llvm" without one counts as cut short and
    // yields an empty answer.
    g_probe.answer = finished && newline != std::string::npos ? text.substr(0, newline) : std::string();
    return *g_probe.answer;
}
