#pragma once
#include <cstdint>
#include <string>

struct PremiumLevel {
    int32_t index = 0;
    std::string gameObject; // name of the level's scene template
};
