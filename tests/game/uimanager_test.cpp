// The UI manager's screen metrics, orientation, links and screenshots.
#include <filesystem>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/platform/Application.h"
#include "engine/render/Png.h"
#include "engine/ui/ScreenCapture.h"
#include "engine/ui/UISystem.h"
#include "engine/world/RenderSystem.h"
#include "game/core/MainThreadDispatcher.h"
#include "uianim_fixture.h"

namespace fs = std::filesystem;

namespace {
// Checks what UIManager derives from its rectangle, its settings and the platform: aspect and
// scale, change events, mail and store links, and the screenshot file. Most tests set fields on
// the manager built by the base fixture, then call a method or step a frame and read the static
// results. Two tests need a fresh start and rebuild the engine state first, after which the
// fixture's own manager is not used. Event listeners capture counters local to a test, so they are
// removed before it ends.
class UIManagerTest : public UIAnimFixture {
  protected:
    // Links are recorded, not handed to the desktop.
    void SetUp() override {
        Application::openUrlsForReal(false);
        UIAnimFixture::SetUp();
    }
    // The switch belongs to the application and not to the fixture, so it has to be set back for
    // tests that run later.
    void TearDown() override { Application::openUrlsForReal(true); }
    RectTransform* MakeUIRect(Vector2 size) {
        GameObject* go = GameObject::CreateUI("UIRect", canvas_);
        go->rectTransform()->Place({0.5f, 0.5f}, size);
        return go->rectTransform();
    }
};

TEST_F(UIManagerTest, ScaleRatioFollowsTheAspectOfTheUIRectangle) {
    struct Case {
        Vector2 size;
        float ratio, scale;
    };
    // The ratio is height over width, so 1536 x 2048 gives 1.3333. The scale falls from 1.22 at
    // ratio 1.0 to 0.95 at 2.05, but is 1 again at 2.2222, so a change to one range needs its own
    // row here.
    const Case cases[] = {
        {{1080, 1920}, 1.7778f, 1.0f}, {{1080, 2400}, 2.2222f, 1.0f}, {{1536, 2048}, 1.3333f, 1.12f},
        {{1000, 1000}, 1.0f, 1.22f},   {{1200, 1920}, 1.6f, 1.02f},   {{1000, 2000}, 2.0f, 0.96f},
        {{1000, 2050}, 2.05f, 0.95f},
    };
    Transform& scaled = GameObject::CreateUI("Scaled", canvas_)->transform();
    manager_->scaleRatioTransform = {&scaled};
    // The rectangle starts at 1 x 1 so that the first case is already a change of size.
    manager_->uiRect = MakeUIRect({1, 1});
    for (const Case& c : cases) {
        manager_->uiRect->sizeDelta(c.size);
        engine().Step();
        EXPECT_NEAR(UIManager::screenRatio, c.ratio, 1e-3) << c.size.x << "x" << c.size.y;
        EXPECT_FLOAT_EQ(UIManager::scaleRatio(), c.scale);
        EXPECT_EQ(scaled.localScale(), (Vector3{c.scale, c.scale, c.scale}));
    }
}

TEST_F(UIManagerTest, SizeChangedIsRaisedOnTheFirstWatchAndThenOnlyOnChanges) {
    // The fixture has already stepped a manager, so its first watch is over. The restart brings
    // firstPass back to true, as checked below.
    Restart();
    int raised = 0;
    Delegate<void()> cb(&raised, [&raised] { ++raised; });
    // The listener is added before the new manager exists, so that it cannot miss the first event.
    UIManager::OnSizeChanged.Add(cb);
    engine().Step();
    GameObject* root = GameObject::CreateUI("Root");
    auto* manager = root->AddComponent<UIManager>();
    GameObject* rectObj = GameObject::CreateUI("UIRect", root);
    rectObj->rectTransform()->sizeDelta({1080, 1920});
    manager->uiRect = rectObj->rectTransform();
    EXPECT_TRUE(UIManager::firstPass);
    engine().Step();
    EXPECT_EQ(raised, 1) << "nothing was recorded before the first frame";
    EXPECT_FALSE(UIManager::firstPass);
    engine().StepFrames(5);
    EXPECT_EQ(raised, 1);
    rectObj->rectTransform()->sizeDelta({1080, 2400});
    engine().Step();
    EXPECT_EQ(raised, 2);
    UIManager::OnSizeChanged.Remove(cb);
}

TEST_F(UIManagerTest, OrientationIsDetectedOnceAndChangingToTheSameValueOnlyLogs) {
    // The fixture's screen is 540 x 960, taller than it is wide, and its manager has had a frame
    // to detect that.
    EXPECT_EQ(UIManager::currentOrientation, Orientation::Portrait);
    int raised = 0;
    Delegate<void(Orientation)> cb(&raised, [&raised](Orientation) { ++raised; });
    UIManager::OnOrientationChanged.Add(cb);
    LogCapture log;
    UIManager::ChangeOrientation(Orientation::Portrait);
    EXPECT_TRUE(log.Contains("OnOrientationChanged: Portrait Portrait"));
    EXPECT_EQ(raised, 0);
    UIManager::ChangeOrientation(Orientation::Landscape);
    EXPECT_EQ(raised, 1);
    EXPECT_EQ(UIManager::currentOrientation, Orientation::Landscape);
    UIManager::OnOrientationChanged.Remove(cb);
}

TEST_F(UIManagerTest, FeedbackMailEscapesEverySpaceAsPercentTwentyAndOmitsAnEmptyCopy) {
    manager_->email = "dev@starfall.test";
    manager_->emailCC = "";
    UIManager::Feedback("I found a bug + a typo & more\n");
    std::string url = Application::lastOpenedUrl();
    // Searching backwards from position 0 can match only at the very start, so this is a test for
    // the prefix.
    EXPECT_EQ(url.rfind("mailto:dev@starfall.test?subject=Feedback%20from%20Starfall%20Shuffle&body=", 0), 0u)
        << url;
    EXPECT_EQ(url.find("?cc="), std::string::npos);
    // The message itself contains a plus sign, which must arrive as %2B. A bare plus would mean
    // that it, or a space, was escaped wrongly.
    EXPECT_EQ(url.find('+'), std::string::npos);
    EXPECT_EQ(url.find(' '), std::string::npos);
    EXPECT_NE(
        url.find(
            "Please%20enter%20your%20message%20here%0A%0A%0A%0A%0AI%20found%20a%20bug%20%2B%20a%20typo%20%26"
            "%20more%0A%21%21%21%20Please%20DO%20NOT%20modify%20this%3A%20%0Aver%20"),
        std::string::npos)
        << url;
    EXPECT_NE(url.find("%0ADevice%20Model%3A%20"), std::string::npos);
    EXPECT_NE(url.find("%0AGraphics%20Version%3A%20"), std::string::npos);

    // With a copy address, cc comes first and takes the question mark, so the subject has to
    // follow with an ampersand.
    manager_->emailCC = "qa@starfall.test";
    UIManager::Feedback("");
    EXPECT_EQ(Application::lastOpenedUrl().rfind(
                  "mailto:dev@starfall.test?cc=qa@starfall.test&subject=Feedback%20", 0),
              0u);
}

TEST_F(UIManagerTest, OpenUrlOpensWebAndMailAddressesOnly) {
    LogCapture log;
    manager_->OpenUrl("https://starfall.test/page");
    EXPECT_EQ(Application::lastOpenedUrl(), "https://starfall.test/page");
    manager_->OpenUrl("file:///etc/passwd");
    // The refused address must not be recorded, so the last opened one is still the web page.
    EXPECT_EQ(Application::lastOpenedUrl(), "https://starfall.test/page");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Unable to open URL: "));
}

TEST_F(UIManagerTest, StorePagesAndVersionTextComeFromTheSettings) {
    EXPECT_EQ(manager_->urlAndroid(), "https://play.google.com/store/apps/details?id=com.starfall.shuffle");
    EXPECT_EQ(manager_->urlIOS(), "https://apps.apple.com/app/id" + manager_->appIdIOS);
    EXPECT_EQ(UIManager::appVerstionDetail(),
              "ver " + Application::version() + " build " + std::to_string(manager_->bundleVersion));
    // The accented letter is two bytes in UTF-8, C3 and A9, and each is escaped by itself. The
    // slash is escaped too, so this suits a single value and not a whole address.
    EXPECT_EQ(UIManager::escapeURL("a b+c/é"), "a%20b%2Bc%2F%C3%A9");
}

TEST_F(UIManagerTest, BrokenOrMistypedSettingsKeepTheDefaults) {
    TempDir assets;
    fs::create_directories(assets.path() + "/data");
    // Writes the settings and starts a new engine that reads them. The temporary stream closes at
    // the end of its statement, so the file is complete by then. The old engine is released before
    // the new one is made, which ends the life of managers returned earlier.
    auto restartWith = [&](const std::string& json) {
        std::ofstream(assets.path() + "/data/ui_settings.json") << json;
        EngineOptions o = TestEngineOptions(dir_.path());
        o.assetsDir = assets.path();
        engine_.reset();
        engine_ = std::make_unique<Engine>(o);
        engine().Step();
        return GameObject::CreateUI("UI")->AddComponent<UIManager>();
    };

    LogCapture log;
    UIManager* m = restartWith(R"({"email": 5, "appIdDROI": "com.other.game"})");
    EXPECT_EQ(m->email, "");
    // A value of the wrong type costs only its own field, and the other value in the same file is
    // still taken.
    EXPECT_EQ(m->appIdDROI, "com.other.game");
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"email\" has the wrong type"));

    // Too wide for the field: refused as a wrong type, not cut to something else.
    m = restartWith(R"({"bundleVersion": 3000000000})");
    // 3000000000 is above 2147483647, the largest 32-bit signed value, so the default stays.
    EXPECT_EQ(m->bundleVersion, 100000);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"bundleVersion\" has the wrong type"));

    m = restartWith("{ not json");
    // This default also shows that nothing carries over from the first restart, which had set
    // another id.
    EXPECT_EQ(m->appIdDROI, "com.starfall.shuffle");
    EXPECT_EQ(m->bundleVersion, 100000);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[UIManager] data/ui_settings missing or unreadable"));
}

TEST_F(UIManagerTest, AScreenshotIsSavedAsPngInTheDataFolderAndDeletedThroughTheDispatcher) {
    InstallRendering(engine());
    InstallUI(engine());
    // The file is deleted through this dispatcher, so it must exist before DelScreenShot is
    // called.
    GameObject::Create("Dispatcher")->AddComponent<MainThreadDispatcher>();
    engine().Step();
    std::string path = UIManager::screenshotPath();
    EXPECT_EQ(path, dir_.path() + "/starfall_shuffle.png");

    int calls = 0;
    bool ok = false;
    UIManager::TakeScreenShot(0, true, [&](bool result) {
        ++calls;
        ok = result;
    });
    ASSERT_TRUE(StepUntil([&] { return calls > 0; }, 30));
    EXPECT_TRUE(ok);
    // A few more frames would expose a second call of the callback.
    engine().StepFrames(5);
    EXPECT_EQ(calls, 1);
    auto png = Png::Read(path);
    ASSERT_TRUE(png);
    EXPECT_EQ(png->width, 540);
    EXPECT_EQ(png->height, 960);
    ASSERT_TRUE(UIManager::SpriteScreenshotInGame());
    // The pivot is in pixels and marks the middle of the picture: 540 / 2 = 270 and 960 / 2 = 480.
    EXPECT_EQ(UIManager::SpriteScreenshotInGame()->pivot, (Vector2{270, 480}));

    UIManager::DelScreenShot();
    // The deletion is passed to the dispatcher and happens in a later frame, so the file is
    // checked only after stepping.
    engine().StepFrames(3);
    EXPECT_FALSE(fs::exists(path));
    EXPECT_FALSE(UIManager::screenshotTexture());
}

TEST_F(UIManagerTest, WithoutARendererNoScreenshotIsTakenAndNothingIsReported) {
    LogCapture log;
    int calls = 0;
    // Without a renderer the callback is not called at all, not even with false, so a caller must
    // not wait for it.
    UIManager::TakeScreenShot(0, true, [&](bool) { ++calls; });
    engine().StepFrames(10);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(fs::exists(UIManager::screenshotPath()));
}
} // namespace
