#pragma once
#include <string>

// Checks made before the engine starts, so that a run refuses at once what would only fail at its
// end (or flood the log on every save). Each returns the line to print, empty when all is well.

// The data folder is a folder, or is made one.
std::string PrepareDataFolder(const std::string& path);
// --report and --screenshot write regular files only: what stands at `path` must be one (or a
// link to one), or nothing in an existing folder.
std::string CheckOutputTarget(const std::string& flag, const std::string& path);

// One game per data folder: an exclusive lock on "starfall.lock" in it, held until the process
// ends. Busy when another process holds it; Unavailable when no lock file can be had (a
// read-only folder), in which case the game goes on and `message` says why.
enum class FolderLock { Held, Busy, Unavailable };
FolderLock LockDataFolder(const std::string& folder, std::string& message);
