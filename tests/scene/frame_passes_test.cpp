#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/World.h"
#include "support/engine_fixture.h"

namespace {
std::vector<std::string> g_calls;

// Logs its Start and Update; the first Update runs `action` once.
class Actor : public Component {
  public:
    std::function<void()> action;

    void Start() override { g_calls.push_back("S " + name()); }
    void Update() override {
        g_calls.push_back("U " + name());
        if (auto a = std::move(action)) {
            action = nullptr;
            a();
        }
    }
};

// A Start that runs `action`, to change others while the Start pass is going.
class Starter : public Component {
  public:
    std::function<void()> action;

    void Start() override {
        g_calls.push_back("S " + name());
        if (action) action();
    }
};

// What Find must agree with: a walk of every object, in hierarchy order.
GameObject* Walked(std::string_view name) {
    for (GameObject* o : World::Current().AllObjects())
        if (o->name() == name && o->activeInHierarchy() && !o->IsDestroying()) return o;
    return nullptr;
}
} // namespace

class FramePassesTest : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        g_calls.clear();
    }
    Actor* AddActor(const std::string& name, GameObject* parent = nullptr) {
        return GameObject::Create(name, parent)->AddComponent<Actor>();
    }
    std::vector<std::string> Frame() {
        g_calls.clear();
        engine().Step();
        return g_calls;
    }
};

TEST_F(FramePassesTest, StartWaitsForActivationAndEnablingAndKeepsCreationOrder) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    Actor* first = AddActor("first", off);
    Actor* second = AddActor("second");
    second->enabled(false);
    AddActor("third");

    EXPECT_EQ(Frame(), (std::vector<std::string>{"S third", "U third"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U third"})) << "the waiting ones are not started";

    // Made ready in the reverse order, they still start in the order they were created.
    second->enabled(true);
    off->SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"S first", "S second", "U first", "U second", "U third"}));

    // Once started, never again, whatever the toggling.
    first->enabled(false);
    first->enabled(true);
    off->SetActive(false);
    off->SetActive(true);
    first->transform().SetParent(nullptr);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U first", "U second", "U third"}));

    // Ready and then not again before the frame: no Start, until ready for good.
    Actor* late = AddActor("late");
    late->enabled(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U first", "U second", "U third"}));
    late->gameObject().SetActive(false);
    late->enabled(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U first", "U second", "U third"}));
    late->gameObject().SetActive(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"S late", "U first", "U second", "U third", "U late"}));
}

TEST_F(FramePassesTest, ChangesMadeByAStartCountInTheSamePassWhenTheyComeLater) {
    GameObject* off = GameObject::Create("off");
    off->SetActive(false);
    auto* early = GameObject::Create("early", off)->AddComponent<Starter>();
    auto* mover = GameObject::Create("mover")->AddComponent<Starter>();
    auto* later = GameObject::Create("later")->AddComponent<Starter>();
    auto* gone = GameObject::Create("gone")->AddComponent<Starter>();
    later->enabled(false);
    (void)early;
    mover->action = [&] {
        off->SetActive(true); // "early" comes before: it waits for the next pass
        later->enabled(true); // "later" comes after: it starts in this pass
        Destroy(gone);        // and "gone" never starts
        GameObject::Create("born")->AddComponent<Starter>(); // created now: the next pass
    };
    // The frame's second Start pass, before the updates, takes those the first one left.
    EXPECT_EQ(Frame(), (std::vector<std::string>{"S mover", "S later", "S early", "S born"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{}));
}

TEST_F(FramePassesTest, AnUpdateThatChangesOthersTakesEffectWithinThePass) {
    Actor* boss = AddActor("boss");
    Actor* disabled = AddActor("disabled");
    Actor* destroyed = AddActor("destroyed");
    Actor* reenabled = AddActor("reenabled");
    GameObject* offParent = GameObject::Create("offParent");
    Actor* child = AddActor("child", offParent);
    Actor* earlier = AddActor("earlier");
    EXPECT_EQ(Frame(), (std::vector<std::string>{"S boss", "S disabled", "S destroyed", "S reenabled",
                                                 "S child", "S earlier", "U boss", "U disabled",
                                                 "U destroyed", "U reenabled", "U child", "U earlier"}));
    reenabled->enabled(false);
    earlier->action = [&] {
        // Set off from the last one, so that the next pass sees it from the first.
        boss->action = [&] {
            disabled->enabled(false);
            Destroy(destroyed);
            reenabled->enabled(true);
            offParent->SetActive(false);
            AddActor("newcomer");
        };
    };
    EXPECT_EQ(Frame(),
              (std::vector<std::string>{"U boss", "U disabled", "U destroyed", "U child", "U earlier"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U boss", "U reenabled", "U earlier"}));
    EXPECT_EQ(Frame(),
              (std::vector<std::string>{"S newcomer", "U boss", "U reenabled", "U earlier", "U newcomer"}));
    offParent->SetActive(true);
    disabled->enabled(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U boss", "U disabled", "U reenabled", "U child",
                                                 "U earlier", "U newcomer"}));
    (void)child;
}

TEST_F(FramePassesTest, FindAgreesWithAWalkThroughRenamesActivationReparentingAndDestruction) {
    // r1 ─ a ─ x(deep)      r2 ─ x(second)      x(root)
    GameObject* r1 = GameObject::Create("r1");
    GameObject* a = GameObject::Create("a", r1);
    GameObject* deep = GameObject::Create("x", a);
    GameObject* r2 = GameObject::Create("r2");
    GameObject* second = GameObject::Create("x", r2);
    GameObject* root = GameObject::Create("x");
    auto expect = [&](GameObject* want, const char* step) {
        EXPECT_EQ(GameObject::Find("x"), Walked("x")) << step;
        EXPECT_EQ(GameObject::Find("x"), want) << step;
    };
    expect(deep, "the first in hierarchy order, though deeper");
    a->SetActive(false);
    expect(second, "inactive parents hide it");
    second->transform().SetParent(&a->transform());
    expect(root, "moved under the inactive one");
    a->SetActive(true);
    expect(deep, "active again: the first child of a comes first");
    deep->name("renamed");
    expect(second, "renamed away");
    EXPECT_EQ(GameObject::Find("renamed"), deep);
    deep->GetComponent<Transform>()->name("x");
    expect(deep, "renamed back through a component");
    Destroy(r1);
    expect(root, "destroying leaves it at once");
    engine().Step();
    expect(root, "and for good");
    root->name("y");
    expect(nullptr, "none left");
    EXPECT_EQ(GameObject::Find("r1"), nullptr);

    // A prefab copy gets its "(Clone)" name before it wakes.
    Prefab prefab("P", [](GameObject& holder) { GameObject::Create("inside", &holder); });
    GameObject* copy = prefab.Instantiate(&r2->transform());
    EXPECT_EQ(GameObject::Find("P(Clone)"), copy);
    EXPECT_EQ(GameObject::Find("P"), nullptr);
    EXPECT_EQ(GameObject::Find("inside"), Walked("inside"));
    EXPECT_NE(GameObject::Find("inside"), nullptr);
}

namespace {
class Base : public Component {};
class Left : public Base {};
class Other : public Component {};
// Two bases before Component, so the Component part is not at the start of the object.
struct Padding {
    virtual ~Padding() = default;
    double pad = 1;
};
class Shifted : public Padding, public Left {};
} // namespace

TEST_F(FramePassesTest, GetComponentFindsBasesAndDerivedClassesTheSameWayEveryTime) {
    GameObject* o = GameObject::Create("casts");
    auto* other = o->AddComponent<Other>();
    auto* shifted = o->AddComponent<Shifted>();
    auto* left = o->AddComponent<Left>();
    // Twice each: the second answer comes from what the first remembered.
    for (int pass = 0; pass < 2; ++pass) {
        EXPECT_EQ(o->GetComponent<Other>(), other);
        EXPECT_EQ(o->GetComponent<Base>(), static_cast<Base*>(shifted));
        EXPECT_EQ(o->GetComponent<Left>(), static_cast<Left*>(shifted));
        EXPECT_EQ(o->GetComponents<Left>(), (std::vector<Left*>{shifted, left}));
        EXPECT_EQ(o->GetComponent<Shifted>(), shifted);
        EXPECT_EQ(o->GetComponents<Base>().size(), 2u);
    }
    Destroy(shifted);
    EXPECT_EQ(o->GetComponent<Base>(), static_cast<Base*>(left)) << "a destroyed one is skipped at once";
    engine().Step();
    EXPECT_EQ(o->GetComponent<Shifted>(), nullptr);
}

TEST_F(FramePassesTest, TaggedSiblingsAndRootsComeInHierarchyOrderAfterMoves) {
    auto walked = [](std::string_view tag) {
        std::string out;
        for (GameObject* o : World::Current().AllObjects())
            if (o->CompareTag(tag) && o->activeInHierarchy() && !o->IsDestroying()) out += o->name();
        return out;
    };
    auto found = [](std::string_view tag) {
        std::string out;
        for (GameObject* o : GameObject::FindGameObjectsWithTag(tag))
            out += o->name();
        return out;
    };
    GameObject* holder = GameObject::Create("holder");
    for (const char* n : {"a", "b", "c"})
        GameObject::Create(n, holder)->tag("Kid");
    for (const char* n : {"x", "y", "z"})
        GameObject::Create(n)->tag("Top");
    EXPECT_EQ(found("Kid"), "abc");
    EXPECT_EQ(found("Top"), "xyz");

    // Out and back in: each goes to the end of its parent, or of the roots.
    Transform* a = GameObject::Find("a") ? &GameObject::Find("a")->transform() : nullptr;
    ASSERT_NE(a, nullptr);
    a->SetParent(nullptr);
    a->SetParent(&holder->transform());
    Transform* x = &GameObject::Find("x")->transform();
    x->SetParent(&holder->transform());
    EXPECT_EQ(found("Kid"), walked("Kid"));
    EXPECT_EQ(found("Kid"), "bca");
    EXPECT_EQ(found("Top"), walked("Top")) << "a root and a child mixed";
    x->SetParent(nullptr);
    EXPECT_EQ(found("Top"), walked("Top"));
    EXPECT_EQ(found("Top"), "yzx");
}

// A pass drops those it finds disabled or inactive; enabling or activating puts them back, in
// creation order, whether their place went at the end of the frame or is still there.
TEST_F(FramePassesTest, ThoseLeftOutOfAPassComeBackInCreationOrder) {
    Actor* a = AddActor("a");
    GameObject* parent = GameObject::Create("parent");
    AddActor("b", parent);
    Actor* c = AddActor("c");
    Actor* d = AddActor("d");
    Frame();
    const std::vector<std::string> all{"U a", "U b", "U c", "U d"};
    EXPECT_EQ(Frame(), all);

    // Dropped and put back within one pass, behind it: called from the next pass on.
    a->action = [&] { parent->SetActive(false); };
    c->action = [&] { parent->SetActive(true); };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U a", "U c", "U d"}));
    EXPECT_EQ(Frame(), all);

    // Left out for whole frames, then back through a parent and an enable made by a later one.
    parent->SetActive(false);
    a->enabled(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U c", "U d"}));
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U c", "U d"}));
    d->action = [&] {
        a->enabled(true);
        parent->SetActive(true);
    };
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U c", "U d"}));
    EXPECT_EQ(Frame(), all);

    // One put back ahead of the pass is called in it.
    parent->SetActive(false);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"U a", "U c", "U d"}));
    a->action = [&] { parent->SetActive(true); };
    EXPECT_EQ(Frame(), all);
}
