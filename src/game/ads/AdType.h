#pragma once

// Ad formats. Values are fixed: they travel in analytics event names and logs.
enum class AdType { Inter = 0, Reward = 1, Banner = 2, AppOpen = 3, Rectangle = 4 };

inline const char* AdTypeName(AdType type) {
    switch (type) {
    case AdType::Inter:
        return "Inter";
    case AdType::Reward:
        return "Reward";
    case AdType::Banner:
        return "Banner";
    case AdType::AppOpen:
        return "AppOpen";
    case AdType::Rectangle:
        return "Rectangle";
    }
    return "Unknown";
}
