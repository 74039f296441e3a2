#pragma once
#include <string>

// One supported language: its code (the language file's name) and its own name.
struct LocalizationCode {
    std::string code;
    std::string name;
    bool operator==(const LocalizationCode&) const = default;
};
