#include <gtest/gtest.h>

#include "platform/core/SceneSingleton.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

#include <string>
#include <utility>
#include <vector>

using namespace eng;

namespace {

// A controller that wants one copy across scenes, as the ad controllers do.
class Keeper : public Behaviour {
    ENG_CLASS(Keeper)
  public:
    static void Describe(ClassBuilder<Keeper>& c) { c.base<Behaviour>(); }
    static inline SceneSingleton<Keeper> instance;
    // Each copy's name and whether it took the role, as it woke.
    static inline std::vector<std::pair<std::string, bool>> woke;

  protected:
    void Awake() override {
        const std::string name = Node()->GetName();
        woke.emplace_back(name, instance.KeepFirst(this));
    }
    void OnDestroy() override { instance.Release(this); }
};

class SceneSingletonTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterCoreClasses();
        ClassRegistry::Register<Keeper>();
        Time::Reset();
        Keeper::instance.Reset();
        Keeper::woke.clear();
    }
    Keeper* AddKeeper(const std::string& name) {
        return world.ActiveScene().CreateNode(name)->AddComponent<Keeper>();
    }
    World world;
};

TEST_F(SceneSingletonTest, TheFirstCopyKeepsTheRoleAcrossScenesAndALaterOneRemovesItself) {
    Keeper* first = AddKeeper("first");
    AddKeeper("second");
    world.Step(0.1f);
    using Woke = std::vector<std::pair<std::string, bool>>;
    EXPECT_EQ(Keeper::woke, (Woke{{"first", true}, {"second", false}}));
    EXPECT_EQ(world.Find("second"), nullptr) << "a later copy removes its node";
    EXPECT_TRUE(Keeper::instance.Holds(first));

    world.ReplaceScenes(std::make_unique<Scene>("Next"));
    EXPECT_EQ(world.Find("first"), first->Node()) << "the holder's node outlives the scene";
    AddKeeper("third");
    world.Step(0.1f);
    EXPECT_EQ(Keeper::woke.back(), (std::pair<std::string, bool>{"third", false}));
    EXPECT_EQ(Keeper::instance.Get(), first);
}

// A copy that is gone reads as none, so the next one takes over; a copy that never held the
// role cannot give it up.
TEST_F(SceneSingletonTest, AGoneHolderLeavesTheRoleFree) {
    Keeper* first = AddKeeper("first");
    world.Step(0.1f);
    EXPECT_FALSE(Keeper::instance.Release(nullptr));
    Object::Destroy(first->Node());
    world.Step(0.1f);
    EXPECT_FALSE(Keeper::instance);
    Keeper* next = AddKeeper("next");
    world.Step(0.1f);
    EXPECT_EQ(Keeper::woke.back(), (std::pair<std::string, bool>{"next", true}));
    EXPECT_TRUE(Keeper::instance.Holds(next));

    Keeper* asleep = AddKeeper("asleep");
    SceneSingleton<Keeper> lastWoke;
    lastWoke.Claim(next);
    EXPECT_FALSE(lastWoke.ClaimIfFree(asleep)) << "held by a live copy";
    EXPECT_TRUE(lastWoke.ClaimIfFree(next));
}

} // namespace
