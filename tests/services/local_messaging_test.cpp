// Push messaging on the desktop: a token made here, kept in the data folder, reused, never logged.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "engine/core/Log.h"
#include "services/LocalMessaging.h"
#include "support/engine_fixture.h"

namespace {

// The LocalMessaging object dies when this returns, so a second call on the same folder can get
// the same token only from disk. The result is read without a wait or a frame step, so the
// listener has to run inside SetTokenListener; a later delivery would leave the string empty and
// fail the 64-character checks.
std::string Register(const std::string& folder) {
    LocalMessaging messaging(folder);
    std::string token;
    messaging.SetTokenListener([&](const std::string& t) { token = t; });
    return token;
}

TEST(LocalMessaging, TheTokenIsStoredReusedAndNeverLogged) {
    TempDir dir;
    LogCapture log;
    const std::string first = Register(dir.path());
    EXPECT_EQ(first.size(), 64u);
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::path(dir.path()) / LocalMessaging::FileName));
    EXPECT_EQ(Register(dir.path()), first);
    TempDir other;
    EXPECT_NE(Register(other.path()), first);
    for (const auto& line : log.Lines())
        EXPECT_EQ(line.text.find(first), std::string::npos) << line.text;
}

TEST(LocalMessaging, ADamagedTokenFileIsReplaced) {
    TempDir dir;
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // Register looks for it.
    std::ofstream(std::filesystem::path(dir.path()) / LocalMessaging::FileName) << "not a token\n";
    const std::string token = Register(dir.path());
    EXPECT_EQ(token.size(), 64u);
    // Equality here shows that the replacement was written back, not merely made in memory.
    EXPECT_EQ(Register(dir.path()), token);
}

TEST(LocalMessaging, AnUnwritableFolderStillGivesATokenForThisRun) {
    TempDir dir;
    LogCapture log;
    const std::string missing = dir.path() + "/no/such/folder";
    EXPECT_EQ(Register(missing).size(), 64u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[LocalMessaging] could not store the push token"));
}

TEST(LocalMessaging, ThePermissionRequestCompletes) {
    TempDir dir;
    LocalMessaging messaging(dir.path());
    std::atomic<bool> done{false};
    messaging.RequestPermission([&](const CloudServices::TaskResult& r) {
        EXPECT_EQ(r.state, CloudServices::TaskResult::State::Completed);
        done = true;
    });
    // No engine runs in this test, so the answer must arrive without frame steps. The loop gives
    // it 2000 sleeps of at least 1 ms, about two seconds.
    for (int i = 0; i < 2000 && !done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_TRUE(done);
}

} // namespace
