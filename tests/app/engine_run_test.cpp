// How a run ends: on a quit signal as on a normal quit, and with a failure code when one of its
// outputs could not be written (never replacing what stands at the target).
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/platform/Application.h"
#include "engine/render/Png.h"
#include "engine/scene/GameObject.h"
#include "support/engine_fixture.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {

// Raises `sig` at the given frame; quits on its own much later, so a broken handler fails the
// test instead of hanging it.
class Raiser : public EngineSystem {
  public:
    Raiser(Engine& engine, int sig, int atFrame) : engine_(engine), sig_(sig), atFrame_(atFrame) {}
    // raise() returns only after a handler has run in this thread, so the signal lands at a known
    // point of the frame.
    void PollEvents() override {
        if (engine_.frames() == atFrame_) raise(sig_);
        if (engine_.frames() > 600) Application::Quit();
    }

  private:
    Engine& engine_;
    int sig_, atFrame_;
};

// Stands for the data manager's quit save; another signal arrives in the middle of it.
class QuitSaver : public Component {
  public:
    // Static, so the test can read the results without holding a pointer to the component. The
    // test sets the count back to 0 for each signal.
    static inline int quits = 0;
    static inline int64_t quitFrame = -1;
    void OnApplicationQuit() override {
        // Both signals come before the count goes up: if either one ended the process or cut the
        // save short, quits would not reach 1.
        raise(SIGTERM);
        raise(SIGHUP);
        ++quits;
        quitFrame = Engine::Current()->frames();
    }
};

// With a null new action, sigaction only reads the current one and changes nothing.
bool SameHandler(int sig, void (*expected)(int)) {
    struct sigaction now {};
    sigaction(sig, nullptr, &now);
    return now.sa_handler == expected;
}

TEST(EngineRun, AQuitSignalEndsTheRunAsANormalQuitAndASecondOneCannotStopTheSave) {
    for (int sig : {SIGHUP, SIGINT, SIGTERM}) {
        SCOPED_TRACE(strsignal(sig));
        // Whatever started the tests (nohup, say), each case begins from the default.
        struct sigaction byDefault {
        }, previous{};
        byDefault.sa_handler = SIG_DFL;
        // Has to come before the engine is built, since the check after the inner block expects
        // this same default to be back.
        sigaction(sig, &byDefault, &previous);
        TempDir dir;
        QuitSaver::quits = 0;
        {
            Engine engine(TestEngineOptions(dir.path()));
            Raiser raiser(engine, sig, 5);
            engine.AddSystem(&raiser);
            GameObject::Create("Saver")->AddComponent<QuitSaver>();
            EXPECT_EQ(engine.Run(), 0);
            EXPECT_EQ(QuitSaver::quits, 1);
            // Raised at frame 5, so the quit has at most one more frame to take effect.
            EXPECT_LE(QuitSaver::quitFrame, 6);
            // The raiser was declared after the engine and is destroyed before it, so it has to be
            // taken out while both still exist.
            engine.RemoveSystem(&raiser);
        }
        // Once the engine is gone, signals are the process's own again.
        EXPECT_TRUE(SameHandler(sig, SIG_DFL));
        sigaction(sig, &previous, nullptr);
    }
}

// Under nohup a process starts with SIGHUP ignored and is meant to outlive its terminal, so that
// choice is kept. An ignored SIGINT does not get the same treatment.
TEST(EngineRun, AHangupIgnoredUnderNohupStaysIgnoredButAnIgnoredInterruptStillQuits) {
    struct Case {
        int sig;
        bool quits;
    };
    for (const Case& c : {Case{SIGHUP, false}, Case{SIGINT, true}}) {
        SCOPED_TRACE(strsignal(c.sig));
        TempDir dir;
        struct sigaction ignore {
        }, previous{};
        ignore.sa_handler = SIG_IGN;
        sigaction(c.sig, &ignore, &previous);
        {
            auto options = TestEngineOptions(dir.path());
            // Ends the run in the case where the signal is ignored. At 60 frames a second, 0.5
            // seconds are the 30 frames expected below; the interrupt, raised at frame 3, must end
            // it by frame 4.
            options.duration = 0.5;
            Engine engine(options);
            Raiser raiser(engine, c.sig, 3);
            engine.AddSystem(&raiser);
            EXPECT_EQ(engine.Run(), 0);
            if (c.quits)
                EXPECT_LE(engine.frames(), 4);
            else
                EXPECT_GE(engine.frames(), 30); // ran on to its end
            engine.RemoveSystem(&raiser);
        }
        // Also holds for SIGINT, which did quit the run: the ignored state comes back once the
        // engine is gone.
        EXPECT_TRUE(SameHandler(c.sig, SIG_IGN));
        sigaction(c.sig, &previous, nullptr);
    }
}

// Runs an engine just long enough to write its report and returns the exit code: 0 when all went
// well, 1 when the report could not be written.
int RunWithReport(const std::string& dataDir, const std::string& report) {
    auto options = TestEngineOptions(dataDir);
    options.duration = 0.1;
    options.report = report;
    Engine engine(options);
    return engine.Run();
}

TEST(EngineRun, WritesTheReportAsAWholeRegularFile) {
    TempDir dir;
    std::string report = dir.path() + "/report.json";
    { std::ofstream(report) << "stale"; }
    ASSERT_EQ(RunWithReport(dir.path(), report), 0);
    // The parser throws on anything but one whole JSON value, so neither the stale text nor a
    // half-written file would pass.
    auto j = nlohmann::json::parse(Slurp(report));
    EXPECT_GE(j["frames"].get<int>(), 6);
}

TEST(EngineRun, AReportThatCannotBeWrittenFailsTheRunAndLeavesTheTargetAlone) {
    TempDir dir;
    std::string fifo = dir.path() + "/fifo", folder = dir.path() + "/folder";
    // Opening a fifo for writing normally blocks until somebody reads it, so this target would
    // also show up a run that hangs.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    struct Target {
        std::string path;
        // Tells whether the target is still of its own kind after the run; null for the path that
        // does not exist, where there is nothing to look at.
        bool (*kind)(mode_t);
    };
    for (const Target& t : {Target{"/dev/full", [](mode_t m) { return S_ISCHR(m); }},
                            Target{fifo, [](mode_t m) { return S_ISFIFO(m); }},
                            Target{folder, [](mode_t m) { return S_ISDIR(m); }},
                            Target{dir.path() + "/no/such/folder/r.json", nullptr}}) {
        SCOPED_TRACE(t.path);
        EXPECT_EQ(RunWithReport(dir.path(), t.path), 1);
        struct stat st {};
        if (t.kind) {
            ASSERT_EQ(lstat(t.path.c_str(), &st), 0);
            EXPECT_TRUE(t.kind(st.st_mode));
        }
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

TEST(EngineRun, AScreenshotThatCannotBeWrittenFailsTheRun) {
    TempDir dir;
    auto options = TestEngineOptions(dir.path());
    options.duration = 0.2;
    options.screenshots = {{dir.path() + "/a.png", 0.1}};
    Engine engine(options);
    int calls = 0;
    // The comma counts the call and then returns false, which reports a failed screenshot. The
    // count of 1 below shows that it is not tried again.
    engine.screenshotHandler = [&](const std::string&) { return ++calls, false; };
    EXPECT_EQ(engine.Run(), 1);
    EXPECT_EQ(calls, 1);
}

// Fills all four channels with a fixed pattern that wraps at 256: byte 4 is 148 + 1 = 149, byte 7
// is 259 + 1 = 260, stored as 4. Neighbouring bytes differ, so swapped channels or a lost alpha
// would show.
PixelBuffer Checker(int w, int h) {
    PixelBuffer p(w, h);
    for (size_t i = 0; i < p.rgba.size(); ++i)
        p.rgba[i] = static_cast<uint8_t>(i * 37 + (i / 4) % 3);
    return p;
}

TEST(PngWrite, EncodesInMemoryAndReadsBackTheSamePixels) {
    TempDir dir;
    std::string path = dir.path() + "/shot.png";
    { std::ofstream(path) << "an older picture"; }
    // Unequal sides, so that a mix-up of width and height is caught.
    PixelBuffer pixels = Checker(37, 21);
    ASSERT_TRUE(Png::Write(path, pixels));
    auto back = Png::Read(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 37);
    EXPECT_EQ(back->height, 21);
    EXPECT_EQ(back->rgba, pixels.rgba);
    // The older picture was replaced under its own name, and no temporary file may be left beside
    // it.
    for (const auto& entry : fs::directory_iterator(dir.path()))
        EXPECT_EQ(entry.path().filename(), "shot.png");
}

TEST(PngWrite, RefusesWhatIsNotARegularFileAndLeavesItAlone) {
    TempDir dir;
    std::string fifo = dir.path() + "/fifo.png", folder = dir.path() + "/folder.png";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(folder);
    PixelBuffer pixels = Checker(8, 8);
    for (const std::string& path : {std::string("/dev/full"), fifo, folder}) {
        SCOPED_TRACE(path);
        struct stat before {
        }, after{};
        ASSERT_EQ(lstat(path.c_str(), &before), 0);
        EXPECT_FALSE(Png::Write(path, pixels));
        ASSERT_EQ(lstat(path.c_str(), &after), 0);
        EXPECT_EQ(before.st_mode, after.st_mode);
        // A file renamed over the target would bring a new inode, even with the same mode, so both
        // are compared.
        EXPECT_EQ(before.st_ino, after.st_ino);
    }
    EXPECT_TRUE(fs::is_empty(folder));
}

} // namespace
