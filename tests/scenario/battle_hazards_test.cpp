// Meteorites, hearts and the character with real physics on the manual clock.
#include <algorithm>

#include "engine/physics/Rigidbody2D.h"
#include "gameplay/battle_world.h"

namespace {

// Drops meteorites and hearts from chosen heights, lets physics carry them down, and checks what
// they do to the character. It stands at x 0, so a body dropped at 0 hits it and one dropped at 2
// passes by and lands. Lives are read both from the character and from the values the recorder
// took from the posts, which also show how often each event was sent.
class BattleHazards : public BattleWorld {};

TEST_F(BattleHazards, LandingMeteoriteEarnsOnePointAndOneThatHitsEarnsNone) {
    PlayerController* pc = SpawnPlayer(0);
    Enemy* lands = DropMeteor(2, 4);
    Enemy* hits = DropMeteor(0, 4);
    const int before = Exp();
    engine().StepSeconds(2);

    EXPECT_FALSE(lands->gameObject().activeSelf());
    EXPECT_FALSE(hits->gameObject().activeSelf());
    EXPECT_EQ(Exp(), before + 1);
    // The post carries the lives left, 3 - 1 = 2, and the meteorite that landed adds no entry.
    EXPECT_EQ(recorder->Ints(EventID::OnSetHeart), (std::vector<int>{2}));
    EXPECT_EQ(pc->_heart, 2);
}

TEST_F(BattleHazards, ThirdHitKillsAndClearsTheSky) {
    PlayerController* pc = SpawnPlayer(0);
    // The different heights spread the hits over time, so that each is counted on its own: 2, 1,
    // 0.
    for (float y : {3.0f, 6.0f, 9.0f})
        DropMeteor(0, y);
    Enemy* bystander = DropMeteor(2.5f, 30); // still falling when the character dies
    engine().StepSeconds(2.5f);

    EXPECT_EQ(recorder->Ints(EventID::OnSetHeart), (std::vector<int>{2, 1, 0}));
    EXPECT_TRUE(pc->IsDead());
    EXPECT_EQ(recorder->Count(EventID::OnDestroyMete), 1);
    EXPECT_FALSE(bystander->gameObject().activeSelf());
    auto* skeleton = pc->gameObject().GetComponentInChildren<SkeletonAnimation>();
    EXPECT_EQ(skeleton->CurrentAnimationName(0), "die");
    EXPECT_EQ(pc->m_rb->velocity().x, 0);

    // Dead: a further hit costs nothing and moves are ignored.
    recorder->Clear();
    DropMeteor(0, 3);
    EventDispatcher::Instance()->PostEvent<EventID::OnClickButtonMove>(2);
    engine().StepSeconds(1);
    EXPECT_TRUE(recorder->Ints(EventID::OnSetHeart).empty());
    EXPECT_EQ(pc->m_rb->velocity().x, 0);

    // A restart refills the lives and brings the character back.
    EventDispatcher::Instance()->PostEvent<EventID::OnRestartGame>();
    EXPECT_FALSE(pc->IsDead());
    EXPECT_EQ(pc->_heart, 3);
}

TEST_F(BattleHazards, HeartRestoresALifeAndIsAbsorbedAtFullLives) {
    PlayerController* pc = SpawnPlayer(0);
    pc->_heart = 2;
    BuffHeart* first = DropHeart(0, 4);
    engine().StepSeconds(1.5f);
    EXPECT_FALSE(first->gameObject().activeSelf());
    EXPECT_EQ(pc->_heart, 3);
    EXPECT_EQ(recorder->Ints(EventID::OnHitBuff), (std::vector<int>{3}));

    DropHeart(0, 4);
    engine().StepSeconds(1.5f);
    EXPECT_EQ(pc->_heart, 3);
    // The recorder was not cleared, so the single 3 is still the first heart's: the second one
    // vanished without a post.
    EXPECT_EQ(recorder->Ints(EventID::OnHitBuff), (std::vector<int>{3}));
}

TEST_F(BattleHazards, LandedHeartWaitsThreeSecondsThenGoes) {
    BuffHeart* h = DropHeart(2, 3);
    // The limit of 600 ends the wait if the heart never lands, and the assertion then reports it.
    engine().StepUntil([&] { return h->isGround; }, 600);
    ASSERT_TRUE(h->isGround);
    const float restY = h->transform().position().y;
    // 2.8 s and then 0.3 s more bracket the three-second wait: still there before it, gone at 3.1
    // s.
    engine().StepSeconds(2.8f);
    EXPECT_TRUE(h->gameObject().activeSelf());
    EXPECT_FLOAT_EQ(h->transform().position().y, restY);
    engine().StepSeconds(0.3f);
    EXPECT_FALSE(h->gameObject().activeSelf());
}

TEST_F(BattleHazards, ReusedCopiesStartAfresh) {
    Enemy* e = DropMeteor(2, 2);
    engine().StepUntil([&] { return !e->gameObject().activeSelf(); }, 600);
    ASSERT_TRUE(e->isGround);
    Enemy* again = DropMeteor(-2, 6);
    // The pool hands back the very same object, so the landed flag checked above would carry over
    // into this fall unless it were reset.
    ASSERT_EQ(again, e);
    EXPECT_FALSE(again->isGround);
    EXPECT_EQ(again->_timer, 0);
    engine().StepSeconds(0.1f);
    EXPECT_TRUE(again->gameObject().activeSelf());
    EXPECT_LT(again->transform().position().y, 6);
}

TEST_F(BattleHazards, CharacterNeverLeavesItsRange) {
    PlayerController* pc = SpawnPlayer(0);
    ASSERT_FLOAT_EQ(pc->moveRange, 2.63671875f);
    auto* bus = EventDispatcher::Instance();
    float maxSeen = 0;
    for (int frame = 0; frame < 120; ++frame) {
        // At 7.5 units a second the edge is about 0.35 s away; the rest of the 120 frames press
        // the character against it.
        bus->PostEvent<EventID::OnClickButtonMove>(2);
        engine().Step();
        maxSeen = std::max(maxSeen, std::abs(pc->transform().position().x));
    }
    EXPECT_FLOAT_EQ(pc->transform().position().x, pc->moveRange);
    EXPECT_EQ(pc->_player->localScale().x, 1);
    // Faster than any move request, the other way.
    pc->m_rb->velocity({-400, 0});
    for (int frame = 0; frame < 30; ++frame) {
        engine().Step();
        maxSeen = std::max(maxSeen, std::abs(pc->transform().position().x));
    }
    EXPECT_LE(maxSeen, pc->moveRange);
    EXPECT_FLOAT_EQ(pc->transform().position().x, -pc->moveRange);
}

} // namespace
