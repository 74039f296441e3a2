/*
 * Checks that category and mask bits decide which trigger colliders report each other. Make builds
 * tagged objects whose HitLog stores the tag of whatever enters them, the engine is stepped for a
 * set time, and the tests then count tags on both sides of each pair. Since the colliders are all
 * triggers, bodies move through one another and contacts show up only in these logs. Bits are
 * covered both when set before the first step and when changed on colliders already in the
 * simulation.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "support/engine_fixture.h"

namespace {

// The bits the battle gives its meteors and hearts.
constexpr uint16_t kFalling = 0x0002;
// ~ works on a promoted int, so the cast brings it back to 16 bits: 0xFFFD, everything but the
// falling bit.
constexpr uint16_t kNotFalling = static_cast<uint16_t>(~kFalling);

class HitLog : public Component {
  public:
    // One entry per enter event, so a contact reported twice shows up as a count of 2.
    std::vector<std::string> hits;
    void OnTriggerEnter2D(Collider2D& other) override { hits.push_back(other.gameObject().tag()); }
};

enum class Body { None, Dynamic, Kinematic };

struct Thing {
    GameObject* obj;
    // Null for Body::None, so only things made with a body may be moved through it.
    Rigidbody2D* rb;
    Collider2D* collider;
    HitLog* log;
};

Thing Make(const std::string& tag, Vector2 pos, Body body, bool falling, Vector2 boxSize = {}) {
    auto* obj = GameObject::Create(tag);
    obj->tag(tag);
    obj->transform().position({pos.x, pos.y, 0});
    Rigidbody2D* rb = nullptr;
    if (body != Body::None) {
        rb = obj->AddComponent<Rigidbody2D>();
        rb->bodyType(body == Body::Kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }
    Collider2D* collider;
    // A positive width asks for a box; leaving boxSize out gives a circle of radius 0.6.
    if (boxSize.x > 0) {
        auto* box = obj->AddComponent<BoxCollider2D>();
        box->size(boxSize);
        collider = box;
    } else {
        auto* circle = obj->AddComponent<CircleCollider2D>();
        circle->radius(0.6f);
        collider = circle;
    }
    collider->isTrigger(true);
    if (falling) {
        collider->categoryBits(kFalling);
        collider->maskBits(kNotFalling);
    }
    return {obj, rb, collider, obj->AddComponent<HitLog>()};
}

int Count(const std::vector<std::string>& hits, const std::string& tag) {
    return static_cast<int>(std::count(hits.begin(), hits.end(), tag));
}

} // namespace

class FallingFilterTest : public EngineFixture {
  protected:
    void SetUp() override {
        InstallPhysics(engine());
        engine().Step();
    }
};

TEST_F(FallingFilterTest, FallingObjectsPassThroughEachOtherButHitGroundAndPlayer) {
    Thing ground = Make("Ground", {0, -1}, Body::None, false, {60, 2});
    Thing player = Make("Player", {0, 1.5f}, Body::Kinematic, false, {0.7f, 1.2f});
    // A stack of overlapping meteors over the player, a column beside it that reaches the ground,
    // and a heart falling among them.
    std::vector<Thing> meteors;
    // Circles 1.2 wide start 0.3 apart, so neighbours in a column overlap from the start. Each
    // pass adds one at x = 0 and then one at x = 4, which puts the even indices over the player.
    for (int i = 0; i < 6; ++i) {
        meteors.push_back(Make("Meteorite", {0, 4 + 0.3f * i}, Body::Dynamic, true));
        meteors.back().rb->gravityScale(0.25f);
        meteors.push_back(Make("Meteorite", {4, 4 + 0.3f * i}, Body::Dynamic, true));
        meteors.back().rb->gravityScale(0.25f);
    }
    Thing heart = Make("BuffHeart", {4.2f, 5}, Body::Kinematic, true);
    heart.rb->velocity({0, -2});
    Thing heartOverPlayer = Make("BuffHeart", {0.2f, 5}, Body::Kinematic, true);
    heartOverPlayer.rb->velocity({0, -2});

    // Long enough for all to reach the ground, whose top is at y = 0: a heart at 2 units a second
    // touches it after about (5 - 0.6) / 2 = 2.2 seconds.
    engine().StepSeconds(4.0);

    for (size_t i = 0; i < meteors.size(); ++i) {
        SCOPED_TRACE(testing::Message() << "meteor " << i);
        const auto& hits = meteors[i].log->hits;
        EXPECT_EQ(Count(hits, "Meteorite"), 0);
        EXPECT_EQ(Count(hits, "BuffHeart"), 0);
        EXPECT_EQ(Count(hits, "Ground"), 1);
        // Only the column at x = 0 crosses the player, which spans x from -0.35 to 0.35.
        EXPECT_EQ(Count(hits, "Player"), i % 2 == 0 ? 1 : 0);
    }
    for (const Thing* h : {&heart, &heartOverPlayer}) {
        EXPECT_EQ(Count(h->log->hits, "Meteorite"), 0);
        EXPECT_EQ(Count(h->log->hits, "BuffHeart"), 0);
        EXPECT_EQ(Count(h->log->hits, "Ground"), 1);
    }
    EXPECT_EQ(Count(heartOverPlayer.log->hits, "Player"), 1);
    EXPECT_EQ(Count(heart.log->hits, "Player"), 0);
    EXPECT_EQ(Count(player.log->hits, "Meteorite"), 6);
    EXPECT_EQ(Count(player.log->hits, "BuffHeart"), 1);
    EXPECT_EQ(Count(ground.log->hits, "Meteorite"), 12);
    EXPECT_EQ(Count(ground.log->hits, "BuffHeart"), 2);
}

TEST_F(FallingFilterTest, PairsMeetOnlyWhenEachMaskHoldsTheOthersCategory) {
    struct Case {
        uint16_t catA, maskA, catB, maskB;
        bool meet;
    };
    // A pair meets when catA & maskB and catB & maskA are both nonzero. In the fourth row A
    // accepts B (0x0001 & 0xFFFF), but B refuses A (0x0002 & 0xFFFD is 0), so neither side hears
    // anything.
    const Case cases[] = {
        {0x0001, 0xFFFF, 0x0001, 0xFFFF, true}, // defaults meet everything
        {kFalling, kNotFalling, kFalling, kNotFalling, false},
        {kFalling, kNotFalling, 0x0001, 0xFFFF, true},
        {kFalling, 0xFFFF, 0x0001, kNotFalling, false}, // one side refusing is enough
        {0x0001, 0x0000, 0x0001, 0xFFFF, false},
    };
    // Each pair once between two dynamic bodies (Box2D's contacts) and once between two kinematic
    // ones (the overlap test of our own).
    for (Body body : {Body::Dynamic, Body::Kinematic}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "body " << int(body) << ", A " << c.catA << "/" << c.maskA
                                            << ", B " << c.catB << "/" << c.maskB);
            Thing a = Make("A", {-3, 0}, body, false);
            a.collider->categoryBits(c.catA);
            a.collider->maskBits(c.maskA);
            a.rb->gravityScale(0);
            // A goes from x = -3 to about 3 in the second that follows. With two radii of 0.6 it
            // overlaps B between x = -1.2 and 1.2, so it enters once and leaves again.
            a.rb->velocity({6, 0});
            Thing b = Make("B", {0, 0}, body, false);
            b.collider->categoryBits(c.catB);
            b.collider->maskBits(c.maskB);
            b.rb->gravityScale(0);

            engine().StepSeconds(1.0);
            EXPECT_EQ(Count(a.log->hits, "B"), c.meet ? 1 : 0);
            EXPECT_EQ(Count(b.log->hits, "A"), c.meet ? 1 : 0);
            Destroy(a.obj);
            Destroy(b.obj);
            // Lets the destroyed pair go before the next case puts a new one in the same place.
            engine().Step();
        }
    }
}

TEST_F(FallingFilterTest, ChangingTheBitsOfABuiltColliderTakesEffect) {
    Thing a = Make("A", {0, 0}, Body::Dynamic, true);
    a.rb->gravityScale(0);
    Thing b = Make("B", {5, 0}, Body::Dynamic, true);
    b.rb->gravityScale(0);
    engine().StepSeconds(0.2); // both built, apart

    // Half a second at this speed covers the 5 units to B.
    a.rb->velocity({10, 0});
    engine().StepSeconds(0.5); // now overlapping, still ignoring each other
    EXPECT_TRUE(a.log->hits.empty());

    // Both colliders are in the falling category, so both masks must open; changing one would
    // leave the other refusing.
    a.collider->maskBits(0xFFFF);
    b.collider->maskBits(0xFFFF);
    // A has to stop here: another 0.2 seconds at 10 would carry it 2 units, past the 1.2 at which
    // the circles part. The contact must be reported for colliders that already overlap.
    a.rb->velocity({0, 0});
    engine().StepSeconds(0.2);
    EXPECT_EQ(a.log->hits, std::vector<std::string>{"B"});
    EXPECT_EQ(b.log->hits, std::vector<std::string>{"A"});
}
