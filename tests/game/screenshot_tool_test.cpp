// The developer screenshot tool: square upscaled captures, their file names, where they go, and
// the Space key kept away from players.
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/loop/PlatformInstall.h"
#include "engine/render/Png.h"
#include "engine/world/Camera.h"
#include "engine/world/RenderSystem.h"
#include "engine/world/SpriteRenderer.h"
#include "game/ui/debug/CameraTakeScreenShot1.h"
#include "game/ui/debug/DebugMode.h"
#include "support/engine_fixture.h"

namespace fs = std::filesystem;

namespace {
// Checks the screenshot tool from the pure helpers for names, cropping and folders up to real
// captures written as PNG files. The fixture points XDG_DESKTOP_DIR at a temporary folder, so the
// tool's saves land where a test can look for them. Scene builds the camera with the tool on it,
// and tests that need pixels install rendering first and step a frame before saving. The
// environment variable and the debug mode are process-wide, so both are put back afterwards.
class ScreenShotTool : public EngineFixture {
  protected:
    void SetUp() override {
        desktop = dir_.path() + "/Desk";
        fs::create_directories(desktop);
        const char* old = std::getenv("XDG_DESKTOP_DIR");
        // Remembers unset apart from empty, so TearDown can remove the variable instead of leaving
        // it empty.
        hadEnv = old != nullptr;
        // Copied at once, because the pointer from getenv may no longer be valid after setenv.
        if (old) oldEnv = old;
        // The last argument 1 overwrites an existing value.
        setenv("XDG_DESKTOP_DIR", desktop.c_str(), 1);
        DebugMode::IsDebugMode(false);
    }
    void TearDown() override {
        if (hadEnv)
            setenv("XDG_DESKTOP_DIR", oldEnv.c_str(), 1);
        else
            unsetenv("XDG_DESKTOP_DIR");
        DebugMode::IsDebugMode(false);
    }
    // A camera with a dark background, a green block in the middle of its view and a red one at
    // the top, outside the centred square.
    CameraTakeScreenShot1* Scene() {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag("MainCamera");
        cam->transform().position({0, 0, -10});
        // The object stays inactive until both components are in place and the camera is set up,
        // so the tool doesn't start on a half-built camera.
        cam->SetActive(false);
        auto* camera = cam->AddComponent<Camera>();
        // Half the view height, so the view runs from y = -5 to 5. At 540 x 960 it is 5.625 units
        // wide, and the centred square reaches y = 2.8125 either way.
        camera->orthographicSize = 5;
        camera->backgroundColor = Color::FromBytes(10, 10, 40);
        auto* tool = cam->AddComponent<CameraTakeScreenShot1>();
        cam->SetActive(true);
        Block("Middle", {0, 0, 0}, Color::FromBytes(0, 200, 0));
        // With a height of 0.6 the block covers y = 4.3 to 4.9, inside the view but above the
        // square.
        Block("Top", {0, 4.6f, 0}, Color::FromBytes(200, 0, 0));
        return tool;
    }
    static void Block(const char* name, Vector3 at, Color color) {
        GameObject* obj = GameObject::Create(name);
        obj->transform().position(at);
        auto* sprite = obj->AddComponent<SpriteRenderer>();
        sprite->color = color;
        sprite->size = {1, 0.6f};
    }
    std::string desktop, oldEnv;
    bool hadEnv = false;
};

TEST_F(ScreenShotTool, SavesTheCentredSquareOfAnUpscaledCapture) {
    InstallRendering(engine());
    CameraTakeScreenShot1* tool = Scene();
    engine().Step();
    ASSERT_EQ(tool->camera->pixelWidth(), 540);
    ASSERT_EQ(tool->camera->pixelHeight(), 960);
    ASSERT_TRUE(tool->Save("icon.png"));
    auto png = Png::Read(desktop + "/icon.png");
    ASSERT_TRUE(png);
    // The capture is four times the 540 x 960 view, 2160 x 3840; the square keeps the full width
    // and drops 840 rows at the top and at the bottom.
    EXPECT_EQ(png->width, 2160);
    EXPECT_EQ(png->height, 2160);
    const auto middle = png->At(1080, 1080);
    EXPECT_GT(middle.g, 150);
    EXPECT_LT(middle.r, 50);
    // The red block at the top of the view lies above the square; its rows are dark here.
    for (int x : {0, 1080, 2159}) {
        const auto top = png->At(x, 0);
        EXPECT_LT(top.r, 60) << x;
    }
}

TEST(ScreenShotToolNames, OneShotNamesCarryTheLocalTime) {
    std::tm t{};
    // tm_year counts from 1900 and tm_mon from 0, so month 2 is March and prints as 03.
    t.tm_year = 2024 - 1900, t.tm_mon = 2, t.tm_mday = 7, t.tm_hour = 9, t.tm_min = 5, t.tm_sec = 3;
    EXPECT_EQ(CameraTakeScreenShot1::OneShotName(t), "SS-2024.03.07.09.05.03.png");
    t.tm_mon = 11, t.tm_mday = 31, t.tm_hour = 23, t.tm_min = 59, t.tm_sec = 59;
    EXPECT_EQ(CameraTakeScreenShot1::OneShotName(t), "SS-2024.12.31.23.59.59.png");
}

TEST(ScreenShotToolNames, CentredSquareOfPortraitAndLandscapeCaptures) {
    struct Case {
        int w, h, side, rows, firstRow;
    };
    // The portrait case drops (16 - 8) / 2 = 4 rows from the top. The landscape case keeps its
    // full width of 16 and all 8 rows, so the result there is not square.
    for (const Case c : {Case{8, 16, 8, 8, 4}, Case{6, 6, 6, 6, 0}, Case{16, 8, 16, 8, 0}}) {
        PixelBuffer capture(c.w, c.h);
        // Each row stores its own index in red, so the top pixel of the result tells which source
        // row it came from.
        for (int y = 0; y < c.h; ++y)
            capture.Set(0, y, {static_cast<std::uint8_t>(y), 0, 0, 255});
        PixelBuffer square = CameraTakeScreenShot1::CentredSquare(capture);
        EXPECT_EQ(square.width, c.side);
        EXPECT_EQ(square.height, c.rows);
        EXPECT_EQ(square.At(0, 0).r, c.firstRow) << c.w << "x" << c.h;
    }
    // An empty capture gives an empty result.
    EXPECT_TRUE(CameraTakeScreenShot1::CentredSquare(PixelBuffer{}).Empty());
}

TEST(ScreenShotToolFolder, DesktopFolderFollowsXdgAndSkipsWhatDoesNotExist) {
    TempDir home;
    const std::string desk = home.path() + "/Desktop", other = home.path() + "/Bureau";
    const std::string missing = home.path() + "/nowhere";
    fs::create_directories(other);
    const char* h = home.path().c_str();
    // The tool's own answer wins; the home folder itself means "not configured".
    EXPECT_EQ(CameraTakeScreenShot1::DesktopFolder(other, nullptr, h), other);
    EXPECT_EQ(CameraTakeScreenShot1::DesktopFolder(home.path(), other.c_str(), h), other);
    // Desktop has not been created yet, so the last fallback fails as well. This check has to come
    // before the folder is made below.
    EXPECT_EQ(CameraTakeScreenShot1::DesktopFolder(missing, missing.c_str(), h), std::nullopt);
    fs::create_directories(desk);
    // With no usable answer from the tool or the variable, Desktop under the home folder is taken,
    // now that it exists.
    EXPECT_EQ(CameraTakeScreenShot1::DesktopFolder("", missing.c_str(), h), desk);
    // Both pointers may be null; without a home there is nothing left to try.
    EXPECT_EQ(CameraTakeScreenShot1::DesktopFolder("", nullptr, nullptr), std::nullopt);
}

TEST_F(ScreenShotTool, SpaceSavesTheIconOnlyInDeveloperMode) {
    InstallPlatform(engine(), true);
    InstallRendering(engine());
    CameraTakeScreenShot1* tool = Scene();
    // Keeps the capture at view size, as this test only asks whether a file appears.
    tool->UpScale = 1;
    engine().Step();
    // Key down and key up get a frame each, so the tool sees a full press and the next press
    // starts from a released key. A failed ASSERT in here leaves only the lambda, not the test.
    auto press = [&] {
        ASSERT_TRUE(Input::InjectKey(KeyCode::Space, true));
        engine().Step();
        ASSERT_TRUE(Input::InjectKey(KeyCode::Space, false));
        engine().Step();
    };
    press();
    EXPECT_FALSE(fs::exists(desktop + "/icon.png")) << "Space presses buttons in normal play";
    DebugMode::IsDebugMode(true);
    press();
    EXPECT_TRUE(fs::exists(desktop + "/icon.png"));
    // Removed so that the last check can't pass on the file from the press before.
    fs::remove(desktop + "/icon.png");
    DebugMode::IsDebugMode(false);
    // This flag alone is enough, with the debug mode switched off again.
    tool->developerScene = true;
    press();
    EXPECT_TRUE(fs::exists(desktop + "/icon.png"));
}

TEST_F(ScreenShotTool, SaveAllShowsEachObjectAloneAndNamesItsPicture) {
    InstallRendering(engine());
    CameraTakeScreenShot1* tool = Scene();
    tool->UpScale = 1;
    // The object names become the file names, Cup.png and Lamp.png.
    for (const char* name : {"Cup", "Lamp"})
        tool->objects.push_back(Ref<GameObject>(GameObject::Create(name)));
    engine().Step();
    tool->SaveAllScreenshot();
    // The first is shown alone and waits a second before its capture.
    EXPECT_TRUE(tool->objects[0]->activeSelf());
    EXPECT_FALSE(tool->objects[1]->activeSelf());
    // These 30 frames end before the first object's one-second wait does, so no file may exist
    // yet.
    for (int i = 0; i < 30; ++i)
        engine().Step();
    EXPECT_FALSE(fs::exists(desktop + "/Cup.png"));
    // Lamp is last in the list, so its file marks the end of the run; the limit of 240 frames
    // keeps a failure from looping for ever.
    for (int i = 0; i < 240 && !fs::exists(desktop + "/Lamp.png"); ++i)
        engine().Step();
    EXPECT_TRUE(fs::exists(desktop + "/Cup.png"));
    EXPECT_TRUE(fs::exists(desktop + "/Lamp.png"));
}

TEST_F(ScreenShotTool, HeadlessWithoutARendererLogsOnceAndSavesNothing) {
    LogCapture log;
    // InstallRendering is left out on purpose: there is a camera, but nothing draws for it.
    CameraTakeScreenShot1* tool = Scene();
    engine().Step();
    EXPECT_FALSE(tool->Save("icon.png"));
    EXPECT_FALSE(tool->Save("icon.png"));
    EXPECT_FALSE(fs::exists(desktop + "/icon.png"));
    // Two failed saves share a single log line.
    EXPECT_EQ(log.Count("[CameraTakeScreenShot1] nothing renders here"), 1);
}
} // namespace
