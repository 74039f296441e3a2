// Rumble through the platform: quiet with no gamepad and with one that has no motors, and sent to
// a recorder instead while one is installed.
#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/RumbleRecorder.h"
#include "engine/loop/PlatformInstall.h"
#include "engine/platform/SdlPlatform.h"
#include "support/engine_fixture.h"

namespace {

class RumbleInput : public EngineFixture {
  protected:
    void SetUp() override {
        InstallPlatform(engine(), true);
        ASSERT_TRUE(SdlPlatform::Current()->running());
        engine().Step();
    }
};

TEST_F(RumbleInput, WithoutAMotorNothingHappensQuietly) {
    LogCapture log;
    Input::Rumble(1, 0.5f);
    const int pad = Input::ConnectVirtualGamepad();
    ASSERT_GE(pad, 0);
    engine().Step();
    ASSERT_EQ(Input::gamepadCount(), 1);
    log.Clear();
    for (int i = 0; i < 5; ++i) {
        Input::Rumble(0.8f, 0.15f);
        engine().Step();
    }
    Input::Rumble(2, -1); // out of range: clamped, not refused
    EXPECT_EQ(log.Lines().size(), 0u);
    EXPECT_TRUE(Input::DisconnectVirtualGamepad(pad));
}

TEST_F(RumbleInput, ARecorderSeesEachRequestWhileItLives) {
    {
        RumbleRecorder recorder;
        Input::Rumble(0.8f, 0.15f);
        Input::Rumble(0.5f, 0.6f);
        ASSERT_EQ(recorder.calls.size(), 2u);
        EXPECT_FLOAT_EQ(recorder.calls[1].strength, 0.5f);
        EXPECT_FLOAT_EQ(recorder.calls[1].seconds, 0.6f);
        Input::Reset(); // a new engine keeps the recorder
        Input::Rumble(1, 1);
        EXPECT_EQ(recorder.calls.size(), 3u);
    }
    Input::Rumble(1, 1); // back to the controllers: none, nothing
}

} // namespace
