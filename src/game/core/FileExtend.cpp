/*
 * Fetches files over the network into the data folder, and loads bytes, audio and pictures from a
 * cache file, an address or the built-in resources. The routines send a WebRequest, wait for it
 * across frames and report a value with a FileStatus through a callback. DODownload alone writes
 * to disk and uses the shared `request` slot, so a new file download displaces the one before it.
 * The other loaders keep their request in their own frame and can overlap. Transfers need Awake to
 * have hooked the network into the engine, because nothing advances them otherwise.
 */
#include "game/core/FileExtend.h"

#include <algorithm>
#include <filesystem>

#include "engine/loop/Engine.h"
#include "engine/platform/AtomicFile.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Wait.h"
#include "engine/text/Format.h"
#include "engine/time/FrameClock.h"
#include "engine/time/Time.h"
#include "game/core/FileUtils.h"

namespace fs = std::filesystem;

namespace {
// Stops a transfer whose routine ends early (stopped, or its object destroyed), so that nothing
// keeps downloading with nobody to hear the answer.
struct AbortOnExit {
    // Shared ownership keeps the transfer reachable here even after the static `request` slot has
    // been reset or given to a newer download.
    std::shared_ptr<WebRequest> request;
    ~AbortOnExit() {
        // Destroying a suspended routine destroys its locals, which is how this runs on an early
        // stop. After a normal finish isDone is true and nothing is aborted.
        if (request && !request->isDone()) request->Abort();
    }
};

// The path is empty when the caller named no cache file, so there is nothing to delete then.
void DeleteCache(const std::string& cachePath, bool deleteIfError) {
    if (deleteIfError && !cachePath.empty()) FileExtend::DeleteFile(cachePath);
}

} // namespace

// Candidate endings that LoadResource hands to Resources::Resolve along with the name. A kind
// without a loader gets an empty list.
std::vector<std::string> FileExtend::ExtensionsOf(ResourceKind kind) {
    switch (kind) {
    case ResourceKind::Text:
    case ResourceKind::Bytes:
        return {".txt", ".json", ".bytes", ".csv", ".xml", ".yaml", ".html", ".htm", ".fnt", ""};
    case ResourceKind::Audio:
        return {".ogg", ".wav", ".mp3", ".flac"};
    case ResourceKind::Texture:
        return {".png", ".jpg", ".jpeg", ".svg", ".bmp", ".gif", ".tga"};
    default:
        return {};
    }
}

void FileExtend::Awake() {
    RegisterInstance();
    // Downloads move on only while the network is pumped each frame.
    if (Engine* engine = Engine::Current()) InstallNet(*engine);
    // A download killed with the game leaves its part file; nothing will finish it.
    WebRequest::SweepStaleParts(Application::persistentDataPath());
}

bool FileExtend::IsSafeFileName(std::string_view fileName) {
    // A leading "/" matters because joining an absolute path onto the data folder with fs::path
    // discards the folder. An embedded NUL would cut the name short in system calls that take C
    // strings, so the name opened would differ from the one checked.
    if (fileName.empty() || fileName.front() == '/' || fileName.find('\0') != std::string_view::npos)
        return false;
    fs::path p{std::string(fileName)};
    // Compares whole path components, not substrings: "a/../b.txt" is refused while "a..b.txt"
    // passes.
    return std::none_of(p.begin(), p.end(), [](const fs::path& part) { return part == ".."; });
}

// `operation` serves only the log line. Callers must still report their own failure when this
// returns false.
bool FileExtend::CheckFileName(std::string_view operation, std::string_view fileName) {
    if (IsSafeFileName(fileName)) return true;
    Log::Error("[FileHelper] " + std::string(operation) + ": refused file name \"" + std::string(fileName) +
               "\": it must name a file inside the data folder");
    return false;
}

std::string FileExtend::FileNameToPath(std::string_view fileName) {
    // An empty name skips the check and yields the data folder itself with a trailing separator.
    // Callers that need a real file therefore run CheckFileName first.
    if (!fileName.empty() && !CheckFileName("FileNameToPath", fileName)) return "";
    return (fs::path(Application::persistentDataPath()) / std::string(fileName)).string();
}

// The error_code overload keeps a failed query from throwing; it just counts as no file. Folders
// give false, and a symbolic link is judged by its target.
bool FileExtend::IsFile(const std::string& path) {
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

void FileExtend::DeleteFile(const std::string& path) {
    std::error_code ec;
    // symlink_status looks at the link and not its target, so deleting a link removes the link
    // alone. A missing path or a failed query returns without a log line.
    auto status = fs::symlink_status(path, ec);
    if (ec || !fs::exists(status)) return;
    // fs::remove would also delete an empty folder, hence the explicit refusal.
    if (fs::is_directory(status)) {
        Log::Error("[WWWWHeper] + Delete: " + path + " is a folder, not a file");
        return;
    }
    // remove returns false without an error when the file vanished after the status query; that is
    // not logged.
    if (!fs::remove(path, ec) && ec) Log::Error("[WWWWHeper] + Delete: " + ec.message());
}

void FileExtend::DeleteData(std::string_view fileName) {
    // Also stops an empty name, which FileNameToPath would turn into the data folder.
    if (!CheckFileName("DeleteData", fileName)) return;
    DeleteFile(FileNameToPath(fileName));
}

std::string FileExtend::NetworkType() {
    network = Application::internetReachability();
    switch (network) {
    case NetworkReachability::ReachableViaCarrierDataNetwork:
        return "Mobile";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
        return "Wifi";
    // Covers NotReachable as well as values without a case of their own.
    default:
        return "Unknow";
    }
}

// The stall timer adds the frames' durations, so it stands still while the game is paused. A
// frame counts no more than the real time it took: a manual clock must not outrun the network.
Routine FileExtend::WaitStalled(std::shared_ptr<WebRequest> watched, float timeOut, bool& timedOut) {
    // The flag lives in the caller's frame, which stays alive because the caller awaits this
    // routine. It is the only sign that tells a stall from a finished request.
    timedOut = false;
    // Starting values that a real reading should not match, so the first pass takes the reset
    // branch and the stall count begins at 0.
    float lastProgress = -1;
    uint64_t lastBytes = UINT64_MAX;
    double stalled = 0;
    double before = WallSeconds();
    while (!watched->isDone()) {
        double now = WallSeconds();
        // With 0.5 s of real time and a frame duration of 0.1 s this adds 0.1; with 0.016 s real
        // and 0.033 s of frame time it adds 0.016. A paused frame with duration 0 adds nothing.
        stalled += std::clamp<double>(now - before, 0.0, Time::deltaTime());
        before = now;
        float progress = watched->downloadProgress();
        uint64_t bytes = watched->downloadedBytes();
        // Either figure moving counts as progress, so a transfer whose progress value stands still
        // is kept alive by arriving bytes. The limit is on silence, not on total time.
        if (progress != lastProgress || bytes != lastBytes) {
            lastProgress = progress;
            lastBytes = bytes;
            stalled = 0;
        }
        if (stalled >= timeOut) {
            timedOut = true;
            co_return;
        }
        // Not raised once isDone is true, so listeners can't rely on a final 1. The event is
        // shared by file, audio and texture transfers and doesn't say which one it belongs to.
        OnProcessChanged.Invoke(lastProgress);
        co_await Wait::NextFrame();
    }
}

void FileExtend::ReleaseDownload(const std::shared_ptr<WebRequest>& download) {
    download->Abort();
    // A newer download may already occupy the slot; clearing it unconditionally would put that one
    // out of AbortDownload's reach.
    if (request == download) request.reset();
}

void FileExtend::FailDownloadedFile(const std::string& fileName) {
    Log::Error("[FileHelper] DOGet: " + fileName + " is missing after its download");
}

void FileExtend::AbortDownload() {
    try {
        if (request && !request->isDone()) {
            request->Abort();
            Log::Info("[FileHelper] AbortDownload");
        }
        // Drops only the slot's reference. The routine that started the transfer holds its own and
        // still sees it end.
        request.reset();
    } catch (const std::exception& e) {
        Log::Error(std::string("[FileHelper] AbortDownload: ") + e.what() + "\n");
    }
}

Routine FileExtend::DODownload(ResultCallback<std::string> result, std::string fileName, std::string url,
                               float timeOut) {
    if (!CheckFileName("DODownloadFile", fileName)) {
        Report(result, {}, FileStatus::Fail);
        co_return;
    }
    std::string path = FileNameToPath(fileName);
    // Checked before AbortDownload, so a request for a file already on disk leaves a running
    // transfer alone.
    if (IsFile(path)) {
        Report(result, path, FileStatus::Success);
        co_return;
    }
    // From here on the previous download is gone, even if the empty address below makes this call
    // fail.
    AbortDownload();
    if (url.empty()) {
        Log::Error("[FileHelper] DODownloadFile: url is Null or empty");
        Report(result, {}, FileStatus::Fail);
        co_return;
    }
    Log::Info("[FileHelper] DODownloadFile->url: " + url);
    auto download = WebRequest::GetToFile(url, path);
    // Published before Send so that AbortDownload can reach the transfer from its start.
    request = download;
    AbortOnExit guard{download};
    // A request that can't even start is reported as Exception, while one that starts and then
    // breaks is reported as Fail.
    if (!download->Send()) {
        Log::Error("[FileHelper] DODownloadFile -> FetchJob: " + download->error());
        ReleaseDownload(download);
        Report(result, {}, FileStatus::Exception);
        co_return;
    }
    bool timedOut = false;
    co_await WaitStalled(download, timeOut, timedOut);
    if (timedOut) {
        Log::Error("[FileHelper] DODownloadFile -> TimeOut: " + path);
        // Releasing before Report means the callback runs with this transfer stopped and the slot
        // no longer holding it.
        ReleaseDownload(download);
        Report(result, {}, FileStatus::TimeOut);
        co_return;
    }
    // An aborted transfer doesn't pass this test and ends in the Fail branch below. After a
    // success the slot keeps the finished request until the next AbortDownload drops it.
    if (download->result() == WebRequestResult::Success && download->error().empty()) {
        Log::Info("Successfully downloaded and saved to " + path + "\n url: " + url);
        Report(result, path, FileStatus::Success);
        co_return;
    }
    Log::Error("[FileHelper] DODownloadFile -> request error: " + download->error() + " " + url);
    ReleaseDownload(download);
    Report(result, {}, FileStatus::Fail);
}

Routine FileExtend::DOLoadBytes(ResultCallback<Bytes> result, std::string url, std::string fileName,
                                bool deleteIfError) {
    if (url.empty()) {
        Log::Error("[FileHelper] DOLoadBytes: url is Null or empty");
        Report(result, {}, FileStatus::Fail);
        co_return;
    }
    // An empty name is allowed here and means that no cache file is involved.
    if (!fileName.empty() && !CheckFileName("DOLoadBytes", fileName)) {
        Report(result, {}, FileStatus::Fail);
        co_return;
    }
    Log::Info("[FileHelper] DOLoadBytes: " + url);
    std::string cache = fileName.empty() ? std::string() : FileNameToPath(fileName);
    // The cache file wins over the address when it exists. DOGet passes the local path as `url`,
    // relying on this branch to turn it into a file address. A body fetched from `url` is not
    // written to the cache here.
    auto get = WebRequest::Get(IsFile(cache) ? WebRequest::FileUrl(cache) : url);
    AbortOnExit guard{get};
    get->Send();
    // Waits for the request itself with no stall limit, unlike the audio and texture loaders.
    co_await *get;
    bool ok = get->result() == WebRequestResult::Success && get->error().empty();
    if (ok && !get->data().empty()) {
        Log::Info("[FileHelper] DOLoadBytes DONE " + url);
        Report(result, get->TakeData(), FileStatus::Success);
        co_return;
    }
    Log::Error("[FileHelper] DOLoadBytes FAIL: " + get->error() + "\n" + url);
    // Removing the cache file lets a later DOGet download it again instead of failing on the same
    // content.
    DeleteCache(cache, deleteIfError);
    // A transfer that succeeds with an empty body is NotFound. For example, a cache file of 0
    // bytes gives ok = true, is deleted when deleteIfError is set, and reports NotFound.
    Report(result, {}, ok ? FileStatus::NotFound : FileStatus::Fail);
}

Routine FileExtend::DOLoadAudioClip(ResultCallback<AudioClipPtr> result, std::string url,
                                    std::string fileName, bool deleteIfError) {
    if (url.empty()) {
        Log::Error("[FileHelper] DOLoadAudioClip: url is Null or empty");
        Report(result, nullptr, FileStatus::Fail);
        co_return;
    }
    if (!fileName.empty() && !CheckFileName("DOLoadAudioClip", fileName)) {
        Report(result, nullptr, FileStatus::Fail);
        co_return;
    }
    Log::Info("[FileHelper] DOLoadAudioClip: " + url);
    std::string cache = fileName.empty() ? std::string() : FileNameToPath(fileName);
    auto get = WebRequest::Get(IsFile(cache) ? WebRequest::FileUrl(cache) : url);
    AbortOnExit guard{get};
    get->Send();
    bool timedOut = false;
    // The limit is passed by value, so changing loadTimeOut affects later waits and not this one.
    co_await WaitStalled(get, loadTimeOut, timedOut);
    if (timedOut) {
        Log::Error("[FileHelper] DOLoadAudioClip: " + url + " TimeOut");
        // Aborts now because the guard acts only when the routine ends, which is after the cache
        // deletion and the callback.
        get->Abort();
        DeleteCache(cache, deleteIfError);
        Report(result, nullptr, FileStatus::TimeOut);
        co_return;
    }
    if (get->result() != WebRequestResult::Success || !get->error().empty()) {
        Log::Error("[FileHelper] DOLoadAudioClip: " + get->error() + "\n" + url);
        DeleteCache(cache, deleteIfError);
        Report(result, nullptr, FileStatus::Fail);
        co_return;
    }
    Bytes bytes = get->TakeData();
    // The clip takes its name from the cache file if there is one, else from the address; the name
    // is "" when that last part has no ".".
    std::string name = FileUtils::GetNameByPath(fileName.empty() ? url : fileName);
    AudioClipPtr clip = bytes.empty() ? nullptr : AudioClip::LoadMemory(bytes, name);
    // An undecodable body gives a clip without samples.
    if (!clip || clip->samples() <= 0) {
        Log::Error("[FileHelper] DOLoadAudioClip -> clip null:" + url);
        DeleteCache(cache, deleteIfError);
        Report(result, nullptr, FileStatus::Fail);
        co_return;
    }
    // Even a good clip is reported half a second after decoding.
    co_await Wait::Seconds(0.5);
    // A clip of 59.9 s is rejected and one of exactly 60 s passes. Rejection counts as an error,
    // so the cache file goes too if deleteIfError is set.
    if (clip->samples() <= 0 || clip->length() < 60) {
        Log::Error("[[FileHelper] DOLoadAudioClip -> samples " + std::to_string(clip->samples()) +
                   " length :" + ToString(clip->length(), "") + " " + url);
        DeleteCache(cache, deleteIfError);
        Report(result, nullptr, FileStatus::Fail);
        co_return;
    }
    Report(result, clip, FileStatus::Success);
}

Routine FileExtend::DOLoadTexture(ResultCallback<TexturePtr> result, std::string url) {
    auto get = WebRequest::Get(url);
    AbortOnExit guard{get};
    get->Send();
    bool timedOut = false;
    co_await WaitStalled(get, loadTimeOut, timedOut);
    if (timedOut) {
        Log::Error("[FileHelper] DOLoadTexture: " + url + " TimeOut");
        get->Abort();
        Report(result, nullptr, FileStatus::TimeOut);
        co_return;
    }
    // Holds the transfer error first and is then overwritten by DecodeImage, so the single failure
    // branch below can log either cause.
    std::string why = get->error();
    TexturePtr picture;
    if (get->result() == WebRequestResult::Success && why.empty()) {
        Bytes bytes = get->TakeData();
        picture = DecodeImage(bytes, FileUtils::GetNameByPath(url), &why);
    }
    if (!picture) {
        Log::Error("[FileHelper] DOLoadTexture: " + why + "\n" + url);
        Report(result, nullptr, FileStatus::Fail);
        co_return;
    }
    Log::Info("[FileHelper] DOLoadTexture:  " + url);
    Report(result, picture, FileStatus::Success);
}

Routine FileExtend::DOLoadSprite(std::function<void(SpritePtr)> result, std::string url) {
    TexturePtr picture;
    FileStatus status = FileStatus::Fail;
    // The callback writes to locals by reference. That works because this frame stays suspended,
    // with its locals alive, until the awaited routine ends.
    co_await DOLoadTexture(
        [&picture, &status](TexturePtr p, FileStatus s) {
            picture = std::move(p);
            status = s;
        },
        url);
    SpritePtr sprite;
    if (status == FileStatus::Success && picture) {
        try {
            auto w = static_cast<float>(picture->width), h = static_cast<float>(picture->height);
            // The rectangle spans the whole picture: 640 by 480 pixels gives Rect(0, 0, 640, 480).
            sprite = std::make_shared<ImageSprite>(ImageSprite{picture, Rect(0, 0, w, h), Vector2(0, 0)});
        } catch (const std::exception& e) {
            Log::Error(std::string("DoLoadSprite: ") + e.what());
        }
    }
    // This callback gets no status; an empty pointer is the only sign of failure.
    if (result) result(std::move(sprite));
}

// Built-in resources complete in a later frame, as an asynchronous load does.
Routine FileExtend::LoadResource(ResourceKind kind, std::string fileName, LoadedResource& out) {
    co_await Wait::NextFrame();
    auto path = Resources::Resolve(fileName, ExtensionsOf(kind));
    // Leaving with `found` still false makes DOGetRes report NotFound. The read and decode
    // failures below end the same way, told apart only by their log lines.
    if (!path) co_return;
    // stem drops only the last extension: "ui/a.b.png" gives "a.b", where FileUtils::GetNameByPath
    // would give "a".
    std::string name = fs::path(*path).stem().string();
    if (kind == ResourceKind::Audio) {
        auto clip = AudioClip::Load(*path, name);
        if (clip->samples() <= 0) co_return; // undecodable; already logged
        out.clip = std::move(clip);
        out.found = true;
        co_return;
    }
    std::string data;
    if (!ReadFileBytes(*path, data)) {
        Log::Error("[FileHelper] DOGetRes: cannot read " + *path);
        co_return;
    }
    if (kind == ResourceKind::Texture) {
        std::string why;
        auto* begin = reinterpret_cast<const std::byte*>(data.data());
        out.texture = DecodeImage({begin, data.size()}, name, &why);
        if (!out.texture) {
            Log::Error("[FileHelper] DOGetRes: " + *path + ": " + why);
            co_return;
        }
    } else if (kind == ResourceKind::Bytes) {
        auto* begin = reinterpret_cast<const std::byte*>(data.data());
        out.bytes.assign(begin, begin + data.size());
    } else {
        out.text = std::make_shared<TextAsset>(TextAsset{name, std::move(data)});
    }
    // Set last, after the field for the requested kind is filled, because DOGetRes picks that
    // field as soon as it sees the flag.
    out.found = true;
}
