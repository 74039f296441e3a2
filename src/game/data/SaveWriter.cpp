/*
 * Hands save bytes to one worker thread through a single pending slot guarded by mutex_. Post
 * fills the slot and wakes Run, which takes the job, writes it with the lock released and appends
 * a Result for TakeResults to collect. Wait sleeps on idle_ until the slot is empty and no write
 * is under way.
 */
#include "game/data/SaveWriter.h"

#include <exception>
#include <filesystem>
#include <utility>

#include "game/data/SaveFile.h"

SaveWriter& SaveWriter::Instance() {
    static SaveWriter writer;
    return writer;
}

SaveWriter::~SaveWriter() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    // Whatever was posted is written before the process goes.
    if (thread_.joinable()) thread_.join();
}

void SaveWriter::Post(std::string name, std::string path, std::vector<uint8_t> bytes) {
    {
        std::lock_guard lock(mutex_);
        pending_ = Job{std::move(name), std::move(path), std::move(bytes)};
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
    }
    wake_.notify_one();
}

std::vector<SaveWriter::Result> SaveWriter::TakeResults() {
    std::lock_guard lock(mutex_);
    return std::exchange(results_, {});
}

void SaveWriter::Wait() {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !pending_ && !writing_; });
}

void SaveWriter::Run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || pending_; });
        // stop_ alone does not end the loop: a job still pending is written first, and the next
        // pass returns.
        if (!pending_) return; // stopped with nothing left
        Job job = std::move(*pending_);
        pending_.reset();
        writing_ = true;
        lock.unlock();

        Result result;
        result.name = job.name;
        result.path = job.path;
        std::error_code ec;
        result.existed = std::filesystem::exists(job.path, ec);
        try {
            SaveFile::WriteBytes(job.path, job.bytes);
            result.ok = true;
        } catch (const std::exception& e) {
            result.error = e.what();
        }

        lock.lock();
        writing_ = false;
        // Stored before idle_ is signalled, so a caller back from Wait finds the outcome in
        // TakeResults.
        results_.push_back(std::move(result));
        if (!pending_) idle_.notify_all();
    }
}
