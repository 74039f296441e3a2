#pragma once
#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

class UIAnimation;

// The GDPR consent popup. Scene content adds it to an object that is active when created (so it
// registers; it may be hidden right after), gives it its show/hide animation (`_animation`, on
// the popup card; without one the object itself is shown and hidden) and binds the card's two buttons to
// Ins_AllowConsent / Ins_WontAllowConsent. The choice is kept in the preferences ("gdpr_consent": 1 or 0) and
// passed to the ad SDK at once and at every later start. The ads start-up shows it once, before the first
// advertisement, while no choice is stored.
class UIGDPRConsent : public Component, public SingleInstance<UIGDPRConsent> {
  public:
    Ref<UIAnimation> _animation;
    // Raised after either choice.
    Event<> onChangedConsent;

    void Show();
    void Ins_AllowConsent() { Choose(true); }
    void Ins_WontAllowConsent() { Choose(false); }

    static bool HasChoice();
    static bool Choice();
    // The consent step of the ads start-up: with a popup and no stored choice, shows it and
    // waits for the answer; otherwise ends at once.
    static Routine DOAskOnce();

  protected:
    void Awake() override;

  private:
    void Choose(bool consent);
};
