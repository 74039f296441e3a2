/*
 * Checks how events travel from a poster to their listeners: first through the EventDispatcher
 * bus, then through the component extension, and finally through the plain Event and Delegate
 * types. Listeners write their names into a shared trace, so one comparison shows who was called,
 * how often and in what order. The bus tests register callbacks, or hold Subscription handles,
 * post, and then compare the trace, clearing it between rounds. Payload rules that can be settled
 * by the compiler are static assertions, so breaking one stops the build instead of failing a
 * test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Event.h"
#include "game/core/EventDispatcher.h"
#include "game/core/EventDispatcherExtension.h"
#include "support/engine_fixture.h"

namespace {
// Receivers whose handlers write their name into a shared trace.
struct Listener {
    std::string name;
    // Borrowed: the vector has to outlive the listener's last call. It may be null where delegates
    // are compared but not invoked.
    std::vector<std::string>* trace;
    // The payload is dropped on purpose here; the trace tells who ran, while PayloadReader covers
    // the values.
    void Handle(int) { trace->push_back(name); }
    void HandleNone() { trace->push_back(name); }
    // Has the same signature as Handle, so the two differ in nothing but the method, which the
    // identity checks rely on.
    void Fail(int) { FailNone(); }
    void FailNone() {
        // Recorded before the throw, so the trace proves that the failing listener was reached.
        trace->push_back(name);
        throw std::runtime_error("listener failed");
    }
    // Picks the handler that matches the event's payload, with the other branch discarded at
    // compile time. The callback keeps this listener's address, so the listener must already sit
    // in its final variable and stay there while registered.
    template <EventID Id> EventCallback<Id> Callback() {
        if constexpr (std::is_void_v<EventArg<Id>>)
            return EventCallback<Id>(this, &Listener::HandleNone);
        else
            return EventCallback<Id>(this, &Listener::Handle);
    }
};

class EventBusTest : public EngineFixture {
  protected:
    EventBusTest() {
        engine().Step();
        bus = EventDispatcher::Instance();
    }
    // Returns the listener by value with a pointer to the fixture's trace; take callbacks from the
    // variable it is stored in, not from a temporary.
    Listener Make(std::string name) { return Listener{std::move(name), &trace}; }

    EventDispatcher* bus = nullptr;
    std::vector<std::string> trace;
};

// An event with a payload and one without are posted while nobody listens; neither may log a
// complaint.
TEST_F(EventBusTest, PostingUnregisteredNumberDoesNothing) {
    LogCapture log;
    bus->PostEvent<EventID::OnSpinDone>(LuckySpinReward{});
    bus->PostEvent<EventID::OnStartGame>();
    EXPECT_TRUE(log.Lines().empty());
}

// The listener registered without a band lands in Normal, ahead of normal2, which names that band
// and was registered later. Order inside a band is therefore registration order.
TEST_F(EventBusTest, BandsDeliverEarlyNormalLateWhateverTheRegistrationOrder) {
    auto late = Make("late"), normal = Make("normal"), early = Make("early"), normal2 = Make("normal2");
    bus->RegisterListener<EventID::OnSetHeart>(late.Callback<EventID::OnSetHeart>(), DispatcherType::Late);
    bus->RegisterListener<EventID::OnSetHeart>(normal.Callback<EventID::OnSetHeart>());
    bus->RegisterListener<EventID::OnSetHeart>(early.Callback<EventID::OnSetHeart>(), DispatcherType::Early);
    bus->RegisterListener<EventID::OnSetHeart>(normal2.Callback<EventID::OnSetHeart>(),
                                               DispatcherType::Normal);
    bus->PostEvent<EventID::OnSetHeart>(2);
    EXPECT_EQ(trace, (std::vector<std::string>{"early", "normal", "normal2", "late"}));
}

// Registering an equal callback twice keeps both entries, and a removal takes one of them away.
TEST_F(EventBusTest, IdentityIsReceiverAndMethod) {
    auto a = Make("a"), b = Make("b");
    constexpr EventID hit = EventID::OnHitBuff;
    bus->RegisterListener<hit>(a.Callback<hit>());
    bus->RegisterListener<hit>(b.Callback<hit>());
    bus->RegisterListener<hit>(a.Callback<hit>());
    bus->PostEvent<hit>(3);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a"}));

    trace.clear();
    bus->RemoveListener<hit>(EventCallback<hit>(&a, &Listener::Handle)); // made anew
    bus->PostEvent<hit>(3);
    // From a, b, a the last a has gone; removing the first one would have left b, a.
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));

    trace.clear();
    bus->RemoveListener<hit>(EventCallback<hit>(&a, &Listener::Fail)); // other method: not registered
    // Nothing was registered for this event, so the removal has to pass without effect.
    bus->RemoveListener<EventID::OnRestartGame>(a.Callback<EventID::OnRestartGame>());
    bus->RemoveListener<hit>(a.Callback<hit>());
    bus->RemoveListener<hit>(b.Callback<hit>());
    bus->PostEvent<hit>(3); // drops the emptied entry
    bus->PostEvent<hit>(3);
    EXPECT_TRUE(trace.empty());
}

// A callback that changes registrations while a post is delivered.
struct Meddler {
    EventDispatcher* bus;
    Listener* victim;
    Listener* joiner;
    Listener* lateJoiner;
    std::vector<std::string>* trace;
    void Handle() {
        constexpr EventID start = EventID::OnStartGame;
        trace->push_back("meddler");
        // The victim stands behind the meddler in the same band and has not been called yet when
        // it is removed.
        bus->RemoveListener<start>(victim->Callback<start>());
        bus->RegisterListener<start>(joiner->Callback<start>());
        bus->RegisterListener<start>(lateJoiner->Callback<start>(), DispatcherType::Late);
        // Removes the very callback that is running, so the meddler acts in one post and the
        // joiners are registered once.
        bus->RemoveListener<start>(EventCallback<start>(this, &Meddler::Handle));
    }
};

TEST_F(EventBusTest, DeliveryWalksASnapshotOfEachBand) {
    auto victim = Make("victim"), joiner = Make("joiner"), lateJoiner = Make("lateJoiner");
    Meddler meddler{bus, &victim, &joiner, &lateJoiner, &trace};
    bus->RegisterListener<EventID::OnStartGame>(
        EventCallback<EventID::OnStartGame>(&meddler, &Meddler::Handle));
    bus->RegisterListener<EventID::OnStartGame>(victim.Callback<EventID::OnStartGame>());

    bus->PostEvent<EventID::OnStartGame>();
    // The removed later callback still gets this post; the joiner of the same band does not;
    // the joiner of a later band does.
    EXPECT_EQ(trace, (std::vector<std::string>{"meddler", "victim", "lateJoiner"}));

    // The second post sees the changed lists: meddler and victim are gone, and the joiner now
    // stands in the Normal band, before the late one.
    trace.clear();
    bus->PostEvent<EventID::OnStartGame>();
    EXPECT_EQ(trace, (std::vector<std::string>{"joiner", "lateJoiner"}));
}

// The band numbers are cast from integers that name no band. Registration ignores them, and
// Subscribe hands back an inactive handle instead of throwing.
TEST_F(EventBusTest, UnknownBandIsIgnored) {
    auto a = Make("a");
    bus->RegisterListener<EventID::OnSpawnBuff>(a.Callback<EventID::OnSpawnBuff>(),
                                                static_cast<DispatcherType>(3));
    bus->RegisterListener<EventID::OnSpawnBuff>(a.Callback<EventID::OnSpawnBuff>(),
                                                static_cast<DispatcherType>(-1));
    Subscription handle =
        bus->Subscribe<EventID::OnSpawnBuff>(&a, &Listener::HandleNone, static_cast<DispatcherType>(3));
    EXPECT_FALSE(handle.Active());
    bus->PostEvent<EventID::OnSpawnBuff>();
    EXPECT_TRUE(trace.empty());
}

// The exception is not swallowed by the bus. It cuts off the rest of the failing listener's own
// band as well as the later band, so neither "after" nor "late" shows up in the trace.
TEST_F(EventBusTest, FailingCallbackEndsThePostAndReachesThePoster) {
    auto first = Make("first"), failing = Make("failing"), after = Make("after"), late = Make("late");
    constexpr EventID clear = EventID::OnDestroyMete;
    bus->RegisterListener<clear>(first.Callback<clear>());
    bus->RegisterListener<clear>(EventCallback<clear>(&failing, &Listener::FailNone));
    bus->RegisterListener<clear>(after.Callback<clear>());
    bus->RegisterListener<clear>(late.Callback<clear>(), DispatcherType::Late);
    EXPECT_THROW(bus->PostEvent<clear>(), std::runtime_error);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "failing"}));
}

// What the payload table lets through, checked by the compiler.
template <EventID Id, class... V> constexpr bool CanPost = requires(EventDispatcher& bus, V... v) {
    // Checked for validity but not run: a call that does not fit makes CanPost false instead of
    // breaking the build, which lets the assertions below state refusals too.
    bus.PostEvent<Id>(v...);
};
// Gives the construction checks a receiver type; they compare a handler's parameter with the
// event's payload type without calling anything.
struct Handlers {
    void Text(const std::string&) {}
    void Number(int) {}
    void Score(double) {}
};
static_assert(CanPost<EventID::OnSetHeart, int>);
static_assert(!CanPost<EventID::OnSetHeart>, "a payload event needs its payload");
static_assert(!CanPost<EventID::OnSetHeart, std::string>);
static_assert(!CanPost<EventID::OnSetAnimPlayer, int>, "a bare 0 is not a text");
static_assert(CanPost<EventID::OnSetAnimPlayer, const char*> &&
              CanPost<EventID::OnSetAnimPlayer, std::string>);
// Even plain numbers are refused for this event, so a score cannot slip in through an implicit
// conversion.
static_assert(!CanPost<EventID::OnSetScore, double> && !CanPost<EventID::OnSetScore, int>);
static_assert(!CanPost<EventID::OnRestartGame, int>, "an event without payload takes none");
// The flag has three states, and "no value" must be written out as nullopt; leaving the argument
// away does not compile.
static_assert(CanPost<EventID::OnCompleteLevel, bool> && CanPost<EventID::OnCompleteLevel, std::nullopt_t>);
static_assert(!CanPost<EventID::OnCompleteLevel>);
static_assert(
    std::is_constructible_v<EventCallback<EventID::OnSetHeart>, Handlers*, void (Handlers::*)(int)>);
// A handler with the wrong parameter type is refused when the callback is built, well before a
// post could reach it.
static_assert(!std::is_constructible_v<EventCallback<EventID::OnSetHeart>, Handlers*,
                                       void (Handlers::*)(const std::string&)>);
static_assert(
    !std::is_constructible_v<EventCallback<EventID::OnSetScore>, Handlers*, void (Handlers::*)(double)>);

// Puts the kind of payload before its value, so the expected list shows which handler ran and what
// it received.
struct PayloadReader {
    std::vector<std::string> seen;
    void Text(const std::string& s) { seen.push_back("text " + s); }
    void Level(int i) { seen.push_back("int " + std::to_string(i)); }
    // An empty optional reads "none", which keeps it apart from one that holds false.
    void Complete(std::optional<bool> flag) { seen.push_back(!flag ? "none" : *flag ? "true" : "false"); }
};

TEST_F(EventBusTest, PayloadsArriveAsPostedAndTextAsString) {
    PayloadReader reader;
    bus->RegisterListener<EventID::OnSetAnimPlayer>(
        EventCallback<EventID::OnSetAnimPlayer>(&reader, &PayloadReader::Text));
    bus->RegisterListener<EventID::OnCompleteLevel>(
        EventCallback<EventID::OnCompleteLevel>(&reader, &PayloadReader::Complete));
    bus->PostEvent<EventID::OnSetAnimPlayer>("RunAnim");
    bus->PostEvent<EventID::OnSetAnimPlayer>(std::string("Dance"));
    bus->PostEvent<EventID::OnSetAnimPlayer>(static_cast<const char*>(nullptr)); // an empty text, no crash
    bus->PostEvent<EventID::OnCompleteLevel>(std::nullopt);
    bus->PostEvent<EventID::OnCompleteLevel>(true);
    bus->PostEvent<EventID::OnCompleteLevel>(false);
    EXPECT_EQ(reader.seen,
              (std::vector<std::string>{"text RunAnim", "text Dance", "text ", "none", "true", "false"}));
}

// An empty component that plays the caller, since the extension's RegisterListener and PostEvent
// take one as their first argument.
class Poster : public Component {};

// The first half proves that calls through the extension reach the same listeners as the bus. The
// second half destroys the bus and expects a later post to be dropped with a single log line.
TEST_F(EventBusTest, ExtensionForwardsToTheBusAndIsQuietOnceItIsGone) {
    auto* poster = GameObject::Create("poster")->AddComponent<Poster>();
    PayloadReader reader;
    EventDispatcherExtension::RegisterListener<EventID::OnChangeSkin>(
        poster, EventCallback<EventID::OnChangeSkin>(&reader, &PayloadReader::Level));
    Subscription text =
        EventDispatcherExtension::Subscribe<EventID::OnSetAnimPlayer>(&reader, &PayloadReader::Text);
    EventDispatcherExtension::PostEvent<EventID::OnChangeSkin>(poster, 4);
    EventDispatcherExtension::PostEvent<EventID::OnSetAnimPlayer>(poster, "Dance");
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"int 4", "text Dance"}));

    Destroy(&bus->gameObject());
    // The frame completes the destruction; from here on the fixture's bus pointer must not be
    // used, and the test goes through the extension alone.
    engine().Step();
    LogCapture log;
    EventDispatcherExtension::PostEvent<EventID::OnChangeSkin>(poster, 5);
    // The reader had still been registered for this event, yet the post reached nobody: its two
    // entries are the earlier ones.
    EXPECT_EQ(reader.seen.size(), 2u);
    EXPECT_EQ(log.Count("[Singleton] Singleton was already destroyed by quiting game. Returning null"), 1);
    text.Reset(); // the bus is gone: nothing to remove, nothing said
    // The total is still the one line logged by the post, so releasing the handle added none.
    EXPECT_EQ(log.Lines().size(), 1u);
}

// A registration made with Subscribe belongs to its handle, even when an equal callback was
// registered by hand.
TEST_F(EventBusTest, SubscriptionRemovesExactlyItsOwnRegistration) {
    auto a = Make("a"), b = Make("b");
    constexpr EventID hit = EventID::OnHitBuff;
    bus->RegisterListener<hit>(a.Callback<hit>());
    Subscription first = bus->Subscribe<hit>(&a, &Listener::Handle);
    Subscription late = bus->Subscribe<hit>(&b, &Listener::Handle, DispatcherType::Late);
    EXPECT_TRUE(first.Active());
    bus->PostEvent<hit>(1);
    // The first a comes from the plain registration and the second from the handle; b follows
    // because it is in the Late band.
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "a", "b"}));

    // Equal callbacks elsewhere stay; removal by callback leaves the handle's registration alone.
    trace.clear();
    first.Reset();
    EXPECT_FALSE(first.Active());
    first.Reset(); // twice is harmless
    bus->PostEvent<hit>(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));
    trace.clear();
    Subscription again = bus->Subscribe<hit>(&a, &Listener::Handle);
    bus->RemoveListener<hit>(a.Callback<hit>());
    // The first removal took the callback registered by hand. This one finds nothing but the
    // registration owned by "again" and must leave it, so a is still called once below.
    bus->RemoveListener<hit>(a.Callback<hit>());
    bus->PostEvent<hit>(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));

    // A moved handle carries the registration; the one moved from owns nothing.
    trace.clear();
    Subscription moved = std::move(late);
    EXPECT_FALSE(late.Active());
    // Resetting the emptied handle must not remove the registration that "moved" now holds.
    late.Reset();
    // Assigning over an active handle releases what it held, so b drops out and the registration
    // of a takes its place.
    moved = std::move(again); // releasing the old one on reassignment
    bus->PostEvent<hit>(1);
    EXPECT_EQ(trace, (std::vector<std::string>{"a"}));
    trace.clear();
    { Subscription scoped = std::move(moved); }
    // The scoped handle was destroyed at the end of its block and took the last registration with
    // it.
    bus->PostEvent<hit>(1);
    EXPECT_TRUE(trace.empty());
}

// Releasing a handle in the middle of a post follows the same rule as RemoveListener: the victim
// is called in the running post and missing from the next.
TEST_F(EventBusTest, SubscriptionReleasedDuringAPostKeepsTheSnapshotRule) {
    auto victim = Make("victim");
    // Declared before the releaser, which needs its address, but filled after the releaser has
    // subscribed, so that the releaser is called first.
    Subscription victimHandle;
    struct Releaser {
        Subscription* target;
        std::vector<std::string>* trace;
        void Handle() {
            trace->push_back("releaser");
            target->Reset();
        }
    } releaser{&victimHandle, &trace};
    // The handle has to be kept in a variable; dropping it would end the subscription at once.
    Subscription first = bus->Subscribe<EventID::OnStartGame>(&releaser, &Releaser::Handle);
    victimHandle = bus->Subscribe<EventID::OnStartGame>(&victim, &Listener::HandleNone);
    bus->PostEvent<EventID::OnStartGame>();
    bus->PostEvent<EventID::OnStartGame>();
    EXPECT_EQ(trace, (std::vector<std::string>{"releaser", "victim", "releaser"}));
}

// Both lambdas have the same type and owner and differ in the captured i, so identity cannot rest
// on type and owner alone. A copy of a delegate stays equal to its source.
TEST(DelegateIdentity, LambdasFromOneExpressionAreDistinctMethodsAreNot) {
    int owner = 0;
    std::vector<int> calls;
    std::vector<Delegate<void()>> made;
    for (int i = 0; i < 2; ++i)
        made.emplace_back(&owner, [&calls, i] { calls.push_back(i); });
    EXPECT_FALSE(made[0] == made[1]);
    Delegate<void()> copy = made[0];
    EXPECT_TRUE(copy == made[0]);

    Event<> event;
    event.Add(made[0]);
    event.Add(made[1]);
    event.Remove(made[1]); // removes that lambda, not "the last equal-looking one"
    event.Invoke();
    // The lambda that captured 0 is the one left after the other was removed.
    EXPECT_EQ(calls, (std::vector<int>{0}));

    // The null trace is fine because these delegates are compared and not invoked.
    Listener l{"l", nullptr};
    EXPECT_TRUE((Delegate<void(int)>(&l, &Listener::Handle) == Delegate<void(int)>(&l, &Listener::Handle)));
    EXPECT_FALSE((Delegate<void(int)>(&l, &Listener::Handle) == Delegate<void(int)>(&l, &Listener::Fail)));
}

// Covers the handle on a bare Event, without the bus: what it removes, what a copied event keeps,
// and what happens when the event dies first.
TEST(EventSubscription, RemovesItsOwnEntryAndOutlivesTheEvent) {
    std::vector<std::string> trace;
    Listener a{"a", &trace};
    // Lives outside the block, so it is still there after the event has been destroyed.
    Subscription kept;
    {
        Event<int> event;
        event.Add(Delegate<void(int)>(&a, &Listener::Handle));
        Subscription handle = event.Subscribe(Delegate<void(int)>(&a, &Listener::Handle));
        kept = event.Subscribe(Delegate<void(int)>(&a, &Listener::Handle));
        // One entry came from Add and two from Subscribe; the equal callbacks are not merged.
        EXPECT_EQ(event.Count(), 3);
        handle.Reset();
        EXPECT_EQ(event.Count(), 2);
        event.Remove(Delegate<void(int)>(&a, &Listener::Handle)); // the callback-added one
        EXPECT_EQ(event.Count(), 1);
        event.Invoke(1);
        // Just the entry held by "kept" is left at this point, hence a single call.
        EXPECT_EQ(trace.size(), 1u);

        Event<int> copy = event; // a copy's callbacks are its own
        kept.Reset();
        EXPECT_EQ(event.Count(), 0);
        // Releasing the handle emptied the event it came from, while the entry copied before that
        // stays in the copy.
        EXPECT_EQ(copy.Count(), 1);
        // Subscribed afresh, so that the handle is active at the moment the event goes out of
        // scope.
        kept = event.Subscribe(Delegate<void(int)>(&a, &Listener::Handle));
    }
    kept.Reset(); // the event is gone: nothing happens
    EXPECT_FALSE(kept.Active());
}
} // namespace
