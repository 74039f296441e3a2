/*
 * Carries one full-screen ad from request to result for an adapter class. BaseShow pauses the app,
 * stores the caller's callback and marks the format as ShowStart; the virtual hooks then lead to
 * BaseSuccess, BaseClose, BaseShowFailed or BaseLoadFailed, which between them release the pause,
 * answer through Report and load the next ad. Interstitial and rewarded ads run the same code on
 * separate fields picked by AdType. Statuses go to AdsManager::SetStatus, and placement names must
 * be set before BaseShow because the status carries them.
 */
#pragma once
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "engine/routine/Routine.h"
#include "engine/routine/Wait.h"
#include "engine/scene/Component.h"
#include "game/ads/AdsManager.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventPayload.h"
#include "game/data/DataManager.h"
#include "services/AdSdk.h"

// The shape every mediation adapter shares: the show / success / close / click flow, the pending
// result callback of each format, the pause under a full-screen ad and the load retries. T is the
// adapter; each adapter type has its own copy of the static part.
template <class T> class AdsBase : public Component {
  public:
    using AdsCallback = AdsManager::AdsCallback;

    static inline std::string TAG = "[ADS] ";
    static inline std::string interPlacemenetName = "DefaultInterstitial";
    static inline std::string interItemName = "Default";
    static inline bool IsInitInter = false;
    static inline int32_t interCountMax = 3, interCountTry = 0;
    static inline std::string rewardPlacementName = "DefaultRewardedVideo";
    static inline std::string rewardItemName = "Default";
    static inline bool IsInitReward = false;
    static inline int32_t rewardCountMax = 3, rewardCountTry = 0;

    AdMediation mediation = AdMediation::NONE;
    AdsCallback onInterShowSuccess, onRewardShowSuccess;
    // Load stands for no show in progress, ShowStart for a show waiting on its result and
    // ShowSuccess for one that succeeded but has not closed yet. BaseClose and BaseLoadFailed
    // branch on these values.
    AdEvent interEvent = AdEvent::Load, rewardEvent = AdEvent::Load;

    virtual void RewardInit() {}
    virtual void RewardLoad() {}
    virtual void RewardOnReady(bool) { rewardCountTry = 0; }
    virtual void RewardOnLoadFailed(const std::optional<AdSdk::Error>&) { BaseLoadFailed(AdType::Reward); }
    virtual void RewardOnShowFailed(const std::optional<AdSdk::Error>&) { BaseShowFailed(AdType::Reward); }
    virtual void RewardOnClose() { BaseClose(AdType::Reward); }
    virtual void RewardOnClick() { BaseClick(AdType::Reward); }
    virtual void RewardOnShowSuscess(const std::string&) { BaseSuccess(AdType::Reward); }
    virtual void InterInit() {}
    virtual void InterLoad() {}
    virtual void InterOnReady() { interCountTry = 0; }
    virtual void InterOnLoadFailed(const std::optional<AdSdk::Error>&) { BaseLoadFailed(AdType::Inter); }
    virtual void InterOnShowFailed(const std::optional<AdSdk::Error>&) { BaseShowFailed(AdType::Inter); }
    virtual void InterOnShowSuscess() { BaseSuccess(AdType::Inter); }
    virtual void InterOnClose() { BaseClose(AdType::Inter); }
    virtual void InterOnClicked() { BaseClick(AdType::Inter); }

    void RewardShow(AdsCallback status) { BaseShow(AdType::Reward, std::move(status)); }
    void InterShow(AdsCallback status) { BaseShow(AdType::Inter, std::move(status)); }

  protected:
    // A new ads object starts the launch's adapter state afresh.
    static void ResetStatics(const std::string& tag) {
        TAG = tag;
        interPlacemenetName = "DefaultInterstitial";
        interItemName = rewardItemName = "Default";
        rewardPlacementName = "DefaultRewardedVideo";
        IsInitInter = IsInitReward = false;
        interCountMax = rewardCountMax = 3;
        interCountTry = rewardCountTry = 0;
    }

    bool IsReward(AdType type) const { return type == AdType::Reward; }
    // Any type other than Reward falls to the interstitial slot, so banner or app-open types must
    // not be passed to these selectors.
    AdsCallback& Pending(AdType type) { return IsReward(type) ? onRewardShowSuccess : onInterShowSuccess; }
    AdEvent& Progress(AdType type) { return IsReward(type) ? rewardEvent : interEvent; }
    const std::string& Placement(AdType type) const {
        return IsReward(type) ? rewardPlacementName : interPlacemenetName;
    }
    const std::string& Item(AdType type) const { return IsReward(type) ? rewardItemName : interItemName; }
    void SetStatus(AdType type, AdEvent event) {
        AdsManager::SetStatus(type, event, Placement(type), Item(type), mediation);
    }
    void Load(AdType type) {
        if (IsReward(type))
            RewardLoad();
        else
            InterLoad();
    }
    // Hands the pending callback its one result and forgets it.
    void Report(AdType type, AdEvent event) {
        // The slot is emptied before the callback runs. A callback that starts another show can
        // then store its own callback without losing it, and a second Report finds an empty slot,
        // which Answer ignores. The explicit nullptr is needed because a moved-from std::function
        // has no guaranteed state.
        AdsCallback callback = std::move(Pending(type));
        Pending(type) = nullptr;
        AdsManager::Answer(callback, event, type);
    }

    // The retry count goes back to 0 here, so load failures before this show do not use up the
    // retries after it.
    void BaseShow(AdType type, AdsCallback status) {
        AdsManager::PauseApp(true);
        Progress(type) = AdEvent::ShowStart;
        (IsReward(type) ? rewardCountTry : interCountTry) = 0;
        Pending(type) = std::move(status);
        SetStatus(type, AdEvent::ShowStart);
    }

    // The status goes out before the callback, so AdsManager has already raised its totals when
    // the caller hears of the success. The app stays paused until BaseClose.
    void BaseSuccess(AdType type) {
        Progress(type) = AdEvent::ShowSuccess;
        SetStatus(type, AdEvent::ShowSuccess);
        Report(type, AdEvent::ShowSuccess);
        Log::Info(TAG + (IsReward(type) ? "RewardOnShowSuscess" : "InterOnShowSuscess"));
    }

    void BaseClose(AdType type) {
        try {
            const bool reward = IsReward(type);
            Log::Info(TAG + (reward ? "RewardOnClose: " : "InterOnClose ") + AdEventName(Progress(type)));
            AdsManager::PauseApp(false);
            // After BaseSuccess the slot is already empty; this answers only when a success was
            // recorded and its callback is still waiting.
            if (Progress(type) == AdEvent::ShowSuccess && Pending(type)) Report(type, AdEvent::ShowSuccess);
            SetStatus(type, AdEvent::Close);
            Progress(type) = AdEvent::Load;
            if (DataManager::adInterOrRewardClicked) {
                Log::Info(std::string(reward ? "Check back in RewardOnClose Ads Base: reward clicked and set "
                                               "adInterOrRewardClicked to "
                                             : "Check back in InterOnClose AdsBase: inter clicked and set "
                                               "adInterOrRewardClicked to ") +
                          "True");
                // AdsManager::OnBackFromStore listens for this event. The click flag is not
                // cleared here, so later closes post it too.
                if (auto* bus = EventDispatcher::Instance()) bus->PostEvent<EventID::OnBackFromStore>();
            }
            Load(type);
        } catch (const std::exception& e) {
            Log::Exception(e);
            // Covers a throw before the answer was given. If the callback has been answered
            // already, the slot is empty and nothing is sent.
            Report(type, AdEvent::Exception);
        }
    }

    void BaseClick(AdType type) {
        // Stays set for the rest of the launch.
        DataManager::adInterOrRewardClicked = true;
        Log::Info(
            std::string(IsReward(type)
                            ? "check back in RewardOnClick AdsBase and set adInterOrRewardClicked to  "
                            : "check back in InterOnClicked AdsBase and set adInterOrRewardClicked to  ") +
            "True");
    }

    void BaseLoadFailed(AdType type) {
        // Only a show waiting on this format paused the game for an ad; a background load failure
        // leaves a pause the player chose alone.
        if (Progress(type) == AdEvent::ShowStart) {
            AdsManager::PauseApp(false);
            Progress(type) = AdEvent::Load;
        }
        Report(type, AdEvent::LoadNotAvaiable);
        // With the default limit of 3, failures one to three each start a delayed load and the
        // fourth starts none. The base versions of RewardOnReady and InterOnReady set the count
        // back to 0.
        int32_t& tries = IsReward(type) ? rewardCountTry : interCountTry;
        if (tries < (IsReward(type) ? rewardCountMax : interCountMax)) {
            ++tries;
            StartRoutine(RetryLoad(type));
        }
    }

    // The show of a network this build has no SDK for: the placement is kept for the logs and
    // the one answer is ShowFailed (ShowNotAvailable without the adapter object).
    static void AnswerWithoutSdk(AdType type, AdsCallback& onSuccess, const std::string& placementName,
                                 const std::string& itemName) {
        if (!T::instance) {
            Log::Error(TAG + "instance NULL");
            AdsManager::Answer(onSuccess, AdEvent::ShowNotAvailable, type);
            return;
        }
        (type == AdType::Reward ? rewardPlacementName : interPlacemenetName) = placementName;
        (type == AdType::Reward ? rewardItemName : interItemName) = itemName;
        // BaseShow is not involved, so the app is not paused, no status is sent and the callback
        // is not stored.
        AdsManager::Answer(onSuccess, AdEvent::ShowFailed, type);
    }

    // The next ad is loaded at once, without the delay or the count that BaseLoadFailed applies.
    void BaseShowFailed(AdType type) {
        AdsManager::PauseApp(false);
        Report(type, AdEvent::ShowFailed);
        Progress(type) = AdEvent::Load;
        Load(type);
    }

  private:
    // Real time: a retry is not held up while the game stands paused.
    Routine RetryLoad(AdType type) {
        co_await Wait::SecondsRealtime(15);
        Load(type);
    }
};
