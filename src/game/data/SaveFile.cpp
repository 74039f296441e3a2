#include "game/data/SaveFile.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>
#include <vector>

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

// Copies kept aside of an unreadable save.
constexpr size_t KeptCopies = 3;

// "<file><suffix><n>" -> n, or 0 when `name` is not such a copy (n from 1, no leading zeros).
size_t CopyNumber(const std::string& name, const std::string& prefix) {
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) return 0;
    std::string digits = name.substr(prefix.size());
    if (digits.size() > 9 || digits.front() == '0' ||
        digits.find_first_not_of("0123456789") != std::string::npos)
        return 0;
    return std::stoul(digits);
}

// Keeps the newest KeptCopies copies of `path` set aside, numbered 1 (oldest) up, so that a save
// damaged on every launch cannot fill the disk. `newest` is the copy just made. Returns its final
// path; anything unexpected in the folder leaves the copies as they are.
std::string KeepNewestCopies(const std::string& path, const std::string& newest) {
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(path).parent_path();
    const std::string prefix = fs::path(path).filename().string() + ".corrupt-";
    if (fs::path(newest).parent_path() != folder) return newest;
    const size_t newestN = CopyNumber(fs::path(newest).filename().string(), prefix);
    if (newestN == 0) return newest;
    std::error_code ec;
    std::vector<size_t> older;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        size_t n = CopyNumber(it->path().filename().string(), prefix);
        if (n && n != newestN && it->symlink_status(ec).type() == fs::file_type::regular) older.push_back(n);
    }
    if (ec) return newest;
    std::sort(older.begin(), older.end());
    auto at = [&](size_t n) { return folder / (prefix + std::to_string(n)); };
    while (older.size() >= KeptCopies) {
        if (!fs::remove(at(older.front()), ec) || ec) {
            Log::Warning("[SaveData] Cannot remove the old copy " + at(older.front()).string() + ": " +
                         ec.message());
            return newest;
        }
        older.erase(older.begin());
    }
    // Renumbered oldest first, into names that are free by then; the newest waits aside.
    const fs::path waiting = folder / (prefix + "new");
    if (fs::exists(fs::symlink_status(waiting, ec))) return newest;
    fs::rename(newest, waiting, ec);
    if (ec) return newest;
    fs::path current = waiting;
    for (size_t i = 0; i < older.size(); ++i) {
        if (older[i] == i + 1) continue;
        if (fs::exists(fs::symlink_status(at(i + 1), ec))) break;
        fs::rename(at(older[i]), at(i + 1), ec);
        if (ec) break;
        older[i] = i + 1;
    }
    // The newest takes the number after the others, or its old name back.
    size_t last = 0;
    for (size_t n : older)
        last = std::max(last, n);
    fs::path target = at(last + 1);
    if (fs::exists(fs::symlink_status(target, ec))) target = newest;
    fs::rename(current, target, ec);
    return ec ? current.string() : target.string();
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
            aside = KeepNewestCopies(path, *aside);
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

void SaveFile::KeepAsideBeforeNextSave(std::string_view fileName) {
    Unreadable().insert(FileNameToPath(std::string(fileName) + ".gd"));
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
