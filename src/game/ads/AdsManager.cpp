#include "game/ads/AdsManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/time/SystemClock.h"
#include "game/core/RuntimeSession.h"
#include "game/data/DataManager.h"
#include "game/ui/toast/UIToast.h"
#include "game/ui/widgets/LocalizedOr.h"
#include "services/AdNetworks.h"

namespace {

struct Session {
    uint64_t id = 0;
    DateTime lastTimeShowAd;
};

Session& Current() {
    static Session s;
    return s;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

std::string OrDefault(const std::string& text) {
    return text.empty() ? "default" : text;
}

void Answer(const AdsManager::AdsCallback& onSuccess, AdEvent adEvent, AdType adType) {
    if (!onSuccess) return;
    try {
        onSuccess(adEvent, adType);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

} // namespace

void AdsManager::SyncSession() {
    Session& s = Current();
    uint64_t now = RuntimeSession::Current();
    if (s.id == now) return;
    s.id = now;
    s.lastTimeShowAd = SystemClock::Now().AddSeconds(-600);
    IsInit = false;
    totalInterSuccess = totalRewardSuccess = totalSuccess = 0;
    LastAdEvent = AdEvent::Load;
    LastAdType = AdType::Inter;
    LastMediation = AdMediation::NONE;
    isTimeToShowAds = true;
}

DateTime AdsManager::lastTimeShowAd() {
    SyncSession();
    return Current().lastTimeShowAd;
}

void AdsManager::lastTimeShowAd(DateTime value) {
    SyncSession();
    Current().lastTimeShowAd = value;
}

void AdsManager::Awake() {
    try {
        SyncSession();
        // The first one stays; a later copy removes its whole object.
        if (!ClaimInstance()) {
            Destroy(&gameObject());
            return;
        }
        DontDestroyOnLoad(&gameObject());
    } catch (const std::exception& e) {
        Log::Error(std::string("[AdsManager] Exception: ") + e.what());
    }
}

void AdsManager::CheckInstance() {
    SyncSession();
    if (instance) return;
    // What the resources entry "AdsManager" would hold: one persistent object with the manager.
    GameObject* obj = GameObject::Create("AdsManager");
    obj->AddComponent<AdsManager>();
}

AdMediation AdsManager::DefaultMediation() {
    if (!instance || instance->adsNetWork.empty()) return AdMediation::NONE;
    return instance->adsNetWork.front();
}

bool AdsManager::RewardIsReady() {
    return AdNetworks::RewardedReady("IRON") || AdNetworks::RewardedReady("MAX");
}

bool AdsManager::InterIsReady() {
    return AdNetworks::InterstitialReady("IRON") || AdNetworks::InterstitialReady("MAX");
}

bool AdsManager::IsNotShowAds() {
    const UserData* user = DataManager::UserData();
    return user && (user->isVIP() || user->isRemovedAds());
}

bool AdsManager::IsTimeToShowAds() {
    isTimeToShowAds = false;
    const UserData* user = DataManager::UserData();
    if (IsNotShowAds()) {
        Log::Info(std::string("isVIP: ") + (user->isVIP() ? "True" : "False") +
                  " isRemovedAds: " + (user->isRemovedAds() ? "True" : "False"));
        return false;
    }
    const GameConfig* config = DataManager::GameConfig();
    const int32_t wait = config ? config->timePlayToShowAd() : 15;
    const double seconds = (SystemClock::Now() - lastTimeShowAd()).TotalSeconds();
    isTimeToShowAds = wait <= static_cast<int64_t>(std::floor(seconds));
    Log::Info(std::string("[AdsManager] isTimeToShowAds:  ") + TrueFalse(isTimeToShowAds) +
              " - totalTimePlay: " + ToString(seconds, "#0.0") + " - timePlayToShowAds: " +
              std::to_string(wait) + " - totalSuccess: " + std::to_string(totalSuccess));
    return isTimeToShowAds;
}

bool AdsManager::IsConnected() {
    return Application::internetReachability() != NetworkReachability::NotReachable;
}

std::string AdsManager::InternetStatus() {
    switch (Application::internetReachability()) {
    case NetworkReachability::ReachableViaCarrierDataNetwork:
        return "Carrier";
    case NetworkReachability::ReachableViaLocalAreaNetwork:
        return "Wifi";
    default:
        return "None";
    }
}

Routine AdsManager::DOInit() {
    CheckInstance();
    if (IsInit) co_return;
    // No consent prompt or app-open adapter ships with this build, and no mediation network is
    // linked in: nothing to start and nothing to wait for, so the start-up finishes at once.
    const std::string network = AdMediationName(DefaultMediation());
    if (!AdNetworks::Supported(network)) Log::Warning("[AdsManager] Init " + network + " NOT SUPPORT");
    IsInit = true;
}

void AdsManager::ShowInterstitial(AdsCallback onSuccess, const std::string& placementName,
                                  const std::string& itemName, bool forceToShow) {
    try {
        SyncSession();
        if (!instance) {
            Log::Error("[AdsManager] could not find the AdsManager object. Please ensure you have added the "
                       "AdsManager Prefab to your scene.");
            Answer(onSuccess, AdEvent::ShowNotAvailable, AdType::Inter);
            return;
        }
        instance->StartRoutine(DOInit());
        const bool isTime = IsTimeToShowAds();
        Log::Info(std::string("[AdsManager] ShowInterstitial IRON ") +
                  TrueFalse(AdNetworks::InterstitialReady("IRON")) + " MAX " +
                  TrueFalse(AdNetworks::InterstitialReady("MAX")) + " ADMOB False LastAdEvent " +
                  AdEventName(LastAdEvent) + " IsTime " + TrueFalse(isTime) + " TotalSuccess " +
                  std::to_string(totalSuccess) + " ");
        if (!(forceToShow || isTime) || IsNotShowAds()) {
            Answer(onSuccess, AdEvent::ShowNotTime, AdType::Inter);
            return;
        }
        // No adapter is linked in to hand a ready ad to: every request takes the not-ready way.
        const AdMediation mediation = DefaultMediation();
        SetStatus(AdType::Inter, AdEvent::Show, placementName, itemName, mediation);
        if (mediation == AdMediation::IRON)
            Log::Error(std::string("[AdsManager] IRON ShowInterstitial --> InterIsReady: ") +
                       TrueFalse(InterIsReady()));
        else if (mediation == AdMediation::MAX)
            Log::Error(std::string("[AdsManager] MAX ShowInterstitial --> InterIsReady: ") +
                       TrueFalse(InterIsReady()));
        else
            Log::Error("[AdsManager] ShowInterstitial Show --> NOT AVAIABLE ------------------------------");
        Answer(onSuccess, AdEvent::ShowNotAvailable, AdType::Inter);
        SetStatus(AdType::Inter, AdEvent::ShowNotAvailable, placementName, itemName, mediation);
    } catch (const std::exception& e) {
        Log::Exception(e);
        Answer(onSuccess, AdEvent::ShowFailed, AdType::Inter);
    }
}

void AdsManager::ShowInterstitial(const std::string& item) {
    const GameConfig* config = DataManager::GameConfig();
    if (config && config->forceInterEverywhere)
        ShowInterstitial(AdsCallback{}, "forceInterEverywhere", item, false);
}

void AdsManager::ShowVideoReward(AdsCallback onSuccess, const std::string& placementName,
                                 const std::string& itemName) {
    try {
        SyncSession();
        if (!instance) {
            Log::Error("[AdsManager] could not find the AdsManager object. Please ensure you have added the "
                       "AdsManager Prefab to your scene.");
            Answer(onSuccess, AdEvent::ShowNotAvailable, AdType::Reward);
            return;
        }
        instance->StartRoutine(DOInit());
        Log::Info(std::string("[AdsManager] ShowVideoReward IRON ") +
                  TrueFalse(AdNetworks::RewardedReady("IRON")) + " MAX " +
                  TrueFalse(AdNetworks::RewardedReady("MAX")) + " ADMOB False LastAdEvent " +
                  AdEventName(LastAdEvent) + " IsTime " + TrueFalse(isTimeToShowAds));
        // No adapter is linked in to hand a ready ad to: every request takes the not-ready way.
        const AdMediation mediation = DefaultMediation();
        SetStatus(AdType::Reward, AdEvent::Show, placementName, itemName, mediation);
        if (mediation == AdMediation::IRON)
            Log::Error(std::string("[AdsManager] IRON ShowVideoReward --> RewardIsReady: ") +
                       TrueFalse(RewardIsReady()));
        else if (mediation == AdMediation::MAX)
            Log::Error(
                "[AdsManager] ShowVideoReward --> NOT DefaultMediation ------------------------------");
        else
            Log::Error("[AdsManager] ShowVideoReward --> NOT AVAIABLE ------------------------------");
        Answer(onSuccess, AdEvent::ShowNotAvailable, AdType::Reward);
        SetStatus(AdType::Reward, AdEvent::ShowNotAvailable, placementName, itemName, mediation);
    } catch (const std::exception& e) {
        Log::Exception(e);
        Answer(onSuccess, AdEvent::Exception, AdType::Reward);
    }
}

void AdsManager::ShowNotice(AdEvent adEvent) {
    switch (adEvent) {
    case AdEvent::ShowStart:
        Log::Info("Time to show ADs!");
        break;
    case AdEvent::ShowSuccess:
        Log::Info("Show Ads success!");
        break;
    case AdEvent::ShowNoInternet:
        UIToast::ShowNotice(LocalizedOr("ui_ads_noInternet", "Please check your internet connection...!"));
        break;
    case AdEvent::ShowNotAvailable:
        UIToast::ShowNotice(LocalizedOr("ui_ads_notReady", "Video not ready, please try again...!"));
        break;
    case AdEvent::Exception:
        UIToast::ShowNotice(LocalizedOr("ui_ads_somethingWrong", "Something wrong, please try again...!"));
        break;
    default:
        break;
    }
}

void AdsManager::SetStatus(AdType adType, AdEvent adEvent, const std::string& placementName,
                           const std::string& itemName, AdMediation mediation) {
    if (!instance) return;
    try {
        const std::string placement = OrDefault(placementName);
        const std::string item = OrDefault(itemName);
        if (adType != AdType::Banner) {
            if (adEvent == AdEvent::Close) lastTimeShowAd(SystemClock::Now());
            if (adType == AdType::Reward &&
                (adEvent == AdEvent::ShowNoInternet || adEvent == AdEvent::ShowNotAvailable ||
                 adEvent == AdEvent::ShowStart))
                ShowNotice(adEvent);
            LastAdEvent = adEvent;
            LastAdType = adType;
            LastMediation = mediation;
            if (adEvent == AdEvent::Load)
                Log::Info(std::string(AdMediationName(mediation)) + " " + AdTypeName(adType) + " " +
                          AdEventName(adEvent));
        }
        OnStateChanged.Invoke(adType, adEvent, placement, item);
        LogEvent(adType, adEvent, ParamsBase(placement, item, mediation));
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

FirebaseParams AdsManager::ParamsBase(const std::string& placementName, const std::string& itemName,
                                      AdMediation mediation) {
    const UserData* user = DataManager::UserData();
    const int64_t inter = user ? user->TotalAdInterstitial() : 0;
    const int64_t reward = user ? user->TotalAdRewarded() : 0;
    return {
        {"internet", InternetStatus()},
        {"in_session", std::to_string(totalSuccess)},
        {"session", std::to_string(user ? user->Session() : 0)},
        {"ad_interstitial", std::to_string(inter)},
        {"ad_rewarded", std::to_string(reward)},
        {"ad_platform", std::string(AdMediationName(mediation))},
        {"placement", Lower(placementName)},
        {"item", Lower(itemName)},
        {"total", std::to_string(inter + reward)},
    };
}

void AdsManager::LogEvent(AdType adType, AdEvent adEvent, const FirebaseParams& eventParams) {
    FirebaseManager::LogEvent("ad_" + Lower(AdTypeName(adType)) + "_" + Lower(AdEventName(adEvent)),
                              eventParams);
}
