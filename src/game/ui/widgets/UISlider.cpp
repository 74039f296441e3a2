/*
 * Wraps a slider with a formatted value text, a stored value and an animated setter. Awake finds
 * the slider and loads the stored value, then Start subscribes to changes and writes the first
 * text. From then on OnValueChanged refreshes the text and stores the value, each under its own
 * flag. Without a slider the getters give 0 or false and the setters do nothing.
 */
#include "game/ui/widgets/UISlider.h"

#include "engine/platform/PlayerPrefs.h"
#include "engine/scene/GameObject.h"
#include "engine/text/Format.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UITweens.h"
#include "game/ui/debug/QualityManager.h"
#include "game/ui/localization/TextCase.h"

float UISlider::Value() const {
    return slider ? slider->value() : 0;
}
void UISlider::Value(float value) {
    if (slider) slider->value(value);
}
float UISlider::MinValue() const {
    return slider ? slider->minValue() : 0;
}
void UISlider::MinValue(float value) {
    if (slider) slider->minValue(value);
}
float UISlider::MaxValue() const {
    return slider ? slider->maxValue() : 0;
}
void UISlider::MaxValue(float value) {
    if (slider) slider->maxValue(value);
}
bool UISlider::WholeNumbers() const {
    return slider && slider->wholeNumbers();
}
void UISlider::WholeNumbers(bool value) {
    if (slider) slider->wholeNumbers(value);
}
float UISlider::ScaleValue() const {
    return Value() * scaleValue;
}
// Inverse of the getter: with scaleValue 100, setting 50 stores 0.5. A zero scale has no inverse,
// so the call is ignored.
void UISlider::ScaleValue(float value) {
    if (scaleValue != 0) Value(value / scaleValue);
}

void UISlider::StringValue(const std::string& value) {
    if (valueText) valueText->text = toUpper ? TextCase::ToUpper(value) : value;
}

void UISlider::OnChangedAction(std::function<void(float)> action) {
    if (!slider || !action) return;
    slider->onValueChanged.Add(Delegate<void(float)>(this, std::move(action)));
}

void UISlider::UpdateStatus() {
    StringValue(ToString(ScaleValue(), valueFormat) + valueName);
}

void UISlider::SetValueAnimation(float nextValue, float timeAnimation) {
    if (!slider) return;
    // The old tween goes first, or two would drive the slider at once.
    if (valueTween_) valueTween_->Kill(false);
    valueTween_ = nullptr;
    const int quality = QualityManager::QualityInt();
    // The negated test also sends a NaN time down the immediate path.
    if (quality <= 0 || !(timeAnimation > 0)) {
        Value(nextValue);
        UpdateStatus();
        return;
    }
    Ref<UISlider> self(this);
    // Quality stretches the time: level 2 with 0.5 s runs for 1 s. The callback holds a Ref
    // because the widget may be destroyed before the tween ends.
    valueTween_ = Tweens::DOValue(*slider, nextValue, static_cast<float>(quality) * timeAnimation)
                      ->OnComplete([self, nextValue] {
                          if (!self) return;
                          self->Value(nextValue);
                          self->UpdateStatus();
                      });
}

void UISlider::Awake() {
    if (!slider) slider = GetComponent<Slider>();
    if (autoSaveLoad && slider)
        slider->SetValueWithoutNotify(PlayerPrefs::GetFloat(gameObject().name(), slider->value()));
}

void UISlider::Start() {
    if (slider && !valueChanged_)
        valueChanged_ =
            slider->onValueChanged.Subscribe(Delegate<void(float)>(this, &UISlider::OnValueChanged));
    if (autoUpdateStatus) UpdateStatus();
}

void UISlider::OnDestroy() {
    valueChanged_.Reset();
}

void UISlider::OnValueChanged(float value) {
    if (autoUpdateStatus) UpdateStatus();
    if (autoSaveLoad) PlayerPrefs::SetFloat(gameObject().name(), value);
}
