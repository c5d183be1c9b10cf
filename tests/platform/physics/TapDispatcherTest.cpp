/*
 * Sends presses through a tap dispatcher and checks whose OnMouseDown runs. Frame stores a press,
 * world.Step lets the dispatcher fetch it through pressSource, screenToWorld turns it into a world
 * point, and the handlers on the chosen node are called. Some tests call TapAt directly, without a
 * frame. Handlers add their label to the shared taps list, so its content is both who was tapped
 * and in which order.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <utility>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider2D.h"
#include "platform/physics/PhysicsClasses.h"
#include "platform/physics/TapDispatcher.h"

using namespace eng;

namespace {

std::vector<std::string> taps;

class Tappable : public Behaviour {
    ENG_CLASS(Tappable)
  public:
    static void Describe(ClassBuilder<Tappable>& c) {
        c.base<Behaviour>();
        // Registers the handler under its name. Bystander registers none and is passed over.
        c.method("OnMouseDown", &Tappable::OnMouseDown);
    }
    std::string label;
    std::function<void()> onTap;
    std::function<void()> onUpdate;
    void OnMouseDown() {
        taps.push_back(label);
        // Both hooks are optional, and calling an empty std::function would throw.
        if (onTap)
            onTap();
    }

  protected:
    void Update() override {
        if (onUpdate)
            onUpdate();
    }
};

// Has no OnMouseDown: sits on a tapped node and must be left alone.
class Bystander : public Behaviour {
    ENG_CLASS(Bystander)
  public:
    static void Describe(ClassBuilder<Bystander>& c) { c.base<Behaviour>(); }
};

class TapDispatcherTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterPhysicsClasses();
        ClassRegistry::Register<Tappable>();
        ClassRegistry::Register<Bystander>();
        taps.clear();
        Time::Reset();
        Time::UseManualClock(true);
        // 100 pixels per world unit, screen origin at world (0,0).
        dispatcher.screenToWorld = [](Vec3 s) { return Vec3{s.x / 100, s.y / 100, 0}; };
        // Taking the press also empties it, so one press cannot tap again in a later frame.
        dispatcher.pressSource = [this] { return std::exchange(press, std::nullopt); };
        dispatcher.Attach(world);
    }
    void TearDown() override { Time::UseManualClock(false); }

    // A unit box at world (x, y, z) with one Tappable labelled after the node.
    Tappable* Toy(const std::string& name, Vec3 pos) {
        SceneNode* n = scene.CreateNode(name);
        n->SetLocalPosition(pos);
        n->AddComponent<BoxCollider2D>();
        auto* t = n->AddComponent<Tappable>();
        t->label = name;
        return t;
    }
    // One frame, with a press at `screen` if given.
    void Frame(std::optional<Vec2> screen = std::nullopt) {
        // Overwritten in each frame, so a call without an argument also drops a press that nobody
        // fetched.
        press = screen;
        world.Step(1 / 60.f);
    }

    World world;
    Scene& scene = world.CreateScene("Test");
    // Declared after world and therefore destroyed before it, while the world it is attached to
    // still exists.
    TapDispatcher dispatcher;
    std::optional<Vec2> press;
};

// FirstPress works on its arguments alone, so this needs no world or fixture.
TEST(TapDispatcherPress, FirstPressOfAFrame) {
    auto touch = [](int finger, TouchPhase phase, Vec2 at) { return Touch{finger, at, {}, phase}; };
    struct Case {
        const char* what;
        std::vector<Touch> touches;
        bool mouseDown;
        std::optional<Vec2> expected;
    };
    const Case cases[] = {
        {"nothing", {}, false, std::nullopt},
        {"mouse press", {}, true, Vec2{7, 8}},
        {"first finger down", {touch(0, TouchPhase::Began, {1, 2})}, false, Vec2{1, 2}},
        {"finger and its mouse copy make one tap, at the finger",
         {touch(0, TouchPhase::Began, {1, 2})},
         true,
         Vec2{1, 2}},
        {"finger held", {touch(0, TouchPhase::Stationary, {1, 2})}, false, std::nullopt},
        {"a second finger is no tap",
         {touch(0, TouchPhase::Moved, {1, 2}), touch(1, TouchPhase::Began, {3, 4})},
         false,
         std::nullopt},
        {"finger lifting", {touch(0, TouchPhase::Ended, {1, 2})}, false, std::nullopt},
    };
    for (auto& c : cases) {
        // The mouse sits at (7,8), away from all the fingers, so the result shows which source was
        // used.
        auto got = TapDispatcher::FirstPress(c.touches, c.mouseDown, {7, 8});
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_F(TapDispatcherTest, PressReachesEveryHandlerOnTheNearestHitNodeBeforeUpdate) {
    Tappable* front = Toy("front", {1, 1, -1});
    auto* second = front->Node()->AddComponent<Tappable>();
    second->label = "front#2";
    front->Node()->AddComponent<Bystander>();
    Toy("back", {1, 1, 0});
    // Nearer than front by z, but two units to the right of the first press.
    Toy("aside", {3, 1, -5});
    Frame();
    // Set after the first frame so that only the frames under test record an update.
    front->onUpdate = [] { taps.push_back("update"); };

    // 100 pixels are one unit, so this presses world (1,1), where front at z -1 covers back at z
    // 0.
    Frame(Vec2{100, 100});
    EXPECT_EQ(taps, (std::vector<std::string>{"front", "front#2", "update"}));
    Frame();
    // The three entries from before plus the update of this frame.
    EXPECT_EQ(taps.size(), 4u) << "no press, no tap";

    front->onUpdate = nullptr;
    taps.clear();
    Frame(Vec2{300, 100});
    EXPECT_EQ(taps, (std::vector<std::string>{"aside"}));

    dispatcher.Detach();
    Frame(Vec2{300, 100});
    EXPECT_EQ(taps.size(), 1u) << "detached: the frame loop no longer taps";
}

TEST_F(TapDispatcherTest, PressesThatTapNothing) {
    Toy("toy", {0, 0, 0});
    // Switches off the handler only; its box is still there to be hit.
    Toy("asleep", {5, 0, 0})->SetEnabled(false);
    dispatcher.isOverUi = [](Vec2 s) {
        return s.x > 0 && s.x < 20 && s.y > 0 && s.y < 20;
    }; // a small panel on the toy

    struct Case {
        const char* what;
        Vec2 screen;
    };
    const Case cases[] = {
        {"over the UI", {10, 10}},
        {"on empty ground", {250, 0}},
        {"on a node whose only handler is disabled", {500, 0}},
    };
    for (auto& c : cases) {
        Frame(c.screen);
        EXPECT_TRUE(taps.empty()) << c.what;
    }
    // World (-0.4,0) is within the box, which reaches 0.5 each way. This shows that the toy could
    // be tapped all along and that the panel was what stopped the press at (10,10).
    Frame(Vec2{-40, 0}); // off the panel but still on the toy's box
    EXPECT_EQ(taps, (std::vector<std::string>{"toy"}));
}

TEST_F(TapDispatcherTest, DrawOrderPicksTheFrontSpriteWithTiesToTheEarlierHit) {
    Toy("low", {0, 0, -3});
    Toy("highA", {0, 0, 0});
    Toy("highB", {0, 0, 1});
    // Draw order outranks depth: low is nearest by z but has the smallest number. The two sevens
    // tie, and highA wins because z 0 comes before z 1.
    std::map<std::string, int> order = {{"low", 5}, {"highA", 7}, {"highB", 7}};
    dispatcher.drawOrder = [&](const SceneNode& n) { return order[n.GetName()]; };

    EXPECT_EQ(dispatcher.TapAt({0, 0})->GetName(), "highA");
    // The drawOrder lambda holds the map by reference, so the next tap sees this change.
    order["highB"] = 8;
    EXPECT_EQ(dispatcher.TapAt({0, 0})->GetName(), "highB");
    EXPECT_EQ(taps, (std::vector<std::string>{"highA", "highB"}));
}

TEST_F(TapDispatcherTest, HandlerMayDestroyWhatTheTapWouldReachNext) {
    Tappable* first = Toy("toy", {0, 0, 0});
    auto* second = first->Node()->AddComponent<Tappable>();
    second->label = "second";
    // Runs in the middle of the delivery, when second is still due to be called. The dispatcher
    // must notice that it is gone, and its label must not appear.
    first->onTap = [&] { world.DestroyImmediate(second); };

    LogCapture log;
    EXPECT_EQ(dispatcher.TapAt({0, 0})->GetName(), "toy");
    EXPECT_EQ(taps, (std::vector<std::string>{"toy"}));

    first->onTap = [&] { world.DestroyImmediate(first->Node()); };
    EXPECT_EQ(dispatcher.TapAt({0, 0}), nullptr) << "the tapped node is gone";
    EXPECT_TRUE(log.Errors().empty());
}

TEST_F(TapDispatcherTest, WithoutACameraTapsAreIgnoredWithOneWarning) {
    Toy("toy", {0, 0, 0});
    dispatcher.screenToWorld = nullptr;
    // Captures from here on, so the count covers both presses: the second one must stay silent.
    LogCapture log;
    Frame(Vec2{0, 0});
    Frame(Vec2{0, 0});
    EXPECT_TRUE(taps.empty());
    EXPECT_EQ(log.Warnings().size(), 1u);
}

} // namespace
