#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/Engine.h"
#include "game/core/GameOptions.h"

// What a window can be: each side in pixels, whole numbers only.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 8192;
// The longest run --duration and --screenshot accept: a week of game time.
constexpr double kMaxRunSeconds = 7 * 24 * 3600.0;

struct CommandLine {
    EngineOptions options;
    GameOptions game;
    bool help = false;
    bool version = false;
    std::string error; // non-empty when the arguments are wrong
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();
