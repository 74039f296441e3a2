#pragma once
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "services/CloudServices.h"

// The analytics service of this build: every event and user property goes to "events.jsonl" in
// the data folder, one JSON object a line:
//   {"time":"2025-01-31T09:15:02.250Z","session":"3f9c0a61d2b7e845","kind":"event",
//    "name":"ad_inter_show","params":{"level":{"int":3},"ratio":{"double":0.5},
//    "placement":{"text":"pause_home"}}}
//   {"time":...,"session":...,"kind":"user_property","name":"Type","value":"New"}
// Each parameter is an object with one member naming its type ("int", "double", "text"), so a
// reader tells 3 from 3.0 from "3". Parameters keep the order they were sent in.
//
// Lines are written by a thread of the service's own: LogEvent only queues. The file is rotated
// at `maxFileBytes` (events.jsonl -> events.1.jsonl -> ... -> events.<rotatedFiles>.jsonl, the
// oldest dropped). When an address is set, the same lines also go, in batches, to a collector.
class EventLogService : public CloudServices::Analytics {
  public:
    // One POST of a batch (JSON Lines) to the collector; called on the sender thread, may block
    // for as long as its own time-outs allow. Answers the HTTP status, 0 when no answer came.
    using Transport = std::function<int(const std::string& url, const std::string& body)>;

    struct Options {
        size_t maxFileBytes = 1 << 20;
        int rotatedFiles = 3;
        // Records waiting for the writer; past this the oldest are dropped.
        size_t queueCapacity = 4096;
        // The writer starts held (tests fill the queue); Flush releases it.
        bool startPaused = false;

        std::string collector;
        Transport transport;
        size_t batchMaxEvents = 50;
        // An open batch is sent once its first event is this old.
        double batchMaxSeconds = 10;
        // Batches waiting to be sent; past this the oldest are dropped.
        size_t outboxCapacity = 20;
        // Failed attempts after the first before a batch is given up.
        int maxRetries = 4;
        double retryBaseSeconds = 2;
        double retryMaxSeconds = 120;
    };

    struct CollectorStats {
        int64_t sentBatches = 0;
        int64_t sentEvents = 0;
        int64_t attempts = 0;
        // Events dropped from a full outbox or given up after the last retry.
        int64_t droppedEvents = 0;
        size_t outboxBatches = 0;
    };

    EventLogService(std::string dataFolder, Options options);
    ~EventLogService() override;
    EventLogService(const EventLogService&) = delete;
    EventLogService& operator=(const EventLogService&) = delete;

    void SetCollectionEnabled(bool on) override;
    void LogEvent(const std::string& name, const CloudServices::Params& params) override;
    void SetUserProperty(const std::string& name, const std::string& value) override;

    // Returns once everything logged so far is on disk; an open batch goes to the outbox.
    void Flush();
    CollectorStats collectorStats() const;
    const std::string& session() const { return session_; }
    const std::string& logPath() const { return path_; }

  private:
    struct Record {
        int64_t unixMillis = 0;
        bool userProperty = false;
        std::string name;
        CloudServices::Params params;
        std::string value;
    };
    struct Batch {
        uint64_t id = 0;
        std::string body;
        size_t events = 0;
    };

    void Enqueue(Record record);
    void WriterLoop();
    void SenderLoop();
    std::string Format(const Record& record) const;
    void Append(const std::string& line);
    void Rotate();
    std::string RotatedPath(int n) const;
    // Writer side, with the lock held.
    void CloseBatchLocked();
    void PushOutboxLocked(Batch batch);

    const std::string folder_;
    const std::string path_;
    const Options options_;
    const std::string session_;

    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable drained_;
    std::deque<Record> queue_;
    bool enabled_ = true;
    bool paused_ = false;
    bool stop_ = false;
    uint64_t queuedTotal_ = 0;
    uint64_t writtenTotal_ = 0;
    int64_t droppedInBurst_ = 0;

    // Writer thread only.
    std::FILE* file_ = nullptr;
    size_t fileBytes_ = 0;
    bool writeFailed_ = false;

    // Collector, under mutex_.
    Batch openBatch_;
    int64_t openBatchSince_ = 0;
    std::deque<Batch> outbox_;
    std::condition_variable sendWake_;
    CollectorStats stats_;
    bool outboxOverflowing_ = false;
    uint64_t nextBatchId_ = 1;

    std::thread writer_;
    std::thread sender_;
};

// The address of the collector from assets/data/AnalyticsSettings.json ("collector"); empty,
// with a warning when the file is missing or malformed, means none.
std::string ReadAnalyticsCollector();

// The analytics service over `dataFolder`, with the collector the settings name.
std::shared_ptr<CloudServices::Analytics> MakeEventLog(const std::string& dataFolder);
std::shared_ptr<EventLogService> MakeEventLog(const std::string& dataFolder,
                                              EventLogService::Options options);
