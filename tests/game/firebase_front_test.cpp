// The analytics and remote-value front over fake services: the start-up gate, the event name and
// value rules, and every outcome of the timed remote fetch.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/time/Time.h"
#include "game/analytics/FirebaseManager.h"
#include "game/core/MainThreadDispatcher.h"
#include "services/CloudServices.h"
#include "support/engine_fixture.h"

namespace {

using CloudServices::TaskDone;
using CloudServices::TaskResult;

// Records whatever the front lets through, in order, so tests can check both what was sent and
// that nothing was.
struct FakeAnalytics : CloudServices::Analytics {
    struct Event {
        std::string name;
        CloudServices::Params params;
    };
    void SetCollectionEnabled(bool on) override { enabled = on; }
    void LogEvent(const std::string& name, const CloudServices::Params& params) override {
        events.push_back({name, params});
    }
    void SetUserProperty(const std::string& name, const std::string& value) override {
        properties.emplace_back(name, value);
    }
    bool enabled = false;
    std::vector<Event> events;
    std::vector<std::pair<std::string, std::string>> properties;
};

// Answers each fetch when the test says so, with the outcome the test sets.
struct FakeRemote : CloudServices::RemoteConfig {
    void SetDefaults(const Defaults& d, TaskDone onDone) override {
        // Only integer defaults are kept, stored as text like fetched values; other types are
        // skipped.
        for (const auto& [k, v] : d)
            if (auto* i = std::get_if<int64_t>(&v)) values[k] = std::to_string(*i);
        // Completes on another thread, so the front has to cope with an answer that does not
        // arrive on the engine's thread. The callback is copied because the thread may outlast
        // this call.
        std::thread([onDone] { onDone({}); }).detach();
    }
    void Fetch(int64_t seconds, TaskDone onDone) override {
        cacheSeconds = seconds;
        // Only stores the callback. The fetch stays open until Answer is called, which lets a test
        // put the answer before or after the time-out.
        pendingFetch = std::move(onDone);
    }
    CloudServices::FetchInfo Info() const override { return info; }
    void Activate(TaskDone onDone) override {
        ++activations;
        // Fetched values overwrite defaults of the same key, and keys that were not fetched keep
        // theirs.
        for (const auto& [k, v] : fetched)
            values[k] = v;
        onDone({});
    }
    std::vector<std::string> Keys() const override {
        std::vector<std::string> keys;
        for (const auto& [k, v] : values)
            keys.push_back(k);
        return keys;
    }
    std::optional<CloudServices::ConfigValue> GetValue(const std::string& key) const override {
        auto it = values.find(key);
        if (it == values.end()) return std::nullopt;
        return CloudServices::ConfigValue{it->second};
    }
    void Answer() {
        // The slot is emptied before the callback runs, so a second Answer does nothing and a
        // fetch started from inside the callback is not wiped out.
        if (pendingFetch) std::exchange(pendingFetch, nullptr)({});
    }
    CloudServices::FetchInfo info;
    std::map<std::string, std::string> fetched, values;
    TaskDone pendingFetch;
    // -1 means Fetch was never called; 0 is a real value, used in debug mode.
    int64_t cacheSeconds = -1;
    int activations = 0;
};

struct FakeMessaging : CloudServices::Messaging {
    void SetTokenListener(std::function<void(const std::string&)> listener) override {
        // Delivers the token during registration itself, before the call returns.
        listener("tok-secret-42");
    }
    void SetMessageListener(std::function<void(const CloudServices::PushMessage&)>) override {}
    void RequestPermission(TaskDone onDone) override {
        std::thread([onDone] { onDone({}); }).detach();
    }
};

struct FakeCrash : CloudServices::CrashReporter {
    void ReportUncaughtExceptionsAsFatal(bool on) override { fatal = on; }
    bool fatal = false;
};

// An empty component whose only job is to run the routines under test.
class Host : public Component {};

class FirebaseFront : public EngineFixture {
  protected:
    FirebaseFront() {
        GameObject::Create("Dispatcher")->AddComponent<MainThreadDispatcher>();
        // Switched off before the first step, so the start-up runs only when a test asks for it.
        GameObject::Create("Firebase")->AddComponent<FirebaseManager>()->initAtStart = false;
        host = GameObject::Create("Host")->AddComponent<Host>();
        // Replaces the connection check, so the outcome does not depend on the machine's network.
        FirebaseManager::connectivity = [] { return true; };
        engine().Step();
    }
    ~FirebaseFront() override {
        // The installed services and the connectivity hook are global and would otherwise stay in
        // place for the next test.
        CloudServices::Install({});
        FirebaseManager::connectivity = nullptr;
    }

    void InstallAll() {
        // The messaging fake is not kept, since no test needs to look inside it.
        CloudServices::Install({analytics, remote, std::make_shared<FakeMessaging>(), crash});
    }
    // Worker-thread completions need a little real time between frames.
    void StepUntil(const std::function<bool()>& done, int maxFrames = 400) {
        // The condition is checked before each step, so one that already holds costs no frame.
        // Running out of frames is not reported; callers have to check the result themselves.
        for (int i = 0; i < maxFrames && !done(); ++i) {
            engine().Step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    void StartUp() {
        // Later tests rely on the 3: reading it back shows that a fetch was not activated.
        RemoteConfig defaults{{"suggestUpdateVersion", int64_t{3}}, {"minLevelToShowInter", int64_t{1}}};
        host->StartRoutine(FirebaseManager::DoCheckStatus(defaults, 2.5f));
        // Waits for messaging to leave Initialing; the two checks below confirm that analytics and
        // remote values have settled by then too.
        StepUntil([] { return FirebaseManager::MessageStatus != FirebaseStatus::Initialing; });
        ASSERT_EQ(FirebaseManager::AnalyticStatus, FirebaseStatus::Initialized);
        ASSERT_EQ(FirebaseManager::RemoteStatus, FirebaseStatus::Completed);
        engine().StepFrames(2);
    }
    // Starts the boot's fetch and steps until the fake service holds the request.
    void StartFetch() {
        host->StartRoutine(
            FirebaseManager::DoFetchRemoteData([this](FirebaseStatus s) { reports.push_back(s); }, 12, 2.5f));
        // The request reaches the fake only after some frames, and calling Answer before that
        // would do nothing.
        StepUntil([this] { return static_cast<bool>(remote->pendingFetch); });
        ASSERT_TRUE(remote->pendingFetch);
    }
    std::vector<std::string> EventNames() const {
        std::vector<std::string> names;
        for (const auto& e : analytics->events)
            names.push_back(e.name);
        return names;
    }

    std::shared_ptr<FakeAnalytics> analytics = std::make_shared<FakeAnalytics>();
    std::shared_ptr<FakeRemote> remote = std::make_shared<FakeRemote>();
    std::shared_ptr<FakeCrash> crash = std::make_shared<FakeCrash>();
    Host* host = nullptr;
    std::vector<FirebaseStatus> reports;
    LogCapture log;
};

TEST_F(FirebaseFront, BeforeStartUpEveryEventIsRefusedAndNothingSent) {
    // The services are present, so the refusals below come from the status and not from a missing
    // service.
    InstallAll();
    FirebaseManager::LogEvent("level_start");
    FirebaseManager::LogEvent("Level.Up", FirebaseParams{{"a", int64_t{1}}});
    FirebaseManager::SetUser("Type", "New");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Firebase] AnalyticStatus: Initialing level_start"));
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Firebase] AnalyticStatus: Initialing Level.Up"));
    EXPECT_TRUE(analytics->events.empty());
    EXPECT_TRUE(analytics->properties.empty());
    EXPECT_FALSE(log.Contains("[Firebase] LogEvent: "));
}

TEST_F(FirebaseFront, UnavailableDependenciesEndTheStartUpWithinTheTimeOut) {
    // Analytics alone is installed; the missing others make the dependency check fail.
    CloudServices::Install({analytics, nullptr, nullptr, nullptr});
    const double start = Time::time();
    host->StartRoutine(FirebaseManager::DoCheckStatus({{"k", int64_t{1}}}, 2.5f));
    StepUntil([this] { return log.Contains("[Firebase] CheckDependencies: UnavailableMissing"); });
    engine().StepFrames(2);
    // Measured in engine time: the 2.5 limit plus 0.1 for the frames around it.
    EXPECT_LE(Time::time() - start, 2.6);
    // The overall status stays at Checking, and the three service statuses never leave Initialing.
    EXPECT_EQ(FirebaseManager::Status(), FirebaseStatus::Checking);
    EXPECT_EQ(FirebaseManager::AnalyticStatus, FirebaseStatus::Initialing);
    EXPECT_EQ(FirebaseManager::RemoteStatus, FirebaseStatus::Initialing);
    EXPECT_EQ(FirebaseManager::MessageStatus, FirebaseStatus::Initialing);
    EXPECT_FALSE(analytics->enabled);
    EXPECT_FALSE(log.Contains("[Firebase] Analytics Initialing"));
    // The installed analytics service does not help: events stay blocked after a failed check.
    FirebaseManager::LogEvent("after_check");
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[Firebase] AnalyticStatus: Initialing after_check"));
    EXPECT_TRUE(analytics->events.empty());
}

TEST_F(FirebaseFront, StartUpTurnsEveryServiceOnAndKeepsTheTokenOutOfTheLog) {
    InstallAll();
    StartUp();
    EXPECT_EQ(FirebaseManager::Status(), FirebaseStatus::Available);
    EXPECT_TRUE(analytics->enabled);
    EXPECT_TRUE(crash->fatal);
    EXPECT_EQ(FirebaseManager::MessageStatus, FirebaseStatus::Completed);
    // The token is available to the game, but the log may contain only the line announcing it.
    EXPECT_EQ(FirebaseManager::FirebaseToken, "tok-secret-42");
    EXPECT_EQ(FirebaseManager::DefaultRemoteConfig.size(), 2u);
    for (const char* line :
         {"[Firebase] CheckDependencies: Available", "[Firebase] Analytics Initialized",
          "[Firebase] RemoteConfig SetDefaultsAsync Completed",
          "[Firebase] On Token Received:", "[Firebase] Messaging RequestPermissionAsync Completed"})
        EXPECT_TRUE(log.Contains(line)) << line;
    EXPECT_FALSE(log.Contains("tok-secret-42"));
}

TEST_F(FirebaseFront, EventNamesAndValuesAreNormalised) {
    InstallAll();
    StartUp();
    const std::string forty(40, 'A');
    // Forty letters come out as 32 in lower case, the longest name that is sent.
    FirebaseManager::LogEvent(forty);
    // 33 two-byte characters: the cut falls on characters, never inside one.
    std::string wide;
    // 33 characters take 66 bytes. The expected name has 32 characters in 64 bytes, so a limit
    // counted in bytes would fail here.
    for (int i = 0; i < 33; ++i)
        wide += "\xC3\x89"; // É
    FirebaseManager::LogEvent(wide);
    // The last letter is a dotted capital I, which has to become a plain "i".
    FirebaseManager::LogEvent("KAPI\xC4\xB0");
    // The first key is lower-cased and its value split at the capitals, so "PauseHome" becomes
    // "pause_home" and "IRON" becomes "i_r_o_n", while "Pause_Home" passes unchanged. The bool
    // becomes the text "True", numbers keep their type, and the entries with no value or no key
    // are dropped.
    FirebaseParams params{{"Placement", std::string("PauseHome")},
                          {"item", std::string("Pause_Home")},
                          {"platform", std::string("IRON")},
                          {"assist", true},
                          {"gone", std::monostate{}},
                          {"", std::string("no key")},
                          {"total", int64_t{7}},
                          {"ratio", 0.5}};
    FirebaseManager::LogEvent("Level.Up", params);
    // Stops the test here if an event is missing, since the lines below index into the list.
    ASSERT_EQ(analytics->events.size(), 4u);
    EXPECT_EQ(analytics->events[0].name, std::string(32, 'a'));
    std::string wideLower;
    for (int i = 0; i < 32; ++i)
        wideLower += "\xC3\xA9"; // é
    EXPECT_EQ(analytics->events[1].name, wideLower);
    EXPECT_EQ(analytics->events[2].name, "kapii");
    const auto& e = analytics->events[3];
    EXPECT_EQ(e.name, "level_up");
    CloudServices::Params expected{{"placement", std::string("pause_home")},
                                   {"item", std::string("Pause_Home")},
                                   {"platform", std::string("i_r_o_n")},
                                   {"assist", std::string("True")},
                                   {"total", int64_t{7}},
                                   {"ratio", 0.5}};
    EXPECT_EQ(e.params, expected);
    EXPECT_TRUE(log.Contains("[Firebase] LogEvent: level_up"));
    // User properties are passed on as given, without the rules for event parameters.
    FirebaseManager::SetUser("is_removed_ads", "True");
    EXPECT_EQ(analytics->properties.back(), (std::pair<std::string, std::string>{"is_removed_ads", "True"}));
}

TEST_F(FirebaseFront, ASuccessfulFetchActivatesAndOverridesTheValues) {
    InstallAll();
    StartUp();
    // One key replaces a start-up default (3 becomes 9), the other has no default at all.
    remote->fetched = {{"suggestUpdateVersion", "9"}, {"poseMinLevelToShowInter", "7"}};
    // With Success as the last status, the failure reason beside it must be ignored.
    remote->info = {CloudServices::LastFetchStatus::Success, CloudServices::FetchFailureReason::Error,
                    1700000000, 0};
    StartFetch();
    // The routine takes hours and the service seconds: 12 * 3600 = 43200.
    EXPECT_EQ(remote->cacheSeconds, 12 * 3600);
    remote->Answer();
    StepUntil([this] { return !reports.empty(); });
    // Extra frames, in which a second report would show up.
    engine().StepFrames(3);
    EXPECT_EQ(reports, std::vector<FirebaseStatus>{FirebaseStatus::Success});
    EXPECT_EQ(FirebaseManager::RemoteStatus, FirebaseStatus::Success);
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("suggestUpdateVersion"), 9);
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("poseMinLevelToShowInter"), 7);
    EXPECT_TRUE(log.Contains("[Firebase] DoFetchRemoteData Remote data loaded and ready (last fetch time "));
    EXPECT_TRUE(log.Contains("\nposeMinLevelToShowInter: 7"));
    // The fetch also logs its progress as analytics events. Only their presence is checked, not
    // their order or what else was sent.
    auto names = EventNames();
    for (const char* n :
         {"dofetchremotedata_checking", "dofetchremotedata_fetching", "dofetchremotedata_success"})
        EXPECT_NE(std::find(names.begin(), names.end(), n), names.end()) << n;
}

TEST_F(FirebaseFront, FetchFailuresMapToTheirStatuses) {
    using CloudServices::FetchFailureReason;
    using CloudServices::LastFetchStatus;
    struct Case {
        LastFetchStatus last;
        FetchFailureReason reason;
        FirebaseStatus expected;
        const char* line;
    };
    // Throttling is reported as TimeOut, so that status does not always mean the routine's own
    // limit ran out.
    const Case cases[] = {
        {LastFetchStatus::Failure, FetchFailureReason::Throttled, FirebaseStatus::TimeOut,
         "[Firebase] DoFetchRemoteData LastFetchStatus.Failure: Throttled -> until "},
        {LastFetchStatus::Failure, FetchFailureReason::Error, FirebaseStatus::UnkownError,
         "[Firebase] DoFetchRemoteData LastFetchStatus.Failure:  Error -> Unknown reason"},
        {LastFetchStatus::Failure, FetchFailureReason::Invalid, FirebaseStatus::UnAvailable,
         "[Firebase] DoFetchRemoteData LastFetchStatus.Failure: Invalid"},
        {LastFetchStatus::Pending, FetchFailureReason::Error, FirebaseStatus::Pending,
         "[Firebase] DoFetchRemoteData Latest Fetch call still pending."},
    };
    InstallAll();
    StartUp();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        reports.clear();
        log.Clear();
        // The cases share one started runtime, so the status returns to what StartUp left and
        // every fetch begins from the same state.
        FirebaseManager::RemoteStatus = FirebaseStatus::Completed;
        // The 99 would become readable if a failed fetch were activated; the check below still
        // expects the default 3.
        remote->fetched = {{"suggestUpdateVersion", "99"}};
        remote->info = {c.last, c.reason, 0, 1700000000};
        StartFetch();
        remote->Answer();
        StepUntil([this] { return !reports.empty(); });
        EXPECT_EQ(reports, std::vector<FirebaseStatus>{c.expected});
        EXPECT_TRUE(log.Contains(LogLevel::Error, c.line));
        // The counter is not reset between cases, so 0 holds for all of them so far.
        EXPECT_EQ(remote->activations, 0);
        EXPECT_EQ(FirebaseManager::RemoteGetValueInt("suggestUpdateVersion"), 3);
    }
}

TEST_F(FirebaseFront, AFetchAnsweringAfterTheTimeOutActivatesNothingAndReportsOnce) {
    InstallAll();
    StartUp();
    remote->fetched = {{"suggestUpdateVersion", "9"}};
    // The service reports success, so lateness is the only reason left for not activating.
    remote->info = {CloudServices::LastFetchStatus::Success, CloudServices::FetchFailureReason::Error, 1, 0};
    StartFetch();
    // Nothing answers, so the 2.5 limit must run out within 400 steps, which takes frames of at
    // least 2.5 / 400 = 0.00625 seconds.
    StepUntil([this] { return !reports.empty(); }, 400);
    EXPECT_EQ(reports, std::vector<FirebaseStatus>{FirebaseStatus::TimeOut});
    // The text stops after "2." because the digits that follow depend on the frame in which the
    // limit is noticed.
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Firebase] DoFetchRemoteData TimeOut 2."));
    // The fake still holds the callback, so this answer reaches a fetch that has already been
    // reported as timed out.
    remote->Answer();
    engine().StepFrames(5);
    EXPECT_EQ(reports, std::vector<FirebaseStatus>{FirebaseStatus::TimeOut});
    EXPECT_EQ(remote->activations, 0);
    EXPECT_EQ(FirebaseManager::RemoteStatus, FirebaseStatus::TimeOut);
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("suggestUpdateVersion"), 3);
}

TEST_F(FirebaseFront, DebugModeFetchesWithoutTheCache) {
    InstallAll();
    StartUp();
    // The flag is static, so it is cleared as soon as the request has been made.
    FirebaseManager::isDebugMode = true;
    StartFetch();
    FirebaseManager::isDebugMode = false;
    // The 12 hours passed by StartFetch are overridden with 0.
    EXPECT_EQ(remote->cacheSeconds, 0);
}

TEST_F(FirebaseFront, WithoutInternetNothingIsFetched) {
    InstallAll();
    StartUp();
    FirebaseManager::connectivity = [] { return false; };
    // Started directly because StartFetch would wait for a request that must never come.
    host->StartRoutine(
        FirebaseManager::DoFetchRemoteData([this](FirebaseStatus s) { reports.push_back(s); }, 12, 2.5f));
    engine().StepFrames(3);
    EXPECT_EQ(reports, std::vector<FirebaseStatus>{FirebaseStatus::NoInternet});
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[Firebase] DoFetchRemoteData NoInternet"));
    // Still the initial value, so the service was not asked at all.
    EXPECT_EQ(remote->cacheSeconds, -1);
}

TEST_F(FirebaseFront, GettersReadPresentKeysAndFallBackOtherwise) {
    InstallAll();
    // Filled without StartUp: unlike events, reading values does not wait for the start-up.
    remote->values = {{"f", "1.5"},     {"neg", "-1.5"}, {"comma", "1,5"}, {"blank", " 1"},
                      {"flag", "true"}, {"n", "12"},     {"text", "hello"}};
    struct FloatCase {
        const char* key;
        float expected;
    };
    // Only "1.5" is read as written. The minus sign, the comma, the leading blank and plain text
    // all come out as -1, just like a missing key, so callers cannot tell these apart.
    for (const FloatCase& c : {FloatCase{"f", 1.5f}, FloatCase{"neg", -1}, FloatCase{"comma", -1},
                               FloatCase{"blank", -1}, FloatCase{"text", -1}, FloatCase{"missing", -1}})
        EXPECT_EQ(FirebaseManager::RemoteGetValueFloat(c.key), c.expected) << c.key;
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("n"), 12);
    // The fallback depends on the type: 0 for int, false for bool, empty text for a string and no
    // value for the byte array.
    EXPECT_EQ(FirebaseManager::RemoteGetValueInt("missing"), 0);
    EXPECT_TRUE(FirebaseManager::RemoteGetValueBoolean("flag"));
    EXPECT_FALSE(FirebaseManager::RemoteGetValueBoolean("missing"));
    EXPECT_EQ(FirebaseManager::RemoteGetValueString("text"), "hello");
    EXPECT_EQ(FirebaseManager::RemoteGetValueString("missing"), "");
    EXPECT_EQ(FirebaseManager::RemoteGetValueArray("text"), (std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o'}));
    EXPECT_FALSE(FirebaseManager::RemoteGetValueArray("missing").has_value());
}

TEST_F(FirebaseFront, StatusReportListsTheFourStatuses) {
    // Called before any start-up, so it shows the initial values: the overall status begins as
    // UnAvailable, the others as Initialing.
    FirebaseManager::LogStatus();
    EXPECT_TRUE(log.Contains("------------------\nFirebase Status: UnAvailable\nAnalytic Status: Initialing\n"
                             "Remote Status: Initialing\nMessage Status: Initialing\n"));
}

} // namespace
