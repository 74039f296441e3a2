#pragma once
#include "engine/core/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "game/core/SingleInstance.h"

class Slider;
class UILocalizedText;

enum class Quality { Unknown = -1, Low = 0, Normal = 1, High = 2, Ultra = 3 };

// Picks a graphics quality from the device's memory, or the player's choice stored under
// "GraphicManager", and applies it as the renderer's resolution factor.
class QualityManager : public Component, public SingleInstance<QualityManager> {
  public:
    // Scene settings.
    Ref<UILocalizedText> qualityStatus;
    Ref<Slider> graphicSlider;

    static inline Event<::Quality> OnQualityChanged;

    static ::Quality Quality();
    // Only a change is applied: the resolution factor, a log line and OnQualityChanged.
    static void Quality(::Quality value);
    // The quality as a number, at most 3 (-1 while unknown).
    static int QualityInt();
    static ::Quality AutoCheckQuality();
    // The memory table: sizes in MB.
    static ::Quality QualityFor(bool android, int systemMemoryMB, int graphicsMemoryMB);
    // Ultra 1.0, High 0.95, Normal 0.9, Low 0.85, Unknown 0.95.
    static float ResolutionFactor(::Quality value);
    static const char* Name(::Quality value);

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void OnSliderChanged(float value);
    void UpdateStatus();
};
