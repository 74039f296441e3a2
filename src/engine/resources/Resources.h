#pragma once
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

// Assets by path without extension. The authored folder (assets/) is searched first, then the
// build tree's generated resources (sounds, music).
class Resources {
  public:
    static void SetSearchPaths(std::vector<std::string> roots);
    static const std::vector<std::string>& SearchPaths();
    static std::string AssetsPath(); // the first search path

    // Full path of the first file matching `path` with any of `extensions` (".json", ".png"...).
    static std::optional<std::string> Resolve(std::string_view path,
                                              const std::vector<std::string>& extensions);
    static std::optional<std::string> LoadText(std::string_view path);
    // Parsed JSON; a broken file logs one error naming it and gives nullopt.
    static std::optional<nlohmann::json> LoadJson(std::string_view path);
    // Texts under a folder ("Sounds", "lang"), as (name without extension, full path), sorted by name.
    static std::vector<std::pair<std::string, std::string>>
    ListFolder(std::string_view folder, const std::vector<std::string>& extensions);

    // Completes in a later frame, as an asynchronous load does.
    struct TextRequest {
        bool isDone = false;
        std::optional<std::string> text;
    };
    static std::shared_ptr<TextRequest> LoadTextAsync(std::string_view path);
    static void ProcessPending();
};
