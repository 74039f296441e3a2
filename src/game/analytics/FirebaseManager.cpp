#include "game/analytics/FirebaseManager.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/routine/Wait.h"
#include "engine/time/Time.h"
#include "game/core/RuntimeSession.h"
#include "game/data/DataServices.h"
#include "services/CloudServices.h"

namespace {

uint64_t& Session() {
    static uint64_t session = 0;
    return session;
}

// Lower case, the Turkish dotless i folded to i, dots to underscores, at most 32 characters.
std::string NormaliseName(const std::string& eventName) {
    std::string name = eventName.substr(0, std::min<size_t>(eventName.size(), 32));
    std::transform(name.begin(), name.end(), name.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    std::string out;
    out.reserve(name.size());
    for (size_t i = 0; i < name.size(); ++i) {
        if (name.compare(i, 2, "\xC4\xB1") == 0) {
            out += 'i';
            ++i;
        } else {
            out += name[i] == '.' ? '_' : name[i];
        }
    }
    return out;
}

void Report(const FirebaseManager::StatusCallback& status, FirebaseStatus value) {
    if (!status) return;
    try {
        status(value);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

} // namespace

void FirebaseManager::SyncSession() {
    uint64_t now = RuntimeSession::Current();
    if (Session() == now) return;
    Session() = now;
    AnalyticStatus = RemoteStatus = MessageStatus = FirebaseStatus::Initialing;
    DefaultRemoteConfig.clear();
}

void FirebaseManager::Awake() {
    try {
        SyncSession();
        // The first one stays; a later copy removes its whole object.
        if (!ClaimInstance()) {
            Destroy(&gameObject());
            return;
        }
        DontDestroyOnLoad(&gameObject());
        DataServices::setUser = [](std::string_view title, std::string_view value) {
            SetUser(std::string(title), std::string(value));
        };
    } catch (const std::exception& e) {
        Log::Error(std::string("[FirebaseHelper] Exception: ") + e.what());
    }
}

void FirebaseManager::Start() {
    if (initAtStart && instance.get() == this) StartRoutine(DoCheckStatus({}, 2.5f));
}

FirebaseStatus FirebaseManager::Status() {
    return instance ? instance->status : FirebaseStatus::Faulted;
}

void FirebaseManager::Status(FirebaseStatus value) {
    if (instance) instance->status = value;
}

bool FirebaseManager::IsConnected() {
    return Application::internetReachability() != NetworkReachability::NotReachable;
}

void FirebaseManager::LogEvent(const std::string& eventName, const FirebaseParams*) {
    try {
        if (!instance) {
            Log::Warning("[Firebase] NULL");
            return;
        }
        if (AnalyticStatus != FirebaseStatus::Initialized) {
            Log::Warning(std::string("[Firebase] AnalyticStatus: ") + FirebaseStatusName(AnalyticStatus) +
                         " " + eventName);
            return;
        }
        if (eventName.empty()) {
            Log::Warning("eventName IsNullOrEmpty");
            return;
        }
        if (isDebugMode) return;
        // There is no analytics service to hand the event to: the log line is all that remains.
        Log::Info("[Firebase] LogEvent: " + NormaliseName(eventName));
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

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
        Log::Info("[Firebase] SetUser: " + title + " property: " + property);
    } catch (const std::exception& e) {
        Log::Error(std::string("[Firebase] SetUser: ") + e.what());
    }
}

Routine FirebaseManager::DoCheckStatus(RemoteConfig, float timeOut) {
    if (!instance) {
        Log::Error("[Firebase] NULL");
        co_return;
    }
    Status(FirebaseStatus::Checking);
    Log::Info("[Firebase] CheckDependencies: Checking");
    // The answer comes on a worker thread, which only writes its status field.
    static std::atomic<bool> answered;
    answered = false;
    CloudServices::CheckDependencies([](const std::string& answer) {
        if (answer != "Available") {
            answered = true;
            Log::Error("[Firebase] CheckDependencies: " + answer);
            return;
        }
        Status(FirebaseStatus::Available);
        Log::Info("[Firebase] CheckDependencies: " + answer);
        answered = true;
    });
    float elapsed = 0;
    while (!answered && elapsed < timeOut) {
        co_await Wait::NextFrame();
        elapsed += Time::deltaTime();
    }
    // Turning on collection, the remote defaults and messaging come with the services themselves.
}

Routine FirebaseManager::DoFetchRemoteData(StatusCallback status, int, float) {
    Log::Info("[Firebase] DoFetchRemoteData");
    if (!instance) {
        Log::Error("[Firebase] NULL");
        Report(status, FirebaseStatus::Faulted);
        co_return;
    }
    LogEvent(std::string("DoFetchRemoteData_") + FirebaseStatusName(FirebaseStatus::Checking));
    // No remote-configuration service to fetch from: finish at once; the authored values stay.
    RemoteStatus = FirebaseStatus::UnAvailable;
    Report(status, RemoteStatus);
    LogEvent(std::string("DoFetchRemoteData_") + FirebaseStatusName(RemoteStatus));
}

int32_t FirebaseManager::RemoteGetValueInt(const std::string& title) {
    try {
        auto it = DefaultRemoteConfig.find(title);
        if (it == DefaultRemoteConfig.end()) return 0;
        if (auto* v = std::get_if<int64_t>(&it->second)) return static_cast<int32_t>(*v);
        return 0;
    } catch (const std::exception& e) {
        Log::Exception(e);
        return 0;
    }
}
