/*
 * Checks which element a click reaches when UI objects overlap, are grouped, clipped, scaled or
 * turned. SetUp builds two overlapping buttons, and Clicked sends a press and a release to one
 * pixel and names the button whose counter went up. A test changes the scene and asks again:
 * "Under" means the pointer passed through the upper button, while "none" means that neither
 * counter moved, even if something took the pointer.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ScrollRect.h"
#include "ui_fixture.h"

// The members are public because the case lambdas reach them through a UiHitTest reference, which
// protected access would not allow from the derived test classes.
class UiHitTest : public UiFixture {
  public:
    // Two buttons overlapping at pixel (150, 150): "Under" drawn first, "Over" on top of it.
    void SetUp() override {
        UiFixture::SetUp();
        Build();
    }
    void Build() {
        // Null on the first call from SetUp. Later calls remove the old canvas and step the engine
        // so that it is gone before its replacement is built.
        if (canvas_) {
            Destroy(canvas_);
            engine().Step();
        }
        canvas_ = MakeCanvas();
        // In pixels "Under" covers x 0 to 200 and "Over" x 100 to 300, both from y 100 to 300: 960
        // - 1720 / 2 = 100 and 960 - 1320 / 2 = 300.
        under_ = MakeButton(canvas_, "Under", {0, 1320, 400, 400}, &underClicks_);
        over_ = MakeButton(canvas_, "Over", {200, 1320, 400, 400}, &overClicks_);
    }
    std::string Clicked(Vector2 at = {150, 150}) {
        // Both counters restart here, so the answer describes this click alone.
        underClicks_ = overClicks_ = 0;
        Click(at);
        if (underClicks_ && overClicks_) return "both";
        return underClicks_ ? "Under" : overClicks_ ? "Over" : "none";
    }

    GameObject* canvas_ = nullptr;
    Button *under_ = nullptr, *over_ = nullptr;
    int underClicks_ = 0, overClicks_ = 0;
};

TEST_F(UiHitTest, TheTopmostGraphicTakesThePointer) {
    EXPECT_EQ(Clicked(), "Over");
    EXPECT_EQ(Clicked({50, 150}), "Under");
    EXPECT_EQ(Clicked({400, 150}), "none");

    // A later canvas with a lower sorting order is still underneath.
    GameObject* low = MakeCanvas("Low", -1);
    int lowClicks = 0;
    MakeButton(low, "LowButton", {0, 1320, 1080, 400}, &lowClicks);
    EXPECT_EQ(Clicked(), "Over");
    EXPECT_EQ(lowClicks, 0);
    // A higher one covers both.
    low->GetComponent<Canvas>()->sortingOrder = 1;
    // Clicked does not know about the third button, so "none" is expected and lowClicks shows
    // where the click went.
    EXPECT_EQ(Clicked(), "none");
    EXPECT_EQ(lowClicks, 1);

    // A child hit passes the click to the button it belongs to.
    low->SetActive(false);
    MakeBox(&over_->gameObject(), "Label", {0, 0, 100, 100});
    EXPECT_EQ(Clicked({105, 195}), "Over");
}

TEST_F(UiHitTest, WhatDoesNotTakeRaycastsLetsThePointerThrough) {
    // The receiver tells three outcomes apart: "Under" if the pointer goes through "Over", "Over"
    // if it still gets the click, and "none" if it stops the pointer without being clicked.
    struct Case {
        const char* name;
        std::function<void(UiHitTest&)> change;
        const char* receiver;
    };
    const Case cases[] = {
        {"group not blocking",
         [](UiHitTest& t) { t.over_->gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; },
         "Under"},
        {"group above not blocking",
         [](UiHitTest& t) {
             // The holder fills the canvas from its corner, so "Over" keeps its place when it
             // moves in with its local placement unchanged.
             GameObject* holder = MakeRect(t.canvas_, "Holder", {0, 0, 1080, 1920});
             holder->AddComponent<CanvasGroup>()->blocksRaycasts = false;
             t.over_->transform().SetParent(&holder->transform(), false);
         },
         "Under"},
        {"not a raycast target", [](UiHitTest& t) { t.over_->GetComponent<Image>()->raycastTarget = false; },
         "Under"},
        {"inactive", [](UiHitTest& t) { t.over_->gameObject().SetActive(false); }, "Under"},
        {"transparent but a target", [](UiHitTest& t) { t.over_->GetComponent<Image>()->color.a = 0; },
         "Over"},
        {"faded group still blocks",
         [](UiHitTest& t) { t.over_->gameObject().AddComponent<CanvasGroup>()->alpha = 0; }, "Over"},
        {"not interactable still covers", [](UiHitTest& t) { t.over_->interactable(false); }, "none"},
        {"group not interactable",
         [](UiHitTest& t) { t.over_->gameObject().AddComponent<CanvasGroup>()->interactable = false; },
         "none"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh pair of buttons for each case, so one change does not carry over into the next.
        Build();
        c.change(*this);
        EXPECT_EQ(Clicked(), c.receiver);
    }
}

// The groups above a button are found however they came: added after the button, moved in by
// reparenting, cut off by a group that ignores its parents, and gone once destroyed.
TEST_F(UiHitTest, GroupsAboveFollowAddingReparentingAndDestruction) {
    // Both holders match the canvas, so reparenting leaves "Over" under the pixel that Clicked
    // uses by default.
    GameObject* outer = MakeRect(canvas_, "Outer", {0, 0, 1080, 1920});
    GameObject* inner = MakeRect(outer, "Inner", {0, 0, 1080, 1920});
    over_->transform().SetParent(&inner->transform(), false);
    EXPECT_TRUE(over_->IsInteractable());

    auto* locked = outer->AddComponent<CanvasGroup>();
    locked->interactable = false;
    EXPECT_FALSE(over_->IsInteractable()) << "a group added above later";
    // Not "Under": a locked button still covers what lies below it.
    EXPECT_EQ(Clicked(), "none");

    auto* own = inner->AddComponent<CanvasGroup>();
    own->ignoreParentGroups = true;
    EXPECT_TRUE(over_->IsInteractable()) << "cut off from the groups above";
    Destroy(own);
    // The destroyed group counts until the engine steps, so the check has to come after this.
    engine().Step();
    EXPECT_FALSE(over_->IsInteractable()) << "the cut went with its group";

    over_->transform().SetParent(&canvas_->transform(), false);
    EXPECT_TRUE(over_->IsInteractable()) << "moved out from under the group";
    over_->transform().SetParent(&inner->transform(), false);
    EXPECT_FALSE(over_->IsInteractable()) << "moved back under it";

    Destroy(locked);
    engine().Step();
    EXPECT_TRUE(over_->IsInteractable());
    EXPECT_EQ(Clicked(), "Over");
}

TEST_F(UiHitTest, ContentOutsideAScrollViewportCannotBeHit) {
    GameObject* view = MakeRect(canvas_, "View", {0, 0, 1080, 800});
    // Fully clear, so the view shows nothing of its own. It covers pixels y 560 to 960.
    view->AddComponent<Image>()->color = {0, 0, 0, 0};
    auto* scroll = view->AddComponent<ScrollRect>();
    GameObject* content = MakeRect(view, "Content", {0, 0, 1080, 2000});
    scroll->content = content->rectTransform();
    int inside = 0, outside = 0;
    MakeButton(content, "Inside", {0, 0, 400, 400}, &inside);        // pixels y 760..960
    MakeButton(content, "Outside", {600, 1200, 400, 400}, &outside); // y 160..360, above the view
    Click({100, 900});
    // This lies within "Outside" but above the viewport, and right of "Under" and "Over", which
    // end at x 300.
    Click({350, 250});
    EXPECT_EQ(inside, 1);
    EXPECT_EQ(outside, 0);
}

TEST_F(UiHitTest, ScaledAndTurnedElementsAreHitWhereTheyShow) {
    // "Over" spans pixels 100..300 both ways; scaled to a quarter about its centre: 175..225.
    over_->rectTransform()->pivot = {0.5f, 0.5f};
    // With the pivot in the middle this is the centre: 200 + 400 / 2 and 1320 + 400 / 2, which is
    // pixel (200, 200).
    over_->rectTransform()->anchoredPosition({400, 1520});
    over_->transform().localScale({0.25f, 0.25f, 1});
    EXPECT_EQ(Clicked({150, 200}), "Under");
    EXPECT_EQ(Clicked({210, 200}), "Over");
    EXPECT_EQ(Clicked({260, 200}), "none");
    // Pixel (190, 200) is inside both buttons, and the topmost hit comes first. RaycastAll takes
    // screen coordinates, hence the conversion.
    auto hits = events_->RaycastAll(UISystem::Current().PixelToScreen({190, 200}));
    ASSERT_EQ(hits.size(), 2u);
    EXPECT_EQ(hits[0].gameObject.get(), &over_->gameObject());

    // Turned a quarter, a wide bar becomes tall.
    over_->transform().localScale({0.5f, 0.125f, 1});
    // The bar is 100 x 25 pixels, so it reaches 12.5 above its centre and misses a point 40 above.
    // Turned, it reaches 50 and covers it.
    EXPECT_EQ(Clicked({200, 160}), "Under");
    over_->transform().localEulerAngles({0, 0, 90});
    EXPECT_EQ(Clicked({200, 160}), "Over");
}
