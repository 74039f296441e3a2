#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <deque>
#include <iterator>
#include <mutex>

namespace {
std::string ErrnoText(int err) {
    return std::strerror(err);
}

// "dir/name" -> "dir" ("" for a bare name); "/name" -> "/".
std::string FolderOf(const std::string& path) {
    auto slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string LeafOf(const std::string& path) {
    auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string Join(const std::string& folder, const std::string& leaf) {
    if (folder.empty()) return leaf;
    if (folder.back() == '/') return folder + leaf;
    return folder + "/" + leaf;
}

std::string KindReason(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder, not a regular file";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device, not a regular file";
    if (S_ISFIFO(mode)) return "a pipe, not a regular file";
    if (S_ISSOCK(mode)) return "a socket, not a regular file";
    return "not a regular file";
}

const char* kLoopReason = "a symbolic link loop";

void SyncFolder(const std::string& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // some file systems cannot sync a folder; the rename still happened
    ::close(fd);
}

// Where a write to `path` lands: links are followed one by one so the final file is replaced in
// its own folder and every link on the way stays a link.
struct Target {
    std::string path;
    bool exists = false;
    std::string reason; // set when nothing may be written
};

Target ResolveTarget(const std::string& path) {
    Target t;
    t.path = path;
    // Linux gives up after 40 links; so do we, and call it a loop.
    for (int hops = 0; hops <= 40; ++hops) {
        if (LeafOf(t.path).empty()) {
            t.reason = "no file name";
            return t;
        }
        struct stat st {};
        if (::lstat(t.path.c_str(), &st) != 0) {
            int err = errno;
            if (err == ENOENT) return t; // a new file (or a dangling link's target)
            t.reason = err == ELOOP ? kLoopReason : ErrnoText(err);
            return t;
        }
        if (S_ISREG(st.st_mode)) {
            t.exists = true;
            return t;
        }
        if (!S_ISLNK(st.st_mode)) {
            t.reason = KindReason(st.st_mode);
            return t;
        }
        std::string link(4096, '\0');
        ssize_t n = ::readlink(t.path.c_str(), link.data(), link.size());
        if (n < 0) {
            t.reason = ErrnoText(errno);
            return t;
        }
        if (static_cast<size_t>(n) >= link.size()) {
            t.reason = ErrnoText(ENAMETOOLONG);
            return t;
        }
        link.resize(static_cast<size_t>(n));
        t.path = link.front() == '/' ? link : Join(FolderOf(t.path), link);
    }
    t.reason = kLoopReason;
    return t;
}

std::mutex& TempNameMutex() {
    static std::mutex m;
    return m;
}
std::deque<std::string>& QueuedTempNames() {
    static std::deque<std::string> q;
    return q;
}

// Random, so no one can plant a link at the name in advance; O_EXCL and O_NOFOLLOW cover the rest.
std::string NextTempName(const std::string& leaf) {
    {
        std::lock_guard lock(TempNameMutex());
        auto& q = QueuedTempNames();
        if (!q.empty()) {
            std::string name = std::move(q.front());
            q.pop_front();
            return name;
        }
    }
    uint64_t r = 0;
    if (::getrandom(&r, sizeof r, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof r)) {
        static std::atomic<uint64_t> counter{0};
        auto now = static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
        r = now ^ (static_cast<uint64_t>(::getpid()) << 32) ^ (++counter * 0x9E3779B97F4A7C15ull);
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(r));
    return leaf + ".tmp-" + hex;
}

bool WriteAll(int fd, std::string_view bytes) {
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + off, bytes.size() - off);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        if (n == 0) {
            errno = EIO;
            return false;
        }
        off += static_cast<size_t>(n);
    }
    return true;
}
} // namespace

void QueueTempNamesForTesting(std::vector<std::string> names) {
    std::lock_guard lock(TempNameMutex());
    QueuedTempNames().assign(std::make_move_iterator(names.begin()), std::make_move_iterator(names.end()));
}

bool WriteFileAtomic(const std::string& path, std::string_view bytes, std::string* error) {
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    Target target = ResolveTarget(path);
    if (!target.reason.empty()) return fail(target.reason);
    const std::string folder = FolderOf(target.path);
    const std::string leaf = LeafOf(target.path);

    std::string tmp;
    int fd = -1;
    for (int attempt = 0; attempt < 64 && fd < 0; ++attempt) {
        tmp = Join(folder, NextTempName(leaf));
        fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
        if (fd < 0 && errno != EEXIST) return fail("cannot create a temporary file: " + ErrnoText(errno));
    }
    if (fd < 0) return fail("cannot create a temporary file: " + ErrnoText(EEXIST));

    auto abandon = [&](const char* step) {
        std::string why = std::string(step) + ": " + ErrnoText(errno);
        if (fd >= 0) ::close(fd);
        ::unlink(tmp.c_str());
        return fail(why);
    };
    if (!WriteAll(fd, bytes)) return abandon("cannot write");
    if (::fsync(fd) != 0) return abandon("cannot flush to disk");
    int closed = ::close(fd);
    fd = -1;
    if (closed != 0) return abandon("cannot write");

    // Something may have taken the file's place while we wrote; never rename over it.
    struct stat st {};
    if (::lstat(target.path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        ::unlink(tmp.c_str());
        return fail(S_ISLNK(st.st_mode) ? std::string("replaced by a symbolic link while writing")
                                        : KindReason(st.st_mode));
    }
    if (::rename(tmp.c_str(), target.path.c_str()) != 0) return abandon("cannot replace the file");
    // Make the rename itself durable.
    SyncFolder(folder);
    return true;
}

FileReadResult ReadRegularFile(const std::string& path, size_t maxBytes) {
    FileReadResult r;
    auto refuse = [&](FileReadStatus status, std::string why) {
        r.status = status;
        r.error = std::move(why);
        return r;
    };
    auto fromErrno = [&](int err) {
        switch (err) {
        case ENOENT:
        case ENOTDIR:
            return refuse(FileReadStatus::Missing, ErrnoText(err));
        case EACCES:
        case EPERM:
            return refuse(FileReadStatus::Denied, ErrnoText(err));
        case ELOOP:
            return refuse(FileReadStatus::NotRegular, kLoopReason);
        case ENXIO: // a socket
            return refuse(FileReadStatus::NotRegular, "not a regular file");
        default:
            return refuse(FileReadStatus::Failed, ErrnoText(err));
        }
    };
    // Look before opening: opening a device can have effects of its own.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return fromErrno(errno);
    if (!S_ISREG(st.st_mode)) return refuse(FileReadStatus::NotRegular, KindReason(st.st_mode));

    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return fromErrno(errno);
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // What was opened is what counts: the path may have been swapped since the look.
    if (::fstat(fd, &st) != 0) return fromErrno(errno);
    if (!S_ISREG(st.st_mode)) return refuse(FileReadStatus::NotRegular, KindReason(st.st_mode));
    auto tooLarge = [&] {
        return refuse(FileReadStatus::TooLarge,
                      "larger than the limit of " + std::to_string(maxBytes) + " bytes");
    };
    if (st.st_size < 0 || static_cast<uint64_t>(st.st_size) > maxBytes) return tooLarge();

    std::string bytes;
    bytes.resize(static_cast<size_t>(st.st_size));
    size_t got = 0;
    // The size is only a hint (the file may grow, /proc says 0): read to the end, within the cap.
    for (;;) {
        if (got == bytes.size()) {
            if (got > maxBytes) return tooLarge();
            bytes.resize(got + std::min<size_t>(std::max<size_t>(got, 4096), maxBytes + 1 - got));
        }
        ssize_t n = ::read(fd, bytes.data() + got, bytes.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            return refuse(FileReadStatus::Failed, ErrnoText(errno));
        }
        if (n == 0) break;
        got += static_cast<size_t>(n);
    }
    if (got > maxBytes) return tooLarge();
    bytes.resize(got);
    r.status = FileReadStatus::Ok;
    r.bytes = std::move(bytes);
    return r;
}

bool ReadFileBytes(const std::string& path, std::string& out, size_t maxBytes) {
    auto r = ReadRegularFile(path, maxBytes);
    if (!r.ok()) return false;
    out = std::move(r.bytes);
    return true;
}

std::optional<std::string> KeepFileAside(const std::string& path, std::string_view suffix) {
    return KeepFileAside(path, suffix, nullptr);
}

std::optional<std::string> KeepFileAside(const std::string& path, std::string_view suffix,
                                         std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<std::string> {
        if (error) *error = why;
        return std::nullopt;
    };
    // The bytes live in the file at the end of any links: that file is what must survive.
    Target target = ResolveTarget(path);
    if (!target.reason.empty()) return fail(target.reason);
    if (!target.exists) return fail(ErrnoText(ENOENT));

    const std::string base = path + std::string(suffix);
    int linkErr = 0;
    for (int n = 1; n < 100000; ++n) {
        std::string aside = base + std::to_string(n);
        if (::link(target.path.c_str(), aside.c_str()) == 0) {
            SyncFolder(FolderOf(aside));
            return aside;
        }
        if (errno == EEXIST) continue;
        linkErr = errno;
        break;
    }
    switch (linkErr) {
    case 0:
        return fail("no free name");
    case EPERM:
    case EXDEV:
    case EMLINK:
    case ENOTSUP:
    case ENOSYS:
        break; // no hard link here: move the file instead
    default:
        return fail(ErrnoText(linkErr));
    }

    // Renamed within its own folder (a rename cannot cross file systems); the name that follows
    // the final file, so a linked path keeps its link and the next write recreates the target.
    const std::string renameBase = target.path + std::string(suffix);
    for (int n = 1; n < 100000; ++n) {
        std::string aside = renameBase + std::to_string(n);
        if (::renameat2(AT_FDCWD, target.path.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE) == 0) {
            SyncFolder(FolderOf(aside));
            return aside;
        }
        if (errno == EEXIST) continue;
        if (errno != EINVAL && errno != ENOSYS) return fail(ErrnoText(errno));
        // No RENAME_NOREPLACE on this file system: look first, then rename.
        struct stat st {};
        if (::lstat(aside.c_str(), &st) == 0) continue;
        if (errno != ENOENT) return fail(ErrnoText(errno));
        if (::rename(target.path.c_str(), aside.c_str()) != 0) return fail(ErrnoText(errno));
        SyncFolder(FolderOf(aside));
        return aside;
    }
    return fail("no free name");
}
