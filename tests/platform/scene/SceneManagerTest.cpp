/*
 * Runs scene changes against a live World and checks which scene is active, which nodes survive,
 * what wakes and what is logged. LoadScene swaps at once, while LoadSceneAsync reads files on a
 * worker thread and swaps during a later world.Step, once allowSceneActivation permits it. Either
 * way a failed load leaves the current scene in place. CheckContent walks a whole content folder
 * and only reports.
 */
#include "platform/scene/SceneManager.h"

#include <set>

#include <gmock/gmock.h>

#include "platform/core/Log.h"
#include "platform/scene/SceneTestClasses.h"

namespace scenetest {
namespace {

using ::testing::HasSubstr;

// A running world with scene "Old" (root "Keeper", kept across loads, and root "Local").
class SceneManagerTest : public ContentTest {
  protected:
    // The base fixture is set up first. InstallFrameHook is the only place where the manager is
    // given this world, so it must come before any load; the hook also lets world.Step finish
    // asynchronous loads.
    void SetUp() override {
        ContentTest::SetUp();
        SceneManager::InstallFrameHook(world);
        Scene& old = world.CreateScene("Old");
        keeper = old.CreateNode("Keeper");
        local = old.CreateNode("Local");
        world.DontDestroyOnLoad(keeper.Get());
    }
    World world;
    // A Ref turns false once its node is destroyed, so the tests can ask about Local after its
    // scene is gone, where a plain pointer would dangle.
    Ref<SceneNode> keeper, local;
};

TEST_F(SceneManagerTest, LoadSceneReplacesTheSceneAndKeepsPersistentNodes) {
    auto r = SceneManager::LoadScene("Second");
    ASSERT_TRUE(r.Ok()) << FormatErrors(r.errors);
    EXPECT_EQ(&world.ActiveScene(), r.value);
    EXPECT_EQ(r.value->Name(), "Second");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(local);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Stage"}));
}

TEST_F(SceneManagerTest, AsyncActivationWaitsForPermissionThenSwapsAtTheEndOfAFrame) {
    auto op = SceneManager::LoadSceneAsync("Second");
    // Setting this after the call is early enough, because the swap can only happen inside
    // world.Step.
    op->allowSceneActivation = false;
    // Blocks until the worker has read the files. Without it the progress seen in the frames below
    // would depend on thread timing and not be a steady 0.9.
    op->WaitForFiles();
    for (int frame = 0; frame < 5; ++frame) {
        world.Step(1 / 60.0f);
        EXPECT_FALSE(op->IsDone());
        EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
        EXPECT_EQ(world.ActiveScene().Name(), "Old");
        EXPECT_TRUE(local);
    }
    EXPECT_TRUE(Journal().empty()); // built, but nothing wakes before it is swapped in

    op->allowSceneActivation = true;
    // One frame is enough, since everything but the swap was already done.
    world.Step(1 / 60.0f);
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(op->Failed());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_EQ(world.ActiveScene().Name(), "Second");
    EXPECT_TRUE(keeper);
    EXPECT_FALSE(local);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"Awake Stage"}));
    EXPECT_EQ(SceneManager::PendingCount(), 0u);

    // The template read on the worker thread is the one the scene refers to.
    auto* stage = world.ActiveScene().FindPath("Stage")->GetComponent<Probe>();
    EXPECT_EQ(stage->partner.Get(),
              TemplateLibrary::Get("templates/items/hair1.json").root->GetComponent<Probe>());
}

TEST_F(SceneManagerTest, AFailedLoadLogsAndLeavesTheCurrentSceneRunning) {
    // Both ways can share one world because a failure changes nothing: the second round starts
    // from "Old" again.
    for (bool async : {false, true}) {
        SCOPED_TRACE(async ? "async" : "sync");
        // Created anew in each round, so the lines of the first are not counted in the second.
        LogCapture log;
        ContentErrors errors;
        if (async) {
            auto op = SceneManager::LoadSceneAsync("Broken");
            op->WaitForFiles();
            world.Step(1 / 60.0f);
            EXPECT_TRUE(op->IsDone());
            EXPECT_TRUE(op->Failed());
            errors = op->Errors();
        } else {
            errors = SceneManager::LoadScene("Broken").errors;
        }
        EXPECT_EQ(errors.size(), 3u) << FormatErrors(errors);
        EXPECT_EQ(world.ActiveScene().Name(), "Old");
        EXPECT_TRUE(local);
        auto logged = log.Errors();
        // One summary line plus one line for each of the 3 errors.
        ASSERT_EQ(logged.size(), 4u);
        EXPECT_EQ(logged[0], "Scene Broken was not loaded: 3 error(s)");
        EXPECT_EQ(logged[1], errors[0].ToString());
    }
    auto missing = SceneManager::LoadScene("Nowhere");
    ASSERT_EQ(missing.errors.size(), 1u);
    EXPECT_EQ(missing.errors[0].file, "scenes/Nowhere.json");
    EXPECT_THAT(missing.errors[0].message, HasSubstr("does not exist"));
}

TEST_F(SceneManagerTest, CheckContentReportsEveryErrorOfEveryFileOnce) {
    ContentErrors errors = SceneManager::CheckContent(FixtureContent());
    // The set drops repeats, so it shows which files have errors but not how often; the pair check
    // below covers duplicates.
    std::set<std::string> files;
    for (auto& e : errors)
        files.insert(e.file);
    EXPECT_EQ(files, (std::set<std::string>{"scenes/Broken.json", "templates/broken/bad_field.json",
                                            "templates/cycle/a.json", "templates/cycle/b.json"}));
    // The order matters here: the broken reference belongs to component 0 but comes last, because
    // references are resolved after all nodes are built.
    std::vector<std::string> broken;
    for (auto& e : errors)
        if (e.file == "scenes/Broken.json")
            broken.push_back(e.pointer + ": " + e.message);
    EXPECT_EQ(broken,
              (std::vector<std::string>{
                  "/roots/0/components/0/fields/count: wrong kind: expected int, found text \"many\"",
                  "/roots/0/components/1/type: unknown component type 'Missing'",
                  "/roots/0/components/0/fields/target: broken reference: node 'Oops/Gone' not found ('Oops' "
                  "has no child 'Gone')"}));
    for (size_t i = 0; i < errors.size(); ++i)
        for (size_t j = i + 1; j < errors.size(); ++j)
            EXPECT_FALSE(errors[i] == errors[j]) << errors[i].ToString();
    EXPECT_EQ(world.ActiveScene().Name(), "Old"); // checking runs nothing

    // A missing folder must give an error, since an empty list would read as content without
    // faults.
    auto none = SceneManager::CheckContent(FixtureContent() + "/nothing");
    ASSERT_EQ(none.size(), 1u);
    EXPECT_THAT(none[0].message, HasSubstr("content folder does not exist"));
}

} // namespace
} // namespace scenetest
