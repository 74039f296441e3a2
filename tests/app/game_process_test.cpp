// The real executable: refusals before a run starts, quit signals during a real-clock run, and one
// game per data folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "child_process.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Generous: the sanitizer build boots many times slower. A passing run never waits this long.
constexpr double kBootSeconds = 120;
constexpr double kExitSeconds = 60;

bool IsKind(const std::string& path, mode_t kind) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && (st.st_mode & S_IFMT) == kind;
}

class GameProcess : public ::testing::Test {
  protected:
    std::string Data() const { return dir_.path() + "/data"; }
    std::string Save() const { return Data() + "/GameData.gd"; }
    std::vector<std::string> Headless(std::vector<std::string> more) const {
        std::vector<std::string> args = {"--headless", "--data-dir", Data()};
        args.insert(args.end(), more.begin(), more.end());
        return args;
    }
    // A headless run on the real clock, with no end of its own, once it shows the main menu. Any
    // save on disk is taken away, so that only a later save brings one back.
    std::unique_ptr<ChildProcess> StartBooted(const std::string& tag, std::vector<std::string> more = {}) {
        std::string log = Data() + "/starfall.log";
        fs::remove(log); // an earlier run's menu does not count
        auto game = std::make_unique<ChildProcess>(Headless(more), dir_.path(), tag);
        EXPECT_TRUE(game->started());
        auto inMenu = [&] {
            return ChildProcess::Slurp(log).find("Game Core goto IdleGame") != std::string::npos;
        };
        bool booted = WaitFor([&] { return inMenu() || !game->Running(); }, kBootSeconds);
        EXPECT_TRUE(booted && game->Running()) << "the game never reached the menu\n" << game->Stderr();
        fs::remove(Save());
        return game;
    }

    TempDir dir_;
};

TEST_F(GameProcess, RefusesBeforeStartingWhatCouldNeverBeWrittenAndTouchesNothing) {
    std::string fifo = dir_.path() + "/shot.fifo", folder = dir_.path() + "/shots";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    struct Case {
        std::vector<std::string> args;
        std::string errorPart;
        std::function<bool()> untouched;
    };
    const std::vector<Case> cases = {
        {Headless({"--fast", "--duration", "1", "--report", "/dev/full"}), "--report /dev/full",
         [] { return IsKind("/dev/full", S_IFCHR); }},
        {Headless({"--fast", "--duration", "1", "--screenshot", fifo + "@0.5"}), "is a pipe",
         [&] { return IsKind(fifo, S_IFIFO); }},
        {Headless({"--fast", "--duration", "1", "--screenshot", folder + "@0.5"}), "is a folder",
         [&] { return IsKind(folder, S_IFDIR) && fs::is_empty(folder); }},
        {Headless({"--fast", "--duration", "1", "--report", dir_.path() + "/missing/r.json"}),
         "does not exist", [&] { return !fs::exists(dir_.path() + "/missing"); }},
        {{"--headless", "--fast", "--duration", "1", "--data-dir", "/dev/null"},
         "/dev/null is a device",
         [] { return IsKind("/dev/null", S_IFCHR); }},
        {{"--headless", "--fast", "--duration", "1", "--data-dir", "/dev/null/data"},
         "cannot make the data folder",
         [] { return IsKind("/dev/null", S_IFCHR); }},
    };
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.errorPart);
        ChildProcess game(c.args, dir_.path(), "refused" + std::to_string(n++));
        EXPECT_EQ(game.ExitCode(kExitSeconds), 2);
        std::string err = game.Stderr();
        EXPECT_NE(err.find(c.errorPart), std::string::npos) << err;
        EXPECT_EQ(CountLines(err), 1) << err; // one line, not a flood
        EXPECT_EQ(game.Stdout(), "");
        EXPECT_TRUE(c.untouched());
    }
    // Nothing ran, so nothing was saved.
    EXPECT_FALSE(fs::exists(Save()));
}

TEST_F(GameProcess, AnUnwritableWindowSizeIsRefusedAtOnce) {
    ChildProcess game(Headless({"--window", "32767x100"}), dir_.path());
    EXPECT_EQ(game.ExitCode(kExitSeconds), 2);
    EXPECT_NE(game.Stderr().find("--window"), std::string::npos);
}

TEST_F(GameProcess, HangupInterruptAndTerminateSaveAndQuitLikeANormalQuit) {
    for (int sig : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        std::string report = dir_.path() + "/report-" + std::to_string(sig) + ".json";
        auto game = StartBooted("signal" + std::to_string(sig), {"--report", report});
        game->Signal(sig);
        auto status = game->Wait(kExitSeconds);
        ASSERT_TRUE(status);
        ASSERT_TRUE(WIFEXITED(*status))
            << "ended by signal " << (WIFSIGNALED(*status) ? WTERMSIG(*status) : 0);
        EXPECT_EQ(WEXITSTATUS(*status), 0) << game->Stderr();
        EXPECT_TRUE(fs::exists(Save()));
        EXPECT_TRUE(fs::exists(report));
        EXPECT_TRUE(fs::exists(Data() + "/prefs.json"));
    }
}

TEST_F(GameProcess, AReportThatCannotBeWrittenAtTheEndFailsTheRun) {
    // The target is fine at the start; by the end something else stands there.
    std::string report = dir_.path() + "/report.json";
    auto game = StartBooted("report", {"--report", report});
    ASSERT_EQ(mkfifo(report.c_str(), 0600), 0);
    game->Signal(SIGTERM);
    EXPECT_EQ(game->ExitCode(kExitSeconds), 1);
    EXPECT_TRUE(IsKind(report, S_IFIFO));
    EXPECT_NE(game->Stderr().find("report"), std::string::npos);
    EXPECT_TRUE(fs::exists(Save())); // the game still saved
}

TEST_F(GameProcess, ASecondGameOnTheSameDataFolderSaysSoAndLeavesItToTheFirst) {
    auto first = StartBooted("first");

    ChildProcess second(Headless({"--fast", "--duration", "1"}), dir_.path(), "second");
    EXPECT_EQ(second.ExitCode(kExitSeconds), 3);
    std::string err = second.Stderr();
    EXPECT_NE(err.find("already running"), std::string::npos) << err;
    EXPECT_EQ(CountLines(err), 1) << err;
    EXPECT_NE(ChildProcess::Slurp(Data() + "/starfall.log").find("already running"), std::string::npos);
    EXPECT_FALSE(fs::exists(Save())); // the second one saved nothing

    // The save tools work on a folder in use.
    ChildProcess tool({"save", "check", Data() + "/no-such.gd"}, dir_.path(), "tool");
    int toolExit = tool.ExitCode(kExitSeconds);
    EXPECT_NE(toolExit, 3);
    EXPECT_EQ(tool.Stderr().find("already running"), std::string::npos);

    EXPECT_TRUE(first->Running());
    first->Signal(SIGTERM);
    EXPECT_EQ(first->ExitCode(kExitSeconds), 0);
    EXPECT_TRUE(fs::exists(Save()));

    // The lock goes with the process.
    ChildProcess third(Headless({"--fast", "--duration", "0.5"}), dir_.path(), "third");
    EXPECT_EQ(third.ExitCode(kBootSeconds), 0) << third.Stderr();
}

} // namespace
