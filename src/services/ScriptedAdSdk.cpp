/*
 * Plays the part of an ad network: it records the calls made to it and feeds scripted
 * notifications back to the registered listeners. Notifications and init completions share one
 * queue, which a single pump routine empties in order from the frame loop. Deliver turns a unit's
 * notification into a change of its ready flag, where it has one, and a listener call. The pump
 * keeps a raw pointer to the object and checks the life token before using it.
 */
#include "services/ScriptedAdSdk.h"

#include <algorithm>

#include "engine/routine/RoutineScheduler.h"
#include "engine/routine/Wait.h"

namespace {

AdSdk::AdInfo InfoFor(AdSdk::Unit unit) {
    switch (unit) {
    case AdSdk::Unit::RewardedVideo:
        return {"scripted", "rewarded_video", "scripted_rewarded"};
    case AdSdk::Unit::Interstitial:
        return {"scripted", "interstitial", "scripted_interstitial"};
    case AdSdk::Unit::Banner:
        return {"scripted", "banner", "scripted_banner"};
    }
    return {};
}

} // namespace

ScriptedAdSdk::ScriptedAdSdk() = default;

ScriptedAdSdk::~ScriptedAdSdk() {
    // The pump routine ends with this life token.
    life_.reset();
}

int ScriptedAdSdk::Count(const std::string& call) const {
    // The whole recorded text must match: "ShowRewarded" does not count "ShowRewarded Revival".
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

ScriptedAdSdk& ScriptedAdSdk::Then(AdSdk::Unit unit, Note note, double delay, AdSdk::Error error) {
    // The raw `this` holds because the pump checks the life token before it runs a step.
    Push(delay, [this, unit, note, error] { Deliver(unit, note, error); });
    return *this;
}

ScriptedAdSdk& ScriptedAdSdk::ThenImpression(AdSdk::ImpressionData data, double delay) {
    // The listener is looked up on delivery, so one set after scripting is still reached.
    Push(delay, [this, data] {
        if (impression_) impression_(data);
    });
    return *this;
}

void ScriptedAdSdk::Init(const std::string& appKey, const std::vector<AdSdk::Unit>& units,
                         std::function<void()> onDone) {
    calls.push_back("Init " + appKey + " " + std::to_string(units.size()));
    // The completion joins the end of the queue, behind steps scripted earlier. With
    // initDoneAtOnce off it is dropped, and Init never completes.
    if (initDoneAtOnce && onDone) Push(0, std::move(onDone));
}

void ScriptedAdSdk::InitAdQuality(const std::string& appKey,
                                  std::function<void(bool, const std::string&)> onDone) {
    calls.push_back("InitAdQuality " + appKey);
    if (onDone) Push(0, [onDone] { onDone(true, "scripted"); });
}

void ScriptedAdSdk::ShowRewarded(const std::string& placement) {
    calls.push_back("ShowRewarded " + placement);
    // Kept for a later ShowSucceeded, which reports the placement of the latest show.
    rewardedPlacement_ = placement;
    rewardedReady = false;
}

void ScriptedAdSdk::ShowInterstitial(const std::string& placement) {
    calls.push_back("ShowInterstitial " + placement);
    interPlacement_ = placement;
    interstitialReady = false;
}

void ScriptedAdSdk::LoadBanner(AdSdk::BannerPosition position) {
    calls.push_back(position == AdSdk::BannerPosition::Top ? "LoadBanner Top" : "LoadBanner Bottom");
}

void ScriptedAdSdk::Deliver(AdSdk::Unit unit, Note note, const AdSdk::Error& error) {
    const AdSdk::AdInfo info = InfoFor(unit);
    // Banners know two notes, loaded and load failed; others sent to them are ignored.
    if (unit == AdSdk::Unit::Banner) {
        if (note == Note::BannerLoaded && banner_.onLoaded) banner_.onLoaded(info);
        if (note == Note::BannerLoadFailed && banner_.onLoadFailed) banner_.onLoadFailed(error);
        return;
    }
    const bool rewarded = unit == AdSdk::Unit::RewardedVideo;
    AdSdk::FormatListener& l = rewarded ? rewarded_ : inter_;
    switch (note) {
    // The flag changes before the listener runs, so a listener that asks for readiness sees the
    // new state.
    case Note::Ready:
        (rewarded ? rewardedReady : interstitialReady) = true;
        if (l.onReady) l.onReady(info);
        break;
    case Note::LoadFailed:
        (rewarded ? rewardedReady : interstitialReady) = false;
        if (l.onLoadFailed) l.onLoadFailed(error);
        break;
    case Note::Opened:
        if (l.onOpened) l.onOpened(info);
        break;
    case Note::ShowSucceeded:
        if (l.onShowSucceeded) l.onShowSucceeded(rewarded ? rewardedPlacement_ : interPlacement_, info);
        break;
    case Note::ShowFailed:
        if (l.onShowFailed) l.onShowFailed(error, info);
        break;
    case Note::Closed:
        if (l.onClosed) l.onClosed(info);
        break;
    case Note::Clicked:
        if (l.onClicked) l.onClicked(info);
        break;
    // Banner notes scripted for a video unit end here without effect.
    default:
        break;
    }
}

void ScriptedAdSdk::Push(double delay, std::function<void()> deliver) {
    queue_.push_back({delay, std::move(deliver)});
    StartPump();
}

void ScriptedAdSdk::StartPump() {
    // One pump serves the whole queue, so delays add up: steps with 1, 0 and 2 arrive after one
    // second, a frame later, and two seconds after that.
    if (pumping_) return;
    pumping_ = true;
    // The pointer and token are parameters, not captures: parameters are copied into the
    // coroutine's frame, while captures would vanish with this lambda when StartPump returns.
    auto pump = [](ScriptedAdSdk* self, std::weak_ptr<int> life) -> Routine {
        while (true) {
            if (life.expired() || self->queue_.empty()) break;
            const double delay = self->queue_.front().delay;
            if (delay > 0)
                co_await Wait::SecondsRealtime(delay);
            else
                co_await Wait::NextFrame();
            // The object may have been destroyed during the wait, so the token is tested before
            // `self` is touched.
            if (life.expired()) co_return;
            if (self->queue_.empty()) break;
            // The step leaves the queue before it runs, so its callback may push more steps; this
            // loop then picks them up.
            Step step = std::move(self->queue_.front());
            self->queue_.pop_front();
            if (step.deliver) step.deliver();
        }
        // Lets the next Push start a new pump once the queue has run dry.
        if (!life.expired()) self->pumping_ = false;
    };
    RoutineOwner owner{this, life_, "ScriptedAdSdk"};
    // A 0 from Start is taken as not started; clearing the flag lets the next Push try again.
    if (RoutineScheduler::Current().Start(owner, pump(this, life_)) == 0) pumping_ = false;
}
