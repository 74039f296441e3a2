/*
 * Checks how FileExtend turns served, cached or bundled data into bytes, audio clips, textures,
 * sprites and JSON records. The tests feed good, malformed, stalled and absent content to a loader
 * and compare the callback's status and value, and in many cases the log. Network loaders take an
 * address, and some also take a cache name that is tried first. The resource tests write a small
 * assets folder, point the global search paths at it and load by path without extension.
 */
#include "file_fixture.h"

#include "engine/json/Json.h"
#include "engine/resources/Resources.h"

using namespace filetest;
namespace fs = std::filesystem;

namespace {
TEST_F(FileExtendTest, LoadBytesPrefersTheCacheFileAndDropsAnUnusableOne) {
    server.Route("/blob", "from the server");
    server.Route("/empty", "");
    struct Case {
        std::string cached; // content of the cache file; "-" for none
        std::string path;
        FileStatus status;
        std::string value;
        bool cacheLeft;
    };
    // NotFound stands for content that was reached but is empty, from the cache or from the
    // server; Fail stands for an HTTP error.
    const std::vector<Case> cases = {
        {"from the cache", "/blob", FileStatus::Success, "from the cache", true},
        {"-", "/blob", FileStatus::Success, "from the server", false}, // fetched bytes are not cached
        {"", "/blob", FileStatus::NotFound, "", false},                // an empty cache file is dropped
        {"-", "/empty", FileStatus::NotFound, "", false},
        {"-", "/missing", FileStatus::Fail, "", false},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.cached + " " + c.path);
        // All cases share one cache name and the first leaves its file behind, so each case starts
        // by removing it.
        fs::remove(DataPath("blob.bin"));
        if (c.cached != "-") WriteAll(DataPath("blob.bin"), c.cached);
        // The server's count runs on through the loop; the difference gives the requests of this
        // case alone.
        int hitsBefore = server.Hits();
        Outcome<FileExtend::Bytes> got;
        Run(FileExtend::DOLoadBytes(Into(got), server.Url(c.path), "blob.bin", true));
        ASSERT_TRUE(WaitFor(got));
        EXPECT_EQ(got.calls, 1);
        EXPECT_EQ(got.status, c.status);
        EXPECT_EQ(AsText(got.value), c.value);
        EXPECT_EQ(fs::exists(DataPath("blob.bin")), c.cacheLeft);
        // Even the empty cache file prevents a request: that case ends as NotFound although
        // "/blob" would have answered.
        EXPECT_EQ(server.Hits() - hitsBefore, c.cached == "-" ? 1 : 0);
    }
    EXPECT_TRUE(log.Contains("[FileHelper] DOLoadBytes DONE " + server.Url("/blob")));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[FileHelper] DOLoadBytes FAIL: HTTP/1.1 404 Not Found\n" +
                                                  server.Url("/missing")));
}

TEST_F(FileExtendTest, AudioMustDecodeAndLastAMinute) {
    // Lengths on both sides of the one-minute minimum. At 1000 samples a second the 2-second clip
    // has 2000 samples, the figure expected in its log line.
    server.Route("/long.wav", Wav(61));
    server.Route("/short.wav", Wav(2));
    server.Route("/noise.wav", "this is not audio at all");
    // Only 1000 of the clip's 122044 bytes (44 of header, 122000 of samples) are sent, so the
    // header arrives but most of the sound does not.
    server.Route("/stall.wav", HttpTestServer::Response::Stalling(Wav(61), 1000));
    struct Case {
        std::string path;
        FileStatus status;
        std::string line;
    };
    const std::string prefix = "[FileHelper] DOLoadAudioClip";
    const std::vector<Case> cases = {
        {"/long.wav", FileStatus::Success, ""},
        {"/short.wav", FileStatus::Fail,
         "[" + prefix + " -> samples 2000 length :2 " + server.Url("/short.wav")},
        {"/noise.wav", FileStatus::Fail, prefix + " -> clip null:" + server.Url("/noise.wav")},
        {"/stall.wav", FileStatus::TimeOut, prefix + ": " + server.Url("/stall.wav") + " TimeOut"},
        {"/missing.wav", FileStatus::Fail,
         prefix + ": HTTP/1.1 404 Not Found\n" + server.Url("/missing.wav")},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.path);
        log.Clear();
        Outcome<FileExtend::AudioClipPtr> got;
        Run(FileExtend::DOLoadAudioClip(Into(got), server.Url(c.path), "", true));
        ASSERT_TRUE(WaitFor(got));
        EXPECT_EQ(got.calls, 1);
        EXPECT_EQ(got.status, c.status);
        // A clip is handed over exactly when the status is Success; every failure gives null.
        EXPECT_EQ(got.value != nullptr, c.status == FileStatus::Success);
        if (got.value) {
            EXPECT_NEAR(got.value->length(), 61.0f, 1e-3);
        }
        // The successful case has no error line to look for.
        if (!c.line.empty()) {
            EXPECT_TRUE(log.Contains(LogLevel::Error, c.line)) << c.line;
        }
    }
}

TEST_F(FileExtendTest, ShortCachedAudioIsRejectedAndItsCacheFileDeleted) {
    WriteAll(DataPath("music/track.wav"), Wav(3));
    // The order matters: the false round must leave the file for the true round to delete.
    // Reversed, the second round would find no cache file and turn to the server.
    for (bool deleteIfError : {false, true}) {
        Outcome<FileExtend::AudioClipPtr> got;
        Run(FileExtend::DOLoadAudioClip(Into(got), server.Url("/track.wav"), "music/track.wav",
                                        deleteIfError));
        ASSERT_TRUE(WaitFor(got));
        EXPECT_EQ(got.status, FileStatus::Fail);
        EXPECT_EQ(fs::exists(DataPath("music/track.wav")), !deleteIfError);
    }
    EXPECT_EQ(server.Hits(), 0);

    // Through DOGet the cached file is the source and errors always delete it.
    WriteAll(DataPath("music/track.wav"), Wav(3));
    Outcome<FileExtend::AudioClipPtr> got;
    Run(FileExtend::DOGet<FileExtend::AudioClipPtr>(Into(got), "music/track.wav", server.Url("/track.wav")));
    ASSERT_TRUE(WaitFor(got));
    EXPECT_EQ(got.status, FileStatus::Fail);
    EXPECT_FALSE(fs::exists(DataPath("music/track.wav")));
    // A rejected cache file is not replaced by a download within the same call.
    EXPECT_EQ(server.Hits(), 0);
}

TEST_F(FileExtendTest, PicturesAndSprites) {
    server.Route("/pic.bmp", Bmp(3, 2));
    server.Route("/text", "no picture");
    // The full picture takes 54 + 64 * 192 = 12342 bytes; 100 bytes cover the header and a few
    // pixels.
    server.Route("/stall.bmp", HttpTestServer::Response::Stalling(Bmp(64, 64), 100));

    Outcome<FileExtend::TexturePtr> pic;
    Run(FileExtend::DOLoadTexture(Into(pic), server.Url("/pic.bmp")));
    ASSERT_TRUE(WaitFor(pic));
    ASSERT_EQ(pic.status, FileStatus::Success);
    ASSERT_TRUE(pic.value);
    EXPECT_EQ(pic.value->width, 3);
    EXPECT_EQ(pic.value->height, 2);
    // Pixel (2, 1): red 160, green 80, blue 200, opaque.
    size_t at = (1 * 3 + 2) * 4;
    // Four bytes per pixel in rows from the top put pixel (2, 1) at (1 * 3 + 2) * 4 = 20. The file
    // stores the bottom row first and blue before red, so this proves that both orders were
    // converted.
    EXPECT_EQ(std::vector<int>(pic.value->rgba.begin() + at, pic.value->rgba.begin() + at + 4),
              (std::vector<int>{160, 80, 200, 255}));
    EXPECT_TRUE(log.Contains("[FileHelper] DOLoadTexture:  " + server.Url("/pic.bmp")));

    // Undecodable content, an HTTP error and a stalled transfer must each answer once with no
    // texture.
    for (auto [path, status] : {std::pair{"/text", FileStatus::Fail}, std::pair{"/missing", FileStatus::Fail},
                                std::pair{"/stall.bmp", FileStatus::TimeOut}}) {
        SCOPED_TRACE(path);
        Outcome<FileExtend::TexturePtr> bad;
        Run(FileExtend::DOLoadTexture(Into(bad), server.Url(path)));
        ASSERT_TRUE(WaitFor(bad));
        EXPECT_EQ(bad.calls, 1);
        EXPECT_EQ(bad.status, status);
        EXPECT_FALSE(bad.value);
    }
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "[FileHelper] DOLoadTexture: " + server.Url("/stall.bmp") + " TimeOut"));

    int calls = 0;
    // "none" starts out non-null, so finding it null at the end proves that the callback delivered
    // null.
    FileExtend::SpritePtr sprite, none = std::make_shared<ImageSprite>();
    Run(FileExtend::DOLoadSprite([&](FileExtend::SpritePtr s) { ++calls, sprite = s; },
                                 server.Url("/pic.bmp")));
    // Started without waiting for the first load. Both must answer, one with a sprite and one with
    // null, and the shared counter tells when they have.
    Run(FileExtend::DOLoadSprite([&](FileExtend::SpritePtr s) { ++calls, none = s; }, server.Url("/text")));
    ASSERT_TRUE(StepUntilReal(engine(), [&] { return calls == 2; }));
    ASSERT_TRUE(sprite);
    // The sprite covers the whole 3 by 2 picture, with its pivot at the origin.
    EXPECT_EQ(sprite->rect, Rect(0, 0, 3, 2));
    EXPECT_EQ(sprite->pivot.x, 0);
    EXPECT_EQ(sprite->pivot.y, 0);
    EXPECT_EQ(sprite->texture->width, 3);
    EXPECT_FALSE(none);
}

// The defaults differ from anything the server sends, so an unfilled record can be told from a
// filled one. FromJson reads the fields one by one, and a key it does not ask for, such as
// "extra", has no effect.
struct RemoteLevel {
    std::string name = "unset";
    int count = -1;
    void FromJson(const nlohmann::json& j) {
        Json::Read(j, "name", name);
        Json::Read(j, "count", count);
    }
};

TEST_F(FileExtendTest, JsonDocumentsFillRecords) {
    server.Route("/level.json", R"({"name": "Moon", "count": 3, "extra": true})");
    server.Route("/broken.json", R"({"name": )");
    server.Route("/list.json", "[1, 2, 3]");
    server.Route("/empty.json", "");

    Outcome<RemoteLevel> level;
    Run(FileExtend::DODownloadJson<RemoteLevel>(Into(level), server.Url("/level.json")));
    ASSERT_TRUE(WaitFor(level));
    EXPECT_EQ(level.status, FileStatus::Success);
    EXPECT_EQ(level.value.name, "Moon");
    EXPECT_EQ(level.value.count, 3);

    Outcome<std::vector<int>> list;
    Run(FileExtend::DODownloadJson<std::vector<int>>(Into(list), server.Url("/list.json")));
    ASSERT_TRUE(WaitFor(list));
    EXPECT_EQ(list.status, FileStatus::Success);
    EXPECT_EQ(list.value, (std::vector<int>{1, 2, 3}));

    // Truncated text, a valid document of the wrong shape, an empty body and a 404. The list loads
    // above as a vector of int but cannot fill a record that expects an object.
    for (const char* path : {"/broken.json", "/list.json", "/empty.json", "/missing.json"}) {
        SCOPED_TRACE(path);
        log.Clear();
        Outcome<RemoteLevel> bad;
        Run(FileExtend::DODownloadJson<RemoteLevel>(Into(bad), server.Url(path)));
        ASSERT_TRUE(WaitFor(bad));
        EXPECT_EQ(bad.calls, 1);
        EXPECT_EQ(bad.status, FileStatus::Fail);
        // On failure the callback gets a record with its defaults, not a partly filled one.
        EXPECT_EQ(bad.value.name, "unset");
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[FileHelper] DODownloadJson: "));
    }
}

// The search paths are global: they are saved before the constructor body replaces them and put
// back by the destructor, so later tests find the original list.
class FileExtendResources : public FileExtendTest {
  protected:
    FileExtendResources() : saved_(Resources::SearchPaths()) {
        root_ = DataPath("assets");
        WriteAll(fs::path(root_) / "lang" / "en.json", R"({"hello": "Hello"})");
        WriteAll(fs::path(root_) / "tracks" / "intro.wav", Wav(1));
        WriteAll(fs::path(root_) / "ui" / "icon.bmp", Bmp(2, 2));
        // Found by path but impossible to decode, unlike "tracks/nothing", which does not exist.
        WriteAll(fs::path(root_) / "tracks" / "broken.wav", "not audio");
        Resources::SetSearchPaths({root_});
    }
    ~FileExtendResources() override { Resources::SetSearchPaths(saved_); }

    std::vector<std::string> saved_;
    std::string root_;
};

TEST_F(FileExtendResources, LoadByPathWithoutExtensionInALaterFrame) {
    Outcome<FileExtend::TextAssetPtr> text;
    Outcome<FileExtend::Bytes> bytes;
    Outcome<FileExtend::AudioClipPtr> clip, broken, missing;
    Outcome<FileExtend::TexturePtr> picture;
    Outcome<int> unsupported;
    Run(FileExtend::DOGetRes<FileExtend::TextAssetPtr>(Into(text), "lang/en"));
    // The same file is requested as text and as raw bytes, and the contents are compared below.
    Run(FileExtend::DOGetRes<FileExtend::Bytes>(Into(bytes), "lang/en"));
    Run(FileExtend::DOGetRes<FileExtend::AudioClipPtr>(Into(clip), "tracks/intro"));
    Run(FileExtend::DOGetRes<FileExtend::AudioClipPtr>(Into(broken), "tracks/broken"));
    Run(FileExtend::DOGetRes<FileExtend::AudioClipPtr>(Into(missing), "tracks/nothing"));
    Run(FileExtend::DOGetRes<FileExtend::TexturePtr>(Into(picture), "ui/icon"));
    // The file exists, but int is not a type that can be loaded, so the result is Fail and not
    // NotFound.
    Run(FileExtend::DOGetRes<int>(Into(unsupported), "lang/en"));
    // No frame has been stepped since the routines started, so none of these callbacks may have
    // run yet.
    EXPECT_EQ(text.calls + bytes.calls + clip.calls + picture.calls, 0);
    engine().StepFrames(3);

    EXPECT_EQ(text.status, FileStatus::Success);
    ASSERT_TRUE(text.value);
    EXPECT_EQ(text.value->name, "en");
    EXPECT_EQ(text.value->text, R"({"hello": "Hello"})");
    EXPECT_EQ(bytes.status, FileStatus::Success);
    EXPECT_EQ(AsText(bytes.value), text.value->text);
    EXPECT_EQ(clip.status, FileStatus::Success);
    ASSERT_TRUE(clip.value);
    EXPECT_NEAR(clip.value->length(), 1.0f, 1e-3);
    EXPECT_EQ(picture.status, FileStatus::Success);
    ASSERT_TRUE(picture.value);
    EXPECT_EQ(picture.value->width, 2);
    // A resource that does not decode is reported like a missing one; the status does not tell
    // them apart.
    EXPECT_EQ(broken.status, FileStatus::NotFound);
    EXPECT_EQ(missing.status, FileStatus::NotFound);
    EXPECT_FALSE(missing.value);
    EXPECT_EQ(unsupported.status, FileStatus::Fail);
    for (int calls :
         {text.calls, bytes.calls, clip.calls, broken.calls, missing.calls, picture.calls, unsupported.calls})
        EXPECT_EQ(calls, 1);
}

TEST_F(FileExtendResources, GetWithoutAddressLoadsTheResource) {
    Outcome<FileExtend::TextAssetPtr> text;
    // An empty address makes Get treat the name as a resource path and leave the network alone.
    FileExtend::Get<FileExtend::TextAssetPtr>(Into(text), "lang/en", "");
    engine().StepFrames(3);
    EXPECT_EQ(text.status, FileStatus::Success);
    EXPECT_EQ(server.Hits(), 0);
}
} // namespace
