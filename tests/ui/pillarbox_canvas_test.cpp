/*
 * Checks that wide windows show the UI in a centred 3:4 column with empty bars beside it, while
 * narrower ones are used in full. The fixture builds one small UI in a real engine, and the tests
 * then change the window size and compare layout, clicks, the size that Screen reports and drawn
 * pixels with values worked out by hand. Positions in pixels count from the top-left, whereas UI
 * placement counts upwards from the bottom. The limit itself is also tested as a plain calculation
 * without an engine.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/loop/Engine.h"
#include "engine/render/FontLibrary.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextRenderer.h"
#include "engine/render/TextureCache.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/UIGeometry.h"
#include "engine/ui/UISystem.h"
#include "engine/world/Camera.h"
#include "engine/world/Screen.h"
#include "support/engine_fixture.h"

namespace {
// A game UI as the menu builds it: a 1080 x 1920 design, a button pinned to the bottom-right
// corner and one in the middle, in an engine that keeps a portrait play area (3:4 at widest).
class PillarboxTest : public ::testing::Test {
  protected:
    // The order matters: the engine exists and has run one step before objects are created, and
    // the canvas comes before its children.
    void SetUp() override {
        EngineOptions o = TestEngineOptions(dir_.path());
        o.maxAspect = 3.0f / 4.0f;
        engine_ = std::make_unique<Engine>(o);
        engine_->Step();
        events_ = GameObject::Create("EventSystem")->AddComponent<EventSystem>();
        GameObject* canvas = GameObject::CreateUI("Canvas");
        canvas->AddComponent<Canvas>();
        // Left at its defaults; the scale worked out in the layout test relies on the 1080 x 1920
        // design.
        canvas->AddComponent<CanvasScaler>();
        backdrop_ = MakeImage(canvas, "Backdrop");
        backdrop_->rectTransform()->StretchToParent();
        corner_ = MakeButton(canvas, "Corner", &cornerClicks_);
        // Anchored at the right and bottom edges, then moved 40 units left and 40 up, so it lies
        // fully inside.
        corner_->rectTransform()->Place({1, 0}, {200, 200}, {-40, 40});
        middle_ = MakeButton(canvas, "Middle", &middleClicks_);
        middle_->rectTransform()->Place({0.5f, 0.5f}, {300, 150});
    }
    // The UI system is reached through a global accessor, so it is detached while the engine still
    // exists.
    void TearDown() override {
        UISystem::Current().Detach();
        engine_.reset();
    }

    static Image* MakeImage(GameObject* parent, const std::string& name) {
        GameObject* go = GameObject::CreateUI(name, parent);
        return go->AddComponent<Image>();
    }
    static GameObject* MakeButton(GameObject* parent, const std::string& name, int* clicks) {
        Image* image = MakeImage(parent, name);
        auto* b = image->gameObject().AddComponent<Button>();
        // The counter's address identifies the listener, and the lambda writes through it. The
        // counters are fixture members, and TearDown destroys the engine before they go away.
        b->onClick.Add({clicks, [clicks] { ++*clicks; }});
        return &image->gameObject();
    }
    // Down and up land on the same pixel with no move between, so it can't turn into a drag.
    void Click(Vector2 pixel) {
        events_->ProcessPointer(PointerEventType::Down, pixel, 1, 0);
        events_->ProcessPointer(PointerEventType::Up, pixel, 1, 0);
    }
    // Allows half a pixel on each side for rounding. Asked both ways round, it means that two
    // rectangles match to within half a pixel.
    static bool Inside(const Rect& outer, const Rect& r) {
        return r.x >= outer.x - 0.5f && r.y >= outer.y - 0.5f &&
               r.x + r.width <= outer.x + outer.width + 0.5f &&
               r.y + r.height <= outer.y + outer.height + 0.5f;
    }

    // Declared ahead of engine_, so the directory is removed only after the engine that was given
    // its path.
    TempDir dir_;
    std::unique_ptr<Engine> engine_;
    EventSystem* events_ = nullptr;
    Image* backdrop_ = nullptr;
    GameObject* corner_ = nullptr;
    GameObject* middle_ = nullptr;
    int cornerClicks_ = 0, middleClicks_ = 0;
};

struct Shape {
    int width, height;
    Rect play; // pixels, origin top-left
};

// Each shape in turn on one running UI, as a live resize brings them.
const Shape kShapes[] = {
    {540, 960, {0, 0, 540, 960}},                                      // tall: the whole window, as before
    {768, 1024, {0, 0, 768, 1024}},                                    // exactly 3:4: still the whole window
    {1280, 720, {370, 0, 540, 720}},                                   // 16:9: a centred 3:4 column
    {1920, 1080, {555, 0, 810, 1080}}, {540, 1200, {0, 0, 540, 1200}}, // taller than the design: unchanged
};
} // namespace

TEST_F(PillarboxTest, EveryWindowShapeLaysTheUiOutInACentredPortraitColumn) {
    for (const Shape& s : kShapes) {
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        // The rectangles read below are only up to date once the layout has run for the new size.
        UISystem::Current().screenSize({float(s.width), float(s.height)});
        UISystem::Current().UpdateLayout();
        Rect play = UISystem::Current().playArea();
        // In a wide window the width is height x 0.75: for 1920 x 1080 that is 810, which leaves
        // (1920 - 810) / 2 = 555 on each side.
        EXPECT_EQ(play, s.play);
        Rect backdrop = RectTransformUtility::PixelRect(*backdrop_->rectTransform());
        EXPECT_TRUE(Inside(backdrop, s.play) && Inside(s.play, backdrop)); // the column, to the pixel
        Rect corner = RectTransformUtility::PixelRect(*corner_->rectTransform());
        EXPECT_TRUE(Inside(play, corner));
        // Pinned to the column's corner, not the window's.
        float scale =
            play.height / 1920.0f < play.width / 1080.0f ? play.height / 1920.0f : play.width / 1080.0f;
        // The smaller of the two ratios applies. At 1280 x 720 it is min(0.375, 0.5) = 0.375, so
        // the margin is 15 pixels and the button's right edge is at 370 + 540 - 15 = 895.
        EXPECT_NEAR(corner.x + corner.width, play.x + play.width - 40 * scale, 1);
        // The column is centred, so its middle is also the middle of the window.
        EXPECT_NEAR(RectTransformUtility::PixelRect(*middle_->rectTransform()).center().x, s.width / 2.0f, 1);

        // The counters add up over the whole loop, so each shape starts again from zero.
        cornerClicks_ = middleClicks_ = 0;
        Click(corner.center());
        Click(RectTransformUtility::PixelRect(*middle_->rectTransform()).center());
        EXPECT_EQ(cornerClicks_, 1);
        EXPECT_EQ(middleClicks_, 1);
        if (play.width < s.width) {
            // The side bars hold nothing to press, not even the stretched backdrop.
            EXPECT_TRUE(UISystem::Current().RaycastAll({play.x / 2, s.height - 20.0f}).empty());
            EXPECT_TRUE(UISystem::Current().RaycastAll({play.x + play.width + 2, corner.center().y}).empty());
            // At the corner button's own height but out in the right bar; the count must stay
            // where the real click left it.
            Click({s.width - 10.0f, corner.center().y});
            EXPECT_EQ(cornerClicks_, 1);
        }
    }
}

// Code that asks Screen for its size gets the column, 720 x 0.75 = 540 wide; only outputWidth
// still tells the width of the window.
TEST_F(PillarboxTest, TheGameSeesThePlayAreaAsItsScreenAndTheCameraStaysPortrait) {
    Screen::SetSizeForTests(1280, 720);
    EXPECT_EQ(Screen::outputWidth(), 1280);
    EXPECT_EQ(Screen::width(), 540);
    EXPECT_EQ(Screen::height(), 720);
    EXPECT_TRUE(Screen::pillarboxed());
    EXPECT_EQ(Screen::orientation(), ScreenOrientation::Portrait);
    EXPECT_EQ(Screen::playArea(), Rect(370, 0, 540, 720));
    auto* camera = GameObject::Create("Camera")->AddComponent<Camera>();
    camera->orthographicSize = 8;
    EXPECT_FLOAT_EQ(camera->aspect(), 0.75f);
    // The orthographic size is half the view height, so the width is 2 x 8 x 0.75 = 12.
    EXPECT_NEAR(camera->ViewRect().width, 12, 1e-3);

    // 720 / 1280 is 0.5625, below the limit of 0.75, so the size passes through unchanged.
    Screen::SetSizeForTests(720, 1280);
    EXPECT_FALSE(Screen::pillarboxed());
    EXPECT_EQ(Screen::width(), 720);
}

// A pure calculation, so it needs neither fixture nor engine.
TEST(PillarboxAreaTest, OnlyOutputsWiderThanTheLimitArePillarboxed) {
    struct Case {
        float w, h, maxAspect;
        Rect expected;
    };
    // Half pixels are dropped: (1281 - 540) / 2 = 370.5 becomes 370, and (3000 - 75) / 2 = 1462.5
    // becomes 1462. An output of zero size must give a zero area.
    const Case cases[] = {
        {1280, 720, 0, {0, 0, 1280, 720}}, // no limit: the whole output, as engines without one
        {1280, 720, 0.75f, {370, 0, 540, 720}},
        {1281, 720, 0.75f, {370, 0, 540, 720}}, // whole pixels
        {3000, 100, 0.75f, {1462, 0, 75, 100}},
        {100, 100, -1, {0, 0, 100, 100}}, // a nonsense limit is no limit
        {0, 0, 0.75f, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " at " + std::to_string(c.maxAspect));
        EXPECT_EQ(Screen::PlayAreaIn(c.w, c.h, c.maxAspect), c.expected);
    }
}

TEST_F(PillarboxTest, NothingOfTheUiIsDrawnOnTheSideBars) {
    auto renderer = Renderer::CreateOffscreen(1280, 720);
    ASSERT_TRUE(renderer);
    FontLibrary fonts;
    TextureCache textures(*renderer);
    TextRenderer text(*renderer, fonts);
    // No size is set by hand in this test; the column expected below is the one for the 1280 x 720
    // renderer.
    UISystem::Current().Attach(*renderer, textures, fonts, text);
    // White on a black clear, so the red channel alone tells covered pixels from bare ones.
    backdrop_->color = Color(1, 1, 1);
    renderer->BeginFrame(Color::black());
    UISystem::Current().Render(*renderer);
    PixelBuffer frame = renderer->ReadPixels();
    // The column spans x 370 to 910. The samples lie 10 pixels to either side of each edge, and
    // the inner ones miss both buttons, so they show the backdrop itself.
    EXPECT_EQ(frame.At(380, 360).r, 255); // inside the column
    EXPECT_EQ(frame.At(900, 360).r, 255);
    EXPECT_EQ(frame.At(360, 360).r, 0); // the bars
    EXPECT_EQ(frame.At(920, 360).r, 0);
    EXPECT_EQ(frame.At(5, 5).r, 0);
    // The renderer, caches and text objects are locals that die when the test returns, before
    // TearDown runs, so the UI system has to let go of them here.
    UISystem::Current().Detach();
}
