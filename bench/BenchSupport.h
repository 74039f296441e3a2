#pragma once
#include <filesystem>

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
