/*
 * Turns asset paths without extension into files on disk and reads them as text or JSON. Lookups
 * walk one shared, ordered list of root folders, so an earlier root hides a file of the same name
 * in a later one. Resolve finds the file, LoadText reads it and LoadJson parses what LoadText
 * returns. An absent path gives nullopt without a log line, while an unreadable or broken file is
 * logged. Asynchronous requests wait in a second shared list until calls to ProcessPending load
 * them.
 */
#include "engine/resources/Resources.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

#ifndef STARFALL_SOURCE_ASSETS
#define STARFALL_SOURCE_ASSETS "assets"
#endif
#ifndef STARFALL_BUILD_RESOURCES
#define STARFALL_BUILD_RESOURCES "resources"
#endif
#ifndef STARFALL_INSTALLED_ASSETS
#define STARFALL_INSTALLED_ASSETS "../share/starfall-shuffle"
#endif

namespace fs = std::filesystem;

namespace {
std::vector<std::string>& Roots() {
    // An installed game keeps its assets and sounds in one folder beside its executable's
    // (games/starfall, share/starfall-shuffle), so it runs from any prefix; a game in its build
    // folder has none there and reads the source tree and the build tree.
    static std::vector<std::string> r = [] {
        std::error_code ec;
        fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        if (!ec) {
            // Relative to the executable's folder: /opt/games/starfall joined with
            // ../share/starfall-shuffle gives /opt/share/starfall-shuffle.
            fs::path shared = (exe.parent_path() / STARFALL_INSTALLED_ASSETS).lexically_normal();
            if (fs::is_directory(shared / "data", ec)) return std::vector<std::string>{shared.string()};
        }
        return std::vector<std::string>{STARFALL_SOURCE_ASSETS, STARFALL_BUILD_RESOURCES};
    }();
    return r;
}
struct PendingText {
    std::string path;
    std::shared_ptr<Resources::TextRequest> req;
    int framesLeft;
};
std::vector<PendingText>& Pending() {
    static std::vector<PendingText> p;
    return p;
}
bool SafeRelative(std::string_view path) {
    if (path.empty() || path.front() == '/') return false;
    fs::path p(path);
    // Whole path parts are compared, so "a/../b" is refused while "a..b" passes.
    for (auto& part : p)
        if (part == "..") return false;
    return true;
}
} // namespace

void Resources::SetSearchPaths(std::vector<std::string> roots) {
    Roots() = std::move(roots);
}
const std::vector<std::string>& Resources::SearchPaths() {
    return Roots();
}
std::string Resources::AssetsPath() {
    // The list is empty only after SetSearchPaths was given an empty one.
    return Roots().empty() ? std::string("assets") : Roots().front();
}

std::optional<std::string> Resources::Resolve(std::string_view path,
                                              const std::vector<std::string>& extensions) {
    if (!SafeRelative(path)) return std::nullopt;
    for (auto& root : Roots()) {
        // Root order outranks extension order: a .txt in the first root wins over a .json in the
        // second.
        for (auto& ext : extensions) {
            fs::path candidate = fs::path(root) / (std::string(path) + ext);
            std::error_code ec;
            if (fs::is_regular_file(candidate, ec)) return candidate.string();
        }
    }
    return std::nullopt;
}

std::optional<std::string> Resources::LoadText(std::string_view path) {
    // The empty extension comes last, so a full name works too: "notes.md" is tried as
    // notes.md.json, notes.md.txt, then notes.md.
    auto full = Resolve(path, {".json", ".txt", ""});
    if (!full) return std::nullopt;
    std::string bytes;
    if (!ReadFileBytes(*full, bytes)) {
        Log::Error("[Resources] cannot read " + *full);
        return std::nullopt;
    }
    return bytes;
}

std::optional<nlohmann::json> Resources::LoadJson(std::string_view path) {
    auto text = LoadText(path);
    if (!text) return std::nullopt;
    // With exceptions turned off by the last argument, a syntax error comes back as a discarded
    // value.
    auto j = nlohmann::json::parse(*text, nullptr, false);
    if (j.is_discarded()) {
        Log::Error("[Resources] broken JSON in " + std::string(path));
        return std::nullopt;
    }
    return j;
}

std::vector<std::pair<std::string, std::string>>
Resources::ListFolder(std::string_view folder, const std::vector<std::string>& extensions) {
    std::vector<std::pair<std::string, std::string>> out;
    if (!SafeRelative(folder)) return out;
    for (auto& root : Roots()) {
        std::error_code ec;
        fs::path dir = fs::path(root) / folder;
        if (!fs::is_directory(dir, ec)) continue;
        for (auto& entry : fs::directory_iterator(dir, ec)) {
            if (!entry.is_regular_file()) continue;
            // The extension keeps its dot, so callers must pass ".png", not "png".
            auto ext = entry.path().extension().string();
            if (std::find(extensions.begin(), extensions.end(), ext) == extensions.end()) continue;
            auto stem = entry.path().stem().string();
            // The first file with a given stem wins, across roots and also within one folder,
            // where the iteration order is unspecified.
            if (std::none_of(out.begin(), out.end(), [&](auto& p) { return p.first == stem; }))
                out.emplace_back(stem, entry.path().string());
        }
    }
    std::sort(out.begin(), out.end());
    return out;
}

std::shared_ptr<Resources::TextRequest> Resources::LoadTextAsync(std::string_view path) {
    auto req = std::make_shared<TextRequest>();
    // The 1 makes the first ProcessPending only count down; the second one loads.
    Pending().push_back({std::string(path), req, 1});
    return req;
}

void Resources::ProcessPending() {
    auto& p = Pending();
    for (auto& item : p) {
        if (item.framesLeft-- > 0) continue;
        item.req->text = LoadText(item.path);
        // Set for a failed load too, so a caller must still check whether text holds a value.
        item.req->isDone = true;
    }
    // The list drops only its own share; a caller's pointer keeps the result alive.
    p.erase(std::remove_if(p.begin(), p.end(), [](auto& i) { return i.req->isDone; }), p.end());
}
