#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A reference or pointer is all this header needs; the report's writers include the library.
#include <nlohmann/json_fwd.hpp>

#include "engine/core/EngineSystem.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/render/RendererChoice.h"
#include "engine/time/FrameClock.h"

struct EngineOptions {
    // Who the engine runs for: its name (version line, message boxes, web agent), the data
    // folder's name under the XDG data home, the log file's name in that folder, the window title.
    std::string productName = "Game";
    std::string identifier = "org.example.game";
    std::string dataFolderName = "game";
    std::string logFileName = "game.log";
    std::string windowTitle = "Game";
    bool headless = false;
    bool fast = false;    // manual clock at 60 frames per game second
    double duration = -1; // stop after this much game time; < 0 runs until quit
    uint64_t seed = 0;
    bool hasSeed = false;
    std::string dataDir;   // empty: the XDG data home
    std::string assetsDir; // empty: the source tree's assets
    int width = 540, height = 960;
    // Widest play area as width / height (0: the whole output). A wider window shows the game
    // in a centred column of this aspect (pillarbox); see Screen::playArea.
    float maxAspect = 0;
    bool fullscreen = false;
    RendererChoice renderer = RendererChoice::Auto; // the window's; headless runs draw in software
    bool offline = false;
    std::vector<std::pair<std::string, double>> screenshots; // file, game seconds
    std::string report;
    LogLevel logLevel = LogLevel::Log;
    std::string rootScene = "Root";
    std::string extraScene; // --scene NAME, loaded next to the root
    bool writeLogFile = true;
    // Headless fast runs draw only the frames a screenshot needs.
    bool renderOnlyWhenNeeded = false;
};

// The frame loop. One engine exists at a time; creating it resets the runtime's global state,
// so tests can make a fresh one per case.
class Engine {
  public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine* Current();
    // Unique per Engine instance; state meant to last for one run of the runtime keys on it.
    uint64_t generation() const { return generation_; }
    const EngineOptions& options() const { return options_; }
    FrameClock& clock() { return *clock_; }

    void AddSystem(EngineSystem* system);
    // The engine keeps the system and destroys it after every scene object is gone.
    EngineSystem* AddOwnedSystem(std::unique_ptr<EngineSystem> system);
    void RemoveSystem(EngineSystem* system);

    // Loads the root scene (and --scene) the first time; later calls do nothing.
    void Boot();
    void Step();
    void StepFrames(int frames);
    // Steps until this much more game time (scaled) passed, with a frame cap against a frozen clock.
    void StepSeconds(double gameSeconds);
    void StepUntil(const std::function<bool()>& done, int maxFrames = 100000);
    // Runs until quit, --duration or SIGHUP, SIGINT or SIGTERM (each quits as a normal quit does,
    // and stays harmless until the engine is gone; a SIGHUP ignored under nohup stays ignored);
    // writes the report; returns the exit code, 1 when the report or a screenshot could not be
    // written.
    int Run();

    // Delivered to components at the start of the next frame.
    void SendApplicationPause(bool paused);
    void SendApplicationFocus(bool focused);

    // The screenshot taker (set by the renderer): writes the current frame to a PNG.
    std::function<bool(const std::string& path)> screenshotHandler;
    // Adds fields to the report.
    Event<nlohmann::json*> reportFilling;
    nlohmann::json BuildReport() const;
    bool WriteReport(const std::string& path) const;

    int64_t frames() const { return frames_; }
    // A --screenshot falls due in this frame.
    bool ScreenshotDue() const;
    double wallSeconds() const;

  private:
    void TakeDueScreenshots();
    EngineOptions options_;
    std::unique_ptr<FrameClock> clock_;
    std::vector<EngineSystem*> systems_;
    std::vector<std::unique_ptr<EngineSystem>> ownedSystems_;
    std::vector<std::pair<int, bool>> pendingAppEvents_; // 0 pause, 1 focus
    std::vector<bool> screenshotTaken_;
    double wallStart_ = 0;
    double fixedAccumulator_ = 0;
    int64_t frames_ = 0;
    uint64_t generation_ = 0;
    bool booted_ = false;
    bool quitDelivered_ = false;
    bool screenshotFailed_ = false;
    bool installedSignals_ = false;
};
