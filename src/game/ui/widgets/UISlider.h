#pragma once
#include <functional>
#include <string>

#include "engine/core/Subscription.h"
#include "engine/scene/Component.h"
#include "engine/scene/Ref.h"
#include "engine/tween/Tween.h"

class Slider;
class Text;

// A settings slider whose value is kept in the preferences under its object's name, with a
// value text: value x scaleValue in valueFormat, then valueName, upper-cased when toUpper.
//
// Set the fields before the object first becomes active.
class UISlider : public Component {
  public:
    // Scene settings.
    float scaleValue = 1;
    Ref<Text> valueText;
    std::string valueFormat = "#0.0";
    std::string valueName = "";
    bool toUpper = true;
    bool autoUpdateStatus = true;
    bool autoSaveLoad = true;
    Ref<Slider> slider; // the Slider on this object when left empty

    float Value() const;
    void Value(float value);
    float MinValue() const;
    void MinValue(float value);
    float MaxValue() const;
    void MaxValue(float value);
    bool WholeNumbers() const;
    void WholeNumbers(bool value);
    // The value as shown: value x scaleValue.
    float ScaleValue() const;
    void ScaleValue(float value);
    // Writes the value text directly.
    void StringValue(const std::string& value);
    void OnChangedAction(std::function<void(float)> action);
    // Tweened over quality level x timeAnimation seconds (at once at the lowest quality).
    void SetValueAnimation(float nextValue, float timeAnimation);
    void UpdateStatus();

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void OnValueChanged(float value);
    Subscription valueChanged_;
    TweenPtr valueTween_;
};
