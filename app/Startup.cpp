/*
 * Looks at the file system before the engine exists and puts each obstacle into one line of text
 * for the caller. main prepares the data folder first, then checks the output paths and takes the
 * lock last, since the lock file needs its folder. A line from the first two checks ends the run,
 * whereas of the lock's answers only Busy does.
 */
#include "Startup.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    if (S_ISFIFO(mode)) return "a pipe";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISREG(mode)) return "a file";
    return "a special file";
}

// "out/shot.png" gives "out", "shot.png" gives "." and "/shot.png" gives "/".
std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}
} // namespace

std::string PrepareDataFolder(const std::string& path) {
    struct stat st {};
    // stat follows links, so a link to a folder is accepted.
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return "";
        return "the data folder " + path + " is " + KindOf(st.st_mode) + ", not a folder";
    }
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    // The second look decides, not ec: a folder that another process made in the meantime is just
    // as good.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return "";
    std::string reason = ec ? ec.message() : std::string(std::strerror(errno));
    return "cannot make the data folder " + path + ": " + reason;
}

std::string CheckOutputTarget(const std::string& flag, const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return "";
        return flag + " " + path + " is " + KindOf(st.st_mode) + ", not a regular file: it is left as it is";
    }
    // Saved at once, because building the message could change errno.
    int err = errno;
    if (err == ELOOP) return flag + " " + path + " is a symbolic link loop";
    if (err != ENOENT) return flag + " " + path + ": " + std::strerror(err);
    // Nothing there yet (or a link to nothing, which the write creates): its folder must exist.
    if (::lstat(path.c_str(), &st) == 0) return "";
    std::string folder = FolderOf(path);
    if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return flag + " " + path + ": the folder " + folder + " does not exist";
    return "";
}

FolderLock LockDataFolder(const std::string& folder, std::string& message) {
    std::string path = folder + "/starfall.lock";
    // Never closed: the lock lasts as long as the process. Not inherited by what the game starts.
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0644);
    // Keeps the reason why the first open failed; the second attempt may overwrite errno.
    int err = errno;
    // A read-only folder may still hold the lock file of an earlier run, and a link may lead to
    // one; a lock needs no write, and this open creates nothing.
    if (fd < 0) fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        message = "cannot create the lock file " + path + " (" + std::strerror(err) +
                  "): going on without guarding against a second game on this data folder";
        return FolderLock::Unavailable;
    }
    struct stat st {};
    // Checks the open descriptor, not the path, so what is tested is what gets locked. O_NONBLOCK
    // kept the open from waiting on a pipe.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        message = "the lock file " + path +
                  " is not a regular file: going on without guarding against a "
                  "second game on this data folder";
        return FolderLock::Unavailable;
    }
    // LOCK_NB answers at once instead of waiting. The system drops the lock when the process ends,
    // even in a crash, so a leftover file blocks nobody.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return FolderLock::Held;
    err = errno;
    ::close(fd);
    if (err == EWOULDBLOCK) {
        message = "another Starfall Shuffle is already running on the data folder " + folder +
                  "; quit it first, or start this one with another --data-dir";
        return FolderLock::Busy;
    }
    message = "cannot lock " + path + " (" + std::strerror(err) +
              "): going on without guarding against a second game on this data folder";
    return FolderLock::Unavailable;
}
