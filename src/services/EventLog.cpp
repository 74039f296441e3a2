/*
 * Records analytics events as JSON lines in a local file and, when a collector and a transport are
 * set, posts the same lines to it in batches. Callers only queue records; a writer thread formats
 * them, appends them to the size-limited file and gathers them into an open batch. Closed batches
 * pass through a bounded outbox to a sender thread, which posts them one at a time with back-off.
 * One mutex guards the queue, the batches and the counters, while file and network work run with
 * it released.
 */
#include "services/EventLog.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <ctime>
#include <filesystem>
#include <random>
#include <system_error>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/HttpPost.h"
#include "engine/resources/Resources.h"

namespace fs = std::filesystem;

namespace {
constexpr const char* kPrefix = "[Analytics] ";

int64_t NowMillis() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// UTC with milliseconds: 1500 gives "1970-01-01T00:00:01.500Z". gmtime_r fills the caller's own
// struct, so no static buffer is shared between threads.
std::string IsoTime(int64_t unixMillis) {
    std::time_t seconds = static_cast<std::time_t>(unixMillis / 1000);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char buf[96];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", tm.tm_year + 1900, tm.tm_mon + 1,
                  tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, static_cast<int>(unixMillis % 1000));
    return buf;
}

std::string NewSession() {
    std::random_device device;
    // The clock is mixed in, so two runs still differ if the random device repeats its values.
    std::mt19937_64 random((static_cast<uint64_t>(device()) << 32) ^ device() ^
                           static_cast<uint64_t>(NowMillis()));
    // 16 hex digits, zero-padded, plus the terminating null.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(random()));
    return buf;
}

// Texts from the game may carry broken UTF-8; one bad byte must not cost the line.
std::string Dump(const nlohmann::ordered_json& j) {
    // Indent -1 keeps the object on one line, and JSON escapes line breaks inside texts. Both the
    // file and the batches rely on one record per line.
    return j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Turns fractional seconds into clock ticks, so a back-off of 0.5 s isn't cut to zero.
std::chrono::steady_clock::duration Seconds(double s) {
    return std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(s));
}
} // namespace

EventLogService::EventLogService(std::string dataFolder, Options options)
    : folder_(std::move(dataFolder)), path_(folder_ + "/events.jsonl"), options_(std::move(options)),
      session_(NewSession()) {
    // Set before the threads start, as the writer reads it in its first wait.
    paused_ = options_.startPaused;
    if (!options_.collector.empty() && !options_.transport)
        Log::Warning(std::string(kPrefix) + "No way to reach the collector " + options_.collector +
                     " in this build; events stay in the local log only");
    writer_ = std::thread([this] { WriterLoop(); });
    // Without a sender nothing would empty the outbox, so WriterLoop tests the same two options
    // before it batches.
    if (!options_.collector.empty() && options_.transport) sender_ = std::thread([this] { SenderLoop(); });
}

// The order matters: Flush gets queued records into the file while the writer still runs, then
// stop_ ends both loops. The file is closed only after the join, because the writer uses it
// without the lock. The sender leaves its waits at once on stop_, but a post already under way is
// waited for.
EventLogService::~EventLogService() {
    Flush();
    size_t unsent = 0;
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
        for (auto& b : outbox_)
            unsent += b.events;
    }
    wake_.notify_all();
    sendWake_.notify_all();
    if (writer_.joinable()) writer_.join();
    if (sender_.joinable()) sender_.join();
    if (unsent > 0)
        Log::Info(std::string(kPrefix) + std::to_string(unsent) +
                  " events not sent to the collector before quitting; they stay in the local log");
    if (file_) std::fclose(file_);
}

// Acts on new records only; those already queued are still written.
void EventLogService::SetCollectionEnabled(bool on) {
    std::lock_guard lock(mutex_);
    enabled_ = on;
}

void EventLogService::LogEvent(const std::string& name, const CloudServices::Params& params) {
    Record r;
    // Stamped at the call, not when written, so a paused or slow writer doesn't shift the times.
    r.unixMillis = NowMillis();
    r.name = name;
    r.params = params;
    Enqueue(std::move(r));
}

void EventLogService::SetUserProperty(const std::string& name, const std::string& value) {
    Record r;
    r.unixMillis = NowMillis();
    r.userProperty = true;
    r.name = name;
    r.value = value;
    Enqueue(std::move(r));
}

// Never waits for the disk. Records are silently ignored while collection is off or once shutdown
// has begun.
void EventLogService::Enqueue(Record record) {
    {
        std::lock_guard lock(mutex_);
        if (!enabled_ || stop_) return;
        // A capacity of 0 counts as 1, so there is always a front record to drop and room for the
        // new one.
        if (queue_.size() >= std::max<size_t>(1, options_.queueCapacity)) {
            // The writer is behind (a slow disk): keep the newest. Counted, reported once per burst.
            queue_.pop_front();
            ++droppedInBurst_;
            ++writtenTotal_; // the dropped one will never be written; Flush must not wait for it
        }
        queue_.push_back(std::move(record));
        ++queuedTotal_;
    }
    wake_.notify_one();
}

// Ends a start pause for good, blocks until the writer has caught up with what was queued at this
// moment, then closes the open batch. It doesn't wait for the collector, only hands the batch to
// the sender.
void EventLogService::Flush() {
    std::unique_lock lock(mutex_);
    paused_ = false;
    wake_.notify_all();
    // A fixed target, so events logged by other threads meanwhile can't keep this waiting for
    // ever.
    uint64_t target = queuedTotal_;
    drained_.wait(lock, [&] { return writtenTotal_ >= target; });
    CloseBatchLocked();
}

EventLogService::CollectorStats EventLogService::collectorStats() const {
    std::lock_guard lock(mutex_);
    CollectorStats s = stats_;
    s.outboxBatches = outbox_.size();
    return s;
}

// Each parameter carries its type, so the integer 3 and the double 3.0 stay distinct: "level"
// becomes {"level":{"int":3}}. The ordered JSON type keeps keys as inserted, time first.
std::string EventLogService::Format(const Record& r) const {
    nlohmann::ordered_json j;
    j["time"] = IsoTime(r.unixMillis);
    j["session"] = session_;
    j["kind"] = r.userProperty ? "user_property" : "event";
    j["name"] = r.name;
    if (r.userProperty) {
        j["value"] = r.value;
    } else {
        auto params = nlohmann::ordered_json::object();
        for (const auto& [key, value] : r.params) {
            if (auto* i = std::get_if<int64_t>(&value))
                params[key] = {{"int", *i}};
            else if (auto* d = std::get_if<double>(&value))
                // JSON has no infinity or NaN; the text keeps what was sent readable.
                params[key] = std::isfinite(*d) ? nlohmann::ordered_json{{"double", *d}}
                                                : nlohmann::ordered_json{{"double", std::to_string(*d)}};
            else
                params[key] = {{"text", std::get<std::string>(value)}};
        }
        j["params"] = std::move(params);
    }
    return Dump(j);
}

std::string EventLogService::RotatedPath(int n) const {
    return folder_ + "/events." + std::to_string(n) + ".jsonl";
}

// With three rotated files: .3 is deleted, .2 becomes .3, .1 becomes .2, and the current file
// becomes .1. With none kept, the current file is simply deleted. The next Append opens a new one.
void EventLogService::Rotate() {
    if (file_) {
        std::fclose(file_);
        file_ = nullptr;
    }
    std::error_code ec;
    int keep = std::max(0, options_.rotatedFiles);
    if (keep == 0) {
        fs::remove(path_, ec);
    } else {
        fs::remove(RotatedPath(keep), ec);
        // From the highest number down, so each target name is already free; going upwards would
        // overwrite files not yet moved.
        for (int n = keep - 1; n >= 1; --n)
            if (fs::exists(RotatedPath(n), ec)) fs::rename(RotatedPath(n), RotatedPath(n + 1), ec);
        fs::rename(path_, RotatedPath(1), ec);
        if (ec) Log::Warning(std::string(kPrefix) + "Could not rotate " + path_ + ": " + ec.message());
    }
    fileBytes_ = 0;
}

// Runs on the writer thread without the lock. The file is opened on the first line and again after
// each rotation.
void EventLogService::Append(const std::string& line) {
    // The extra 1 is the newline. With a limit of 100 and 90 bytes written, a 9-byte line still
    // fits and a 10-byte line rotates. An empty file is never rotated, so a line longer than the
    // limit gets written whole.
    if (fileBytes_ > 0 && fileBytes_ + line.size() + 1 > options_.maxFileBytes) Rotate();
    if (!file_) {
        std::error_code ec;
        fs::create_directories(folder_, ec);
        file_ = std::fopen(path_.c_str(), "ab");
        if (!file_) {
            // writeFailed_ limits the log to one error per outage; the first line written
            // afterwards clears it and reports the recovery.
            if (!writeFailed_)
                Log::Error(std::string(kPrefix) + "Cannot open " + path_ + "; events are not recorded");
            writeFailed_ = true;
            return;
        }
        // In append mode the position before the first write isn't guaranteed to be the end, so
        // seek there before asking for the size.
        std::fseek(file_, 0, SEEK_END);
        long at = std::ftell(file_);
        fileBytes_ = at > 0 ? static_cast<size_t>(at) : 0;
        // A line cut off by a crash would glue itself to the next one.
        if (fileBytes_ > 0) {
            // A second handle, because "ab" mode cannot read.
            std::FILE* in = std::fopen(path_.c_str(), "rb");
            if (in) {
                std::fseek(in, -1, SEEK_END);
                if (std::fgetc(in) != '\n') {
                    std::fputc('\n', file_);
                    ++fileBytes_;
                }
                std::fclose(in);
            }
        }
        // The check at the top saw a size of 0 for a file left by an earlier run; its real size is
        // known only now.
        if (fileBytes_ > 0 && fileBytes_ + line.size() + 1 > options_.maxFileBytes) {
            Rotate();
            Append(line);
            return;
        }
    }
    bool ok =
        std::fwrite(line.data(), 1, line.size(), file_) == line.size() && std::fputc('\n', file_) != EOF;
    if (!ok) {
        if (!writeFailed_)
            Log::Error(std::string(kPrefix) + "Cannot write " + path_ + "; events are being lost");
        writeFailed_ = true;
        return;
    }
    if (writeFailed_) Log::Info(std::string(kPrefix) + "Writing " + path_ + " again");
    writeFailed_ = false;
    fileBytes_ += line.size() + 1;
}

// The caller must hold mutex_. An empty batch is never sent.
void EventLogService::CloseBatchLocked() {
    if (openBatch_.events == 0) return;
    PushOutboxLocked(std::move(openBatch_));
    // A moved-from batch keeps its event count, so it must be reset explicitly.
    openBatch_ = Batch{};
}

// The caller must hold mutex_. The id lets the sender recognise its batch after it has let go of
// the lock.
void EventLogService::PushOutboxLocked(Batch batch) {
    batch.id = nextBatchId_++;
    if (outbox_.size() >= std::max<size_t>(1, options_.outboxCapacity)) {
        stats_.droppedEvents += static_cast<int64_t>(outbox_.front().events);
        outbox_.pop_front();
        // Warned once; the flag stays set until a post succeeds.
        if (!outboxOverflowing_)
            Log::Warning(std::string(kPrefix) + "The collector is out of reach and the outbox is full; "
                                                "dropping the oldest batches");
        outboxOverflowing_ = true;
    }
    outbox_.push_back(std::move(batch));
    sendWake_.notify_one();
}

// Each round takes the whole queue, writes it unlocked, then books the result under the lock. On
// stop it drains the queue before leaving, even when paused.
void EventLogService::WriterLoop() {
    const bool collect = !options_.collector.empty() && options_.transport;
    std::unique_lock lock(mutex_);
    for (;;) {
        auto ready = [&] { return stop_ || (!paused_ && !queue_.empty()); };
        if (collect && openBatch_.events > 0) {
            int64_t due = openBatchSince_ + static_cast<int64_t>(options_.batchMaxSeconds * 1000);
            // An open batch limits the sleep, so it is closed on time even if no further event
            // comes. The minimum of 1 ms covers a due time already past.
            wake_.wait_for(lock, std::chrono::milliseconds(std::max<int64_t>(1, due - NowMillis())), ready);
            if (NowMillis() >= due) CloseBatchLocked();
        } else {
            wake_.wait(lock, ready);
        }
        if (queue_.empty() && stop_) break;
        // A timed wait can end while paused; queued records must then stay where they are. If it
        // ends unpaused with an empty queue, the round below does nothing.
        if (paused_ && !stop_) continue;
        std::deque<Record> work;
        work.swap(queue_);
        int64_t dropped = std::exchange(droppedInBurst_, 0);
        // Formatting and disk writes happen unlocked, so LogEvent isn't held up by a slow disk.
        lock.unlock();

        if (dropped > 0)
            Log::Warning(std::string(kPrefix) + "The event queue was full; dropped the oldest " +
                         std::to_string(dropped) + " events");
        std::vector<std::string> lines;
        lines.reserve(work.size());
        for (const auto& r : work) {
            lines.push_back(Format(r));
            Append(lines.back());
        }
        if (file_) std::fflush(file_);

        lock.lock();
        if (collect) {
            for (auto& line : lines) {
                // A batch's age counts from its first line, not from when the previous batch was
                // closed.
                if (openBatch_.events == 0) openBatchSince_ = NowMillis();
                openBatch_.body += line;
                openBatch_.body += '\n';
                if (++openBatch_.events >= std::max<size_t>(1, options_.batchMaxEvents)) CloseBatchLocked();
            }
        }
        // Counted only after the lines are flushed and batched, so a Flush woken by this finds
        // them in the batch it closes.
        writtenTotal_ += work.size();
        drained_.notify_all();
    }
    drained_.notify_all();
}

// Sends the front batch until it is accepted or given up. A retry is simply the next round, since
// the batch stays at the front meanwhile.
void EventLogService::SenderLoop() {
    std::unique_lock lock(mutex_);
    int failures = 0;
    auto retryAt = std::chrono::steady_clock::now();
    for (;;) {
        sendWake_.wait(lock, [&] { return stop_ || !outbox_.empty(); });
        if (stop_) return;
        if (std::chrono::steady_clock::now() < retryAt) {
            // Only stop_ ends this wait early; new batches don't shorten the back-off.
            sendWake_.wait_until(lock, retryAt, [&] { return stop_; });
            if (stop_) return;
        }
        // A copy, because PushOutboxLocked may drop the front entry while the post runs unlocked.
        Batch batch = outbox_.front();
        ++stats_.attempts;
        lock.unlock();
        int status = options_.transport(options_.collector, batch.body);
        lock.lock();
        // The outbox may have dropped this batch meanwhile; only the one sent is settled.
        bool stillFront = !outbox_.empty() && outbox_.front().id == batch.id;
        // Status 0 means no answer. Timeouts, rate limits and server errors may pass; any other
        // refusal gives up the batch at once.
        bool retryable = status == 0 || status == 408 || status == 429 || status >= 500;
        if (status >= 200 && status < 300) {
            ++stats_.sentBatches;
            stats_.sentEvents += static_cast<int64_t>(batch.events);
            if (stillFront) outbox_.pop_front();
            if (failures > 0 || outboxOverflowing_)
                Log::Info(std::string(kPrefix) + "The collector answers again");
            failures = 0;
            outboxOverflowing_ = false;
            retryAt = std::chrono::steady_clock::now();
            continue;
        }
        ++failures;
        if (!retryable || failures > options_.maxRetries) {
            Log::Warning(std::string(kPrefix) + "The collector answered " +
                         (status == 0 ? std::string("nothing") : std::to_string(status)) +
                         "; gave up a batch of " + std::to_string(batch.events) + " events after " +
                         std::to_string(failures) + " attempts");
            stats_.droppedEvents += static_cast<int64_t>(batch.events);
            if (stillFront) outbox_.pop_front();
            failures = 0;
            // Unreachable: the next batch waits out the last back-off instead of hammering.
            if (!retryable) retryAt = std::chrono::steady_clock::now();
            continue;
        }
        // Doubles per failure up to the cap: a base of 2 s and a maximum of 10 s give 2, 4, 8, 10.
        double wait =
            std::min(options_.retryMaxSeconds, options_.retryBaseSeconds * std::pow(2.0, failures - 1));
        retryAt = std::chrono::steady_clock::now() + Seconds(wait);
    }
}

// Returns an empty string when the setting is missing or unusable, which leaves the service purely
// local.
std::string ReadAnalyticsCollector() {
    const char* asset = "data/AnalyticsSettings";
    if (!Resources::Resolve(asset, {".json"})) {
        Log::Warning(std::string(kPrefix) + "No " + asset + ".json; no collector");
        return {};
    }
    auto json = Resources::LoadJson(asset);
    if (!json) return {}; // logged by the loader
    // find applies only to objects; for other JSON the end iterator stands in and is never read,
    // as the checks below run left to right.
    auto it = json->is_object() ? json->find("collector") : json->end();
    if (!json->is_object() || it == json->end() || !it->is_string()) {
        Log::Warning(std::string(kPrefix) + asset + ".json has no \"collector\" text; no collector");
        return {};
    }
    return it->get<std::string>();
}

std::shared_ptr<CloudServices::Analytics> MakeEventLog(const std::string& dataFolder) {
    EventLogService::Options options;
    options.collector = ReadAnalyticsCollector();
    // The post blocks, which is fine because only the sender thread calls it, without the lock.
    // The content type matches the body: one JSON object per line.
    options.transport = [](const std::string& url, const std::string& body) {
        return HttpPostBlocking(url, body, "application/x-ndjson", 15);
    };
    return MakeEventLog(dataFolder, std::move(options));
}

std::shared_ptr<EventLogService> MakeEventLog(const std::string& dataFolder,
                                              EventLogService::Options options) {
    return std::make_shared<EventLogService>(dataFolder, std::move(options));
}
