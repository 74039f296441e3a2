/*
 * Runs FileExtend's downloads against a local HTTP server and compares the callback result with
 * three side effects: files in the data folder, log lines and requests the server counted. A test
 * registers routes, starts a routine on the fixture's helper and steps the engine until the
 * callback has fired. While a transfer runs, its bytes sit in a numbered part file beside the
 * final name, so the failure tests also check that neither file remains. FileExtend keeps its
 * current request in one static slot, which is why an overlapping download matters.
 */
#include "file_fixture.h"

#include <unistd.h>

#include "engine/net/WebRequest.h"
#include "engine/time/Time.h"

using namespace filetest;
namespace fs = std::filesystem;

namespace {
std::string Body(size_t n) {
    std::string s(n, '\0');
    // The pattern runs from 'A' to 'W' and restarts every 23 bytes (index 22 is 'W', index 23 is
    // 'A'). 23 shares no factor with power-of-two buffer sizes, so a lost or misplaced block of
    // such a size changes the text.
    for (size_t i = 0; i < n; ++i)
        s[i] = static_cast<char>('A' + i % 23);
    return s;
}

TEST_F(FileExtendTest, FileAlreadyInTheDataFolderIsReportedAtOnceWithoutNetwork) {
    WriteAll(DataPath("pics/cached.png"), "old bytes");
    Outcome<std::string> got;
    Run(FileExtend::DODownload(Into(got), "pics/cached.png", server.Url("/cached.png"), 10));
    EXPECT_EQ(got.calls, 1); // within the call that started it
    EXPECT_EQ(got.status, FileStatus::Success);
    EXPECT_EQ(got.value, DataPath("pics/cached.png"));
    // No route is registered either, so the result can only have come from the file written above.
    EXPECT_EQ(server.Hits(), 0);
}

TEST_F(FileExtendTest, SecondGetOfTheSameNameHitsTheCache) {
    const std::string body = Body(150 * 1024);
    server.Route("/level.bin", HttpTestServer::Response::Body(body, false));
    // Round 0 downloads and saves the file, round 1 must read it back; the expectations are the
    // same for both.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Outcome<FileExtend::Bytes> got;
        Run(FileExtend::DOGet<FileExtend::Bytes>(Into(got), "level.bin", server.Url("/level.bin")));
        ASSERT_TRUE(WaitFor(got));
        EXPECT_EQ(got.calls, 1);
        EXPECT_EQ(got.status, FileStatus::Success);
        EXPECT_EQ(AsText(got.value), body);
        // The count is cumulative: still 1 after the second round means that round sent no
        // request.
        EXPECT_EQ(server.Hits("/level.bin"), 1);
    }
    EXPECT_EQ(ReadAll(DataPath("level.bin")), body);
    EXPECT_TRUE(log.Contains("[FileHelper] DOGet: fileName is not exit -> download"));
    EXPECT_TRUE(log.Contains("Successfully downloaded and saved to " + DataPath("level.bin") +
                             "\n url: " + server.Url("/level.bin")));
    EXPECT_TRUE(log.Contains("[FileHelper] DOGet: level.bin is exit -> load"));
}

TEST_F(FileExtendTest, FailedDownloadsReportTheirStatusAndLeaveNoFile) {
    // Sends 20000 of the 50000 bytes and then goes silent, so only a time limit can end the
    // transfer.
    server.Route("/stall", HttpTestServer::Response::Stalling(Body(50000), 20000));
    struct Case {
        std::string url;
        FileStatus status;
        std::string line;
    };
    // The cases fail at different stages: an HTTP error (no route gives 404), silence in
    // mid-transfer, an empty address and a scheme that cannot be fetched.
    const std::vector<Case> cases = {
        {server.Url("/missing"), FileStatus::Fail,
         "[FileHelper] DODownloadFile -> request error: HTTP/1.1 404 Not Found " + server.Url("/missing")},
        {server.Url("/stall"), FileStatus::TimeOut,
         "[FileHelper] DODownloadFile -> TimeOut: " + DataPath("got.bin")},
        {"", FileStatus::Fail, "[FileHelper] DODownloadFile: url is Null or empty"},
        {"ftp://127.0.0.1/got.bin", FileStatus::Exception,
         "[FileHelper] DODownloadFile -> FetchJob: Unsupported scheme"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.url);
        // Without clearing, a line logged by an earlier case could satisfy the check below.
        log.Clear();
        Outcome<std::string> got;
        // All cases share one file name, so a file left by one case would turn the next into a
        // cache hit.
        Run(FileExtend::DODownload(Into(got), "got.bin", c.url, 0.3f));
        ASSERT_TRUE(WaitFor(got));
        EXPECT_EQ(got.calls, 1);
        EXPECT_EQ(got.status, c.status);
        EXPECT_TRUE(got.value.empty());
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.line)) << c.line;
        // Matching by fragment catches both "got.bin" and a part file such as "got.bin.3.part".
        EXPECT_TRUE(DataFiles("got.bin").empty());
    }
}

// The stall timer adds frame durations: while the game is paused it does not run out.
TEST_F(FileExtendTest, AStalledDownloadDoesNotTimeOutWhileTheGameIsPaused) {
    server.Route("/stall", HttpTestServer::Response::Stalling(Body(50000), 20000));
    Outcome<std::string> got;
    // Set before the start, so no frame of the download adds to the stall timer yet.
    Time::timeScale(0);
    Run(FileExtend::DODownload(Into(got), "got.bin", server.Url("/stall"), 0.3f));
    // One real second is more than three times the 0.3 limit; the result is ignored because
    // running out of time is what should happen here.
    StepUntilReal(
        engine(), [&] { return got.calls > 0; }, 1.0);
    EXPECT_EQ(got.calls, 0) << "timed out while paused";
    Time::timeScale(1);
    ASSERT_TRUE(WaitFor(got));
    EXPECT_EQ(got.status, FileStatus::TimeOut);
    EXPECT_TRUE(DataFiles("got.bin").empty());
}

// A download killed with the game leaves "<name>.<n>.part"; the next start sweeps those, and
// only those (a running download's part file included, it stays).
TEST_F(FileExtendTest, StalePartFilesOfACrashedDownloadAreSweptAtStart) {
    server.Route("/stall", HttpTestServer::Response::Stalling(Body(50000), 20000));
    Outcome<std::string> running;
    Run(FileExtend::DODownload(Into(running), "live.bin", server.Url("/stall"), 30));
    // The part file appears only once the transfer is under way. The trailing dot in the fragment
    // leaves out a finished "live.bin".
    StepUntilReal(
        engine(), [&] { return !DataFiles("live.bin.").empty(); }, 5);
    ASSERT_EQ(DataFiles("live.bin.").size(), 1u);
    // One stale file lies in a subfolder, so the sweep has to descend into folders.
    for (const char* stale : {"got.bin.3.part", "music/song.mp3.12.part"})
        WriteAll(DataPath(stale), "half");
    // Near misses: a ".part" without a number, one with a letter where the number belongs, and
    // ordinary files.
    for (const char* kept : {"notes.part", "got.bin.x.part", "GameData.gd", "music/song.mp3"})
        WriteAll(DataPath(kept), "mine");
    log.Clear();
    // A second instance plays the next start. No frame is stepped before the checks, so the sweep
    // has to happen while the component is being added.
    GameObject::Create("FileHelper2")->AddComponent<FileExtend>();
    EXPECT_FALSE(fs::exists(DataPath("got.bin.3.part")));
    EXPECT_FALSE(fs::exists(DataPath("music/song.mp3.12.part")));
    for (const char* kept : {"notes.part", "got.bin.x.part", "GameData.gd", "music/song.mp3"})
        EXPECT_EQ(ReadAll(DataPath(kept)), "mine") << kept;
    EXPECT_EQ(DataFiles("live.bin.").size(), 1u);
    EXPECT_TRUE(log.Contains("[FileHelper] Removed 2 unfinished download(s)"));
}

TEST_F(FileExtendTest, OfflineDownloadFailsAtOnce) {
    // The route works, so the failure can only come from the offline switch.
    server.Route("/a.bin", "data");
    Application::offline(true);
    Outcome<std::string> got;
    Run(FileExtend::DODownload(Into(got), "a.bin", server.Url("/a.bin"), 10));
    // Waits 1 second at most, well under the download's own limit of 10, so an answer that came
    // from the time-out would be too late.
    ASSERT_TRUE(WaitFor(got, 1));
    EXPECT_EQ(got.status, FileStatus::Fail);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Offline"));
    EXPECT_EQ(server.Hits(), 0);
}

TEST_F(FileExtendTest, NamesLeadingOutOfTheDataFolderAreRefused) {
    server.Route("/x", "payload");
    // A real file next to the data folder; the process id keeps test processes running side by
    // side from sharing it.
    fs::path outside = fs::path(dir_.path()).parent_path() / ("victim-" + std::to_string(::getpid()));
    WriteAll(outside, "keep me");
    // Covers a parent step, an absolute path, a parent step hidden behind a folder ("a/../../x"
    // comes down to "../x"), an empty name and a name that really leads to the file above.
    const std::vector<std::string> names = {"../x", "/etc/passwd", "a/../../x", "",
                                            "../" + outside.filename().string()};
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        log.Clear();
        Outcome<std::string> download;
        Run(FileExtend::DODownload(Into(download), name, server.Url("/x"), 10));
        Outcome<FileExtend::Bytes> get;
        Run(FileExtend::DOGet<FileExtend::Bytes>(Into(get), name, server.Url("/x")));
        ASSERT_TRUE(WaitFor(download));
        ASSERT_TRUE(WaitFor(get));
        EXPECT_EQ(download.status, FileStatus::Fail);
        EXPECT_EQ(get.status, FileStatus::Fail);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "refused file name \"" + name + "\""));
        FileExtend::DeleteData(name);
        // An escaping name maps to an empty path. The empty name maps to the data folder itself,
        // although downloading to it is refused.
        EXPECT_EQ(FileExtend::FileNameToPath(name), name.empty() ? DataPath("") : "");
    }
    // The last name points at this file, so a DeleteData that followed it would show up here.
    EXPECT_EQ(ReadAll(outside), "keep me");
    EXPECT_EQ(server.Hits(), 0);
    fs::remove(outside);
}

TEST_F(FileExtendTest, DeleteDataRemovesTheFileOfTheDataFolder) {
    WriteAll(DataPath("old.bin"), "x");
    FileExtend::DeleteData("old.bin");
    EXPECT_FALSE(fs::exists(DataPath("old.bin")));
    FileExtend::DeleteData("old.bin"); // already gone: quietly nothing
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
}

TEST_F(FileExtendTest, AbortAndAnOverlappingDownloadEndTheCurrentOneWithFail) {
    server.Route("/slow", HttpTestServer::Response::Stalling(Body(50000), 20000));
    server.Route("/fast", "fast body");
    std::vector<float> progress;
    // The event is static; the fixture's destructor clears it so this handler does not reach later
    // tests.
    FileExtend::OnProcessChanged +=
        Delegate<void(float)>(this, [&progress](float p) { progress.push_back(p); });

    Outcome<std::string> first;
    Run(FileExtend::DODownload(Into(first), "slow.bin", server.Url("/slow"), 30));
    // The server stops at 20000 of 50000 bytes, which is 0.4, so passing 0.39 means everything it
    // sends has arrived.
    ASSERT_TRUE(StepUntilReal(engine(), [&] { return !progress.empty() && progress.back() > 0.39f; }));
    EXPECT_NEAR(progress.back(), 0.4f, 1e-6);
    FileExtend::AbortDownload();
    EXPECT_TRUE(log.Contains("[FileHelper] AbortDownload"));
    ASSERT_TRUE(WaitFor(first));
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.status, FileStatus::Fail);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "request error: Request aborted"));
    EXPECT_TRUE(DataFiles("slow.bin").empty());

    Outcome<std::string> slow, fast;
    Run(FileExtend::DODownload(Into(slow), "slow.bin", server.Url("/slow"), 30));
    // The slot is null until a download starts, hence the check before the call. Waiting for bytes
    // makes the next download interrupt a transfer already under way.
    ASSERT_TRUE(StepUntilReal(
        engine(), [&] { return FileExtend::request && FileExtend::request->downloadedBytes() > 0; }));
    // Taking over the single slot ends the slow download with Fail, while the new one must finish
    // untouched.
    Run(FileExtend::DODownload(Into(fast), "fast.bin", server.Url("/fast"), 30));
    ASSERT_TRUE(WaitFor(slow));
    ASSERT_TRUE(WaitFor(fast));
    EXPECT_EQ(slow.status, FileStatus::Fail);
    EXPECT_EQ(fast.status, FileStatus::Success);
    EXPECT_EQ(ReadAll(DataPath("fast.bin")), "fast body");
    EXPECT_TRUE(DataFiles("slow.bin").empty());
}

TEST_F(FileExtendTest, DestroyingTheHelperStopsItsDownloadAndRemovesThePartialFile) {
    server.Route("/slow", HttpTestServer::Response::Stalling(Body(50000), 20000));
    Outcome<FileExtend::Bytes> got;
    FileExtend::Get<FileExtend::Bytes>(Into(got), "slow.bin", server.Url("/slow"));
    ASSERT_TRUE(StepUntilReal(
        engine(), [&] { return FileExtend::request && FileExtend::request->downloadedBytes() > 0; }));
    EXPECT_EQ(DataFiles("slow.bin").size(), 1u); // the partial file, not under its own name
    EXPECT_FALSE(fs::exists(DataPath("slow.bin")));
    Destroy(&helper->gameObject());
    // Gives the destruction frames to take effect before the request count and the folder are
    // examined.
    engine().StepFrames(2);
    EXPECT_EQ(WebRequest::inFlight(), 0);
    EXPECT_TRUE(DataFiles("slow.bin").empty());
    // A download that ends with its helper reports nothing, so callers cannot rely on an answer in
    // that case.
    EXPECT_EQ(got.calls, 0);

    // Without an instance Get does nothing at all.
    FileExtend::Get<FileExtend::Bytes>(Into(got), "slow.bin", server.Url("/slow"));
    engine().StepFrames(5);
    // The one hit belongs to the first Get.
    EXPECT_EQ(server.Hits("/slow"), 1);
    EXPECT_EQ(got.calls, 0);
}
} // namespace
