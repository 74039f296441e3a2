#pragma once
#include <filesystem>

#include "content/Content.h"
#include "engine/loop/Engine.h"

// A headless engine on the manual clock with a scratch data folder: what every benchmark runs on.
inline EngineOptions BenchEngineOptions() {
    EngineOptions o;
    o.fast = true;
    o.headless = true;
    o.writeLogFile = false;
    o.dataDir = (std::filesystem::temp_directory_path() / "starfall-bench").string();
    o.rootScene = "BenchRoot";
    o.logLevel = LogLevel::Error;
    return o;
}

// The whole game, headless on the manual clock in `dir`, seeded: the menu and autoplay benches.
inline EngineOptions GameBenchOptions(const std::filesystem::path& dir) {
    EngineOptions o = BenchEngineOptions();
    o.rootScene = EngineOptions{}.rootScene;
    SetGameIdentity(o);
    o.dataDir = dir.string();
    o.seed = 11;
    o.hasSeed = true;
    return o;
}
