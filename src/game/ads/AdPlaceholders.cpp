/*
 * Implements three ad helpers with no ad SDK behind them. MaxHelper and AdmobHelper pass rewarded
 * and interstitial requests to AnswerWithoutSdk, while AdOpen only manages its instance and
 * starting state. Each Awake registers or claims the instance and resets the state, so values
 * stored in those fields earlier are lost. The failure handlers log an event or set a status, then
 * hand over to the shared Base handlers. Banner calls store settings, check ids or log, but
 * display nothing.
 */
#include "game/ads/AdPlaceholders.h"

#include "engine/scene/GameObject.h"

namespace {

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

// The ad network's published test units, used only when the ads object asks for them.
constexpr const char* kTestRewardedUnit = "ca-app-pub-3940256099942544/5224354917";
constexpr const char* kTestInterUnit = "ca-app-pub-3940256099942544/1033173712";

} // namespace

// ---- MAX ----

void MaxHelper::Awake() {
    RegisterInstance();
    ResetStatics("MAX ");
    mediation = AdMediation::MAX;
    BannerIsInit = false;
    tryLoadBanner = false;
    StatusOpen = AdEvent::Offer;
    openCountTry = 0;
    lastPlacement = "default";
    AppOpenIsInit = false;
}

void MaxHelper::Init(bool) {}

void MaxHelper::ShowRewarded(AdsCallback onSuccess, const std::string& placementName,
                             const std::string& itemName) {
    AnswerWithoutSdk(AdType::Reward, onSuccess, placementName, itemName);
}

void MaxHelper::ShowInterstitial(AdsCallback onSuccess, const std::string& placementName,
                                 const std::string& itemName) {
    AnswerWithoutSdk(AdType::Inter, onSuccess, placementName, itemName);
}

// The error itself is ignored. The event is logged before BaseLoadFailed runs, with the placement
// and item names as they stand at the failure.
void MaxHelper::RewardOnLoadFailed(const std::optional<AdSdk::Error>&) {
    AdsManager::LogEvent(AdType::Reward, AdEvent::LoadNotAvaiable,
                         AdsManager::ParamsBase(rewardPlacementName, rewardItemName, mediation));
    BaseLoadFailed(AdType::Reward);
}

void MaxHelper::RewardOnShowFailed(const std::optional<AdSdk::Error>&) {
    AdsManager::LogEvent(AdType::Reward, AdEvent::ShowFailed,
                         AdsManager::ParamsBase(rewardPlacementName, rewardItemName, mediation));
    BaseShowFailed(AdType::Reward);
}

void MaxHelper::InterOnLoadFailed(const std::optional<AdSdk::Error>&) {
    AdsManager::LogEvent(AdType::Inter, AdEvent::LoadNotAvaiable,
                         AdsManager::ParamsBase(interPlacemenetName, interItemName, mediation));
    BaseLoadFailed(AdType::Inter);
}

void MaxHelper::InterOnShowFailed(const std::optional<AdSdk::Error>&) {
    FirebaseParams params = AdsManager::ParamsBase(interPlacemenetName, interItemName, mediation);
    AdsManager::LogEvent("ad_" + std::string(AdTypeName(AdType::Inter)) + "show_error", &params);
    BaseShowFailed(AdType::Inter);
}

// Without a banner id it logs an error and leaves bannerPos as it was; otherwise it stores the
// position and logs, creating no banner.
void MaxHelper::InitBanner(::BannerPos pos) {
    if (bannerId.empty()) {
        Log::Error(TAG + "Banner Id is NULL or EMPTY");
        return;
    }
    bannerPos = pos;
    Log::Info(TAG + "InitBanner " + bannerId + " IsNotShowAds: " + TrueFalse(AdsManager::IsNotShowAds()));
}

void MaxHelper::LoadBanner() {
    if (bannerId.empty()) Log::Error(TAG + "Banner Id is NULL or EMPTY");
}

void MaxHelper::DestroyBanner() {
    if (bannerId.empty()) Log::Error(TAG + "Banner Id is NULL or EMPTY");
}

// Runs its checks in order and logs the reason once one stops it; no path shows an ad. Without a
// config, or with adUseOpenBackup off, it returns silently and changes nothing. Past that point
// the placement is stored and the try count reset, even when a later check returns.
void MaxHelper::ShowOpenAdIfAvailable(const std::string& placement) {
    const GameConfig* config = AdsManager::GameConfig();
    if (!config || !config->adUseOpenBackup) return;
    lastPlacement = placement;
    openCountTry = 0;
    if (!AppOpenIsInit) {
        Log::Info(TAG + "ShowAdIfAvailable: AppOpenIsInit: " + TrueFalse(AppOpenIsInit) + " --> return");
        return;
    }
    if (!AdsManager::IsTimeToShowAdOpen()) {
        Log::Info(TAG + "ShowAdIfAvailable: IsTimeToShowAdOpen: False --> return");
        return;
    }
    const AdEvent last = AdsManager::LastAdEvent;
    if (last == AdEvent::ShowStart || last == AdEvent::Show || last == AdEvent::Close ||
        last == AdEvent::ShowSuccess)
        Log::Info(TAG + "ShowAdIfAvailable: LastAdEvent: " + AdEventName(last) + " --> return");
}

// ---- ADMOD ----

void AdmobHelper::Awake() {
    RegisterInstance();
    ResetStatics("ADMOB ");
    mediation = AdMediation::ADMOD;
    appKey = "UnSupport";
    IsInit = false;
    StatusAdInter = AdEvent::Offer;
    lastPlacementBannerMediumRectangle = "default";
    // Cleared so that the next InitBanner reads the unit id from the settings again.
    bannerAdUnitId.clear();
    tryLoadBanner = false;
}

// Ends after one frame and uses none of its arguments. The callback isn't run, so a caller has to
// await the routine to know that it finished.
Routine AdmobHelper::DOInit(bool, std::function<void()>, bool) {
    co_await Wait::NextFrame();
}

void AdmobHelper::InitInter() {
    if (AdmobHelper* self = instance.get()) self->InterInit();
}

void AdmobHelper::InitReward() {
    if (AdmobHelper* self = instance.get()) self->RewardInit();
}

// Picks the unit id: the test unit when TestForceBackup is on, otherwise the one from the
// settings. No ad is requested here.
void AdmobHelper::RewardInit() {
    const AdsSettings& settings = AdsManager::Settings();
    adRewardUnitId = AdsManager::TestForceBackup() ? kTestRewardedUnit : settings.admobAndroidRewaredUnitId;
    Log::Info(TAG + "InterLoad: " + adRewardUnitId +
              " TestForceBackup: " + TrueFalse(AdsManager::TestForceBackup()));
}

void AdmobHelper::InterInit() {
    const AdsSettings& settings = AdsManager::Settings();
    adInterUnitId = AdsManager::TestForceBackup() ? kTestInterUnit : settings.admobAndroidInterUnitId;
    Log::Info(TAG + "InterLoad: " + adInterUnitId +
              " TestForceBackup: " + TrueFalse(AdsManager::TestForceBackup()));
}

void AdmobHelper::ShowRewarded(AdsCallback onSuccess, const std::string& placementName,
                               const std::string& itemName) {
    AnswerWithoutSdk(AdType::Reward, onSuccess, placementName, itemName);
}

void AdmobHelper::ShowInterstitial(AdsCallback onSuccess, const std::string& placementName,
                                   const std::string& itemName) {
    // Picks the interstitial unit id first while IsInitInter is false; the request is answered
    // either way, even with no instance.
    if (AdmobHelper* self = instance.get(); self && !IsInitInter) self->InterInit();
    AnswerWithoutSdk(AdType::Inter, onSuccess, placementName, itemName);
}

void AdmobHelper::RewardOnLoadFailed(const std::optional<AdSdk::Error>&) {
    // A failed load is split by connection: LoadNoInternet when offline, LoadNotAvaiable when
    // online. The status is set before BaseLoadFailed runs.
    SetStatus(AdType::Reward, AdsManager::IsConnected() ? AdEvent::LoadNotAvaiable : AdEvent::LoadNoInternet);
    BaseLoadFailed(AdType::Reward);
}

void AdmobHelper::RewardOnShowFailed(const std::optional<AdSdk::Error>&) {
    SetStatus(AdType::Reward, AdEvent::ShowFailed);
    BaseShowFailed(AdType::Reward);
}

void AdmobHelper::InterOnLoadFailed(const std::optional<AdSdk::Error>&) {
    // The interstitial also keeps its status in StatusAdInter, so the same event goes to both
    // places.
    StatusAdInter = AdsManager::IsConnected() ? AdEvent::LoadNotAvaiable : AdEvent::LoadNoInternet;
    SetStatus(AdType::Inter, StatusAdInter);
    BaseLoadFailed(AdType::Inter);
}

void AdmobHelper::InterOnShowFailed(const std::optional<AdSdk::Error>&) {
    SetStatus(AdType::Inter, AdEvent::ShowFailed);
    BaseShowFailed(AdType::Inter);
}

void AdmobHelper::InitBanner(::BannerPos pos) {
    // A unit id already set is kept; only an empty one is filled from the settings.
    if (bannerAdUnitId.empty()) bannerAdUnitId = AdsManager::Settings().admobAndroidBannerUnitId;
    bannerPos = pos;
    Log::Info(TAG + "InitBanner " + bannerAdUnitId +
              " IsNotShowAds: " + TrueFalse(AdsManager::IsNotShowAds()));
}

void AdmobHelper::ShowBannerMediumRectangle(const std::string& placement, Vector2) {
    lastPlacementBannerMediumRectangle = placement;
}

// ---- APPOPEN ----

void AdOpen::Awake() {
    // An AdOpen that can't claim the instance destroys its whole object and returns early, so the
    // reset below runs only for the one that claimed it.
    if (!ClaimInstance()) {
        Destroy(&gameObject());
        return;
    }
    idTierIndex = 0;
    IsInit = false;
    Status = AdEvent::Offer;
}

// Only reports a missing instance; the callback isn't run.
void AdOpen::DOInit(std::function<void()>) {
    if (!instance)
        Log::Error(
            "AdOpen could not find the AdOpen object. Please ensure you have added the AdsManager Prefab to "
            "your scene.");
}
