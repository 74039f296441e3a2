#include "game/data/SaveFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <stdexcept>
#include <vector>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/AtomicFile.h"
#include "engine/time/SystemClock.h"
#include "game/data/GameDataCodec.h"

namespace {

// Paths whose content failed to load this session; they are kept aside before a save.
std::set<std::string>& Unreadable() {
    static std::set<std::string> paths;
    return paths;
}

std::runtime_error SystemError(const std::string& what) {
    return std::runtime_error(what + ": " + std::strerror(errno));
}

class Fd {
  public:
    explicit Fd(int fd) : fd_(fd) {}
    ~Fd() {
        if (fd_ >= 0) ::close(fd_);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return fd_; }

  private:
    int fd_;
};

void SyncFolderOf(const std::string& path) {
    auto dir = std::filesystem::path(path).parent_path();
    Fd d(::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (d.get() >= 0) ::fsync(d.get());
}

std::vector<uint8_t> ReadAll(const std::string& path) {
    // Non-blocking, so that a pipe or device put in place of the file cannot stall the game.
    Fd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (fd.get() < 0) throw SystemError("cannot open");
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0) throw SystemError("cannot stat");
    if (!S_ISREG(st.st_mode)) throw std::runtime_error("not a regular file");
    if (static_cast<uint64_t>(st.st_size) > SaveFile::MaxFileBytes)
        throw std::runtime_error("file too large (" + std::to_string(st.st_size) + " bytes)");
    std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
    size_t off = 0;
    while (off < bytes.size()) {
        ssize_t n = ::read(fd.get(), bytes.data() + off, bytes.size() - off);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) throw SystemError("cannot read");
        if (n == 0) break; // shrank while reading
        off += static_cast<size_t>(n);
    }
    bytes.resize(off);
    return bytes;
}

bool CopyFile(const std::string& from, int to) {
    Fd in(::open(from.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) return false;
    char buffer[64 * 1024];
    for (;;) {
        ssize_t n = ::read(in.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) break;
        for (ssize_t off = 0; off < n;) {
            ssize_t w = ::write(to, buffer + off, static_cast<size_t>(n - off));
            if (w < 0 && errno == EINTR) continue;
            if (w < 0) return false;
            off += w;
        }
    }
    return ::fsync(to) == 0;
}

} // namespace

std::string SaveFile::FileNameToPath(std::string_view fileName) {
    return (std::filesystem::path(Application::persistentDataPath()) / std::string(fileName)).string();
}

GameData SaveFile::ReadFile(const std::string& path) {
    std::vector<uint8_t> bytes = ReadAll(path);
    return GameDataCodec::Decode(bytes);
}

void SaveFile::WriteFile(const std::string& path, const GameData& data) {
    std::vector<uint8_t> bytes = GameDataCodec::Encode(data);
    std::string error;
    if (!WriteFileAtomic(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()),
                         &error))
        throw std::runtime_error(error);
}

std::optional<std::string> SaveFile::KeepAside(const std::string& path) {
    for (int n = 1; n < 10000; ++n) {
        std::string aside = path + ".corrupt-" + std::to_string(n);
        // A hard link keeps the old bytes without a moment in which the save file is missing.
        if (::link(path.c_str(), aside.c_str()) == 0) {
            SyncFolderOf(aside);
            return aside;
        }
        if (errno == EEXIST) continue;
        if (errno == ENOENT) return std::nullopt;
        // No hard links on this file system: copy instead.
        Fd out(::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644));
        if (out.get() < 0) {
            if (errno == EEXIST) continue;
            return std::nullopt;
        }
        if (!CopyFile(path, out.get())) {
            ::unlink(aside.c_str());
            return std::nullopt;
        }
        SyncFolderOf(aside);
        return aside;
    }
    return std::nullopt;
}

bool SaveFile::SaveData(std::string_view fileName, const GameData& data) {
    std::string name(fileName);
    std::string path = FileNameToPath(name + ".gd");
    try {
        bool existed = std::filesystem::exists(path);
        if (existed && Unreadable().count(path)) {
            auto aside = KeepAside(path);
            // Never replace bytes we could not read unless a copy of them is safe.
            if (!aside) throw SystemError("cannot keep the unreadable file aside");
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
        Log::Error("[SaveData] Exception: " + name + " " + e.what());
        return false;
    }
}

std::optional<GameData> SaveFile::LoadData(std::string_view fileName) {
    std::string name(fileName);
    std::string path = FileNameToPath(name + ".gd");
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        Log::Warning("[LoadData] Error " + name + " NOT found");
        return std::nullopt;
    }
    try {
        GameData data = ReadFile(path);
        Unreadable().erase(path);
        Log::Info("[LoadData] Done: " + name);
        return data;
    } catch (const std::exception& e) {
        Unreadable().insert(path);
        Log::Error("[LoadData]: Exception: " + name + " " + e.what());
        return std::nullopt;
    }
}

void SaveFile::ForgetUnreadable() {
    Unreadable().clear();
}
