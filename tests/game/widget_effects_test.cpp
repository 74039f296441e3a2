// The visual effects: the gradient's blend modes, depth as size, the wobble, and floating texts.
#include <cmath>

#include "engine/scene/Prefab.h"
#include "engine/ui/Text.h"
#include "game/core/ObjectPool.h"
#include "game/ui/widgets/TextMeshEffectManager.h"
#include "game/ui/widgets/UIGradient.h"
#include "game/ui/widgets/UIPerspective.h"
#include "game/ui/widgets/Wobble.h"
#include "widget_fixture.h"

namespace {

// Checks four visual helpers by their numbers and by stepping the engine. The gradient and the
// depth scale are also called directly as plain calculations, with colours compared to within 1e-4
// for each channel. The perspective, the wobble and the floating texts are watched on live
// objects, where a change to a transform or a call shows its effect only after later frames.
bool Near(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f && std::fabs(a.b - b.b) < 1e-4f &&
           std::fabs(a.a - b.a) < 1e-4f;
}

TEST_F(WidgetFixture, TheGradientBlendsItsColoursOverTheElementsColour) {
    auto* g = GameObject::CreateUI("Gradient", canvas_)->AddComponent<UIGradient>();
    g->effectGradient[0] = {1, 0, 0, 1};
    g->effectGradient[1] = {0, 0, 1, 1};
    const Color base{0.5f, 0.5f, 0.5f, 1};
    struct Case {
        UIGradient::Blend blend;
        float t;
        Color expected;
    };
    // The base is half grey. Multiply at the blue end gives 0, 0, 0.5; Add at the red end gives
    // 1.5 for red, which is held at 1, and 0.5 for the other two.
    const Case cases[] = {
        {UIGradient::Blend::Override, 0, {1, 0, 0, 1}},
        {UIGradient::Blend::Override, 0.5f, {0.5f, 0, 0.5f, 1}},
        {UIGradient::Blend::Multiply, 1, {0, 0, 0.5f, 1}},
        {UIGradient::Blend::Add, 0, {1, 0.5f, 0.5f, 1}},
    };
    for (const Case& c : cases) {
        g->blendMode = c.blend;
        EXPECT_TRUE(Near(g->Evaluate(c.t, base), c.expected)) << int(c.blend) << " at " << c.t;
    }
    g->blendMode = UIGradient::Blend::Override;
    g->_offset = 0.5f; // the middle colour moves to three quarters
    EXPECT_TRUE(Near(g->Evaluate(0.75f, base), {0.5f, 0, 0.5f, 1}));
    EXPECT_TRUE(Near(g->Evaluate(1, base), {0, 0, 1, 1}));
}

TEST_F(WidgetFixture, DepthShowsAsSizeOnlyWhileItChanges) {
    // The scale is distance / (distance + z): -500 gives 1000 / 500 = 2, and 1000 gives 1000 /
    // 2000 = 0.5. At -5000 the sum is negative, so the result has to be limited to stay above
    // zero.
    EXPECT_FLOAT_EQ(UIPerspective::ScaleAt(0, 1000), 1);
    EXPECT_FLOAT_EQ(UIPerspective::ScaleAt(-500, 1000), 2);
    EXPECT_FLOAT_EQ(UIPerspective::ScaleAt(1000, 1000), 0.5f);
    EXPECT_GT(UIPerspective::ScaleAt(-5000, 1000), 0) << "never behind the camera";

    GameObject* obj = GameObject::CreateUI("Word", canvas_);
    obj->AddComponent<UIPerspective>();
    obj->transform().localScale({0.7f, 0.7f, 1}); // a scale tween at depth 0 is left alone
    engine().Step();
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 0.7f);
    obj->transform().localPosition({0, 0, -500});
    engine().Step();
    // The depth scale replaces the 0.7 and does not multiply it, which would give 1.4.
    EXPECT_FLOAT_EQ(obj->transform().localScale().x, 2);
}

TEST_F(WidgetFixture, AMovedObjectWobblesAndSettles) {
    GameObject* glass = GameObject::Create("Glass");
    GameObject* liquid = GameObject::Create("Liquid", glass);
    auto* wobble = glass->AddComponent<Wobble>();
    wobble->visual = &liquid->transform();
    // One frame at rest comes first, so that the jump of two units happens between two frames and
    // counts as movement.
    engine().Step();
    glass->transform().position({2, 0, 0});
    float most = 0;
    for (int i = 0; i < 60; ++i) {
        engine().Step();
        // The wobble swings to both sides, so the peak is taken from its absolute value.
        most = std::max(most, std::fabs(wobble->wobbleAmountX()));
    }
    EXPECT_GT(most, 0.005f);
    EXPECT_LE(most, wobble->MaxWobble + 1e-6f);
    EXPECT_NE(liquid->transform().localEulerAngles().z, 0);
    engine().StepSeconds(12);
    EXPECT_LT(std::fabs(wobble->wobbleAmountX()), 1e-3f);
}

TEST_F(WidgetFixture, FloatingTextsRiseAndGoBackToThePool) {
    auto prefab = std::make_shared<Prefab>(
        "FloatingText", [](GameObject& root) { root.AddComponent<Text>(); }, true);
    GameObject* obj = GameObject::CreateUI("Effects", canvas_);
    auto* effects = obj->AddComponent<TextMeshEffectManager>();
    effects->textMesh = prefab;
    effects->moveYOffset = 80;
    // The size is set before the first step, because the pool is filled by the time that step
    // ends.
    effects->initialPoolSize = 3;
    engine().Step();
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 3);

    effects->DoAnimation("+1", {1, 1, 0, 1}, {10, 20, 0});
    ASSERT_EQ(ObjectPool::CountSpawned(prefab), 1);
    GameObject* copy = ObjectPool::GetSpawned(prefab)[0];
    EXPECT_EQ(copy->GetComponent<Text>()->text, "+1");
    engine().StepSeconds(0.1);
    // The copy started at y 20, so any higher value shows that it is rising.
    EXPECT_GT(copy->transform().localPosition().y, 20);
    engine().StepSeconds(0.3);
    EXPECT_EQ(ObjectPool::CountSpawned(prefab), 0);
    // Three again, as before the call: the copy went back and the pool did not grow.
    EXPECT_EQ(ObjectPool::CountPooled(prefab), 3);
}

} // namespace
