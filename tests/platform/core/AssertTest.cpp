/*
 * Turns failed assertions into exceptions, so that a test can look at the message, file and line
 * and carry on. The handler is global: SetUp installs the throwing one and TearDown removes it,
 * which brings back the default of aborting that the last test checks in a child process.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "platform/core/Assert.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

// Carries a full copy of the failure, since the reference given to the handler need not outlive
// the call.
struct Caught : std::runtime_error {
    explicit Caught(const AssertFailure& f) : std::runtime_error(f.message), failure(f) {}
    AssertFailure failure;
};

class AssertTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterCoreClasses();
        Assert::SetHandler([](const AssertFailure& f) { throw Caught(f); });
    }
    void TearDown() override { Assert::SetHandler(nullptr); }
    World world;
};

TEST_F(AssertTest, DereferencingAnEmptyOrStaleRefGoesToTheHandler) {
    SceneNode* node = world.ActiveScene().CreateNode("gone");
    Ref<SceneNode> live(node), empty;
    EXPECT_EQ(live->GetName(), "gone");
    EXPECT_EQ(&*live, node);

    Object::Destroy(node);
    world.Step(0.01f); // the node goes at the end of the frame

    // One handle never had a target and the other has lost its own; both must fail with the same
    // message.
    for (const Ref<SceneNode>* ref : {&empty, &live}) {
        try {
            (void)(*ref)->GetName();
            ADD_FAILURE() << "no assertion";
        } catch (const Caught& c) {
            EXPECT_EQ(c.failure.message, "an empty or stale Ref was dereferenced");
            EXPECT_NE(c.failure.file.find("Object.h"), std::string::npos) << c.failure.file;
            EXPECT_GT(c.failure.line, 0);
        }
        // The first star goes through the loop's pointer, the second is the operator of Ref under
        // test.
        EXPECT_THROW((void)**ref, Caught);
    }
    // Testing a handle is no dereference.
    EXPECT_FALSE(live);
    EXPECT_EQ(live.Get(), nullptr);
}

TEST_F(AssertTest, WithoutAHandlerAFailureAborts) {
    // The throwing handler from SetUp must go first, or the assertion would throw instead of
    // ending the process.
    Assert::SetHandler(nullptr);
    EXPECT_DEATH(ENG_ASSERT(1 + 1 == 3, "arithmetic is broken"), "arithmetic is broken");
}

} // namespace
