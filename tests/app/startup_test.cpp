// The lock that keeps a second game off a data folder, in the awkward places a folder can be.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "../../app/Startup.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {

// Both calls come from one process, so the lock must conflict even there; POSIX fcntl record locks
// would not. It must also outlast the call that took it, since only a status is returned.
TEST(DataFolderLock, TheFirstHoldsItAndTheNextIsToldTheFolderIsBusy) {
    TempDir dir;
    std::string message;
    EXPECT_EQ(LockDataFolder(dir.path(), message), FolderLock::Held);
    EXPECT_EQ(LockDataFolder(dir.path(), message), FolderLock::Busy);
    EXPECT_NE(message.find("already running"), std::string::npos);
    EXPECT_NE(message.find(dir.path()), std::string::npos);
}

TEST(DataFolderLock, AReadOnlyLockFileLeftByAnEarlierRunStillLocks) {
    TempDir dir;
    std::string lock = dir.path() + "/starfall.lock";
    { std::ofstream(lock) << ""; }
    // Without write permission, an ordinary user cannot open the file for writing, so locking must
    // not depend on that.
    ASSERT_EQ(chmod(lock.c_str(), 0444), 0);
    std::string message;
    EXPECT_EQ(LockDataFolder(dir.path(), message), FolderLock::Held);
    EXPECT_EQ(LockDataFolder(dir.path(), message), FolderLock::Busy);
}

TEST(DataFolderLock, WithoutAUsableLockFileTheGameGoesOnWithAReason) {
    TempDir dir;
    std::string pipeFolder = dir.path() + "/pipe", loopFolder = dir.path() + "/loop",
                dirFolder = dir.path() + "/dir";
    fs::create_directories(pipeFolder);
    fs::create_directories(loopFolder);
    // Here a folder takes the lock file's name.
    fs::create_directories(dirFolder + "/starfall.lock");
    // Opening a pipe normally waits until the other end is opened, which nobody does here.
    ASSERT_EQ(mkfifo((pipeFolder + "/starfall.lock").c_str(), 0600), 0);
    // The relative target resolves beside the link, so it points at itself and can never be
    // opened.
    fs::create_symlink("starfall.lock", loopFolder + "/starfall.lock");
    // A pipe must not stall the start; a missing folder stands for one that cannot be written.
    for (const std::string& folder : {pipeFolder, loopFolder, dirFolder, dir.path() + "/missing"}) {
        SCOPED_TRACE(folder);
        std::string message;
        // Unavailable, not Busy: no other game was found.
        EXPECT_EQ(LockDataFolder(folder, message), FolderLock::Unavailable);
        EXPECT_NE(message.find("going on"), std::string::npos) << message;
    }
    // The pipe must still be there, not replaced by a regular file.
    struct stat st {};
    ASSERT_EQ(lstat((pipeFolder + "/starfall.lock").c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

} // namespace
