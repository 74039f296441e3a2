#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Writes `bytes` to a temporary file beside `path`, flushes it to disk and renames it over
// `path`, so a crash at any moment leaves either the old file or the new one whole.
// The temporary file has a unique name, is created exclusively and never follows a link. When
// `path` is a symbolic link, the file it leads to is replaced in its own folder and the link
// stays. Anything but a regular file (a folder, a device, a pipe, a link loop) is refused, with
// the reason in `error`.
bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error = nullptr);

enum class FileReadStatus {
    Ok,
    Missing,    // nothing at that path
    Denied,     // exists but may not be opened (permissions)
    NotRegular, // a folder, device, pipe, socket or link loop
    TooLarge,   // larger than the cap, left unread
    Failed,     // an input/output error while reading
};

struct FileReadResult {
    FileReadStatus status = FileReadStatus::Failed;
    std::string bytes;
    std::string error; // a short reason for the log when status is not Ok
    bool ok() const { return status == FileReadStatus::Ok; }
};

// Reads a whole regular file of at most `maxBytes`. Opens without blocking, so a pipe or
// device put in place of the file cannot stall the caller.
FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes);

// Whole file into memory; false when it cannot be read (see ReadRegularFile).
bool ReadFileBytes(const std::string& path, std::string& out, size_t maxBytes = 64u << 20);

// Keeps the bytes of `path` under the first free "<path><suffix><n>" (n from 1). A hard link is
// tried first, so the original stays in place; where the file system has none, the file is
// renamed (never copied: a huge file must not stall the game). Returns the new path, or none.
std::optional<std::string> KeepFileAside(const std::string& path, std::string_view suffix = ".corrupt-");
// As above, with the reason in `error` when nothing was kept (missing, not a regular file, no free
// name, the folder refused both a link and a rename). For a `path` that is a symbolic link the
// bytes kept are those of the file it leads to; when that file has to be renamed, it is renamed in
// its own folder ("<that file><suffix><n>"), so the link stays and the next write recreates it.
std::optional<std::string> KeepFileAside(const std::string& path, std::string_view suffix,
                                         std::string* error);

// Tests: the next temporary file names (in the target's folder) that WriteFileAtomic tries, in
// order, before it goes back to random ones; replaces any still queued ({} clears). Lets a test
// plant links at every name a write will try.
void QueueTempNamesForTesting(std::vector<std::string> names);
