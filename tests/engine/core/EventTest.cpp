/*
 * Checks the rules an event keeps while its subscriber list changes: who is called, in which
 * order, and what happens to handlers removed during a raise or whose owner is destroyed.
 */
#include "engine/core/Engine.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// Logs its name and the value, so "a1" means a received 1. The removing handlers need ev, and
// RemoveOther also needs victim, set before a raise.
struct Listener {
    std::vector<std::string>* log;
    std::string name;
    Event<int>* ev = nullptr;
    Listener* victim = nullptr;
    void OnValue(int v) { log->push_back(name + std::to_string(v)); }
    void RemoveSelf(int v) {
        log->push_back(name + std::to_string(v));
        ev->Unsubscribe(this, &Listener::RemoveSelf);
    }
    void RemoveOther(int v) {
        log->push_back(name + std::to_string(v));
        ev->Unsubscribe(victim, &Listener::OnValue);
    }
};

TEST(EventTest, RaiseCallsSubscribersPresentAtStartInOrder) {
    std::vector<std::string> log;
    Event<int> ev;
    Listener a{&log, "a", &ev}, b{&log, "b", &ev}, c{&log, "c", &ev};
    a.victim = &c;
    ev.Subscribe(&a, &Listener::RemoveOther); // removes c during the raise: c still called
    ev.Subscribe(&b, &Listener::RemoveSelf);
    ev.Subscribe(&c, &Listener::OnValue);
    ev.Raise(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "b1", "c1"}));
    log.clear();
    // Only a is left. Its handler unsubscribes c a second time, which has no effect.
    ev.Raise(2);
    EXPECT_EQ(log, (std::vector<std::string>{"a2"}));
}

TEST(EventTest, RemovedBeforeRaiseIsNotCalledAndUnknownRemovalIsNoop) {
    std::vector<std::string> log;
    Event<int> ev;
    Listener a{&log, "a"}, b{&log, "b"};
    ev.Unsubscribe(&a, &Listener::OnValue); // never subscribed
    ev.Subscribe(&a, &Listener::OnValue);
    ev.Subscribe(&b, &Listener::OnValue);
    // A subscription is matched by owner and handler together, so both entries remain.
    ev.Unsubscribe(&a, &Listener::RemoveSelf); // same owner, other handler
    EXPECT_EQ(ev.count(), 2u);
    ev.Unsubscribe(&a, &Listener::OnValue);
    ev.Raise(3);
    EXPECT_EQ(log, (std::vector<std::string>{"b3"}));
}

TEST(EventTest, NoopSubscriberAndEmptyListDoNothing) {
    Event<> ev;
    ev.Raise();
    ev.SubscribeNoop();
    // The no-op counts as a subscriber although raising it does nothing visible.
    EXPECT_FALSE(ev.empty());
    ev.Raise();
}

TEST(EventTest, DestroyedBehaviourSubscriberIsSkipped) {
    struct B : Behaviour {
        int* hits;
        void Hit() { ++*hits; }
    };
    World world;
    int hits = 0;
    auto* b = world.CreateObject("b")->AddComponent<B>();
    // The counter lives outside the component so it can be read after the component is destroyed.
    b->hits = &hits;
    Event<> ev;
    ev.Subscribe(b, &B::Hit);
    world.DestroyAtOnce(&b->sceneObject());
    ev.Raise();
    EXPECT_EQ(hits, 0);
}

} // namespace
