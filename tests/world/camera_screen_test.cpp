/*
 * Checks the camera's conversions between world, screen and viewport points, the choice of the
 * main camera, and the size that the screen reports. The camera tests use the fixture's engine and
 * its square screen of kSize pixels. The screen test stands apart because it has to see Screen
 * with no engine, with a bare engine, with a running renderer and with overrides, in that order.
 * Screen keeps state shared by the whole process, so the tests set or clear it before they rely on
 * it.
 */
#include <gtest/gtest.h>

#include "engine/world/Screen.h"
#include "world/world_fixture.h"

namespace {
class CameraTest : public WorldTest {};

void ExpectNear(Vector3 a, Vector3 b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

TEST_F(CameraTest, MapsWorldToScreenPointsWithYUpAndBack) {
    struct Case {
        const char* name;
        Vector2 cameraPos;
        float size, rotation;
        Vector3 world, screen;
    };
    // 200 x 200 screen: size 1 gives 100 pixels per unit, size 2 gives 50.
    const Case cases[] = {
        {"centre", {0, 0}, 1, 0, {0, 0, 0}, {100, 100, 10}},
        {"up is up", {0, 0}, 1, 0, {0.5f, 0.8f, 0}, {150, 180, 10}},
        {"bottom-left corner", {0, 0}, 1, 0, {-1, -1, 0}, {0, 0, 10}},
        {"moved camera", {3, -2}, 1, 0, {3.25f, -2, 0}, {125, 100, 10}},
        {"wider view", {0, 0}, 2, 0, {1, 1, 0}, {150, 150, 10}},
        {"camera turned left", {0, 0}, 1, 90, {0, 1, 0}, {200, 100, 10}},
    };
    // The moved camera shows the sum: (3.25 - 3) * 100 + 100 = 125. Turning the camera left by 90
    // degrees puts world up on its right, so (0, 1) lands at x 200. The third screen value is the
    // depth, 10 for points at world z 0.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Camera* cam = MakeCamera(c.size, c.cameraPos);
        cam->transform().localEulerAngles({0, 0, c.rotation});
        ExpectNear(cam->WorldToScreenPoint(c.world), c.screen);
        // The depth has to go back in with the pixel position, or the point would not return to z
        // 0.
        ExpectNear(cam->ScreenToWorldPoint(c.screen), c.world);
        Vector3 viewport = cam->WorldToViewportPoint(c.world);
        // Viewport x and y are fractions of the screen, so pixel (150, 180) becomes (0.75, 0.9).
        // The depth is not scaled.
        ExpectNear(viewport, {c.screen.x / kSize, c.screen.y / kSize, c.screen.z});
        ExpectNear(cam->ViewportToWorldPoint(viewport), c.world);
        Destroy(&cam->gameObject());
        engine().Step();
    }
}

TEST_F(CameraTest, MainIsTheFirstEnabledMainCameraElseTheFirstCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    auto* plain = GameObject::Create("plain")->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), plain);
    Camera* tagged = MakeCamera();
    Camera* second = MakeCamera();
    EXPECT_EQ(Camera::main(), tagged);
    tagged->gameObject().SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    second->enabled(false);
    // Both tagged cameras are out by now, one inactive and one disabled, so the untagged one
    // serves as the fallback.
    EXPECT_EQ(Camera::main(), plain);
    Destroy(&plain->gameObject());
    engine().Step();
    EXPECT_EQ(Camera::main(), nullptr);
}

TEST_F(CameraTest, ViewFollowsTheScreensAspect) {
    Camera* cam = MakeCamera(5);
    Screen::SetSizeForTests(1080, 1920);
    EXPECT_FLOAT_EQ(cam->aspect(), 1080.0f / 1920.0f);
    // The camera's size is half the view's height: size 5 shows 10 units, and the width follows
    // from the aspect as 5.625.
    Rect view = cam->ViewRect();
    EXPECT_NEAR(view.height, 10, 1e-4);
    EXPECT_NEAR(view.width, 10 * 1080.0f / 1920.0f, 1e-4);
    EXPECT_NEAR(view.center().x, 0, 1e-4);
    ExpectNear(cam->WorldToScreenPoint({0, 5, 0}), {540, 1920, 10});
}

TEST(ScreenTest, ReportsTheOptionsSizeUntilARendererRunsThenItsOutput) {
    Screen::ClearOverridesForTests();
    EXPECT_EQ(Screen::width(), 540); // no engine at all
    EXPECT_EQ(Screen::height(), 960);

    TempDir dir;
    EngineOptions o = TestEngineOptions(dir.path());
    o.width = 320, o.height = 240;
    {
        Engine engine(o);
        EXPECT_EQ(Screen::width(), 320);
        EXPECT_EQ(Screen::height(), 240);
        EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);
        EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 320, 240));
        InstallRendering(engine);
        engine.Step();
        EXPECT_EQ(Screen::width(), RenderSystem::Current()->renderer().OutputWidth());
        EXPECT_EQ(Screen::height(), 240);

        Screen::SetSizeForTests(1080, 1920, 440);
        Screen::SetSafeAreaForTests({0, 60, 1080, 1800});
        EXPECT_EQ(Screen::width(), 1080);
        EXPECT_EQ(Screen::height(), 1920);
        EXPECT_FLOAT_EQ(Screen::dpi(), 440);
        EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
        EXPECT_EQ(Screen::safeArea(), Rect(0, 60, 1080, 1800));
        EXPECT_FALSE(Screen::fullScreen()); // offscreen
    }
    // The override belonged to that engine.
    o.width = 540, o.height = 960;
    // The size differs from the 1080 x 1920 override, so a leftover would show here.
    Engine next(o);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::safeArea(), Rect(0, 0, 540, 960));
    EXPECT_EQ(RenderSystem::Current(), nullptr);
    EXPECT_GT(Screen::dpi(), 0);
}
