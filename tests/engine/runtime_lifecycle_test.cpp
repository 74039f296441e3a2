/*
 * Checks when components receive their hooks as objects are created, activated, reparented,
 * destroyed or fail, and how transforms behave under a new parent. Probe components append tagged
 * names to one shared list, and the tests compare that list with the expected order after stepping
 * the engine frame by frame. Counter and Thrower cover the cases where only the number of updates
 * or an exception matters.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/scene/GameObject.h"
#include "support/engine_fixture.h"

namespace {
// Shared by every Probe and kept between tests, so it has to be cleared before the part of a test
// that is being measured.
std::vector<std::string> g_calls;

// The tag tells several probes apart in the shared list, such as parent and child.
class Probe : public Component {
  public:
    explicit Probe(std::string tag = "p") : tag_(std::move(tag)) {}
    void Awake() override { g_calls.push_back(tag_ + ".Awake"); }
    void OnEnable() override { g_calls.push_back(tag_ + ".OnEnable"); }
    void Start() override { g_calls.push_back(tag_ + ".Start"); }
    void FixedUpdate() override { g_calls.push_back(tag_ + ".FixedUpdate"); }
    void Update() override { g_calls.push_back(tag_ + ".Update"); }
    void LateUpdate() override { g_calls.push_back(tag_ + ".LateUpdate"); }
    void OnDisable() override { g_calls.push_back(tag_ + ".OnDisable"); }
    void OnDestroy() override { g_calls.push_back(tag_ + ".OnDestroy"); }

  private:
    std::string tag_;
};

class Thrower : public Component {
  public:
    int updates = 0;
    void Update() override {
        ++updates;
        throw std::runtime_error("boom");
    }
};

class Counter : public Component {
  public:
    int updates = 0;
    void Update() override { ++updates; }
};

// Matches by substring, and the tag is searched too. "Update" therefore also finds FixedUpdate and
// LateUpdate, which the destruction test relies on, and a tag containing a hook's name would give
// false hits.
std::vector<std::string> Filter(const std::string& hook) {
    std::vector<std::string> out;
    for (auto& c : g_calls)
        if (c.find(hook) != std::string::npos) out.push_back(c);
    return out;
}
} // namespace

class LifecycleTest : public EngineFixture {
  protected:
    void SetUp() override {
        engine().Step();
        // Clearing comes after the step so that hooks recorded during that frame, or by an earlier
        // test, don't count.
        g_calls.clear();
    }
};

TEST_F(LifecycleTest, CallsHooksInFrameOrder) {
    GameObject::Create("a")->AddComponent<Probe>();
    // Awake and OnEnable run inside AddComponent, before any frame. Start waits for the first
    // frame.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.Awake", "p.OnEnable"}));
    g_calls.clear();
    engine().StepFrames(2); // the second frame carries one fixed step (1/60 < 0.02 < 2/60)
    std::vector<std::string> expected{"p.Start",       "p.Update", "p.LateUpdate",
                                      "p.FixedUpdate", "p.Update", "p.LateUpdate"};
    EXPECT_EQ(g_calls, expected);
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationToAwake) {
    GameObject* parent = GameObject::Create("parent");
    // The parent is switched off before the child gets its component. Otherwise Awake would run at
    // once and there would be nothing to wait for.
    parent->SetActive(false);
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>("c");
    EXPECT_TRUE(g_calls.empty());
    engine().Step();
    EXPECT_TRUE(g_calls.empty()) << "no Start or Update while inactive";
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.Awake", "c.OnEnable"}));
    g_calls.clear();
    parent->SetActive(false);
    parent->SetActive(true);
    EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable", "c.OnEnable"})) << "Awake runs once";
    g_calls.clear();
    engine().StepFrames(3);
    // Start was still pending through the toggling above. It runs once over the three frames, not
    // once per activation or frame.
    EXPECT_EQ(Filter("Start").size(), 1u);
}

TEST_F(LifecycleTest, DisabledComponentGetsNoUpdateButStaysAwake) {
    auto* c = GameObject::Create("a")->AddComponent<Counter>();
    engine().Step();
    c->enabled(false);
    engine().StepFrames(3);
    // One update from the first step and none from the three disabled frames. The step after
    // enabling brings it to 2.
    EXPECT_EQ(c->updates, 1);
    c->enabled(true);
    engine().Step();
    EXPECT_EQ(c->updates, 2);
}

TEST_F(LifecycleTest, DestroyTakesEffectAtEndOfFrameAndRefsTurnNull) {
    GameObject* parent = GameObject::Create("parent");
    parent->AddComponent<Probe>("parent");
    GameObject* child = GameObject::Create("child", parent);
    child->AddComponent<Probe>("child");
    // The raw pointers dangle once the objects are destroyed, so the later checks go through Ref,
    // which then tests false.
    Ref<GameObject> parentRef(parent), childRef(child);
    Ref<Probe> probeRef(child->GetComponent<Probe>());
    engine().Step();
    g_calls.clear();

    Destroy(parent);
    EXPECT_TRUE(parentRef) << "still alive until the end of the frame";
    engine().Step();
    EXPECT_FALSE(parentRef);
    EXPECT_FALSE(childRef);
    EXPECT_FALSE(probeRef);
    // Two means one call for the parent and one for the child: destroying the parent takes its
    // children along.
    EXPECT_EQ(Filter("OnDisable").size(), 2u);
    EXPECT_EQ(Filter("OnDestroy").size(), 2u);
    EXPECT_TRUE(Filter("Update").empty()) << "destroyed objects get no more updates";
}

TEST_F(LifecycleTest, DestroyedComponentLeavesItsObject) {
    GameObject* obj = GameObject::Create("a");
    auto* counter = obj->AddComponent<Counter>();
    Ref<Counter> ref(counter);
    // Destroying a component, unlike destroying its object, leaves the object in the scene.
    Destroy(counter);
    engine().Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(obj->GetComponent<Counter>(), nullptr);
    EXPECT_NE(GameObject::Find("a"), nullptr);
}

TEST_F(LifecycleTest, AFailingHookIsLoggedWithTheObjectNameAndTheLoopGoesOn) {
    LogCapture log;
    GameObject::Create("Faulty")->AddComponent<Thrower>();
    // Created after the faulty object, this counter shows that an exception doesn't cut the frame
    // short.
    auto* after = GameObject::Create("After")->AddComponent<Counter>();
    engine().StepFrames(2);
    EXPECT_EQ(after->updates, 2);
    // One entry per frame over two frames: the component isn't disabled after its first failure.
    EXPECT_EQ(log.Count("Faulty"), 2);
    EXPECT_TRUE(log.Contains(LogLevel::Exception, "boom"));
}

TEST_F(LifecycleTest, ReparentingIntoAnInactiveParentDisables) {
    GameObject* hidden = GameObject::Create("hidden");
    hidden->SetActive(false);
    GameObject* obj = GameObject::Create("obj");
    obj->AddComponent<Probe>();
    g_calls.clear();
    obj->transform().SetParent(&hidden->transform());
    // The hook fires inside SetParent, with no step in between.
    EXPECT_EQ(g_calls, (std::vector<std::string>{"p.OnDisable"}));
    EXPECT_FALSE(obj->activeInHierarchy());
    obj->transform().SetParent(nullptr);
    EXPECT_TRUE(obj->activeInHierarchy());
    EXPECT_EQ(obj->scene(), hidden->scene());
}

TEST_F(LifecycleTest, TransformKeepsWorldPositionWhenReparented) {
    GameObject* a = GameObject::Create("a");
    a->transform().localPosition({10, 5, 0});
    a->transform().localScale({2, 2, 1});
    GameObject* b = GameObject::Create("b");
    b->transform().localPosition({1, 1, 0});
    b->transform().SetParent(&a->transform());
    EXPECT_FLOAT_EQ(b->transform().position().x, 1);
    // Reparenting keeps the world position by default, so the local one is recomputed: (1 - 10) /
    // 2 = -4.5.
    EXPECT_FLOAT_EQ(b->transform().localPosition().x, -4.5f);
    // Passing false keeps the local position instead. With no parent, local -4.5 becomes the world
    // x.
    b->transform().SetParent(nullptr, false);
    EXPECT_FLOAT_EQ(b->transform().position().x, -4.5f);

    a->transform().localEulerAngles({0, 0, 90});
    GameObject* c = GameObject::Create("c", a);
    c->transform().localPosition({1, 0, 0});
    // The parent's scale applies first, then rotation, then position: (1, 0) becomes (2, 0), turns
    // to (0, 2) and ends at (10, 7).
    EXPECT_NEAR(c->transform().position().x, 10, 1e-4);
    EXPECT_NEAR(c->transform().position().y, 7, 1e-4);
    EXPECT_NEAR(c->transform().InverseTransformPoint(c->transform().position()).x, 0, 1e-4);
}
