#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/AtomicFile.h"
#include "game/data/GameData.h"

// The save file on disk. A save goes to a temporary file beside the target, is flushed and
// renamed over it, so a crash or a full disk leaves the old file or the new one whole. A file
// that was read and found unreadable is kept aside as "<name>.corrupt-<n>" before anything
// replaces it. A file that exists but cannot be opened (no permission, a folder, a link loop) is
// not corrupt: it is never replaced nor kept aside, and saves to it are off for the session.
class SaveFile {
  public:
    // Larger files are refused unread: a save is a few kilobytes, and the reader's memory is
    // bounded by a small multiple of the file's size.
    static constexpr size_t MaxFileBytes = 1u << 20;

    // Why saves to a file are off for this session.
    struct Blocked {
        FileReadStatus status; // Denied, NotRegular or Failed
        std::string path;
        std::string reason; // for the log
    };

    // The data folder joined with `fileName`.
    static std::string FileNameToPath(std::string_view fileName);

    // Writes `data` to `fileName` + ".gd" in the data folder and logs the outcome; a failure is
    // logged, not thrown, and the state stays in memory. With `failure`, the reason of a failure
    // goes there instead of the log (the caller reports it). A file whose load found it could
    // not be opened is left alone: false, without a word (the load said it).
    static bool SaveData(std::string_view fileName, const GameData& data, std::string* failure = nullptr);
    // Reads `fileName` + ".gd"; none (logged) when it is missing or cannot be read.
    static std::optional<GameData> LoadData(std::string_view fileName);
    // True when the last load of `fileName` + ".gd" found it unreadable: the next save keeps it
    // aside first (through SaveData).
    static bool NeedsKeepingAside(std::string_view fileName);
    // Marks `fileName` + ".gd" so that the next save keeps it aside first: for a file that was
    // readable but whose load still failed, so the data the game plays on with never replaces it.
    static void KeepAsideBeforeNextSave(std::string_view fileName);
    // Set when the last load of `fileName` + ".gd" found a file it could not open.
    static std::optional<Blocked> SavingBlocked(std::string_view fileName);

    // The same for any path, throwing std::exception with the reason. A save larger than the
    // reader takes is refused before anything is written.
    static GameData ReadFile(const std::string& path);
    static void WriteFile(const std::string& path, const GameData& data);
    // Data from outside (the save tools): its bytes, refused (std::runtime_error) when the
    // reader would refuse them: larger than MaxFileBytes, or not decoding back.
    static std::vector<uint8_t> Encode(const GameData& data);
    // `bytes` through WriteFileAtomic: regular files only.
    static void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes);

    // A short reason for a read that did not give the bytes ("cannot open: ...", "not a regular
    // file", "file too large (...)", "cannot read: ...").
    static std::string Describe(const FileReadResult& r);

    // Forgets which files failed to load or to open (tests: a new process).
    static void ForgetUnreadable();
};
