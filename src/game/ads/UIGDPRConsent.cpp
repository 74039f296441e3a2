#include "game/ads/UIGDPRConsent.h"

#include <string>
#include <utility>

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/routine/Wait.h"
#include "game/ads/AdsManager.h"
#include "game/ui/anim/UIAnimation.h"
#include "services/AdSdk.h"

namespace {
constexpr const char* kConsentKey = "gdpr_consent";
}

void UIGDPRConsent::Awake() {
    RegisterInstance();
}

void UIGDPRConsent::OnDestroy() {
    closing_ = true;
    // The scene is going away with whoever asked; nothing is left to answer to.
    if (!waiting_.empty()) Log::Warning("[UIGDPRConsent] removed before an answer; held ad requests dropped");
    waiting_.clear();
}

void UIGDPRConsent::Show() {
    gameObject().SetActive(true);
    if (UIAnimation* anim = _animation.get()) anim->Show();
}

void UIGDPRConsent::Choose(bool consent) {
    PlayerPrefs::SetInt(kConsentKey, consent ? 1 : 0);
    PlayerPrefs::Save();
    if (AdSdk::Sdk* sdk = AdSdk::Current()) sdk->SetConsent(consent);
    Log::Info(std::string("[UIGDPRConsent] consent: ") + (consent ? "True" : "False"));
    onChangedConsent.Invoke();
    if (UIAnimation* anim = _animation.get())
        anim->Hide();
    else
        gameObject().SetActive(false);
    // Taken out first: a held request may ask again (it will not wait now) or destroy the popup.
    std::vector<std::function<void()>> held = std::move(waiting_);
    waiting_.clear();
    OnChoiceStored.Invoke();
    if (held.empty()) return;
    // A frame later: the back key that answered must not also reach the ad card it lets up.
    if (AdsManager* ads = AdsManager::instance.get())
        ads->StartRoutine(GoOn(std::move(held)));
    else
        for (std::function<void()>& then : held)
            if (then) then();
}

Routine UIGDPRConsent::GoOn(std::vector<std::function<void()>> held) {
    co_await Wait::NextFrame();
    for (std::function<void()>& then : held)
        if (then) then();
}

bool UIGDPRConsent::HasChoice() {
    return PlayerPrefs::HasKey(kConsentKey);
}

bool UIGDPRConsent::Choice() {
    return PlayerPrefs::GetInt(kConsentKey, 0) == 1;
}

bool UIGDPRConsent::NeedsAsking() {
    const UIGDPRConsent* popup = instance.get();
    return popup && !popup->closing_ && !HasChoice();
}

bool UIGDPRConsent::AskFirst(std::function<void()> then) {
    if (!NeedsAsking()) return false;
    UIGDPRConsent* popup = instance.get();
    const bool first = popup->waiting_.empty();
    popup->waiting_.push_back(std::move(then));
    if (first) {
        Log::Info("[UIGDPRConsent] asking before the first advertisement");
        popup->Show();
    }
    return true;
}
