/*
 * Writes a text report when the process dies from a fatal signal or an uncaught exception, and
 * announces it on the next run. InstallHandlers fills static buffers and registers the handlers; a
 * log listener then keeps recent lines in a ring, and OnFatalSignal or OnTerminate goes through
 * Report, OpenReport and WriteBody before EndWith ends the run. The g_reporting flag lets one
 * thread write while others wait. At the next start FileCrashReporter lists the reports, logs the
 * newest unannounced one and prunes the oldest.
 */
#include "services/CrashReport.h"

#include <cxxabi.h>
#include <execinfo.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>
#include <filesystem>
#include <set>
#include <sstream>
#include <typeinfo>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/AtomicFile.h"

// Everything the signal path touches is fixed-size and made before any crash: it may only call
// open/write/close, backtrace and the sigaction family, never allocate, lock or use stdio.
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
// Level name, separator and text share this room; a longer log line is cut.
constexpr size_t kLineBytes = 256;
constexpr size_t kFolderBytes = 4096;
// Room for a long executable path plus the version and build lines; InstallHandlers cuts what
// exceeds it.
constexpr size_t kHeaderBytes = kFolderBytes + 512;
constexpr size_t kReasonBytes = 1024;

// A ring of the latest log lines, static so that the signal handler can read it without
// allocating. `written` counts the lines ever stored, not the slots in use: a line's slot is its
// number modulo KeptLogLines.
struct RecentLines {
    char text[CrashReport::KeptLogLines][kLineBytes];
    size_t length[CrashReport::KeptLogLines];
    std::atomic<uint64_t> written{0};
};
RecentLines g_lines;

// Not null-terminated; g_folderLength marks its end.
char g_folder[kFolderBytes];
size_t g_folderLength = 0;   // 0: the folder's path did not fit; reports go to stderr
char g_header[kHeaderBytes]; // version, build and executable, preformatted
size_t g_headerLength = 0;
std::atomic<bool> g_fatalExceptions{false};
// Set by the first thread to start a report and never cleared, since both paths that set it end
// the run.
std::atomic<bool> g_reporting{false};
std::terminate_handler g_previousTerminate = nullptr;
// A stack overflow leaves no stack to report from.
alignas(16) char g_altStack[1 << 16];

// A plain switch over literals, because strsignal is not async-signal-safe.
const char* SignalName(int sig) {
    switch (sig) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGABRT:
        return "SIGABRT";
    }
    return "signal";
}

// Under the log's lock, so one writer at a time; a crash mid-line only garbles that line.
void RememberLine(LogLevel level, std::string_view text) {
    const uint64_t n = g_lines.written.load(std::memory_order_relaxed);
    const size_t slot = static_cast<size_t>(n % CrashReport::KeptLogLines);
    char* out = g_lines.text[slot];
    const char* name = Log::LevelName(level);
    size_t used = std::min(std::strlen(name), kLineBytes);
    std::memcpy(out, name, used);
    for (char c : std::string_view(": "))
        if (used < kLineBytes) out[used++] = c;
    // `used` is at most kLineBytes here, so the subtraction cannot wrap around.
    const size_t take = std::min(text.size(), kLineBytes - used);
    std::memcpy(out + used, text.data(), take);
    g_lines.length[slot] = used + take;
    // Stored after the slot is filled; the release pairs with the acquire in WriteBody, so a
    // reader that sees the new count also sees the line.
    g_lines.written.store(n + 1, std::memory_order_release);
}

// A buffered writer on a file descriptor; over none (-1) it only fills its buffer and notes an
// overflow.
template <size_t Bytes> struct Writer {
    int fd;
    char buf[Bytes];
    size_t n = 0;
    bool overflow = false;

    explicit Writer(int target) : fd(target) {}
    // Flushes only when more bytes arrive for a full buffer, so long text goes out in chunks. The
    // last part stays in memory until the caller flushes: there is no destructor to do it.
    void Put(const char* s, size_t len) {
        while (len > 0) {
            if (n == Bytes) {
                if (fd < 0) {
                    overflow = true;
                    return;
                }
                Flush();
            }
            const size_t k = std::min(len, Bytes - n);
            std::memcpy(buf + n, s, k);
            n += k;
            s += k;
            len -= k;
        }
    }
    void Put(const char* s) { Put(s, std::strlen(s)); }
    // Writes decimal digits, padded with leading zeros to `width`. They are collected lowest first
    // and put out in reverse: 7 with width 2 stores '7', then '0', and prints "07". The do-while
    // lets zero print as "0", and 24 bytes are enough for the 20 digits of the largest uint64_t.
    void Number(uint64_t v, int width = 1) {
        char digits[24];
        int k = 0;
        do {
            digits[k++] = static_cast<char>('0' + v % 10);
            v /= 10;
        } while (v > 0 && k < 24);
        while (k < width && k < 24)
            digits[k++] = '0';
        while (k > 0)
            Put(&digits[--k], 1);
    }
    // Collects the lowest four bits first and prints in reverse: 26 stores 'a', then '1', and
    // comes out as 0x1a.
    void Hex(uintptr_t v) {
        char digits[2 + 2 * sizeof v];
        int k = 0;
        do {
            digits[k++] = "0123456789abcdef"[v & 15];
            v >>= 4;
        } while (v > 0);
        Put("0x");
        while (k > 0)
            Put(&digits[--k], 1);
    }
    // write may take only part of the buffer or be interrupted, so the loop resumes at `off` and
    // retries on EINTR. On another error the rest is dropped and the buffer emptied, so that Put
    // can still make progress.
    void Flush() {
        size_t off = 0;
        while (off < n) {
            const ssize_t w = write(fd, buf + off, n - off);
            if (w < 0 && errno == EINTR) continue;
            if (w <= 0) break;
            off += static_cast<size_t>(w);
        }
        n = 0;
    }
};
using Out = Writer<2048>;

struct UtcTime {
    int64_t year;
    unsigned month, day, hour, minute, second;
};

// gmtime takes a lock in glibc; the civil date is plain arithmetic.
UtcTime ToUtc(int64_t seconds) {
    int64_t days = seconds / 86400;
    int64_t rest = seconds % 86400;
    // Division truncates towards zero, so times before 1970 need a borrow: -1 second gives day 0
    // and rest -1, corrected to day -1 and rest 86399.
    if (rest < 0) {
        rest += 86400;
        --days;
    }
    // Moves the origin from 1970-01-01 to 0000-03-01. With years that begin in March the leap day
    // comes last, and one formula covers the month lengths.
    days += 719468;
    // An era is 400 years or 146097 days, after which the Gregorian calendar repeats. Negative
    // days are shifted first so that the division rounds down.
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t doe = days - era * 146097;
    // Takes out the leap days passed so far, so that dividing by 365 gives the year within the
    // era, 0 to 399.
    const int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    // Month counted from March as 0. Day 306 of such a year gives mp = 1532 / 153 = 10, d = 306 -
    // 306 + 1 = 1 and m = 1: the first of January.
    const int64_t mp = (5 * doy + 2) / 153;
    const int64_t d = doy - (153 * mp + 2) / 5 + 1;
    const int64_t m = mp < 10 ? mp + 3 : mp - 9;
    UtcTime t;
    // January and February belong to the year that began the March before, hence the 1 added.
    t.year = yoe + era * 400 + (m <= 2 ? 1 : 0);
    t.month = static_cast<unsigned>(m);
    t.day = static_cast<unsigned>(d);
    t.hour = static_cast<unsigned>(rest / 3600);
    t.minute = static_cast<unsigned>(rest / 60 % 60);
    t.second = static_cast<unsigned>(rest % 60);
    return t;
}

// "<folder>/crash-20261226T065404Z.txt", then "-2", "-3", ... when taken. -1 when none can be made.
int OpenReport(const UtcTime& t, char* path, size_t pathBytes) {
    if (g_folderLength == 0) return -1;
    // At most 99 reports share one second, which keeps the number within the two digits ReportKey
    // accepts.
    for (unsigned number = 1; number < 100; ++number) {
        Writer<kFolderBytes + 64> name(-1);
        name.Put(g_folder, g_folderLength);
        name.Put("/crash-");
        name.Number(static_cast<uint64_t>(t.year < 0 ? 0 : t.year), 4);
        name.Number(t.month, 2);
        name.Number(t.day, 2);
        name.Put("T");
        name.Number(t.hour, 2);
        name.Number(t.minute, 2);
        name.Number(t.second, 2);
        name.Put("Z");
        if (number > 1) {
            name.Put("-");
            name.Number(number);
        }
        name.Put(".txt");
        // The extra byte is for the terminator that open needs.
        if (name.overflow || name.n + 1 > pathBytes) return -1;
        std::memcpy(path, name.buf, name.n);
        path[name.n] = '\0';
        // O_EXCL checks for the name and creates the file in one step, so an existing report is
        // never overwritten.
        const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
        if (fd >= 0) return fd;
        // A taken name moves on to the next number, as does an interrupted open; another error,
        // such as a missing folder, would meet the next name too.
        if (errno != EEXIST && errno != EINTR) return -1;
    }
    return -1;
}

// Writes the layout that ReadReport parses: "key: value" lines up to "backtrace:", so a key
// changed here must change there as well. A `sig` of 0 means an uncaught exception; only then is
// `exception` used, and it must not be null.
void WriteBody(int fd, const UtcTime& t, int sig, const void* address, const char* exception) {
    Out out(fd);
    out.Put("Crash report\ntime: ");
    out.Number(static_cast<uint64_t>(t.year < 0 ? 0 : t.year), 4);
    out.Put("-");
    out.Number(t.month, 2);
    out.Put("-");
    out.Number(t.day, 2);
    out.Put(" ");
    out.Number(t.hour, 2);
    out.Put(":");
    out.Number(t.minute, 2);
    out.Put(":");
    out.Number(t.second, 2);
    out.Put(" UTC\n");
    out.Put(g_header, g_headerLength);
    if (sig != 0) {
        out.Put("signal: ");
        out.Put(SignalName(sig));
        out.Put(" (");
        out.Number(static_cast<uint64_t>(sig));
        out.Put(")\n");
        // SIGABRT comes from abort or raise rather than a bad access, so it has no faulting
        // address to show.
        if (sig != SIGABRT) {
            out.Put("address: ");
            out.Hex(reinterpret_cast<uintptr_t>(address));
            out.Put("\n");
        }
    } else {
        out.Put("exception: ");
        out.Put(exception);
        out.Put("\n");
    }
    out.Put("pid: ");
    out.Number(static_cast<uint64_t>(getpid()));
    out.Put("\n\nbacktrace:\n");
    // The frames are written straight to the descriptor, so the buffered text must go out first or
    // it would land after them.
    out.Flush();
    void* frames[64];
    const int count = backtrace(frames, 64);
    // Used instead of backtrace_symbols, which allocates its result.
    backtrace_symbols_fd(frames, count, fd);

    out.Put("\nlast log lines:\n");
    const uint64_t written = g_lines.written.load(std::memory_order_acquire);
    const uint64_t first = written > CrashReport::KeptLogLines ? written - CrashReport::KeptLogLines : 0;
    for (uint64_t i = first; i < written; ++i) {
        const size_t slot = static_cast<size_t>(i % CrashReport::KeptLogLines);
        // Capped again so that the read stays inside the slot whatever length it holds.
        out.Put(g_lines.text[slot], std::min(g_lines.length[slot], kLineBytes));
        out.Put("\n");
    }
    out.Put("end of report\n");
    out.Flush();
}

void Report(int sig, const void* address, const char* exception) {
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    const UtcTime t = ToUtc(now.tv_sec);
    char path[kFolderBytes + 64];
    const int fd = OpenReport(t, path, sizeof path);
    Out err(STDERR_FILENO);
    if (fd >= 0) {
        WriteBody(fd, t, sig, address, exception);
        close(fd);
        err.Put("Crash report written to ");
        err.Put(path);
        err.Put("\n");
        err.Flush();
    } else {
        // Nowhere to keep it: the terminal (or whatever holds stderr) gets the whole report.
        err.Put("Could not write a crash report in the data folder; the report follows.\n");
        err.Flush();
        WriteBody(STDERR_FILENO, t, sig, address, exception);
    }
}

// Another thread's report is being written: give it time to finish before this one ends the run.
void WaitForOtherReport() {
    // 50 pauses of 0.1 seconds, about 5 seconds at most; the process usually ends sooner, when the
    // reporting thread reaches EndWith.
    for (int i = 0; i < 50; ++i) {
        timespec pause{0, 100'000'000};
        nanosleep(&pause, nullptr);
    }
}

// Ends the run by the signal's default action, so the parent process sees a death by `sig`. The
// order matters: the default action goes in first, raise leaves the signal pending where it is
// blocked, as inside the handler, and unblocking then delivers it. _exit is the last resort, with
// the shell's convention of 128 plus the number: 139 for signal 11.
[[noreturn]] void EndWith(int sig) {
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(sig, &fallback, nullptr);
    raise(sig);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, sig);
    pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    _exit(128 + sig);
}

// exchange returns the flag's old value, so a single thread gets false and writes the report.
void OnFatalSignal(int sig, siginfo_t* info, void*) {
    // Every fatal signal is blocked in here, so a second fault in this thread ends the run at once
    // instead of coming back. A fault in another thread comes here and waits for this report.
    if (!g_reporting.exchange(true))
        Report(sig, info != nullptr ? info->si_addr : nullptr, nullptr);
    else
        WaitForOtherReport();
    EndWith(sig);
}

// Runs in the terminate handler rather than a signal handler, so it may allocate; it may also
// throw, which OnTerminate catches. Rethrowing the current exception gives access to what(), and
// the type name comes from the C++ ABI, which also covers thrown values that are not
// std::exception. A std::runtime_error with the text "disk full" reads "std::runtime_error: disk
// full".
std::string DescribeCurrentException() {
    std::string type;
    if (const std::type_info* info = abi::__cxa_current_exception_type()) {
        int status = -1;
        char* readable = abi::__cxa_demangle(info->name(), nullptr, nullptr, &status);
        type = status == 0 && readable != nullptr ? readable : info->name();
        // __cxa_demangle allocates with malloc, hence free, which accepts null when demangling
        // failed.
        std::free(readable);
    }
    std::string text;
    if (auto current = std::current_exception()) {
        try {
            std::rethrow_exception(current);
        } catch (const std::exception& e) {
            text = type + ": " + e.what();
        } catch (...) {
            text = type.empty() ? "an unknown exception" : type;
        }
    } else {
        text = "terminate called without an active exception";
    }
    // One line in the report.
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    if (text.size() > kReasonBytes) text.resize(kReasonBytes);
    return text;
}

[[noreturn]] void OnTerminate() {
    // With reporting switched off the earlier handler has its turn. abort covers one that is
    // absent or returns, and its SIGABRT then reaches OnFatalSignal.
    if (!g_fatalExceptions.load()) {
        if (g_previousTerminate != nullptr) g_previousTerminate();
        std::abort();
    }
    // Out of memory may be why we are here: then the report says so without the text.
    std::string text;
    const char* reason = "an exception whose text could not be read";
    try {
        text = DescribeCurrentException();
        // `text` lives outside the try block because `reason` points into it until the report is
        // written.
        reason = text.c_str();
    } catch (...) {
    }
    if (!g_reporting.exchange(true))
        Report(0, nullptr, reason);
    else
        WaitForOtherReport();
    // Already reported: the abort must not write a second one.
    EndWith(SIGABRT);
}

// "crash-20261226T065404Z.txt" or "crash-20261226T065404Z-2.txt": the stamp and the number.
std::optional<std::pair<std::string, int>> ReportKey(const std::string& name) {
    constexpr std::string_view prefix = "crash-", suffix = ".txt";
    // 16 is the stamp's length: eight digits of date, T, six digits of time, Z.
    if (name.size() < prefix.size() + 16 + suffix.size()) return std::nullopt;
    if (name.compare(0, prefix.size(), prefix) != 0) return std::nullopt;
    if (name.compare(name.size() - suffix.size(), suffix.size(), suffix) != 0) return std::nullopt;
    const std::string stamp = name.substr(prefix.size(), 16);
    for (size_t i = 0; i < stamp.size(); ++i) {
        const char c = stamp[i];
        const bool ok = i == 8 ? c == 'T' : i == 15 ? c == 'Z' : (c >= '0' && c <= '9');
        if (!ok) return std::nullopt;
    }
    const std::string rest =
        name.substr(prefix.size() + 16, name.size() - prefix.size() - 16 - suffix.size());
    // The first report of a second has no number; 1 sorts it before "-2".
    if (rest.empty()) return std::make_pair(stamp, 1);
    if (rest.size() < 2 || rest.size() > 3 || rest[0] != '-') return std::nullopt;
    int number = 0;
    for (size_t i = 1; i < rest.size(); ++i) {
        if (rest[i] < '0' || rest[i] > '9') return std::nullopt;
        number = number * 10 + (rest[i] - '0');
    }
    // The number is compared as an integer, so 10 sorts after 9; as text, "-10" would come before
    // "-9".
    return std::make_pair(stamp, number);
}

} // namespace

namespace CrashReport {

// Does the allocating work up front. Folder, header and unwinder are ready before the handlers go
// in, so a signal that arrives right afterwards finds what it needs.
void InstallHandlers(const std::string& dataFolder, const std::string& version, int buildNumber) {
    std::string folder = dataFolder;
    // OpenReport adds its own slash, so trailing ones go; a lone "/" stays.
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    if (!folder.empty() && folder.size() < kFolderBytes) {
        std::memcpy(g_folder, folder.data(), folder.size());
        g_folderLength = folder.size();
    } else {
        g_folderLength = 0;
    }
    std::string header = "version: " + version;
    // A line break in the version would start a line that ReadReport could take for another key.
    std::replace(header.begin(), header.end(), '\n', ' ');
    header += "\nbuild: " + std::to_string(buildNumber) + "\n";
    // The backtrace's offsets resolve against this file (addr2line -f -C -e <executable> <offset>).
    std::error_code ec;
    const std::string executable = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (!ec) header += "executable: " + executable + "\n";
    g_headerLength = std::min(header.size(), kHeaderBytes);
    std::memcpy(g_header, header.data(), g_headerLength);

    // The first backtrace loads libgcc's unwinder, which must not happen inside a crash.
    void* warmUp[4];
    backtrace(warmUp, 4);

    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    if (sigaltstack(&stack, nullptr) != 0) Log::Warning("[CrashReport] no separate signal stack");

    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    // Not reset on entry: a second thread's fault would then end the run mid-report.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (int sig : kFatalSignals)
        sigaddset(&action.sa_mask, sig);
    for (int sig : kFatalSignals)
        sigaction(sig, &action, nullptr);

    const std::terminate_handler previous = std::set_terminate(OnTerminate);
    // On a repeated call set_terminate returns OnTerminate itself; keeping that would make the
    // handler call itself without end.
    if (previous != OnTerminate) g_previousTerminate = previous;
    // Lines logged before this point are not in the ring.
    Log::AddListener(RememberLine);
}

void ReportUncaughtExceptionsAsFatal(bool on) {
    g_fatalExceptions.store(on);
}

// Reads only the lines before the backtrace, so a logged line that begins with "signal: " is not
// mistaken for the cause. A file that cannot be read or names no cause still gives a summary, with
// "unreadable report" as its reason.
Summary ReadReport(const std::string& path) {
    Summary summary;
    summary.file = path;
    std::string bytes;
    if (!ReadFileBytes(path, bytes, 1 << 20)) {
        summary.reason = "unreadable report";
        return summary;
    }
    std::istringstream in(bytes);
    std::string line;
    // Returns true on a match, so the || chain below stops at the first key that fits the line.
    auto value = [&](std::string_view key, std::string& into) {
        if (line.compare(0, key.size(), key) != 0) return false;
        into = line.substr(key.size());
        return true;
    };
    std::string signal, exception;
    while (std::getline(in, line) && line != "backtrace:") {
        value("time: ", summary.time) || value("version: ", summary.version) ||
            value("build: ", summary.build) || value("signal: ", signal) || value("exception: ", exception);
    }
    if (!signal.empty()) {
        summary.reason = signal;
        const size_t open = signal.find('(');
        // atoi stops at the closing bracket: "SIGSEGV (11)" gives 11.
        if (open != std::string::npos) summary.signal = std::atoi(signal.c_str() + open + 1);
    } else if (!exception.empty()) {
        summary.reason = exception;
    } else {
        summary.reason = "unreadable report";
    }
    return summary;
}

// Returns the paths oldest first: the stamp's fixed-width digits sort as text in time order, and
// the number settles ties. Files with other names are skipped, and a folder that cannot be opened
// gives an empty list.
std::vector<std::string> ListReports(const std::string& dataFolder) {
    std::vector<std::pair<std::pair<std::string, int>, std::string>> found;
    std::error_code ec;
    for (std::filesystem::directory_iterator it(dataFolder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (auto key = ReportKey(name)) found.emplace_back(*key, it->path().string());
    }
    std::sort(found.begin(), found.end());
    std::vector<std::string> paths;
    for (auto& f : found)
        paths.push_back(std::move(f.second));
    return paths;
}

} // namespace CrashReport

FileCrashReporter::FileCrashReporter(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {
    Announce();
}

void FileCrashReporter::ReportUncaughtExceptionsAsFatal(bool on) {
    CrashReport::ReportUncaughtExceptionsAsFatal(on);
}

// Hands the crash over once: exchange leaves nullopt behind, so a second call gets nothing.
std::optional<CrashReport::Summary> FileCrashReporter::TakeUnreportedCrash() {
    std::lock_guard<std::mutex> hold(lock_);
    return std::exchange(unreported_, std::nullopt);
}

// Compares the reports on disk with the names noted in AnnouncedFileName; a noted name is not
// announced again. It then deletes the oldest reports beyond KeptReports and rewrites the note
// from those that remain.
void FileCrashReporter::Announce() {
    std::vector<std::string> reports = CrashReport::ListReports(dataFolder_);
    if (reports.empty()) return;
    const std::string announcedPath =
        (std::filesystem::path(dataFolder_) / CrashReport::AnnouncedFileName).string();
    std::set<std::string> announced;
    {
        std::string bytes;
        if (ReadFileBytes(announcedPath, bytes, 64 << 10)) {
            std::istringstream in(bytes);
            for (std::string name; std::getline(in, name);)
                if (!name.empty()) announced.insert(name);
        }
    }
    auto nameOf = [](const std::string& path) { return std::filesystem::path(path).filename().string(); };
    int fresh = 0;
    std::string newest;
    for (const auto& path : reports)
        if (!announced.count(nameOf(path))) {
            ++fresh;
            // The list runs oldest first, so the last assignment leaves the newest.
            newest = path;
        }
    bool changed = fresh > 0;
    if (fresh > 0) {
        CrashReport::Summary summary = CrashReport::ReadReport(newest);
        std::string line =
            "[CrashReport] The previous run crashed (" + summary.reason + "); report: " + newest;
        if (fresh > 1) line += " (and " + std::to_string(fresh - 1) + " earlier)";
        Log::Warning(line);
        // The lock covers only the field shared with TakeUnreportedCrash; reading and logging are
        // done before it.
        std::lock_guard<std::mutex> hold(lock_);
        unreported_ = std::move(summary);
    }
    // The oldest go; one that cannot be removed stays noted as announced.
    std::string names;
    // With 12 reports and a limit of 10, drop would be 2, and indexes 0 and 1 would go. The
    // comparison comes first because the sizes are unsigned and a smaller count would wrap around.
    const size_t drop = reports.size() > static_cast<size_t>(CrashReport::KeptReports)
                            ? reports.size() - static_cast<size_t>(CrashReport::KeptReports)
                            : 0;
    for (size_t i = 0; i < reports.size(); ++i) {
        if (i < drop) {
            std::error_code ec;
            std::filesystem::remove(reports[i], ec);
            changed = true;
            // A removed report leaves the note too, so the note does not grow with each crash.
            if (!ec) continue;
            Log::Warning("[CrashReport] could not remove the old report " + reports[i]);
        }
        names += nameOf(reports[i]) + "\n";
    }
    // Without a new report or an attempted removal the note would come out with nothing to add, so
    // the write is saved.
    if (!changed) return;
    std::string error;
    if (!WriteFileAtomic(announcedPath, names, &error))
        Log::Warning("[CrashReport] could not note the announced reports in " + dataFolder_ + ": " + error);
}

std::shared_ptr<CloudServices::CrashReporter> MakeCrashReporter(const std::string& dataFolder) {
    return std::make_shared<FileCrashReporter>(dataFolder);
}
