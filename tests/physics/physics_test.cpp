#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/physics/Physics.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "support/engine_fixture.h"

namespace {

// Records the tags of what it touched; an optional reaction runs on each contact.
class TriggerProbe : public Component {
  public:
    std::vector<std::string> hits;
    std::function<void(Collider2D&)> onHit;
    void OnTriggerEnter2D(Collider2D& other) override {
        hits.push_back(other.gameObject().tag());
        if (onHit) onHit(other);
    }
};

class DestroyOnFixedUpdate : public Component {
  public:
    GameObject* victim = nullptr;
    void FixedUpdate() override {
        if (victim) Destroy(victim);
        victim = nullptr;
    }
};

enum class Body { None, Dynamic, Kinematic };

struct Thing {
    GameObject* obj;
    Rigidbody2D* rb;
    TriggerProbe* probe;
};

Thing MakeBox(const std::string& tag, Vector2 pos, Vector2 size, Body body, bool trigger = true) {
    auto* obj = GameObject::Create(tag);
    obj->tag(tag);
    obj->transform().position({pos.x, pos.y, 0});
    Rigidbody2D* rb = nullptr;
    if (body != Body::None) {
        rb = obj->AddComponent<Rigidbody2D>();
        rb->bodyType(body == Body::Kinematic ? RigidbodyType2D::Kinematic : RigidbodyType2D::Dynamic);
    }
    auto* box = obj->AddComponent<BoxCollider2D>();
    box->size(size);
    box->isTrigger(trigger);
    return {obj, rb, obj->AddComponent<TriggerProbe>()};
}

Vector2 Pos(GameObject* obj) {
    Vector3 p = obj->transform().position();
    return {p.x, p.y};
}

} // namespace

class PhysicsTest : public EngineFixture {
  protected:
    void SetUp() override {
        InstallPhysics(engine());
        engine().Step();
    }
    PhysicsWorld& world() { return *PhysicsWorld::Current(); }
};

TEST_F(PhysicsTest, FallingBodyReportsGroundContactOnceToBothSides) {
    struct Case {
        bool meteorTrigger, groundTrigger;
    };
    for (Case c : {Case{true, true}, Case{false, true}, Case{true, false}}) {
        SCOPED_TRACE(testing::Message()
                     << "meteor trigger " << c.meteorTrigger << ", ground trigger " << c.groundTrigger);
        Thing ground = MakeBox("Ground", {0, 0}, {20, 1}, Body::None, c.groundTrigger);
        Thing meteor = MakeBox("Meteorite", {0, 3}, {0.5f, 0.5f}, Body::Dynamic, c.meteorTrigger);

        int64_t before = world().stepCount();
        engine().StepSeconds(0.5);
        // Semi-implicit Euler: after n steps the fall is g dt^2 n(n+1)/2.
        float n = static_cast<float>(world().stepCount() - before), dt = Time::fixedDeltaTime();
        EXPECT_NEAR(Pos(meteor.obj).y, 3 - 9.81f * dt * dt * n * (n + 1) / 2, 1e-3f);
        EXPECT_TRUE(ground.probe->hits.empty());

        engine().StepSeconds(1.5); // through the ground and well below it
        EXPECT_LT(Pos(meteor.obj).y, -2.0f);
        EXPECT_EQ(ground.probe->hits, std::vector<std::string>{"Meteorite"});
        EXPECT_EQ(meteor.probe->hits, std::vector<std::string>{"Ground"});
        Destroy(ground.obj);
        Destroy(meteor.obj);
        engine().Step();
    }
}

TEST_F(PhysicsTest, EveryMovingBodyTypeMeetsEveryTargetType) {
    // Box2D alone makes no contact between kinematic and static or kinematic bodies.
    for (Body mover : {Body::Dynamic, Body::Kinematic}) {
        for (Body target : {Body::None, Body::Kinematic, Body::Dynamic}) {
            SCOPED_TRACE(testing::Message() << "mover " << int(mover) << ", target " << int(target));
            Thing a = MakeBox("Player", {-3, 0}, {1, 1}, mover);
            a.rb->gravityScale(0);
            a.rb->velocity({6, 0});
            Thing b = MakeBox("BuffHeart", {0, 0}, {1, 1}, target);
            if (b.rb) b.rb->gravityScale(0);

            engine().StepSeconds(1.0);
            EXPECT_GT(Pos(a.obj).x, 2.0f); // passed through: both are triggers
            EXPECT_EQ(a.probe->hits, std::vector<std::string>{"BuffHeart"});
            EXPECT_EQ(b.probe->hits, std::vector<std::string>{"Player"});
            Destroy(a.obj);
            Destroy(b.obj);
            engine().Step();
        }
    }
}

TEST_F(PhysicsTest, KinematicTriggersMeetNonDynamicOnesNarrowOrWideAmongMany) {
    // Pairs without a dynamic body are matched by their boxes along x: narrow ones, a wide one,
    // and a crowd beside the path that overlaps it along x only.
    for (int crowd : {0, 80}) {
        SCOPED_TRACE(testing::Message() << crowd << " bodies standing by");
        std::vector<GameObject*> made;
        for (int i = 0; i < crowd; ++i) // far below and apart, out of everyone's way
            made.push_back(MakeBox("Crowd", {static_cast<float>(i) * 0.5f - 20, -50}, {0.4f, 1},
                                   i % 2 ? Body::Kinematic : Body::None)
                               .obj);
        Thing player = MakeBox("Player", {-3, 0}, {1, 1}, Body::Kinematic);
        player.rb->velocity({6, 0});
        Thing post = MakeBox("Post", {-1, 0}, {1, 1}, Body::None);
        Thing off = MakeBox("Off", {0.5f, 0}, {1, 1}, Body::Kinematic);
        off.rb->simulated(false);
        Thing heart = MakeBox("BuffHeart", {2, 0}, {1, 1}, Body::Kinematic);
        Thing ground = MakeBox("Ground", {9, 0}, {10, 1}, Body::None);

        engine().StepSeconds(1.5);
        EXPECT_GT(Pos(player.obj).x, 5.0f);
        EXPECT_EQ(player.probe->hits, (std::vector<std::string>{"Post", "BuffHeart", "Ground"}));
        for (Thing* t : {&post, &heart, &ground})
            EXPECT_EQ(t->probe->hits, std::vector<std::string>{"Player"}) << t->obj->tag();
        EXPECT_TRUE(off.probe->hits.empty());
        for (GameObject* obj : {player.obj, post.obj, off.obj, heart.obj, ground.obj})
            made.push_back(obj);
        for (GameObject* obj : made)
            Destroy(obj);
        engine().Step();
    }
}

TEST_F(PhysicsTest, CollidersRideTheNearestBodyAsBodiesComeAndGo) {
    GameObject* top = GameObject::Create("Top");
    GameObject* mid = GameObject::Create("Mid", top);
    GameObject* own = GameObject::Create("Own", mid);
    auto* midBody = mid->AddComponent<Rigidbody2D>();
    auto* first = own->AddComponent<Rigidbody2D>(); // first on the object, off for now
    first->enabled(false);
    auto* second = own->AddComponent<Rigidbody2D>();
    auto* box = own->AddComponent<BoxCollider2D>();
    for (auto* rb : {midBody, first, second})
        rb->gravityScale(0);
    auto ridesAfterAStep = [&] {
        engine().StepFrames(2); // at least one physics step
        return box->attachedRigidbody();
    };
    EXPECT_EQ(ridesAfterAStep(), second);
    top->AddComponent<Rigidbody2D>()->gravityScale(0); // farther up: changes nothing
    EXPECT_EQ(ridesAfterAStep(), second);
    first->enabled(true); // earlier on the same object wins
    EXPECT_EQ(ridesAfterAStep(), first);
    first->enabled(false);
    EXPECT_EQ(ridesAfterAStep(), second);
    Destroy(second);
    EXPECT_EQ(ridesAfterAStep(), midBody);
    midBody->enabled(false);
    EXPECT_EQ(ridesAfterAStep(), top->GetComponent<Rigidbody2D>());
    first->enabled(true);
    EXPECT_EQ(ridesAfterAStep(), first);
}

TEST_F(PhysicsTest, KinematicBodyMovesByItsVelocityOnly) {
    Thing k = MakeBox("Player", {1, 2}, {1, 1}, Body::Kinematic);
    k.rb->velocity({3, -1}); // set before the body exists: taken at creation
    int64_t before = world().stepCount();
    engine().StepFrames(60);
    float seconds = static_cast<float>(world().stepCount() - before) * Time::fixedDeltaTime();
    EXPECT_NEAR(seconds, 1.0f, 0.021f);
    EXPECT_NEAR(Pos(k.obj).x, 1 + 3 * seconds, 1e-4f);
    EXPECT_NEAR(Pos(k.obj).y, 2 - 1 * seconds, 1e-4f); // no gravity on kinematic bodies
    EXPECT_NEAR(k.rb->velocity().x, 3, 1e-6f);

    // Moving the transform teleports the body; it goes on from there.
    k.obj->transform().position({-5, 0, 7});
    before = world().stepCount();
    engine().StepFrames(6);
    seconds = static_cast<float>(world().stepCount() - before) * Time::fixedDeltaTime();
    EXPECT_NEAR(Pos(k.obj).x, -5 + 3 * seconds, 1e-4f);
    EXPECT_FLOAT_EQ(k.obj->transform().position().z, 7);
}

TEST_F(PhysicsTest, RecycledBodyStartsAfreshWhereItIsSpawned) {
    Thing ground = MakeBox("Ground", {0, 0}, {20, 1}, Body::None);
    Thing meteor = MakeBox("Meteorite", {0, 3}, {0.5f, 0.5f}, Body::Dynamic);
    meteor.probe->onHit = [&](Collider2D& other) {
        if (other.gameObject().CompareTag("Ground")) meteor.obj->SetActive(false); // back to the pool
    };
    engine().StepSeconds(2.0);
    ASSERT_FALSE(meteor.obj->activeSelf());
    ASSERT_EQ(ground.probe->hits.size(), 1u);
    int bodies = world().bodyCount();
    EXPECT_EQ(bodies, 1); // only the ground's

    // Spawned as a pool does it: activated where it was recycled (on the ground), then placed.
    for (int round = 2; round <= 3; ++round) {
        meteor.obj->SetActive(true);
        meteor.obj->transform().position({4, 9, 0});
        engine().StepFrames(3);
        EXPECT_EQ(ground.probe->hits.size(), static_cast<size_t>(round - 1)) << "touched at its old place";
        EXPECT_NEAR(meteor.rb->position().x, 4, 1e-5f);
        EXPECT_GT(meteor.rb->position().y, 8.5f);
        EXPECT_LT(meteor.rb->velocity().y, 0.0f);
        EXPECT_GT(meteor.rb->velocity().y, -1.0f); // fresh: not the speed it had when it landed
        engine().StepSeconds(2.0);
        EXPECT_FALSE(meteor.obj->activeSelf());
        EXPECT_EQ(ground.probe->hits.size(), static_cast<size_t>(round));
        EXPECT_EQ(world().bodyCount(), bodies);
    }
}

TEST_F(PhysicsTest, NothingMovesWhileTimeIsFrozen) {
    Thing meteor = MakeBox("Meteorite", {0, 5}, {1, 1}, Body::Dynamic);
    Time::timeScale(0);
    int64_t before = world().stepCount();
    engine().StepFrames(30);
    EXPECT_EQ(world().stepCount(), before);
    EXPECT_EQ(Pos(meteor.obj), Vector2(0, 5));
    Time::timeScale(1);
    engine().StepFrames(5);
    EXPECT_LT(Pos(meteor.obj).y, 5.0f);
}

TEST_F(PhysicsTest, DestroyedObjectsHearNothing) {
    // Destroyed before the step in which the contact begins.
    Thing ground = MakeBox("Ground", {0, 0}, {20, 1}, Body::None);
    Thing doomed = MakeBox("Meteorite", {0, 0.2f}, {0.5f, 0.5f}, Body::Dynamic);
    int doomedHits = 0;
    doomed.probe->onHit = [&](Collider2D&) { ++doomedHits; };
    ground.obj->AddComponent<DestroyOnFixedUpdate>()->victim = doomed.obj;
    engine().StepFrames(3);
    EXPECT_EQ(doomedHits, 0);
    EXPECT_TRUE(ground.probe->hits.empty());

    // Destroyed by another contact's callback in the same step: whichever meteorite is told
    // first destroys both, and the other one hears nothing.
    int meteorHits = 0;
    std::vector<GameObject*> meteors;
    for (float x : {-2.0f, 2.0f}) {
        Thing m = MakeBox("Meteorite", {x, 2}, {0.5f, 0.5f}, Body::Dynamic);
        meteors.push_back(m.obj);
        m.probe->onHit = [&](Collider2D&) {
            ++meteorHits;
            for (GameObject* o : meteors)
                Destroy(o);
        };
    }
    engine().StepSeconds(1.5);
    EXPECT_EQ(meteorHits, 1);
    EXPECT_LE(ground.probe->hits.size(), 1u);
}

TEST_F(PhysicsTest, ScaleResizesTheShape) {
    Thing heart = MakeBox("BuffHeart", {0, 0}, {1, 1}, Body::None);
    Thing player = MakeBox("Player", {1.5f, 0}, {0.5f, 0.5f}, Body::Kinematic);
    engine().StepFrames(5);
    EXPECT_TRUE(player.probe->hits.empty());
    heart.obj->transform().localScale({4, 4, 1}); // half-width 2 now reaches the player
    engine().StepFrames(3);
    EXPECT_EQ(player.probe->hits, std::vector<std::string>{"BuffHeart"});
    EXPECT_EQ(heart.probe->hits, std::vector<std::string>{"Player"});
}

TEST(PhysicsInstallTest, ChildCollidersRideTheNearestBodyWhateverTheOrderOfSetUp) {
    TempDir dir;
    Engine engine(TestEngineOptions(dir.path()));
    engine.Step();
    // Built before the world exists, collider on a child of the body.
    auto* parent = GameObject::Create("Player");
    parent->transform().position({0, 5, 0});
    auto* rb = parent->AddComponent<Rigidbody2D>();
    auto* child = GameObject::Create("Feet", parent);
    child->tag("Player");
    child->transform().localPosition({2, 0, 0});
    auto* feet = child->AddComponent<CircleCollider2D>();
    feet->isTrigger(true);
    auto* probe = child->AddComponent<TriggerProbe>();
    Thing ground = MakeBox("Ground", {2, 0}, {1, 1}, Body::None, false);
    InstallPhysics(engine);

    engine.StepSeconds(1.5);
    EXPECT_EQ(probe->hits, std::vector<std::string>{"Ground"});
    EXPECT_EQ(ground.probe->hits, std::vector<std::string>{"Player"});
    EXPECT_EQ(feet->attachedRigidbody(), rb);
    EXPECT_LT(parent->transform().position().y, 0.0f);
    EXPECT_NEAR(child->transform().position().x, 2, 1e-4f);

    // Without its body the collider stays where it is, as a static one.
    rb->enabled(false);
    engine.StepFrames(3);
    EXPECT_EQ(feet->attachedRigidbody(), nullptr);
    float y = child->transform().position().y;
    engine.StepFrames(10);
    EXPECT_EQ(child->transform().position().y, y);
    EXPECT_EQ(PhysicsWorld::Current()->bodyCount(), 2); // the ground's and the collider's own
}
