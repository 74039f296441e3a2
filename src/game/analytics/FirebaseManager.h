#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/analytics/FirebaseStatus.h"
#include "game/core/SingleInstance.h"

// An event parameter's value: the kinds analytics sends (both integer widths go as 64-bit, float
// and double as double).
using FirebaseParamValue = std::variant<std::string, int64_t, double, bool>;
// Event parameters in the order they are given.
using FirebaseParams = std::vector<std::pair<std::string, FirebaseParamValue>>;
// A remote default: the kinds the remote values are read back as (the int getter narrows).
using RemoteConfigValue = std::variant<std::string, int64_t, double, bool>;
using RemoteConfig = std::map<std::string, RemoteConfigValue>;

// The front of the cloud services: analytics events and user properties, the start-up check and
// the remote values. This build ships no analytics or remote-configuration service, so the
// start-up check answers "unavailable" at once, analytics stays gated (each call logs why it sent
// nothing) and the remote fetch reports UnAvailable at once, leaving the authored values in place.
class FirebaseManager : public Component, public SingleInstance<FirebaseManager> {
  public:
    using StatusCallback = std::function<void(FirebaseStatus)>;

    // Scene settings.
    bool initAtStart = true;
    FirebaseStatus status = FirebaseStatus::UnAvailable;

    static inline bool isDebugMode = false;
    static inline FirebaseStatus AnalyticStatus = FirebaseStatus::Initialing;
    static inline FirebaseStatus RemoteStatus = FirebaseStatus::Initialing;
    static inline FirebaseStatus MessageStatus = FirebaseStatus::Initialing;
    static inline RemoteConfig DefaultRemoteConfig;

    // The instance's status; Faulted without one (setting it then does nothing).
    static FirebaseStatus Status();
    static void Status(FirebaseStatus value);

    // Every analytics event and user property of the game goes through these two.
    static void LogEvent(const std::string& eventName, const FirebaseParams* dictionary = nullptr);
    static void LogEvent(const std::string& eventName, const FirebaseParams& dictionary) {
        LogEvent(eventName, &dictionary);
    }
    static void SetUser(const std::string& title, const std::string& property);

    // The start-up routine: dependency check, analytics, remote defaults, messaging.
    static Routine DoCheckStatus(RemoteConfig remoteDefaultConfig, float timeOut);
    // Fetches the remote values and reports the outcome through `status` (may be absent) once.
    static Routine DoFetchRemoteData(StatusCallback status, int cacheExpirationHours, float timeOut);
    // 0 when absent; the keys are the registered defaults (nothing is ever fetched here).
    static int32_t RemoteGetValueInt(const std::string& title);

    static bool IsConnected();

  protected:
    void Awake() override;
    void Start() override;

  private:
    static void SyncSession();
};
