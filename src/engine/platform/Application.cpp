/*
 * Holds the application's settings in one shared state object and makes the few requests that
 * reach the desktop: opening an address, showing an error box and asking for network interfaces.
 * Plain setters just store their value for others to read. The data folder is worked out when
 * first asked for, from the environment and the folder name, and then kept. Quitting is a flag
 * that callers poll, not an exit.
 */
#include "engine/platform/Application.h"

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/NetworkInterfaces.h"
#include "engine/time/FrameClock.h"

#ifndef STARFALL_VERSION
#define STARFALL_VERSION "0.0.0"
#endif
#ifndef STARFALL_BUILD_NUMBER
#define STARFALL_BUILD_NUMBER 0
#endif

extern char** environ;

namespace {
struct AppState {
    std::string dataPath;
    std::string dataFolderName = "game";
    std::string productName = "Game";
    std::string identifier = "org.example.game";
    int targetFps = 60;
    int vsync = 1;
    bool quit = false;
    bool offline = false;
    std::string lastUrl;
    bool openForReal = true;
};
// Built on first use, so the state is ready even for a caller that runs during static
// initialisation.
AppState& A() {
    static AppState s;
    return s;
}

std::string DefaultDataPath() {
    const char* xdg = std::getenv("XDG_DATA_HOME");
    std::filesystem::path base;
    // An empty variable counts as unset. With XDG_DATA_HOME at /data the result is /data/game;
    // with only HOME at /home/a it is /home/a/.local/share/game.
    if (xdg && *xdg) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        base = std::filesystem::path(home && *home ? home : "/tmp") / ".local" / "share";
    }
    return (base / A().dataFolderName).string();
}

} // namespace

const std::string& Application::persistentDataPath() {
    auto& a = A();
    if (a.dataPath.empty()) a.dataPath = DefaultDataPath();
    // The folder is created again on each call if it has gone. A failure goes into ec instead of
    // throwing, and the path is returned either way.
    std::error_code ec;
    std::filesystem::create_directories(a.dataPath, ec);
    return a.dataPath;
}

void Application::persistentDataPath(std::string path) {
    A().dataPath = std::move(path);
}

const std::string& Application::version() {
    static const std::string v = STARFALL_VERSION;
    return v;
}
int Application::buildNumber() {
    return STARFALL_BUILD_NUMBER;
}
const std::string& Application::productName() {
    return A().productName;
}
void Application::productName(std::string name) {
    A().productName = std::move(name);
}
const std::string& Application::identifier() {
    return A().identifier;
}
void Application::identifier(std::string id) {
    A().identifier = std::move(id);
}
const std::string& Application::dataFolderName() {
    return A().dataFolderName;
}
void Application::dataFolderName(std::string name) {
    auto& a = A();
    if (name == a.dataFolderName) return;
    // A default folder worked out under the old name follows the new one; a chosen folder stays.
    const bool wasDefault = a.dataPath == DefaultDataPath();
    // The comparison above needs the old name, so the name changes only now. With a base of /data,
    // a stored /data/game is cleared on renaming to demo, and the next request yields /data/demo.
    a.dataFolderName = std::move(name);
    if (wasDefault) a.dataPath.clear();
}

int Application::targetFrameRate() {
    return A().targetFps;
}
void Application::targetFrameRate(int fps) {
    A().targetFps = fps;
}
int Application::vSyncCount() {
    return A().vsync;
}
void Application::vSyncCount(int count) {
    A().vsync = count;
}

bool Application::OpenURL(const std::string& url) {
    auto lower = url.substr(0, 8);
    for (auto& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    bool allowed =
        lower.rfind("http://", 0) == 0 || lower.rfind("https://", 0) == 0 || lower.rfind("mailto:", 0) == 0;
    if (!allowed) {
        Log::Warning("OpenURL refused an address that is not http, https or mailto: " + url);
        return false;
    }
    // Recorded before the switch is checked, so it is set even when no handler is started or
    // starting one fails.
    A().lastUrl = url;
    if (!A().openForReal) return true;
    // xdg-open with the address as one argument: nothing passes through a shell.
    pid_t pid = 0;
    const char* argv[] = {"xdg-open", url.c_str(), nullptr};
    // posix_spawnp returns an error number, with zero for success. True therefore means the
    // handler was started, not that the address opened.
    if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, const_cast<char**>(argv), environ) != 0) {
        Log::Warning("OpenURL: no desktop handler to open " + url);
        return false;
    }
    return true;
}

const std::string& Application::lastOpenedUrl() {
    return A().lastUrl;
}
void Application::openUrlsForReal(bool value) {
    A().openForReal = value;
}

bool Application::ShowErrorBox(const std::string& text) {
    // SDL returns zero on success; the null parent means no game window is needed.
    return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, productName().c_str(), text.c_str(), nullptr) == 0;
}

void Application::Quit() {
    A().quit = true;
}
bool Application::quitRequested() {
    return A().quit;
}
void Application::ResetQuit() {
    // Lowers the flag again, since it otherwise stays set after Quit.
    A().quit = false;
}

void Application::offline(bool value) {
    A().offline = value;
}
bool Application::offline() {
    return A().offline;
}

NetworkReachability Application::internetReachability() {
    // Checked first, so forced offline holds whatever the interfaces report.
    if (A().offline) return NetworkReachability::NotReachable;
    // What the platform can tell without traffic: a network to reach, not whether a far host answers.
    return AnyNetworkInterfaceUp() ? NetworkReachability::ReachableViaLocalAreaNetwork
                                   : NetworkReachability::NotReachable;
}
