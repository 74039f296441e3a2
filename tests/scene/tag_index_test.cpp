/*
 * Checks that GameObject::FindGameObjectsWithTag gives the same objects, in the same order, as a
 * plain walk of the active scene's hierarchy. Found and Walked both join object names with spaces,
 * so a missing, extra, repeated or misplaced object shows up as a string mismatch. The fixture
 * tags four of its five objects, and the tests then change tags, activation, parents and lifetimes
 * and look again. Steps within a test build on one another, so reordering them changes the strings
 * to expect.
 */
#include <gtest/gtest.h>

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
// What the index must agree with: a walk of the active scene's hierarchy, in order.
void Walk(GameObject* o, std::string_view tag, std::string& out) {
    // Only the object itself is skipped when it fails here; its children are still walked, since
    // an untagged parent can hold tagged children. With b tagged Player and c tagged Enemy, a walk
    // for Enemy passes over b and still reaches c.
    if (o->CompareTag(tag) && o->activeInHierarchy() && !o->IsDestroying())
        out += (out.empty() ? "" : " ") + o->name();
    for (Transform* k : o->transform().children())
        Walk(&k->gameObject(), tag, out);
}

std::string Walked(std::string_view tag) {
    std::string out;
    for (GameObject* root : SceneManager::GetActiveScene()->GetRootGameObjects())
        Walk(root, tag, out);
    return out;
}

std::string Found(std::string_view tag) {
    std::string out;
    for (GameObject* o : GameObject::FindGameObjectsWithTag(tag))
        out += (out.empty() ? "" : " ") + o->name();
    return out;
}
} // namespace

class TagIndexTest : public EngineFixture {
  public:
    // a(Enemy) ─ b(Enemy) ─ c        e(Enemy)
    //             └─ d(Player)
    void SetUp() override {
        engine().Step();
        objects = CreateFiveObjects();
        for (const char* n : {"a", "b", "e"})
            at(n)->tag("Enemy");
        at("d")->tag("Player");
    }
    // operator[] adds a null entry for an unknown name, and Mine would then count that name as one
    // of the fixture's.
    GameObject* at(const std::string& name) { return objects[name]; }
    Transform* tr(const std::string& name) { return &at(name)->transform(); }

    // Only this fixture's objects, whatever else the runtime keeps untagged.
    std::string Mine(const std::string& names) {
        std::string out, name;
        // Runs one step past the end so that the last name, which no space follows, is flushed
        // like the others. The size check comes first and keeps names[i] in range.
        for (size_t i = 0; i <= names.size(); ++i) {
            if (i < names.size() && names[i] != ' ') {
                name += names[i];
                continue;
            }
            if (objects.count(name)) out += (out.empty() ? "" : " ") + name;
            name.clear();
        }
        return out;
    }

    std::map<std::string, GameObject*> objects;
};

TEST_F(TagIndexTest, FollowsTagChangesActivationAndHierarchyOrder) {
    struct Case {
        const char* what;
        std::function<void(TagIndexTest&)> act;
        const char* enemies;
        const char* players;
    };
    // The cases run in this order on one set of objects, with nothing reset between them. So c
    // appears when a is reactivated because the case before tagged it, and b is listed as a Player
    // because of the second case.
    const std::vector<Case> cases = {
        {"as built", [](auto&) {}, "a b e", "d"},
        {"a tag changed", [](auto& t) { t.at("b")->tag("Player"); }, "a e", "b d"},
        {"the same tag set again", [](auto& t) { t.at("b")->tag("Player"); }, "a e", "b d"},
        {"a tag taken off", [](auto& t) { t.at("d")->tag("Untagged"); }, "a e", "b"},
        {"a tagged parent deactivated", [](auto& t) { t.at("a")->SetActive(false); }, "e", ""},
        {"a child tagged while its parent is inactive", [](auto& t) { t.at("c")->tag("Enemy"); }, "e", ""},
        {"the parent reactivated", [](auto& t) { t.at("a")->SetActive(true); }, "a c e", "b"},
        {"a root moved before another in hierarchy order", [](auto& t) { t.tr("a")->SetParent(t.tr("e")); },
         "e a c", "b"},
        {"a child moved to the end of its parent",
         [](auto& t) {
             // Detaching first makes the second call a real move, which puts c after a among the
             // children of e. The string stays "e a c" whether c sits below a, beside a, or at the
             // root after e; the last case tells these apart, as c outlives a.
             t.tr("c")->SetParent(nullptr);
             t.tr("c")->SetParent(t.tr("e"));
         },
         "e a c", "b"},
        {"a child moved back to the root", [](auto& t) { t.tr("c")->SetParent(nullptr); }, "e a c", "b"},
        {"a tagged object destroyed", [](auto& t) { Destroy(t.at("a")); }, "e c", ""},
    };
    for (const Case& c : cases) {
        c.act(*this);
        EXPECT_EQ(Found("Enemy"), c.enemies) << c.what;
        EXPECT_EQ(Found("Player"), c.players) << c.what;
        EXPECT_EQ(Found("Enemy"), Walked("Enemy")) << c.what;
        EXPECT_EQ(Found("Player"), Walked("Player")) << c.what;
        EXPECT_EQ(Mine(Found("Untagged")), Mine(Walked("Untagged"))) << c.what;
    }
    EXPECT_EQ(Found("Nobody"), "");
}

TEST_F(TagIndexTest, DestroyedObjectsLeaveTheIndex) {
    Destroy(at("a")); // takes b, c and d with it
    EXPECT_EQ(Found("Enemy"), "e") << "an object on its way out is not found";
    // The lookup is made on both sides of this step: the objects must be gone from the results as
    // soon as Destroy is called, and stay gone once the step has run.
    engine().Step();
    EXPECT_EQ(Found("Enemy"), "e");
    EXPECT_EQ(Found("Player"), "");

    // A new object at the old address, or with the old tag, is found once and only once.
    GameObject* f = GameObject::Create("f");
    f->tag("Player");
    GameObject* g = GameObject::Create("g", f);
    g->tag("Enemy");
    EXPECT_EQ(Found("Enemy"), "e g");
    EXPECT_EQ(Found("Player"), "f");

    // Unloading a scene takes its tagged objects out as well.
    SceneManager::RegisterBuilder("Extra", [](Scene&) { GameObject::Create("extra")->tag("Enemy"); });
    SceneManager::LoadSceneAsync("Extra", LoadSceneMode::Additive);
    // The load and the unload are each followed by a step before their effect is checked. Walked
    // covers only the active scene, so literal names serve as the check here.
    engine().Step();
    EXPECT_EQ(Found("Enemy"), "e g extra");
    SceneManager::UnloadSceneAsync("Extra");
    engine().Step();
    EXPECT_EQ(Found("Enemy"), "e g");
}

TEST_F(TagIndexTest, PrefabCopiesAreIndexedWhenTheyWake) {
    Prefab meteor("meteor", [](GameObject& root) {
        root.tag("Enemy");
        GameObject::Create("spark", &root)->tag("Enemy");
    });
    GameObject* copy = meteor.Instantiate(tr("e"));
    EXPECT_EQ(Found("Enemy"), "a b e meteor(Clone) spark");
    meteor.SetActive(false);
    // The prefab is inactive now, so this copy starts inactive and its two tagged objects stay out
    // of the results until SetActive(true). It has no parent, so it then comes after e and
    // everything below e.
    GameObject* idle = meteor.Instantiate();
    EXPECT_EQ(Found("Enemy"), "a b e meteor(Clone) spark");
    idle->SetActive(true);
    EXPECT_EQ(Found("Enemy"), "a b e meteor(Clone) spark meteor(Clone) spark");
    Destroy(copy);
    engine().Step();
    // The same string as after the first copy, but now it names the objects of the second one.
    EXPECT_EQ(Found("Enemy"), "a b e meteor(Clone) spark");
    EXPECT_EQ(Found("Enemy"), Walked("Enemy"));
}
