#pragma once
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Writes save bytes on a thread of its own, so that the flushes of an atomic write (several
// milliseconds on a real disk) never hold up a frame. One write at a time, in the order posted;
// a newer save waiting to start replaces the older one, since it holds everything that did.
// Outcomes are picked up on the main thread, which does the logging and the retries.
class SaveWriter {
  public:
    struct Result {
        std::string name;
        std::string path;
        bool ok = false;
        bool existed = false; // the file was there before this write
        std::string error;
    };

    static SaveWriter& Instance();
    ~SaveWriter();

    void Post(std::string name, std::string path, std::vector<uint8_t> bytes);
    // Outcomes finished since the last call.
    std::vector<Result> TakeResults();
    // Blocks until nothing waits or is being written.
    void Wait();

  private:
    struct Job {
        std::string name, path;
        std::vector<uint8_t> bytes;
    };
    void Run();

    std::mutex mutex_;
    std::condition_variable wake_, idle_;
    std::optional<Job> pending_;
    bool writing_ = false;
    bool stop_ = false;
    std::vector<Result> results_;
    std::thread thread_;
};
