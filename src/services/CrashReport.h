#pragma once
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "services/CloudServices.h"

// Crash reports: a fatal signal, or an uncaught exception once that is switched on, leaves a
// text file "crash-<UTC time>.txt" in the data folder (time, version, build, the signal or the
// exception, a backtrace and the last log lines). When the file cannot be made the same report
// goes to stderr. The next start announces it once and keeps the last few.
namespace CrashReport {

// How many reports the data folder keeps; the oldest go first.
constexpr int KeptReports = 5;
// How many of the last log lines a report carries.
constexpr int KeptLogLines = 40;
// The names of the reports already announced by a start.
constexpr const char* AnnouncedFileName = "crash_announced.txt";

struct Summary {
    std::string file; // the report's path
    std::string time; // "2026-12-26 06:54:04 UTC"
    std::string version;
    std::string build;
    int signal = 0;     // 0 for an uncaught exception
    std::string reason; // "SIGSEGV (11)", or the exception's type and text
};

// First thing at start: fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) on their own
// stack, the terminate handler and the log's recent lines. Calling it again replaces the folder
// and the version.
void InstallHandlers(const std::string& dataFolder, const std::string& version, int buildNumber);

// Off until called: before, an uncaught exception ends the run as the default handler does
// (an abort, reported as SIGABRT).
void ReportUncaughtExceptionsAsFatal(bool on);

// Reads a report; a damaged one still gives its file name, with what could be read.
Summary ReadReport(const std::string& path);

// The reports in `dataFolder`, oldest first.
std::vector<std::string> ListReports(const std::string& dataFolder);

} // namespace CrashReport

// The crash reporter of this build. Made at start, it looks for reports no start has announced
// yet, logs that the previous run crashed, marks them announced and keeps the last few.
class FileCrashReporter final : public CloudServices::CrashReporter {
  public:
    explicit FileCrashReporter(std::string dataFolder);

    void ReportUncaughtExceptionsAsFatal(bool on) override;

    // The newest report found at start that no start had announced; given once.
    std::optional<CrashReport::Summary> TakeUnreportedCrash();

  private:
    void Announce();

    std::string dataFolder_;
    std::mutex lock_;
    std::optional<CrashReport::Summary> unreported_;
};

std::shared_ptr<CloudServices::CrashReporter> MakeCrashReporter(const std::string& dataFolder);
