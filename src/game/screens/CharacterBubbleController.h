#pragma once
#include <string>
#include <vector>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Image;

// The thought bubbles of the two dreamers in the menu room: every cycle one of them, picked at
// random, dreams for a while, then the bubble goes.
class CharacterBubbleController : public Component {
  public:
    int animType = 0; // how a bubble goes: 0 shrinks, 1 fades
    Ref<Image> tovikBubbleObj, dornaBubbleObj;
    Ref<Image> tovikBubbleObjDisplay, dornaBubbleObjDisplay;
    float timeDelayAppear = 4;
    float bubbleDuration = 8;
    float timeAnimation = 0.25f;
    std::string tweenBubbleShow = "tweenBubbleShow";
    std::string tweenBubbleHide = "tweenBubbleHide";
    // The sleepers' "Zz" marks, put away while their owner dreams (optional).
    Ref<GameObject> tovikSleepObj, dornaSleepObj;
    // Pictures a dream may show, one picked for each bubble (none: the scene's picture stays).
    std::vector<std::string> dreamPictures;
    // The character index picked last (0 or 1; -1 before the first cycle).
    int picked = -1;

    // Pops a bubble in; `flip` mirrors the bubble (not its picture) to point its tail the other way.
    void ShowBubble(Image* bubble, Image* picture, bool flip);
    void HideBubble(Image* bubble, Image* picture);

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    Routine DoBubbleCycle();
};
