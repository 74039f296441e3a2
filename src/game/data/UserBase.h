#pragma once
#include <optional>
#include <string>

// The player's identity. Never set by the game; kept because the save file carries it.
class UserBase {
  public:
    virtual ~UserBase() = default;

    std::optional<std::string> id;
    std::optional<std::string> email;
    std::optional<std::string> name;
};
