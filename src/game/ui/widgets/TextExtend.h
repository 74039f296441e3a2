#pragma once
#include <functional>
#include <string>

#include "engine/tween/Tween.h"

class Text;

// A number counting on a text, as the coin counter shows a gain.
class TextExtend {
  public:
    // Counts from startValue to endValue after delayTime, writing each new whole number with
    // `format` ("{0}") and handing it to onChanged; ends on endValue, then onDone. A count already
    // running on the same text is stopped first. A timeAnimation of -1 takes endValue x 0.01 s,
    // limited to 0.25..1.5 s. Null without a text.
    static TweenPtr DOText(Text* uiText, int startValue, int endValue, float timeAnimation = -1,
                           float delayTime = 0.1f, const std::string& format = "{0}",
                           std::function<void(int)> onChanged = {}, std::function<void()> onDone = {});
    static float DefaultDuration(int endValue);
};
