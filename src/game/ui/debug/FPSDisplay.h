#pragma once
#include <array>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"

class FPSCounter;
class Text;

// A colour for readings of at least `minimumFPS`.
struct FPSColor {
    Color color;
    int minimumFPS = 0;
};

// Shows the frame counter's readings as two-digit labels, coloured by the first matching entry
// of `coloring` (list it from the highest threshold down). Set the fields before the object
// first becomes active; the counter is taken from the same object.
class FPSDisplay : public Component {
  public:
    bool updateColor = true;
    Ref<Text> highestFPSLabel;
    Ref<Text> averageFPSLabel;
    Ref<Text> lowestFPSLabel;
    Ref<Text> currentFPSLabel;
    std::vector<FPSColor> coloring;
    Ref<FPSCounter> fpsCounter;

    // "00" to "99": no text is built per frame.
    static const std::array<std::string, 100>& stringsFrom00To99();

    void Awake() override;
    void LateUpdate() override;

  private:
    void Display(Text* label, int fps);
};
