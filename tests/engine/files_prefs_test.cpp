/*
 * Runs PlayerPrefs against a real prefs.json that is damaged, not a regular file, partly invalid,
 * unreadable or impossible to write. The store is shared by the whole process, so Reload stands in
 * for a restart and makes it read the disk again. A changed value reaches the disk when the engine
 * steps a frame or when Save is called. Log lines are counted as well as matched, since a problem
 * that is met again on every frame must still be reported once.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <sstream>
#include <thread>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "support/engine_fixture.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {
// Space is reserved up front because the largest case repeats two bytes 30 << 20 times, about 63
// MB.
std::string Repeat(const std::string& s, size_t n) {
    std::string out;
    out.reserve(s.size() * n);
    for (size_t i = 0; i < n; ++i)
        out += s;
    return out;
}

// A set, because directory iteration has no fixed order and the tests compare whole listings.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}
} // namespace

class FilesPrefsTest : public EngineFixture {
  protected:
    std::string Path() const { return dir_.path() + "/prefs.json"; }
    // The cases of a table share one folder, so each starts by clearing it. remove_all deletes a
    // link itself and not what it leads to, which matters for the link to /dev/zero.
    void Empty() {
        for (auto& e : fs::directory_iterator(dir_.path()))
            fs::remove_all(e.path());
    }
};

// The stores here are damaged, nested too deeply or too large. None may crash the load or be read
// in part: the old bytes are kept under another name, and the game goes on with defaults and can
// save again.
TEST_F(FilesPrefsTest, UnreadableFilesAreKeptAsideOnceAndTheStoreStartsFromDefaults) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Each entry is well formed, so this store is refused for its bulk and not for its syntax.
    std::string manyEntries = "{";
    for (int i = 0; i < 20000; ++i)
        manyEntries += (i ? ",\"k" : "\"k") + std::to_string(i) + "\":{\"t\":\"i\",\"v\":1}";
    manyEntries += "}";
    // Thousands of open brackets would use up the stack of a parser that calls itself for each
    // level. The garbage case gives its length because it begins with a null byte, where a plain C
    // string would end.
    const Case cases[] = {
        {"200 KB of nested arrays", std::string(200 << 10, '[')},
        {"nested arrays closed", std::string(5000, '[') + std::string(5000, ']')},
        {"nesting inside an entry",
         "{\"a\":{\"t\":\"i\",\"v\":" + std::string(100000, '[') + std::string(100000, ']') + "}}"},
        {"nesting unclosed", "{\"a\":" + std::string(100000, '[')},
        {"nested objects", Repeat("{\"a\":", 50000)},
        {"an array of 400000 numbers", "[" + Repeat("0,", 400000) + "0]"},
        {"60 MB array", "[" + Repeat("0,", 30 << 20) + "0]"},
        {"20000 entries", manyEntries},
        {"garbage", std::string("\x00\xff\x13garbage{{\"", 14)},
        {"empty", ""},
        {"a text", "\"prefs\""},
        {"bad UTF-8", "{\"\xff\xfe\":{\"t\":\"i\",\"v\":1}}"},
        {"truncated", "{\"BtnSound\":{\"t\":\"i\",\"v\":0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Empty();
        Spit(Path(), c.bytes);
        // Created before Reload, so that the line written while loading is counted.
        LogCapture log;
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("BtnSound", 5), 5);
        EXPECT_EQ(PlayerPrefs::GetString("localize", "en"), "en");
        // Several of the broken texts begin with an entry "a"; nothing read before the error may
        // stay in the store.
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        PlayerPrefs::SetInt("BtnSound", 1);
        // The changed value is saved during these frames. The bad bytes must already be aside by
        // then, or the save would destroy them.
        engine().StepFrames(30);

        // One line has to cover it all: it names the file and where the bytes went, and 30 frames
        // add nothing to it.
        EXPECT_EQ(log.Count("prefs.json"), 1);
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, "prefs.json.corrupt-1"));
        EXPECT_EQ(Slurp(Path() + ".corrupt-1"), c.bytes) << "the bad bytes are kept whole";
        EXPECT_EQ(Names(dir_.path()), (std::set<std::string>{"prefs.json", "prefs.json.corrupt-1"}));

        // The next start finds a good store: nothing more is kept aside and nothing is said.
        log.Clear();
        // Reads the file just saved, so the 1 below comes from disk and not from memory.
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("BtnSound", 5), 1);
        engine().StepFrames(2);
        EXPECT_TRUE(log.Lines().empty());
        EXPECT_FALSE(fs::exists(Path() + ".corrupt-2"));
    }
}

// A pipe, folder, link loop or device has no bytes worth keeping, so it is neither renamed nor
// replaced. Opening a pipe without a writer would block the game, and reading /dev/zero would
// never end.
TEST_F(FilesPrefsTest, WhatIsNoFileIsLeftAloneWithOneLineAndNeverBlocks) {
    struct Case {
        const char* name;
        std::function<void(const std::string&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"a pipe", [](const std::string& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }, "a pipe"},
        {"a folder", [](const std::string& p) { fs::create_directories(p + "/inside"); }, "a folder"},
        {"a link loop", [](const std::string& p) { fs::create_symlink("prefs.json", p); },
         "symbolic link loop"},
        {"a device", [](const std::string& p) { fs::create_symlink("/dev/zero", p); }, "a device"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Empty();
        c.make(Path());
        // Asks about the path itself without following links, which also works for the loop.
        auto before = fs::symlink_status(Path()).type();
        LogCapture log;
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("BtnSound", 5), 5);
        PlayerPrefs::SetInt("BtnSound", 1);
        EXPECT_EQ(PlayerPrefs::GetInt("BtnSound", 5), 1) << "the session still has its settings";
        // Neither the 120 frames nor the direct Save may add a second line or try to put a file
        // there.
        engine().StepFrames(120);
        PlayerPrefs::Save();

        EXPECT_EQ(log.Count("prefs.json"), 1);
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.reason));
        EXPECT_EQ(fs::symlink_status(Path()).type(), before);
        EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"prefs.json"})
            << "nothing kept aside, no temp left";
    }
    EXPECT_TRUE(fs::is_character_file("/dev/zero"));
}

TEST_F(FilesPrefsTest, EntriesNotInTheTypedFormAreDroppedOneByOne) {
    // Six entries are good and twelve are not. 3000000000 is above the int limit of 2147483647 and
    // 1e300 does not fit a float, but the whole number 2 is accepted as a float.
    const std::string file = R"({
        "BtnSound": {"t": "i", "v": -7},
        "IntMax": {"t": "i", "v": 2147483647},
        "volume": {"t": "f", "v": 0.5},
        "whole": {"t": "f", "v": 2},
        "localize": {"t": "s", "v": "vi"},
        "extra": {"t": "i", "v": 3, "note": "kept without the note"},
        "bare": 5,
        "textAsInt": {"t": "i", "v": "x"},
        "wideInt": {"t": "i", "v": 3000000000},
        "fractionAsInt": {"t": "i", "v": 1.5},
        "hugeFloat": {"t": "f", "v": 1e300},
        "textAsFloat": {"t": "f", "v": "1"},
        "numberAsText": {"t": "s", "v": 5},
        "unknownType": {"t": "q", "v": 1},
        "typeNotText": {"t": 5, "v": 1},
        "noType": {"v": 1},
        "noValue": {"t": "i"},
        "arrayValue": {"t": "i", "v": [1]}
    })";
    Spit(Path(), file);
    LogCapture log;
    PlayerPrefs::Reload();
    EXPECT_EQ(PlayerPrefs::GetInt("BtnSound", 1), -7);
    EXPECT_EQ(PlayerPrefs::GetInt("IntMax"), 2147483647);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("volume"), 0.5f);
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("whole"), 2.0f);
    EXPECT_EQ(PlayerPrefs::GetString("localize"), "vi");
    EXPECT_EQ(PlayerPrefs::GetInt("extra"), 3);
    for (const char* key :
         {"bare", "textAsInt", "wideInt", "fractionAsInt", "hugeFloat", "textAsFloat", "numberAsText",
          "unknownType", "typeNotText", "noType", "noValue", "arrayValue"}) {
        SCOPED_TRACE(key);
        EXPECT_FALSE(PlayerPrefs::HasKey(key));
        // A dropped entry acts like one that was never stored: each getter returns the default
        // passed to it.
        EXPECT_EQ(PlayerPrefs::GetInt(key, 9), 9);
        EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat(key, 9), 9.0f);
        EXPECT_EQ(PlayerPrefs::GetString(key, "d"), "d");
    }
    EXPECT_EQ(log.Lines().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "ignored 12 entries"));
    EXPECT_FALSE(fs::exists(Path() + ".corrupt-1")) << "a readable store is not corrupt";
    engine().StepFrames(5);
    // Loading alone does not count as a change, so even the dropped entries stay in the file until
    // a value is set.
    EXPECT_EQ(Slurp(Path()), file) << "nothing changed, nothing written";

    // Saved again, the store is compact and stays the same size however often it is re-saved.
    PlayerPrefs::SetString("localize", "de");
    engine().Step();
    const std::string saved = Slurp(Path());
    // The saved file holds just the six good entries without spaces or the extra note.
    EXPECT_LT(saved.size(), 200u);
    for (int i = 0; i < 3; ++i) {
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetString("localize"), "de");
        PlayerPrefs::SetString("localize", "de");
        engine().Step();
        // The same values must give the same bytes each time, or the file could grow with every
        // session.
        EXPECT_EQ(Slurp(Path()), saved);
    }
    // The rewritten store has nothing left to drop, so the later loads add no warning.
    EXPECT_EQ(log.Lines().size(), 1u);
}

// A file that cannot be opened may be perfectly good, so unlike a damaged one it must not be moved
// or overwritten.
TEST_F(FilesPrefsTest, AFileThatMayNotBeOpenedIsNeitherKeptAsideNorReplaced) {
    const std::string bytes = R"({"BtnSound":{"t":"i","v":0}})";
    Spit(Path(), bytes);
    ::chmod(Path().c_str(), 0);
    ::chmod(dir_.path().c_str(), 0777); // so that only the file itself is out of reach
    struct stat before {};
    ASSERT_EQ(::stat(Path().c_str(), &before), 0);

    // Root opens any file: the check runs in a child that gives up root first.
    pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first, because after setuid the process may no longer change it. Exit
        // code 77 tells the parent to skip.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(77);
        // Expectations failing in the child would not reach the parent's test result, so each
        // failed check sets one bit of the exit code. _exit then ends the child without running
        // the parent's copied exit handlers.
        int bad = 0;
        {
            LogCapture log;
            PlayerPrefs::Reload();
            if (PlayerPrefs::GetInt("BtnSound", 5) != 5) bad |= 1;
            PlayerPrefs::SetInt("BtnSound", 1);
            // Fifty saves after the refused load must neither write nor add a log line.
            for (int i = 0; i < 50; ++i)
                PlayerPrefs::Save();
            if (log.Count("prefs.json") != 1) bad |= 2;
            if (!log.Contains(LogLevel::Error, "Permission denied")) bad |= 4;
        }
        ::_exit(bad);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "could not give up root";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: not defaults, 2: not one line, 4: no reason given";

    struct stat after {};
    ASSERT_EQ(::stat(Path().c_str(), &after), 0);
    // The folder is open to all, so replacing the file by rename would have been possible; the
    // same inode shows that it was not done.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    ::chmod(Path().c_str(), 0644);
    EXPECT_EQ(Slurp(Path()), bytes);
    EXPECT_EQ(Names(dir_.path()), std::set<std::string>{"prefs.json"});
}

// Each case blocks saving in its own way after a good load. Retries wait longer between attempts,
// and the player's log gets one error instead of one per frame.
TEST_F(FilesPrefsTest, FailingSavesLogOneErrorAndRetryWithBackOff) {
    struct Case {
        const char* name;
        std::function<void()> block;
        std::function<void()> unblock;
    };
    const std::string blocker = dir_.path() + "/blocker";
    std::vector<Case> cases = {
        {"a folder named prefs.json", [&] { fs::create_directories(Path()); },
         [&] { fs::remove_all(Path()); }},
        {"a data folder that cannot be made",
         [&] {
             // The blocker is a plain file, so no folder can be made beneath it.
             Spit(blocker, "");
             Application::persistentDataPath(blocker + "/data");
         },
         [&] { Application::persistentDataPath(dir_.path()); }},
    };
    // Root may write into a read-only folder, so this case would not block anything for it.
    if (::geteuid() != 0)
        cases.push_back({"a read-only data folder", [&] { ::chmod(dir_.path().c_str(), 0555); },
                         [&] { ::chmod(dir_.path().c_str(), 0755); }});
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Empty();
        // Starts the case from an empty folder and clears the back-off and values left by the one
        // before.
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("BtnSound", 5), 5);
        // Blocking comes after the load, so the failure that follows belongs to saving alone.
        c.block();
        LogCapture log;
        PlayerPrefs::SetInt("BtnSound", 1);
        engine().StepFrames(600); // ten seconds of game frames, each ending with a save
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_EQ(log.Count("could not save"), 1);
        c.unblock();
        PlayerPrefs::Reload(); // a restart forgets the back-off
        PlayerPrefs::SetInt("BtnSound", 2);
        engine().Step();
        EXPECT_EQ(log.CountLevel(LogLevel::Error), 1);
        EXPECT_TRUE(fs::is_regular_file(Path()));
        // Reads the value back from disk, which proves that it was really written.
        PlayerPrefs::Reload();
        EXPECT_EQ(PlayerPrefs::GetInt("BtnSound", 5), 2);
    }
}

TEST_F(FilesPrefsTest, SavingThatWorksAgainIsSaidOnceAndCatchesUp) {
    // The read comes before the folder takes the place of the file, so the load itself meets no
    // trouble.
    PlayerPrefs::GetInt("BtnSound");
    fs::create_directories(Path());
    LogCapture log;
    PlayerPrefs::SetInt("BtnSound", 3);
    // The first of these frames fails to save and starts the wait before the next attempt.
    engine().StepFrames(10);
    fs::remove_all(Path());
    // The first retry comes a second later in real time, however many frames pass.
    engine().StepFrames(10);
    // The path is free again, but ten frames run here in far less than a second, so no new attempt
    // has been made yet.
    EXPECT_FALSE(fs::exists(Path()));
    // Slightly more than the one-second wait, so the next frames try again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    engine().StepFrames(10);
    EXPECT_EQ(log.Count("could not save"), 1);
    EXPECT_EQ(log.Count("works again"), 1);
    PlayerPrefs::Reload();
    // The value set while saving was blocked has been kept in memory and written by the later
    // attempt.
    EXPECT_EQ(PlayerPrefs::GetInt("BtnSound"), 3);
}
