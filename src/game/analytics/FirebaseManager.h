#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/analytics/FirebaseStatus.h"
#include "game/core/SingleInstance.h"
#include "services/CloudServices.h"

// An event parameter's value: the kinds analytics sends (both integer widths go as 64-bit, float
// and double as double). An empty value (monostate) is left out of the event.
using FirebaseParamValue = std::variant<std::monostate, std::string, int64_t, double, bool>;
// Event parameters in the order they are given.
using FirebaseParams = std::vector<std::pair<std::string, FirebaseParamValue>>;
// A remote default: the kinds the remote values are read back as (the int getter narrows).
using RemoteConfigValue = std::variant<std::string, int64_t, double, bool>;
using RemoteConfig = std::map<std::string, RemoteConfigValue>;

enum class IAPEvent { Show, Click, Success, Failed };

// The front of the cloud services (services/CloudServices.h): analytics events and user
// properties, the start-up routine, the remote values and push messages. Every call is gated by
// the start-up: until analytics is on, events are dropped with a warning saying why.
class FirebaseManager : public Component, public SingleInstance<FirebaseManager> {
  public:
    using StatusCallback = std::function<void(FirebaseStatus)>;

    // Scene settings.
    bool initAtStart = true;
    // Shared with the dependency check's worker thread, which writes it once.
    std::shared_ptr<std::atomic<FirebaseStatus>> status =
        std::make_shared<std::atomic<FirebaseStatus>>(FirebaseStatus::UnAvailable);

    static inline bool isDebugMode = false;
    static inline FirebaseStatus AnalyticStatus = FirebaseStatus::Initialing;
    static inline FirebaseStatus RemoteStatus = FirebaseStatus::Initialing;
    // Written by the permission request's worker thread.
    static inline std::atomic<FirebaseStatus> MessageStatus = FirebaseStatus::Initialing;
    static inline RemoteConfig DefaultRemoteConfig;
    // Kept, never logged.
    static inline std::string FirebaseToken;
    static inline std::optional<CloudServices::PushMessage> FirebaseMessage;

    // The instance's status; Faulted without one (setting it then does nothing).
    static FirebaseStatus Status();
    static void Status(FirebaseStatus value);

    // Every analytics event and user property of the game goes through these two.
    static void LogEvent(const std::string& eventName, const FirebaseParams* dictionary = nullptr);
    static void LogEvent(const std::string& eventName, const FirebaseParams& dictionary) {
        LogEvent(eventName, &dictionary);
    }
    static void SetUser(const std::string& title, const std::string& property);
    static void SetUserId();
    static void LogIAP(const std::string& productId, IAPEvent status);
    static void LogEarnVirtualCurrency(double value, const std::string& name);
    static void LogSpendVirtualCurrency(double value, const std::string& name);
    static void LogLevelUp(int level, const std::string& characterId);
    static void LogLevelStart(int index, const std::string& name);
    static void LogLevelEnd(int index, const std::string& name);
    static void LogLevelFalse(int index, const std::string& name);
    static void LogTutorial(int step, bool complete, int totalStep);
    static void LogATTrackingStatus() {}

    // The start-up routine: dependency check, analytics, remote defaults, messaging, crash reports.
    static Routine DoCheckStatus(RemoteConfig remoteDefaultConfig, float timeOut);
    static FirebaseStatus LogTaskCompletion(const CloudServices::TaskResult& task,
                                            const std::string& operation);
    // Fetches the remote values and reports the outcome through `status` (may be absent) once.
    static Routine DoFetchRemoteData(StatusCallback status, int cacheExpirationHours, float timeOut);
    static void FetchAsync(StatusCallback status, int cacheExpirationHours);

    static std::string RemoteGetValueString(const std::string& title);
    static int32_t RemoteGetValueInt(const std::string& title);
    static bool RemoteGetValueBoolean(const std::string& title);
    // Digits and one decimal point only ("1.5"); anything else, or a missing key, gives -1.
    static float RemoteGetValueFloat(const std::string& title);
    static std::optional<std::vector<uint8_t>> RemoteGetValueArray(const std::string& title);

    static void OnTokenReceived(const std::string& token);
    static void OnMessageReceived(const CloudServices::PushMessage* message);
    // The four statuses and the record, for the debug overlay.
    static void LogStatus();

    static bool IsConnected();
    // Replaces the device's reachability probe when set (tests, a local remote-values server).
    static inline std::function<bool()> connectivity;

    // Exposed for tests: the event name and text value rules of LogEvent.
    static std::string NormaliseName(const std::string& eventName);
    static std::string NormaliseText(const std::string& value);

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;

  private:
    static void SyncSession();
};
