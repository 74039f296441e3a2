/*
 * Checks that the active state of objects, and the enable and disable hooks that follow from it,
 * stay right through activation, reparenting, prefab copies, destruction and scene loading. Probe
 * components write their hooks to a log reached through globals, and from inside each hook compare
 * the watched objects with a plain walk up the parents. The tests change the tree, then compare
 * the active names and the log. The last test drives its own engine to check the order of the
 * per-frame hooks.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Prefab.h"
#include "engine/scene/SceneManager.h"
#include "scene/five_objects.h"
#include "support/engine_fixture.h"

namespace {
// What activeInHierarchy means: the object and every ancestor active.
bool WalkedActive(const GameObject& o) {
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (!t->gameObject().activeSelf()) return false;
    return true;
}

// Hooks take no arguments, so they reach the running test through these pointers; null means that
// nothing is recorded.
std::vector<std::string>* g_log = nullptr;
std::vector<GameObject*>* g_watched = nullptr;
int g_mismatches = 0;

// Checks, from inside every hook, that each watched object's state is already the walked one.
void CheckWatched() {
    if (!g_watched) return;
    for (GameObject* o : *g_watched)
        if (o && !o->IsDestroying() && o->activeInHierarchy() != WalkedActive(*o)) ++g_mismatches;
}

class Probe : public Component {
  public:
    void OnEnable() override {
        CheckWatched();
        if (g_log) g_log->push_back("+" + name());
    }
    void OnDisable() override {
        CheckWatched();
        if (g_log) g_log->push_back("-" + name());
    }
};
} // namespace

class ActiveStateTest : public EngineFixture {
  protected:
    // a ─ b ─ c        e
    //      └─ d
    void SetUp() override {
        engine().Step();
        objects = CreateFiveObjects();
        for (auto& [name, obj] : objects) {
            // The log is not connected yet, so the enables caused here leave no entries. The map
            // is walked by key, which gives watched the order a b c d e that Active() prints.
            obj->AddComponent<Probe>();
            watched.push_back(obj);
        }
        g_log = &log;
        g_watched = &watched;
        g_mismatches = 0;
    }
    void TearDown() override {
        // The vectors are members of this class and die before the base fixture does, so a late
        // hook must find null here.
        g_log = nullptr;
        g_watched = nullptr;
    }

  public:
    // Public because the case lambdas reach the fixture through a plain ActiveStateTest reference,
    // which protected access would not allow. An unknown name gives null, so tr() needs a known
    // one.
    GameObject* at(const std::string& name) { return objects.count(name) ? objects[name] : nullptr; }
    Transform* tr(const std::string& name) { return &at(name)->transform(); }
    // The names of the watched objects active in hierarchy, checked against the walked rule.
    std::string Active() {
        std::string out;
        for (GameObject* o : watched) {
            if (!o || o->IsDestroying()) continue;
            EXPECT_EQ(o->activeInHierarchy(), WalkedActive(*o)) << o->name();
            if (o->activeInHierarchy()) out += (out.empty() ? "" : " ") + o->name();
        }
        return out;
    }
    std::string Log() {
        std::string out;
        for (auto& l : log)
            out += (out.empty() ? "" : " ") + l;
        // Emptied here, so each call returns the hooks since the previous one; a bare Log() call
        // throws away those of the preparation.
        log.clear();
        return out;
    }

    std::map<std::string, GameObject*> objects;
    std::vector<GameObject*> watched;
    std::vector<std::string> log;
};

TEST_F(ActiveStateTest, FollowsEveryActivationAndReparenting) {
    struct Case {
        const char* what;
        std::function<void(ActiveStateTest&)> act;
        const char* active;
        const char* hooks;
    };
    // Each case starts from the tree the previous one left, so their order is fixed. Active names
    // come in watched order, hooks in call order. When b goes off, c and d follow; c then loses
    // its own flag, so the return of b wakes d alone. Later d hangs under e before a does, which
    // is why activating e gives +e +d +a +b.
    const std::vector<Case> cases = {
        {"a parent deactivated", [](auto& t) { t.at("b")->SetActive(false); }, "a e", "-b -c -d"},
        {"a child deactivated under an inactive parent", [](auto& t) { t.at("c")->SetActive(false); }, "a e",
         ""},
        {"the parent reactivated", [](auto& t) { t.at("b")->SetActive(true); }, "a b d e", "+b +d"},
        {"an active object moved under an inactive one",
         [](auto& t) {
             t.at("e")->SetActive(false);
             t.tr("d")->SetParent(t.tr("e"));
         },
         "a b", "-e -d"},
        {"an inactive child moved out to the root", [](auto& t) { t.tr("c")->SetParent(nullptr); }, "a b",
         ""},
        {"that child activated at the root", [](auto& t) { t.at("c")->SetActive(true); }, "a b c", "+c"},
        {"a root moved under an inactive object", [](auto& t) { t.tr("a")->SetParent(t.tr("e")); }, "c",
         "-a -b"},
        {"the new parent activated", [](auto& t) { t.at("e")->SetActive(true); }, "a b c d e", "+e +d +a +b"},
        {"a subtree moved under one of its descendants is refused",
         [](auto& t) { t.tr("e")->SetParent(t.tr("b")); }, "a b c d e", ""},
        {"the top of a tree deactivated", [](auto& t) { t.at("e")->SetActive(false); }, "c", "-e -d -a -b"},
        {"a grandchild moved to an active root", [](auto& t) { t.tr("b")->SetParent(t.tr("c")); }, "b c",
         "+b"},
        {"the same state set again", [](auto& t) { t.at("b")->SetActive(true); }, "b c", ""},
    };
    EXPECT_EQ(Active(), "a b c d e");
    for (const Case& c : cases) {
        c.act(*this);
        EXPECT_EQ(Active(), c.active) << c.what;
        EXPECT_EQ(Log(), c.hooks) << c.what;
    }
    EXPECT_EQ(g_mismatches, 0) << "a hook saw a state that did not match its parents";
}

TEST_F(ActiveStateTest, NewObjectsAndComponentsTakeTheirParentsState) {
    at("b")->SetActive(false);
    // The child's own flag is on but b, two levels up, is off, so it starts inactive and its Probe
    // logs nothing. On reactivation it comes after its parent c and before c's sibling d.
    GameObject* child = GameObject::Create("child", at("c"));
    watched.push_back(child);
    child->AddComponent<Probe>();
    EXPECT_FALSE(child->activeInHierarchy());
    at("b")->SetActive(true);
    EXPECT_EQ(Active(), "a b c d e child");
    EXPECT_EQ(Log(), "-b -c -d +b +c +child +d");
}

TEST_F(ActiveStateTest, PrefabCopiesFollowTheirPrefabAndParent) {
    Prefab active("copy", [](GameObject& root) {
        // The inner Probe is added before the root's, yet the log must name the root first: the
        // hooks follow the hierarchy and not the order of adding.
        GameObject::Create("inner", &root)->AddComponent<Probe>();
        root.AddComponent<Probe>();
    });
    GameObject* one = active.Instantiate(tr("a"));
    EXPECT_TRUE(one->activeInHierarchy());
    EXPECT_TRUE(one->transform().GetChild(0)->gameObject().activeInHierarchy());
    EXPECT_EQ(Log(), "+copy(Clone) +inner") << "the copy wakes once it is complete";

    at("e")->SetActive(false);
    Log();
    GameObject* two = active.Instantiate(tr("e"));
    EXPECT_FALSE(two->activeInHierarchy());
    EXPECT_FALSE(two->transform().GetChild(0)->gameObject().activeInHierarchy());
    EXPECT_EQ(Log(), "");

    Prefab idle("idle", [](GameObject& root) { root.AddComponent<Probe>(); });
    // The copy takes over the prefab's own inactive flag, so it stays off under the active a until
    // it is switched on itself.
    idle.SetActive(false);
    GameObject* three = idle.Instantiate(tr("a"));
    EXPECT_FALSE(three->activeSelf());
    EXPECT_FALSE(three->activeInHierarchy());
    three->SetActive(true);
    EXPECT_TRUE(three->activeInHierarchy());
    EXPECT_EQ(Log(), "+idle(Clone)");
    for (GameObject* o : {one, two, three})
        EXPECT_EQ(o->activeInHierarchy(), WalkedActive(*o)) << o->name();
}

TEST_F(ActiveStateTest, DestructionDisablesOnceAndLeavesTheRestAsItWas) {
    Destroy(at("b"));
    EXPECT_EQ(Log(), "") << "destruction waits for the end of the frame";
    engine().Step();
    EXPECT_EQ(Log(), "-b -c -d");
    // Hooks read this same vector through g_watched, so the destroyed b, c and d must leave it
    // before the next activation.
    watched = {at("a"), at("e")};
    EXPECT_EQ(Active(), "a e");
    at("a")->SetActive(false);
    at("a")->SetActive(true);
    EXPECT_EQ(Log(), "-a +a");

    // An object destroyed while inactive is not disabled again.
    at("e")->SetActive(false);
    Log();
    Destroy(at("e"));
    engine().Step();
    EXPECT_EQ(Log(), "");
    watched = {at("a")};
    EXPECT_EQ(Active(), "a");
}

TEST_F(ActiveStateTest, AHookThatDeactivatesItsParentStopsTheCascade) {
    class Closer : public Component {
      public:
        void OnEnable() override { transform().parent()->gameObject().SetActive(false); }
    };
    // With b off, adding Closer to c does not fire it at once. Switching b on then logs +b and +c,
    // Closer turns b off again from inside that cascade, and d is never reached.
    at("b")->SetActive(false);
    at("c")->AddComponent<Closer>();
    Log();
    at("b")->SetActive(true);
    EXPECT_EQ(Active(), "a e");
    EXPECT_EQ(Log(), "+b +c -b -c");
    EXPECT_EQ(g_mismatches, 0);
}

TEST_F(ActiveStateTest, SceneObjectsAreActiveWhenLoadedAndGoneWhenUnloaded) {
    SceneManager::RegisterBuilder("Extra", [](Scene&) {
        GameObject* top = GameObject::Create("extra");
        GameObject::Create("extra-child", top)->AddComponent<Probe>();
        GameObject* off = GameObject::Create("extra-off");
        off->SetActive(false);
        GameObject::Create("extra-off-child", off);
    });
    SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    engine().Step();
    GameObject* child = GameObject::Find("extra-child");
    ASSERT_NE(child, nullptr);
    EXPECT_TRUE(child->activeInHierarchy());
    EXPECT_EQ(GameObject::Find("extra-off-child"), nullptr) << "Find skips inactive objects";
    EXPECT_EQ(Log(), "+extra-child");
    SceneManager::UnloadSceneAsync("Extra");
    engine().Step();
    EXPECT_EQ(GameObject::Find("extra-child"), nullptr);
    EXPECT_EQ(Log(), "-extra-child");
    EXPECT_EQ(Active(), "a b c d e");
}

namespace {
std::vector<std::string> g_frame;

// Overrides some hooks each, in every way a class can: directly, privately, or by inheritance.
class Updates : public Component {
  public:
    void Update() override { g_frame.push_back("U " + name()); }
};
class InheritsUpdate : public Updates {};
class LateOnly : public Component {
  private:
    void LateUpdate() override { g_frame.push_back("L " + name()); }
};
class FixedAndStart : public Component {
  protected:
    void Start() override { g_frame.push_back("S " + name()); }
    void FixedUpdate() override { g_frame.push_back("F " + name()); }
};
class Quiet : public Component {};
} // namespace

// Checked at compile time: a class without overrides has an empty hook set, and an inherited or
// private override counts like a direct one.
static_assert(SceneDetail::HooksOf<Quiet>() == 0);
static_assert(SceneDetail::HooksOf<InheritsUpdate>() == SceneDetail::Hook::Update);
static_assert(SceneDetail::HooksOf<LateOnly>() == SceneDetail::Hook::LateUpdate);

TEST(FrameHooksTest, EveryOverrideIsCalledInCreationOrderAndOnlyWhileActiveAndEnabled) {
    TempDir dir;
    Engine engine(TestEngineOptions(dir.path()));
    engine.Step();
    g_frame.clear();
    GameObject* one = GameObject::Create("one");
    GameObject* two = GameObject::Create("two", one);
    GameObject* three = GameObject::Create("three");
    // Components are added in an order that differs from that of the objects: two gets its
    // LateOnly before one does, so L two precedes L one, while U one precedes U two.
    two->AddComponent<LateOnly>();
    one->AddComponent<InheritsUpdate>();
    three->AddComponent<FixedAndStart>();
    three->AddComponent<Quiet>();
    two->AddComponent<Updates>();
    one->AddComponent<LateOnly>();

    engine.Step();
    EXPECT_EQ(g_frame, (std::vector<std::string>{"S three", "U one", "U two", "L two", "L one"}));
    g_frame.clear();
    engine.StepFrames(3);
    const int fixedSteps = static_cast<int>(std::count(g_frame.begin(), g_frame.end(), "F three"));
    EXPECT_GE(fixedSteps, 1) << "a protected FixedUpdate is still called";
    // Only a minimum of fixed steps is required; they are taken out so that the rest of the three
    // frames can be compared exactly.
    std::erase(g_frame, "F three");
    EXPECT_EQ(g_frame, (std::vector<std::string>{"U one", "U two", "L two", "L one", "U one", "U two",
                                                 "L two", "L one", "U one", "U two", "L two", "L one"}));

    g_frame.clear();
    // Switching off one also silences its child two, and the only component of three that has
    // hooks is disabled, so nothing is logged.
    one->SetActive(false);
    three->GetComponent<FixedAndStart>()->enabled(false);
    engine.StepFrames(3);
    EXPECT_TRUE(g_frame.empty());
    one->SetActive(true);
    engine.Step();
    EXPECT_EQ(g_frame, (std::vector<std::string>{"U one", "U two", "L two", "L one"}));
}
