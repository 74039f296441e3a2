/*
 * Runs rewarded, interstitial and banner ads through the SDK held in AdSdk::Current(). Init passes
 * the consent choice and app key to the SDK, and the SDK's completion leads to OnSdkInitDone,
 * which installs the listeners and starts the first loads. From then on SDK callbacks arrive at
 * the On handlers, which record statuses, send analytics events and pass failures to the shared
 * Base steps. Show either plays a loaded ad or answers the caller at once and loads again. Awake
 * must run first, since Init, Show and InitBanner find the object through instance.
 */
#include "game/ads/IronHelper.h"

#include <exception>

#include "game/ads/UIGDPRConsent.h"

namespace {

// Cuts spaces, tabs and line breaks from both ends. For a space, a tab, the text key and a
// newline, the first kept index is 2 and the last is 4, giving 4 - 2 + 1 = 3 characters. Text made
// of blanks alone has no first index and returns empty before substr could throw on npos.
std::string Trim(const std::string& text) {
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos) return "";
    return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

} // namespace

// The static fields outlive any one object, so each new helper puts them back to their starting
// values before Init runs. Clearing tryLoadBanner gives the new object its own single banner
// retry.
void IronHelper::Awake() {
    RegisterInstance();
    ResetStatics("IRON ");
    mediation = AdMediation::IRON;
    appKey = "UnSupport";
    BannerIsInit = true;
    bannerPos = ::BannerPos::BOTTOM;
    tryLoadBanner = false;
}

void IronHelper::Init(bool isDebug) {
    IronHelper* self = instance.get();
    if (!self) {
        Log::Error(TAG + "instance NULL");
        return;
    }
    try {
        const AdsSettings& settings = AdsManager::Settings();
        // Desktop builds take the Android key, as every platform but iPhone does.
        appKey = Trim(settings.ironAndroidAppKey);
        // Both formats share one retry limit, 3 unless the settings say otherwise.
        interCountMax = rewardCountMax = settings.autoRetryMax;
        AdSdk::Sdk* sdk = AdSdk::Current();
        // Leaving here does not touch IsInitReward or IsInitInter, so a later Show can still do
        // the setup if an SDK has been installed by then.
        if (!sdk) {
            Log::Warning(TAG + "Init: no ad SDK installed, no ad will fill");
            return;
        }
        if (isDebug) {
            sdk->ValidateIntegration();
            sdk->SetAdaptersDebug(true);
        }
        sdk->SetNetworkTracking(true);
        // The player's GDPR choice goes to the network before anything loads.
        if (UIGDPRConsent::HasChoice()) sdk->SetConsent(UIGDPRConsent::Choice());
        // Installed before Init so that no impression can arrive without a listener. It captures
        // nothing, so the reporting does not depend on this object being alive.
        sdk->SetImpressionListener([](const AdSdk::ImpressionData& data) { ImpressionSuccessEvent(data); });
        std::vector<AdSdk::Unit> units{AdSdk::Unit::RewardedVideo, AdSdk::Unit::Interstitial};
        // The banner unit is requested only when the settings give banners to this adapter.
        // OnSdkInitDone tests the same setting before it calls InitBanner, and the two tests must
        // agree.
        if (settings.useBanner == AdMediation::IRON) units.push_back(AdSdk::Unit::Banner);
        // The SDK may finish after the object is destroyed. The Ref then yields null and the
        // completion does nothing, where a raw pointer would dangle.
        Ref<IronHelper> ref(self);
        sdk->Init(appKey, units, [ref] {
            if (IronHelper* helper = ref.get()) helper->OnSdkInitDone();
        });
        sdk->InitAdQuality(appKey, [](bool ok, const std::string& message) {
            Log::Info(TAG + "InitAdQuality " + TrueFalse(ok) + " " + message);
        });
    } catch (const std::exception& e) {
        Log::Error(TAG + "Init: " + e.what());
        const FirebaseParams params{{"errorDescription", e.what()}, {"mediation", "IRON"}};
        AdsManager::LogEvent("ad_init_exception", &params);
    }
}

// Loading waits for the SDK's own completion instead of starting in Init. InterInit and RewardInit
// ignore a repeat, so it does not matter if a Show has already run one of them.
void IronHelper::OnSdkInitDone() {
    InterInit();
    RewardInit();
    if (AdsManager::Settings().useBanner == AdMediation::IRON) InitBanner(AdsManager::BannerPos());
    AdSdk::Sdk* sdk = AdSdk::Current();
    Log::Info(TAG + "Init done: " + (sdk ? sdk->AdvertiserId() : std::string()));
}

void IronHelper::ImpressionSuccessEvent(const AdSdk::ImpressionData& impressionData) {
    AdsManager::LogImpressionData(AdMediation::IRON, &impressionData);
}

// Needs a live helper as well as a loaded ad, so the answer is false once the object is gone even
// if the SDK still holds an ad.
bool IronHelper::InterIsReady() {
    AdSdk::Sdk* sdk = AdSdk::Current();
    return instance && sdk && sdk->IsInterstitialReady();
}

bool IronHelper::RewardIsReady() {
    AdSdk::Sdk* sdk = AdSdk::Current();
    return instance && sdk && sdk->IsRewardedReady();
}

// Builds the event name from the format and the step, so the step ready gives a name that starts
// with ad_ and ends in _ready. The network that filled the ad is added to the base parameters.
void IronHelper::SendAdEvent(AdType type, const std::string& what, const AdSdk::AdInfo& info) {
    FirebaseParams params = AdsManager::ParamsBase(Placement(type), Item(type), mediation);
    params.emplace_back("ad_network", info.adNetwork);
    AdsManager::LogEvent("ad_" + std::string(AdTypeName(type)) + "_" + what, &params);
}

// Installs the rewarded listener and starts the first load, at most once while IsInitReward stays
// set. Without an SDK the flag is left false, so the next call tries again.
void IronHelper::RewardInit() {
    if (IsInitReward) return;
    AdSdk::Sdk* sdk = AdSdk::Current();
    if (!sdk) return;
    Ref<IronHelper> ref(this);
    // Wraps a handler so that it first resolves the Ref and is skipped when the helper no longer
    // exists. The generic argument list lets one wrapper fit the differing signatures of the
    // listener's callbacks.
    auto on = [ref](auto action) {
        return [ref, action](auto&&... args) {
            if (IronHelper* self = ref.get()) action(*self, args...);
        };
    };
    AdSdk::FormatListener l;
    l.onReady = on([](IronHelper& s, const AdSdk::AdInfo& info) {
        s.RewardOnReady(true);
        s.SendAdEvent(AdType::Reward, "ready", info);
    });
    l.onLoadFailed = on([](IronHelper& s, const AdSdk::Error& e) { s.RewardOnLoadFailed(e); });
    l.onShowSucceeded = on([](IronHelper& s, const std::string& placement, const AdSdk::AdInfo&) {
        s.RewardOnShowSuscess(placement);
    });
    l.onShowFailed =
        on([](IronHelper& s, const AdSdk::Error& e, const AdSdk::AdInfo&) { s.RewardOnShowFailed(e); });
    l.onClosed = on([](IronHelper& s, const AdSdk::AdInfo&) { s.RewardOnClose(); });
    l.onOpened =
        on([](IronHelper& s, const AdSdk::AdInfo& info) { s.SendAdEvent(AdType::Reward, "open", info); });
    l.onClicked = on([](IronHelper& s, const AdSdk::AdInfo&) { s.RewardOnClick(); });
    // The listener goes in before RewardLoad, so the answer to the first load finds its handler
    // even if it comes from inside the call.
    sdk->SetRewardedListener(std::move(l));
    IsInitReward = true;
    Log::Info(TAG + "InitVideoRewarded ");
    RewardLoad();
}

// Follows the same steps as RewardInit but with its own flag, so either format can be set up
// without the other.
void IronHelper::InterInit() {
    if (IsInitInter) return;
    AdSdk::Sdk* sdk = AdSdk::Current();
    if (!sdk) return;
    Ref<IronHelper> ref(this);
    auto on = [ref](auto action) {
        return [ref, action](auto&&... args) {
            if (IronHelper* self = ref.get()) action(*self, args...);
        };
    };
    AdSdk::FormatListener l;
    l.onReady = on([](IronHelper& s, const AdSdk::AdInfo& info) {
        s.InterOnReady();
        s.SendAdEvent(AdType::Inter, "ready", info);
    });
    l.onLoadFailed = on([](IronHelper& s, const AdSdk::Error& e) { s.InterOnLoadFailed(e); });
    l.onShowSucceeded =
        on([](IronHelper& s, const std::string&, const AdSdk::AdInfo&) { s.InterOnShowSuscess(); });
    l.onShowFailed =
        on([](IronHelper& s, const AdSdk::Error& e, const AdSdk::AdInfo&) { s.InterOnShowFailed(e); });
    l.onClosed = on([](IronHelper& s, const AdSdk::AdInfo&) { s.InterOnClose(); });
    l.onOpened =
        on([](IronHelper& s, const AdSdk::AdInfo& info) { s.SendAdEvent(AdType::Inter, "open", info); });
    l.onClicked = on([](IronHelper& s, const AdSdk::AdInfo&) { s.InterOnClicked(); });
    sdk->SetInterstitialListener(std::move(l));
    IsInitInter = true;
    Log::Info(TAG + "InitInterstitial ");
    InterLoad();
}

// Asks for a new ad only when none is loaded. The Load status is set before the request, so it
// cannot overwrite a status set by a callback from inside LoadRewarded.
void IronHelper::RewardLoad() {
    AdSdk::Sdk* sdk = AdSdk::Current();
    if (!sdk || sdk->IsRewardedReady()) return;
    SetStatus(AdType::Reward, AdEvent::Load);
    sdk->LoadRewarded();
}

void IronHelper::InterLoad() {
    AdSdk::Sdk* sdk = AdSdk::Current();
    if (!sdk || sdk->IsInterstitialReady()) return;
    SetStatus(AdType::Inter, AdEvent::Load);
    sdk->LoadInterstitial();
}

void IronHelper::RewardOnReady(bool avaiable) {
    rewardCountTry = 0;
    Log::Info(TAG + " RewardOnReady " + TrueFalse(avaiable));
}

// A loaded ad ends the run of failures, so the try count goes back to zero and the next failure
// counts from the start.
void IronHelper::InterOnReady() {
    SetStatus(AdType::Inter, AdEvent::LoadAvaiable);
    interCountTry = 0;
}

// An absent error, as passed by the catch block in Show, gives the base parameters alone. A real
// one adds its code, its description and its full text.
FirebaseParams IronHelper::ErrorParams(AdType type, const std::optional<AdSdk::Error>& error) {
    FirebaseParams params = AdsManager::ParamsBase(Placement(type), Item(type), mediation);
    if (error) {
        params.emplace_back("errorCode", std::to_string(error->code));
        params.emplace_back("errorDescription", error->description);
        params.emplace_back("error", error->ToString());
    }
    return params;
}

void IronHelper::RewardOnLoadFailed(const std::optional<AdSdk::Error>& error) {
    BaseLoadFailed(AdType::Reward);
    FirebaseParams params = ErrorParams(AdType::Reward, error);
    if (error)
        Log::Error(TAG + "RewardOnLoadFailed Error: " + std::to_string(error->code) + " " +
                   error->description + " re-trying in 15 seconds " + std::to_string(rewardCountTry) + "/" +
                   std::to_string(rewardCountMax));
    AdsManager::LogEvent(AdType::Reward, AdEvent::LoadNotAvaiable, params);
}

void IronHelper::InterOnLoadFailed(const std::optional<AdSdk::Error>& error) {
    // The try count printed below is the one held before BaseLoadFailed runs; the rewarded handler
    // prints the one held after it.
    FirebaseParams params = ErrorParams(AdType::Inter, error);
    if (error)
        Log::Error(TAG + "InterOnLoadFailed Error: " + std::to_string(error->code) + " " +
                   error->description + " re-trying in 15 seconds " + std::to_string(interCountTry) + "/" +
                   std::to_string(interCountMax));
    AdsManager::LogEvent(AdType::Inter, AdEvent::LoadNotAvaiable, params);
    BaseLoadFailed(AdType::Inter);
}

void IronHelper::RewardOnShowFailed(const std::optional<AdSdk::Error>& error) {
    FirebaseParams params = ErrorParams(AdType::Reward, error);
    if (error) Log::Error(TAG + "RewardOnShowFailed Error: " + error->ToString());
    // Separates a lost connection from other failures. With no error object the test stops early
    // and picks ShowFailed. The analytics event that follows is ShowFailed in both cases.
    Report(AdType::Reward,
           error && error->code == AdSdk::kNoInternetCode ? AdEvent::ShowNoInternet : AdEvent::ShowFailed);
    AdsManager::LogEvent(AdType::Reward, AdEvent::ShowFailed, params);
    BaseShowFailed(AdType::Reward);
}

void IronHelper::InterOnShowFailed(const std::optional<AdSdk::Error>& error) {
    FirebaseParams params = ErrorParams(AdType::Inter, error);
    Log::Error(TAG + "InterOnShowFailed Error: " + (error ? error->ToString() : std::string()));
    AdsManager::LogEvent("ad_" + std::string(AdTypeName(AdType::Inter)) + "show_error", &params);
    BaseShowFailed(AdType::Inter);
}

void IronHelper::ShowRewarded(AdsCallback onSuccess, const std::string& placementName,
                              const std::string& itemName) {
    Show(AdType::Reward, std::move(onSuccess), placementName, itemName);
}

void IronHelper::ShowInterstitial(AdsCallback onSuccess, const std::string& placementName,
                                  const std::string& itemName) {
    Show(AdType::Inter, std::move(onSuccess), placementName, itemName);
}

// Both formats show alike: the network's own show when loaded, else one answer and a new load.
void IronHelper::Show(AdType type, AdsCallback onSuccess, const std::string& placementName,
                      const std::string& itemName) {
    IronHelper* self = instance.get();
    if (!self) {
        Log::Error(TAG + "instance NULL");
        // The callback is answered even when no object exists, so the caller is not left waiting.
        AdsManager::Answer(onSuccess, AdEvent::ShowNotAvailable, type);
        return;
    }
    const bool reward = type == AdType::Reward;
    const std::string what = reward ? "ShowRewarded" : "ShowInterstitial";
    try {
        if (reward) {
            self->RewardInit();
            // The listener callbacks do not carry the item name, so both names are stored before
            // the ad shows.
            rewardPlacementName = placementName;
            rewardItemName = itemName;
        } else {
            self->InterInit();
            interPlacemenetName = placementName;
            interItemName = itemName;
        }
        AdSdk::Sdk* sdk = AdSdk::Current();
        if (sdk && (reward ? sdk->IsRewardedReady() : sdk->IsInterstitialReady())) {
            Log::Info(TAG + what + " -> Ready");
            // BaseShow takes over the callback before the SDK is asked to show, because the SDK
            // may call back from inside that request. After this line onSuccess is moved from and
            // must not be used again.
            self->BaseShow(type, std::move(onSuccess));
            if (reward)
                sdk->ShowRewarded(placementName);
            else
                sdk->ShowInterstitial(placementName);
            return;
        }
        // No ad is loaded at this point, so the connection alone decides the answer: online gives
        // ShowNotAvailable, offline gives ShowNoInternet.
        const AdEvent answer =
            AdsManager::IsConnected() ? AdEvent::ShowNotAvailable : AdEvent::ShowNoInternet;
        Log::Error(TAG + what +
                   (answer == AdEvent::ShowNotAvailable ? " -> NotAvailable" : " -> NotInternet"));
        self->SetStatus(type, answer);
        AdsManager::Answer(onSuccess, answer, type);
        (reward ? rewardCountTry : interCountTry) = 0;
        // Runs after the try count is set to zero, so this load begins a new count whatever
        // failures came before.
        self->Load(type);
    } catch (const std::exception& e) {
        Log::Exception(e);
        // An exception ends as a failed show without an error object, so the usual failure steps
        // of the format still run.
        if (reward)
            self->RewardOnShowFailed(std::nullopt);
        else
            self->InterOnShowFailed(std::nullopt);
    }
}

void IronHelper::InitBanner(::BannerPos pos) {
    IronHelper* self = instance.get();
    if (!self) return;
    Log::Info(TAG + "InitBanner " + std::to_string(static_cast<int>(pos)) +
              " IsNotShowAds: " + TrueFalse(AdsManager::IsNotShowAds()));
    if (AdsManager::IsNotShowAds()) return;
    AdSdk::Sdk* sdk = AdSdk::Current();
    if (!sdk) return;
    // LoadBanner takes no argument and reads this field, so it is set before the first load and
    // serves the retry as well.
    bannerPos = pos;
    Ref<IronHelper> ref(self);
    AdSdk::BannerListener l;
    l.onLoaded = [ref](const AdSdk::AdInfo&) {
        if (!ref) return;
        // Held back until the consent popup has its answer.
        if (AdSdk::Sdk* s = AdSdk::Current(); s && !UIGDPRConsent::NeedsAsking()) s->DisplayBanner();
        AdsManager::SetStatus(AdType::Banner, AdEvent::ShowSuccess, "default", "default", AdMediation::IRON);
    };
    l.onLoadFailed = [ref](const AdSdk::Error&) {
        if (!ref) return;
        AdsManager::SetStatus(AdType::Banner, AdEvent::LoadNotAvaiable, "default", "default",
                              AdMediation::IRON);
        // One more try per launch.
        if (!tryLoadBanner) {
            // Set before loading, since a failure reported from inside LoadBanner would come back
            // to this handler and load again without end. The first failure finds the flag false
            // and retries; a second finds it true and only changes the status.
            tryLoadBanner = true;
            LoadBanner();
        }
    };
    sdk->SetBannerListener(std::move(l));
    BannerIsInit = true;
    LoadBanner();
}

void IronHelper::LoadBanner() {
    AdsManager::SetStatus(AdType::Banner, AdEvent::Load, "default", "default", AdMediation::IRON);
    AdSdk::Sdk* sdk = AdSdk::Current();
    if (!sdk) return;
    // A position other than BOTTOM or TOP sends no request.
    if (bannerPos == ::BannerPos::BOTTOM) sdk->LoadBanner(AdSdk::BannerPosition::Bottom);
    if (bannerPos == ::BannerPos::TOP) sdk->LoadBanner(AdSdk::BannerPosition::Top);
}

void IronHelper::ShowBanner() {
    if (AdSdk::Sdk* sdk = AdSdk::Current()) sdk->DisplayBanner();
}

void IronHelper::HideBanner() {
    if (AdSdk::Sdk* sdk = AdSdk::Current()) sdk->HideBanner();
}

void IronHelper::DestroyBanner() {
    if (!BannerIsInit) return;
    if (AdSdk::Sdk* sdk = AdSdk::Current()) {
        // The empty listener replaces the old one first, so nothing the SDK reports while it
        // destroys the banner reaches the handlers set by InitBanner.
        sdk->SetBannerListener({});
        sdk->DestroyBanner();
    }
}

void IronHelper::OnApplicationPaused(bool paused) {
    if (AdSdk::Sdk* sdk = AdSdk::Current()) sdk->OnApplicationPause(paused);
}
