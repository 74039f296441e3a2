#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

// The outside cloud services behind the game's analytics and remote-value front
// (FirebaseManager): analytics, remote configuration, push messaging and the crash reporter.
// The front reaches them only through these interfaces; the application installs the real
// implementations at start, tests install their own.
//
// Completions may arrive on any thread (a worker's, or the caller's on a later frame); the front
// continues on the main thread where it needs to. A completion is called exactly once.
namespace CloudServices {

// How an asynchronous service task ended.
struct TaskResult {
    enum class State { Completed, Faulted, Canceled };
    State state = State::Completed;
    // For a faulted task: one text per inner error.
    std::vector<std::string> errors;
};
using TaskDone = std::function<void(const TaskResult&)>;

// ---- Analytics -------------------------------------------------------------------------------

// A parameter as the service records it: integer, floating point or text.
using ParamValue = std::variant<int64_t, double, std::string>;
using Params = std::vector<std::pair<std::string, ParamValue>>;

class Analytics {
  public:
    virtual ~Analytics() = default;
    virtual void SetCollectionEnabled(bool on) = 0;
    // Names and parameters arrive already normalised by the front.
    virtual void LogEvent(const std::string& name, const Params& params) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    // The service's standard event and parameter names, for the offered operations.
    struct StandardNames {
        std::string earnVirtualCurrency = "earn_virtual_currency";
        std::string spendVirtualCurrency = "spend_virtual_currency";
        std::string levelUp = "level_up";
        std::string levelStart = "level_start";
        std::string levelEnd = "level_end";
        std::string tutorialBegin = "tutorial_begin";
        std::string tutorialComplete = "tutorial_complete";
        std::string paramValue = "value";
        std::string paramVirtualCurrencyName = "virtual_currency_name";
        std::string paramLevel = "level";
        std::string paramLevelName = "level_name";
        std::string paramCharacter = "character";
    };
    virtual const StandardNames& Names() const {
        static const StandardNames names;
        return names;
    }
};

// ---- Remote configuration --------------------------------------------------------------------

// A value as the service holds it: its text, read back in the service's typed forms.
struct ConfigValue {
    std::string text;
    std::string StringValue() const { return text; }
    // The service's integer reading: whole decimal numbers; anything else reads as 0.
    int64_t LongValue() const;
    // "true", "1", "yes", "on" (any case) read as true.
    bool BooleanValue() const;
    // A decimal number, else 0.
    double DoubleValue() const;
    std::vector<uint8_t> ByteArrayValue() const { return {text.begin(), text.end()}; }
};

enum class LastFetchStatus { Success, Failure, Pending };
enum class FetchFailureReason { Error, Throttled, Invalid };

struct FetchInfo {
    LastFetchStatus lastFetchStatus = LastFetchStatus::Pending;
    FetchFailureReason lastFetchFailureReason = FetchFailureReason::Error;
    // Seconds since the Unix epoch; 0 when never.
    int64_t fetchTime = 0;
    int64_t throttledEndTime = 0;
};

class RemoteConfig {
  public:
    using Defaults = std::map<std::string, std::variant<std::string, int64_t, double, bool>>;
    virtual ~RemoteConfig() = default;
    virtual void SetDefaults(const Defaults& defaults, TaskDone onDone) = 0;
    // Within `cacheExpirationSeconds` of the last successful fetch no request is made.
    virtual void Fetch(int64_t cacheExpirationSeconds, TaskDone onDone) = 0;
    virtual FetchInfo Info() const = 0;
    // Makes the last fetched values the current ones.
    virtual void Activate(TaskDone onDone) = 0;
    // Defaults plus activated fetched values.
    virtual std::vector<std::string> Keys() const = 0;
    virtual std::optional<ConfigValue> GetValue(const std::string& key) const = 0;
};

// ---- Push messaging --------------------------------------------------------------------------

struct PushMessage {
    std::string from;
    std::string link;
    bool hasNotification = false;
    std::string title, body, channelId;
    std::map<std::string, std::string> data;
};

class Messaging {
  public:
    virtual ~Messaging() = default;
    virtual void SetTokenListener(std::function<void(const std::string& token)> listener) = 0;
    virtual void SetMessageListener(std::function<void(const PushMessage&)> listener) = 0;
    virtual void RequestPermission(TaskDone onDone) = 0;
};

// ---- Crash reporter --------------------------------------------------------------------------

class CrashReporter {
  public:
    virtual ~CrashReporter() = default;
    // Uncaught exceptions end the run with a crash report, like a fatal signal.
    virtual void ReportUncaughtExceptionsAsFatal(bool on) = 0;
};

// ---- Installed services ----------------------------------------------------------------------

struct Installed {
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<RemoteConfig> remoteConfig;
    std::shared_ptr<Messaging> messaging;
    std::shared_ptr<CrashReporter> crashReporter;
};

// Empty members mean that service is not set up on this run.
Installed& Current();
void Install(Installed services);

// The dependency check, asynchronous: `onDone` gets "Available" when every service is set up,
// else the reason. Called on a worker thread.
void CheckDependencies(std::function<void(const std::string& answer)> onDone);

} // namespace CloudServices
