#include "game/data/SaveFile.h"

#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/time/SystemClock.h"
#include "game/data/GameDataCodec.h"

namespace {

// Paths whose content failed to load this session; they are kept aside before a save.
std::set<std::string>& Unreadable() {
    static std::set<std::string> paths;
    return paths;
}

// Paths that exist but could not be opened this session; nothing is written over them.
std::map<std::string, SaveFile::Blocked>& BlockedPaths() {
    static std::map<std::string, SaveFile::Blocked> paths;
    return paths;
}

// A file the reader refuses would be kept aside as corrupt at the next start, and the player
// would lose everything in it: refuse it while the old file is still whole.
void CheckSize(const std::vector<uint8_t>& bytes) {
    if (bytes.size() > SaveFile::MaxFileBytes)
        throw std::runtime_error("the save would be " + std::to_string(bytes.size()) +
                                 " bytes, more than the reader takes (" +
                                 std::to_string(SaveFile::MaxFileBytes) + ")");
}

} // namespace

std::string SaveFile::Describe(const FileReadResult& r) {
    switch (r.status) {
    case FileReadStatus::Ok:
        return "ok";
    case FileReadStatus::Missing:
    case FileReadStatus::Denied:
        return "cannot open: " + r.error;
    case FileReadStatus::NotRegular:
        return r.error.find("not a regular file") != std::string::npos
                   ? r.error
                   : "not a regular file (" + r.error + ")";
    case FileReadStatus::TooLarge:
        return "file too large (" + r.error + ")";
    case FileReadStatus::Failed:
        break;
    }
    return "cannot read: " + r.error;
}

std::string SaveFile::FileNameToPath(std::string_view fileName) {
    return (std::filesystem::path(Application::persistentDataPath()) / std::string(fileName)).string();
}

GameData SaveFile::ReadFile(const std::string& path) {
    FileReadResult r = ReadRegularFile(path, MaxFileBytes);
    if (!r.ok()) throw std::runtime_error(Describe(r));
    return GameDataCodec::Decode(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(r.bytes.data()), r.bytes.size()));
}

std::vector<uint8_t> SaveFile::Encode(const GameData& data) {
    std::vector<uint8_t> bytes = GameDataCodec::Encode(data);
    CheckSize(bytes);
    try {
        GameDataCodec::Decode(bytes);
    } catch (const std::exception& e) {
        throw std::runtime_error(std::string("the save would not read back: ") + e.what());
    }
    return bytes;
}

void SaveFile::WriteFile(const std::string& path, const GameData& data) {
    std::vector<uint8_t> bytes = GameDataCodec::Encode(data);
    CheckSize(bytes);
    WriteBytes(path, bytes);
}

void SaveFile::WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string error;
    if (!WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         &error))
        throw std::runtime_error(error);
}

bool SaveFile::SaveData(std::string_view fileName, const GameData& data, std::string* failure) {
    std::string name(fileName);
    std::string path = FileNameToPath(name + ".gd");
    if (BlockedPaths().count(path)) {
        if (failure) *failure = "the file could not be opened at load; it is left as it is";
        return false;
    }
    try {
        std::error_code ec;
        bool existed = std::filesystem::exists(path, ec);
        if (Unreadable().count(path) &&
            std::filesystem::symlink_status(path, ec).type() != std::filesystem::file_type::not_found) {
            std::string why;
            auto aside = KeepFileAside(path, ".corrupt-", &why);
            // Never replace bytes we could not read unless they are safe elsewhere.
            if (!aside) throw std::runtime_error("cannot keep the unreadable file aside: " + why);
            Log::Warning("[SaveData] Kept the unreadable " + name + ".gd as " +
                         std::filesystem::path(*aside).filename().string());
        }
        Unreadable().erase(path);
        WriteFile(path, data);
        if (existed)
            Log::Info("[SaveData] Done: " + name + " " + SystemClock::Now().ToString() + "\n" + path);
        else
            Log::Info("[SaveData] Done: " + name + "\n" + path);
        return true;
    } catch (const std::exception& e) {
        if (failure)
            *failure = e.what();
        else
            Log::Error("[SaveData] Exception: " + name + " " + e.what());
        return false;
    }
}

bool SaveFile::NeedsKeepingAside(std::string_view fileName) {
    return Unreadable().count(FileNameToPath(std::string(fileName) + ".gd")) > 0;
}

std::optional<GameData> SaveFile::LoadData(std::string_view fileName) {
    std::string name(fileName);
    std::string path = FileNameToPath(name + ".gd");
    BlockedPaths().erase(path);
    FileReadResult r = ReadRegularFile(path, MaxFileBytes);
    switch (r.status) {
    case FileReadStatus::Ok:
        break;
    case FileReadStatus::Missing:
        Log::Warning("[LoadData] Error " + name + " NOT found");
        return std::nullopt;
    case FileReadStatus::Denied:
    case FileReadStatus::NotRegular:
    case FileReadStatus::Failed: {
        // Not read, so not known to be damaged: saving over it could destroy a good save.
        std::string reason = Describe(r);
        BlockedPaths()[path] = {r.status, path, reason};
        Log::Error("[LoadData] Error " + name + ": " + reason + "; the file is left as it is and " +
                   "this session is not saved\n" + path);
        return std::nullopt;
    }
    case FileReadStatus::TooLarge:
        Unreadable().insert(path);
        Log::Error("[LoadData]: Exception: " + name + " " + Describe(r));
        return std::nullopt;
    }
    try {
        GameData data = GameDataCodec::Decode(
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(r.bytes.data()), r.bytes.size()));
        Unreadable().erase(path);
        Log::Info("[LoadData] Done: " + name);
        return data;
    } catch (const std::exception& e) {
        Unreadable().insert(path);
        Log::Error("[LoadData]: Exception: " + name + " " + e.what());
        return std::nullopt;
    }
}

std::optional<SaveFile::Blocked> SaveFile::SavingBlocked(std::string_view fileName) {
    auto it = BlockedPaths().find(FileNameToPath(std::string(fileName) + ".gd"));
    if (it == BlockedPaths().end()) return std::nullopt;
    return it->second;
}

void SaveFile::ForgetUnreadable() {
    Unreadable().clear();
    BlockedPaths().clear();
}
