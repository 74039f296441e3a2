#include "game/ads/UIGDPRConsent.h"

#include "engine/core/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/routine/Wait.h"
#include "game/ui/anim/UIAnimation.h"
#include "services/AdSdk.h"

namespace {
constexpr const char* kConsentKey = "gdpr_consent";
}

void UIGDPRConsent::Awake() {
    RegisterInstance();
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
}

bool UIGDPRConsent::HasChoice() {
    return PlayerPrefs::HasKey(kConsentKey);
}

bool UIGDPRConsent::Choice() {
    return PlayerPrefs::GetInt(kConsentKey, 0) == 1;
}

Routine UIGDPRConsent::DOAskOnce() {
    UIGDPRConsent* popup = instance.get();
    if (!popup || HasChoice()) co_return;
    popup->Show();
    // A popup removed before the player answered no longer holds the start-up.
    co_await Wait::Until([] { return HasChoice() || !instance; });
}
