/*
 * Checks the subscription rules of Event by letting Listener components write each call into the
 * shared `calls` log and comparing that log with an expected sequence. The fixture empties the log
 * before a test and hands each listener the event, so that a handler can change subscriptions
 * while a raise is still running.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/Event.h"
#include "platform/core/Math.h"
#include "platform/core/SceneNode.h"

using namespace eng;

namespace {

std::vector<std::string> calls;

// Subscribers are scene objects; this one notes which of its methods ran with what.
class Listener : public Component {
    ENG_CLASS(Listener)
  public:
    std::string name;
    Event<Vec3>* event = nullptr;
    void OnPos(Vec3 p) { calls.push_back(name + ".OnPos " + std::to_string(int(p.x))); }
    void OnOther(Vec3) { calls.push_back(name + ".OnOther"); }
    // Swaps its own subscription from inside the raise. The new entry goes to the end of the list,
    // so OnOther is first heard in the second raise, after b's handler.
    void LeaveDuringRaise(Vec3) {
        calls.push_back(name + ".Leave");
        event->Unsubscribe(this, &Listener::LeaveDuringRaise);
        event->Subscribe(this, &Listener::OnOther);
    }
};

class EventTest : public ::testing::Test {
  protected:
    void SetUp() override { calls.clear(); }
    Listener* Make(const std::string& name) {
        auto* l = node.AddComponent<Listener>();
        l->name = name;
        l->event = &event;
        return l;
    }
    // Members are destroyed in reverse order, so the event goes before the node that owns the
    // listeners.
    SceneNode node{"Listeners"};
    Event<Vec3> event;
};

TEST_F(EventTest, HandlersRunInSubscriptionOrderAndUnsubscribeRemovesTheLatestEqualOne) {
    event.Raise({0, 0, 0}); // nobody listens: nothing happens
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Subscribe(a, &Listener::OnPos);
    event.Subscribe(b, &Listener::OnPos);
    event.Subscribe(a, &Listener::OnOther);
    event.Subscribe(a, &Listener::OnPos);
    event.Raise({1, 0, 0});

    event.Unsubscribe(a, &Listener::OnPos);   // the last one, not the first
    event.Unsubscribe(b, &Listener::OnOther); // never subscribed: nothing changes
    event.Raise({2, 0, 0});
    // After the removal a.OnPos, b.OnPos and a.OnOther remain. Had the first a.OnPos been dropped
    // instead, the second raise would start with b.
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnPos 1", "b.OnPos 1", "a.OnOther", "a.OnPos 1",
                                               "a.OnPos 2", "b.OnPos 2", "a.OnOther"}));
    EXPECT_EQ(event.HandlerCount(), 3u);
}

TEST_F(EventTest, ADestroyedSubscriberIsSkipped) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Subscribe(a, &Listener::OnPos);
    event.Subscribe(b, &Listener::OnPos);
    {
        auto gone = std::make_unique<SceneNode>("Gone");
        auto* c = gone->AddComponent<Listener>();
        c->name = "c";
        // c dies with its node at the closing brace without ever unsubscribing, which is the case
        // under test.
        event.Subscribe(c, &Listener::OnPos);
    }
    event.Raise({3, 0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"a.OnPos 3", "b.OnPos 3"}));
}

TEST_F(EventTest, ChangesDuringARaiseApplyFromTheNextOne) {
    Listener* a = Make("a");
    Listener* b = Make("b");
    event.Subscribe(a, &Listener::LeaveDuringRaise);
    event.Subscribe(b, &Listener::OnPos);
    event.Raise({4, 0, 0});
    event.Raise({5, 0, 0});
    EXPECT_EQ(calls, (std::vector<std::string>{"a.Leave", "b.OnPos 4", "b.OnPos 5", "a.OnOther"}));
}

} // namespace
