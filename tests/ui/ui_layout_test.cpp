/*
 * Checks the rectangles that layout groups, size fitters and the canvas scaler work out. The tests
 * build a small tree on a fresh canvas, set the fields of a layout component, call UpdateLayout
 * and compare the results with sums done by hand. In gives a child's rectangle relative to its
 * parent, so expected values do not depend on anchors or pivots. UpdateLayout has to run after a
 * change and before the rectangles are read, as no engine step does it here.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/ui/LayoutGroup.h"
#include "engine/ui/Text.h"
#include "ui_fixture.h"

class UiLayoutTest : public UiFixture {
  protected:
    void SetUp() override {
        UiFixture::SetUp();
        canvas_ = MakeCanvas();
    }
    // A child's rectangle in its parent's space: left, bottom from the parent's bottom-left.
    static Rect In(GameObject* child) {
        // Both rectangles are in canvas space, so subtracting the corners leaves the offset within
        // the parent. The child needs a parent that is itself a UI object, because the cast is
        // unchecked.
        Rect c = child->rectTransform()->CanvasRect();
        Rect p = static_cast<RectTransform*>(child->transform().parent())->CanvasRect();
        return {c.x - p.x, c.y - p.y, c.width, c.height};
    }
    GameObject* canvas_ = nullptr;
};

TEST_F(UiLayoutTest, VerticalGroupStacksChildrenWithPaddingSpacingAndAlignment) {
    GameObject* panel = MakeRect(canvas_, "Panel", {0, 0, 600, 1000});
    auto* v = panel->AddComponent<VerticalLayoutGroup>();
    // Left, right, top, bottom: the inner width is 600 - 10 - 20 = 570 and the inner height 1000 -
    // 30 - 40 = 930.
    v->padding = {10, 20, 30, 40};
    v->spacing = 5;
    v->childForceExpandWidth = v->childForceExpandHeight = false;
    v->childAlignment = TextAnchor::UpperCenter;
    GameObject* a = MakeRect(panel, "A", {0, 0, 100, 50});
    GameObject* b = MakeRect(panel, "B", {0, 0, 200, 80});
    UISystem::Current().UpdateLayout();
    // Top padding 30; centred in the 570 inner width starting at 10.
    EXPECT_EQ(In(a), (Rect{10 + (570 - 100) / 2.0f, 1000 - 30 - 50, 100, 50}));
    // B hangs below A and the spacing: y = 835, and x = 10 + 185 = 195.
    EXPECT_EQ(In(b), (Rect{10 + (570 - 200) / 2.0f, 1000 - 30 - 50 - 5 - 80, 200, 80}));

    // Controlled and expanded: full inner width, the spare height shared.
    v->childControlWidth = v->childControlHeight = true;
    v->childForceExpandWidth = v->childForceExpandHeight = true;
    UISystem::Current().UpdateLayout();
    // 462.5 each. The heights of 50 and 80 given to MakeRect no longer matter once the group
    // controls them.
    float share = (1000 - 70 - 5) / 2.0f;
    EXPECT_EQ(In(a), (Rect{10, 1000 - 30 - share, 570, share}));
    EXPECT_EQ(In(b), (Rect{10, 40, 570, share}));

    // Inactive children and those ignoring layout take no place.
    a->SetActive(false);
    auto* free = MakeRect(panel, "Free", {0, 0, 10, 10})->AddComponent<LayoutElement>();
    free->ignore = true;
    UISystem::Current().UpdateLayout();
    // B is the one child left in the layout, so there is no spacing to take off and it gets the
    // whole 930.
    EXPECT_EQ(In(b), (Rect{10, 40, 570, 930}));
    EXPECT_EQ(In(&free->gameObject()), (Rect{0, 0, 10, 10}));
}

TEST_F(UiLayoutTest, HorizontalGroupGivesPreferredSizesThenSharesFlexibleSpace) {
    GameObject* row = MakeRect(canvas_, "Row", {0, 0, 1000, 100});
    auto* h = row->AddComponent<HorizontalLayoutGroup>();
    h->childControlWidth = h->childControlHeight = true;
    // Off, so that "Fixed" with its flexible width of 0 stays at 200 instead of sharing the spare
    // width.
    h->childForceExpandWidth = false;
    h->spacing = 10;
    auto element = [&](const std::string& name, float pref, float flex) {
        // The empty rectangle leaves the LayoutElement values as the source of the widths.
        auto* e = MakeRect(row, name, {})->AddComponent<LayoutElement>();
        e->preferredWidthValue = pref;
        e->flexibleWidthValue = flex;
        return &e->gameObject();
    };
    GameObject* fixed = element("Fixed", 200, 0);
    GameObject* one = element("One", 100, 1);
    GameObject* three = element("Three", 100, 3);
    UISystem::Current().UpdateLayout();
    // 1000 - 400 preferred - 20 spacing = 580 spare, shared 1:3.
    EXPECT_FLOAT_EQ(In(fixed).width, 200);
    // A quarter of 580 is 145, and the other three quarters are 435.
    EXPECT_FLOAT_EQ(In(one).width, 100 + 145);
    EXPECT_FLOAT_EQ(In(three).width, 100 + 435);
    EXPECT_FLOAT_EQ(In(three).x, 200 + 10 + 245 + 10);
    EXPECT_FLOAT_EQ(In(one).height, 100);
    // 200 + 100 + 100 plus two gaps of 10.
    EXPECT_FLOAT_EQ(h->preferredWidth(), 420);

    // Too narrow for the preferred sizes: everything shrinks towards the minimums (0 here).
    row->rectTransform()->sizeDelta({210, 100});
    UISystem::Current().UpdateLayout();
    // 210 less the two gaps of 10. Keeping the preferred widths would give 400 and overflow the
    // row.
    EXPECT_FLOAT_EQ(In(fixed).width + In(one).width + In(three).width, 190);
}

TEST_F(UiLayoutTest, GridFillsRowsFromItsStartCorner) {
    GameObject* grid = MakeRect(canvas_, "Grid", {0, 0, 500, 500});
    auto* g = grid->AddComponent<GridLayoutGroup>();
    g->cellSize = {100, 50};
    g->spacing = {10, 20};
    // Four columns would fit, since 4 * 100 + 3 * 10 = 430, so the fourth cell starts a new row
    // because of this limit.
    g->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
    g->constraintCount = 3;
    GameObject* cells[5];
    for (int i = 0; i < 5; ++i)
        cells[i] = MakeRect(grid, "C" + std::to_string(i), {0, 0, 7, 7});
    UISystem::Current().UpdateLayout();
    EXPECT_EQ(In(cells[0]), (Rect{0, 450, 100, 50}));
    EXPECT_EQ(In(cells[2]), (Rect{220, 450, 100, 50}));
    // Second row: 500 - 50 - 20 - 50 = 380. The cells' own size of 7 x 7 is replaced by cellSize.
    EXPECT_EQ(In(cells[3]), (Rect{0, 380, 100, 50}));
    EXPECT_FLOAT_EQ(g->preferredHeight(), 120);

    g->startCorner = GridLayoutGroup::Corner::LowerRight;
    UISystem::Current().UpdateLayout();
    // The order runs from the other corner; the block itself stays where the alignment puts it.
    EXPECT_EQ(In(cells[0]), (Rect{220, 380, 100, 50}));
    // The fifth cell is the second of the second row. Counted from the lower right, that is the
    // middle column of the upper row.
    EXPECT_EQ(In(cells[4]), (Rect{110, 450, 100, 50}));
}

TEST_F(UiLayoutTest, FittersSizeContentToWhatItNeeds) {
    // A list whose height follows its wrapped texts.
    GameObject* list = MakeRect(canvas_, "List", {0, 0, 600, 10});
    auto* v = list->AddComponent<VerticalLayoutGroup>();
    v->childControlWidth = v->childControlHeight = true;
    v->childForceExpandHeight = false;
    auto* fit = list->AddComponent<ContentSizeFitter>();
    fit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto* text = GameObject::CreateUI("Text", list)->AddComponent<Text>();
    text->fontSize = 40;
    text->text = "one line";
    UISystem::Current().UpdateLayout();
    float oneLine = list->rectTransform()->rect().height;
    // A range rather than an exact height, since line height depends on the font and not just on
    // the font size of 40.
    EXPECT_GT(oneLine, 40);
    EXPECT_LT(oneLine, 70);
    text->text = "many words that will never fit on a single line of six hundred units at this size";
    UISystem::Current().UpdateLayout();
    float wrapped = list->rectTransform()->rect().height;
    EXPECT_GT(wrapped, 2.5f * oneLine);
    // The list has one child and no padding, so the height passes from the text to the list
    // unchanged.
    EXPECT_EQ(text->rectTransform()->rect().height, wrapped);
    EXPECT_GT(text->CurrentLayout().LineCount(), 2);

    // Width from the unwrapped text.
    auto* label = MakeRect(canvas_, "Label", {0, 1000, 10, 60})->AddComponent<Text>();
    label->text = "Shop";
    label->gameObject().AddComponent<ContentSizeFitter>()->horizontalFit =
        ContentSizeFitter::FitMode::PreferredSize;
    UISystem::Current().UpdateLayout();
    EXPECT_NEAR(label->rectTransform()->rect().width, label->preferredWidth(), 0.01);
    // Far wider than the 10 units it was made with, so the fitter must have changed it.
    EXPECT_GT(label->preferredWidth(), 60);

    // Aspect ratios.
    GameObject* box = MakeRect(canvas_, "Box", {0, 0, 400, 10});
    auto* aspect = box->AddComponent<AspectRatioFitter>();
    aspect->aspectRatio = 2;
    aspect->aspectMode = AspectRatioFitter::AspectMode::WidthControlsHeight;
    UISystem::Current().UpdateLayout();
    // 400 / 2.
    EXPECT_FLOAT_EQ(box->rectTransform()->rect().height, 200);
    aspect->aspectMode = AspectRatioFitter::AspectMode::FitInParent;
    UISystem::Current().UpdateLayout();
    // The full height would need a width of 3840, more than the parent's 1080, so the width sets
    // the size.
    EXPECT_EQ(box->rectTransform()->rect().size(), (Vector2{1080, 540}));
    aspect->aspectMode = AspectRatioFitter::AspectMode::EnvelopeParent;
    UISystem::Current().UpdateLayout();
    // The smallest 2:1 box that covers the parent: at 1080 wide it would be just 540 high, so the
    // height of 1920 decides.
    EXPECT_EQ(box->rectTransform()->rect().size(), (Vector2{3840, 1920}));
}

TEST_F(UiLayoutTest, CanvasScalerFitsTheReferenceToTheScreen) {
    struct Case {
        Vector2 screen;
        CanvasScaler::ScreenMatchMode mode;
        float match;
        float scale;
    };
    using M = CanvasScaler::ScreenMatchMode;
    // With the 1080 x 1920 reference, Expand takes the smaller of the two ratios and Shrink the
    // larger: 1920 x 1080 gives 1.7778 and 0.5625. Matching blends them as powers, not as an
    // average: ratios 2 and 1 at 0.5 give the square root of 2, not 1.5.
    const Case cases[] = {
        {{540, 960}, M::Expand, 0, 0.5f},
        {{1080, 2400}, M::Expand, 0, 1.0f},    // taller phone: full width, more height
        {{1920, 1080}, M::Expand, 0, 0.5625f}, // landscape window: the whole height shows
        {{1920, 1080}, M::Shrink, 0, 1.7778f},
        {{1080, 2400}, M::MatchWidthOrHeight, 1, 1.25f},
        {{2160, 1920}, M::MatchWidthOrHeight, 0.5f, 1.4142f},
    };
    auto* scaler = canvas_->GetComponent<CanvasScaler>();
    for (const Case& c : cases) {
        scaler->screenMatchMode = c.mode;
        scaler->matchWidthOrHeight = c.match;
        // ScaleFor takes the screen size as an argument, so other screens can be tried without a
        // new renderer.
        EXPECT_NEAR(scaler->ScaleFor(c.screen), c.scale, 1e-3);
    }
    // The loop leaves the last case's mode set. The real screen gives 540 / 0.5 = 1080 by 960 /
    // 0.5 = 1920 units.
    scaler->screenMatchMode = M::Expand;
    UISystem::Current().UpdateLayout();
    EXPECT_EQ(canvas_->rectTransform()->rect().size(), (Vector2{1080, 1920}));
    EXPECT_FLOAT_EQ(canvas_->GetComponent<Canvas>()->scaleFactor(), 0.5f);
}
