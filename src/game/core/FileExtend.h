#pragma once
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/core/Event.h"
#include "engine/core/Log.h"
#include "engine/net/ImageDecode.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/Application.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/FileStatus.h"
#include "game/core/SingleInstance.h"

// A text file from the built-in resources.
struct TextAsset {
    std::string name;
    std::string text;
};

// Files of the data folder, built-in resources and downloads with a cache on disk. A component
// only so that Get can start routines on it; every operation is class-level. Each routine ends
// by calling its result callback exactly once (none when the callback is empty); "none" is the
// empty value of the result type.
//
// File names are relative to the data folder: an empty name, an absolute path or one with ".."
// is refused with Fail and an error line.
class FileExtend : public Component, public SingleInstance<FileExtend> {
  public:
    using Bytes = std::vector<std::byte>;
    using AudioClipPtr = std::shared_ptr<AudioClip>;
    // Pictures stay decoded in memory until the renderer takes them as textures.
    using TexturePtr = std::shared_ptr<DecodedImage>;
    using SpritePtr = std::shared_ptr<ImageSprite>;
    using TextAssetPtr = std::shared_ptr<TextAsset>;
    template <class T> using ResultCallback = std::function<void(T, FileStatus)>;

    // The current file download of DODownload; one for the whole process.
    static inline std::shared_ptr<WebRequest> request;
    // Last reachability read by NetworkType.
    static inline NetworkReachability network = NetworkReachability::NotReachable;
    // Download progress 0..1, once per frame while a watched request is in flight.
    static inline Event<float> OnProcessChanged;
    // Stall time-out of DOLoadTexture and DOLoadAudioClip, in seconds.
    static inline float loadTimeOut = 5.0f;

    void Awake() override;

    // The data folder joined with `fileName`; "" (with an error line) for a refused name.
    static std::string FileNameToPath(std::string_view fileName);
    static bool IsSafeFileName(std::string_view fileName);
    // Deletes the file at `path` when it exists.
    static void DeleteFile(const std::string& path);
    // Deletes the file `fileName` of the data folder.
    static void DeleteData(std::string_view fileName);
    // "Mobile", "Wifi" or "Unknow"; stores the reachability in `network`.
    static std::string NetworkType();

    // DOGetRes when `url` is empty, else DOGet, started on `instance`; nothing without one.
    template <class T> static void Get(ResultCallback<T> result, std::string fileName, std::string url);
    // The cached file `fileName`, downloaded from `url` first when absent, loaded as T
    // (Bytes or AudioClipPtr).
    template <class T> static Routine DOGet(ResultCallback<T> result, std::string fileName, std::string url);
    // A built-in resource by path without extension: TextAssetPtr, Bytes, AudioClipPtr or TexturePtr.
    template <class T> static Routine DOGetRes(ResultCallback<T> result, std::string fileName);
    // Downloads `url` into the data folder as `fileName` and reports its path; an existing file
    // is reported at once. `timeOut`: seconds without progress before giving up.
    static Routine DODownload(ResultCallback<std::string> result, std::string fileName, std::string url,
                              float timeOut);
    // A JSON document read into a T: a record with FromJson(const nlohmann::json&), or any type
    // nlohmann::json converts to.
    template <class T> static Routine DODownloadJson(ResultCallback<T> result, std::string url);
    template <class T>
    static Routine DOLoad(ResultCallback<T> result, std::string url, std::string fileName, float timeOut,
                          bool deleteIfError);
    static Routine DOLoadTexture(ResultCallback<TexturePtr> result, std::string url);
    // The whole picture as a sprite, pivot at its lower-left corner; none on failure.
    static Routine DOLoadSprite(std::function<void(SpritePtr)> result, std::string url);
    // At least 60 seconds of audio, from the cache file `fileName` when present.
    static Routine DOLoadAudioClip(ResultCallback<AudioClipPtr> result, std::string url, std::string fileName,
                                   bool deleteIfError);
    static Routine DOLoadBytes(ResultCallback<Bytes> result, std::string url, std::string fileName,
                               bool deleteIfError);
    // Aborts the current file download; its routine then reports Fail.
    static void AbortDownload();

  private:
    enum class ResourceKind { None, Text, Bytes, Audio, Texture };
    struct LoadedResource {
        bool found = false;
        TextAssetPtr text;
        Bytes bytes;
        AudioClipPtr clip;
        TexturePtr texture;
    };

    template <class T>
    static void Report(const ResultCallback<T>& result, std::type_identity_t<T> value, FileStatus status) {
        if (result) result(std::move(value), status);
    }
    template <class T> static constexpr ResourceKind KindOf() {
        if constexpr (std::is_same_v<T, TextAssetPtr>)
            return ResourceKind::Text;
        else if constexpr (std::is_same_v<T, Bytes>)
            return ResourceKind::Bytes;
        else if constexpr (std::is_same_v<T, AudioClipPtr>)
            return ResourceKind::Audio;
        else if constexpr (std::is_same_v<T, TexturePtr>)
            return ResourceKind::Texture;
        else
            return ResourceKind::None;
    }
    template <class T> static T Pick(LoadedResource& r) {
        if constexpr (std::is_same_v<T, TextAssetPtr>)
            return r.text;
        else if constexpr (std::is_same_v<T, Bytes>)
            return std::move(r.bytes);
        else if constexpr (std::is_same_v<T, AudioClipPtr>)
            return r.clip;
        else
            return r.texture;
    }
    template <class T> static bool ReadJson(const std::string& text, T& out, std::string& why);

    static std::vector<std::string> ExtensionsOf(ResourceKind kind);
    static bool CheckFileName(std::string_view operation, std::string_view fileName);
    static bool IsFile(const std::string& path);
    static Routine LoadResource(ResourceKind kind, std::string fileName, LoadedResource& out);
    static Routine WaitStalled(std::shared_ptr<WebRequest> request, float timeOut, bool& timedOut);
    static void ReleaseDownload(const std::shared_ptr<WebRequest>& download);
    static void FailDownloadedFile(const std::string& fileName);
};

template <class T> void FileExtend::Get(ResultCallback<T> result, std::string fileName, std::string url) {
    FileExtend* self = instance.get();
    if (!self) return;
    if (url.empty())
        self->StartRoutine(DOGetRes<T>(std::move(result), std::move(fileName)));
    else
        self->StartRoutine(DOGet<T>(std::move(result), std::move(fileName), std::move(url)));
}

template <class T>
Routine FileExtend::DOGet(ResultCallback<T> result, std::string fileName, std::string url) {
    if (!CheckFileName("DOGet", fileName)) {
        Report(result, T{}, FileStatus::Fail);
        co_return;
    }
    std::string path = FileNameToPath(fileName);
    if (!IsFile(path)) {
        Log::Info("[FileHelper] DOGet: fileName is not exit -> download");
        std::string downloaded;
        FileStatus status = FileStatus::Fail;
        co_await DODownload(
            [&downloaded, &status](std::string p, FileStatus s) {
                downloaded = std::move(p);
                status = s;
            },
            fileName, url, 10);
        if (downloaded.empty()) {
            Report(result, T{}, status);
            co_return;
        }
    } else {
        Log::Info("[FileHelper] DOGet: " + fileName + " is exit -> load");
    }
    if (!IsFile(path)) {
        // Gone between the download and the load: still answer once.
        FailDownloadedFile(fileName);
        Report(result, T{}, FileStatus::Fail);
        co_return;
    }
    co_await DOLoad<T>(std::move(result), path, fileName, 10, true);
}

template <class T>
Routine FileExtend::DOLoad(ResultCallback<T> result, std::string url, std::string fileName, float, bool) {
    // Errors always delete the cache file, whatever the caller asked.
    if constexpr (std::is_same_v<T, Bytes>)
        co_await DOLoadBytes(std::move(result), std::move(url), std::move(fileName), true);
    else if constexpr (std::is_same_v<T, AudioClipPtr>)
        co_await DOLoadAudioClip(std::move(result), std::move(url), std::move(fileName), true);
    else
        Report(result, T{}, FileStatus::Fail);
}

template <class T> Routine FileExtend::DOGetRes(ResultCallback<T> result, std::string fileName) {
    constexpr ResourceKind kind = KindOf<T>();
    if constexpr (kind == ResourceKind::None) {
        Log::Error("[FileHelper] DOGetRes: no loader for the type asked for " + fileName);
        Report(result, T{}, FileStatus::Fail);
    } else {
        LoadedResource loaded;
        co_await LoadResource(kind, std::move(fileName), loaded);
        if (!loaded.found)
            Report(result, T{}, FileStatus::NotFound);
        else
            Report(result, Pick<T>(loaded), FileStatus::Success);
    }
}

template <class T> bool FileExtend::ReadJson(const std::string& text, T& out, std::string& why) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded()) {
        why = "the body is not a JSON document";
        return false;
    }
    try {
        if constexpr (requires { out.FromJson(j); }) {
            if (!j.is_object()) {
                why = "the body is not a JSON object";
                return false;
            }
            out.FromJson(j);
        } else {
            out = j.template get<T>();
        }
    } catch (const std::exception& e) {
        why = e.what();
        return false;
    }
    return true;
}

template <class T> Routine FileExtend::DODownloadJson(ResultCallback<T> result, std::string url) {
    auto get = WebRequest::Get(url);
    get->Send();
    co_await *get;
    std::string why;
    T value{};
    if (get->result() != WebRequestResult::Success || !get->error().empty())
        why = get->error() + " " + url;
    else if (get->data().empty())
        why = "empty response from " + url;
    else if (!ReadJson(get->text(), value, why))
        why += " " + url;
    if (!why.empty()) {
        Log::Error("[FileHelper] DODownloadJson: " + why);
        Report(result, T{}, FileStatus::Fail);
        co_return;
    }
    Report(result, std::move(value), FileStatus::Success);
}
