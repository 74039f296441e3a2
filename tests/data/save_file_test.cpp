// Keeping an unreadable save aside: never a copy, whether the file system has hard links or not.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "game/data/SaveFile.h"
#include "support/engine_fixture.h"

namespace {

// While set, link() fails as on a file system without hard links; the rest of the time it is
// the C library's.
std::atomic<bool> refuseLinks{false};
std::atomic<int> refusedLinks{0};

} // namespace

extern "C" int link(const char* from, const char* to) noexcept {
    if (refuseLinks) {
        ++refusedLinks;
        errno = EPERM;
        return -1;
    }
    using Link = int (*)(const char*, const char*);
    static Link real = reinterpret_cast<Link>(::dlsym(RTLD_NEXT, "link"));
    return real(from, to);
}

// A 2 GiB (sparse) file is too large to read, so it counts as unreadable and is kept aside before
// the save replaces it: linked where links work, renamed where they do not, and in both cases the
// kept file is the very same inode, so nothing was copied.
TEST(SaveFileKeepAside, AHugeUnreadableSaveIsLinkedOrRenamedNeverCopied) {
    for (bool linksWork : {true, false}) {
        SCOPED_TRACE(linksWork ? "hard links" : "no hard links");
        TempDir dir;
        const std::string saved = Application::persistentDataPath();
        Application::persistentDataPath(dir.path());
        SaveFile::ForgetUnreadable();
        const std::string path = SaveFile::FileNameToPath("GameData.gd");
        {
            int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::write(fd, "junk", 4), 4);
            ASSERT_EQ(::ftruncate(fd, off_t(2) << 30), 0);
            ::close(fd);
        }
        struct stat original {};
        ASSERT_EQ(::stat(path.c_str(), &original), 0);

        LogCapture log;
        EXPECT_FALSE(SaveFile::LoadData("GameData"));
        EXPECT_TRUE(log.Contains(LogLevel::Error, "[LoadData]: Exception: GameData file too large"));
        refusedLinks = 0;
        refuseLinks = !linksWork;
        GameData data;
        data.user->totalCoin(42);
        EXPECT_TRUE(SaveFile::SaveData("GameData", data));
        refuseLinks = false;
        EXPECT_EQ(refusedLinks > 0, !linksWork);

        struct stat aside {};
        ASSERT_EQ(::stat((path + ".corrupt-1").c_str(), &aside), 0);
        EXPECT_EQ(aside.st_ino, original.st_ino);
        EXPECT_EQ(aside.st_size, original.st_size);
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 "[SaveData] Kept the unreadable GameData.gd as GameData.gd.corrupt-1"));
        EXPECT_EQ(SaveFile::ReadFile(path).user->totalCoin(), 42);

        SaveFile::ForgetUnreadable();
        Application::persistentDataPath(saved);
    }
}
