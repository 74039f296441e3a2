#pragma once
#include <cstdint>
#include <string>

struct PoseData {
    int32_t index = 0;
    std::string sprite; // picture asset path
};
