/*
 * Serves built-in promotional cards through the ad SDK interface, with timers in place of real
 * loading. A load takes a format from Empty to Loading, Tick counts it down and makes it Ready or
 * Empty again, and a show uses the Ready ad up and puts one card in show_. Outcomes reach the
 * listeners through pending_, which Tick works off last, so no listener runs inside the call that
 * caused its event. The ticker made by EnsureTicker drives all this, and Init must have taken
 * effect before a load or show is accepted.
 */
#include "services/HouseAdNetwork.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/NetworkInterfaces.h"
#include "engine/scene/Component.h"
#include "engine/time/Time.h"
#include "services/house/HouseAdCard.h"

using AdSdk::Unit;

namespace {
// The names go into the AdInfo handed to listeners as well as into the log, so a changed string
// changes what they receive.
const char* UnitName(Unit unit) {
    switch (unit) {
    case Unit::RewardedVideo:
        return "rewarded_video";
    case Unit::Interstitial:
        return "interstitial";
    case Unit::Banner:
        return "banner";
    }
    return "unknown";
}

// Drives the network from the frame loop, which keeps running under an ad at time scale 0.
class HouseAdTicker : public Component {
  public:
    // Cleared by the network's destructor; an Update after that does nothing.
    HouseAdNetwork* network = nullptr;
    void Update() override {
        if (network) network->Tick(Time::unscaledDeltaTime());
    }
};

AdSdk::Error NoInternet() {
    return {AdSdk::kNoInternetCode, "No internet connection"};
}
} // namespace

// A full-screen card from StartShow to FinishShow. It keeps its own copy of the ad's info, because
// its format can be loaded again, with another promo, while the card is still up.
struct HouseAdNetwork::Show {
    Unit unit;
    std::string placement;
    AdSdk::AdInfo info;
    // Unscaled seconds counted so far. Time with the app paused is left out, and on a rewarded
    // card also time under the give-up question.
    double elapsed = 0;
    bool rewardGranted = false;
    std::unique_ptr<HouseAd::CardView> view;
};

// The banner from LoadBanner on; a null banner_ stands for none, so State::Empty is not used here.
// The view stays null while the load runs, and until then showing and hiding only change
// `visible`.
struct HouseAdNetwork::Banner {
    State state = State::Loading;
    double loadLeft = 0;
    bool top = false;
    bool visible = true;
    // Keeps hiding and showing the same banner from counting a second impression.
    bool impressed = false;
    size_t promo = 0;
    std::unique_ptr<HouseAd::BannerView> view;
};

// The generator is seeded from settings_, since the parameter has been moved out by then;
// settings_ must stay declared before random_. The given fill rate goes through the setter to be
// clamped.
HouseAdNetwork::HouseAdNetwork(HouseAdSettings settings)
    : settings_(std::move(settings)), random_(settings_.seed) {
    SetFillRate(settings_.fillRate);
}

HouseAdNetwork::~HouseAdNetwork() {
    *alive_ = false;
    // The views go first, as their buttons call back into this object.
    show_.reset();
    banner_.reset();
    if (GameObject* ticker = ticker_.get()) {
        if (auto* t = ticker->GetComponent<HouseAdTicker>()) t->network = nullptr;
        Destroy(ticker);
    }
}

// Runs ahead of every load, show and post. With no engine it does nothing, and posted actions wait
// in pending_ until a later call finds one. That first ticker leaves them queued, because
// tickerGeneration_ is still empty and the clearing below is skipped.
void HouseAdNetwork::EnsureTicker() {
    Engine* engine = Engine::Current();
    if (!engine) return;
    if (ticker_ && tickerGeneration_ == engine->generation()) return;
    if (tickerGeneration_ && *tickerGeneration_ != engine->generation()) {
        // A new runtime: what was on screen or on its way belonged to the one before.
        show_.reset();
        banner_.reset();
        pending_.clear();
    }
    GameObject* obj = GameObject::Create("HouseAdNetwork");
    DontDestroyOnLoad(obj);
    obj->AddComponent<HouseAdTicker>()->network = this;
    ticker_ = obj;
    tickerGeneration_ = engine->generation();
}

// The ticker comes first: in a new runtime EnsureTicker clears pending_ and would take this action
// with it if it were queued already. The frame number makes the action wait: one posted in frame
// 10 goes out in the Tick of frame 11 at the earliest.
void HouseAdNetwork::Post(std::function<void()> action) {
    EnsureTicker();
    pending_.push_back({Time::frameCount(), std::move(action)});
}

// A supplied check replaces the built-in one altogether, the offline switch included.
bool HouseAdNetwork::Online() const {
    if (settings_.online) return settings_.online();
    return !Application::offline() && AnyNetworkInterfaceUp();
}

// Both halves matter: Init fills units_ at once, but started_ is set only when its posted action
// runs. A load in the same frame as the first Init therefore fails with kNotStartedCode.
bool HouseAdNetwork::Started(Unit unit) const {
    return started_ && std::find(units_.begin(), units_.end(), unit) != units_.end();
}

AdSdk::AdInfo HouseAdNetwork::Info(Unit unit, size_t promo) const {
    return {kNetworkName, UnitName(unit), HouseAd::Promos()[promo % HouseAd::Promos().size()].name};
}

// One counter serves all three units and moves only when a load fills. With three promotions, a
// rewarded load, a banner and an interstitial get 0, 1 and 2, and the next load gets 0 again. The
// list must not be empty, or the remainder would divide by zero.
size_t HouseAdNetwork::NextPromo() {
    // The promotions take turns, so a player sees each of them.
    return nextPromo_++ % HouseAd::Promos().size();
}

// For the two full-screen units only: Unit::Banner would be given the interstitial's format.
HouseAdNetwork::Format& HouseAdNetwork::Of(Unit unit) {
    return unit == Unit::RewardedVideo ? rewarded_ : interstitial_;
}

// --- start-up and listeners ---

void HouseAdNetwork::Init(const std::string& appKey, const std::vector<Unit>& units,
                          std::function<void()> onDone) {
    // A second Init adds to the list instead of replacing it. Once started_ is set, a unit added
    // here counts as started at once.
    for (Unit unit : units)
        if (std::find(units_.begin(), units_.end(), unit) == units_.end()) units_.push_back(unit);
    std::string names;
    for (Unit unit : units_)
        names += std::string(names.empty() ? "" : ", ") + UnitName(unit);
    Post([this, names, keyed = !appKey.empty(), onDone = std::move(onDone)] {
        started_ = true;
        Log::Info("[HouseAd] Started" + std::string(keyed ? "" : " (no application key: none is needed)") +
                  ", units: " + names);
        if (onDone) onDone();
    });
}

void HouseAdNetwork::InitAdQuality(const std::string&, std::function<void(bool, const std::string&)> onDone) {
    Post([onDone = std::move(onDone)] {
        if (onDone) onDone(true, "house ads need no ad-quality service");
    });
}

// Notifications look the listener up when they go out, not when they are posted, so a listener set
// in between receives them.
void HouseAdNetwork::SetRewardedListener(AdSdk::FormatListener listener) {
    rewarded_.listener = std::move(listener);
}
void HouseAdNetwork::SetInterstitialListener(AdSdk::FormatListener listener) {
    interstitial_.listener = std::move(listener);
}
void HouseAdNetwork::SetBannerListener(AdSdk::BannerListener listener) {
    bannerListener_ = std::move(listener);
}
void HouseAdNetwork::SetImpressionListener(std::function<void(const AdSdk::ImpressionData&)> listener) {
    impressionListener_ = std::move(listener);
}

// --- full-screen formats ---

bool HouseAdNetwork::IsRewardedReady() const {
    return rewarded_.state == State::Ready;
}
bool HouseAdNetwork::IsInterstitialReady() const {
    return interstitial_.state == State::Ready;
}
void HouseAdNetwork::LoadRewarded() {
    Load(rewarded_);
}
void HouseAdNetwork::LoadInterstitial() {
    Load(interstitial_);
}

// Only starts the timer; Tick runs it down and FinishLoad decides the outcome. The time is copied
// into loadLeft, so a later SetLoadSeconds leaves this load alone. With 1.5 seconds and frames of
// 0.5, the load ends in the third Tick.
void HouseAdNetwork::Load(Format& format) {
    EnsureTicker();
    const Unit unit = format.unit;
    if (!Started(unit)) {
        AdSdk::Error error{kNotStartedCode,
                           std::string("The house network was not started for ") + UnitName(unit)};
        Log::Warning("[HouseAd] Load " + std::string(UnitName(unit)) + " failed: " + error.ToString());
        Post([this, unit, error] {
            if (auto& f = Of(unit).listener.onLoadFailed) f(error);
        });
        return;
    }
    if (format.state != State::Empty) return; // loading already, or an ad is waiting
    format.state = State::Loading;
    format.loadLeft = settings_.loadSeconds;
}

void HouseAdNetwork::FinishLoad(Format& format) {
    const Unit unit = format.unit;
    std::optional<AdSdk::Error> error;
    // The connection is checked first, so an offline load draws no random number. Draws lie in [0,
    // 1): a rate of 1 always fills and 0 never does; at 0.25 a draw of 0.2 fills and one of 0.25
    // does not.
    if (!Online())
        error = NoInternet();
    else if (std::uniform_real_distribution<double>(0, 1)(random_) >= settings_.fillRate)
        error = AdSdk::Error{kNoFillCode, "No fill: no house ad to serve"};
    if (error) {
        // Empty again, or Load would ignore the next attempt.
        format.state = State::Empty;
        Log::Warning("[HouseAd] Load " + std::string(UnitName(unit)) + " failed: " + error->ToString());
        Post([this, unit, e = *error] {
            if (auto& f = Of(unit).listener.onLoadFailed) f(e);
        });
        return;
    }
    format.state = State::Ready;
    format.promo = NextPromo();
    Post([this, unit, info = Info(unit, format.promo)] {
        if (auto& f = Of(unit).listener.onReady) f(info);
    });
}

void HouseAdNetwork::ShowRewarded(const std::string& placement) {
    StartShow(rewarded_, placement);
}
void HouseAdNetwork::ShowInterstitial(const std::string& placement) {
    StartShow(interstitial_, placement);
}

void HouseAdNetwork::StartShow(Format& format, const std::string& placement) {
    // Must precede the checks: it drops a card left from an earlier runtime, which would otherwise
    // count as already showing.
    EnsureTicker();
    const Unit unit = format.unit;
    std::optional<AdSdk::Error> error;
    // The first reason that applies is the one reported. A refusal leaves format.state as it was,
    // so a Ready ad turned down for lack of a connection can still be shown later.
    if (!Started(unit))
        error = AdSdk::Error{kNotStartedCode,
                             std::string("The house network was not started for ") + UnitName(unit)};
    else if (show_)
        error = AdSdk::Error{kAlreadyShowingCode, "Another ad is already on screen"};
    else if (!Online())
        error = NoInternet();
    else if (format.state != State::Ready)
        error = AdSdk::Error{kNoFillCode, std::string("No ") + UnitName(unit) + " ad is loaded"};
    if (error) {
        Log::Warning("[HouseAd] Show " + std::string(UnitName(unit)) + " failed: " + error->ToString());
        Post([this, unit, e = *error, info = Info(unit, format.promo)] {
            if (auto& f = Of(unit).listener.onShowFailed) f(e, info);
        });
        return;
    }

    format.state = State::Empty; // the loaded ad is used up
    const AdSdk::AdInfo info = Info(unit, format.promo);
    const bool rewarded = unit == Unit::RewardedVideo;
    show_ = std::make_unique<Show>();
    show_->unit = unit;
    show_->placement = placement;
    show_->info = info;
    HouseAd::CardView::Actions actions;
    actions.close = [this] { Close(); };
    actions.learnMore = [this] { LearnMore(); };
    actions.keepWatching = [this] {
        if (show_ && show_->view) show_->view->ShowQuestion(false);
    };
    // Goes past Close, which would ask the question again while the reward is not granted.
    actions.giveUp = [this] { FinishShow(); };
    show_->view = std::make_unique<HouseAd::CardView>(HouseAd::Promos()[format.promo], rewarded,
                                                      settings_.text, std::move(actions));
    // An interstitial without a delay gets its close button now rather than in the next Tick.
    if (rewarded)
        show_->view->SetCountdown(settings_.rewardSeconds, settings_.rewardSeconds);
    else if (settings_.closeDelaySeconds <= 0)
        show_->view->ShowClose(true);
    Log::Info("[HouseAd] Show " + std::string(UnitName(unit)) + " \"" + info.instanceName + "\" at " +
              placement);

    // Listeners hear of events in the order posted: opened, impression, then success for an
    // interstitial. A rewarded show succeeds only when Tick grants the reward, so giving up brings
    // opened and closed with no success between.
    Post([this, unit, info] {
        if (auto& f = Of(unit).listener.onOpened) f(info);
    });
    Impression(info);
    if (!rewarded)
        Post([this, unit, placement, info] {
            if (auto& f = Of(unit).listener.onShowSucceeded) f(placement, info);
        });
}

void HouseAdNetwork::Impression(const AdSdk::AdInfo& info) {
    Post([this, info] {
        if (!impressionListener_) return;
        AdSdk::ImpressionData data;
        data.adUnit = info.adUnit;
        data.adNetwork = info.adNetwork;
        data.instanceName = info.instanceName;
        // Our own promotions earn nothing.
        data.revenue = 0.0;
        data.lifetimeRevenue = 0.0;
        impressionListener_(data);
    });
}

// Reached from the card's button and from Back. While a reward is still unearned the card stays up
// and asks; the answer arrives through keepWatching or giveUp.
void HouseAdNetwork::Close() {
    if (!show_ || !show_->view) return;
    if (show_->unit == Unit::RewardedVideo && !show_->rewardGranted) {
        show_->view->ShowQuestion(true);
        return;
    }
    FinishShow();
}

void HouseAdNetwork::FinishShow() {
    if (!show_) return;
    // Copied out before the reset destroys them, for the closed notification.
    const Unit unit = show_->unit;
    const AdSdk::AdInfo info = show_->info;
    Log::Info("[HouseAd] Closed " + std::string(UnitName(unit)) +
              (unit == Unit::RewardedVideo && !show_->rewardGranted ? " before the reward" : ""));
    show_.reset();
    Post([this, unit, info] {
        if (auto& f = Of(unit).listener.onClosed) f(info);
    });
}

// Shared by the cards and the banner. A supplied openUrl is used even in a headless run, and its
// result is ignored.
void HouseAdNetwork::LearnMore() {
    const std::string& url = settings_.storeUrl;
    if (settings_.openUrl) {
        settings_.openUrl(url);
    } else if (Engine* engine = Engine::Current(); engine && engine->options().headless) {
        Log::Info("[HouseAd] A headless run opens no browser: " + url);
    } else {
        Application::OpenURL(url);
    }
    if (!show_) return; // a banner: it has no click notification
    const Unit unit = show_->unit;
    Post([this, unit, info = show_->info] {
        if (auto& f = Of(unit).listener.onClicked) f(info);
    });
}

void HouseAdNetwork::Back() {
    if (!show_ || !show_->view) return;
    // The question takes the key first. With neither it nor the close button shown the key does
    // nothing, so it can't skip an interstitial's delay.
    if (show_->view->questionShown())
        show_->view->ShowQuestion(false);
    else if (show_->view->closeShown())
        Close();
}

bool HouseAdNetwork::showing() const {
    return show_ != nullptr;
}
bool HouseAdNetwork::closeShown() const {
    return show_ && show_->view && show_->view->closeShown();
}
bool HouseAdNetwork::questionShown() const {
    return show_ && show_->view && show_->view->questionShown();
}

// --- banner ---

void HouseAdNetwork::LoadBanner(AdSdk::BannerPosition position) {
    EnsureTicker();
    if (!Started(Unit::Banner)) {
        AdSdk::Error error{kNotStartedCode, "The house network was not started for banner"};
        Log::Warning("[HouseAd] Load banner failed: " + error.ToString());
        Post([this, error] {
            if (bannerListener_.onLoadFailed) bannerListener_.onLoadFailed(error);
        });
        return;
    }
    // Replaces any banner there was, loading or shown, and starts out visible again, whereas a
    // repeated full-screen load is ignored.
    banner_ = std::make_unique<Banner>();
    banner_->top = position == AdSdk::BannerPosition::Top;
    banner_->loadLeft = settings_.loadSeconds;
}

void HouseAdNetwork::FinishBannerLoad() {
    std::optional<AdSdk::Error> error;
    if (!Online())
        error = NoInternet();
    else if (std::uniform_real_distribution<double>(0, 1)(random_) >= settings_.fillRate)
        error = AdSdk::Error{kNoFillCode, "No fill: no house banner to serve"};
    if (error) {
        // With banner_ null, DisplayBanner and HideBanner do nothing until the next LoadBanner.
        banner_.reset();
        Log::Warning("[HouseAd] Load banner failed: " + error->ToString());
        Post([this, e = *error] {
            if (bannerListener_.onLoadFailed) bannerListener_.onLoadFailed(e);
        });
        return;
    }
    Banner& b = *banner_;
    b.state = State::Ready;
    b.promo = NextPromo();
    b.view = std::make_unique<HouseAd::BannerView>(HouseAd::Promos()[b.promo], b.top, settings_.text,
                                                   [this] { LearnMore(); });
    // HideBanner may have been called during the load. The banner then arrives hidden, and its
    // impression waits for DisplayBanner.
    b.view->SetVisible(b.visible);
    const AdSdk::AdInfo info = Info(Unit::Banner, b.promo);
    if (b.visible) b.impressed = true, Impression(info);
    Post([this, info] {
        if (bannerListener_.onLoaded) bannerListener_.onLoaded(info);
    });
}

void HouseAdNetwork::DisplayBanner() {
    if (!banner_) return;
    banner_->visible = true;
    if (!banner_->view) return;
    banner_->view->SetVisible(true);
    if (!banner_->impressed) banner_->impressed = true, Impression(Info(Unit::Banner, banner_->promo));
}

void HouseAdNetwork::HideBanner() {
    if (!banner_) return;
    banner_->visible = false;
    if (banner_->view) banner_->view->SetVisible(false);
}

// Also cancels a load under way, without a notification.
void HouseAdNetwork::DestroyBanner() {
    banner_.reset();
}

bool HouseAdNetwork::bannerShown() const {
    return banner_ && banner_->view && banner_->visible;
}

// --- switches ---

void HouseAdNetwork::OnApplicationPause(bool paused) {
    // Holds only the card's timers; loads go on counting down.
    appPaused_ = paused;
}
void HouseAdNetwork::SetNetworkTracking(bool) {
    // The connection is asked for at every load and show; there is nothing to follow.
}
void HouseAdNetwork::ValidateIntegration() {
    Log::Info("[HouseAd] Integration: the house network, built in; store address " + settings_.storeUrl +
              (Online() ? "" : "; no connection now, loads will fail"));
}
void HouseAdNetwork::SetAdaptersDebug(bool on) {
    if (on) Log::Info("[HouseAd] Debug switch on: the house network logs every load and show anyway");
}
std::string HouseAdNetwork::AdvertiserId() const {
    // The id a device reports when ad tracking is limited: the house network tracks nobody.
    return "00000000-0000-0000-0000-000000000000";
}
void HouseAdNetwork::SetConsent(bool consent) {
    consent_ = consent;
    Log::Info(std::string("[HouseAd] Consent: ") + (consent ? "given" : "refused"));
}

// Out-of-range rates are pulled to the nearer end: 1.7 becomes 1.
void HouseAdNetwork::SetFillRate(double rate) {
    settings_.fillRate = std::clamp(rate, 0.0, 1.0);
}
void HouseAdNetwork::SetLoadSeconds(double seconds) {
    settings_.loadSeconds = std::max(0.0, seconds);
}
void HouseAdNetwork::SetCloseDelaySeconds(double seconds) {
    settings_.closeDelaySeconds = std::max(0.0, seconds);
}
// Tick reads this every frame, so a change reaches a card already up: going from 8 to 5 with 6
// seconds counted grants the reward the next time the countdown runs.
void HouseAdNetwork::SetRewardSeconds(double seconds) {
    settings_.rewardSeconds = std::max(0.0, seconds);
}
void HouseAdNetwork::SetStoreUrl(std::string url) {
    settings_.storeUrl = std::move(url);
}
void HouseAdNetwork::SetTextLookup(HouseAdStyle::TextLookup text) {
    settings_.text = std::move(text);
}

// --- the frame ---

void HouseAdNetwork::Tick(double dt) {
    if (show_ && show_->view && !appPaused_) {
        Show& s = *show_;
        if (s.unit == Unit::RewardedVideo) {
            // The countdown waits while the player is asked whether to give up.
            if (!s.view->questionShown() && !s.rewardGranted) {
                // With 8 seconds set and 7.9 counted, a frame of 0.2 leaves -0.1: the view is
                // handed that negative value and the reward is granted in the same Tick.
                s.elapsed += dt;
                const double left = settings_.rewardSeconds - s.elapsed;
                s.view->SetCountdown(left, settings_.rewardSeconds);
                if (left <= 0) {
                    // Makes the grant happen once, and from here on Close ends the show without
                    // asking.
                    s.rewardGranted = true;
                    s.view->ShowRewardEarned();
                    Post([this, placement = s.placement, info = s.info] {
                        if (auto& f = rewarded_.listener.onShowSucceeded) f(placement, info);
                    });
                }
            }
        } else {
            s.elapsed += dt;
            if (!s.view->closeShown() && s.elapsed >= settings_.closeDelaySeconds) s.view->ShowClose(true);
        }
    }
    // The back key is answered a frame late: a panel under the card that reads the key after this
    // in the same frame would see the card gone and take the key too.
    if (backPending_) {
        // Handled before the key is read below, so a press seen in frame 20 is answered in frame
        // 21.
        backPending_ = false;
        Back();
    }
    if (show_ && Input::GetBackDown()) backPending_ = true;

    for (Format* format : {&rewarded_, &interstitial_}) {
        if (format->state != State::Loading) continue;
        format->loadLeft -= dt;
        if (format->loadLeft <= 0) FinishLoad(*format);
    }
    if (banner_ && banner_->state == State::Loading) {
        banner_->loadLeft -= dt;
        if (banner_->loadLeft <= 0) FinishBannerLoad();
    }

    // What was posted in an earlier frame goes out now, in order; a listener's own calls wait.
    const int64_t now = Time::frameCount();
    // Due actions move to a local list because they may call Post, and growing pending_ while
    // looping over it would invalidate the loop. The stable partition keeps their order.
    std::vector<Pending> due;
    auto split = std::stable_partition(pending_.begin(), pending_.end(),
                                       [now](const Pending& p) { return p.frame < now; });
    due.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(split));
    pending_.erase(pending_.begin(), split);
    // An action may destroy the network. This weak pointer is on the stack, so it can still be
    // asked once the members are gone; the remaining actions, which use this object, are then
    // dropped.
    std::weak_ptr<bool> alive = alive_;
    for (Pending& p : due) {
        p.action();
        if (alive.expired() || !*alive.lock()) return;
    }
}
