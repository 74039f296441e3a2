/*
 * Gives each test an engine of its own over a temporary folder that disappears afterwards. The
 * folder is created before the engine and removed after it, so the engine has its data folder for
 * its whole life.
 */
#include "support/engine_fixture.h"

#include <unistd.h>

#include <atomic>
#include <random>

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    std::random_device rd;
    // The process id separates test programs running at once, the counter separates folders within
    // one, and the random part avoids leftovers when a process id is reused.
    path_ = (fs::temp_directory_path() / ("starfall-test-" + std::to_string(getpid()) + "-" +
                                          std::to_string(counter++) + "-" + std::to_string(rd())))
                .string();
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code form does not throw for file system errors, which matters in a destructor.
    fs::remove_all(path_, ec);
}

EngineOptions TestEngineOptions(const std::string& dataDir) {
    EngineOptions o;
    // The game's own names, as the game sets them (the engine's suites link no game code).
    o.productName = "Starfall Shuffle";
    o.identifier = "com.starfall.shuffle";
    o.dataFolderName = "starfall-shuffle";
    o.logFileName = "starfall.log";
    o.windowTitle = "Starfall Shuffle";
    o.fast = true;
    o.headless = true;
    o.writeLogFile = false;
    o.dataDir = dataDir;
    o.rootScene = "TestRoot";
    o.logLevel = LogLevel::Error;
    return o;
}

EngineFixture::EngineFixture() {
    engine_ = std::make_unique<Engine>(TestEngineOptions(dir_.path()));
}

EngineFixture::~EngineFixture() {
    engine_.reset();
}

void EngineFixture::Restart() {
    // The old engine must be gone first: assigning directly would construct the new one while the
    // old still used the same folder.
    engine_.reset();
    engine_ = std::make_unique<Engine>(TestEngineOptions(dir_.path()));
}
