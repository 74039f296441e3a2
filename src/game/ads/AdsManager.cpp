/*
 * Runs the ads of the whole game: it decides whether an ad may show now, passes the request to the
 * adapter of the first network in the list and records what comes back. A show request starts
 * DOInit, checks removal and pacing for interstitials, may wait for consent, then hands the
 * callback to the adapter. Adapters report through SetStatus, which updates totals, the pacing
 * clock, the last-event fields, listeners and analytics. State is static or held in one Session;
 * SyncSession resets it when RuntimeSession changes, so it has to run before that state is read.
 */
#include "game/ads/AdsManager.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/audio/Audio.h"
#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/platform/NetworkInterfaces.h"
#include "engine/resources/Resources.h"
#include "engine/routine/Wait.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/RectTransform.h"
#include "engine/text/Format.h"
#include "engine/time/SystemClock.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Button.h"
#include "engine/ui/Toggle.h"
#include "game/ads/ATTHelper.h"
#include "game/ads/AdPlaceholders.h"
#include "game/ads/AdsBanner.h"
#include "game/ads/IronHelper.h"
#include "game/ads/UIGDPRConsent.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventPayload.h"
#include "game/core/RuntimeSession.h"
#include "game/data/DataManager.h"
#include "game/ui/anim/UIAnimManager.h"
#include "game/ui/debug/DebugMode.h"
#include "game/ui/toast/UIToast.h"
#include "game/ui/widgets/LocalizedOr.h"

namespace {

// Private state tied to one runtime session. SyncSession compares id with RuntimeSession::Current
// and resets the other fields when they differ.
struct Session {
    uint64_t id = 0;
    DateTime lastTimeShowAd;
    // The same moment on the monotonic real-time clock: the pacing interval is measured here.
    double lastShowRealtime = -600;
    std::unique_ptr<AdsSettings> settings;
    // True from the first DOInit until that run ends; later calls wait on it instead of starting
    // the networks twice.
    bool initRunning = false;
};

// Does not compare session ids itself, so a caller that needs fresh values runs SyncSession first.
// The object is a function-local static, so references to it stay valid across co_await.
Session& Current() {
    static Session s;
    return s;
}

// The unsigned char parameter matters: std::tolower has undefined behaviour for most negative
// values, and a plain char can be negative for bytes above 127.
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

::UserData& FallbackUser() {
    // One shared empty record, so callers of AdsManager::UserData get a valid pointer when
    // DataManager has none. SetStatus raises the saved ad totals only on DataManager's own record,
    // not on this one.
    static ::UserData user;
    return user;
}

::GameConfig& FallbackConfig() {
    static ::GameConfig config = [] {
        ::GameConfig c;
        // An open-ad wait above 0 lets DOInit start AdOpen even when there is no config, 0 asks
        // for no gap before an open ad, and 15 asks for 15 seconds between interstitials.
        c.timeToWaitOpenAd(5);
        c.timePlayToShowOpenAd(0);
        c.timePlayToShowAd(15);
        c.timePlayToShowAdReduce(0);
        return c;
    }();
    return config;
}

const char* kVolumeFadeId = "SetVolumeFade";

// Whole seconds, with a hair of slack so that rounding in the clock's steps never turns 15.0 s into 14.
int64_t WholeSeconds(double seconds) {
    // For example 14.9999995 becomes 15.0000005 and gives 15, while 14.9 still gives 14. Floor
    // also rounds negative spans downwards, so -0.5 becomes -1 and does not pass a wait of 0.
    return static_cast<int64_t>(std::floor(seconds + 1e-6));
}

} // namespace

void AdsManager::SyncSession() {
    Session& s = Current();
    uint64_t now = RuntimeSession::Current();
    if (s.id == now) return;
    s.id = now;
    // Both clocks are put 600 seconds back, so the first ad of a session passes pacing for waits
    // up to 600 seconds.
    s.lastTimeShowAd = SystemClock::Now().AddSeconds(-600);
    s.lastShowRealtime = Time::realtimeSinceStartup() - 600;
    // Dropping the settings makes the next Settings call read the asset again. References handed
    // out earlier end here, so they must not be kept across sessions.
    s.settings.reset();
    s.initRunning = false;
    IsInit = false;
    totalInterSuccess = totalRewardSuccess = totalSuccess = 0;
    LastAdEvent = AdEvent::Load;
    LastAdType = AdType::Inter;
    LastMediation = AdMediation::NONE;
    isTimeToShowAds = isTimeToShowAdOpen = true;
    interToReward = rewardToInter = false;
    AdsBannerAreaList.clear();
}

DateTime AdsManager::lastTimeShowAd() {
    SyncSession();
    return Current().lastTimeShowAd;
}

void AdsManager::lastTimeShowAd(DateTime value) {
    SyncSession();
    Session& s = Current();
    // The wall-clock value is turned into a span and taken off the real-time clock. A value 180
    // seconds ago, set when the real-time clock reads 200, stores 20, so SecondsSinceLastAd gives
    // 180.
    const double ago = (SystemClock::Now() - value).TotalSeconds();
    s.lastTimeShowAd = value;
    s.lastShowRealtime = Time::realtimeSinceStartup() - ago;
}

// Writes both clocks, as the pacing check reads one and lastTimeShowAd returns the other.
void AdsManager::MarkAdShownNow() {
    SyncSession();
    Current().lastTimeShowAd = SystemClock::Now();
    Current().lastShowRealtime = Time::realtimeSinceStartup();
}

double AdsManager::SecondsSinceLastAd() {
    SyncSession();
    // Measured on the real-time clock, so a change of the device's date does not shorten or
    // lengthen the wait.
    return Time::realtimeSinceStartup() - Current().lastShowRealtime;
}

void AdsManager::Answer(const AdsCallback& onSuccess, AdEvent adEvent, AdType adType) {
    if (!onSuccess) return;
    // An exception from the caller's callback stops here. If it reached the show methods, their
    // own catch blocks would answer the same request a second time.
    try {
        onSuccess(adEvent, adType);
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

// ---- object life ----

void AdsManager::Awake() {
    try {
        SyncSession();
        // The first one stays; a later copy removes its whole object.
        if (!ClaimInstance()) {
            Destroy(&gameObject());
            return;
        }
        DontDestroyOnLoad(&gameObject());
        // The ads object carries the adapters; content need not add them one by one.
        GameObject& obj = gameObject();
        // Each adapter is added only if content has not placed one already, so this object does
        // not end up with two of a kind.
        if (!obj.GetComponent<IronHelper>()) obj.AddComponent<IronHelper>();
        if (!obj.GetComponent<MaxHelper>()) obj.AddComponent<MaxHelper>();
        if (!obj.GetComponent<AdmobHelper>()) obj.AddComponent<AdmobHelper>();
        if (!obj.GetComponent<AdOpen>()) obj.AddComponent<AdOpen>();
    } catch (const std::exception& e) {
        Log::Error(std::string("[AdsManager] Exception: ") + e.what());
    }
}

void AdsManager::OnEnable() {
    // Without a dispatcher there is no subscription, and the event posted by AdsBase::BaseClose is
    // not heard until the object is enabled again with one present.
    if (auto* bus = EventDispatcher::Instance())
        backFromStore_ = bus->Subscribe<EventID::OnBackFromStore>(this, &AdsManager::OnBackFromStore);
}

void AdsManager::OnDisable() {
    backFromStore_.Reset();
}

void AdsManager::Start() {
    // The controls are optional, and their handlers share one list that OnDestroy clears, since
    // some of them capture this. VIP, removed ads and the toggle are the three inputs of
    // IsNotShowAds, so a change in any of them has to refresh the banner area.
    if (Button* b = interstitialButton.get())
        userSubscriptions_.push_back(b->onClick.Subscribe({this, [this] { TestInterstitial(); }}));
    if (Button* b = videoRewarded.get())
        userSubscriptions_.push_back(b->onClick.Subscribe({this, [this] { TestVideoReward(); }}));
    if (Toggle* t = removeAdsToggle.get())
        userSubscriptions_.push_back(t->onValueChanged.Subscribe(+[](bool) { UpdateBannerArea(); }));
    userSubscriptions_.push_back(UserData::OnVIPChanged.Subscribe(+[](bool) {
        Log::Info("UserData_OnVIPChanged");
        UpdateBannerArea();
    }));
    userSubscriptions_.push_back(UserData::OnRemovedAdsChanged.Subscribe(+[](bool) {
        Log::Info("OnRemovedAdsChanged");
        UpdateBannerArea();
    }));
}

void AdsManager::OnDestroy() {
    userSubscriptions_.clear();
}

void AdsManager::OnApplicationPause(bool paused) {
    Log::Info(std::string("[AdsManager] OnApplicationPause: ") + TrueFalse(paused));
    IronHelper::OnApplicationPaused(paused);
}

void AdsManager::OnApplicationFocus(bool focus) {
    Log::Info(std::string("[AdsManager] OnApplicationFocus: ") + TrueFalse(focus));
}

void AdsManager::CheckInstance() {
    SyncSession();
    if (instance) return;
    // What the resources entry "AdsManager" holds: one persistent object with the manager and
    // its adapters (added by Awake).
    GameObject* obj = GameObject::Create("AdsManager");
    // Awake is expected to claim the instance during this call; the check that follows looks at
    // the result straight away.
    obj->AddComponent<AdsManager>();
    if (!instance)
        Log::Error("AdsManager could not find the AdsManager object. Please ensure you have added the "
                   "Base/Plugins/Resources/AdsManager Prefab to your scene.");
}

// ---- settings and accessors ----

AdsSettings& AdsManager::Settings() {
    SyncSession();
    Session& s = Current();
    if (!s.settings) {
        // The object is created before the asset is read, so an asset that is missing or not a
        // JSON object leaves the defaults in place, and the error is logged once per session
        // rather than at each call.
        s.settings = std::make_unique<AdsSettings>();
        auto json = Resources::LoadJson("data/AdsSettingsAsset");
        if (json && json->is_object())
            s.settings->FromJson(*json);
        else
            Log::Error("[AdsManager]AdsSettings NULL --> Please creat from Base SDK/Ads Settings");
    }
    return *s.settings;
}

AdMediation AdsManager::DefaultMediation() {
    // The order of adsNetWork matters: its first entry serves the full-screen requests, while
    // ADMOD further down the list only permits the backup start in SetStatus.
    if (!instance || instance->adsNetWork.empty()) return AdMediation::NONE;
    return instance->adsNetWork.front();
}

const std::vector<AdMediation>& AdsManager::AdsNetwork() {
    static const std::vector<AdMediation> none;
    return instance ? instance->adsNetWork : none;
}

::UserData* AdsManager::UserData() {
    ::UserData* user = DataManager::UserData();
    // Callers use the result without a null check, so this must not return null.
    return user ? user : &FallbackUser();
}

::GameConfig* AdsManager::GameConfig() {
    ::GameConfig* config = DataManager::GameConfig();
    return config ? config : &FallbackConfig();
}

::BannerPos AdsManager::BannerPos() {
    return Settings().bannerPosition;
}

bool AdsManager::IsDebug() {
    return DebugMode::IsDebugMode();
}

bool AdsManager::TestForceBackup() {
    return instance && instance->testForceBackup;
}

bool AdsManager::LoadBackupOnInitDone() {
    return instance && instance->loadBackupOnInitDone;
}

std::string AdsManager::TestDeviceId() {
    return instance ? instance->testDeviceId : std::string();
}

bool AdsManager::RewardIsReady() {
    return IronHelper::RewardIsReady() || MaxHelper::RewardIsReady();
}

bool AdsManager::InterIsReady() {
    return IronHelper::InterIsReady() || MaxHelper::InterIsReady();
}

bool AdsManager::IsNotShowAds() {
    // True means ads are off for this player. It governs interstitials, open ads and banner areas;
    // ShowVideoReward does not ask it, so a VIP player can still request rewarded ads.
    if (instance && instance->removeAdsToggle && instance->removeAdsToggle->isOn()) return true;
    const ::UserData* user = UserData();
    return user->isVIP() || user->isRemovedAds();
}

bool AdsManager::IsConnected() {
    return !Application::offline() && AnyNetworkInterfaceUp();
}

std::string AdsManager::InternetStatus() {
    // Any connection is reported as Wifi, so the analytics value tells online from offline and
    // nothing finer.
    return IsConnected() ? "Wifi" : "None";
}

// ---- pacing ----

bool AdsManager::IsTimeToShowAds() {
    // The flag is stored as well as returned, because ShowVideoReward logs the last result without
    // computing it again. Clearing it first keeps an early return from leaving an old true behind.
    isTimeToShowAds = false;
    const ::UserData* user = UserData();
    if (IsNotShowAds()) {
        Log::Info(std::string("isVIP: ") + TrueFalse(user->isVIP()) +
                  " isRemovedAds: " + TrueFalse(user->isRemovedAds()));
        return false;
    }
    const int32_t wait = GameConfig()->timePlayToShowAd();
    const double seconds = SecondsSinceLastAd();
    // The elapsed time is cut to whole seconds: with a wait of 15, 14.2 seconds counts as 14 and
    // fails, and 15.0 passes.
    isTimeToShowAds = wait <= WholeSeconds(seconds);
    Log::Info(std::string("[AdsManager] isTimeToShowAds:  ") + TrueFalse(isTimeToShowAds) +
              " - totalTimePlay: " + ToString(seconds, "#0.0") + " - timePlayToShowAds: " +
              std::to_string(wait) + " - totalSuccess: " + std::to_string(totalSuccess));
    return isTimeToShowAds;
}

bool AdsManager::IsTimeToShowAdOpen() {
    isTimeToShowAdOpen = false;
    const ::UserData* user = UserData();
    if (IsNotShowAds()) {
        Log::Info(std::string("isVIP: ") + TrueFalse(user->isVIP()) +
                  " isRemovedAds: " + TrueFalse(user->isRemovedAds()));
        return false;
    }
    // Once an ad has been clicked, this skips both the last-event check and the interval further
    // down. Removed ads still win because they are tested first.
    if (DataManager::adInterOrRewardClicked) return isTimeToShowAdOpen = true;
    const bool fullScreen =
        LastAdType == AdType::Inter || LastAdType == AdType::Reward || LastAdType == AdType::AppOpen;
    // A full-screen ad that is starting, has succeeded or has closed blocks an open ad until
    // another non-banner status replaces it. Banner statuses do not lift the block, as SetStatus
    // leaves the last-event fields alone for them.
    if (fullScreen && (LastAdEvent == AdEvent::ShowStart || LastAdEvent == AdEvent::ShowSuccess ||
                       LastAdEvent == AdEvent::Close)) {
        Log::Warning(std::string("[AdsManager] is ") + AdTypeName(LastAdType) + " is " +
                     AdEventName(LastAdEvent) + " --> return");
        return false;
    }
    const int32_t wait = GameConfig()->timePlayToShowOpenAd();
    const double seconds = SecondsSinceLastAd();
    isTimeToShowAdOpen = wait <= WholeSeconds(seconds);
    Log::Info(std::string("[AdsManager] isTimeToShowAdOpen:  ") + TrueFalse(isTimeToShowAdOpen) +
              " - totalTimePlay: " + ToString(seconds, "#0.0") +
              " - timePlayToShowAds: " + std::to_string(wait));
    return isTimeToShowAdOpen;
}

// ---- start-up ----

Routine AdsManager::DOInit() {
    CheckInstance();
    if (IsInit) co_return;
    Session& s = Current();
    // Every show request starts this routine; only the first one does the work.
    if (s.initRunning) {
        // Waiting for either condition keeps this from hanging if SyncSession clears initRunning
        // for a new session before IsInit was set.
        co_await Wait::Until([] { return IsInit || !Current().initRunning; });
        co_return;
    }
    // Set before the first co_await of this run, so a second request made during the wait finds it
    // true.
    s.initRunning = true;
    co_await Wait::EndOfFrame();
    // The GDPR popup is not asked here: it waits for the first ad that is about to show, so the
    // boot never stands waiting for an answer.
    co_await ATTHelper::DOCheckATT();
    // A wait of 0 in the config leaves the open ad unstarted.
    if (GameConfig()->timeToWaitOpenAd() > 0) AdOpen::DOInit([] { ShowAdOpen(); });
    const AdMediation mediation = DefaultMediation();
    const std::string name = AdMediationName(mediation);
    // Real time: the start-up is not held up while the game stands paused.
    switch (mediation) {
    case AdMediation::MAX:
        Log::Info("[AdsManager] Init " + name);
        MaxHelper::Init(IsDebug());
        co_await Wait::SecondsRealtime(0.25);
        break;
    case AdMediation::IRON:
        Log::Info("[AdsManager] Init " + name);
        IronHelper::Init(IsDebug());
        co_await Wait::SecondsRealtime(0.25);
        break;
    case AdMediation::ADMOD:
        Log::Info("[AdsManager] Init " + name);
        co_await AdmobHelper::DOInit(
            IsDebug(), [] { Log::Info("AdmobHelper Init DONE --> AUTO LOAD"); }, LoadBackupOnInitDone());
        co_await Wait::SecondsRealtime(0.25);
        break;
    default:
        // An unsupported network still runs on to the end, so IsInit becomes true and waiting
        // routines are released; the start is not tried again in this session.
        Log::Error("[AdsManager] Init " + name + " NOT SUPPORT");
        break;
    }
    UpdateBannerArea();
    IsInit = true;
    Current().initRunning = false;
}

void AdsManager::ShowAdOpen() {
    const ::GameConfig* config = GameConfig();
    const float wait = config->timeToWaitOpenAd();
    Log::Info("ADOPEN WaitToShow: " + ToString(wait, "0.##") + " is " + AdEventName(AdOpen::Status));
    if (wait > 0)
        Log::Info(std::string("ADOPEN WaitToShow: ") + AdEventName(AdOpen::Status) + " IsReady " +
                  TrueFalse(AdOpen::IsReady()));
}

// ---- requests ----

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
        // The start runs alongside and is not awaited, so the checks that follow judge the
        // adapters as they are now, and a request made too early can be answered ShowNotAvailable.
        instance->StartRoutine(DOInit());
        interToReward = GameConfig()->forceInterToReward;
        // Evaluated even for a forced request, because it also refreshes isTimeToShowAds and
        // writes the pacing log.
        const bool isTime = IsTimeToShowAds();
        Log::Info(std::string("[AdsManager] ShowInterstitial IRON ") + TrueFalse(IronHelper::InterIsReady()) +
                  " MAX " + TrueFalse(MaxHelper::InterIsReady()) + " ADMOB False LastAdEvent " +
                  AdEventName(LastAdEvent) + " IsTime " + TrueFalse(isTime) + " TotalSuccess " +
                  std::to_string(totalSuccess) + " ");
        // forceToShow skips the interval but not removed ads, which refuse the request either way.
        if (!(forceToShow || isTime) || IsNotShowAds()) {
            Answer(onSuccess, AdEvent::ShowNotTime, AdType::Inter);
            return;
        }
        const double ratio = Settings().ratioInterPerReward;
        if (ratio > 0) {
            // Decides when a rewarded ad takes the interstitial's place. With a ratio of 2, two
            // interstitials and no reward give 2.001 / 1 and switch; three interstitials and one
            // reward give 3.001 / 2, about 1.5, and do not. Adding 1 to the divisor avoids
            // division by zero, and a ratio of 0 turns the rule off.
            const double quotient = (totalInterSuccess + 0.001) / (totalRewardSuccess + 1.0);
            if (quotient >= ratio) {
                Log::Info("[AdsManager] ShowInterstitial RatioInterPerReward " + ToString(quotient, "0.###") +
                          "/" + ToString(ratio, "0.###"));
                // From here the callback receives AdType::Reward, so callers must not assume the
                // type they asked for.
                ShowVideoReward(std::move(onSuccess), placementName, itemName);
                return;
            }
        }
        const AdMediation mediation = DefaultMediation();
        // Only an ad that would show now asks for consent; the request is made again once the
        // player has answered (pacing only grows while waiting).
        const bool ready = (mediation == AdMediation::IRON && IronHelper::InterIsReady()) ||
                           (mediation == AdMediation::MAX && MaxHelper::InterIsReady());
        // A true result means the request is parked, so nothing is answered yet. The lambda copies
        // the callback and the strings because this call returns before the player answers, and
        // onSuccess is still needed here when the result is false. The repeated call goes through
        // the checks again.
        if (ready && UIGDPRConsent::AskFirst([onSuccess, placementName, itemName, forceToShow] {
                ShowInterstitial(onSuccess, placementName, itemName, forceToShow);
            }))
            return;
        const std::string placement = OrDefault(placementName), item = OrDefault(itemName);
        // Sent after the consent step, so a parked request announces Show on the repeated call and
        // not twice.
        SetStatus(AdType::Inter, AdEvent::Show, placement, item, mediation);
        if (mediation == AdMediation::IRON) {
            if (IronHelper::InterIsReady()) {
                Log::Info("[AdsManager] ShowInterstitial IRON Show");
                IronHelper::ShowInterstitial(std::move(onSuccess), placement, item);
                return;
            }
            Log::Error(std::string("[AdsManager] IRON ShowInterstitial --> InterIsReady: ") +
                       TrueFalse(IronHelper::InterIsReady()));
        } else if (mediation == AdMediation::MAX) {
            if (MaxHelper::InterIsReady()) {
                Log::Info("[AdsManager] ShowInterstitial MAX Show");
                MaxHelper::ShowInterstitial(std::move(onSuccess), placement, item);
                return;
            }
            Log::Error(std::string("[AdsManager] MAX ShowInterstitial --> InterIsReady: ") +
                       TrueFalse(MaxHelper::InterIsReady()));
        } else {
            Log::Error("[AdsManager] ShowInterstitial Show --> NOT AVAIABLE ------------------------------");
        }
        // Reached when no adapter took the request. The branches that call an adapter return
        // first, so the callback is not answered from both places.
        Answer(onSuccess, AdEvent::ShowNotAvailable, AdType::Inter);
        SetStatus(AdType::Inter, AdEvent::ShowNotAvailable, placement, item, mediation);
    } catch (const std::exception& e) {
        Log::Exception(e);
        Answer(onSuccess, AdEvent::ShowFailed, AdType::Inter);
    }
}

void AdsManager::ShowInterstitial(const std::string& item) {
    // Does nothing unless the config asks for interstitials everywhere. Even then the usual pacing
    // applies, as forceToShow is false.
    if (GameConfig()->forceInterEverywhere)
        ShowInterstitial([](AdEvent, AdType) {}, "forceInterEverywhere", item, false);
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
        // Rewarded requests have no pacing check; the IsTime printed here is whatever
        // isTimeToShowAds last held.
        Log::Info(std::string("[AdsManager] ShowVideoReward IRON ") + TrueFalse(IronHelper::RewardIsReady()) +
                  " MAX " + TrueFalse(MaxHelper::RewardIsReady()) + " ADMOB False LastAdEvent " +
                  AdEventName(LastAdEvent) + " IsTime " + TrueFalse(isTimeToShowAds));
        rewardToInter = GameConfig()->forceRewardToInter;
        const AdMediation mediation = DefaultMediation();
        const bool ready = (mediation == AdMediation::IRON && IronHelper::RewardIsReady()) ||
                           (mediation == AdMediation::MAX && MaxHelper::RewardIsReady());
        // Parked in the same way as an interstitial. With no ad ready the question is skipped and
        // the request goes on to ShowNotAvailable.
        if (ready && UIGDPRConsent::AskFirst([onSuccess, placementName, itemName] {
                ShowVideoReward(onSuccess, placementName, itemName);
            }))
            return;
        const std::string placement = OrDefault(placementName), item = OrDefault(itemName);
        SetStatus(AdType::Reward, AdEvent::Show, placement, item, mediation);
        if (mediation == AdMediation::IRON) {
            if (IronHelper::RewardIsReady()) {
                IronHelper::ShowRewarded(std::move(onSuccess), placement, item);
                return;
            }
            Log::Error(std::string("[AdsManager] IRON ShowVideoReward --> RewardIsReady: ") +
                       TrueFalse(IronHelper::RewardIsReady()));
        } else if (mediation == AdMediation::MAX) {
            if (MaxHelper::RewardIsReady()) {
                MaxHelper::ShowRewarded(std::move(onSuccess), placement, item);
                return;
            }
            Log::Error(
                "[AdsManager] ShowVideoReward --> NOT DefaultMediation ------------------------------");
        } else {
            Log::Error("[AdsManager] ShowVideoReward --> NOT AVAIABLE ------------------------------");
        }
        // The player's notice comes from the SetStatus call that follows, which raises one for a
        // rewarded ShowNotAvailable.
        Answer(onSuccess, AdEvent::ShowNotAvailable, AdType::Reward);
        SetStatus(AdType::Reward, AdEvent::ShowNotAvailable, placement, item, mediation);
    } catch (const std::exception& e) {
        Log::Exception(e);
        Answer(onSuccess, AdEvent::Exception, AdType::Reward);
    }
}

// ---- status ----

void AdsManager::ShowNotice(AdEvent adEvent) {
    // Only failures reach the player as a toast; start and success are log lines, and events not
    // listed do nothing.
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
        // Nothing loads without a connection: trying again would not help.
        if (!IsConnected())
            UIToast::ShowNotice(
                LocalizedOr("ui_ads_noInternet", "Please check your internet connection...!"));
        else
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
    // Without a manager the status is dropped whole: no totals, no listeners, no analytics.
    if (!instance) return;
    try {
        const std::string placement = OrDefault(placementName);
        const std::string item = OrDefault(itemName);
        // Banner events skip the totals, the pacing clock and the last-event fields and go
        // straight to listeners and analytics, so a banner load does not delay an interstitial.
        if (adType != AdType::Banner) {
            if (adEvent == AdEvent::ShowSuccess && (adType == AdType::Reward || adType == AdType::Inter)) {
                MarkAdShownNow();
                // The counters rise before ParamsBase reads them, so the ad_success event includes
                // the ad it reports: the third success of a session is sent as in_session 3.
                // Without a user record the session counters still rise and no saved total
                // changes.
                ++totalSuccess;
                ::UserData* user = DataManager::UserData();
                if (adType == AdType::Reward) {
                    ++totalRewardSuccess;
                    if (user) user->TotalAdRewarded(user->TotalAdRewarded() + 1);
                } else {
                    ++totalInterSuccess;
                    if (user) user->TotalAdInterstitial(user->TotalAdInterstitial() + 1);
                }
                FirebaseParams params = ParamsBase(placement, item, mediation);
                LogEvent("ad_success", &params);
                // The totals must outlive the launch.
                DataManager::SaveInBackground();
                ShowNotice(AdEvent::ShowSuccess);
            }
            // The close restarts the interval that the success began. A success at second 100 and
            // a close at second 130 make a 15-second wait end at 145, not 115.
            if (adEvent == AdEvent::Close) MarkAdShownNow();
            // Notices are for rewarded requests; a failed interstitial stays silent for the
            // player.
            if (adType == AdType::Reward &&
                (adEvent == AdEvent::ShowNoInternet || adEvent == AdEvent::ShowNotAvailable ||
                 adEvent == AdEvent::ShowStart))
                ShowNotice(adEvent);
            // A failed load asks for ADMOD as a backup when the config allows it and the network
            // list contains it. ADMOD's own failures are excluded, so it is not started as a
            // backup for itself.
            if (adEvent == AdEvent::LoadNotAvaiable && mediation != AdMediation::ADMOD &&
                GameConfig()->adUseBackup) {
                const auto& nets = instance->adsNetWork;
                AdmobHelper* admob = AdmobHelper::instance.get();
                if (admob && std::find(nets.begin(), nets.end(), AdMediation::ADMOD) != nets.end()) {
                    if (adType == AdType::Inter && !AdmobHelper::IsInitInter)
                        instance->StartRoutine(AdmobHelper::DOInit(
                            IsDebug(), [] { AdmobHelper::InitInter(); }, false));
                    if (adType == AdType::Reward && !AdmobHelper::IsInitReward)
                        instance->StartRoutine(AdmobHelper::DOInit(
                            IsDebug(), [] { AdmobHelper::InitReward(); }, false));
                }
            }
            // Updated before the broadcast, so a listener that calls back into the manager sees
            // this event as the last one.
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

// ---- analytics ----

FirebaseParams AdsManager::ParamsBase(const std::string& placementName, const std::string& itemName,
                                      AdMediation mediation) {
    const ::UserData* user = UserData();
    // These are the totals of the user record, while in_session counts the successes of this
    // session only. With 12 interstitials and 5 rewarded ads, total is 17.
    const int64_t inter = user->TotalAdInterstitial();
    const int64_t reward = user->TotalAdRewarded();
    return {
        {"internet", InternetStatus()},
        {"in_session", std::to_string(totalSuccess)},
        {"session", std::to_string(user->Session())},
        {"ad_interstitial", std::to_string(inter)},
        {"ad_rewarded", std::to_string(reward)},
        {"ad_platform", std::string(AdMediationName(mediation))},
        {"placement", Lower(placementName)},
        {"item", Lower(itemName)},
        {"total", std::to_string(inter + reward)},
    };
}

void AdsManager::LogEvent(const std::string& eventName, const FirebaseParams* eventParams) {
    if (eventParams)
        FirebaseManager::LogEvent(eventName, *eventParams);
    else
        FirebaseManager::LogEvent(eventName, ParamsBase("default", "default", AdMediation::NONE));
}

void AdsManager::LogEvent(AdType adType, AdEvent adEvent, const FirebaseParams& eventParams) {
    // The name is built from both enum names, so AdType::Reward gives the prefix ad_reward_.
    // Changing what AdTypeName or AdEventName returns therefore changes the event names in
    // analytics.
    FirebaseManager::LogEvent("ad_" + Lower(AdTypeName(adType)) + "_" + Lower(AdEventName(adEvent)),
                              eventParams);
}

std::string AdsManager::RegexString(const std::string& value) {
    std::string out;
    out.reserve(value.size() + 8);
    auto isWord = [](unsigned char c) { return std::isalnum(c) || c == '_'; };
    for (size_t i = 0; i < value.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(value[i]);
        // An underscore goes before a capital only if the preceding character is a letter, digit
        // or underscore: ironSource becomes iron_source, USD becomes u_s_d, and Ad Unit becomes ad
        // unit with no underscore added.
        if (c >= 'A' && c <= 'Z' && i > 0 && isWord(static_cast<unsigned char>(value[i - 1]))) out += '_';
        out += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    }
    // The dotless i (U+0131) a Turkish locale lower-cases to.
    for (size_t at = out.find("\xC4\xB1"); at != std::string::npos; at = out.find("\xC4\xB1", at))
        out.replace(at, 2, "i");
    return out;
}

void AdsManager::LogImpressionData(AdMediation mediation, const AdSdk::ImpressionData* data,
                                   const std::string&) {
    try {
        std::string adUnit, adNetwork, instanceName, country;
        double revenue = 0, lifetime = 0;
        // Null data is accepted and reported as empty names with zero revenue.
        if (data) {
            adUnit = data->adUnit;
            adNetwork = data->adNetwork;
            instanceName = data->instanceName;
            country = data->country;
            revenue = data->revenue.value_or(0);
            lifetime = data->lifetimeRevenue.value_or(0);
        }
        // Impressions that arrive before Firebase is initialized are not queued; they appear only
        // in the log line at the end.
        if (FirebaseManager::AnalyticStatus == FirebaseStatus::Initialized) {
            const FirebaseParams params{
                {"is_connected", RegexString(InternetStatus())},
                {"ad_platform", RegexString(AdMediationName(mediation))},
                {"ad_source", RegexString(adNetwork)},
                {"ad_unit_name", RegexString(adUnit)},
                {"ad_format", RegexString(instanceName)},
                {"value", ToString(revenue, "0.#########")},
                {"currency", "USD"},
                {"country", country},
                {"lifetime_revenue", ToString(lifetime, "0.#########")},
            };
            FirebaseManager::LogEvent("ad_impression", params);
            FirebaseManager::LogEvent("paid_ad_impression", params);
        }
        Log::Info(std::string("--------> ") + "ad_impression " + AdMediationName(mediation) + " " +
                  adNetwork + " " + adUnit + " " + instanceName + " " + ToString(revenue, "#0.00000") + " " +
                  "USD");
    } catch (const std::exception& e) {
        Log::Exception(e);
    }
}

// ---- pause under an ad ----

void AdsManager::PauseApp(bool pause) {
    // The time scale is set outright and pauses are not counted, so one PauseApp(false) resumes
    // the game however many pauses came before it. A caller should release only a pause that an ad
    // has set.
    if (pause) {
        SetVolumeFade(0, 0.25f);
        Time::timeScale(0);
    } else {
        Time::timeScale(1);
        SetVolumeFade(1, 1);
    }
}

void AdsManager::SetVolumeFade(float endValue, float duration) {
    // A fade still running is ended first; otherwise the 0.25-second fade to silence and the
    // one-second fade back could both write the volume.
    Tween::Kill(kVolumeFadeId);
    // The fade has to run apart from the time scale, which PauseApp sets to 0 right after starting
    // it.
    Tween::To([] { return Audio::GlobalVolume(); }, [](float v) { Audio::SetGlobalVolume(v); }, endValue,
              duration)
        ->SetId(kVolumeFadeId)
        ->SetUpdate(true);
}

void AdsManager::OnBackFromStore() {
    // AdsBase::BaseClose posts this event when the click flag is set. With that flag
    // IsTimeToShowAdOpen passes unless ads are removed, so the interval plays no part here, and
    // the outcome is written to the log.
    if (!DataManager::adInterOrRewardClicked) return;
    const bool isTime = IsTimeToShowAdOpen();
    Log::Info(std::string("Check back in OnBackFromStore: True IsTimeToShowAOA: ") + TrueFalse(isTime));
    if (!isTime) return;
    const float wait = GameConfig()->timeToWaitOpenAd();
    Log::Info("Check back in OnBackFromStore: " + ToString(wait, "0.##"));
    if (wait > 0) Log::Info("Check back in OnBackFromStore: show ads");
}

// ---- test controls ----

void AdsManager::TestInterstitial() {
    // Moves the last ad 180 seconds back, so the request passes a configured wait of up to 180
    // without forceToShow and still goes through the normal checks.
    lastTimeShowAd(SystemClock::Now().AddSeconds(-180));
    ShowInterstitial(
        [](AdEvent e, AdType) { Log::Warning(std::string("Test Interstitial: ") + AdEventName(e)); },
        "default", "default", false);
}

void AdsManager::TestVideoReward() {
    lastTimeShowAd(SystemClock::Now().AddSeconds(-60));
    ShowVideoReward(
        [](AdEvent e, AdType) { Log::Warning(std::string("Test VideoReward: ") + AdEventName(e)); },
        "default", "default");
}

// ---- banners ----

void AdsManager::InitBanner(::BannerPos bannerPos) {
    // Banners follow the useBanner setting and not DefaultMediation, so they can come from a
    // different network than the full-screen ads. Show, hide and destroy choose the same way.
    switch (Settings().useBanner) {
    case AdMediation::IRON:
        IronHelper::InitBanner(bannerPos);
        break;
    case AdMediation::MAX:
        MaxHelper::InitBanner(bannerPos);
        break;
    case AdMediation::ADMOD:
        AdmobHelper::InitBanner(bannerPos);
        break;
    default:
        break;
    }
}

void AdsManager::ShowBanner() {
    // No banner before the player has answered the consent popup (a full-screen ad asks).
    if (UIGDPRConsent::NeedsAsking()) return;
    // A call refused for consent is not remembered; AdsBannerFollower asks again once the answer
    // is stored.
    switch (Settings().useBanner) {
    case AdMediation::IRON:
        IronHelper::ShowBanner();
        break;
    case AdMediation::MAX:
        MaxHelper::ShowBanner();
        break;
    case AdMediation::ADMOD:
        AdmobHelper::ShowBanner();
        break;
    default:
        break;
    }
}

void AdsManager::HideBanner() {
    switch (Settings().useBanner) {
    case AdMediation::IRON:
        IronHelper::HideBanner();
        break;
    case AdMediation::MAX:
        MaxHelper::HideBanner();
        break;
    case AdMediation::ADMOD:
        AdmobHelper::HideBanner();
        break;
    default:
        break;
    }
}

void AdsManager::DestroyBanner() {
    // UpdateBannerArea calls this on each refresh while ads are off, so the adapters have to
    // accept repeated calls.
    switch (Settings().useBanner) {
    case AdMediation::IRON:
        IronHelper::DestroyBanner();
        break;
    case AdMediation::MAX:
        MaxHelper::DestroyBanner();
        break;
    case AdMediation::ADMOD:
        AdmobHelper::DestroyBanner();
        break;
    default:
        break;
    }
}

void AdsManager::ShowBannerMediumRectangle(const std::string& placement, Vector2 position) {
    AdmobHelper::ShowBannerMediumRectangle(placement, position);
}

void AdsManager::HideBannerMediumRectangle() {
    AdmobHelper::HideBannerMediumRectangle();
}

void AdsManager::UpdateBannerArea() {
    AdsManager* self = instance.get();
    if (!self || Settings().useBanner == AdMediation::NONE) return;
    const bool showAds = !IsNotShowAds();
    // The loop runs over a copy because SetActive can run component code that adds to or removes
    // from All, which would invalidate the iteration.
    for (const Ref<AdsBannerObj>& obj : std::vector<Ref<AdsBannerObj>>(AdsBannerObj::All))
        if (AdsBannerObj* o = obj.get()) o->SetActive(showAds);
    // Looked up on a refresh while it is still unset, so a root that appears after the manager is
    // picked up later.
    if (!self->parentTransform) self->parentTransform = UIAnimManager::RootRectTransform;
    if (RectTransform* parent = self->parentTransform.get()) {
        const float height = parent->rect().height;
        // A parent without a height is skipped, which avoids dividing by zero; the areas keep
        // their anchors until a later refresh.
        if (height > 0) {
            // A bannerHeight of 120 on a parent 1920 high gives 0.0625, the share of the height
            // that the areas give up.
            const float anchor = self->bannerHeight / height;
            for (const Ref<AdsBannerArea>& area : std::vector<Ref<AdsBannerArea>>(AdsBannerAreaList))
                if (AdsBannerArea* a = area.get())
                    a->SetArea(anchor, showAds ? BannerPos() : ::BannerPos::NONE);
        }
    }
    if (!showAds) DestroyBanner();
}
