/*
 * Feeds made-up keyboard, gamepad, mouse, touch and window events into the platform layer and
 * checks what a game reads back. A test injects events, steps the engine so that the frame polls
 * them, and then asks Input; without the step nothing has changed yet. The fixture can also record
 * the raw pointer and window events, so one injection can be followed both as polled state and as
 * an event. Presses and releases are reported for a single frame, while held state lasts until the
 * release.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/PlatformInstall.h"
#include "engine/platform/Application.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/scene/GameObject.h"
#include "support/engine_fixture.h"

namespace {

// Writes down the callbacks in the order they arrive. Each one covers both directions through its
// flag, so a paused application logs "pause" and a continued one "resume".
class AppProbe : public Component {
  public:
    std::vector<std::string> calls;
    void OnApplicationPause(bool p) override { calls.push_back(p ? "pause" : "resume"); }
    void OnApplicationFocus(bool f) override { calls.push_back(f ? "focus" : "blur"); }
};

} // namespace

// The two events are static and outlive the fixture, while the sinks write into its vectors, so
// TearDown unsubscribes them. It does so after every test, including those that never subscribed.
class InputTest : public EngineFixture {
  protected:
    void SetUp() override {
        InstallPlatform(engine(), true);
        ASSERT_TRUE(SdlPlatform::Current()->running());
        engine().Step();
    }
    void TearDown() override {
        SdlPlatform::OnPointerEvent -= pointerSink_;
        SdlPlatform::OnWindowEvent -= windowSink_;
    }
    // Recording is opt-in: pointers_ and windows_ stay empty until a test asks for them.
    void RecordPointers() { SdlPlatform::OnPointerEvent += pointerSink_; }
    void RecordWindow() { SdlPlatform::OnWindowEvent += windowSink_; }

    std::vector<PointerEvent> pointers_;
    std::vector<WindowEvent> windows_;
    Delegate<void(const PointerEvent&)> pointerSink_{
        this, [this](const PointerEvent& e) { pointers_.push_back(e); }};
    Delegate<void(const WindowEvent&)> windowSink_{this,
                                                   [this](const WindowEvent& e) { windows_.push_back(e); }};
};

TEST_F(InputTest, KeyDownAndUpHoldForOneFrame) {
    ASSERT_TRUE(Input::InjectKey(KeyCode::Space, true));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space)); // only once the frame has polled
    engine().Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    // No new event comes in this frame, so the press is over but the key still counts as held.
    engine().Step();
    EXPECT_FALSE(Input::GetKeyDown(KeyCode::Space));
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));

    Input::InjectKey(KeyCode::Space, false);
    engine().Step();
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::Space));
    EXPECT_FALSE(Input::GetKey(KeyCode::Space));
    engine().Step();
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::Space));

    // A tap within one frame is still seen going down and up.
    Input::InjectKey(KeyCode::P, true);
    // Both events wait for the same step, so one frame reports the press and the release together,
    // and the key ends up not held.
    Input::InjectKey(KeyCode::P, false);
    engine().Step();
    EXPECT_TRUE(Input::GetKeyDown(KeyCode::P));
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::P));
    EXPECT_FALSE(Input::GetKey(KeyCode::P));
}

TEST_F(InputTest, HorizontalAxisFromKeys) {
    struct Case {
        std::vector<KeyCode> held;
        float expected;
    };
    // The keys of a row are held together. Opposite directions cancel out, -1 + 1 = 0, and the up
    // arrow adds nothing to this axis. Each row needs at least one key, since the failure message
    // reads the first.
    const Case cases[] = {
        {{KeyCode::LeftArrow}, -1},
        {{KeyCode::RightArrow}, 1},
        {{KeyCode::A}, -1},
        {{KeyCode::D}, 1},
        {{KeyCode::LeftArrow, KeyCode::RightArrow}, 0},
        {{KeyCode::UpArrow}, 0},
    };
    for (const Case& c : cases) {
        for (KeyCode k : c.held)
            Input::InjectKey(k, true);
        engine().Step();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), c.expected) << "key " << int(c.held[0]);
        // Lets go and steps, so that every row starts from a neutral axis.
        for (KeyCode k : c.held)
            Input::InjectKey(k, false);
        engine().Step();
        EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    }
    LogCapture log;
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0);
    EXPECT_EQ(Input::GetAxisRaw("Jump"), 0);
    EXPECT_EQ(log.Count("Input axis \"Jump\" is not set up"), 1); // once, not every frame
}

TEST_F(InputTest, GamepadDrivesAxisAndButtonsAndMayBePulledOut) {
    int pad = Input::ConnectVirtualGamepad();
    ASSERT_GE(pad, 0);
    // The pad is counted only after a frame has seen the connection.
    engine().Step();
    EXPECT_EQ(Input::gamepadCount(), 1);

    struct Case {
        float stick;
        float expected;
    };
    // Dead zone 0.2; beyond it the value is rescaled from 0.
    for (Case c : {Case{-1, -1}, Case{1, 1}, Case{0.1f, 0}, Case{-0.15f, 0}, Case{0.6f, 0.5f}}) {
        // For 0.6 the result is (0.6 - 0.2) / (1 - 0.2) = 0.5, so the value grows from 0 at the
        // edge of the dead zone without a jump, and full deflection still gives 1. The inputs 0.1
        // and -0.15 lie inside the zone and give 0.
        Input::SetVirtualGamepadAxis(pad, GamepadAxis::LeftX, c.stick);
        engine().Step();
        EXPECT_NEAR(Input::GetAxisRaw("Horizontal"), c.expected, 1e-3f) << "stick " << c.stick;
    }
    // The stick is centred first, so the -1 below can come only from the directional pad.
    Input::SetVirtualGamepadAxis(pad, GamepadAxis::LeftX, 0);
    Input::SetVirtualGamepadButton(pad, GamepadButton::DpadLeft, true);
    engine().Step();
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1);
    Input::SetVirtualGamepadButton(pad, GamepadButton::DpadLeft, false);

    Input::SetVirtualGamepadButton(pad, GamepadButton::B, true);
    engine().Step();
    EXPECT_TRUE(Input::GetBackDown());
    // The button is still held down here, but going back is reported only in the frame of the
    // press.
    engine().Step();
    EXPECT_FALSE(Input::GetBackDown());
    Input::SetVirtualGamepadButton(pad, GamepadButton::A, true);
    engine().Step();
    EXPECT_TRUE(Input::GetSubmitDown());

    // Pulled out while the stick is held over.
    Input::SetVirtualGamepadAxis(pad, GamepadAxis::LeftX, 1);
    // The axis has to be seen at full deflection before the pad goes, or the later 0 would not
    // show that a lost pad releases its stick.
    engine().Step();
    ASSERT_TRUE(Input::DisconnectVirtualGamepad(pad));
    engine().StepFrames(2);
    EXPECT_EQ(Input::gamepadCount(), 0);
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), 0);
    // The handle is dead after the disconnection, and further calls with it report failure.
    EXPECT_FALSE(Input::SetVirtualGamepadAxis(pad, GamepadAxis::LeftX, 1));
}

TEST_F(InputTest, EscapeIsTheBackButton) {
    Input::InjectKey(KeyCode::Escape, true);
    engine().Step();
    EXPECT_TRUE(Input::GetBackDown());
    // Escape is never released, yet the second frame no longer reports it: one press goes back one
    // step.
    engine().Step();
    EXPECT_FALSE(Input::GetBackDown());
}

TEST_F(InputTest, PointersReachInputAndTheUi) {
    RecordPointers();
    // Injected positions and pointer events count y down from the top, while Input counts it up
    // from the bottom, so the expected values are height minus y.
    const float h = static_cast<float>(engine().options().height);
    Input::InjectMouseButton(0, true, {100, 200});
    engine().Step();
    EXPECT_TRUE(Input::GetMouseButtonDown(0));
    EXPECT_EQ(Input::mousePosition(), Vector2(100, h - 200)); // y up
    // The move and the release fall into one frame. Both are kept as separate events in their
    // order, which together with the press makes three.
    Input::InjectMouseMove({110, 220});
    Input::InjectMouseButton(0, false, {110, 220});
    engine().Step();
    EXPECT_TRUE(Input::GetMouseButtonUp(0));

    ASSERT_EQ(pointers_.size(), 3u);
    // The mouse has the id -1, so it cannot be mixed up with fingers, whose ids start at 0.
    EXPECT_EQ(pointers_[0].id, -1);
    EXPECT_EQ(pointers_[0].type, PointerEventType::Down);
    EXPECT_EQ(pointers_[0].button, 0);
    EXPECT_FLOAT_EQ(pointers_[0].x, 100);
    EXPECT_FLOAT_EQ(pointers_[0].y, 200); // window coordinates, y down
    EXPECT_EQ(pointers_[1].type, PointerEventType::Move);
    EXPECT_EQ(pointers_[2].type, PointerEventType::Up);

    // A finger: small ids, phases over frames, and the same id in its pointer events.
    pointers_.clear();
    // The platform's finger id may be any number; the game sees small ones instead. Here 7001
    // becomes 0, and 9, which lands while the first is down, becomes 1.
    Input::InjectTouch(7001, TouchPhase::Began, {50, 60});
    engine().Step();
    ASSERT_EQ(Input::touchCount(), 1);
    Touch t = Input::GetTouch(0);
    EXPECT_EQ(t.fingerId, 0);
    EXPECT_EQ(t.phase, TouchPhase::Began);
    EXPECT_NEAR(t.position.x, 50, 1e-3f);
    EXPECT_NEAR(t.position.y, h - 60, 1e-3f);
    EXPECT_TRUE(Input::GetMouseButtonDown(0)); // the first finger acts as the mouse
    engine().Step();
    // A finger without an event in a frame stays in the list as stationary.
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
    Input::InjectTouch(7001, TouchPhase::Moved, {80, 60});
    Input::InjectTouch(9, TouchPhase::Began, {300, 300});
    engine().Step();
    ASSERT_EQ(Input::touchCount(), 2);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
    // Moved from x 50 to x 80, hence 30.
    EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 30, 1e-3f);
    EXPECT_EQ(Input::GetTouch(1).fingerId, 1);
    // A lifted finger remains in the list for one frame, so the game can see it end. In the next
    // frame it is removed, and the other finger moves up to index 0 but keeps its id 1: follow
    // fingers by id, not by index.
    Input::InjectTouch(7001, TouchPhase::Ended, {80, 60});
    engine().Step();
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
    engine().Step();
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).fingerId, 1);

    // Down, move, second down and up. The stationary frames add nothing, nor does the first
    // finger's role as the mouse produce events of its own.
    ASSERT_EQ(pointers_.size(), 4u);
    EXPECT_EQ(pointers_[0].id, 0);
    EXPECT_EQ(pointers_[0].type, PointerEventType::Down);
    EXPECT_NEAR(pointers_[0].x, 50, 1e-3f);
    EXPECT_NEAR(pointers_[0].y, 60, 1e-3f);
    EXPECT_EQ(pointers_[2].id, 1);
    EXPECT_EQ(pointers_[3].id, 0);
    EXPECT_EQ(pointers_[3].type, PointerEventType::Up);
}

TEST_F(InputTest, WindowEventsBecomeApplicationCalls) {
    RecordWindow();
    auto* probe = GameObject::Create("probe")->AddComponent<AppProbe>();

    SdlPlatform::InjectWindowEvent(WindowEventType::Minimized);
    engine().Step();
    EXPECT_EQ(probe->calls, std::vector<std::string>{"pause"}); // in the frame that polled it
    SdlPlatform::InjectWindowEvent(WindowEventType::Minimized); // no second pause
    // Polled in the same frame as the repeated minimise, which is dropped, so only "resume" is
    // added.
    SdlPlatform::InjectWindowEvent(WindowEventType::Restored);
    engine().Step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"pause", "resume"}));

    // Losing focus lets go of held keys, whose release would go to another window.
    probe->calls.clear();
    Input::InjectKey(KeyCode::RightArrow, true);
    engine().Step();
    SdlPlatform::InjectWindowEvent(WindowEventType::FocusLost);
    engine().Step();
    EXPECT_EQ(probe->calls, std::vector<std::string>{"blur"});
    // The forced release looks like a real one: it is reported as a key going up for this frame.
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    SdlPlatform::InjectWindowEvent(WindowEventType::FocusGained);
    engine().Step();
    EXPECT_EQ(probe->calls, (std::vector<std::string>{"blur", "focus"}));

    // The new size arrives with the event, and the last recorded event is the one checked, since
    // the earlier window events were recorded too.
    SdlPlatform::InjectWindowEvent(WindowEventType::Resized, 720, 1280);
    engine().Step();
    ASSERT_FALSE(windows_.empty());
    EXPECT_EQ(windows_.back().type, WindowEventType::Resized);
    EXPECT_EQ(windows_.back().width, 720);
    EXPECT_EQ(windows_.back().height, 1280);
    // The bottom edge of the new window: 1280 - 1280 = 0. With the old height the result would
    // differ unless that was 1280 as well.
    Input::InjectMouseMove({0, 1280});
    engine().Step();
    EXPECT_EQ(Input::mousePosition(), Vector2(0, 0)); // the new height flips y

    EXPECT_FALSE(Application::quitRequested());
    // Quitting is a request that becomes visible once a frame has polled it; the step itself
    // returns normally.
    SdlPlatform::InjectQuit();
    engine().Step();
    EXPECT_TRUE(Application::quitRequested());
}
