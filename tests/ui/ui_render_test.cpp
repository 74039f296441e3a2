/*
 * Draws small scenes offscreen and checks the pixels for fills, opacity, clipping, drawing order,
 * transforms, text and sliced borders. Each test builds a canvas in canvas units, calls Draw and
 * then samples single pixels with At or measures an area with Lit. Scenes are drawn again after a
 * change, because the image returned by Draw is a copy of the frame at that moment. Sample points
 * are chosen where a wrong result would give a different colour, and areas stay a few pixels
 * inside the edges.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/Png.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/SliceTable.h"
#include "engine/ui/Text.h"
#include "ui_fixture.h"

class UiRenderTest : public UiFixture {};

// The box sits at pixels [100, 300) x [200, 400).
TEST_F(UiRenderTest, FilledImagesCoverTheirShareOfTheRectangle) {
    struct Case {
        FillMethod method;
        FillOrigin origin;
        float amount;
        Rect lit; // pixels expected lit, relative to the box; the rest of it stays dark
    };
    // The lit areas are in pixels with y down, so a fill from the bottom starts at y 100. The
    // radial case lights the upper right quarter: it starts at the top and runs clockwise.
    const Case cases[] = {
        {FillMethod::Horizontal, FillOrigin::Left, 0.5f, {0, 0, 100, 200}},
        {FillMethod::Horizontal, FillOrigin::Right, 0.25f, {150, 0, 50, 200}},
        {FillMethod::Vertical, FillOrigin::Bottom, 0.5f, {0, 100, 200, 100}},
        {FillMethod::Vertical, FillOrigin::Top, 0.75f, {0, 0, 200, 150}},
        {FillMethod::Radial360, FillOrigin::Top, 0.25f, {100, 0, 100, 100}},
    };
    GameObject* canvas = MakeCanvas();
    Image* image = MakeBox(canvas, "Fill", {200, 1120, 400, 400});
    image->type = Image::Type::Filled;
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.method) * 10 + static_cast<int>(c.origin));
        image->fillMethod = c.method;
        image->fillOrigin = c.origin;
        image->fillAmount = c.amount;
        PixelBuffer img = Draw();
        int x0 = 100 + int(c.lit.x), y0 = 200 + int(c.lit.y);
        // Two pixels are left out on each side so that soft edges do not count.
        EXPECT_GT(Lit(img, x0 + 2, y0 + 2, x0 + int(c.lit.width) - 2, y0 + int(c.lit.height) - 2), 0.99);
        double whole = Lit(img, 100, 200, 300, 400);
        // The expected part is lit, and the lit share of the whole box equals the amount, so the
        // rest must be dark. For 0.25 that is 10000 of 40000 pixels, give or take 800.
        EXPECT_NEAR(whole, c.amount, 0.02);
        EXPECT_EQ(Lit(img, 0, 0, 540, 200), 0.0);
    }
}

TEST_F(UiRenderTest, OpacityGroupsMultiplyDownTheTree) {
    GameObject* canvas = MakeCanvas();
    GameObject* outer = MakeRect(canvas, "Outer", {0, 0, 1080, 1920});
    auto* g1 = outer->AddComponent<CanvasGroup>();
    MakeBox(outer, "A", {0, 1200, 400, 400});
    GameObject* inner = MakeRect(outer, "Inner", {0, 0, 1080, 1920});
    auto* g2 = inner->AddComponent<CanvasGroup>();
    Image* b = MakeBox(inner, "B", {600, 1200, 400, 400});

    g1->alpha = 0.5f;
    PixelBuffer img = Draw();
    // White at half strength over black: 255 * 0.5. The inner group is still at full opacity, so A
    // and B match.
    EXPECT_NEAR(Gray(img.At(100, 250)), 128, 3);
    EXPECT_NEAR(Gray(img.At(400, 250)), 128, 3);

    g2->alpha = 0.5f;
    b->color = {1, 1, 1, 0.5f};
    img = Draw();
    EXPECT_NEAR(Gray(img.At(100, 250)), 128, 3);
    // Outer group, inner group and the image's own alpha multiply: 255 * 0.5 * 0.5 * 0.5 is about
    // 32. A is outside the inner group and stays at 128.
    EXPECT_NEAR(Gray(img.At(400, 250)), 32, 3);

    g1->alpha = 0;
    img = Draw();
    EXPECT_EQ(Gray(img.At(100, 250)), 0);
    EXPECT_EQ(Gray(img.At(400, 250)), 0);
}

TEST_F(UiRenderTest, ScrollViewClipsItsContentToTheViewport) {
    GameObject* canvas = MakeCanvas();
    // Viewport: pixels [50, 250) x [300, 500).
    GameObject* view = MakeRect(canvas, "View", {100, 920, 400, 400});
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = GameObject::CreateUI("Content", view);
    // Stretched along the top edge of the view with its pivot there: the width follows the view,
    // and the 1200 units of height hang down from the top.
    content->rectTransform()->anchorMin = {0, 1};
    content->rectTransform()->anchorMax = {1, 1};
    content->rectTransform()->pivot = {0.5f, 1};
    content->rectTransform()->sizeDelta({0, 1200});
    scroll->content = content->rectTransform();
    scroll->horizontal = false;
    // The top 200 units red, the rest blue; both wider than the view on either side.
    MakeBox(content, "Red", {-200, 1000, 800, 200}, Color::red());
    MakeBox(content, "Blue", {-200, 0, 800, 1000}, {0, 0, 1, 1});

    PixelBuffer img = Draw();
    EXPECT_EQ(img.At(150, 310).r, 255);   // top of the view: red
    EXPECT_EQ(img.At(150, 490).b, 255);   // the blue part starts inside
    EXPECT_EQ(Gray(img.At(150, 290)), 0); // above the view
    // Without clipping, blue would run down to pixel 900 and both boxes from x -50 to 350, so this
    // point and the two beside the view would be coloured.
    EXPECT_EQ(Gray(img.At(150, 510)), 0); // below it
    EXPECT_EQ(Gray(img.At(40, 400)), 0);  // left of it
    EXPECT_EQ(Gray(img.At(260, 400)), 0); // right of it

    // The content moves up by 1200 - 400 = 800 units, or 400 pixels, which takes red out of the
    // view and leaves blue at its top.
    scroll->verticalNormalizedPosition(0); // scrolled to the bottom
    img = Draw();
    EXPECT_EQ(img.At(150, 310).b, 255);
    EXPECT_EQ(img.At(150, 310).r, 0);
    EXPECT_EQ(Gray(img.At(150, 510)), 0);
}

TEST_F(UiRenderTest, SortingOrderThenHierarchyDecidesWhatIsOnTop) {
    // Made first but with the higher order, so creation order alone would give the wrong picture.
    GameObject* top = MakeCanvas("Top", 5);
    GameObject* bottom = MakeCanvas("Bottom", 0);
    MakeBox(top, "Green", {0, 1520, 400, 400}, {0, 1, 0, 1});
    MakeBox(bottom, "Red", {200, 1520, 400, 400}, Color::red());
    MakeBox(bottom, "Blue", {500, 1520, 400, 400}, {0, 0, 1, 1});
    PixelBuffer img = Draw();
    EXPECT_EQ(img.At(150, 50).g, 255); // green over red, though its canvas came first
    EXPECT_EQ(img.At(275, 50).b, 255); // the later sibling over the earlier
    // Red shows between green, which ends at x 200, and blue, which starts at x 250.
    EXPECT_EQ(img.At(225, 50).r, 255);
}

TEST_F(UiRenderTest, ScaleAndRotationTurnAboutThePivotDownTheTree) {
    GameObject* canvas = MakeCanvas();
    // A 400 x 400 parent centred at pixel (270, 480), scaled by half: 100 x 100 pixels.
    GameObject* parent = MakeRect(canvas, "Parent", {340, 760, 400, 400});
    parent->rectTransform()->pivot = {0.5f, 0.5f};
    // Changing the pivot changes what the position refers to, so the centre is set again: 340 +
    // 200 and 760 + 200.
    parent->rectTransform()->anchoredPosition({540, 960});
    parent->transform().localScale({0.5f, 0.5f, 1});
    Image* child = MakeBox(parent, "Child", {0, 0, 400, 100}, Color::white());
    child->rectTransform()->anchorMin = child->rectTransform()->anchorMax = {0.5f, 0.5f};
    child->rectTransform()->pivot = {0.5f, 0.5f};
    child->rectTransform()->anchoredPosition({0, 0});
    PixelBuffer img = Draw();
    // 400 x 100 units, halved by the canvas and the parent: 100 x 25 pixels.
    EXPECT_GT(Lit(img, 222, 470, 318, 490), 0.99);
    // The bar covers y 467.5 to 492.5. If the parent's scale were not passed down, it would start
    // at 455 and light this area.
    EXPECT_EQ(Lit(img, 222, 440, 318, 465), 0.0);

    child->transform().localEulerAngles({0, 0, 90});
    img = Draw();
    // Turned about its centre, the bar covers x 257.5 to 282.5 and y 430 to 530, and the ends it
    // had before go dark.
    EXPECT_GT(Lit(img, 260, 434, 280, 526), 0.99);
    EXPECT_EQ(Lit(img, 222, 470, 255, 490), 0.0);
}

TEST_F(UiRenderTest, TextDrawsInItsRectangleWithRichColours) {
    GameObject* canvas = MakeCanvas();
    auto* text = MakeRect(canvas, "Label", {40, 1600, 1000, 200})->AddComponent<Text>();
    text->text = "<color=#FF0000>RRRR</color> <color=#00FF00>GGGG</color>";
    text->fontSize = 80;
    text->bold = true;
    PixelBuffer img = Draw();
    int red = 0, green = 0, outside = 0;
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 540; ++x) {
            Px p = img.At(x, y);
            // The label's rectangle in pixels: x 40 / 2 to 1040 / 2, and y 960 - 1800 / 2 to 960 -
            // 1600 / 2.
            bool inside = x >= 20 && x < 520 && y >= 60 && y < 160;
            // Adds 1 if the pixel is also in the part where that colour belongs, so swapped
            // colours would not reach the counts. The limits skip the blended edges of the
            // letters.
            if (p.r > 200 && p.g < 60) red += x < 150;
            if (p.g > 200 && p.r < 60) green += x > 100;
            if (Gray(p) > 30 && !inside) ++outside;
        }
    EXPECT_GT(red, 200);
    EXPECT_GT(green, 200);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiRenderTest, SlicedBordersScaleWithTheCanvas) {
    // 30 x 30: a 10-pixel red frame around blue.
    PixelBuffer art(30, 30);
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 30; ++x) {
            bool frame = x < 10 || y < 10 || x >= 20 || y >= 20;
            art.Set(x, y, frame ? Px{255, 0, 0, 255} : Px{0, 0, 255, 255});
        }
    std::string path = dir_.path() + "/frame.png";
    ASSERT_TRUE(Png::Write(path, art));
    // The borders are registered under the same path the image uses as its sprite, before the
    // first draw.
    SliceTable::Register(path, {10, 10, 10, 10});

    GameObject* canvas = MakeCanvas();
    Image* image = MakeBox(canvas, "Panel", {0, 1320, 600, 600});
    image->sprite = path;
    image->type = Image::Type::Sliced;
    PixelBuffer img = Draw();
    // Borders of 10 units are 5 pixels at this scale, on a 300 x 300 pixel panel.
    EXPECT_EQ(img.At(2, 150).r, 255);
    EXPECT_EQ(img.At(297, 150).r, 255);
    EXPECT_EQ(img.At(150, 2).r, 255);
    // Tells the scaled border from the alternatives: at 10 pixels, or with the picture simply
    // stretched to 100-pixel borders, this point would be red.
    EXPECT_EQ(img.At(8, 150).b, 255);
    EXPECT_EQ(img.At(150, 150).b, 255);
    // The table is shared state, so the entry is removed before other tests run.
    SliceTable::Clear();
}
