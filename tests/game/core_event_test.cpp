#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "game/core/EventDispatcher.h"
#include "game/core/EventDispatcherExtension.h"
#include "support/EngineFixture.h"

namespace {
// Receivers whose handlers write their name into a shared trace.
struct Listener {
    std::string name;
    std::vector<std::string>* trace;
    void Handle(const std::any&) { trace->push_back(name); }
    void Fail(const std::any&) {
        trace->push_back(name);
        throw std::runtime_error("listener failed");
    }
    EventCallback Callback() { return EventCallback(this, &Listener::Handle); }
};

class EventBusTest : public EngineFixture {
protected:
    EventBusTest() {
        engine().Step();
        bus = EventDispatcher::Instance();
    }
    Listener Make(std::string name) { return Listener{std::move(name), &trace}; }

    EventDispatcher* bus = nullptr;
    std::vector<std::string> trace;
};

TEST_F(EventBusTest, PostingUnregisteredNumberDoesNothing) {
    LogCapture log;
    bus->PostEvent(EventID::OnSpinDone, 7);
    bus->PostEvent(EventID::OnStartGame);
    EXPECT_TRUE(log.Lines().empty());
}

TEST_F(EventBusTest, BandsDeliverEarlyNormalLateWhateverTheRegistrationOrder) {
    auto late = Make("late"), normal = Make("normal"), early = Make("early"), normal2 = Make("normal2");
    bus->RegisterListener(EventID::OnSetHeart, late.Callback(), DispatcherType::Late);
    bus->RegisterListener(EventID::OnSetHeart, normal.Callback());
    bus->RegisterListener(EventID::OnSetHeart, early.Callback(), DispatcherType::Early);
    bus->RegisterListener(EventID::OnSetHeart, normal2.Callback(), DispatcherType::Normal);
    bus->PostEvent(EventID::OnSetHeart, 2);
    EXPECT_EQ(trace, (std::vector<std::string>{"early", "normal", "normal2", "late"}));
}

TEST_F(EventBusTest, IdentityIsReceiverAndMethod) {
    auto a = Make("a"), b = Make("b");
    bus->RegisterListener(EventID::OnHitBuff, a.Callback());
    bus->RegisterListener(EventID::OnHitBuff, b.Callback());
    bus->RegisterListener(EventID::OnHitBuff, a.Callback());
    bus->PostEvent(EventID::OnHitBuff, 3);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a"}));

    trace.clear();
    bus->RemoveListener(EventID::OnHitBuff, EventCallback(&a, &Listener::Handle)); // made anew
    bus->PostEvent(EventID::OnHitBuff, 3);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b"}));

    trace.clear();
    bus->RemoveListener(EventID::OnHitBuff,
                        EventCallback(&a, &Listener::Fail)); // other method: not registered
    bus->RemoveListener(EventID::OnRestartGame, a.Callback());
    bus->RemoveListener(EventID::OnHitBuff, a.Callback());
    bus->RemoveListener(EventID::OnHitBuff, b.Callback());
    bus->PostEvent(EventID::OnHitBuff, 3); // drops the emptied entry
    bus->PostEvent(EventID::OnHitBuff, 3);
    EXPECT_TRUE(trace.empty());
}

// A callback that changes registrations while a post is delivered.
struct Meddler {
    EventDispatcher* bus;
    Listener* victim;
    Listener* joiner;
    Listener* lateJoiner;
    std::vector<std::string>* trace;
    void Handle(const std::any&) {
        trace->push_back("meddler");
        bus->RemoveListener(EventID::OnStartGame, victim->Callback());
        bus->RegisterListener(EventID::OnStartGame, joiner->Callback());
        bus->RegisterListener(EventID::OnStartGame, lateJoiner->Callback(), DispatcherType::Late);
        bus->RemoveListener(EventID::OnStartGame, EventCallback(this, &Meddler::Handle));
    }
};

TEST_F(EventBusTest, DeliveryWalksASnapshotOfEachBand) {
    auto victim = Make("victim"), joiner = Make("joiner"), lateJoiner = Make("lateJoiner");
    Meddler meddler{bus, &victim, &joiner, &lateJoiner, &trace};
    bus->RegisterListener(EventID::OnStartGame, EventCallback(&meddler, &Meddler::Handle));
    bus->RegisterListener(EventID::OnStartGame, victim.Callback());

    bus->PostEvent(EventID::OnStartGame);
    // The removed later callback still gets this post; the joiner of the same band does not;
    // the joiner of a later band does.
    EXPECT_EQ(trace, (std::vector<std::string>{"meddler", "victim", "lateJoiner"}));

    trace.clear();
    bus->PostEvent(EventID::OnStartGame);
    EXPECT_EQ(trace, (std::vector<std::string>{"joiner", "lateJoiner"}));
}

TEST_F(EventBusTest, UnknownBandIsIgnored) {
    auto a = Make("a");
    bus->RegisterListener(EventID::OnSpawnBuff, a.Callback(), static_cast<DispatcherType>(3));
    bus->RegisterListener(EventID::OnSpawnBuff, a.Callback(), static_cast<DispatcherType>(-1));
    bus->PostEvent(EventID::OnSpawnBuff);
    EXPECT_TRUE(trace.empty());
}

TEST_F(EventBusTest, FailingCallbackEndsThePostAndReachesThePoster) {
    auto first = Make("first"), failing = Make("failing"), after = Make("after"), late = Make("late");
    bus->RegisterListener(EventID::OnDestroyMete, first.Callback());
    bus->RegisterListener(EventID::OnDestroyMete, EventCallback(&failing, &Listener::Fail));
    bus->RegisterListener(EventID::OnDestroyMete, after.Callback());
    bus->RegisterListener(EventID::OnDestroyMete, late.Callback(), DispatcherType::Late);
    EXPECT_THROW(bus->PostEvent(EventID::OnDestroyMete), std::runtime_error);
    EXPECT_EQ(trace, (std::vector<std::string>{"first", "failing"}));
}

struct PayloadReader {
    std::vector<std::string> seen;
    void Read(const std::any& p) {
        if (!p.has_value())
            seen.push_back("null");
        else if (auto* i = std::any_cast<int>(&p))
            seen.push_back("int " + std::to_string(*i));
        else if (auto* s = std::any_cast<std::string>(&p))
            seen.push_back("text " + *s);
        else if (auto* b = std::any_cast<bool>(&p))
            seen.push_back(*b ? "true" : "false");
        else
            seen.push_back("other");
    }
};

TEST_F(EventBusTest, PayloadsArriveAsPostedAndTextAsString) {
    PayloadReader reader;
    bus->RegisterListener(EventID::OnSetAnimPlayer, EventCallback(&reader, &PayloadReader::Read));
    bus->PostEvent(EventID::OnSetAnimPlayer, "RunAnim");
    bus->PostEvent(EventID::OnSetAnimPlayer, std::string("Dance"));
    bus->PostEvent(EventID::OnSetAnimPlayer, 2);
    bus->PostEvent(EventID::OnSetAnimPlayer, true);
    bus->PostEvent(EventID::OnSetAnimPlayer);
    bus->PostEvent(EventID::OnSetAnimPlayer, static_cast<const char*>(nullptr));
    EXPECT_EQ(reader.seen,
              (std::vector<std::string>{"text RunAnim", "text Dance", "int 2", "true", "null", "null"}));
}

class Poster : public Component {};

TEST_F(EventBusTest, ExtensionForwardsToTheBusAndIsQuietOnceItIsGone) {
    auto* poster = GameObject::Create("poster")->AddComponent<Poster>();
    PayloadReader reader;
    EventDispatcherExtension::RegisterListener(poster, EventID::OnChangeSkin,
                                               EventCallback(&reader, &PayloadReader::Read));
    EventDispatcherExtension::PostEvent(poster, EventID::OnChangeSkin, 4);
    EventDispatcherExtension::PostEvent(poster, EventID::OnChangeSkin);
    EXPECT_EQ(reader.seen, (std::vector<std::string>{"int 4", "null"}));

    Destroy(&bus->gameObject());
    engine().Step();
    LogCapture log;
    EventDispatcherExtension::PostEvent(poster, EventID::OnChangeSkin, 5);
    EXPECT_EQ(reader.seen.size(), 2u);
    EXPECT_EQ(log.Count("[Singleton] Singleton was already destroyed by quiting game. Returning null"), 1);
}
} // namespace
