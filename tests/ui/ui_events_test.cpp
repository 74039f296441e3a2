/*
 * Checks how pointer, wheel, key, gamepad and finger input turns into UI events and widget
 * changes. Most tests build a few widgets on a canvas, send input through the fixture's helpers or
 * straight to the event system, and read back an event log, a counter or a position. Tests of
 * keys, gamepads and platform pointers feed in input at a lower level instead, so the routing to
 * the event system is covered too. Input positions are pixels from the top-left, while widgets are
 * placed in canvas units from the bottom-left, two units to a pixel. Engine steps between inputs
 * matter wherever speed, taps or destruction depend on time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/Input.h"
#include "engine/loop/PlatformInstall.h"
#include "engine/ui/GestureSource.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "ui_fixture.h"

namespace {
// Writes every event it receives into a shared log.
class Recorder : public Component,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IPointerEnterHandler,
                 public IPointerExitHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
  public:
    // The log is not owned and must outlive the component. Several recorders write to the same
    // one, so the order of events across objects can be checked.
    explicit Recorder(std::vector<std::string>* log) : log_(log) {}
    void OnPointerDown(PointerEventData&) override { Add("down"); }
    void OnPointerUp(PointerEventData&) override { Add("up"); }
    void OnPointerClick(PointerEventData&) override { Add("click"); }
    void OnPointerEnter(PointerEventData&) override { Add("enter"); }
    void OnPointerExit(PointerEventData&) override { Add("exit"); }
    void OnBeginDrag(PointerEventData&) override { Add("begin"); }
    void OnDrag(PointerEventData& e) override {
        Add("drag");
        // Measured from where the press began, not from the previous drag event.
        lastDelta = e.position - e.pressPosition;
    }
    void OnEndDrag(PointerEventData&) override { Add("end"); }
    Vector2 lastDelta;

  private:
    // Puts the object's name in front, so a press on A reads "A:down".
    void Add(const std::string& what) { log_->push_back(gameObject().name() + ":" + what); }
    std::vector<std::string>* log_;
};

// Makes one line of the log, such as "A:down A:up", so that a single comparison checks both
// content and order.
std::string Join(const std::vector<std::string>& v) {
    std::string s;
    for (auto& x : v)
        s += (s.empty() ? "" : " ") + x;
    return s;
}
} // namespace

class UiEventTest : public UiFixture {};

// A covers pixels x 0 to 200 and B 300 to 500, both at y 0 to 200.
TEST_F(UiEventTest, PressAndReleaseOnTheSameObjectClicks) {
    GameObject* canvas = MakeCanvas();
    std::vector<std::string> log;
    MakeBox(canvas, "A", {0, 1520, 400, 400})->gameObject().AddComponent<Recorder>(&log);
    MakeBox(canvas, "B", {600, 1520, 400, 400})->gameObject().AddComponent<Recorder>(&log);

    // The hover brings the enter event, so the click after it doesn't log a second one.
    Move({100, 100}); // mouse hovering A
    Click({100, 100});
    EXPECT_EQ(Join(log), "A:enter A:down A:up A:click");

    log.clear();
    Down({100, 100});
    Move({400, 100}); // onto B: A drags (it handles drags), so no click
    Up({400, 100});
    // Crossing over is reported before the drag begins, and the release before the drag ends. B is
    // entered but gets neither the drag nor the release, because A holds the press.
    EXPECT_EQ(Join(log), "A:down A:exit B:enter A:begin A:drag A:up A:end");

    // A finger pressed on A and lifted over B clicks neither; B never saw it arrive.
    log.clear();
    Down({100, 100}, 0);
    Up({400, 100}, 0);
    // A finger has no hover, so enter comes with the press and exit after the release. The lift
    // over B is no click, as the press was on A.
    EXPECT_EQ(Join(log), "A:enter A:down A:up A:exit");
}

TEST_F(UiEventTest, DraggingAScrollListMovesItInsteadOfClickingTheButtonUnderneath) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeRect(canvas, "View", {0, 0, 1080, 1920});
    // Fully transparent, yet it still gives the view something for the pointer to hit.
    view->AddComponent<Image>()->color = {0, 0, 0, 0};
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    // Without inertia the list stays exactly where the drag left it, so the final position can be
    // compared closely.
    scroll->inertia = false;
    // The content is 4000 tall in a view of 1920, so a bottom at 1920 - 4000 = -2080 puts its top
    // at the view's top.
    GameObject* content = MakeRect(view, "Content", {0, -2080, 1080, 4000}); // top aligned with the view
    scroll->content = content->rectTransform();
    int clicks = 0;
    MakeButton(content, "Item", {0, 3000, 1080, 400}, &clicks); // pixels y 380..580
    events_->pixelDragThreshold = 10;

    Down({270, 500});
    Move({270, 495}); // under the threshold: still a press
    Up({270, 495});
    EXPECT_EQ(clicks, 1);
    // Compared exactly: a press that stays under the threshold must not move the list at all.
    EXPECT_EQ(content->rectTransform()->anchoredPosition().y, -2080);

    Down({270, 500});
    // 20 pixels is over the threshold of 10, so the drag begins here, and this first stretch does
    // not scroll the list.
    Move({270, 480});
    Move({270, 400}); // the drag began at 480: 80 pixels more, 160 canvas units
    Up({270, 400});
    // Still the one click from before, since the drag took over the press.
    EXPECT_EQ(clicks, 1);
    EXPECT_NEAR(content->rectTransform()->anchoredPosition().y, -2080 + 160, 0.01);
}

TEST_F(UiEventTest, ScrollListsSpringBackCoastAndTakeTheWheel) {
    GameObject* canvas = MakeCanvas();
    GameObject* view = MakeRect(canvas, "View", {0, 0, 1080, 1920});
    view->AddComponent<Image>();
    auto* scroll = view->AddComponent<ScrollRect>();
    scroll->horizontal = false;
    GameObject* content = MakeRect(view, "Content", {0, -2080, 1080, 4000});
    scroll->content = content->rectTransform();
    // -2080 shows the top of the content and 0 its bottom, so a larger value means scrolled
    // further down.
    auto y = [&] { return content->rectTransform()->anchoredPosition().y; };

    // Pulled down past the top, it follows less than the finger and comes back.
    Down({270, 300});
    // Ten moves of 20 pixels make 200, or 400 units.
    for (int i = 1; i <= 10; ++i) {
        Move({270, 300.0f + 20 * i});
        engine().Step();
    }
    EXPECT_LT(y(), -2080);
    // Following the finger fully would end at -2080 - 400, so the list must stop short of that
    // while still having moved.
    EXPECT_GT(y(), -2080 - 400);
    Up({270, 500});
    engine().StepSeconds(1);
    EXPECT_NEAR(y(), -2080, 1);

    // Flung upwards it keeps going after release, then stops inside the content.
    Down({270, 800});
    // A step after each move lets time pass between them, which gives the list a speed to keep at
    // release.
    for (int i = 1; i <= 5; ++i) {
        Move({270, 800.0f - 40 * i});
        engine().Step();
    }
    Up({270, 600});
    float released = y();
    engine().StepSeconds(0.2);
    EXPECT_GT(y(), released + 50);
    engine().StepSeconds(5);
    float rest = y();
    engine().Step();
    // Compared exactly, so the coasting must really have ended and not just become slow.
    EXPECT_EQ(y(), rest);
    // The bottom of the content is at 0; half a unit is allowed for settling.
    EXPECT_LE(rest, 0.5f);

    // The wheel moves by the sensitivity per notch, towards the end the wheel points at.
    scroll->verticalNormalizedPosition(1);
    // A normalized position of 1 is the top of the content.
    float top = y();
    // Two notches down raise the content by two sensitivities.
    events_->ProcessScroll({270, 480}, {0, -2});
    EXPECT_NEAR(y(), top + 2 * scroll->scrollSensitivity, 0.01);
    // Ten notches up would go eight past the top.
    events_->ProcessScroll({270, 480}, {0, 10});
    EXPECT_NEAR(y(), top, 0.01); // stops at the top instead of stretching
}

TEST_F(UiEventTest, SlidersFollowThePointerAndTheArrowKeys) {
    GameObject* canvas = MakeCanvas();
    // Track pixels x 100..500 at y 300.
    GameObject* track = MakeRect(canvas, "Slider", {200, 1260, 800, 80});
    track->AddComponent<Image>();
    auto* slider = track->AddComponent<Slider>();
    // Stretched over the whole track, so the handle's anchors inside it run from one end of the
    // track to the other.
    GameObject* area = GameObject::CreateUI("HandleArea", track);
    area->rectTransform()->StretchToParent();
    GameObject* handle = GameObject::CreateUI("Handle", area);
    handle->AddComponent<Image>();
    // 60 units wide, which is 30 pixels.
    handle->rectTransform()->sizeDelta({60, 0});
    slider->handleRect = handle->rectTransform();
    std::vector<float> changes;
    slider->onValueChanged.Add({&changes, [&changes](float v) { changes.push_back(v); }});

    Down({200, 300});
    // The track starts at pixel 100 and is 400 long: (200 - 100) / 400 = 0.25, and in the same way
    // 400 gives 0.75.
    EXPECT_NEAR(slider->value(), 0.25f, 0.01f);
    Move({400, 300});
    Up({400, 300});
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
    // One change from the press and one from the move; the release at the same place adds none.
    ASSERT_EQ(changes.size(), 2u);
    // The range is still 0 to 1, so the value is also the handle's share of the track.
    EXPECT_EQ(handle->rectTransform()->anchorMin.x, slider->value());

    // Grabbing the handle off-centre does not make it jump.
    Down({410, 300});
    // The handle is centred at pixel 400 and reaches from 385 to 415, so 410 grabs it. Jumping to
    // the pointer would give 310 / 400 = 0.775, outside the tolerance.
    EXPECT_NEAR(slider->value(), 0.75f, 0.01f);
    Up({410, 300});

    slider->minValue(0);
    slider->maxValue(10);
    slider->wholeNumbers(true);
    EXPECT_EQ(slider->value(), 1); // 0.75 rounds to a whole 1
    slider->Select();
    events_->Navigate(MoveDirection::Right);
    events_->Navigate(MoveDirection::Right);
    // With whole numbers each key press moves by 1, so two take the value from 1 to 3.
    EXPECT_EQ(slider->value(), 3);
    slider->value(42);
    // Values set from code are clamped to the range as well.
    EXPECT_EQ(slider->value(), 10);
}

TEST_F(UiEventTest, TogglesFlipAndAGroupKeepsExactlyOneOn) {
    GameObject* canvas = MakeCanvas();
    auto* group = canvas->AddComponent<ToggleGroup>();
    std::vector<Toggle*> toggles;
    for (int i = 0; i < 3; ++i) {
        auto* t = MakeBox(canvas, "T" + std::to_string(i), {i * 300.0f, 1520, 200, 200})
                      ->gameObject()
                      .AddComponent<Toggle>();
        // Set before joining the group, so the group receives one toggle that is on and two that
        // are off.
        t->isOn(i == 0);
        t->group(group);
        toggles.push_back(t);
    }
    int changes = 0;
    toggles[1]->onValueChanged.Add({&changes, [&changes](bool) { ++changes; }});
    // T1 covers pixels x 150 to 250 and y 100 to 200, so this is its centre.
    Click({200, 150}); // T1
    EXPECT_FALSE(toggles[0]->isOn());
    EXPECT_TRUE(toggles[1]->isOn());
    // The listener hears one change for the click, although the group switched another toggle off
    // as well.
    EXPECT_EQ(changes, 1);
    Click({200, 150}); // the only one on stays on
    EXPECT_TRUE(toggles[1]->isOn());
    // With this set, the same click that changed nothing before may leave the group with none on.
    group->allowSwitchOff = true;
    Click({200, 150});
    EXPECT_FALSE(group->AnyTogglesOn());
}

TEST_F(UiEventTest, ArrowKeysMoveTheSelectionAndReturnClicks) {
    // The keys go in through Input here rather than through the fixture's pointer helpers, so the
    // platform side has to be installed first.
    InstallPlatform(engine(), true);
    GameObject* canvas = MakeCanvas();
    int clicks[4] = {};
    Button* b[4];
    // A 2 x 2 grid.
    for (int i = 0; i < 4; ++i)
        b[i] = MakeButton(canvas, "B" + std::to_string(i),
                          {100.0f + (i % 2) * 500, 1400.0f - (i / 2) * 500, 300, 300}, &clicks[i]);
    // The bottom-right one; B0 is top-left, B1 top-right and B2 bottom-left.
    b[3]->interactable(false);
    // Steps after the press and again after the release, so the two fall into separate frames. A
    // failed ASSERT leaves only this lambda, not the test.
    auto press = [&](KeyCode key) {
        ASSERT_TRUE(Input::InjectKey(key, true));
        engine().Step();
        ASSERT_TRUE(Input::InjectKey(key, false));
        engine().Step();
    };
    press(KeyCode::DownArrow); // nothing selected: starts at the top-left
    EXPECT_EQ(events_->currentSelectedGameObject(), &b[0]->gameObject());
    EXPECT_TRUE(events_->showingFocus());
    press(KeyCode::RightArrow);
    EXPECT_EQ(events_->currentSelectedGameObject(), &b[1]->gameObject());
    press(KeyCode::DownArrow); // B3 below is disabled: the nearest one below that works
    EXPECT_EQ(events_->currentSelectedGameObject(), &b[2]->gameObject());
    press(KeyCode::Return);
    EXPECT_EQ(clicks[2], 1);
    // The moves on the way to B2 must only select, not click.
    EXPECT_EQ(clicks[0] + clicks[1] + clicks[3], 0);

    events_->Navigate(MoveDirection::Up);
    // Up leads from B2 back to B0, and the submit then clicks whatever is selected.
    events_->Submit();
    EXPECT_EQ(clicks[0], 1);

    // A gamepad's d-pad and A button do the same.
    int pad = Input::ConnectVirtualGamepad();
    ASSERT_GE(pad, 0);
    // A step for the engine to take in the new gamepad before its first button.
    engine().Step();
    // Like press above, with one frame for each edge.
    auto padPress = [&](GamepadButton button) {
        ASSERT_TRUE(Input::SetVirtualGamepadButton(pad, button, true));
        engine().Step();
        ASSERT_TRUE(Input::SetVirtualGamepadButton(pad, button, false));
        engine().Step();
    };
    // The selection is still on B0 from the submit, so right leads to B1.
    padPress(GamepadButton::DpadRight);
    EXPECT_EQ(events_->currentSelectedGameObject(), &b[1]->gameObject());
    padPress(GamepadButton::A);
    EXPECT_EQ(clicks[1], 1);
    Input::DisconnectVirtualGamepad(pad);

    // A pointer press ends keyboard selection.
    Click({450, 900});
    // The click landed below the bottom row of buttons, so nothing new was selected in place of
    // the old one.
    EXPECT_EQ(events_->currentSelectedGameObject(), nullptr);
    EXPECT_FALSE(events_->showingFocus());
}

TEST_F(UiEventTest, GesturesReportTapsDownsAndUpsInScreenPositions) {
    GameObject::Create("Gestures")->AddComponent<GestureSource>();
    std::vector<std::string> log;
    std::vector<Finger> fingers;
    Delegate<void(const Finger&)> down{&log, [&](const Finger& f) {
                                           log.push_back("down");
                                           fingers.push_back(f);
                                       }};
    // Each delegate carries a different address as its first member, which tells the listeners
    // apart.
    Delegate<void(const Finger&)> up{&fingers, [&](const Finger& f) {
                                         log.push_back("up");
                                         fingers.push_back(f);
                                     }};
    Delegate<void(const Finger&)> tap{
        &down, [&](const Finger& f) { log.push_back("tap" + std::to_string(f.tapCount)); }};
    // These events are static and outlive the test, so what is added here has to be taken off
    // again at the end.
    GestureSource::OnFingerDown += down;
    GestureSource::OnFingerUp += up;
    GestureSource::OnFingerTap += tap;

    Down({100, 900}, 0);
    engine().Step();
    Up({102, 900}, 0);
    engine().Step();
    Down({101, 901}, 0);
    engine().Step();
    Up({101, 901}, 0);
    // The second tap lands a pixel or two away and soon after the first, so it counts as the
    // second of a series.
    EXPECT_EQ(Join(log), "down up tap1 down up tap2");
    EXPECT_EQ(fingers[0].screenPosition.x, 100);
    EXPECT_EQ(fingers[0].screenPosition.y, 60); // y up from the bottom

    log.clear();
    // A pause, so the next press doesn't continue the series of taps.
    engine().StepSeconds(1);
    Down({100, 900}, 1); // held too long
    engine().StepSeconds(0.5);
    Up({100, 900}, 1);
    Down({100, 900}, 2); // travelled too far
    Move({300, 900}, 2);
    Up({300, 900}, 2);
    // Both fingers still report down and up; only the tap is withheld.
    EXPECT_EQ(Join(log), "down up down up");

    // The lambdas hold references to this test's locals, so a listener left behind would write to
    // dead variables in a later test.
    GestureSource::OnFingerDown -= down;
    GestureSource::OnFingerUp -= up;
    GestureSource::OnFingerTap -= tap;
}

TEST_F(UiEventTest, OnlyTheCurrentEventSystemRoutesPlatformPointers) {
    // A second scene bringing its own event system must not make a tap click twice.
    auto* second = GameObject::Create("SecondEventSystem")->AddComponent<EventSystem>();
    GameObject* canvas = MakeCanvas();
    int clicks = 0;
    MakeButton(canvas, "B", {0, 1520, 400, 400}, &clicks);
    PointerEvent e;
    e.x = 100, e.y = 100, e.button = 0;
    e.type = PointerEventType::Down;
    // Sent as the platform sends it, past the fixture's helpers, which call one event system
    // directly. This way both event systems have the chance to react.
    SdlPlatform::OnPointerEvent.Invoke(e);
    e.type = PointerEventType::Up;
    SdlPlatform::OnPointerEvent.Invoke(e);
    // Two clicks here would mean that both had handled the same tap.
    EXPECT_EQ(clicks, 1);
    // The one created last is current, although the fixture's own still exists.
    EXPECT_EQ(EventSystem::Current(), second);
}
