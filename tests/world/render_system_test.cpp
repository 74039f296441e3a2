/*
 * Tests the render system within an engine: screenshots, extra passes around the world's drawing,
 * its lifetime, and its behaviour with and without a window. The fixture's tests read pixels back
 * from a frame, while the window tests build their own engine under an SDL video driver chosen
 * through the environment. Passes draw in rising order of their number, so a higher one covers a
 * lower one. The current render system ends with its engine, and a new engine has none until
 * InstallRendering is called on it.
 */
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/PlatformInstall.h"
#include "engine/platform/SdlPlatform.h"
#include "engine/world/Screen.h"
#include "engine/world/SpriteRenderer.h"
#include "world/world_fixture.h"

namespace fs = std::filesystem;

namespace {
class RenderSystemTest : public WorldTest {};

// Chooses SDL's video driver for one test.
struct VideoDriver {
    // Empty when the variable was not set, which lets the destructor remove it again instead of
    // leaving an empty value behind.
    std::optional<std::string> saved;
    explicit VideoDriver(const char* name) {
        // The text is copied because the pointer from getenv may stop being valid once setenv
        // changes the variable.
        if (const char* v = std::getenv("SDL_VIDEODRIVER")) saved = v;
        setenv("SDL_VIDEODRIVER", name, 1);
    }
    ~VideoDriver() {
        if (saved)
            setenv("SDL_VIDEODRIVER", saved->c_str(), 1);
        else
            unsetenv("SDL_VIDEODRIVER");
    }
    // A copy would put the old value back a second time, possibly in the middle of another test.
    VideoDriver(const VideoDriver&) = delete;
    VideoDriver& operator=(const VideoDriver&) = delete;
};

Rect Full() {
    return {0, 0, float(WorldTest::kSize), float(WorldTest::kSize)};
}
} // namespace

TEST_F(RenderSystemTest, HeadlessScreenshotHandlerWritesTheFrameAsPng) {
    Camera* cam = MakeCamera();
    cam->backgroundColor = Color(0, 1, 0);
    GameObject::Create("s")->AddComponent<SpriteRenderer>(SolidPng("img/red", 20, 20, kRed));
    // A frame has to be drawn before the handler has a picture to write.
    engine().Step();
    ASSERT_TRUE(engine().screenshotHandler);
    const std::string path = dir_.path() + "/shots/frame.png";
    fs::create_directories(dir_.path() + "/shots");
    ASSERT_TRUE(engine().screenshotHandler(path));
    auto png = Png::Read(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, kSize);
    EXPECT_EQ(png->height, kSize);
    EXPECT_TRUE(IsGreen(png->At(5, 5)));
    EXPECT_TRUE(IsRed(png->At(100, 100)));

    // Without a camera the render system's own clear colour shows.
    Destroy(&cam->gameObject());
    engine().Step();
    rendering().clearColor = Color(0, 0, 1);
    EXPECT_TRUE(IsBlue(Frame().At(5, 5)));
}

TEST_F(RenderSystemTest, ScreenshotsAskedOnTheCommandLineAreTaken) {
    // Screenshot requests are part of the engine's options, so the fixture's engine makes way for
    // one built with them.
    engine_.reset();
    EngineOptions o = TestEngineOptions(dir_.path());
    o.width = 120, o.height = 80;
    const std::string path = dir_.path() + "/at.png";
    o.screenshots = {{path, 0.1}};
    engine_ = std::make_unique<Engine>(o);
    InstallRendering(*engine_);
    // Runs past the 0.1 seconds at which the shot is due.
    engine().StepSeconds(0.2);
    auto png = Png::Read(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 120);
    EXPECT_EQ(png->height, 80);
}

TEST_F(RenderSystemTest, PassesRunInOrderAndCanBeRemoved) {
    MakeCamera();
    GameObject::Create("s")->AddComponent<SpriteRenderer>(SolidPng("img/red", 20, 20, kRed));
    // The UI registers like this: above the world, below overlays.
    int ui = RenderSystem::Current()->AddPass(100, [](Renderer& r) {
        r.FillRect({0, 0, 100, 200}, Color(0, 0, 1));
    });
    rendering().AddPass(200, [](Renderer& r) { r.FillRect({0, 0, 50, 200}, Color(0, 1, 0)); });
    // Pass 200 fills x 0 to 50 over the blue of pass 100, which fills 0 to 100. The 20-pixel
    // sprite spans 90 to 110, so x 95 shows the pass above it and x 105 shows the bare sprite.
    PixelBuffer f = Frame();
    EXPECT_TRUE(IsGreen(f.At(25, 100)));
    EXPECT_TRUE(IsBlue(f.At(75, 100)));
    EXPECT_TRUE(IsBlue(f.At(95, 100))); // over the world's sprite
    EXPECT_TRUE(IsRed(f.At(105, 100)));
    rendering().RemovePass(ui);
    f = Frame();
    // With the blue gone the sprite's left half shows again, and the other pass still draws.
    EXPECT_TRUE(IsRed(f.At(95, 100)));
    EXPECT_TRUE(IsGreen(f.At(25, 100)));
}

TEST_F(RenderSystemTest, AFailingPassIsLoggedOnceAndTheOthersStillDraw) {
    LogCapture log;
    rendering().AddPass(150, [](Renderer&) { throw std::runtime_error("broken overlay"); });
    // Runs after the failing pass, so a green frame shows that the exception did not end the
    // drawing.
    rendering().AddPass(160, [](Renderer& r) { r.FillRect(Full(), Color(0, 1, 0)); });
    EXPECT_TRUE(IsGreen(Frame().At(10, 10)));
    // A second frame, to show that the message is not repeated frame after frame.
    EXPECT_TRUE(IsGreen(Frame().At(10, 10)));
    EXPECT_EQ(log.Count("broken overlay"), 1);
}

TEST_F(RenderSystemTest, BelongsToItsEngineOnly) {
    RenderSystem* first = RenderSystem::Current();
    ASSERT_NE(first, nullptr);
    InstallRendering(engine()); // a second call keeps the first system
    EXPECT_EQ(RenderSystem::Current(), first);
    EXPECT_EQ(rendering().screenSize(), Vector2(kSize, kSize));
    engine_.reset();
    EXPECT_EQ(RenderSystem::Current(), nullptr);
    EngineOptions o = TestEngineOptions(dir_.path());
    o.width = 300, o.height = 400;
    engine_ = std::make_unique<Engine>(o);
    // An engine alone brings no render system. Until one is installed, Screen answers from the
    // options.
    EXPECT_EQ(RenderSystem::Current(), nullptr);
    EXPECT_EQ(Screen::width(), 300);
    InstallRendering(engine());
    engine().Step();
    EXPECT_EQ(rendering().renderer().OutputWidth(), 300);
    EXPECT_EQ(Screen::height(), 400);
}

// A real window on SDL's dummy video driver, which needs no display (nor reports minimising).
TEST(RenderSystemWindowTest, FollowsResizesTogglesFullscreenAndSurvivesMinimising) {
    // Set before the window is created, and declared first so that it is destroyed last, after the
    // engine has gone.
    VideoDriver video("dummy");
    TempDir dir;
    EngineOptions o = TestEngineOptions(dir.path());
    o.headless = false;
    o.width = 180, o.height = 320;
    {
        Engine engine(o);
        InstallPlatform(engine, false);
        InstallRendering(engine);
        RenderSystem* rs = RenderSystem::Current();
        ASSERT_NE(rs, nullptr);
        SDL_Window* window = rs->renderer().NativeWindow();
        // The checks below act on the window itself, so they make no sense without one.
        if (!window) {
            GTEST_SKIP() << "no window on the dummy driver";
        }
        engine.Step();
        EXPECT_EQ(Screen::width(), rs->renderer().OutputWidth());
        EXPECT_GT(Screen::width(), 0);

        SDL_SetWindowSize(window, 240, 200);
        // The new size arrives as a window event, so the engine gets frames to take it in. 240 x
        // 200 is wider than tall, which turns the portrait start into landscape.
        engine.StepFrames(2);
        EXPECT_EQ(Screen::width(), rs->renderer().OutputWidth());
        EXPECT_EQ(Screen::orientation(), ScreenOrientation::LandscapeLeft);

        int before = Screen::width();
        SDL_MinimizeWindow(window);
        // Tells the engine what this driver does not report by itself.
        SdlPlatform::InjectWindowEvent(WindowEventType::Minimized);
        engine.StepFrames(3);
        EXPECT_EQ(Screen::width(), before); // a minimised window keeps its last size
        SDL_RestoreWindow(window);
        engine.StepFrames(2);
        ASSERT_TRUE(Input::InjectKey(KeyCode::F11, true));
        engine.Step();
        // Released after one frame, so the key counts as a single press and toggles once.
        Input::InjectKey(KeyCode::F11, false);
        engine.Step();
        EXPECT_TRUE(Screen::fullScreen());
        Screen::fullScreen(false);
        // Setting it from code shows at once, with no step between.
        EXPECT_FALSE(Screen::fullScreen());

        const std::string shot = dir.path() + "/window.png";
        EXPECT_TRUE(engine.screenshotHandler(shot));
        EXPECT_TRUE(fs::exists(shot));
    }
}

TEST(RenderSystemWindowTest, WithoutADisplayItDrawsOffscreenAndSaysSo) {
    // SDL has no driver of this name, so opening the window fails and the fallback is taken.
    VideoDriver video("no-such-driver");
    TempDir dir;
    EngineOptions o = TestEngineOptions(dir.path());
    o.headless = false;
    o.width = 64, o.height = 48;
    Engine engine(o);
    // Capturing has to begin before InstallRendering, which writes the message checked below.
    LogCapture log;
    InstallRendering(engine);
    ASSERT_NE(RenderSystem::Current(), nullptr);
    EXPECT_TRUE(RenderSystem::Current()->renderer().IsOffscreen());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "drawing offscreen"));
    engine.Step();
    EXPECT_EQ(Screen::width(), 64);
    // Screenshots keep working without a window, since the offscreen picture can be read back.
    EXPECT_TRUE(engine.screenshotHandler(dir.path() + "/fallback.png"));
}
