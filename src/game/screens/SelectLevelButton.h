#pragma once
#include <string>

#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class Image;
class Text;

// One level of the level selection: replayable, the frontier, or locked.
class SelectLevelButton : public Component {
  public:
    int levelIndex = 0;
    Ref<Text> levelTextlevelText;
    Ref<Image> btnImg;
    std::string unlockedSprite, lockedSprite, currentSprite;

    void Init(int index);
    void OnClick();
};
