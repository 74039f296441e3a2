#pragma once
#include <functional>

#include "engine/core/Subscription.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/Action.h"
#include "game/core/SingleInstance.h"
#include "game/ui/anim/UIAnimation.h"

class IAnimator;
class Text;

// The menu shown while the game is Idle: the level to play, Play, the level selection, the shop,
// the lucky wheel, a random gift, and a tutorial hint on the first plays.
class UIMainScreen : public Component, public SingleInstance<UIMainScreen> {
  public:
    Ref<UIAnimation> anim;
    Ref<Text> levelText;
    // The tutorial hint. Keep it outside this screen's tree: it stays up over the first run,
    // which waits for it to be acknowledged.
    Ref<UIAnimation> tutorial;
    int highLightTrigger = 0;

    // Runs an action once the loading screen covers the menu; the screen flow fills it. Empty:
    // at once.
    static inline std::function<void(Action)> whenCovered;

    UIAnimStatus Status() const;
    void Show(Action onStart = {}, Action onCompleted = {});
    void Hide();

    void Ins_BtnPlayClick();
    // Only while Idle: the level selection comes in and stands in for this screen.
    void Ins_BtnLevelSelectClick();
    void Ins_BtnTutorialOnClick();
    void Ins_BtnShopClick();
    void Ins_BtnLuckySpinClick();
    void Ins_BtnRandomGift();

    // Fires "Highlighted" on the animator every `timeDelay` seconds, for ever.
    Routine YeildHightLight(Ref<IAnimator> animator, float timeDelay = 2);

  protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

  private:
    void OnLanguageLoaded(bool loaded);
    void UpdateLevelText();

    Subscription languageLoaded_;
};
