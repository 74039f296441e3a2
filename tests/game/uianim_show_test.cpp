// Showing and hiding animated elements: the gate, the state rules, the callbacks, the edges a
// slide uses, cascades to children and the registry of the UI manager.
#include <vector>

#include "engine/core/Log.h"
#include "engine/time/Time.h"
#include "uianim_fixture.h"

namespace {
using Status = UIAnimStatus;

// Plays UIAnimation elements through Show and Hide and checks the resulting states, callbacks,
// positions and UIManager records. MakeElement delivers a hidden element; Show takes it through
// IsAnimationShow to IsShow, Hide through IsAnimationHide back to IsHide, and Settles steps until
// no animation runs. Counter hands out callbacks that add to its own count through a captured
// pointer, so it must stay in place while they can still run. Screens also share a gate: while one
// slides in, further Show requests for screens are dropped.
struct Counter {
    int n = 0;
    Action Fn() {
        return [this] { ++n; };
    }
};

class UIAnimShowTest : public UIAnimFixture {};

TEST_F(UIAnimShowTest, FirstFrameHidesTheElementAndAnimationAtStartShowsIt) {
    UIAnimation* hidden = MakeElement("Hidden");
    EXPECT_FALSE(hidden->gameObject().activeSelf());
    EXPECT_EQ(hidden->Status(), Status::IsHide);

    GameObject* go = GameObject::CreateUI("AtStart", canvas_);
    auto* shown = go->AddComponent<UIAnimation>();
    // The flag is set before the first step because it is the element's first frame that decides
    // between hiding and showing it.
    shown->animationAtStart = true;
    engine().Step();
    EXPECT_TRUE(go->activeSelf());
    ASSERT_TRUE(Settles(shown));
    EXPECT_EQ(shown->Status(), Status::IsShow);
}

TEST_F(UIAnimShowTest, ShowAndHideGoThroughEveryStateOnceAndDeactivateAtTheEnd) {
    UIAnimation* e = MakeElement("Panel");
    std::vector<Status> seen;
    e->OnStatusChanged.Add({&seen, [&seen](Status s) { seen.push_back(s); }});
    Counter started, shown, hideStarted, hidden;
    e->m_StartEvent.Add({&started, started.Fn()});
    e->m_ShowCompletedEvent.Add({&shown, shown.Fn()});
    e->m_HideStartEvent.Add({&hideStarted, hideStarted.Fn()});
    e->m_HideCompletedEvent.Add({&hidden, hidden.Fn()});

    e->Show();
    // The object is activated by the request itself, not by a later frame, and stays active until
    // the hide has finished.
    EXPECT_TRUE(e->gameObject().activeSelf());
    ASSERT_TRUE(Settles(e));
    EXPECT_FLOAT_EQ(e->canvasGroup->alpha, 1);
    e->Hide();
    ASSERT_TRUE(Settles(e));

    EXPECT_EQ(seen, (std::vector<Status>{Status::IsAnimationShow, Status::IsShow, Status::IsAnimationHide,
                                         Status::IsHide}));
    EXPECT_EQ(started.n + shown.n + hideStarted.n + hidden.n, 4);
    EXPECT_FLOAT_EQ(e->canvasGroup->alpha, 0);
    EXPECT_FALSE(e->gameObject().activeSelf());
}

TEST_F(UIAnimShowTest, RepeatedRequestsOnAStableElementDoNothingAndCallNothing) {
    UIAnimation* e = MakeElement("Panel");
    Counter calls;
    // The element is hidden already, so the request is ignored together with its callback. A
    // caller cannot rely on the callback to learn that the element is hidden.
    e->Hide(calls.Fn());
    engine().StepFrames(30);
    EXPECT_EQ(e->Status(), Status::IsHide);

    e->Show();
    ASSERT_TRUE(Settles(e));
    // The start and completion callbacks share one counter, so either of them running would show
    // in the sum.
    e->Show(calls.Fn(), calls.Fn(), true);
    engine().StepFrames(30);
    EXPECT_EQ(e->Status(), Status::IsShow);
    EXPECT_EQ(calls.n, 0);
}

TEST_F(UIAnimShowTest, HideDuringAShowWaitsForTheShowToComplete) {
    UIAnimation* e = MakeElement("Panel");
    std::vector<Status> seen;
    e->OnStatusChanged.Add({&seen, [&seen](Status s) { seen.push_back(s); }});
    Counter shown, hidden;
    e->Show({}, shown.Fn(), true);
    engine().StepFrames(3);
    // A hide that arrives during the show is kept, not dropped: the status stays IsAnimationShow
    // and the hide follows by itself once the show is complete.
    e->Hide(hidden.Fn());
    EXPECT_EQ(e->Status(), Status::IsAnimationShow);
    // Settles is not used here, since it could stop at the IsShow state between the two
    // animations.
    ASSERT_TRUE(StepUntil([&] { return e->Status() == Status::IsHide; }));
    EXPECT_EQ(shown.n, 1);
    EXPECT_EQ(hidden.n, 1);
    EXPECT_EQ(seen, (std::vector<Status>{Status::IsAnimationShow, Status::IsShow, Status::IsAnimationHide,
                                         Status::IsHide}));
}

TEST_F(UIAnimShowTest, ASecondScreenIsDroppedWhileAScreenSlidesInButItsHideCallbackIsKept) {
    UIAnimation* a = MakeElement("ScreenA", Type::SlideIn, Type::SlideOut, nullptr, Nav::Screen);
    UIAnimation* b = MakeElement("ScreenB", Type::SlideIn, Type::SlideOut, nullptr, Nav::Screen);
    UIAnimation* c = MakeElement("ScreenC", Type::SlideIn, Type::SlideOut, nullptr, Nav::Screen);
    Counter aDone, againDone, bFirstHide, bLaterHide, cStart, cDone;
    b->Show({}, {}, bFirstHide.Fn(), true);
    // B has to be fully up first. While it slides in, the request for A would be dropped.
    ASSERT_TRUE(Settles(b));

    a->Show({}, aDone.Fn(), true);
    EXPECT_EQ(a->Status(), Status::IsAnimationShow);
    c->Show(cStart.Fn(), cDone.Fn(), true);
    a->Show({}, againDone.Fn(), true); // the screen itself counts too
    b->Show({}, {}, bLaterHide.Fn(), true);
    ASSERT_TRUE(Settles(a));
    // The extra frames would let a merely postponed request start, so IsHide afterwards proves
    // that C was dropped.
    engine().StepFrames(30);

    EXPECT_EQ(aDone.n, 1);
    EXPECT_EQ(againDone.n, 0);
    EXPECT_EQ(c->Status(), Status::IsHide);
    EXPECT_EQ(cStart.n + cDone.n, 0);
    EXPECT_FALSE(c->gameObject().activeSelf());

    // Once nothing slides in, screens show again.
    c->Show();
    ASSERT_TRUE(Settles(c));
    EXPECT_EQ(c->Status(), Status::IsShow);

    // The dropped request's callback replaced the one B was shown with.
    b->Hide();
    ASSERT_TRUE(Settles(b));
    EXPECT_EQ(bFirstHide.n, 0);
    EXPECT_EQ(bLaterHide.n, 1);
}

TEST_F(UIAnimShowTest, TheHideCallbackGivenWithAShowRunsOnce) {
    UIAnimation* e = MakeElement("Popup");
    Counter onHide;
    e->Show({}, {}, onHide.Fn(), true);
    ASSERT_TRUE(Settles(e));
    e->Hide();
    ASSERT_TRUE(Settles(e));
    EXPECT_EQ(onHide.n, 1);
    // The second show brings no hide callback, and the first one was used up by the first hide, so
    // the count must not grow.
    e->Show();
    ASSERT_TRUE(Settles(e));
    e->Hide();
    ASSERT_TRUE(Settles(e));
    EXPECT_EQ(onHide.n, 1);
}

TEST_F(UIAnimShowTest, SlidesEnterFromStartPosAPlayedBackShowFromEndPosAndLeaveToEndPos) {
    UIAnimation* e = MakeElement("Slider", Type::SlideIn, Type::SlideOut);
    e->startPos = MovePosition::LeftScreenEdge;
    e->endPos = MovePosition::RightScreenEdge;
    RectTransform* rt = e->GetRectTransform();
    // Half the 1080-unit canvas plus the pivot's share of the 400-unit width.
    const Vector2 left{-740, 0}, right{740, 0};

    e->Show({}, {}, true);
    // The last argument makes this show start from endPos, although startPos is the left edge. The
    // right edge lies at 540 + 0.5 x 400 = 740.
    EXPECT_EQ(rt->anchoredPosition(), right);
    engine().StepFrames(5);
    float x = rt->anchoredPosition().x;
    // A value strictly between the edge and the middle proves that the element is travelling and
    // did not jump.
    EXPECT_GT(x, 0);
    EXPECT_LT(x, 740);
    ASSERT_TRUE(Settles(e));
    EXPECT_EQ(rt->anchoredPosition(), (Vector2{0, 0}));

    e->Hide();
    ASSERT_TRUE(Settles(e));
    EXPECT_EQ(rt->anchoredPosition(), right);

    // Without that argument the element enters from startPos, even though it left by the right
    // edge: it is moved across at once, before the slide.
    e->Show();
    EXPECT_EQ(rt->anchoredPosition(), left);
    ASSERT_TRUE(Settles(e));
    e->Hide();
    ASSERT_TRUE(Settles(e));
    EXPECT_EQ(rt->anchoredPosition(), right);
}

TEST_F(UIAnimShowTest, EdgePositionsUseTheCanvasAndThePivot) {
    UIAnimation* e = MakeElement("Edges");
    RectTransform* rt = e->GetRectTransform();
    // This pivot counts the full height and none of the width, so the top and bottom lie 960 + 1 x
    // 300 = 1260 from the middle and the sides 540 + 0 x 400 = 540.
    rt->pivot = {0, 1};
    // An edge fixes one coordinate and takes the other from this offset, which is why the top row
    // expects x = 10 and the right row y = 20. The value 9 names no position and gives back the
    // offset unchanged, with a warning.
    UIAnimation::startAnchoredPosition2D = {10, 20};
    struct Case {
        MovePosition pos;
        Vector2 expected;
    };
    const Case cases[] = {
        {MovePosition::TopScreenEdge, {10, 960 + 300}}, {MovePosition::BottomScreenEdge, {10, -(960 + 300)}},
        {MovePosition::RightScreenEdge, {540 + 0, 20}}, {MovePosition::LeftScreenEdge, {-540, 20}},
        {MovePosition::LocalPosition, {0, 0}},          {MovePosition::ParentPosition, {0, 0}},
        {static_cast<MovePosition>(9), {10, 20}},
    };
    LogCapture log;
    for (const Case& c : cases)
        EXPECT_EQ(e->GetPosition(c.pos), c.expected) << static_cast<int>(c.pos);
    EXPECT_TRUE(log.Contains(LogLevel::Warning,
                             "[UIAnimaion] This should not happen! DoMoveIn in UIAnimator went "
                             "to the default setting!"));
    // The offset is static and outlives this element, so it is put back to zero. The checks above
    // are EXPECTs, which do not leave the test before this line.
    UIAnimation::startAnchoredPosition2D = {};
}

TEST_F(UIAnimShowTest, AFadeInFirstPutsTheElementAtItsRestPosition) {
    UIAnimation* e = MakeElement("Moved");
    // A fade alone moves nothing, so without the reset the element would still be at (120, -80)
    // when shown.
    e->GetRectTransform()->anchoredPosition({120, -80});
    e->Show();
    ASSERT_TRUE(Settles(e));
    EXPECT_EQ(e->GetRectTransform()->anchoredPosition(), (Vector2{0, 0}));
}

TEST_F(UIAnimShowTest, ScreensAnimateWhileTheGameIsPaused) {
    UIAnimation* e = MakeElement("Pause", Type::SlideIn, Type::FadeOut);
    e->startPos = MovePosition::BottomScreenEdge;
    Time::timeScale(0);
    e->Show();
    bool settled = Settles(e);
    // Game time is restored before the assertion, because a failing ASSERT_TRUE returns at once
    // and would leave it stopped.
    Time::timeScale(1);
    ASSERT_TRUE(settled);
    EXPECT_EQ(e->Status(), Status::IsShow);
}

TEST_F(UIAnimShowTest, AParentCompletesWithItsLastChildAndSkipsChildrenThatPlayAlone) {
    UIAnimation* parent = MakeElement("Parent");
    UIAnimation* first = MakeElement("First", Type::FadeIn, Type::FadeOut, &parent->gameObject());
    UIAnimation* last = MakeElement("Last", Type::FadeIn, Type::FadeOut, &parent->gameObject());
    UIAnimation* alone = MakeElement("Alone", Type::FadeIn, Type::FadeOut, &parent->gameObject());
    alone->dontPlayWithParent = true;
    last->timeAnimationIn = 1.0f;

    Counter done;
    parent->Show({}, done.Fn(), true);
    // At 0.6 s the 1.0 s fade of the last child is still running, so the parent may not report
    // completion, whatever its own tween has done.
    engine().StepSeconds(0.6);
    EXPECT_EQ(done.n, 0) << "the last child is still fading in";
    EXPECT_EQ(parent->Status(), Status::IsAnimationShow);
    ASSERT_TRUE(StepUntil([&] { return done.n == 1; }));
    EXPECT_EQ(parent->Status(), Status::IsShow);
    EXPECT_EQ(first->Status(), Status::IsShow);
    EXPECT_EQ(last->Status(), Status::IsShow);
    EXPECT_EQ(alone->Status(), Status::IsHide);
    EXPECT_FALSE(alone->gameObject().activeSelf());

    // Children leave with the parent, whose hide completes with its own tween.
    parent->Hide();
    ASSERT_TRUE(Settles(parent));
    ASSERT_TRUE(Settles(first));
    EXPECT_EQ(first->Status(), Status::IsHide);
    EXPECT_FALSE(parent->gameObject().activeSelf());
}

TEST_F(UIAnimShowTest, AnElementWhoseChildrenAllPlayAloneCompletesOnItsOwnTween) {
    UIAnimation* parent = MakeElement("Parent");
    UIAnimation* child = MakeElement("Child", Type::FadeIn, Type::FadeOut, &parent->gameObject());
    child->dontPlayWithParent = true;
    Counter done;
    // The parent has a child but none to wait for. Counting this child would leave the parent
    // waiting for an animation that is not started.
    parent->Show({}, done.Fn(), true);
    ASSERT_TRUE(Settles(parent));
    EXPECT_EQ(done.n, 1);
    EXPECT_EQ(child->Status(), Status::IsHide);
}

TEST_F(UIAnimShowTest, RegistryRecordsTheLastElementThatPlayedAndResetHidesEverything) {
    UIAnimation* p1 = MakeElement("Popup1", Type::FadeIn, Type::FadeOut, nullptr, Nav::Popup);
    UIAnimation* p2 = MakeElement("Popup2", Type::FadeIn, Type::FadeOut, nullptr, Nav::Popup);
    UIAnimation* screen = MakeElement("Screen", Type::FadeIn, Type::FadeOut, nullptr, Nav::Screen);
    UIAnimation* menu = MakeElement("Menu", Type::FadeIn, Type::FadeOut, nullptr, Nav::Menu);
    for (UIAnimation* e : {p1, p2, screen, menu}) {
        e->Show();
        // Each element settles before the next one starts, so the order of play is fixed and P2 is
        // the last popup.
        ASSERT_TRUE(Settles(e));
    }
    EXPECT_EQ(UIManager::CurPopup(), p2);
    EXPECT_EQ(UIManager::CurScreen(), screen);
    EXPECT_EQ(UIManager::listPopup.size(), 2u);
    EXPECT_EQ(UIManager::listScreen.size(), 1u);

    p1->Hide();
    ASSERT_TRUE(Settles(p1));
    EXPECT_EQ(UIManager::CurPopup(), p1) << "a hide also plays";
    EXPECT_EQ(UIManager::listPopup.size(), 2u) << "entered once";

    bool calledWhileHiding = false;
    // The callback comes once the hides have begun, not after they end. P1 is not checked because
    // it is hidden already.
    UIManager::ResetAllUIAnimaion([&] { calledWhileHiding = p2->IsAnimation() && screen->IsAnimation(); });
    EXPECT_TRUE(calledWhileHiding);
    ASSERT_TRUE(Settles(p2));
    ASSERT_TRUE(Settles(screen));
    EXPECT_EQ(p2->Status(), Status::IsHide);
    EXPECT_EQ(screen->Status(), Status::IsHide);
    EXPECT_EQ(menu->Status(), Status::IsShow) << "menus are not registered";
}

TEST_F(UIAnimShowTest, AnUnplayableTypeWarnsAndSettlesInsteadOfLockingTheElement) {
    UIAnimation* e = MakeElement("Nothing", Type::None, Type::None);
    LogCapture log;
    Counter calls;
    e->Show({}, calls.Fn(), true);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "[UIAnimaion] None not implemented!"));
    EXPECT_EQ(e->Status(), Status::IsShow);
    e->Hide(calls.Fn());
    EXPECT_EQ(e->Status(), Status::IsHide);
    // With no tween to finish, neither completion callback runs, although the states still change
    // at once.
    EXPECT_EQ(calls.n, 0);
}

TEST_F(UIAnimShowTest, AFailureWhileStartingLeavesTheElementHiddenWithAnErrorLine) {
    // A plain object has no UI rectangle to animate.
    auto* e = GameObject::Create("Plain")->AddComponent<UIAnimation>();
    e->hideAtStart = false;
    engine().Step();
    LogCapture log;
    e->Show();
    // The failure is handled inside Show: the caller sees a logged error and IsHide, and the
    // element is not left in IsAnimationShow.
    EXPECT_EQ(e->Status(), Status::IsHide);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[UIAnimaion] SlideIn: False  Plain | "));
}
} // namespace
