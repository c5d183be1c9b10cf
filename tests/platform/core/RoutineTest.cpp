/*
 * Checks when coroutine routines start, wait, resume and end. A test behaviour's routines append
 * words to one shared list, and the frame helper adds a marker before it steps the world, so
 * comparing the list with an expected sequence shows in which frame a step ran. Time comes from a
 * manual clock and moves by the amount handed to the world.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

std::vector<std::string> steps;

class Runner : public Behaviour {
    ENG_CLASS(Runner)
  public:
    StepRoutine GameClock() {
        steps.push_back("game:begin");
        co_await WaitSeconds{1.0f};
        steps.push_back("game:after 1s");
        co_await NextFrame{};
        steps.push_back("game:next frame");
    }
    StepRoutine RealClock() {
        steps.push_back("real:begin");
        co_await WaitRealSeconds{0.5f};
        steps.push_back("real:after 0.5s");
    }
    StepRoutine Forever(std::string name) {
        for (;;) {
            steps.push_back(name);
            co_await NextFrame{};
        }
    }
    StepRoutine StopsItself() {
        steps.push_back("stopper:begin");
        co_await NextFrame{};
        StopAllRoutines();
        steps.push_back("stopper:stopped");
        co_await NextFrame{};
        steps.push_back("stopper:never");
    }
    StepRoutine Throws() {
        // This wait puts the throw inside a later world step, after StartRoutine has already
        // returned.
        co_await NextFrame{};
        throw std::runtime_error("boom");
    }
};

class RoutineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterCoreClasses();
        ClassRegistry::Register<Runner>();
        // The list is global and outlives a test, so it must be emptied before the next one
        // starts.
        steps.clear();
        // With the manual clock the waits depend on dt alone, and the expected frame numbers do
        // not vary with the speed of the machine. The setting is static, so TearDown has to undo
        // it.
        Time::UseManualClock(true);
        Time::Reset();
        runner = world.ActiveScene().CreateNode("r")->AddComponent<Runner>();
    }
    void TearDown() override { Time::UseManualClock(false); }
    void Frames(int n, float dt = 0.25f) {
        for (int i = 0; i < n; ++i) {
            // The marker goes in before the step, so whatever the routines log during frame n
            // stands after "frame n" in the list.
            steps.push_back("frame " + std::to_string(Time::frameCount() + 1));
            world.Step(dt);
        }
    }
    World world;
    Runner* runner;
};

TEST_F(RoutineTest, StartRunsToTheFirstWaitAndResumesAgainstTheClocks) {
    runner->StartRoutine(runner->GameClock());
    Frames(6);
    // Four steps of 0.25 s make up the 1 s wait, so it ends in frame 4, and NextFrame then resumes
    // in frame 5.
    EXPECT_EQ(steps, (std::vector<std::string>{"game:begin", "frame 1", "frame 2", "frame 3", "frame 4",
                                               "game:after 1s", "frame 5", "game:next frame", "frame 6"}));
}

TEST_F(RoutineTest, PausedGameTimeHoldsGameWaitsWhileRealTimeRuns) {
    Time::SetTimeScale(0);
    runner->StartRoutine(runner->GameClock());
    runner->StartRoutine(runner->RealClock());
    Frames(3);
    Time::SetTimeScale(1);
    Frames(4);
    // Real time reaches 0.5 s in frame 2 although the scale is 0. Game time first moves in frame 4
    // and has gathered 4 * 0.25 = 1 s in frame 7.
    EXPECT_EQ(steps, (std::vector<std::string>{"game:begin", "real:begin", "frame 1", "frame 2",
                                               "real:after 0.5s", "frame 3", "frame 4", "frame 5", "frame 6",
                                               "frame 7", "game:after 1s"}));
}

TEST_F(RoutineTest, StopAllEndsThemAndAStoppingRoutineFinishesItsStep) {
    runner->StartRoutine(runner->Forever("loop"));
    runner->StartRoutine(runner->StopsItself());
    Frames(3);
    EXPECT_EQ(runner->RunningRoutineCount(), 0u);
    // The stopping routine still logs "stopper:stopped" because the stop takes effect at its next
    // co_await; after that neither routine is resumed.
    EXPECT_EQ(steps, (std::vector<std::string>{"loop", "stopper:begin", "frame 1", "loop", "stopper:stopped",
                                               "frame 2", "frame 3"}));
}

// A kept reference follows its own routine only: a later one, an ended one and a stop each
// answer for themselves, and one that ended before its first wait names nothing.
TEST_F(RoutineTest, AReferenceTellsWhetherItsOwnRoutineStillRuns) {
    RoutineRef clock = runner->StartRoutine(runner->GameClock());
    RoutineRef loop = runner->StartRoutine(runner->Forever("loop"));
    RoutineRef ended = runner->StartRoutine([]() -> StepRoutine { co_return; }());
    EXPECT_TRUE(clock && loop);
    EXPECT_FALSE(ended);
    EXPECT_FALSE(runner->IsRunning(ended));
    Frames(2);
    EXPECT_TRUE(runner->IsRunning(clock));
    // Six frames have now passed, and the game clock routine ran its last step in frame 5.
    Frames(4);
    EXPECT_FALSE(runner->IsRunning(clock)) << "over after its last step";
    EXPECT_TRUE(runner->IsRunning(loop));
    runner->StopAllRoutines();
    EXPECT_FALSE(runner->IsRunning(loop));
    RoutineRef again = runner->StartRoutine(runner->Forever("again"));
    EXPECT_TRUE(runner->IsRunning(again));
    EXPECT_FALSE(runner->IsRunning(loop)) << "a new routine is not the stopped one";
}

TEST_F(RoutineTest, RoutinesEndWithTheirBehaviourAndWithDeactivation) {
    runner->StartRoutine(runner->Forever("a"));
    Frames(1);
    runner->Node()->SetActive(false);
    Frames(1);
    EXPECT_EQ(runner->RunningRoutineCount(), 0u);
    runner->Node()->SetActive(true);
    runner->StartRoutine(runner->Forever("b"));
    Object::Destroy(runner->Node());
    Frames(2);
    // Reactivating the node does not revive "a". Destroy waits for the end of the frame, so "b"
    // still gets its step in frame 3 and none in frame 4.
    EXPECT_EQ(steps,
              (std::vector<std::string>{"a", "frame 1", "a", "frame 2", "b", "frame 3", "b", "frame 4"}));
}

TEST_F(RoutineTest, AnErrorEndsOnlyThatRoutineAndIsLogged) {
    LogCapture log;
    runner->StartRoutine(runner->Throws());
    runner->StartRoutine(runner->Forever("ok"));
    Frames(2);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"boom (in routine)"}));
    EXPECT_EQ(runner->RunningRoutineCount(), 1u);
}

} // namespace
