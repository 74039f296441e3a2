// A HUD life icon: three blinks, then gone; back at full opacity when a life is won.
#include <algorithm>

#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "game/gameplay/Heart.h"
#include "support/engine_fixture.h"

namespace {

class HeartTest : public EngineFixture {
  protected:
    void SetUp() override {
        GameObject* obj = GameObject::CreateUI("Heart");
        group = obj->AddComponent<CanvasGroup>();
        heart = obj->AddComponent<Heart>();
        heart->minAlpha = 0.2f;
        engine().Step();
    }
    CanvasGroup* group = nullptr;
    Heart* heart = nullptr;
};

TEST_F(HeartTest, LoseBlinksThreeTimesThenHides) {
    heart->LoseHeart();
    float lowest = 1;
    int peaks = 0; // back to full opacity after a dip
    bool wasHigh = true;
    while (heart->gameObject().activeSelf() && Time::time() < 2) {
        engine().Step();
        lowest = std::min(lowest, group->alpha);
        const bool high = group->alpha > 0.95f;
        peaks += high && !wasHigh;
        wasHigh = high;
    }
    EXPECT_FALSE(heart->gameObject().activeSelf());
    EXPECT_NEAR(Time::time(), 0.6, 0.1);
    EXPECT_EQ(peaks, 3);
    EXPECT_NEAR(lowest, 0, 1e-6);
    EXPECT_FLOAT_EQ(group->alpha, 0);

    heart->SetAddHeart();
    EXPECT_TRUE(heart->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(group->alpha, 1);
}

} // namespace
