// Settings switches: the stored state, the status label, the sound and music posts, vibration.
#include <any>
#include <optional>
#include <vector>

#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/core/EventDispatcher.h"
#include "game/ui/localization/UILocalizedText.h"
#include "game/ui/widgets/UIToggle.h"
#include "game/ui/widgets/UIVibrate.h"
#include "support/bus_recording.h"
#include "widget_fixture.h"

namespace {

// Creates settings switches in code, flips them and checks what is stored, shown and posted.
// `MakeSwitch` fills in the widget while its object is inactive, because activation loads the
// state stored under the object's name. `Listen` keeps the latest integer payload in `posted_`,
// and its subscription handles stay in the fixture.
class ToggleWidgetTest : public WidgetFixture {
  protected:
    template <class T = UIToggle>
    T* MakeSwitch(const std::string& name, bool sceneOn, bool autoSaveLoad = true) {
        GameObject* obj = Sleeping(name);
        auto* toggle = obj->AddComponent<Toggle>();
        toggle->SetIsOnWithoutNotify(sceneOn);
        auto* widget = obj->AddComponent<T>();
        widget->autoSaveLoad = autoSaveLoad;
        GameObject* status = GameObject::CreateUI("Status", canvas_);
        status->AddComponent<Text>();
        widget->status = status->AddComponent<UILocalizedText>();
        widget->onObj = GameObject::CreateUI("OnObj", canvas_);
        widget->objOff = GameObject::CreateUI("ObjOff", canvas_);
        obj->SetActive(true);
        engine().Step();
        return widget;
    }

    // The last payload posted under `id`.
    void Listen(EventID id) {
        subscriptions_.push_back(
            test_bus::SubscribeAny(id, [this](const std::any& p) { posted_ = std::any_cast<int>(p); }));
    }
    // Empty until a post arrives, which tells no post apart from a posted 0.
    std::optional<int> posted_;
    std::vector<Subscription> subscriptions_;
};

TEST_F(ToggleWidgetTest, TheStateIsKeptUnderTheObjectNameAndTheStatusFollowsIt) {
    UIToggle* music = MakeSwitch("BtnMusic", true);
    EXPECT_EQ(UIToggle::instance.get(), music);
    EXPECT_TRUE(music->isOn());
    EXPECT_EQ(music->status->Key(), "On");
    // `onObj` is shown while the switch is off and `objOff` while it is on.
    EXPECT_FALSE(music->onObj->activeSelf());
    EXPECT_TRUE(music->objOff->activeSelf());

    int heard = 0;
    // On adds 10 and off adds 1, so a total of 1 proves a single call with false.
    music->OnChangedAction([&heard](bool on) { heard += on ? 10 : 1; });
    music->isOn(false);
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(music->status->Key(), "Off");
    EXPECT_TRUE(music->onObj->activeSelf());
    EXPECT_FALSE(music->objOff->activeSelf());
    EXPECT_EQ(PlayerPrefs::GetInt("BtnMusic", -1), 0);

    Restart();
    MakeCanvas();
    // The scene says on but 0 was stored, so the switch comes up off.
    UIToggle* again = MakeSwitch("BtnMusic", true);
    EXPECT_FALSE(again->isOn()) << "the stored state wins over the scene's";
}

TEST_F(ToggleWidgetTest, SoundAndMusicPostTheStoredValueEvenWhenTheyDoNotStoreIt) {
    struct Case {
        const char* name;
        EventID id;
        bool autoSaveLoad;
        int stored;
        int expected;
    };
    // In the first two rows switching off stores 0 before the post, so 0 is sent. In the third
    // nothing is stored, and the old 1 is sent although the switch is off.
    const Case cases[] = {
        {"BtnSound", EventID::OnSoundChange, true, 1, 0},
        {"BtnMusic", EventID::OnMusicChange, true, 1, 0},
        {"BtnMusic", EventID::OnMusicChange, false, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.autoSaveLoad ? " stored" : " not stored"));
        // Stored before the switch is built, so that it starts on and `isOn(false)` is a real
        // change.
        PlayerPrefs::SetInt(c.name, c.stored);
        UIToggle* t = MakeSwitch(c.name, true, c.autoSaveLoad);
        posted_.reset();
        Listen(c.id);
        t->isOn(false);
        // An assert, because reading an empty optional below would be undefined.
        ASSERT_TRUE(posted_.has_value());
        EXPECT_EQ(*posted_, c.expected);
        EXPECT_EQ(t->status->Key(), "Off") << "the label follows the switch either way";
        // Two rows use the same event and object name, so the listener and the switch are removed
        // before the next round; the step lets the destruction take effect.
        EventDispatcher::Instance()->ClearAllListener();
        Destroy(&t->gameObject());
        engine().Step();
    }
}

TEST_F(ToggleWidgetTest, TheVibrationSwitchBuzzesWhenSwitchedOn) {
    int buzzes = 0;
    // The event is static and the handler refers to a local, so it is cleared before the test
    // returns.
    UIVibrate::OnVibrate.Add(Delegate<void()>(&buzzes, [&buzzes] { ++buzzes; }));
    auto* vibrate = MakeSwitch<UIVibrate>("BtnVibrate", false);
    vibrate->isOn(true);
    EXPECT_EQ(buzzes, 1);
    vibrate->isOn(false);
    EXPECT_EQ(buzzes, 1);
    UIVibrate::Vibrate();
    EXPECT_EQ(buzzes, 1) << "off: no buzz";
    vibrate->isOn(true);
    UIVibrate::Vibrate();
    // Switching on again gave the second buzz, and the direct call gave the third.
    EXPECT_EQ(buzzes, 3);
    UIVibrate::OnVibrate.Clear();
}

} // namespace
