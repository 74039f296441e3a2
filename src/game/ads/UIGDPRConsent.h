#pragma once
#include <functional>
#include <vector>

#include "engine/core/Event.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

class UIAnimation;

// The GDPR consent popup. Scene content adds it to an object that is active when created (so it
// registers; it may be hidden right after), gives it its show/hide animation (`_animation`, on
// the popup card; without one the object itself is shown and hidden) and binds the card's two
// buttons to Ins_AllowConsent / Ins_WontAllowConsent. The choice is kept in the preferences
// ("gdpr_consent": 1 or 0) and passed to the ad SDK at once and at every later start. It is asked
// once, before the first advertisement: the first full-screen ad about to show waits for the
// answer (AskFirst), and banners stay hidden until there is one.
class UIGDPRConsent : public Component, public SingleInstance<UIGDPRConsent> {
  public:
    Ref<UIAnimation> _animation;
    // Raised after either choice.
    Event<> onChangedConsent;
    // Raised after either choice, for listeners that outlive or predate the popup.
    static inline Event<> OnChoiceStored;

    void Show();
    void Ins_AllowConsent() { Choose(true); }
    void Ins_WontAllowConsent() { Choose(false); }

    static bool HasChoice();
    static bool Choice();
    // A popup is there and no choice is stored yet: no ad may show before the player answers.
    static bool NeedsAsking();
    // With a choice to ask for, shows the popup and holds `then` until the player answers (held
    // requests go on in the order they came); false, holding nothing, when there is none to ask.
    static bool AskFirst(std::function<void()> then);

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void Choose(bool consent);
    static Routine GoOn(std::vector<std::function<void()>> held);
    std::vector<std::function<void()>> waiting_;
    bool closing_ = false;
};
