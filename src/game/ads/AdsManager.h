#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/time/DateTime.h"
#include "game/ads/AdEvent.h"
#include "game/ads/AdMediation.h"
#include "game/ads/AdType.h"
#include "game/analytics/FirebaseManager.h"
#include "game/core/SingleInstance.h"

// The one front through which every screen asks for an advertisement. This build carries no
// mediation adapter: start-up finishes at once and every show request answers ShowNotAvailable
// (or ShowNotTime for players who do not see ads) through its callback, exactly once, with the
// notices, status records and analytics events a real "not ready" answer produces.
class AdsManager : public Component, public SingleInstance<AdsManager> {
  public:
    // (event, type): exactly one call per show request; absent callbacks are allowed.
    using AdsCallback = std::function<void(AdEvent, AdType)>;
    using AdsDelegate = Delegate<void(AdType, AdEvent, const std::string&, const std::string&)>;

    // Scene settings: the first network is the default mediation.
    std::vector<AdMediation> adsNetWork{AdMediation::IRON};

    static inline bool IsInit = false;
    static inline int32_t totalInterSuccess = 0, totalRewardSuccess = 0, totalSuccess = 0;
    static inline AdEvent LastAdEvent = AdEvent::Load;
    static inline AdType LastAdType = AdType::Inter;
    static inline AdMediation LastMediation = AdMediation::NONE;
    static inline bool isTimeToShowAds = true;
    // (type, event, placement, item) on every status change.
    static inline Event<AdType, AdEvent, const std::string&, const std::string&> OnStateChanged;

    static DateTime lastTimeShowAd();
    static void lastTimeShowAd(DateTime value);

    static void ShowInterstitial(AdsCallback onSuccess, const std::string& placementName,
                                 const std::string& itemName, bool forceToShow = false);
    // Shows nothing unless the configuration's forceInterEverywhere is on.
    void ShowInterstitial(const std::string& item);
    static void ShowVideoReward(AdsCallback onSuccess, const std::string& placementName,
                                const std::string& itemName);
    // Placement-first forms of the two requests, for callers that read better that way.
    static void ShowInterstitial(const std::string& placementName, const std::string& itemName,
                                 AdsCallback onSuccess, bool forceToShow = false) {
        ShowInterstitial(std::move(onSuccess), placementName, itemName, forceToShow);
    }
    static void ShowVideoReward(const std::string& placementName, const std::string& itemName,
                                AdsCallback onSuccess) {
        ShowVideoReward(std::move(onSuccess), placementName, itemName);
    }

    // The player-facing notice for an outcome.
    static void ShowNotice(AdEvent adEvent);
    static void SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                          const std::string& itemName, AdMediation mediation);

    // The start-up routine; returns at once once IsInit.
    static Routine DOInit();
    // Creates the ads object when no scene placed one.
    static void CheckInstance();

    static AdMediation DefaultMediation();
    // VIP and removed-ads players see no interstitials.
    static bool IsNotShowAds();
    static bool IsTimeToShowAds();
    static bool RewardIsReady();
    static bool InterIsReady();
    static bool IsConnected();
    // "Carrier", "Wifi" or "None".
    static std::string InternetStatus();
    static FirebaseParams ParamsBase(const std::string& placementName, const std::string& itemName,
                                     AdMediation mediation);
    static void LogEvent(AdType adType, AdEvent adEvent, const FirebaseParams& eventParams);

  protected:
    void Awake() override;

  private:
    static void SyncSession();
};
