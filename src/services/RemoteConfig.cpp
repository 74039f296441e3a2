/*
 * Downloads a JSON document of settings over HTTP, holds its values as text and serves them with
 * defaults underneath. Fetch fills `fetched` from the cache file or the server, Activate copies
 * that into `active`, and lookups read `active` before `defaults`, so fetched values stay
 * invisible until Activate. The data sits in one State that the service owns; the routines that
 * wait across frames hold it weakly. A request goes from Fetch through Watch to Finish, which
 * stores the outcome and then calls the waiting completions with the mutex released.
 */
#include "services/RemoteConfig.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/net/WebRequest.h"
#include "engine/platform/AtomicFile.h"
#include "engine/resources/Resources.h"
#include "engine/routine/RoutineScheduler.h"

using CloudServices::FetchFailureReason;
using CloudServices::FetchInfo;
using CloudServices::LastFetchStatus;
using CloudServices::TaskDone;
using CloudServices::TaskResult;

namespace {

using Values = std::map<std::string, std::string>;

constexpr const char* kLogPrefix = "[RemoteConfig] ";
// A server cannot throttle us past a day; the next launch asks again anyway.
constexpr int64_t kMaxThrottleSeconds = 24 * 60 * 60;

int64_t SystemNow() {
    using namespace std::chrono;
    return duration_cast<seconds>(system_clock::now().time_since_epoch()).count();
}

std::string DoubleText(double v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::to_string(v);
}

// The text a document value is held as; none for values the service does not hold (null,
// arrays, objects).
std::optional<std::string> ValueText(const nlohmann::json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
    // The unsigned test has to come first, because is_number_integer is true for unsigned values
    // as well. Read as int64_t, 18446744073709551615 would turn into "-1".
    if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
    if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
    if (v.is_number_float()) return DoubleText(v.get<double>());
    return std::nullopt;
}

// The values of a fetched document, or the reason it is not one.
std::optional<Values> ParseDocument(const std::string& text, std::string& why) {
    // With exceptions switched off, a syntax error comes back as a discarded value, which the next
    // test catches.
    auto doc = nlohmann::json::parse(text, nullptr, false);
    if (doc.is_discarded()) {
        why = "the document is not JSON";
        return std::nullopt;
    }
    if (!doc.is_object()) {
        why = "the document is not a JSON object";
        return std::nullopt;
    }
    Values values;
    for (auto& [key, v] : doc.items()) {
        // One unusable value costs only its own key: {"a":1,"b":null,"c":true} gives a = "1" and c
        // = "true", with a warning for b. An empty object is a valid document without values.
        if (auto t = ValueText(v))
            values[key] = *t;
        else
            Log::Warning(std::string(kLogPrefix) + "The value of \"" + key +
                         "\" is not a text, number or bool; left out");
    }
    return values;
}

TaskResult Faulted(std::string why) {
    TaskResult r;
    r.state = TaskResult::State::Faulted;
    r.errors.push_back(std::move(why));
    return r;
}

} // namespace

// What the service and its routines share. The mutex guards the fields below it; the folder and
// address above it are set in the constructor and not changed afterwards. The mutex is not
// recursive, so Conclude and Succeed, which lock it themselves, must be called without it.
struct HttpRemoteConfig::State : std::enable_shared_from_this<HttpRemoteConfig::State> {
    std::string dataFolder;
    std::string address;

    mutable std::mutex mutex;
    Clock clock = SystemNow;
    double requestLimit = 5.0;
    Values defaults;
    // The latest document, from the server or the cache, held here until Activate copies it.
    Values fetched;
    // Tells a fetched document without values from no document at all; activating the first
    // empties `active`, the second leaves it alone.
    bool hasFetched = false;
    Values active;
    FetchInfo info;
    // Everyone waiting for the fetch that runs; one request serves them all.
    std::vector<TaskDone> waiting;
    // Set by Fetch and cleared by Conclude. It also covers endings without a request, so a call
    // made before their next frame joins the same result.
    bool fetching = false;
    std::shared_ptr<WebRequest> request;

    std::string CachePath() const { return (std::filesystem::path(dataFolder) / kCacheFile).string(); }

    // SetClock may store an empty function; the system clock then takes over.
    int64_t Now() const { return clock ? clock() : SystemNow(); }

    // The cached document of this address, if one is whole; a broken one is logged and ignored.
    struct Cached {
        int64_t fetchTime = 0;
        Values values;
    };
    std::optional<Cached> ReadCache() const {
        std::string path = CachePath();
        // The cache file can outgrow the document, since it adds the address and fetch time and
        // puts quotes around numbers. The bound here is 4 * 65536 = 262144 bytes.
        FileReadResult file = ReadRegularFile(path, 4 * kMaxDocumentBytes);
        if (file.status == FileReadStatus::Missing) return std::nullopt;
        auto ignored = [&](const std::string& why) {
            Log::Warning(std::string(kLogPrefix) + "The cache " + path + " is unreadable (" + why +
                         "); ignored");
            return std::nullopt;
        };
        if (!file.ok()) return ignored(file.error);
        auto doc = nlohmann::json::parse(file.bytes, nullptr, false);
        if (doc.is_discarded() || !doc.is_object()) return ignored("not a JSON object");
        auto time = doc.find("fetchTime");
        auto values = doc.find("values");
        auto from = doc.find("address");
        // The kinds are checked before any get<>(), which would throw on a mismatch.
        if (time == doc.end() || !time->is_number_integer() || values == doc.end() || !values->is_object() ||
            from == doc.end() || !from->is_string())
            return ignored("fields missing or of the wrong kind");
        // After a change of address the old file simply counts as no cache, without a warning; the
        // next successful fetch overwrites it.
        if (from->get<std::string>() != address) return std::nullopt; // another address's document
        Cached c;
        c.fetchTime = time->get<int64_t>();
        for (auto& [key, v] : values->items()) {
            // WriteCache stores text alone, so any other kind means the file was not written by
            // it, and the whole cache is dropped rather than half used.
            if (!v.is_string()) return ignored("a value is not text");
            c.values[key] = v.get<std::string>();
        }
        return c;
    }

    void WriteCache(int64_t fetchTime, const Values& values) const {
        // The values are already converted, so a number 5 in the document is stored as "5" and
        // ReadCache need not convert again.
        nlohmann::json doc = {{"address", address}, {"fetchTime", fetchTime}, {"values", values}};
        std::error_code ec;
        std::filesystem::create_directories(dataFolder, ec);
        std::string error;
        // A failed write is only logged. The fetch still succeeds, and the values live on in
        // memory for this run.
        if (!WriteFileAtomic(CachePath(), doc.dump(), &error))
            Log::Warning(std::string(kLogPrefix) + "Cannot write the cache " + CachePath() + ": " + error);
    }

    // Records how the fetch ended and hands the waiters their completion (called outside the lock).
    std::vector<TaskDone> Conclude(LastFetchStatus status, FetchFailureReason reason,
                                   const std::string& why) {
        // The state is made ready for another fetch before any completion runs, so a completion
        // may call Fetch again: `fetching` is false by then and its waiter goes into a new list.
        // The failure reason is stored on success too, so it means something only beside a Failure
        // status.
        std::lock_guard lock(mutex);
        info.lastFetchStatus = status;
        info.lastFetchFailureReason = reason;
        fetching = false;
        request.reset();
        if (status != LastFetchStatus::Success)
            Log::Warning(std::string(kLogPrefix) + "Fetch failed: " + why);
        return std::exchange(waiting, {});
    }

    // Has to run before Conclude, so that a completion calling Activate finds the new values.
    void Succeed(int64_t fetchTime, Values values) {
        std::lock_guard lock(mutex);
        fetched = std::move(values);
        hasFetched = true;
        info.fetchTime = fetchTime;
    }

    // The request has ended (or ran out of time): what it brought, as the service reports it.
    void Finish(const std::shared_ptr<WebRequest>& r, bool timedOut, TaskResult& result) {
        // Sets the waiters' result and the recorded status together, so the two cannot disagree
        // about a failure.
        auto fail = [&](FetchFailureReason reason, const std::string& why) {
            result = Faulted(why);
            return std::make_tuple(LastFetchStatus::Failure, reason, why);
        };
        auto [status, reason, why] = [&]() -> std::tuple<LastFetchStatus, FetchFailureReason, std::string> {
            // The timeout is tested first, because an aborted request has no answer worth reading.
            if (timedOut)
                return fail(FetchFailureReason::Error, "no answer within " + DoubleText(requestLimit) + " s");
            long code = r->responseCode();
            int64_t now = Now();
            // Tested ahead of the general result so that a 429 is reported as Throttled rather
            // than as an ordinary error.
            if (code == 429) {
                auto until = ParseRetryAfter(r->responseHeader("Retry-After"), now);
                // With now = 1000, a Retry-After of "120" ends the throttle at 1120, a missing one
                // at 1060, and a date a week ahead is cut to 87400.
                int64_t end =
                    std::min(until.value_or(now + kDefaultThrottleSeconds), now + kMaxThrottleSeconds);
                {
                    std::lock_guard lock(mutex);
                    // The end time must lie in the future, since Fetch refuses only while now <
                    // throttledEndTime. A Retry-After of "0" at 1000 gives 1001, as does a date
                    // already past.
                    info.throttledEndTime = std::max(end, now + 1);
                }
                return fail(FetchFailureReason::Throttled, "throttled by the server");
            }
            if (r->result() != WebRequestResult::Success) return fail(FetchFailureReason::Error, r->error());
            std::string bad;
            auto values = ParseDocument(r->text(), bad);
            if (!values) return fail(FetchFailureReason::Error, bad);
            // The cache is written before Succeed because the next call moves the values away.
            WriteCache(now, *values);
            Succeed(now, std::move(*values));
            return {LastFetchStatus::Success, FetchFailureReason::Error, {}};
        }();
        // The waiters all receive the same result. On success it is still the default one the
        // caller passed in.
        for (auto& done : Conclude(status, reason, why))
            if (done) done(result);
    }
};

namespace {

using State = HttpRemoteConfig::State;

// Ties a routine to the State by a weak pointer, so that a scheduled routine does not keep the
// State alive.
RoutineOwner OwnerOf(const std::shared_ptr<State>& s) {
    return {s.get(), std::weak_ptr<void>(s), "RemoteConfig"};
}

// Calls `then` on the next frame, while the service lives.
Routine NextFrame(std::weak_ptr<State> weak, std::function<void(State&)> then) {
    // The State is locked again only after the wait. If the service has gone meanwhile, `then` is
    // dropped and its completion is not called.
    co_await Wait::NextFrame();
    if (auto s = weak.lock()) then(*s);
}

void Later(const std::shared_ptr<State>& s, std::function<void(State&)> then) {
    RoutineScheduler::Current().Start(OwnerOf(s), NextFrame(s, std::move(then)));
}

// Watches the request frame by frame; it never completes inside the call that started it.
Routine Watch(std::weak_ptr<State> weak, std::shared_ptr<WebRequest> request, double limit) {
    co_await Wait::NextFrame();
    // The limit counts from the frame after the start, on the steady clock, so neither SetClock
    // nor a change of the system time stretches or shortens it.
    auto start = std::chrono::steady_clock::now();
    // Only plain values in the predicate: GCC 12 may destroy a co_await temporary twice, and
    // this frame keeps the request alive anyway.
    WebRequest* watched = request.get();
    auto ended = [watched, start, limit] {
        std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
        return watched->isDone() || spent.count() >= limit;
    };
    co_await Wait::Until(ended);
    auto s = weak.lock();
    if (!s) co_return;
    // Asked again after the wait: a request that finished just as the limit passed is treated as
    // an answer, not as a timeout.
    bool timedOut = !request->isDone();
    if (timedOut) request->Abort();
    TaskResult result;
    s->Finish(request, timedOut, result);
}

} // namespace

HttpRemoteConfig::HttpRemoteConfig(std::string dataFolder, std::string address)
    : state_(std::make_shared<State>()) {
    state_->dataFolder = std::move(dataFolder);
    state_->address = std::move(address);
}

// Releasing state_ is what cancels pending work, as the routines can no longer lock their weak
// pointers.
HttpRemoteConfig::~HttpRemoteConfig() = default;

void HttpRemoteConfig::SetClock(Clock clock) {
    std::lock_guard lock(state_->mutex);
    state_->clock = std::move(clock);
}

void HttpRemoteConfig::SetRequestTimeLimit(double seconds) {
    std::lock_guard lock(state_->mutex);
    // A running request keeps the limit that Fetch copied for its watcher; a new value governs the
    // next one.
    state_->requestLimit = seconds;
}

// Replaces the whole set of defaults; keys absent from the new one disappear. The new set is in
// force when the call returns, and only the completion waits a frame.
void HttpRemoteConfig::SetDefaults(const Defaults& defaults, TaskDone onDone) {
    Values texts;
    for (auto& [key, v] : defaults) {
        // Defaults get the same text forms as document values. The bool and double branches
        // matter: std::to_string would give "1" for true and "0.500000" for 0.5.
        texts[key] = std::visit(
            [](const auto& x) -> std::string {
                using T = std::decay_t<decltype(x)>;
                if constexpr (std::is_same_v<T, std::string>)
                    return x;
                else if constexpr (std::is_same_v<T, bool>)
                    return x ? "true" : "false";
                else if constexpr (std::is_same_v<T, double>)
                    return DoubleText(x);
                else
                    return std::to_string(x);
            },
            v);
    }
    {
        std::lock_guard lock(state_->mutex);
        state_->defaults = std::move(texts);
    }
    Later(state_, [onDone = std::move(onDone)](State&) {
        if (onDone) onDone(TaskResult{});
    });
}

void HttpRemoteConfig::Fetch(int64_t cacheExpirationSeconds, TaskDone onDone) {
    State& s = *state_;
    std::unique_lock lock(s.mutex);
    // The waiter is queued before the `fetching` test, so that a call joining a running fetch is
    // answered too. The expiration passed by such a call has no effect.
    s.waiting.push_back(std::move(onDone));
    if (s.fetching) return; // the running fetch answers this call too
    s.fetching = true;
    s.info.lastFetchStatus = LastFetchStatus::Pending;
    int64_t now = s.Now();
    double limit = s.requestLimit;

    // Ends without a request on the next frame.
    auto settle = [&](LastFetchStatus status, FetchFailureReason reason, std::string why) {
        // Releases the mutex before the scheduler is called. `fetching` stays true until Conclude
        // runs on the next frame.
        lock.unlock();
        Later(state_, [status, reason, why = std::move(why)](State& st) {
            TaskResult result = status == LastFetchStatus::Success ? TaskResult{} : Faulted(why);
            for (auto& done : st.Conclude(status, reason, why))
                if (done) done(result);
        });
    };

    if (s.address.empty())
        return settle(LastFetchStatus::Failure, FetchFailureReason::Invalid,
                      "no remote configuration address is set");
    // The throttle is tested before the cache, so a throttled fetch fails even while a fresh
    // cached document exists. With an end time of 1120, a fetch at 1119 is refused and one at 1120
    // goes on.
    if (now < s.info.throttledEndTime)
        return settle(LastFetchStatus::Failure, FetchFailureReason::Throttled,
                      "throttled until " + std::to_string(s.info.throttledEndTime));
    // An expiration of zero or less skips the cache and goes to the server.
    if (cacheExpirationSeconds > 0) {
        // A document fetched at 1000 with an expiration of 3600 is used up to 4599 and fetched
        // anew at 4600. A fetch time after now, as when the clock was set back, is rejected; its
        // negative age would otherwise pass as fresh.
        if (auto cached = s.ReadCache();
            cached && cached->fetchTime <= now && now - cached->fetchTime < cacheExpirationSeconds) {
            // Stored here directly because Succeed would lock the mutex that is already held.
            s.fetched = std::move(cached->values);
            s.hasFetched = true;
            s.info.fetchTime = cached->fetchTime;
            return settle(LastFetchStatus::Success, FetchFailureReason::Error, {});
        }
    }

    auto request = WebRequest::Get(s.address);
    request->maxBytes = kMaxDocumentBytes;
    // Adding 0.999 before the cut rounds a fraction up: 2.3 gives 3, 5.0 stays 5, and the least is
    // 1. These are whole-second limits; Watch enforces the exact one.
    long seconds = std::max(1L, static_cast<long>(limit + 0.999));
    request->connectTimeoutSeconds = seconds;
    request->stallSeconds = seconds;
    s.request = request;
    lock.unlock();
    request->Send(); // a request that cannot start is done at once, with its reason
    RoutineScheduler::Current().Start(OwnerOf(state_), Watch(state_, request, limit));
}

FetchInfo HttpRemoteConfig::Info() const {
    std::lock_guard lock(state_->mutex);
    return state_->info;
}

void HttpRemoteConfig::Activate(TaskDone onDone) {
    {
        std::lock_guard lock(state_->mutex);
        // `fetched` is copied, not moved, so activating twice is harmless. With nothing fetched,
        // the active values stay and the completion still reports no error.
        if (state_->hasFetched) state_->active = state_->fetched;
    }
    Later(state_, [onDone = std::move(onDone)](State&) {
        if (onDone) onDone(TaskResult{});
    });
}

std::vector<std::string> HttpRemoteConfig::Keys() const {
    std::lock_guard lock(state_->mutex);
    // The set merges both sources into one sorted list: defaults a, b and active b, c give a, b,
    // c.
    std::set<std::string> keys;
    for (auto& [k, v] : state_->defaults)
        keys.insert(k);
    for (auto& [k, v] : state_->active)
        keys.insert(k);
    return {keys.begin(), keys.end()};
}

std::optional<CloudServices::ConfigValue> HttpRemoteConfig::GetValue(const std::string& key) const {
    std::lock_guard lock(state_->mutex);
    // An active value hides the default of the same key. A key the active document lacks falls
    // through to its default.
    if (auto it = state_->active.find(key); it != state_->active.end())
        return CloudServices::ConfigValue{it->second};
    if (auto it = state_->defaults.find(key); it != state_->defaults.end())
        return CloudServices::ConfigValue{it->second};
    return std::nullopt;
}

std::shared_ptr<CloudServices::RemoteConfig> MakeRemoteConfig(const std::string& dataFolder,
                                                              const std::string& address) {
    return std::make_shared<HttpRemoteConfig>(dataFolder, address);
}

// An empty result is not an error for the caller: the service can still be made with it, and each
// fetch that reaches the address test then ends as Invalid.
std::string ReadRemoteConfigAddress() {
    const char* asset = "data/RemoteConfigSettings";
    if (!Resources::Resolve(asset, {".json"})) {
        Log::Warning(std::string(kLogPrefix) + "No " + asset + ".json; remote values are off");
        return {};
    }
    auto json = Resources::LoadJson(asset);
    if (!json) return {}; // logged by the loader
    auto it = json->is_object() ? json->find("address") : json->end();
    if (!json->is_object() || it == json->end() || !it->is_string()) {
        Log::Warning(std::string(kLogPrefix) + asset +
                     ".json has no \"address\" text; remote values are off");
        return {};
    }
    return it->get<std::string>();
}

std::optional<int64_t> ParseRetryAfter(std::string_view value, int64_t now) {
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t' || value.back() == '\r'))
        value.remove_suffix(1);
    if (value.empty()) return std::nullopt;
    // Only plain digits count as a delay; "-5" goes on to the date parser and is refused there.
    if (std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        int64_t seconds = 0;
        auto [ptr, ec] = std::from_chars(value.data(), value.data() + value.size(), seconds);
        // Digits too many for 64 bits still ask for a very long wait, so they get the one-day cap
        // instead of being treated as unreadable.
        if (ec != std::errc() || ptr != value.data() + value.size()) return now + kMaxThrottleSeconds;
        // With now = 1000, "120" gives 1120 and "100000" is cut to 87400.
        return now + std::min(seconds, kMaxThrottleSeconds);
    }
    // An HTTP date: "Wed, 21 Oct 2015 07:28:00 GMT".
    std::string text(value);
    // Zeroed first, since strptime fills only the fields its format names.
    std::tm tm{};
    const char* end = strptime(text.c_str(), "%a, %d %b %Y %H:%M:%S GMT", &tm);
    // Text left over after GMT makes the date unreadable.
    if (!end || *end != '\0') return std::nullopt;
    // timegm reads the fields as UTC, where mktime would apply the local zone. The date above
    // gives 1445412480. No cap is applied to dates here; Finish does that.
    return static_cast<int64_t>(timegm(&tm));
}
