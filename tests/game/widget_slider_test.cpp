// The settings slider: its value text, the stored value, and the animated change.
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/ui/debug/QualityManager.h"
#include "game/ui/widgets/UISlider.h"
#include "widget_fixture.h"

namespace {

// Builds a slider with its value label and checks the text, the stored value and the animated
// change. `MakeSlider` sets the scene value and the formatting fields before activation, so a
// value stored under the object's name can still replace the scene's.
class SliderWidgetTest : public WidgetFixture {
  protected:
    UISlider* MakeSlider(float sceneValue) {
        GameObject* obj = Sleeping("SliderVolume");
        auto* slider = obj->AddComponent<Slider>();
        slider->value(sceneValue);
        auto* widget = obj->AddComponent<UISlider>();
        widget->valueText = GameObject::CreateUI("Value", canvas_)->AddComponent<Text>();
        widget->scaleValue = 100;
        widget->valueFormat = "0";
        widget->valueName = " pct";
        obj->SetActive(true);
        engine().Step();
        return widget;
    }
};

TEST_F(SliderWidgetTest, TheValueTextIsScaledFormattedNamedAndUpperCased) {
    UISlider* s = MakeSlider(0.65f);
    // 0.65 times 100 gives 65, then the name is appended and the whole text is upper-cased.
    EXPECT_EQ(s->valueText->text, "65 PCT");
    EXPECT_FLOAT_EQ(s->ScaleValue(), 65);
    // Setting goes the other way: 20 divided by 100 stores 0.2.
    s->ScaleValue(20);
    EXPECT_FLOAT_EQ(s->Value(), 0.2f);
    EXPECT_EQ(s->valueText->text, "20 PCT");
    s->toUpper = false;
    s->StringValue("Loud");
    EXPECT_EQ(s->valueText->text, "Loud");
}

TEST_F(SliderWidgetTest, AStoredSliderComesBackWithItsLastValue) {
    UISlider* s = MakeSlider(0.5f);
    s->Value(0.8f);
    Restart();
    MakeCanvas();
    // Read before the second slider exists, so 0.8 can only come from storage; -1 would mean that
    // nothing was stored.
    EXPECT_FLOAT_EQ(PlayerPrefs::GetFloat("SliderVolume", -1), 0.8f);
    UISlider* again = MakeSlider(0.5f);
    EXPECT_FLOAT_EQ(again->Value(), 0.8f);
    EXPECT_EQ(again->valueText->text, "80 PCT");
}

TEST_F(SliderWidgetTest, TheAnimatedChangeTakesLongerAtHigherQuality) {
    UISlider* s = MakeSlider(0);
    QualityManager::Quality(Quality::Low);
    s->SetValueAnimation(0.5f, 0.4f);
    EXPECT_FLOAT_EQ(s->Value(), 0.5f) << "at once at the lowest quality";
    EXPECT_EQ(s->valueText->text, "50 PCT");

    QualityManager::Quality(Quality::High);
    s->SetValueAnimation(1, 0.4f);
    // The requested 0.4 seconds are over but the change is still running; it has to end within 0.9
    // seconds.
    Seconds(0.5);
    EXPECT_GT(s->Value(), 0.5f);
    EXPECT_LT(s->Value(), 1);
    Seconds(0.4);
    EXPECT_FLOAT_EQ(s->Value(), 1);
    EXPECT_EQ(s->valueText->text, "100 PCT");
    // Quality is static and would carry over into later tests.
    QualityManager::Quality(Quality::Unknown);
}

} // namespace
