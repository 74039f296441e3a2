/*
 * Checks two ways for a component to hold a static instance slot: a new copy takes the slot over,
 * or a copy that finds it claimed destroys itself. Place returns after Awake has registered the
 * copy, so the slot is compared straight away, while destruction needs an engine step before its
 * result is checked. The slots are static and shared by the tests, so the last one checks that a
 * restart empties them.
 */
#include <gtest/gtest.h>

#include "engine/scene/GameObject.h"
#include "game/core/SingleInstance.h"
#include "support/engine_fixture.h"

namespace {

// The usual rule: the newest copy becomes the instance.
class NewestWins : public Component, public SingleInstance<NewestWins> {
  protected:
    void Awake() override { RegisterInstance(); }
};

// The first copy stays; a later one removes itself.
class FirstStays : public Component, public SingleInstance<FirstStays> {
  protected:
    void Awake() override {
        // A false result means another copy holds the slot, so this one goes and the registered
        // one is untouched.
        if (!ClaimInstance()) Destroy(this);
    }
};

class SingleInstanceTest : public EngineFixture {
  protected:
    SingleInstanceTest() { engine().Step(); }

    template <class T> T* Place(const char* name) { return GameObject::Create(name)->AddComponent<T>(); }
    void Remove(Component* c) {
        // Takes the whole object, not just the component; the step finishes the destruction before
        // the caller reads the slot.
        Destroy(&c->gameObject());
        engine().Step();
    }
};

TEST_F(SingleInstanceTest, NewestCopyTakesOverAndOnlyItsDestructionClearsIt) {
    EXPECT_FALSE(NewestWins::instance);
    NewestWins* first = Place<NewestWins>("First");
    EXPECT_EQ(NewestWins::instance.get(), first);
    NewestWins* second = Place<NewestWins>("Second");
    EXPECT_EQ(NewestWins::instance.get(), second);

    Remove(first); // not registered: changes nothing
    EXPECT_EQ(NewestWins::instance.get(), second);
    Remove(second);
    EXPECT_FALSE(NewestWins::instance);

    NewestWins* third = Place<NewestWins>("Third");
    EXPECT_EQ(NewestWins::instance.get(), third);
}

TEST_F(SingleInstanceTest, FirstCopyStaysAndALaterOneRemovesItself) {
    FirstStays* first = Place<FirstStays>("First");
    GameObject* later = GameObject::Create("Later");
    later->AddComponent<FirstStays>();
    engine().Step();
    EXPECT_EQ(FirstStays::instance.get(), first);
    // The object itself survives, which is why it can still be asked for the component.
    EXPECT_EQ(later->GetComponent<FirstStays>(), nullptr);

    Remove(first);
    EXPECT_FALSE(FirstStays::instance);
    FirstStays* next = Place<FirstStays>("Next");
    EXPECT_EQ(FirstStays::instance.get(), next);
}

TEST_F(SingleInstanceTest, ANewRunStartsWithNone) {
    // Both holders are still alive at the restart, so the empty slots below come from Restart and
    // not from Remove.
    Place<NewestWins>("Old");
    Place<FirstStays>("Old");
    Restart();
    EXPECT_FALSE(NewestWins::instance);
    EXPECT_FALSE(FirstStays::instance);
    FirstStays* fresh = Place<FirstStays>("Fresh");
    EXPECT_EQ(FirstStays::instance.get(), fresh);
}

} // namespace
