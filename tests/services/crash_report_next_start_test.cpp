// The start after a crash: it says so once, hands the summary on once and keeps the last few.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "services/CrashReport.h"
#include "support/engine_fixture.h"

#include "crash_report_child.h"

namespace {

namespace fs = std::filesystem;
// The start of the announcement, without the reason or path, so that counting it counts
// announcements whatever crash they name.
constexpr const char* kAnnounced = "[CrashReport] The previous run crashed";

// Drops the folder, which differs from run to run, so that lists can be compared with bare file
// names.
std::vector<std::string> Names(const std::vector<std::string>& paths) {
    std::vector<std::string> names;
    for (const auto& p : paths)
        names.push_back(fs::path(p).filename().string());
    return names;
}

TEST(CrashReportNextStart, TheNextStartReportsACrashOnceNotTwice) {
    TempDir dir;
    const ChildEnd end = RunChild(dir.path(), [] { raise(SIGSEGV); });
    ASSERT_TRUE(end.DiedOf(SIGSEGV)) << Describe(end);
    const auto reports = CrashReport::ListReports(dir.path());
    ASSERT_EQ(reports.size(), 1u);

    LogCapture log;
    {
        // The constructor alone makes the announcement. This reporter is gone before the next is
        // built, so the fact that the crash was reported has to outlive the object.
        FileCrashReporter start(dir.path());
        EXPECT_TRUE(log.Contains(LogLevel::Warning,
                                 std::string(kAnnounced) + " (SIGSEGV (11)); report: " + reports[0]));
        auto summary = start.TakeUnreportedCrash();
        ASSERT_TRUE(summary);
        EXPECT_EQ(summary->file, reports[0]);
        EXPECT_EQ(summary->signal, SIGSEGV);
        EXPECT_EQ(summary->reason, "SIGSEGV (11)");
        EXPECT_EQ(summary->version, "1.2.3");
        EXPECT_EQ(summary->build, "45");
        EXPECT_NE(summary->time.find(" UTC"), std::string::npos);
        // The first call handed the summary over, so a second call on the same reporter finds
        // nothing.
        EXPECT_FALSE(start.TakeUnreportedCrash());
    }
    {
        FileCrashReporter again(dir.path());
        EXPECT_FALSE(again.TakeUnreportedCrash());
    }
    EXPECT_EQ(log.Count(kAnnounced), 1);
    // Reporting a crash does not delete its report.
    EXPECT_TRUE(fs::exists(reports[0]));

    // A later crash is news again, and only it.
    const ChildEnd later = RunChild(dir.path(), [] {
        // No exception is in flight when terminate is called, so the report gives terminate's
        // reason and no signal. That is why the summary below has signal 0 although the child died
        // of SIGABRT.
        CrashReport::ReportUncaughtExceptionsAsFatal(true);
        std::terminate();
    });
    ASSERT_TRUE(later.DiedOf(SIGABRT)) << Describe(later);
    // Clears the first announcement, so the count of 1 below belongs to the third reporter alone.
    log.Clear();
    FileCrashReporter third(dir.path());
    auto summary = third.TakeUnreportedCrash();
    ASSERT_TRUE(summary);
    EXPECT_EQ(summary->signal, 0);
    EXPECT_EQ(summary->reason, "terminate called without an active exception");
    EXPECT_EQ(log.Count(kAnnounced), 1);
    // The report from the first crash is still on disk but was already announced, so it must not
    // be counted as an earlier one.
    EXPECT_FALSE(log.Contains("earlier"));
}

TEST(CrashReportNextStart, OnlyTheLastFewReportsAreKept) {
    TempDir dir;
    // Listed from oldest to newest, with numbered names after the plain one of the same second. A
    // plain string sort would not give this order: '-' comes before '.' in ASCII, so Z-2.txt would
    // land ahead of Z.txt.
    const std::vector<std::string> names = {
        "crash-20251103T101500Z.txt",   "crash-20260101T000000Z.txt",   "crash-20260101T000000Z-2.txt",
        "crash-20260304T120000Z.txt",   "crash-20260304T120000Z-3.txt", "crash-20261201T080000Z.txt",
        "crash-20261201T080000Z-2.txt",
    };
    for (const auto& name : names)
        std::ofstream(fs::path(dir.path()) / name) << "Crash report\ntime: x\nsignal: SIGBUS (7)\n";
    // A damaged one still counts, and files that are not reports are left alone.
    std::ofstream(fs::path(dir.path()) / "crash-20260304T120000Z-3.txt") << "\x01garbage";
    std::ofstream(fs::path(dir.path()) / "crash-notes.txt") << "mine";
    std::ofstream(fs::path(dir.path()) / "GameData.gd") << "save";

    LogCapture log;
    FileCrashReporter start(dir.path());
    // The tail of the list, since the newest are kept. This needs KeptReports to be no more than
    // the seven names.
    const std::vector<std::string> kept(names.end() - CrashReport::KeptReports, names.end());
    EXPECT_EQ(Names(CrashReport::ListReports(dir.path())), kept);
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "crash-notes.txt"));
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / "GameData.gd"));
    // One line for all of them, naming the newest.
    EXPECT_EQ(log.Count(kAnnounced), 1);
    // Seven reports less the newest make 6, so the count includes those that this same start
    // removes.
    EXPECT_TRUE(log.Contains("crash-20261201T080000Z-2.txt (and 6 earlier)"));
    auto summary = start.TakeUnreportedCrash();
    ASSERT_TRUE(summary);
    EXPECT_EQ(fs::path(summary->file).filename(), "crash-20261201T080000Z-2.txt");
    EXPECT_EQ(summary->signal, SIGBUS);
    EXPECT_EQ(CrashReport::ReadReport(dir.path() + "/crash-20260304T120000Z-3.txt").reason,
              "unreadable report");

    // The reports that were kept have all been announced, so a second start finds no news and
    // removes nothing more.
    FileCrashReporter again(dir.path());
    EXPECT_FALSE(again.TakeUnreportedCrash());
    EXPECT_EQ(Names(CrashReport::ListReports(dir.path())), kept);
}

TEST(CrashReportNextStart, AMissingOrUnusableFolderIsNoCrash) {
    TempDir dir;
    const std::string file = dir.path() + "/GameData.gd";
    std::ofstream(file) << "save";
    LogCapture log;
    // One path does not exist and the other is a plain file. Neither may count as a crash or log
    // an error, as a first run may well have no folder yet.
    for (const std::string& folder : {dir.path() + "/no/such/folder", file}) {
        FileCrashReporter start(folder);
        EXPECT_FALSE(start.TakeUnreportedCrash());
    }
    EXPECT_EQ(log.CountLevel(LogLevel::Error), 0);
    EXPECT_EQ(ReadText(file), "save");
}

} // namespace
