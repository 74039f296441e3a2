/*
 * Checks WriteFileAtomic, ReadRegularFile, ReadFileBytes and KeepFileAside on real folders holding
 * links, pipes, sockets and devices. A typical test builds the scene, makes the call, then
 * compares contents, inode numbers and the listing from Names, which also shows a forgotten
 * temporary file. QueueTempNamesForTesting sets the temporary names that coming writes try first;
 * the queue is shared, so a test that may leave names in it has to empty it. Limits, signal
 * handling and permissions changed by a test are put back before its checks run.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <thread>

#include "engine/platform/AtomicFile.h"
#include "support/engine_fixture.h"
#include "support/plain_user.h"
#include "support/test_files.h"

namespace fs = std::filesystem;

namespace {
// One level deep, file names only. A set is used because directory iteration has no fixed order.
std::set<std::string> Names(const std::string& folder) {
    std::set<std::string> names;
    for (auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

// symlink_status looks at the link itself, so dangling and looping links count as links too.
bool IsLink(const std::string& path) {
    return fs::is_symlink(fs::symlink_status(path));
}

// The struct is zeroed first, so a path that lstat cannot reach gives zeros instead of random
// bytes.
struct stat Lstat(const std::string& path) {
    struct stat st {};
    ::lstat(path.c_str(), &st);
    return st;
}

// A listening-free Unix socket bound at `path`; the descriptor is closed, the node stays.
void MakeSocket(const std::string& path) {
    // ASSERT macros return from the function they stand in, which is why this helper is void; the
    // calling test carries on after a failure here.
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    // sun_path is a short fixed array. Strictly less leaves room for the terminating null that the
    // copy below includes.
    ASSERT_LT(path.size(), sizeof addr.sun_path);
    std::memcpy(addr.sun_path, path.c_str(), path.size() + 1);
    // bind creates the node in the file system, and closing the descriptor does not remove it.
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0) << std::strerror(errno);
    ::close(fd);
}
} // namespace

TEST(FilesAtomicWrite, PlantedLinksAndLeftoversAtTempNamesAreNeverFollowed) {
    // The link targets live in a second folder, so anything written through a link shows up there,
    // apart from the expected changes beside the target.
    TempDir dir, elsewhere;
    const std::string target = dir.path() + "/prefs.json";
    const std::string victim = elsewhere.path() + "/victim";
    const std::string wouldBeCreated = elsewhere.path() + "/created-through-link";
    Spit(target, "old");
    Spit(victim, "victim");
    // The old fixed name, a link to an existing file, a dangling link and a stale leftover.
    fs::create_symlink(victim, target + ".tmp");
    fs::create_symlink(victim, dir.path() + "/t1");
    fs::create_symlink(wouldBeCreated, dir.path() + "/t2");
    Spit(dir.path() + "/t3", "leftover");
    // All three names are taken, so the write has to pass over each and go on to a name of its
    // own.
    QueueTempNamesForTesting({"t1", "t2", "t3"});
    // Taken after the scene is complete: the target, the .tmp link and t1 to t3 must be exactly
    // what remains.
    auto before = Names(dir.path());

    std::string error;
    ASSERT_TRUE(WriteFileAtomic(target, "new", &error)) << error;
    EXPECT_EQ(Slurp(target), "new");
    EXPECT_EQ(Slurp(victim), "victim");
    // Opening t2 with plain create flags would follow the dangling link and make this file.
    EXPECT_FALSE(fs::exists(wouldBeCreated));
    EXPECT_TRUE(IsLink(dir.path() + "/t1"));
    EXPECT_TRUE(IsLink(dir.path() + "/t2"));
    EXPECT_EQ(Slurp(dir.path() + "/t3"), "leftover");
    EXPECT_EQ(Names(dir.path()), before) << "no temporary file is left behind";
}

// The write tries a limited number of names and then gives up, instead of looping forever or using
// a name that is taken.
TEST(FilesAtomicWrite, EveryTempNameTakenFailsWithoutTouchingAnything) {
    TempDir dir, elsewhere;
    const std::string target = dir.path() + "/save";
    const std::string victim = elsewhere.path() + "/victim";
    Spit(target, "old");
    Spit(victim, "victim");
    std::vector<std::string> names;
    // 200 is more than the write is willing to try, so it cannot get past the planted links to a
    // free name.
    for (int i = 0; i < 200; ++i) {
        names.push_back("planted-" + std::to_string(i));
        fs::create_symlink(victim, dir.path() + "/" + names.back());
    }
    QueueTempNamesForTesting(names);
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(target, "new", &error));
    // The reason comes from the system's text for EEXIST, the result of creating a file under an
    // existing name.
    EXPECT_NE(error.find("File exists"), std::string::npos) << error;
    EXPECT_EQ(Slurp(target), "old");
    EXPECT_EQ(Slurp(victim), "victim");
    // Without this the rest of the queue would be tried by the next write, here or in a later
    // test.
    QueueTempNamesForTesting({}); // the names the write did not get to
    EXPECT_TRUE(WriteFileAtomic(target, "new", &error)) << error;
    EXPECT_EQ(Slurp(victim), "victim");
}

TEST(FilesAtomicWrite, ConcurrentWritersNeverShareATempFile) {
    // With one fixed temporary name, two writers truncate each other's bytes or lose the rename.
    TempDir dir;
    const std::string target = dir.path() + "/save";
    std::atomic<int> failures{0};
    std::vector<std::thread> writers;
    for (int w = 0; w < 4; ++w)
        writers.emplace_back([&, w] {
            // Each writer uses a single letter for all of its 65536 bytes, so bytes mixed from two
            // writers are visible as a second letter.
            const std::string payload(64 << 10, static_cast<char>('a' + w));
            for (int i = 0; i < 20; ++i)
                if (!WriteFileAtomic(target, payload)) ++failures;
        });
    for (auto& t : writers)
        t.join();
    // Read after the joins, when no writer can add to it any more.
    EXPECT_EQ(failures.load(), 0);
    const std::string last = Slurp(target);
    ASSERT_EQ(last.size(), size_t(64 << 10));
    // Which writer comes last is not fixed, so the first byte tells the letter and the rest must
    // match it.
    EXPECT_EQ(last, std::string(last.size(), last[0])) << "one writer's bytes, whole";
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"save"});
}

// A link in the data folder may lead to a folder elsewhere. The write has to work out the final
// file and replace that one, because a rename onto the link itself would turn it into a plain file
// and cut the connection.
TEST(FilesAtomicWrite, SymlinkedFileStaysALinkAndItsTargetIsReplaced) {
    TempDir data, sync;
    struct Case {
        const char* name;
        std::string link;      // what the data folder holds
        std::string finalFile; // where the bytes must land
    };
    // A relative link, a chain of two links, and a dangling link whose folder exists.
    fs::create_directories(sync.path() + "/sub");
    Spit(sync.path() + "/a", "old");
    Spit(sync.path() + "/sub/b", "old");
    // A relative link is resolved from the folder that holds it, so the path is worked out from
    // the data folder.
    fs::create_symlink(fs::relative(sync.path() + "/a", data.path()), data.path() + "/rel");
    fs::create_symlink(sync.path() + "/hop", data.path() + "/chain");
    fs::create_symlink("sub/b", sync.path() + "/hop"); // relative to the hop's own folder
    fs::create_symlink(sync.path() + "/not-yet", data.path() + "/dangling");
    const Case cases[] = {
        {"relative", data.path() + "/rel", sync.path() + "/a"},
        {"chain", data.path() + "/chain", sync.path() + "/sub/b"},
        {"dangling", data.path() + "/dangling", sync.path() + "/not-yet"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text of the link is kept to show that it was not rewritten, for instance from
        // relative to absolute.
        const std::string linkText = fs::read_symlink(c.link).string();
        auto syncNames = Names(sync.path());
        std::string error;
        ASSERT_TRUE(WriteFileAtomic(c.link, std::string("new ") + c.name, &error)) << error;
        EXPECT_TRUE(IsLink(c.link));
        EXPECT_EQ(fs::read_symlink(c.link).string(), linkText);
        EXPECT_FALSE(IsLink(c.finalFile));
        EXPECT_EQ(Slurp(c.finalFile), std::string("new ") + c.name);
        // Only the first part of the path belongs to this listing: sub/b adds "sub", which is
        // already there, while not-yet adds a new name.
        syncNames.insert(fs::relative(c.finalFile, sync.path()).begin()->string());
        EXPECT_EQ(Names(sync.path()), syncNames) << "the temporary file lived beside the target";
    }
    EXPECT_TRUE(IsLink(sync.path() + "/hop"));
    // For the chain, the temporary file belongs in sub, beside b, so that folder is checked too.
    EXPECT_EQ(Names(sync.path() + "/sub"), std::set<std::string>{"b"});
    EXPECT_EQ(Names(data.path()), (std::set<std::string>{"rel", "chain", "dangling"}));

    // A dangling link into a folder that does not exist writes nothing anywhere.
    fs::create_symlink(sync.path() + "/gone/file", data.path() + "/nowhere");
    std::string error;
    EXPECT_FALSE(WriteFileAtomic(data.path() + "/nowhere", "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
    // Folders missing on the way are not created.
    EXPECT_FALSE(fs::exists(sync.path() + "/gone"));
}

// Putting a new file in place by rename would silently replace a pipe, a socket or a device, and
// opening a pipe could block. The write must find out what the path leads to first and refuse with
// a reason.
TEST(FilesAtomicWrite, AnythingButARegularFileIsRefusedAndLeftAlone) {
    TempDir dir;
    const std::string d = dir.path();
    fs::create_directories(d + "/folder");
    Spit(d + "/folder/inside", "kept");
    ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0644), 0);
    MakeSocket(d + "/sock");
    // The two links point at each other, and self points at itself; neither ever reaches a file.
    fs::create_symlink(d + "/loop-b", d + "/loop-a");
    fs::create_symlink(d + "/loop-a", d + "/loop-b");
    fs::create_symlink("self", d + "/self");
    fs::create_symlink(d + "/folder", d + "/to-folder");
    fs::create_symlink("/dev/null", d + "/to-null");

    struct Case {
        std::string path;
        const char* reason;
    };
    std::vector<Case> cases = {
        {d + "/folder", "a folder"},           {d + "/to-folder", "a folder"},
        {d + "/fifo", "not a regular file"},   {d + "/sock", "not a regular file"},
        {d + "/loop-a", "symbolic link loop"}, {d + "/self", "symbolic link loop"},
        {d + "/self/x", "symbolic link loop"}, {"/dev/null", "a device"},
        {d + "/to-null", "a device"},
    };
    // /dev/full does not exist on every system, so it joins the table only where it is present.
    if (fs::exists("/dev/full")) cases.push_back({"/dev/full", "a device"});

    auto beforeHere = Names(d);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        // An unchanged inode and mode mean that the node was not replaced by a new one. For self/x
        // lstat itself fails, so both sides are zero and compare equal.
        struct stat before = Lstat(c.path);
        std::string error;
        EXPECT_FALSE(WriteFileAtomic(c.path, "must not land", &error));
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        struct stat after = Lstat(c.path);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mode, before.st_mode);
    }
    EXPECT_EQ(Names(d), beforeHere);
    EXPECT_EQ(Names(d + "/folder"), std::set<std::string>{"inside"});
    EXPECT_EQ(Slurp(d + "/folder/inside"), "kept");
    // Root could rename a file over /dev/null, which would leave the whole machine without that
    // device.
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST(FilesAtomicWrite, AFailedWriteKeepsTheOldFileRemovesTheTempAndSaysWhy) {
    TempDir dir;
    const std::string target = dir.path() + "/save";
    Spit(target, "old");
    // A file size limit makes the write itself fail, even for root, the way a full disk does.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit old{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
    // Only the soft limit is lowered, since raising it again up to the hard limit needs no special
    // rights.
    rlimit small = old;
    small.rlim_cur = 1024;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // 4096 bytes go over the limit of 1024, so the file cannot be completed. The results are held
    // in variables and checked after the limit is lifted, as it applies to every file the process
    // writes, a test log included.
    bool ok = WriteFileAtomic(target, std::string(4096, 'x'), &error);
    ::setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("File too large"), std::string::npos) << error;
    EXPECT_EQ(Slurp(target), "old");
    // The partly written temporary file must be gone.
    EXPECT_EQ(Names(dir.path()), std::set<std::string>{"save"});

    // A missing folder names the cause too.
    EXPECT_FALSE(WriteFileAtomic(dir.path() + "/no-such-folder/save", "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST(FilesAtomicWrite, AnUnwritableFolderIsPermissionDenied) {
    TempDir dir;
    const std::string target = dir.path() + "/save";
    Spit(target, "old");
    // Without the write right no new name can be created in the folder, though files in it can
    // still be opened. An atomic write needs a new name, so it must fail even though the target
    // itself is writable.
    fs::permissions(dir.path(), fs::perms::owner_read | fs::perms::owner_exec);
    std::string error;
    // Starts as true so that the check below can pass only if the write really returned false.
    bool ok = true;
    {
        // Permission bits do not hold root back, so the write runs under PlainUser, limited to
        // this block; the folder's rights are restored after it ends.
        PlainUser plain;
        if (!plain.ok()) {
            // GTEST_SKIP returns from the test at once, so the rights have to be put back before
            // it.
            fs::permissions(dir.path(), fs::perms::owner_all);
            GTEST_SKIP() << "root could not give up its right to write into any folder";
        }
        ok = WriteFileAtomic(target, "new", &error);
    }
    fs::permissions(dir.path(), fs::perms::owner_all);
    EXPECT_FALSE(ok);
    EXPECT_NE(error.find("Permission denied"), std::string::npos) << error;
    EXPECT_EQ(Slurp(target), "old");
}

// One table drives both read functions with a limit of 100 bytes. The limit is inclusive: 100
// bytes are read and 101 are TooLarge. A path that goes through a plain file, such as ok/child,
// counts as Missing, and a link is judged by what it leads to.
TEST(FilesRegularRead, StatusTable) {
    TempDir dir;
    const std::string d = dir.path();
    Spit(d + "/ok", "hello");
    Spit(d + "/empty", "");
    Spit(d + "/at-cap", std::string(100, 'a'));
    Spit(d + "/over-cap", std::string(101, 'a'));
    {
        // Sparse: says 60 MB without the disk spending it; it must not be read.
        int fd = ::open((d + "/huge").c_str(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        // ftruncate sets the size without writing data, so the file takes up almost no disk space.
        ASSERT_EQ(::ftruncate(fd, 60 << 20), 0);
        ::close(fd);
    }
    fs::create_directories(d + "/folder");
    ASSERT_EQ(::mkfifo((d + "/fifo").c_str(), 0644), 0); // no writer: a blocking open would hang
    MakeSocket(d + "/sock");
    fs::create_symlink("loop", d + "/loop");
    fs::create_symlink(d + "/ok", d + "/link-to-ok");

    struct Case {
        std::string path;
        FileReadStatus status;
        std::string bytes;
    };
    const Case cases[] = {
        {d + "/ok", FileReadStatus::Ok, "hello"},
        {d + "/link-to-ok", FileReadStatus::Ok, "hello"},
        {d + "/empty", FileReadStatus::Ok, ""},
        {d + "/at-cap", FileReadStatus::Ok, std::string(100, 'a')},
        {d + "/missing", FileReadStatus::Missing, ""},
        {d + "/ok/child", FileReadStatus::Missing, ""},
        {d + "/over-cap", FileReadStatus::TooLarge, ""},
        {d + "/huge", FileReadStatus::TooLarge, ""},
        {d + "/folder", FileReadStatus::NotRegular, ""},
        {d + "/fifo", FileReadStatus::NotRegular, ""},
        {d + "/sock", FileReadStatus::NotRegular, ""},
        {d + "/loop", FileReadStatus::NotRegular, ""},
        {"/dev/zero", FileReadStatus::NotRegular, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        auto r = ReadRegularFile(c.path, 100);
        EXPECT_EQ(static_cast<int>(r.status), static_cast<int>(c.status)) << r.error;
        EXPECT_EQ(r.bytes, c.bytes);
        // An error text is present exactly when the read did not succeed.
        EXPECT_EQ(r.error.empty(), r.ok()) << r.error;
        // ReadFileBytes must leave the caller's string as it was on failure; a cleared string
        // could pass for an empty file.
        std::string out = "untouched";
        EXPECT_EQ(ReadFileBytes(c.path, out, 100), r.ok());
        EXPECT_EQ(out, r.ok() ? c.bytes : "untouched");
    }
    // /proc files say they are empty; the read goes to the end all the same.
    auto self = ReadRegularFile("/proc/self/status", 1 << 20);
    ASSERT_TRUE(self.ok()) << self.error;
    EXPECT_NE(self.bytes.find("Pid:"), std::string::npos);
    // The limit has to count the bytes really read: the stated size of 0 would let this file pass
    // any limit.
    EXPECT_EQ(ReadRegularFile("/proc/self/status", 10).status, FileReadStatus::TooLarge);
}

// Denied has to stay apart from Missing, since a caller that took the file for absent might start
// a new one in its place.
TEST(FilesRegularRead, AFileThatMayNotBeOpenedIsDenied) {
    TempDir dir;
    const std::string path = dir.path() + "/secret";
    Spit(path, "x");
    fs::permissions(path, fs::perms::none);
    // Declared outside the block so that the result can be checked after PlainUser has ended.
    FileReadResult r;
    {
        PlainUser plain;
        if (!plain.ok()) {
            fs::permissions(path, fs::perms::owner_all);
            GTEST_SKIP() << "root could not give up its right to open any file";
        }
        r = ReadRegularFile(path, 100);
    }
    fs::permissions(path, fs::perms::owner_all);
    EXPECT_EQ(r.status, FileReadStatus::Denied);
    EXPECT_NE(r.error.find("Permission denied"), std::string::npos) << r.error;
}

// The copy kept aside is a second name for the same file, so it costs no space and the original is
// never absent. Existing names are skipped, not overwritten: 1 and 3 are taken, which gives 2.
TEST(FilesKeepAside, HardLinksUnderTheFirstFreeName) {
    TempDir dir;
    const std::string path = dir.path() + "/GameData.gd";
    Spit(path, "bad bytes");
    Spit(path + ".corrupt-1", "an older one");
    Spit(path + ".corrupt-3", "another");

    auto aside = KeepFileAside(path);
    ASSERT_TRUE(aside);
    EXPECT_EQ(*aside, path + ".corrupt-2");
    EXPECT_EQ(Slurp(*aside), "bad bytes");
    EXPECT_EQ(Slurp(path), "bad bytes") << "the original stays in place";
    // Equal inodes show one file under two names, not a copy.
    EXPECT_EQ(Lstat(*aside).st_ino, Lstat(path).st_ino);
    EXPECT_EQ(Slurp(path + ".corrupt-1"), "an older one");

    // Numbering belongs to the suffix, so a different one starts at 1 again.
    auto next = KeepFileAside(path, ".bad-");
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, path + ".bad-1");

    std::string error;
    fs::create_directories(dir.path() + "/folder");
    EXPECT_FALSE(KeepFileAside(dir.path() + "/missing", ".corrupt-", &error));
    EXPECT_NE(error.find("No such file"), std::string::npos) << error;
    EXPECT_FALSE(KeepFileAside(dir.path() + "/folder", ".corrupt-", &error));
    EXPECT_NE(error.find("a folder"), std::string::npos) << error;
    EXPECT_FALSE(fs::exists(dir.path() + "/folder.corrupt-1"));
}

// A hard link cannot cross file systems, so the file behind the link cannot get a second name in
// the data folder. It is renamed where it lies, and the link stays in place, dangling until the
// next write.
TEST(FilesKeepAside, ALinkedFileOnAnotherFileSystemIsRenamedNotCopied) {
    TempDir data;
    // /dev/shm is usually a memory file system on Linux. The process id keeps test runs at the
    // same time apart.
    const std::string other = "/dev/shm/starfall-files-" + std::to_string(::getpid());
    std::error_code ec;
    fs::create_directories(other, ec);
    // Equal device numbers mean a single file system, where the case under test cannot arise.
    if (ec || Lstat(other).st_dev == Lstat(data.path()).st_dev)
        GTEST_SKIP() << "needs a second file system at /dev/shm";
    // A destructor does the removal, so from here on the folder goes away even when an ASSERT
    // leaves the test early.
    struct Cleanup {
        std::string path;
        ~Cleanup() {
            // This overload reports failure through ec, as an exception must not leave a
            // destructor.
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    } cleanup{other};

    // A 2 GB sparse file: a copy would take seconds and the disk's space; a rename takes neither.
    const std::string real = other + "/GameData.gd";
    int fd = ::open(real.c_str(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    // Writing the last four bytes sets the size to exactly 2 GB and leaves a hole before them. The
    // LL keeps the shift from overflowing an int.
    ASSERT_EQ(::pwrite(fd, "tail", 4, (2LL << 30) - 4), 4);
    ::close(fd);
    // Noted before the call: a rename keeps the inode, while a copy would get a new one.
    const ino_t inode = Lstat(real).st_ino;
    const std::string link = data.path() + "/GameData.gd";
    fs::create_symlink(real, link);

    std::string error;
    auto aside = KeepFileAside(link, ".corrupt-", &error);
    ASSERT_TRUE(aside) << error;
    EXPECT_EQ(*aside, real + ".corrupt-1") << "renamed beside the real file";
    EXPECT_EQ(Lstat(*aside).st_ino, inode);
    EXPECT_EQ(Lstat(*aside).st_size, 2LL << 30);
    EXPECT_FALSE(fs::exists(real));
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(Names(data.path()), std::set<std::string>{"GameData.gd"});

    // The next write recreates the real file through the link.
    ASSERT_TRUE(WriteFileAtomic(link, "fresh", &error)) << error;
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(Slurp(real), "fresh");
}
