/*
 * Checks two static services: the seeded random generator and the queue that carries work from
 * other threads to the main thread. Both keep their state between tests, so a test seeds or clears
 * first. World::Step is what runs the queued tasks.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "platform/core/Log.h"
#include "platform/core/MainThread.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

using namespace eng;

TEST(RandomTest, RangeIncludesTheLowerBoundExcludesTheUpperAndRepeatsWithASeed) {
    Random::Seed(7);
    std::set<int> seen;
    std::vector<int> first;
    // With the seed fixed the draws are the same in each run, so finding all three values does not
    // depend on luck.
    for (int i = 0; i < 400; ++i) {
        int v = Random::Range(2, 5);
        seen.insert(v);
        first.push_back(v);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
    Random::Seed(7);
    for (int i = 0; i < 400; ++i)
        ASSERT_EQ(Random::Range(2, 5), first[size_t(i)]);
    EXPECT_EQ(Random::Range(3, 3), 3) << "an empty range gives its lower bound";
    EXPECT_EQ(Random::Range(3, 1), 3);
}

// Tasks posted from other threads run on the main thread, once each, at the next frame.
TEST(MainThreadTest, TasksPostedFromOtherThreadsRunOnceAtTheNextFrame) {
    World world;
    MainThread::Clear();
    int ran = 0; // touched only on the main thread
    const auto mainId = std::this_thread::get_id();
    std::atomic<bool> offMain{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&] {
            // Four threads post 250 tasks each, 1000 in all. The tasks outlive their threads, so
            // they refer only to locals of the test.
            for (int i = 0; i < 250; ++i)
                MainThread::Post([&] {
                    if (std::this_thread::get_id() != mainId)
                        offMain = true;
                    ++ran;
                });
        });
    // Joining first makes sure that the whole batch is queued before the step.
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(ran, 0) << "nothing runs before the frame";
    world.Step(1 / 60.f);
    EXPECT_EQ(ran, 1000);
    EXPECT_FALSE(offMain);
    world.Step(1 / 60.f);
    EXPECT_EQ(ran, 1000);
}

TEST(MainThreadTest, AFailingTaskIsLoggedAndTheOthersStillRun) {
    World world;
    MainThread::Clear();
    LogCapture log;
    int ran = 0;
    MainThread::Post([] { throw std::runtime_error("no luck"); });
    MainThread::Post([&] { ++ran; });
    world.Step(1 / 60.f);
    EXPECT_EQ(ran, 1);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"no luck (in posted task)"}));
}
