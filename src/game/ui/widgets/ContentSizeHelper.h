#pragma once
#include <string>

#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class ContentSizeFitter;
class Text;

// Makes a size fitter follow its text: whenever the text changes, the fitter is switched off at
// the end of that frame and on again at the end of the next, so the box is measured afresh.
class ContentSizeHelper : public Component {
  public:
    Ref<ContentSizeFitter> contentSizeFitter;
    Ref<Text> contentText;

    void LateUpdate() override;

  private:
    Routine DoRefit();
    std::string lastText_;
    bool seen_ = false;
};
