#pragma once
// A scratch folder private to one fuzzing process, for targets that must hand the game a file
// the way it reads outside bytes. Made under $TMPDIR on first use and removed at exit.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include <unistd.h>

namespace fuzz {

inline const std::filesystem::path& PrivateFolder() {
    static const std::filesystem::path folder = [] {
        std::error_code ec;
        std::filesystem::path base = std::filesystem::temp_directory_path(ec);
        if (ec) base = "/tmp";
        std::string pattern = (base / "starfall-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        return std::filesystem::path(pattern);
    }();
    // Registered after the path exists, so it runs before the path is destroyed.
    static const bool removeAtExit = [] {
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        });
        return true;
    }();
    (void)removeAtExit;
    return folder;
}

// Replaces the file at `relative` inside the private folder with `bytes`; returns its full path.
inline std::string WriteFile(const std::string& relative, std::string_view bytes) {
    std::filesystem::path path = PrivateFolder() / relative;
    std::error_code ec;
    std::filesystem::create_directories(path.parent_path(), ec);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) std::abort(); // a target that cannot write its input tests nothing
    return path.string();
}

} // namespace fuzz
