#pragma once
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "engine/time/DateTime.h"
#include "game/data/UserData.h"

// Every stored field of UserData with its member name in the save file, in the order the file
// carries them, so that the save file and its JSON form are written from one list.
struct UserDataLayout {
    using Field = std::variant<bool UserData::*, int32_t UserData::*, int64_t UserData::*, float UserData::*,
                               double UserData::*, std::optional<std::string> UserData::*,
                               DateTime UserData::*, std::optional<std::vector<bool>> UserData::*>;
    struct Entry {
        const char* member; // e.g. "UserAnalysic+session"
        const char* field;  // e.g. "session"
        Field pointer;
    };
    static std::span<const Entry> Fields();
};
