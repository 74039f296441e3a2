/*
 * Checks the small helpers for transforms, vectors, colours and scale tweens against values worked
 * out by hand. Transform and colour setters are called and read back in the same frame, while
 * tweens are advanced through the engine in steps placed before, inside and after their legs.
 * Where an easing curve shapes the value, the tests check bounds between start and end instead of
 * exact numbers. ClearChild also needs the object pool, because it recycles children.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/tween/Shortcuts.h"
#include "game/core/ColorExtend.h"
#include "game/core/ObjectPool.h"
#include "game/core/TransformExtend.h"
#include "game/core/TransformTween.h"
#include "game/core/VectorExtend.h"
#include "support/engine_fixture.h"

namespace {
class HelpersTest : public EngineFixture {
  protected:
    HelpersTest() { engine().Step(); }
    // Without a parent the object is created at the root. The reference stays good until the
    // object is destroyed.
    Transform& Make(const char* name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent)->transform();
    }
};

TEST_F(HelpersTest, LocalRotationReadsZInPlusMinus180) {
    Transform& t = Make("dial");
    // 270 reads as 270 - 360 = -90 and 450 as 450 - 360 = 90, while 180 keeps its positive sign.
    struct Case {
        float set, expect;
    } cases[] = {{270, -90}, {-90, -90}, {180, 180}, {90, 90}, {450, 90}};
    for (auto c : cases) {
        t.localEulerAngles({10, 20, c.set});
        Vector3 r = TransformExtend::GetLocalRotation(t);
        EXPECT_NEAR(r.z, c.expect, 1e-3) << "set " << c.set;
        EXPECT_NEAR(r.x, 10, 1e-3);
        EXPECT_NEAR(r.y, 20, 1e-3);
    }
}

TEST_F(HelpersTest, RotationAndPositionSettersKeepTheOtherAxes) {
    Transform& parent = Make("parent");
    parent.localEulerAngles({0, 0, 30});
    parent.localPosition({10, 0, 0});
    Transform& t = Make("child", &parent.gameObject());
    t.localEulerAngles({5, 6, 0});
    TransformExtend::SetRotation2D(t, 90);
    EXPECT_NEAR(TransformExtend::GetRotation2D(t), 90, 1e-3);
    // The parent is turned by 30, so a world angle of 90 leaves 90 - 30 = 60 as the local one.
    EXPECT_NEAR(TransformExtend::GetLocalRotation2D(t), 60, 1e-3);
    TransformExtend::SetLocalRotation2D(t, 15);
    EXPECT_NEAR(t.localEulerAngles().x, 5, 1e-3);
    EXPECT_NEAR(t.localEulerAngles().y, 6, 1e-3);
    EXPECT_NEAR(t.localEulerAngles().z, 15, 1e-3);

    TransformExtend::SetLocalPosition(t, 1, 2);
    TransformExtend::AddLocalX(t, 3);
    TransformExtend::SetLocalZ(t, -1);
    // x is 1 + 3 = 4; y keeps the 2 set before, and z changes on its own.
    EXPECT_EQ(t.localPosition(), (Vector3{4, 2, -1}));
    // This is the world y. Under the turned parent it moves both local x and local y, but local z
    // has to stay at -1.
    TransformExtend::SetY(t, 7);
    EXPECT_NEAR(TransformExtend::GetPosY(t), 7, 1e-4);
    EXPECT_NEAR(t.localPosition().z, -1, 1e-4);
}

TEST_F(HelpersTest, ScaleForms) {
    Transform& t = Make("s");
    TransformExtend::SetScale(t, 2);
    EXPECT_EQ(t.localScale(), (Vector3{2, 2, 2}));
    TransformExtend::SetScale(t, 1, 2);
    // The form with two numbers puts z back to 1 instead of keeping the earlier 2.
    EXPECT_EQ(t.localScale(), (Vector3{1, 2, 1}));
    TransformExtend::SetScale(t, Vector3{3, 4, 5});
    TransformExtend::SetScaleX(t, -3);
    EXPECT_EQ(t.localScale(), (Vector3{-3, 4, 5}));
    EXPECT_EQ(TransformExtend::GetScaleZ(t), 5);
    EXPECT_EQ(VectorExtend::Multi(Vector3{1, 2, 3}, 2, 3, 4), (Vector3{2, 6, 12}));
    EXPECT_EQ(VectorExtend::Multi(Vector2{1, 2}, Vector2{-1, 0.5f}), (Vector2{-1, 1}));
}

// b is a grandchild, so a helper that stopped at direct children would fail here; the root itself
// is changed too.
TEST_F(HelpersTest, SetLayerReachesEveryDescendant) {
    Transform& root = Make("root");
    Transform& a = Make("a", &root.gameObject());
    Transform& b = Make("b", &a.gameObject());
    TransformExtend::SetLayer(root, 5);
    for (Transform* t : {&root, &a, &b})
        EXPECT_EQ(t->gameObject().layer, 5);
}

TEST_F(HelpersTest, ClearChildReturnsChildrenToThePoolLastFirst) {
    Prefab item("Item", [](GameObject&) {});
    // An empty pool is enough, but it must exist: without one, recycling destroys the copies
    // instead of keeping them.
    ObjectPool::CreatePool(item, 0);
    Transform& list = Make("list");
    GameObject* first = ObjectPool::Spawn(item, &list);
    GameObject* second = ObjectPool::Spawn(item, &list);
    Transform& result = TransformExtend::ClearChild(list);
    EXPECT_EQ(&result, &list);
    EXPECT_EQ(list.childCount(), 0);
    auto pooled = ObjectPool::GetPooled(item);
    ASSERT_EQ(pooled.size(), 2u);
    // Children are recycled from the end of the list, so the second copy enters the pool first.
    EXPECT_EQ(pooled[0], second);
    EXPECT_EQ(pooled[1], first);
}

TEST_F(HelpersTest, ConvertStringColorWritesOpaqueHex) {
    EXPECT_EQ(ColorExtend::ConvertStringColor("+5", Color::red()), "<color=#FF0000FF>+5</color>");
    // A channel of 0.5 becomes 127.5, rounded to 128, which is 80 in hex. The alpha of 0.2 is
    // ignored and written as FF.
    EXPECT_EQ(ColorExtend::ConvertStringColor("x", Color(0, 0.5f, 1, 0.2f)), "<color=#0080FFFF>x</color>");

    LogCapture log;
    float nan = std::numeric_limits<float>::quiet_NaN();
    // A channel that is not a number gives a fixed fallback colour of six digits, and the failure
    // is logged as one error.
    EXPECT_EQ(ColorExtend::ConvertStringColor("x", Color(nan, 0, 0)), "<color=#BE0A00>x</color>");
    ASSERT_EQ(log.CountLevel(LogLevel::Error), 1);
    EXPECT_EQ(log.Lines()[0].text.rfind("RGBConverter: ", 0), 0u);
    EXPECT_NE(log.Lines()[0].text.find('\n'), std::string::npos);
}

// A plain struct with a color member is enough for the colour helpers; it need not be a component.
struct Tint {
    Color color = Color::white();
};

TEST_F(HelpersTest, DOColorSamplesTheGradientFromStartToEnd) {
    Gradient g;
    g.colorKeys = {{Color::black(), 0}, {Color::white(), 1}};
    // Alpha runs opposite to the colour, so position p gives r = p and a = 1 - p: the start at
    // 0.25 shows r 0.25 and a 0.75.
    g.alphaKeys = {{1, 0}, {0, 1}};
    Tint tint;
    ColorExtend::DOColor(tint, g, 1, 0.25f, 0.75f);
    // No frame has run yet, so the starting colour is written at the call itself.
    EXPECT_NEAR(tint.color.r, 0.25f, 1e-4);
    EXPECT_NEAR(tint.color.a, 0.75f, 1e-4);
    engine().StepSeconds(0.5);
    EXPECT_GT(tint.color.r, 0.25f);
    EXPECT_LT(tint.color.r, 0.75f);
    engine().StepSeconds(0.6);
    EXPECT_NEAR(tint.color.r, 0.75f, 1e-4);
    EXPECT_NEAR(tint.color.a, 0.25f, 1e-4);
    ColorExtend::SetAlpha(tint, 0.5f);
    EXPECT_EQ(ColorExtend::GetColor(tint).a, 0.5f);
}

TEST_F(HelpersTest, DoScalePulsesUpThenBack) {
    Transform& t = Make("score");
    auto move = Tweens::DOLocalMoveX(t, 100, 10);
    // (from 1 to 2 over 1 s, after 0.1 s): up for 0.35 s, back for 0.65 s.
    TransformTween::DoScale(&t, 1, 2, 1, 0.1f, true);
    // With the reverse flag set, tweens already running on the transform are stopped, even one
    // that moves it rather than scales it.
    EXPECT_FALSE(move->IsActive());
    engine().StepSeconds(0.05);
    EXPECT_FLOAT_EQ(t.localScale().x, 1);
    engine().StepSeconds(0.4); // at 0.45 s the first leg has ended
    EXPECT_NEAR(t.localScale().x, 2, 0.05);
    EXPECT_EQ(t.localScale().x, t.localScale().z);
    // Now at 0.65 s, 0.2 s into the way back, so the scale lies strictly between both ends.
    engine().StepSeconds(0.2);
    EXPECT_GT(t.localScale().x, 1.05f);
    EXPECT_LT(t.localScale().x, 1.95f);
    // 1.15 s in all, past the 0.1 s delay and the two legs that end at 1.1 s.
    engine().StepSeconds(0.5);
    EXPECT_FLOAT_EQ(t.localScale().x, 1);
    EXPECT_FALSE(Tween::IsTweening(static_cast<const Object*>(&t)));
}

// Without the reverse flag, the delay of 0.3 s is not applied and the move tween on the same
// transform keeps running.
TEST_F(HelpersTest, DoScaleWithoutReverseIsOneLegBesideOtherTweens) {
    Transform& t = Make("score");
    auto move = Tweens::DOLocalMoveX(t, 100, 10);
    TransformTween::DoScale(&t, 1, 1.5f, 1, 0.3f, false);
    EXPECT_TRUE(move->IsActive());
    engine().StepSeconds(0.2); // no delay: already growing
    EXPECT_GT(t.localScale().x, 1);
    engine().StepSeconds(1);
    EXPECT_FLOAT_EQ(t.localScale().x, 1.5f);
    EXPECT_TRUE(move->IsActive());
}

TEST_F(HelpersTest, DoScaleOnNothingLogsAndDoesNothing) {
    LogCapture log;
    // A null transform gives back a null tween, so callers that chain on the result have to check
    // it.
    EXPECT_EQ(TransformTween::DoScale(nullptr), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "[TransformExtend] DoScale:  NULL"));
}
} // namespace
