#include "engine/loop/Engine.h"

#include <SDL2/SDL_hints.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <iterator>

#include <nlohmann/json.hpp>

#include "engine/core/Random.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/resources/Resources.h"
#include "engine/routine/RoutineScheduler.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"

namespace {
Engine* g_current = nullptr;
uint64_t g_generations = 0;

// Closing the terminal, Ctrl-C and a polite kill all end the run as a normal quit does, so the
// game saves. The handler only records the signal; the loop acts on it between frames.
constexpr int kQuitSignals[] = {SIGHUP, SIGINT, SIGTERM};
std::atomic<int> g_quitSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
struct sigaction g_previousActions[std::size(kQuitSignals)];
bool g_quitSignalsInstalled = false;

extern "C" void OnQuitSignal(int sig) {
    g_quitSignal.store(sig, std::memory_order_relaxed);
}

const char* QuitSignalName(int sig) {
    switch (sig) {
    case SIGHUP:
        return "SIGHUP";
    case SIGINT:
        return "SIGINT";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "a signal";
    }
}

void InstallQuitSignals() {
    if (g_quitSignalsInstalled) return;
    g_quitSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnQuitSignal;
    sigemptyset(&action.sa_mask);
    // Restarted system calls: a signal in the middle of the quit save must not fail its writes.
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kQuitSignals); ++i) {
        sigaction(kQuitSignals[i], nullptr, &g_previousActions[i]);
        // Under nohup the player asked to outlive the terminal. An ignored SIGINT, though, is
        // only how a shell starts a background job, and a deliberate kill -INT should still quit.
        if (kQuitSignals[i] == SIGHUP && g_previousActions[i].sa_handler == SIG_IGN) continue;
        sigaction(kQuitSignals[i], &action, nullptr);
    }
    g_quitSignalsInstalled = true;
}

// Called once everything is saved: from here a signal may end the process at once.
void RestoreQuitSignals() {
    if (!g_quitSignalsInstalled) return;
    for (size_t i = 0; i < std::size(kQuitSignals); ++i)
        sigaction(kQuitSignals[i], &g_previousActions[i], nullptr);
    g_quitSignalsInstalled = false;
}

void ResetRuntime() {
    RoutineScheduler::Current().StopEverything();
    Tween::KillAll(false);
    SceneManager::Reset();
    World::Current().DestroyAll();
    RoutineScheduler::Current().StopEverything();
    Tween::KillAll(false);
    Time::Reset();
    Application::ResetQuit();
}
} // namespace

Engine::Engine(EngineOptions options) : options_(std::move(options)) {
    // Run() handles the quit signals; SDL's own handlers would only post a quit event and leave
    // SIGHUP fatal.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    ResetRuntime();
    g_current = this;
    generation_ = ++g_generations;
    wallStart_ = WallSeconds();
    clock_ = options_.fast ? FrameClock::Manual(1.0 / 60) : FrameClock::Real();
    Log::SetConsoleLevel(options_.logLevel);
    Application::productName(options_.productName);
    Application::identifier(options_.identifier);
    Application::dataFolderName(options_.dataFolderName);
    if (!options_.dataDir.empty()) Application::persistentDataPath(options_.dataDir);
    PlayerPrefs::Reload();
    if (!options_.assetsDir.empty()) {
        auto paths = Resources::SearchPaths();
        paths.insert(paths.begin(), options_.assetsDir);
        Resources::SetSearchPaths(paths);
    }
    if (options_.writeLogFile) Log::OpenFile(Application::persistentDataPath() + "/" + options_.logFileName);
    Random::InitState(options_.hasSeed ? options_.seed : 20261223);
    Application::offline(options_.offline);
    // A headless run has no one to look at a browser.
    if (options_.headless) Application::openUrlsForReal(false);
    screenshotTaken_.assign(options_.screenshots.size(), false);
}

Engine::~Engine() {
    if (!quitDelivered_) World::Current().CallApplicationQuit();
    PlayerPrefs::Flush();
    ResetRuntime();
    systems_.clear();
    while (!ownedSystems_.empty())
        ownedSystems_.pop_back(); // last added goes first
    if (options_.writeLogFile) Log::CloseFile();
    if (g_current == this) g_current = nullptr;
    if (installedSignals_) RestoreQuitSignals();
}

Engine* Engine::Current() {
    return g_current;
}

void Engine::AddSystem(EngineSystem* s) {
    systems_.push_back(s);
}
EngineSystem* Engine::AddOwnedSystem(std::unique_ptr<EngineSystem> system) {
    EngineSystem* raw = system.get();
    ownedSystems_.push_back(std::move(system));
    AddSystem(raw);
    return raw;
}

void Engine::RemoveSystem(EngineSystem* s) {
    systems_.erase(std::remove(systems_.begin(), systems_.end(), s), systems_.end());
}

void Engine::Boot() {
    if (booted_) return;
    booted_ = true;
    SceneManager::LoadRoot(options_.rootScene);
    if (!options_.extraScene.empty())
        SceneManager::LoadSceneAsync(options_.extraScene, LoadSceneMode::Additive);
}

void Engine::SendApplicationPause(bool paused) {
    pendingAppEvents_.emplace_back(0, paused);
}
void Engine::SendApplicationFocus(bool focused) {
    pendingAppEvents_.emplace_back(1, focused);
}

void Engine::Step() {
    Boot();
    clock_->targetFrameRate(Application::targetFrameRate());
    double dt = clock_->NextFrame();
    Time::BeginFrame(dt, clock_->Now());
    ++frames_;
    auto& world = World::Current();

    // 1. Platform events and finished asynchronous work.
    SceneManager::ProcessPending();
    Resources::ProcessPending();
    for (auto* s : systems_)
        s->PollEvents();
    auto events = std::move(pendingAppEvents_);
    pendingAppEvents_.clear();
    for (auto& [kind, value] : events) {
        if (kind == 0)
            world.CallApplicationPause(value);
        else
            world.CallApplicationFocus(value);
    }

    // 2. Fixed steps of scaled time.
    world.CallStarts();
    fixedAccumulator_ += Time::deltaTime();
    float fixed = Time::fixedDeltaTime();
    int steps = 0;
    while (fixed > 0 && fixedAccumulator_ + 1e-7 >= fixed && steps < 20) {
        fixedAccumulator_ -= fixed;
        ++steps;
        Time::EnterFixed(true);
        world.CallFixedUpdate();
        for (auto* s : systems_)
            s->PhysicsStep(fixed);
        Time::EnterFixed(false);
    }
    if (steps == 20) fixedAccumulator_ = 0;

    // 3-6. Update, routines, tweens, late update.
    world.CallStarts();
    world.CallUpdate();
    RoutineScheduler::Current().ResumeFrameWaits();
    Tween::UpdateAll(Time::deltaTime(), Time::unscaledDeltaTime());
    world.CallLateUpdate();

    // 7. Render and present.
    for (auto* s : systems_)
        s->Render();
    TakeDueScreenshots();
    // How long a player waits for the window's first picture (the window benchmark reads it).
    if (frames_ == 1 && !options_.headless)
        Log::Info("First frame drawn after " + std::to_string(std::lround(wallSeconds() * 1000)) + " ms");

    // 8. End of frame.
    RoutineScheduler::Current().ResumeEndOfFrame();
    world.FlushDestroyed();
    for (auto* s : systems_)
        s->EndFrame();
    PlayerPrefs::Save();
}

void Engine::TakeDueScreenshots() {
    for (size_t i = 0; i < options_.screenshots.size(); ++i) {
        if (screenshotTaken_[i] || Time::time() + 1e-9 < options_.screenshots[i].second) continue;
        screenshotTaken_[i] = true;
        const auto& path = options_.screenshots[i].first;
        if (!screenshotHandler) {
            Log::Warning("Screenshot " + path + " skipped: nothing is rendering");
        } else if (screenshotHandler(path)) {
            Log::Info("Screenshot written to " + path);
        } else {
            Log::Error("Screenshot " + path + " could not be written");
            screenshotFailed_ = true;
        }
    }
}

bool Engine::ScreenshotDue() const {
    for (size_t i = 0; i < options_.screenshots.size(); ++i)
        if (!screenshotTaken_[i] && Time::time() + 1e-9 >= options_.screenshots[i].second) return true;
    return false;
}

void Engine::StepFrames(int n) {
    for (int i = 0; i < n; ++i)
        Step();
}

void Engine::StepSeconds(double seconds) {
    double end = Time::time() + seconds;
    int cap = static_cast<int>(seconds * 240) + 10;
    while (Time::time() + 1e-9 < end && cap-- > 0)
        Step();
}

void Engine::StepUntil(const std::function<bool()>& done, int maxFrames) {
    for (int i = 0; i < maxFrames && !done(); ++i)
        Step();
}

int Engine::Run() {
    if (!g_quitSignalsInstalled) {
        InstallQuitSignals();
        installedSignals_ = true;
    }
    Boot();
    for (;;) {
        if (int sig = g_quitSignal.exchange(0)) {
            Log::Info(std::string("Quitting on ") + QuitSignalName(sig) + ": saving first");
            Application::Quit();
        }
        if (Application::quitRequested()) break;
        Step();
        if (options_.duration >= 0 && Time::time() + 1e-9 >= options_.duration) break;
    }
    World::Current().CallApplicationQuit();
    quitDelivered_ = true;
    PlayerPrefs::Flush();
    bool reportFailed = !options_.report.empty() && !WriteReport(options_.report);
    // A missing picture or summary is a failed run, whatever else went well.
    return reportFailed || screenshotFailed_ ? 1 : 0;
}

double Engine::wallSeconds() const {
    return WallSeconds() - wallStart_;
}

nlohmann::json Engine::BuildReport() const {
    nlohmann::json j;
    j["frames"] = frames_;
    j["gameSeconds"] = Time::time();
    j["unscaledSeconds"] = Time::unscaledTime();
    j["wallSeconds"] = wallSeconds();
    auto* self = const_cast<Engine*>(this);
    self->reportFilling.Invoke(&j);
    return j;
}

bool Engine::WriteReport(const std::string& path) const {
    // Text from the game (names, states) is not trusted to be UTF-8: it must not throw here.
    std::string text = BuildReport().dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n";
    std::string error;
    if (!WriteFileAtomic(path, text, &error)) {
        Log::Error("Cannot write the report to " + path + ": " + error);
        return false;
    }
    return true;
}
