/*
 * Fans each line given to Write out to the console, the open log file, the live captures and the
 * listeners, in that order and under one mutex. Settings and sinks sit in a single process-wide
 * state, which the setters change under that same mutex. A capture registers itself on
 * construction and unregisters on destruction; its lines have a second mutex, which Write takes
 * while holding the first.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>

namespace {
struct LogState {
    std::mutex mutex;
    std::vector<LogCapture*> captures;
    std::vector<Log::Listener> listeners;
    LogLevel consoleLevel = LogLevel::Log;
    bool consoleEnabled = true;
    std::ofstream file;
    std::string filePath;
    size_t fileBytes = 0;
    size_t maxBytes = 1 << 20;
};
// Built on first use, so code that logs during static initialisation in another source file finds
// it ready.
LogState& State() {
    static LogState s;
    return s;
}
} // namespace

const char* Log::LevelName(LogLevel level) {
    switch (level) {
    case LogLevel::Log:
        return "Log";
    case LogLevel::Warning:
        return "Warning";
    case LogLevel::Error:
        return "Error";
    case LogLevel::Exception:
        return "Exception";
    }
    return "Log";
}

void Log::Write(LogLevel level, std::string_view text) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.consoleEnabled && level >= s.consoleLevel) {
        FILE* out = level == LogLevel::Log ? stdout : stderr;
        // A string_view need not end in a null, so its length is passed as the precision.
        if (level == LogLevel::Log)
            std::fprintf(out, "%.*s\n", static_cast<int>(text.size()), text.data());
        else
            std::fprintf(out, "[%s] %.*s\n", LevelName(level), static_cast<int>(text.size()), text.data());
    }
    if (s.file.is_open()) {
        // Checked before writing, so the line that would pass the cap starts the new file: with a
        // cap of 100 and 90 bytes counted, a 20-byte text rotates first. A text longer than the
        // cap is still written whole.
        if (s.fileBytes + text.size() > s.maxBytes) {
            s.file.close();
            std::error_code ec;
            std::filesystem::rename(s.filePath, s.filePath + ".1", ec);
            s.file.open(s.filePath, std::ios::trunc);
            s.fileBytes = 0;
        }
        s.file << LevelName(level) << ": " << text << '\n';
        s.file.flush();
        // 12 is the longest decoration: "Exception", ": " and the newline. Shorter level names are
        // counted a little high.
        s.fileBytes += text.size() + 12;
    }
    for (auto* c : s.captures)
        c->Add(level, text);
    for (auto listener : s.listeners)
        listener(level, text);
}

void Log::AddListener(Listener listener) {
    std::lock_guard lock(State().mutex);
    auto& v = State().listeners;
    if (listener && std::find(v.begin(), v.end(), listener) == v.end()) v.push_back(listener);
}

void Log::RemoveListener(Listener listener) {
    std::lock_guard lock(State().mutex);
    auto& v = State().listeners;
    v.erase(std::remove(v.begin(), v.end(), listener), v.end());
}

void Log::SetConsoleLevel(LogLevel level) {
    std::lock_guard lock(State().mutex);
    State().consoleLevel = level;
}

void Log::SetConsoleEnabled(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().consoleEnabled = enabled;
}

void Log::OpenFile(const std::string& path, size_t maxBytes) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.file.close();
    std::error_code ec;
    // Only a regular file (or none yet): a pipe or device named like the log would block or
    // swallow every line.
    auto status = std::filesystem::status(path, ec);
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)) {
        s.filePath.clear();
        // Printed directly because Write would lock the mutex already held here.
        std::fprintf(stderr, "[Warning] %s is not a regular file; logging to the console only\n",
                     path.c_str());
        return;
    }
    // Lines already in the file count toward the cap, since it is opened for appending.
    s.fileBytes = std::filesystem::exists(status) ? std::filesystem::file_size(path, ec) : 0;
    s.file.open(path, std::ios::app);
    s.filePath = path;
    s.maxBytes = maxBytes;
}

void Log::CloseFile() {
    std::lock_guard lock(State().mutex);
    State().file.close();
}

LogCapture::LogCapture() {
    std::lock_guard lock(State().mutex);
    State().captures.push_back(this);
}

LogCapture::~LogCapture() {
    std::lock_guard lock(State().mutex);
    auto& v = State().captures;
    v.erase(std::remove(v.begin(), v.end(), this), v.end());
}

// Runs with the log mutex held, so code holding mutex_ must not lock the log mutex, or two threads
// could deadlock.
void LogCapture::Add(LogLevel level, std::string_view text) {
    std::lock_guard lock(mutex_);
    lines_.push_back({level, std::string(text)});
}

std::vector<LogLine> LogCapture::Lines() const {
    std::lock_guard lock(mutex_);
    return lines_;
}

bool LogCapture::Contains(std::string_view fragment) const {
    // Count does the locking; taking mutex_ here too would lock it twice on one thread.
    return Count(fragment) > 0;
}

bool LogCapture::Contains(LogLevel level, std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return std::any_of(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.level == level && l.text.find(fragment) != std::string::npos;
    });
}

// Counts matching lines, not occurrences: "aa" holds "a" twice but adds one. An empty fragment
// matches each line.
int LogCapture::Count(std::string_view fragment) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) {
        return l.text.find(fragment) != std::string::npos;
    }));
}

int LogCapture::CountLevel(LogLevel level) const {
    std::lock_guard lock(mutex_);
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const LogLine& l) { return l.level == level; }));
}

void LogCapture::Clear() {
    std::lock_guard lock(mutex_);
    lines_.clear();
}
