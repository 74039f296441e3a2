#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/loop/Engine.h"

struct CommandLine {
    EngineOptions options;
    bool help = false;
    bool version = false;
    std::string error; // non-empty when the arguments are wrong
};

CommandLine ParseCommandLine(const std::vector<std::string>& args);
const char* UsageText();
