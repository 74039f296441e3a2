#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "game/data/GameData.h"

// The save file on disk. A save goes to a temporary file beside the target, is flushed and
// renamed over it, so a crash or a full disk leaves the old file or the new one whole. A file
// that could not be read is kept aside as "<name>.corrupt-<n>" before anything replaces it.
class SaveFile {
  public:
    // Larger files are refused unread: a save is a few kilobytes, and the reader's memory is
    // bounded by a small multiple of the file's size.
    static constexpr size_t MaxFileBytes = 1u << 20;

    // The data folder joined with `fileName`.
    static std::string FileNameToPath(std::string_view fileName);

    // Writes `data` to `fileName` + ".gd" in the data folder and logs the outcome; a failure is
    // logged, not thrown, and the state stays in memory.
    static bool SaveData(std::string_view fileName, const GameData& data);
    // Reads `fileName` + ".gd"; none (logged) when it is missing or cannot be read.
    static std::optional<GameData> LoadData(std::string_view fileName);

    // The same for any path, throwing std::exception with the reason.
    static GameData ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const GameData& data);

    // Keeps the bytes of `path` under the first free "<path>.corrupt-<n>" (n from 1); the
    // original stays in place. Returns the new name, or none when that failed.
    static std::optional<std::string> KeepAside(const std::string& path);

    // Forgets which files failed to load (tests).
    static void ForgetUnreadable();
};
