/*
 * Sends analytics events, fetches remote configuration and receives push messages through the
 * services installed in CloudServices. DoCheckStatus is the start-up routine: it checks
 * dependencies, then brings up analytics, remote defaults and messaging, moving the status fields
 * that the other calls read. LogEvent and the standard events send nothing until AnalyticStatus is
 * Initialized. DoFetchRemoteData waits for the defaults, starts FetchAsync and reports the
 * outcome, after which the RemoteGetValue methods read the values. Completions that touch
 * RemoteStatus go to the main thread through ContinueOnMain, and SyncSession resets the shared
 * state when the session changes.
 */
#include "game/analytics/FirebaseManager.h"

#include <cctype>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Utf8.h"
#include "engine/routine/Wait.h"
#include "engine/time/DateTime.h"
#include "engine/time/Time.h"
#include "game/core/MainThreadDispatcher.h"
#include "game/core/RuntimeSession.h"
#include "game/data/DataManager.h"
#include "game/data/DataServices.h"
#include "game/data/GameConfig.h"
#include "game/data/UserData.h"
#include "game/ui/debug/DebugMode.h"
#include "services/CloudServices.h"
#include "services/CrashReport.h"

namespace {

// A crash of the previous run, found by the crash reporter at start, goes out once analytics is
// on. Numbers only: the report itself stays in the data folder.
void ReportPreviousCrash() {
    // The cast gives null when no reporter is installed or when it is not the file-based one, and
    // then there is nothing to send.
    auto reporter = std::dynamic_pointer_cast<FileCrashReporter>(CloudServices::Current().crashReporter);
    if (!reporter) return;
    if (auto crash = reporter->TakeUnreportedCrash()) {
        // from_chars leaves build untouched when the text does not start with a number, so it
        // stays 0; text such as 123abc gives 123.
        int64_t build = 0;
        std::from_chars(crash->build.data(), crash->build.data() + crash->build.size(), build);
        const FirebaseParams params{{"signal", int64_t{crash->signal}}, {"build", build}};
        FirebaseManager::LogEvent("app_crash", params);
    }
}

// The session number that the static state belongs to. SyncSession compares it with the current
// one to decide on a reset.
uint64_t& Session() {
    static uint64_t session = 0;
    return session;
}

// Completions that arrive while no dispatcher exists wait here for the next frame of the manager.
std::mutex& PendingLock() {
    // Guards Pending, which service threads may fill while the main thread empties it. The lock is
    // not recursive, so queued actions must not run while it is held.
    static std::mutex lock;
    return lock;
}
std::deque<std::function<void()>>& Pending() {
    static std::deque<std::function<void()>> pending;
    return pending;
}

// Service completions may come on any thread; the front goes on on the main thread.
void ContinueOnMain(std::function<void()> action) {
    if (MainThreadDispatcher::Exists()) {
        MainThreadDispatcher::Instance().Enqueue(std::move(action));
        return;
    }
    // From here the action depends on a live manager: only its Update runs what is in Pending, and
    // SyncSession drops the rest when a new session starts.
    std::lock_guard<std::mutex> hold(PendingLock());
    Pending().push_back(std::move(action));
}

// An empty callback is allowed. Exceptions from the caller's callback stop here, so they cannot
// cut short the fetch routine or a service completion.
void Report(const FirebaseManager::StatusCallback& status, FirebaseStatus value) {
    if (!status) return;
    try {
        status(value);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

// The prefix is 18 characters long and NormaliseName keeps 32, so up to 14 characters of the
// status name survive.
void SendFetchEvent(FirebaseStatus s) {
    FirebaseManager::LogEvent(std::string("DoFetchRemoteData_") + FirebaseStatusName(s));
}

// Lower case as the player's language does it, for the scripts names are written in; the Turkish
// capital dotted I lower-cases to a plain i, and the dotless i the Turkish rules make is folded
// to i by the callers.
char32_t LowerChar(char32_t c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    // These capitals lie 32 below their small letters, so 0xC9 becomes 0xE9. 0xD7 is the
    // multiplication sign in the middle of the range and must stay as it is.
    if ((c >= 0xC0 && c <= 0xDE && c != 0xD7)) return c + 32;
    if (c == 0x130) return U'i';
    if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 && c != 0x17F) {
        // Latin Extended-A pairs: even upper, odd lower, except the runs shifted by one.
        bool shifted = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
        // In the plain runs an even code is moved up by one, so 0x100 becomes 0x101. In the
        // shifted runs an odd one is, so 0x139 becomes 0x13A.
        if (shifted ? (c % 2 == 1) : (c % 2 == 0)) return c + 1;
        return c;
    }
    // Greek capitals also lie 32 below their small letters, 0x391 becoming 0x3B1; 0x3A2 is an
    // unassigned gap in that range.
    if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 32;
    if (c >= 0x410 && c <= 0x42F) return c + 32;
    // This Cyrillic row sits 80 below its small letters, so 0x401 becomes 0x451, while the main
    // alphabet handled above uses 32.
    if (c >= 0x400 && c <= 0x40F) return c + 80;
    return c;
}

std::string LowerFolded(std::u32string_view text) {
    std::string out;
    for (char32_t c : text) {
        // Each input character gives exactly one output character, so a length limit applied
        // before the call still holds after it, counted in characters and not in bytes.
        char32_t l = LowerChar(c);
        Utf8::Append(out, l == 0x131 ? U'i' : l);
    }
    return out;
}

// Everything from 0x80 up counts as part of a word, so in NormaliseText a capital after an
// accented letter is split off just like one after a plain letter.
bool IsWordChar(char32_t c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' ||
           c >= 0x80;
}

std::string FormatTime(int64_t unixSeconds) {
    try {
        // A tick is 100 nanoseconds, hence 10,000,000 to the second: one second after the epoch
        // adds exactly that many. If DateTime throws, the raw number of seconds is printed
        // instead, so an odd time does not break the log line.
        return DateTime(DateTime::UnixEpochTicks + unixSeconds * 10'000'000, DateTimeKind::Utc).ToString();
    } catch (const std::exception&) {
        return std::to_string(unixSeconds);
    }
}

std::string ErrorLine(const std::string& head, const std::exception& e) {
    // No stack trace on this platform: the message stands alone after the line break.
    return head + e.what() + "\n";
}

// A borrowed pointer, null when no service is installed. Callers test it and use it at once
// instead of keeping it.
CloudServices::Analytics* AnalyticsService() {
    return CloudServices::Current().analytics.get();
}

// The gate shared by every analytics call: false after logging why nothing is sent.
bool AnalyticsOpen(const std::string& eventName) {
    if (!FirebaseManager::instance) {
        Log::Warning("[Firebase] NULL");
        return false;
    }
    // Events that come before DoCheckStatus has brought analytics up are dropped, not queued for
    // later.
    if (FirebaseManager::AnalyticStatus != FirebaseStatus::Initialized) {
        Log::Warning(std::string("[Firebase] AnalyticStatus: ") +
                     FirebaseStatusName(FirebaseManager::AnalyticStatus) + " " + eventName);
        return false;
    }
    return true;
}

// A remote value: the service's when one is installed, else the registered defaults.
std::optional<CloudServices::ConfigValue> RemoteValue(const std::string& key) {
    // An installed service has the last word: a key that it does not list gives nullopt even if
    // DefaultRemoteConfig holds one.
    if (auto remote = CloudServices::Current().remoteConfig) {
        for (const auto& k : remote->Keys())
            if (k == key) return remote->GetValue(key);
        return std::nullopt;
    }
    auto it = FirebaseManager::DefaultRemoteConfig.find(key);
    if (it == FirebaseManager::DefaultRemoteConfig.end()) return std::nullopt;
    CloudServices::ConfigValue value;
    // Defaults are turned into text, the form ConfigValue is filled with here. An integer 7 gives
    // 7 and a floating 1.5 gives 1.500000, which RemoteGetValueFloat reads back as 1.5.
    std::visit(
        [&](const auto& v) {
            using V = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<V, std::string>)
                value.text = v;
            else if constexpr (std::is_same_v<V, bool>)
                value.text = v ? "true" : "false";
            else
                value.text = std::to_string(v);
        },
        it->second);
    return value;
}

} // namespace

// Does nothing while the session number is unchanged, so an object created later in the same
// session does not wipe statuses already reached. Pending is cleared as well, so a completion
// queued there in an old session does not run in the new one.
void FirebaseManager::SyncSession() {
    uint64_t now = RuntimeSession::Current();
    if (Session() == now) return;
    Session() = now;
    AnalyticStatus = RemoteStatus = MessageStatus = FirebaseStatus::Initialing;
    DefaultRemoteConfig.clear();
    FirebaseToken.clear();
    FirebaseMessage.reset();
    std::lock_guard<std::mutex> hold(PendingLock());
    Pending().clear();
}

void FirebaseManager::Awake() {
    try {
        SyncSession();
        // The first one stays; a later copy removes its whole object.
        if (!ClaimInstance()) {
            // The early return keeps the copy from surviving scene loads and from setting the
            // hooks below a second time.
            Destroy(&gameObject());
            return;
        }
        DontDestroyOnLoad(&gameObject());
        // Both hooks capture nothing and call static methods, so they do not hold on to this
        // object; SetUser checks for an instance itself.
        DataServices::setUser = [](std::string_view title, std::string_view value) {
            SetUser(std::string(title), std::string(value));
        };
        DebugMode::cloudStatus = [] { LogStatus(); };
    } catch (const std::exception& e) {
        Log::Error(std::string("[FirebaseHelper] Exception: ") + e.what());
    }
}

void FirebaseManager::Start() {
    // Only the object that holds the instance starts the setup, so a copy cannot run it a second
    // time. The empty defaults skip the remote stage, which leaves two waits of about 2.5 seconds
    // at most, 5 in total.
    if (initAtStart && instance.get() == this) StartRoutine(DoCheckStatus({}, 2.5f));
}

void FirebaseManager::Update() {
    // The queue is swapped out under the lock and run after its release, so an action may call
    // ContinueOnMain without a deadlock, and what it adds to Pending waits for the next frame.
    // Each action has its own try block, so a failing one does not stop those behind it.
    std::deque<std::function<void()>> due;
    {
        std::lock_guard<std::mutex> hold(PendingLock());
        due.swap(Pending());
    }
    for (auto& action : due) {
        try {
            action();
        } catch (const std::exception& e) {
            Log::Exception(e);
        }
    }
}

// Faulted stands for a missing manager. The value itself lives in an atomic cell that the
// dependency check shares with its worker thread.
FirebaseStatus FirebaseManager::Status() {
    return instance ? instance->status->load() : FirebaseStatus::Faulted;
}

void FirebaseManager::Status(FirebaseStatus value) {
    if (instance) instance->status->store(value);
}

bool FirebaseManager::IsConnected() {
    // When set, this function replaces the platform's own answer.
    if (connectivity) return connectivity();
    return Application::internetReachability() != NetworkReachability::NotReachable;
}

// ---- Analytics ----------------------------------------------------------------------------------

std::string FirebaseManager::NormaliseName(const std::string& eventName) {
    std::u32string name = Utf8::Decode(eventName);
    // The cut is made on decoded characters, so a letter of several bytes is not split.
    // Lower-casing and the dot replacement follow: Ad.Load becomes ad_load.
    if (name.size() > 32) name.resize(32);
    std::string lower = LowerFolded(name);
    for (char& c : lower)
        if (c == '.') c = '_';
    return lower;
}

std::string FirebaseManager::NormaliseText(const std::string& value) {
    std::u32string text = Utf8::Decode(value);
    // Text that already has an underscore counts as split and keeps its case: Pause_Home stays as
    // it is, while PauseHome ends up as pause_home.
    if (value.find('_') == std::string::npos) {
        // "_" before every capital that does not start a word: PauseHome -> Pause_Home.
        std::u32string split;
        for (size_t i = 0; i < text.size(); ++i) {
            // Each capital after a word character gets its own underscore, so UIHome becomes
            // u_i_home. In Main Menu the space before the second M prevents one, and the result is
            // main menu.
            if (i > 0 && text[i] >= 'A' && text[i] <= 'Z' && IsWordChar(text[i - 1])) split += U'_';
            split += text[i];
        }
        return LowerFolded(split);
    }
    std::string kept;
    for (char32_t c : text)
        Utf8::Append(kept, c == 0x131 ? U'i' : c);
    return kept;
}

// A closed gate, an empty name or debug mode ends the call before anything is built. Exceptions
// end here too, so logging does not disturb the game code that calls it.
void FirebaseManager::LogEvent(const std::string& eventName, const FirebaseParams* dictionary) {
    try {
        if (!AnalyticsOpen(eventName)) return;
        if (eventName.empty()) {
            Log::Warning("eventName IsNullOrEmpty");
            return;
        }
        if (isDebugMode) return;
        const std::string name = NormaliseName(eventName);
        CloudServices::Params params;
        if (dictionary) {
            for (const auto& [key, value] : *dictionary) {
                // Entries without a key or a value are left out. Numbers keep their type, strings
                // pass through NormaliseText, and booleans go as the text True or False without
                // being lower-cased.
                if (key.empty() || std::holds_alternative<std::monostate>(value)) continue;
                const std::string k = LowerFolded(Utf8::Decode(key));
                if (auto* d = std::get_if<double>(&value))
                    params.emplace_back(k, *d);
                else if (auto* i = std::get_if<int64_t>(&value))
                    params.emplace_back(k, *i);
                else if (auto* s = std::get_if<std::string>(&value))
                    params.emplace_back(k, NormaliseText(*s));
                else if (auto* b = std::get_if<bool>(&value))
                    params.emplace_back(k, std::string(*b ? "True" : "False"));
            }
        }
        if (auto* analytics = AnalyticsService()) analytics->LogEvent(name, params);
        Log::Info("[Firebase] LogEvent: " + name);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

// Unlike events, properties go out with their spelling unchanged and in debug mode too; a missing
// manager or an AnalyticStatus other than Initialized stops them.
void FirebaseManager::SetUser(const std::string& title, const std::string& property) {
    try {
        if (!instance) {
            Log::Warning("[Firebase] NULL");
            return;
        }
        if (AnalyticStatus != FirebaseStatus::Initialized) {
            Log::Warning(std::string("[Firebase] AnalyticStatus: ") + FirebaseStatusName(AnalyticStatus));
            return;
        }
        if (auto* analytics = AnalyticsService()) analytics->SetUserProperty(title, property);
        Log::Info("[Firebase] SetUser: " + title + " property: " + property);
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] SetUser: ") + e.what());
    }
}

void FirebaseManager::SetUserId() {
    try {
        // The gate is passed twice, here for the user properties and again in LogEvent, which in
        // debug mode holds back the event while the properties still go.
        if (!AnalyticsOpen("SetUserId")) return;
        // No device identifier or ad-network id on this desktop build, and no advertising id
        // ever answers.
        const std::string userId, appsflyerId, advertisingId, ironSourceId;
        if (auto* analytics = AnalyticsService()) {
            analytics->SetUserProperty("user_id", userId);
            analytics->SetUserProperty("ironSource_id", ironSourceId);
        }
        LogEvent("set_user_property", FirebaseParams{{"user_id", userId},
                                                     {"appsflyer_id", appsflyerId},
                                                     {"advertising_id", advertisingId},
                                                     {"ironSource_id", ironSourceId}});
        Log::Info("SetUserId: user_id: " + userId + " appsflyer_id: " + appsflyerId +
                  " advertising_id: " + advertisingId + " ironSource_id: " + ironSourceId);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

void FirebaseManager::LogIAP(const std::string& productId, IAPEvent status) {
    // Indexed by IAPEvent, so the order must match that enum. The product coins with Success gives
    // coins_Success, which NormaliseName turns into coins_success. That name is cut at 32
    // characters, so an id of up to 24 keeps even the longest suffix.
    static const char* names[] = {"Show", "Click", "Success", "Failed"};
    FirebaseParams params;
    // Without user data the event still goes, only with no parameters. The casts select the
    // int64_t form that LogEvent looks for.
    if (UserData* user = DataManager::UserData()) {
        params = {{"totalPlay", static_cast<int64_t>(user->TotalPlay())},
                  {"totalComplete", static_cast<int64_t>(user->TotalWin())},
                  {"totalSoftCurrency", static_cast<int64_t>(user->totalCoin())},
                  {"totalHardCurrency", static_cast<int64_t>(user->totalStar())}};
    }
    LogEvent(productId + "_" + names[static_cast<int>(status)], params);
}

namespace {

// The standard events go to the service as they are, behind the same gate as LogEvent.
void SendStandard(const std::string& name, const CloudServices::Params& params) {
    try {
        if (!AnalyticsOpen(name)) return;
        if (FirebaseManager::isDebugMode) return;
        // Skips the lower-casing and splitting done by LogEvent, since a changed spelling would no
        // longer match the service's own standard names.
        if (auto* analytics = AnalyticsService()) analytics->LogEvent(name, params);
        Log::Info("[Firebase] LogEvent: " + name);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

const CloudServices::Analytics::StandardNames& Names() {
    // Callers ask for names before the gate is tested, so they need something to refer to even
    // without a service. Being static, the fallback stays valid after the return.
    static const CloudServices::Analytics::StandardNames fallback;
    auto* analytics = AnalyticsService();
    return analytics ? analytics->Names() : fallback;
}

} // namespace

void FirebaseManager::LogEarnVirtualCurrency(double value, const std::string& name) {
    const auto& n = Names();
    SendStandard(n.earnVirtualCurrency, {{n.paramValue, value}, {n.paramVirtualCurrencyName, name}});
}

void FirebaseManager::LogSpendVirtualCurrency(double value, const std::string& name) {
    const auto& n = Names();
    SendStandard(n.spendVirtualCurrency, {{n.paramValue, value}, {n.paramVirtualCurrencyName, name}});
}

void FirebaseManager::LogLevelUp(int level, const std::string& characterId) {
    const auto& n = Names();
    SendStandard(n.levelUp, {{n.paramCharacter, characterId}, {n.paramLevel, static_cast<int64_t>(level)}});
}

// Sends two events: the standard one with the level as a parameter, and one whose name carries the
// index, so level 12 is also counted as level_start_12.
void FirebaseManager::LogLevelStart(int index, const std::string& name) {
    const auto& n = Names();
    SendStandard(n.levelStart, {{n.paramLevel, static_cast<int64_t>(index)}, {n.paramLevelName, name}});
    LogEvent("level_start_" + std::to_string(index));
}

void FirebaseManager::LogLevelEnd(int index, const std::string& name) {
    const auto& n = Names();
    SendStandard(n.levelEnd, {{n.paramLevel, static_cast<int64_t>(index)}, {n.paramLevelName, name}});
    LogEvent("level_end_" + std::to_string(index));
}

void FirebaseManager::LogLevelFalse(int index, const std::string& name) {
    const auto& n = Names();
    // This name is a literal and not one of the service's names. It keeps its capitals because
    // SendStandard does not normalise, while the second event goes through NormaliseName.
    SendStandard("EventLevelFalse", {{n.paramLevel, static_cast<int64_t>(index)}, {n.paramLevelName, name}});
    LogEvent("level_false_" + std::to_string(index));
}

void FirebaseManager::LogTutorial(int step, bool complete, int totalStep) {
    // Straight to the service: the tutorial funnel is not gated.
    try {
        auto* analytics = AnalyticsService();
        if (!analytics) return;
        const auto& n = analytics->Names();
        // Step 0 that is not complete sends the begin event, and complete sends the end event
        // whatever the step. The numbered event goes out in either case: step 2 of 5 sends
        // tutotial_2_5.
        if (step == 0 && !complete) analytics->LogEvent(n.tutorialBegin, {});
        if (complete) analytics->LogEvent(n.tutorialComplete, {});
        analytics->LogEvent("tutotial_" + std::to_string(step) + "_" + std::to_string(totalStep), {});
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

// ---- Start-up -----------------------------------------------------------------------------------

FirebaseStatus FirebaseManager::LogTaskCompletion(const CloudServices::TaskResult& task,
                                                  const std::string& operation) {
    using State = CloudServices::TaskResult::State;
    switch (task.state) {
    case State::Canceled:
        Log::Info(operation + " Canceled");
        return FirebaseStatus::Canceled;
    case State::Faulted:
        Log::Info(operation + " Encounted an error");
        for (const auto& error : task.errors)
            Log::Error(error);
        return FirebaseStatus::Faulted;
    case State::Completed:
        Log::Info(operation + " Completed");
        return FirebaseStatus::Completed;
    }
    // Reached only for a state outside the three cases. Initialing means no result yet, so a loop
    // waiting on the status runs on to its time limit.
    return FirebaseStatus::Initialing;
}

namespace {
// A worker answers in microseconds, well inside a frame of real play. On the fast clock frames come
// quicker than a thread starts, so the wait gives it that frame's worth of real time: otherwise the
// frame the answer lands in, and all that follows, would differ from run to run of one seed.
template <class Answered> void LetWorkerAnswer(Answered answered) {
    // Twenty milliseconds is a ceiling: the loop ends at the first poll that sees the answer. The
    // calling thread is blocked meanwhile, so callers use it once per frame inside a loop with its
    // own time limit.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(20);
    while (!answered() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::microseconds(20));
}
} // namespace

Routine FirebaseManager::DoCheckStatus(RemoteConfig remoteDefaultConfig, float timeOut) {
    if (!instance) {
        Log::Error("[Firebase] NULL");
        co_return;
    }
    // Set back to 0 before each later wait, so timeOut limits each wait and not the whole routine.
    // With remote defaults to register there are up to four waits, about 10 seconds at 2.5 each.
    float elapsed = 0;
    // Set before the check starts, since Checking would otherwise overwrite an answer given from
    // inside the call.
    Status(FirebaseStatus::Checking);
    Log::Info("[Firebase] CheckDependencies: Checking");
    // The answer comes on a worker thread, which writes only the status cell (and the flag that
    // ends the wait at once when the answer is "not available").
    auto cell = instance->status;
    auto answered = std::make_shared<std::atomic<bool>>(false);
    CloudServices::CheckDependencies([cell, answered](const std::string& answer) {
        if (answer != "Available") {
            Log::Error("[Firebase] CheckDependencies: " + answer);
        } else {
            cell->store(FirebaseStatus::Available);
            Log::Info("[Firebase] CheckDependencies: " + answer);
        }
        // Raised after the cell is written, so a loop that sees the flag also sees Available.
        answered->store(true);
    });
    // A refusal ends the wait through the flag and leaves the status at Checking, as a timeout
    // does. The test after the loop then stops the setup, and analytics stays closed.
    while (!answered->load() && Status() == FirebaseStatus::Checking && elapsed < timeOut) {
        LetWorkerAnswer([&] { return answered->load(); });
        co_await Wait::NextFrame();
        elapsed += Time::deltaTime();
    }
    if (Status() != FirebaseStatus::Available) co_return;

    AnalyticStatus = FirebaseStatus::Initialing;
    Log::Info("[Firebase] Analytics Initialing");
    try {
        auto* analytics = AnalyticsService();
        if (!analytics) throw std::runtime_error("no analytics service");
        analytics->SetCollectionEnabled(true);
        // Must come before ReportPreviousCrash, whose event the gate in LogEvent would otherwise
        // refuse.
        AnalyticStatus = FirebaseStatus::Initialized;
        Log::Info("[Firebase] Analytics Initialized");
        ReportPreviousCrash();
    } catch (const std::exception& e) {
        // A failure here closes analytics alone; the remote and messaging stages still run.
        Log::Error(ErrorLine("[Firebase] Analytics Initialized ", e));
        AnalyticStatus = FirebaseStatus::UnkownError;
    }

    // Without defaults the whole remote stage is skipped and RemoteStatus keeps its value.
    if (!remoteDefaultConfig.empty()) {
        DefaultRemoteConfig = std::move(remoteDefaultConfig);
        elapsed = 0;
        RemoteStatus = FirebaseStatus::Initialing;
        Log::Info("[Firebase] RemoteConfig Initialing");
        if (!CloudServices::Current().remoteConfig) {
            Log::Info("[Firebase] RemoteConfig DefaultInstance NULL");
            // Gives a service that is installed after this routine began up to timeOut to appear.
            while (!CloudServices::Current().remoteConfig && elapsed < timeOut) {
                co_await Wait::NextFrame();
                elapsed += Time::deltaTime();
            }
        }
        if (auto remote = CloudServices::Current().remoteConfig) {
            try {
                remote->SetDefaults(DefaultRemoteConfig, [](const CloudServices::TaskResult& task) {
                    // The loops that wait on RemoteStatus run on the main thread, so the
                    // completion changes it there and not on its own thread.
                    ContinueOnMain([task] {
                        // A late answer never moves the status back from a fetch under way.
                        FirebaseStatus s =
                            LogTaskCompletion(task, "[Firebase] RemoteConfig SetDefaultsAsync");
                        if (RemoteStatus == FirebaseStatus::Initialing) RemoteStatus = s;
                    });
                });
            } catch (const std::exception& e) {
                RemoteStatus = FirebaseStatus::Faulted;
                Log::Error(ErrorLine("[Firebase] RemoteConfig Initialized ", e));
            }
        }
        elapsed = 0;
        // Ends on any result, Completed and Faulted alike. Completed is also what
        // DoFetchRemoteData waits for before it fetches.
        while (RemoteStatus == FirebaseStatus::Initialing && elapsed < timeOut) {
            co_await Wait::NextFrame();
            elapsed += Time::deltaTime();
        }
    }

    // Set before permission is requested, so that an answer given at once is not overwritten.
    MessageStatus = FirebaseStatus::Initialing;
    Log::Info("[Firebase] Messaging Initialing");
    try {
        auto messaging = CloudServices::Current().messaging;
        if (!messaging) throw std::runtime_error("no messaging service");
        messaging->SetTokenListener([](const std::string& token) { OnTokenReceived(token); });
        messaging->SetMessageListener([](const CloudServices::PushMessage& m) { OnMessageReceived(&m); });
        messaging->RequestPermission([](const CloudServices::TaskResult& task) {
            // Written straight from the completion and not through ContinueOnMain: LetWorkerAnswer
            // blocks the main thread while it polls this status, so a change queued for that
            // thread could not be seen during the poll.
            MessageStatus = LogTaskCompletion(task, "[Firebase] Messaging RequestPermissionAsync");
        });
        Log::Info("[Firebase] Messaging Initialized");
    } catch (const std::exception& e) {
        // Faulted also ends the last wait at once, so a missing messaging service costs no time.
        MessageStatus = FirebaseStatus::Faulted;
        Log::Error(ErrorLine("[Firebase] Messaging Initialized ", e));
    }

    try {
        if (auto crash = CloudServices::Current().crashReporter) crash->ReportUncaughtExceptionsAsFatal(true);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }

    elapsed = 0;
    while (MessageStatus == FirebaseStatus::Initialing && elapsed < timeOut) {
        LetWorkerAnswer([] { return MessageStatus != FirebaseStatus::Initialing; });
        co_await Wait::NextFrame();
        elapsed += Time::deltaTime();
    }
}

// ---- Push messages ------------------------------------------------------------------------------

void FirebaseManager::OnTokenReceived(const std::string& token) {
    // The token is kept here, and its value is left out of the log line.
    FirebaseToken = token;
    Log::Info("[Firebase] On Token Received:");
}

void FirebaseManager::OnMessageReceived(const CloudServices::PushMessage* message) {
    if (!message) return;
    // Stored as a copy, because the listener passes the address of an argument that it only
    // borrows for the call.
    FirebaseMessage = *message;
    std::string summary = "FirebaseMessage: Received a new message";
    if (message->hasNotification) {
        summary += "\nTitle: " + message->title + "\nBody: " + message->body;
        if (!message->channelId.empty()) summary += "\nChannelId: " + message->channelId;
    }
    if (!message->from.empty()) summary += "\nFrom: " + message->from;
    if (!message->link.empty()) summary += "\nLink: " + message->link;
    if (!message->data.empty()) {
        summary += "\nData:";
        for (const auto& [key, value] : message->data)
            summary += "\n" + key + ": " + value;
    }
    Log::Info(summary);
}

void FirebaseManager::LogStatus() {
    std::string text = "------------------";
    text += std::string("\nFirebase Status: ") + FirebaseStatusName(Status());
    text += std::string("\nAnalytic Status: ") + FirebaseStatusName(AnalyticStatus);
    text += std::string("\nRemote Status: ") + FirebaseStatusName(RemoteStatus);
    text += std::string("\nMessage Status: ") + FirebaseStatusName(MessageStatus.load());
    text += "\n";
    // The configuration is added only when there is one, so the status can be printed before the
    // game data is loaded.
    if (::GameConfig* config = DataManager::GameConfig()) text += config->ToJson().dump();
    DebugMode::Log(text);
}

// ---- Remote values ------------------------------------------------------------------------------

Routine FirebaseManager::DoFetchRemoteData(StatusCallback status, int cacheExpirationHours, float timeOut) {
    Log::Info("[Firebase] DoFetchRemoteData");
    if (!instance) {
        Log::Error("[Firebase] NULL");
        Report(status, FirebaseStatus::Faulted);
        co_return;
    }
    SendFetchEvent(FirebaseStatus::Checking);
    // Holds status by reference, which works because it is called only inside this routine, while
    // the parameter is alive. RemoteStatus changes before the callback runs, so the callback can
    // already read the result there.
    auto finish = [&status](FirebaseStatus s) {
        RemoteStatus = s;
        Report(status, s);
        SendFetchEvent(s);
    };
    // Without a remote-configuration service no default can ever be set and nothing can be
    // fetched: the authored values stand, and the boot need not wait for them.
    if (!CloudServices::Current().remoteConfig) {
        finish(FirebaseStatus::UnAvailable);
        co_return;
    }
    float elapsed = 0;
    // Only Completed, set by the defaults stage of DoCheckStatus, ends this wait early, and
    // running out of time does not stop the fetch. With timeOut 5 this wait and the one for the
    // fetch add up to about 10 seconds at most.
    while (elapsed < timeOut && RemoteStatus != FirebaseStatus::Completed) {
        co_await Wait::NextFrame();
        elapsed += Time::deltaTime();
    }
    if (!IsConnected()) {
        Log::Error("[Firebase] DoFetchRemoteData NoInternet");
        finish(FirebaseStatus::NoInternet);
        co_return;
    }
    elapsed = 0;
    // Fetching works as a claim on the result: whichever of the callback and the timeout first
    // moves RemoteStatus away from it reports to the caller, and the other finds it changed and
    // makes no report.
    RemoteStatus = FirebaseStatus::Fetching;
    SendFetchEvent(FirebaseStatus::Fetching);
    FetchAsync(
        [status](FirebaseStatus reported) {
            // The callback owns a copy of status because it may run after this routine has ended.
            // A late answer skips the report but still sends an event with the status then in
            // force, such as TimeOut.
            if (RemoteStatus == FirebaseStatus::Fetching) {
                RemoteStatus = reported;
                Report(status, reported);
            }
            SendFetchEvent(RemoteStatus);
        },
        cacheExpirationHours);
    while (elapsed < timeOut && RemoteStatus == FirebaseStatus::Fetching) {
        co_await Wait::NextFrame();
        elapsed += Time::deltaTime();
    }
    // The callback has already reported, so nothing more is sent from here.
    if (RemoteStatus != FirebaseStatus::Fetching) co_return;
    char seconds[32];
    std::snprintf(seconds, sizeof seconds, "%.1f", static_cast<double>(elapsed));
    Log::Error(std::string("[Firebase] DoFetchRemoteData TimeOut ") + seconds);
    finish(FirebaseStatus::TimeOut);
}

void FirebaseManager::FetchAsync(StatusCallback status, int cacheExpirationHours) {
    // Dropped after the one report, so a fetch never reports twice.
    auto report = std::make_shared<StatusCallback>(std::move(status));
    // Copies of this lambda share one callback through the pointer. It is emptied before the call,
    // so a further report, even one made from inside the callback, finds nothing to run. The
    // explicit null is needed because a moved-from function is left in an unspecified state.
    auto once = [report](FirebaseStatus s) {
        StatusCallback callback = std::move(*report);
        *report = nullptr;
        Report(callback, s);
    };
    auto remote = CloudServices::Current().remoteConfig;
    if (!remote) {
        Log::Error("[Firebase] RemoteConfig DefaultInstance NULL");
        once(FirebaseStatus::UnAvailable);
        return;
    }
    // Debug mode passes an expiry of 0 seconds, while 12 hours gives 43,200. The int64_t type
    // keeps the multiplication by 3600 from overflowing an int.
    const int64_t hours = isDebugMode ? 0 : cacheExpirationHours;
    try {
        // Weak: a service keeping a completion it never calls must not keep itself alive.
        std::weak_ptr<CloudServices::RemoteConfig> weak = remote;
        remote->Fetch(hours * 3600, [weak, once](const CloudServices::TaskResult&) {
            ContinueOnMain([weak, once] {
                try {
                    auto service = weak.lock();
                    // Caught below and reported as UnkownError, so the waiting routine ends
                    // without running to its time limit.
                    if (!service) throw std::runtime_error("the remote configuration service is gone");
                    Log::Info("[Firebase] DoFetchRemoteData Fetch completed successfully!");
                    // The outcome is read from the service's own fetch record; the task result
                    // handed to the completion is not used.
                    const CloudServices::FetchInfo info = service->Info();
                    switch (info.lastFetchStatus) {
                    case CloudServices::LastFetchStatus::Success:
                        // A fetch that answers after the routine gave up changes nothing.
                        if (RemoteStatus != FirebaseStatus::Fetching) return;
                        // Fetched values take effect only once activated, so Success is reported
                        // from the inner completion, after the values now in force have been
                        // logged.
                        service->Activate([weak, once, info](const CloudServices::TaskResult&) {
                            ContinueOnMain([weak, once, info] {
                                auto current = weak.lock();
                                // Makes no report, so DoFetchRemoteData then ends through its
                                // timeout.
                                if (!current) return;
                                Log::Info("[Firebase] DoFetchRemoteData Remote data loaded and ready (last "
                                          "fetch time " +
                                          FormatTime(info.fetchTime) + ").");
                                std::string values = "[Firebase] DoFetchRemoteData";
                                for (const auto& key : current->Keys()) {
                                    auto v = current->GetValue(key);
                                    values += "\n" + key + ": " + (v ? v->StringValue() : std::string());
                                }
                                Log::Info(values);
                                once(FirebaseStatus::Success);
                            });
                        });
                        break;
                    case CloudServices::LastFetchStatus::Failure:
                        switch (info.lastFetchFailureReason) {
                        case CloudServices::FetchFailureReason::Throttled:
                            Log::Error(
                                "[Firebase] DoFetchRemoteData LastFetchStatus.Failure: Throttled -> until " +
                                FormatTime(info.throttledEndTime));
                            // Callers see throttling as TimeOut; the time at which it ends appears
                            // only in the log.
                            once(FirebaseStatus::TimeOut);
                            break;
                        case CloudServices::FetchFailureReason::Error:
                            Log::Error("[Firebase] DoFetchRemoteData LastFetchStatus.Failure:  Error -> "
                                       "Unknown reason");
                            once(FirebaseStatus::UnkownError);
                            break;
                        case CloudServices::FetchFailureReason::Invalid:
                            Log::Error("[Firebase] DoFetchRemoteData LastFetchStatus.Failure: Invalid");
                            once(FirebaseStatus::UnAvailable);
                            break;
                        }
                        break;
                    case CloudServices::LastFetchStatus::Pending:
                        Log::Error("[Firebase] DoFetchRemoteData Latest Fetch call still pending.");
                        once(FirebaseStatus::Pending);
                        break;
                    }
                } catch (const std::exception& e) {
                    Log::Error(std::string("[Firebase] DoFetchRemoteData Exception: ") + e.what());
                    once(FirebaseStatus::UnkownError);
                }
            });
        });
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] DoFetchRemoteData Exception: ") + e.what());
        // Covers a throw from Fetch itself. If the completion has already reported, this call does
        // nothing.
        once(FirebaseStatus::UnkownError);
    }
}

// An unknown key and an exception both give empty text, so a caller cannot tell them from a value
// that is empty.
std::string FirebaseManager::RemoteGetValueString(const std::string& title) {
    try {
        auto v = RemoteValue(title);
        return v ? v->StringValue() : std::string();
    } catch (const std::exception& e) {
        Log::Exception(e);
        return {};
    }
}

int32_t FirebaseManager::RemoteGetValueInt(const std::string& title) {
    try {
        if (!CloudServices::Current().remoteConfig) {
            // Only integer defaults read as integers before a service is there.
            auto it = DefaultRemoteConfig.find(title);
            if (it == DefaultRemoteConfig.end()) return 0;
            // A default stored as text or as a boolean gives 0 here, even the text 7, although
            // RemoteGetValueString would return it. Once a service is installed, LongValue does
            // the conversion instead.
            if (auto* v = std::get_if<int64_t>(&it->second)) return static_cast<int32_t>(*v);
            return 0;
        }
        auto v = RemoteValue(title);
        return v ? static_cast<int32_t>(v->LongValue()) : 0;
    } catch (const std::exception& e) {
        Log::Exception(e);
        return 0;
    }
}

bool FirebaseManager::RemoteGetValueBoolean(const std::string& title) {
    try {
        auto v = RemoteValue(title);
        // A missing key reads as false, just like an exception.
        return v ? v->BooleanValue() : false;
    } catch (const std::exception& e) {
        Log::Exception(e);
        return false;
    }
}

float FirebaseManager::RemoteGetValueFloat(const std::string& title) {
    try {
        auto v = RemoteValue(title);
        if (!v) return -1;
        const std::string text = v->StringValue();
        // Accepts digits with at most one point; a sign, an exponent or a space ends the check at
        // once. So 1.5 is read as 1.5, while -2, 1e3 and a lone point give -1. No accepted text
        // can produce -1, so it always means that there is no usable value.
        int points = 0, digits = 0;
        for (char c : text) {
            if (c == '.')
                ++points;
            else if (c >= '0' && c <= '9')
                ++digits;
            else
                return -1;
        }
        if (digits == 0 || points > 1) return -1;
        double value = 0;
        auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
        // The whole text must be consumed, and a number too large for a double is refused as well.
        if (ec != std::errc() || ptr != text.data() + text.size()) return -1;
        return static_cast<float>(value);
    } catch (const std::exception& e) {
        Log::Exception(e);
        return -1;
    }
}

std::optional<std::vector<uint8_t>> FirebaseManager::RemoteGetValueArray(const std::string& title) {
    try {
        auto v = RemoteValue(title);
        // nullopt marks a missing key or an exception, which keeps both apart from a value that is
        // an empty array.
        if (!v) return std::nullopt;
        return v->ByteArrayValue();
    } catch (const std::exception& e) {
        Log::Exception(e);
        return std::nullopt;
    }
}
