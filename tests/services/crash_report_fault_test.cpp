// Fatal faults in a child process: each leaves a readable report, and the child still dies of
// its signal.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "crash_report_child.h"
#include "services/CrashReport.h"
#include "support/engine_fixture.h"

namespace {

// The sanitizer would stop a null write itself, before the fault it is here to cause.
__attribute__((no_sanitize("undefined"))) void WriteThroughNull() {
    // The pointer itself is volatile, so the compiler cannot assume it is null, and the target is
    // volatile too, so the write cannot be dropped.
    volatile int* volatile target = nullptr;
    *target = 1;
}

// Far deeper than a stack can go: at over 1024 bytes a frame, 8 MiB is used up within about 8000
// calls. Being volatile, the limit has to be read again on each call, so the recursion cannot be
// worked out in advance.
volatile long g_depthLimit = 1L << 40;
long Recurse(long depth) {
    volatile char frame[1024];
    frame[0] = static_cast<char>(depth);
    // Adding frame[0] after the call returns keeps this from being a tail call, which could be
    // turned into a loop that uses no stack.
    if (depth < g_depthLimit) return Recurse(depth + 1) + frame[0];
    return frame[0];
}

[[noreturn]] void ThrowKettle() {
    throw std::runtime_error("the kettle boiled dry");
}
// Called through a volatile pointer so that the compiler cannot see that the noexcept function
// below is certain to throw.
void (*volatile g_thrower)() = ThrowKettle;
// An exception may not leave a noexcept function, so std::terminate is called here instead of any
// handler further up.
void ThrowThroughNoexcept() noexcept {
    g_thrower();
}

// cause runs in the child, while signal and reason are what the parent checks afterwards. The
// folder is passed for the one case that makes a crash reporter of its own.
struct Fault {
    const char* name;
    void (*cause)(const std::string& folder);
    int signal;
    const char* reason;
};

// The numbers in the reasons are those of Linux on x86 and ARM; SIGBUS, for one, is 7 there but 10
// on macOS.
const Fault kFaults[] = {
    {"raise", [](const std::string&) { raise(SIGSEGV); }, SIGSEGV, "signal: SIGSEGV (11)"},
    {"null write", [](const std::string&) { WriteThroughNull(); }, SIGSEGV, "signal: SIGSEGV (11)"},
    {"stack overflow", [](const std::string&) { Recurse(0); }, SIGSEGV, "signal: SIGSEGV (11)"},
    {"abort", [](const std::string&) { std::abort(); }, SIGABRT, "signal: SIGABRT (6)"},
    {"bus", [](const std::string&) { raise(SIGBUS); }, SIGBUS, "signal: SIGBUS (7)"},
    {"floating point", [](const std::string&) { raise(SIGFPE); }, SIGFPE, "signal: SIGFPE (8)"},
    {"illegal instruction", [](const std::string&) { raise(SIGILL); }, SIGILL, "signal: SIGILL (4)"},
    {"throw in noexcept, fatal",
     [](const std::string& folder) {
         // With this set, the report names the exception and its message instead of the signal,
         // though the child still dies of SIGABRT.
         MakeCrashReporter(folder)->ReportUncaughtExceptionsAsFatal(true);
         ThrowThroughNoexcept();
     },
     SIGABRT, "exception: std::runtime_error: the kettle boiled dry"},
};

// The report's text after `heading`, up to the next blank line.
std::string Section(const std::string& report, const std::string& heading) {
    // A missing heading gives an empty string, so the searches made in it fail. For "backtrace:"
    // found at 200, the text starts at 200 + 10 + 1 = 211, just after the newline; with no blank
    // line after it, the section runs to the end of the report.
    const size_t start = report.find(heading + "\n");
    if (start == std::string::npos) return {};
    const size_t from = start + heading.size() + 1;
    const size_t end = report.find("\n\n", from);
    return report.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

TEST(CrashReportFault, EachFatalFaultLeavesAReadableReportAndStillKillsTheRun) {
    for (const Fault& fault : kFaults) {
        SCOPED_TRACE(fault.name);
        // A fresh folder for each fault is what lets the check below ask for exactly one report.
        TempDir dir;
        const ChildEnd end = RunChild(dir.path(), [&] { fault.cause(dir.path()); });
        EXPECT_TRUE(end.DiedOf(fault.signal)) << Describe(end);

        const auto reports = CrashReport::ListReports(dir.path());
        ASSERT_EQ(reports.size(), 1u) << Describe(end);
        EXPECT_NE(end.stderrText.find("Crash report written to " + reports[0]), std::string::npos)
            << end.stderrText;
        const std::string report = ReadText(reports[0]);
        // The newlines on both sides make this match a whole line, not part of a longer one.
        EXPECT_NE(report.find(std::string("\n") + fault.reason + "\n"), std::string::npos) << report;
        EXPECT_NE(report.find("\nversion: 1.2.3\nbuild: 45\n"), std::string::npos) << report;
        EXPECT_NE(report.find("\ntime: 20"), std::string::npos) << report;
        // backtrace_symbols_fd's lines: "binary(function+offset)[address]".
        const std::string backtrace = Section(report, "backtrace:");
        EXPECT_NE(backtrace.find(")[0x"), std::string::npos) << report;
        // RunChild turns the console off before logging this line, so the report has to get it
        // from the log's own record.
        EXPECT_NE(Section(report, "last log lines:").find("Log: the last line before the fault"),
                  std::string::npos)
            << report;
        // The closing line shows that the handler got to the end of the report and did not die
        // part of the way through.
        EXPECT_NE(report.find("\nend of report\n"), std::string::npos) << report;
    }
}

TEST(CrashReportFault, BeforeExceptionsAreFatalTerminateBehavesAsTheDefault) {
    TempDir dir;
    // No reporter is made and exceptions are not set to be fatal, so only the signal handlers are
    // at work. The report must therefore give the signal and hold no exception line.
    const ChildEnd end = RunChild(dir.path(), ThrowThroughNoexcept);
    EXPECT_TRUE(end.DiedOf(SIGABRT)) << Describe(end);
    // The default handler's own words, then its abort, reported as a signal.
    EXPECT_NE(end.stderrText.find("terminate called after throwing"), std::string::npos) << end.stderrText;
    const auto reports = CrashReport::ListReports(dir.path());
    ASSERT_EQ(reports.size(), 1u);
    const std::string report = ReadText(reports[0]);
    EXPECT_NE(report.find("\nsignal: SIGABRT (6)\n"), std::string::npos) << report;
    EXPECT_EQ(report.find("\nexception: "), std::string::npos) << report;
}

TEST(CrashReportFault, AnUnusableDataFolderSendsTheReportToStderr) {
    TempDir dir;
    const std::string notAFolder = dir.path() + "/GameData.gd";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the child starts.
    std::ofstream(notAFolder) << "save";
    const std::string missing = dir.path() + "/no/such/folder";
    for (const std::string& folder : {missing, notAFolder}) {
        SCOPED_TRACE(folder);
        const ChildEnd end = RunChild(folder, [] { raise(SIGSEGV); });
        EXPECT_TRUE(end.DiedOf(SIGSEGV)) << Describe(end);
        EXPECT_NE(end.stderrText.find("Could not write a crash report"), std::string::npos) << end.stderrText;
        EXPECT_NE(end.stderrText.find("\nsignal: SIGSEGV (11)\n"), std::string::npos) << end.stderrText;
        EXPECT_NE(end.stderrText.find("Log: the last line before the fault"), std::string::npos)
            << end.stderrText;
    }
    // The handler must neither create the missing folder nor overwrite the file that stands where
    // a folder was expected.
    EXPECT_FALSE(std::filesystem::exists(missing));
    EXPECT_EQ(ReadText(notAFolder), "save");
}

TEST(CrashReportFault, AReportNeverReplacesAnother) {
    TempDir dir;
    // Every name the next few seconds could take already holds a report.
    const auto now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::vector<std::string> planted;
    for (int s = 0; s < 5; ++s) {
        const std::time_t t = now + s;
        char stamp[32];
        // Gives names such as crash-20260304T120000Z.txt. The stamp takes 16 characters and a
        // terminator, well within the buffer. It is in UTC, and must match the handler's own
        // naming for the names to collide.
        std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", std::gmtime(&t));
        planted.push_back(dir.path() + "/crash-" + stamp + ".txt");
        std::ofstream(planted.back()) << "an earlier report\n";
    }
    const ChildEnd end = RunChild(dir.path(), [] { raise(SIGSEGV); });
    EXPECT_TRUE(end.DiedOf(SIGSEGV)) << Describe(end);
    for (const auto& path : planted)
        EXPECT_EQ(ReadText(path), "an earlier report\n") << path;
    const auto reports = CrashReport::ListReports(dir.path());
    // Five planted reports and the new one. The new one must have taken the suffix -2, the first
    // free name for its second.
    ASSERT_EQ(reports.size(), planted.size() + 1);
    std::vector<std::string> numbered;
    for (const auto& path : reports)
        if (path.find("Z-2.txt") != std::string::npos) numbered.push_back(path);
    ASSERT_EQ(numbered.size(), 1u);
    EXPECT_NE(ReadText(numbered[0]).find("\nsignal: SIGSEGV (11)\n"), std::string::npos);
}

TEST(CrashReportFault, FaultsInTwoThreadsAtOnceLeaveOneWholeReport) {
    TempDir dir;
    const ChildEnd end = RunChild(dir.path(), [] {
        // Both fault within microseconds; a report takes milliseconds.
        static std::atomic<int> ready{0};
        auto fault = [] {
            ready.fetch_add(1);
            // Each thread spins until both have arrived, which brings the two raises as close
            // together as possible; sleeping or locking here would spread them out.
            while (ready.load() < 2) {
            }
            raise(SIGSEGV);
        };
        std::thread other(fault);
        fault();
        // Not reached when the fault kills the process as expected. If it were, the thread would
        // have to be joined, since destroying a joinable std::thread calls std::terminate.
        other.join();
    });
    EXPECT_TRUE(end.DiedOf(SIGSEGV)) << Describe(end);
    const auto reports = CrashReport::ListReports(dir.path());
    ASSERT_EQ(reports.size(), 1u) << Describe(end);
    EXPECT_NE(ReadText(reports[0]).find("\nend of report\n"), std::string::npos);
}

} // namespace
