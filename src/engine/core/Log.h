#pragma once
#include <exception>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

enum class LogLevel { Log = 0, Warning = 1, Error = 2, Exception = 3 };

struct LogLine {
    LogLevel level;
    std::string text;
};

// The runtime's debug log: console, a size-capped file in the data folder, and in-memory
// captures (tests, the in-game log panel). Safe to call from any thread.
class Log {
  public:
    static void Info(std::string_view text) { Write(LogLevel::Log, text); }
    static void Warning(std::string_view text) { Write(LogLevel::Warning, text); }
    static void Error(std::string_view text) { Write(LogLevel::Error, text); }
    static void Exception(const std::exception& e) { Write(LogLevel::Exception, e.what()); }
    static void Exception(std::string_view text) { Write(LogLevel::Exception, text); }
    static void Write(LogLevel level, std::string_view text);

    // Lines below this level are not printed to the console (they still reach file and captures).
    static void SetConsoleLevel(LogLevel level);
    static void SetConsoleEnabled(bool enabled);
    // Opens (appending) the log file; once it passes maxBytes it is rotated to "<path>.1".
    static void OpenFile(const std::string& path, size_t maxBytes = 1 << 20);
    static void CloseFile();
    static const char* LevelName(LogLevel level);

    // Sees every line, in the order written, under the log's lock: keep it short and never log
    // from it. Adding one twice keeps one.
    using Listener = void (*)(LogLevel level, std::string_view text);
    static void AddListener(Listener listener);
    static void RemoveListener(Listener listener);
};

// Collects every line written while it lives (nested captures each see all lines).
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    std::vector<LogLine> Lines() const;
    bool Contains(std::string_view fragment) const;
    bool Contains(LogLevel level, std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    int CountLevel(LogLevel level) const;
    void Clear();

  private:
    friend class Log;
    void Add(LogLevel level, std::string_view text);
    mutable std::mutex mutex_;
    std::vector<LogLine> lines_;
};
