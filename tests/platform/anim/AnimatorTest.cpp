/*
 * Runs Animator components inside a real World, one manual frame at a time, and compares state
 * names, state times, fired events and node poses with values worked out by hand. The fixture
 * registers the classes, points the animator at the fixture JSON files and builds a small node
 * tree per animator. A test then sets parameters, steps the world and reads the result back;
 * events reach a Receiver, which writes them to a journal shared by the tests. The last test skips
 * the world and feeds JSON documents straight to the controller parser.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/anim/AnimClasses.h"
#include "platform/anim/Animator.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

// Shared by the tests and written by Receiver, so SetUp clears it; some tests also clear it before
// a frame to see that frame's events alone.
std::vector<std::string> journal;

// Stands in for a sprite renderer: the animator finds its colour by field name.
class Painted : public Component {
    ENG_CLASS(Painted)
  public:
    static void Describe(ClassBuilder<Painted>& c) {
        c.base<Component>();
        c.field("color", &Painted::color);
    }
    // Red, green and blue all differ, so a track that overwrote more than the alpha would show up
    // in TracksWriteThePose.
    Color color{0.2f, 0.4f, 0.6f, 1};
};

// Receives the animation events on the animator's node.
class Receiver : public Behaviour {
    ENG_CLASS(Receiver)
  public:
    static void Describe(ClassBuilder<Receiver>& c) {
        c.base<Behaviour>();
        c.method("Lap", &Receiver::Lap);
        c.method("Half", &Receiver::Half);
        c.method("Mark", &Receiver::Mark);
    }
    // Optional hook, empty by default. It runs inside Half, while the animator is still delivering
    // that frame's events, which lets a test change the world at that point.
    std::function<void()> onHalf;
    void Lap() { journal.push_back("Lap"); }
    void Half() {
        journal.push_back("Half");
        if (onHalf)
            onHalf();
    }
    void Mark(int32_t n) { journal.push_back("Mark" + std::to_string(n)); }
};

class AnimatorTest : public ::testing::Test {
  protected:
    // Registration comes before the tests create nodes with these components. The manual clock
    // makes frame lengths come from Frame rather than from real time.
    void SetUp() override {
        RegisterAnimClasses();
        ClassRegistry::Register<Painted>();
        ClassRegistry::Register<Receiver>();
        Animator::SetContentFolder(TEST_FIXTURES_DIR);
        journal.clear();
        Time::Reset();
        Time::UseManualClock(true);
    }
    // The clock mode and the content folder are static state that outlives the fixture, so they
    // are put back for tests that run later in the same process.
    void TearDown() override {
        Time::UseManualClock(false);
        Animator::SetContentFolder(DRESSUP_SOURCE_DIR "/content");
    }

    // Marker (Animator, Receiver) with a child Icon (Painted).
    Animator* Marker(const std::string& file = "anim/marker.json", bool withIcon = true) {
        // The node name is part of the expected warning text in ProblemsAreReportedOnce.
        SceneNode* n = scene.CreateNode("Marker");
        if (withIcon)
            n->CreateChild("Icon")->AddComponent<Painted>();
        n->AddComponent<Receiver>();
        auto* a = n->AddComponent<Animator>();
        // Assigned after AddComponent has returned, so the animator is created without a
        // controller path and has to pick it up later.
        a->controller = file;
        return a;
    }
    // One frame of `dt` seconds: 1/8 is exact in binary, so key and event times are hit exactly.
    void Frame(float dt = 0.125f) { world.Step(dt); }

    World world;
    // Initialised from world, so it must stay declared after it: members are set up in declaration
    // order.
    Scene& scene = world.CreateScene("Test");
};

TEST_F(AnimatorTest, TransitionsFollowTheParameters) {
    Animator* a = Marker();
    struct Step {
        std::function<void()> action;
        const char* state; // after the frame
    };
    // Each row runs its action, steps one frame and names the state expected afterwards. The wait
    // in Leave is counted in frames: it is entered at time 0, the next seven rows reach 7 x 0.125
    // = 0.875 s, and the eighth reaches 1.0 s and goes to Idle. Speed is still 0.9 then, yet Fast
    // follows one frame later.
    const std::vector<Step> steps = {
        {[] {}, "Idle"},
        {[&] { a->SetFloat("Speed", 0.7f); }, "Fast"},
        {[&] { a->SetFloat("Speed", 0.5f); }, "Fast"}, // less is strict
        {[&] { a->SetFloat("Speed", 0.2f); }, "Idle"},
        {[&] { a->SetTrigger("Poke"); }, "Poked"},
        {[] {}, "Idle"}, // a state without a clip has played at once
        {[] {}, "Idle"}, // the trigger was used up
        // Both hold: the first listed transition wins.
        {[&] { a->SetBool("StarExit", true), a->SetFloat("Speed", 0.9f); }, "Leave"},
        {[&] { a->SetBool("StarExit", false); }, "Leave"}, // waits for its exit time
        {[] {}, "Leave"},
        {[] {}, "Leave"},
        {[] {}, "Leave"},
        {[] {}, "Leave"},
        {[] {}, "Leave"},
        {[] {}, "Leave"},
        {[] {}, "Idle"}, // played once through
        {[] {}, "Fast"}, // one transition per frame
    };
    // Both sequences are collected and compared once, so a failure prints the whole path through
    // the states instead of the first wrong step.
    std::vector<std::string> expected, seen;
    for (auto& s : steps) {
        s.action();
        Frame();
        expected.push_back(s.state);
        seen.push_back(a->CurrentState());
    }
    EXPECT_EQ(seen, expected);
    // Reading a trigger as a bool shows whether it is still pending; the Poked transition has
    // consumed it. Speed, an ordinary parameter, keeps the last value written.
    EXPECT_TRUE(a->GetBool("Poke") == false);
    EXPECT_FLOAT_EQ(a->GetFloat("Speed"), 0.9f);
}

TEST_F(AnimatorTest, EventFiresOnceAtItsTimeWithItsArgument) {
    Animator* a = Marker();
    std::vector<std::string> seen;
    a->SetBool("StarExit", true);
    // Twelve frames go past the end of the clip: frame 1 enters Leave at 0 s, frame 9 reaches 1.0
    // s, and frames 10 to 12 would reveal an event fired twice. StarExit stays true here, and
    // Leave is not left as it is in the transition test.
    for (int frame = 1; frame <= 12; ++frame) {
        journal.clear();
        Frame();
        // StateTime is read after the frame, so the number is the time at the frame's end. That is
        // why Lap, fired by Idle, is printed with Leave's time of 0.
        for (auto& j : journal)
            seen.push_back(std::to_string(frame) + ":" + j + "@" + std::to_string(a->StateTime()));
    }
    // Frame 1 plays Idle's start, then leaves; Leave's 0.25 s event comes two frames on,
    // and nothing more once the clip has ended and holds.
    EXPECT_EQ(seen, (std::vector<std::string>{"1:Lap@0.000000", "3:Mark7@0.250000"}));
    EXPECT_FLOAT_EQ(a->StateTime(), 1.0f);
}

TEST_F(AnimatorTest, LoopingClipWrapsAndFiresEachLapsEvents) {
    Animator* a = Marker();
    SceneNode* icon = a->Node()->Find("Icon");
    std::vector<std::string> frames;
    // Steps one frame and records the time within the lap, followed by the events of that frame in
    // firing order.
    auto frame = [&](float dt) {
        journal.clear();
        Frame(dt);
        std::string line = std::to_string(a->StateTime()) + ":";
        for (auto& j : journal)
            line += " " + j;
        frames.push_back(line);
    };
    // The lap lasts 1 s, so the third frame goes from 0.75 to 1.125 and shows 0.125. The fourth
    // lands exactly on 0.5 and fires Half; the fifth starts from there and must not fire it again.
    for (int i = 0; i < 6; ++i)
        frame(0.375f);
    EXPECT_FLOAT_EQ(icon->GetLocalRotation(), 5) << "0.25 s into the lap: half way up to 10 degrees";
    frame(2.5f); // two and a bit laps in one frame
    // The last line starts at 0.25 and runs to 2.75, crossing Half at 0.5, 1.5 and 2.5 and Lap at
    // 1.0 and 2.0, in that order, and ends at 0.75 within the lap.
    EXPECT_EQ(frames, (std::vector<std::string>{
                          "0.375000: Lap",
                          "0.750000: Half",
                          "0.125000: Lap",
                          "0.500000: Half",
                          "0.875000:",
                          "0.250000: Lap",
                          "0.750000: Half Lap Half Lap Half",
                      }));
    EXPECT_FLOAT_EQ(icon->GetLocalRotation(), 5);

    // A handler that removes the animator ends that frame's events.
    Ref<Animator> ref(a);
    // This frame runs from 0.75 to 3.25 and would give Lap, Half, Lap, Half, Lap. The handler
    // destroys the animator in the first Half, so the journal stops there, and the Ref turns false
    // instead of keeping the object alive.
    a->Node()->GetComponent<Receiver>()->onHalf = [&] { world.DestroyImmediate(ref.Get()); };
    journal.clear();
    Frame(2.5f);
    EXPECT_EQ(journal, (std::vector<std::string>{"Lap", "Half"}));
    EXPECT_FALSE(ref);
}

TEST_F(AnimatorTest, TracksWriteThePose) {
    Animator* a = Marker();
    SceneNode* icon = a->Node()->Find("Icon");
    auto* paint = icon->GetComponent<Painted>();
    a->SetBool("StarExit", true);
    Frame(); // into Leave
    for (int i = 0; i < 4; ++i)
        Frame();
    // An assertion, because the pose values below hold for this moment alone: entry at 0 s plus
    // four frames of 0.125 s.
    ASSERT_FLOAT_EQ(a->StateTime(), 0.5f);
    EXPECT_EQ(icon->GetLocalScale(), (Vec3{0.5f, 0.5f, 0.5f}));
    EXPECT_EQ(paint->color, (Color{0.2f, 0.4f, 0.6f, 0.5f})) << "only the alpha moves";
    EXPECT_TRUE(icon->IsActiveSelf());
    for (int i = 0; i < 4; ++i)
        Frame();
    // Four more frames reach the clip's end at 1.0 s. Leave holds there, so its last keys can be
    // read from the node.
    EXPECT_EQ(icon->GetLocalScale(), (Vec3{0, 0, 0}));
    EXPECT_EQ(paint->color.a, 0);
    EXPECT_FALSE(icon->IsActiveSelf()) << "active steps to false at the last key";

    // A clip scrubbed by a float parameter; two-number positions keep the node's z.
    Animator* walker = Marker("anim/walker.json");
    walker->Node()->SetLocalPosition({0, 0, 3});
    // The parameter sets the position in the clip: 0.3 gives x = -5 + 0.3 x 10 = -2. Values
    // outside 0 to 1 stop at the ends, so 2.0 gives 5 and -1.0 gives -5. The z of 3 comes from the
    // node.
    const std::pair<float, Vec3> table[] = {
        {0.0f, {-5, 1, 3}}, {0.3f, {-2, 1, 3}}, {1.0f, {5, 1, 3}}, {2.0f, {5, 1, 3}}, {-1.0f, {-5, 1, 3}}};
    for (auto& [posX, expected] : table) {
        walker->SetFloat("PosX", posX);
        Frame();
        Vec3 p = walker->Node()->GetLocalPosition();
        // x is interpolated and may carry rounding, so it gets a tolerance; y and z must come
        // through exactly.
        EXPECT_NEAR(p.x, expected.x, 1e-5) << "PosX " << posX;
        EXPECT_EQ(p.y, expected.y);
        EXPECT_EQ(p.z, expected.z);
    }
}

TEST_F(AnimatorTest, AClipOfAFewPosesASecondHoldsEachPoseBetween) {
    // Four poses a second, frames of 1/8: each pose holds for two frames, and the lap wraps as ever.
    Animator* a = Marker("anim/steps.json", false);
    // The clip turns the animator's own node, so no Icon is needed.
    std::vector<float> seen;
    for (int i = 0; i < 10; ++i) {
        Frame();
        seen.push_back(a->Node()->GetLocalRotation());
    }
    // The first frame ends at 0.125 s and still shows pose 0; 0.25 s and 0.375 s show 90. The
    // eighth ends exactly at 1.0 s and shows the last key, 360, before 1.125 s starts again at 0.
    EXPECT_EQ(seen, (std::vector<float>{0, 90, 90, 180, 180, 270, 270, 360, 0, 90}));
}

TEST_F(AnimatorTest, EnablingStartsAgainWhileDisabledOrPausedTimeStandsStill) {
    Animator* a = Marker();
    a->SetFloat("Speed", 0.9f);
    Frame();
    Frame();
    ASSERT_EQ(a->CurrentState(), "Fast");
    // Taken after a second frame, so that Fast has been running when the animator is disabled.
    float t = a->StateTime();

    a->SetEnabled(false);
    Frame();
    EXPECT_EQ(a->StateTime(), t);
    // Time is stopped before enabling, so the next frame can show the restart without any time
    // being added to it.
    Time::SetTimeScale(0);
    a->SetEnabled(true);
    // Checked before the next frame: enabling itself resets the state.
    EXPECT_EQ(a->CurrentState(), "Idle") << "back to the default state";
    Frame();
    EXPECT_EQ(a->StateTime(), 0) << "no game time passed";
    EXPECT_EQ(journal.back(), "Lap") << "a frame of no time still starts the state";
    Time::SetTimeScale(1);
    Frame();
    EXPECT_EQ(a->CurrentState(), "Fast") << "parameters kept their values";

    // Switching the node off and on has the same effect as toggling the component, again without a
    // frame in between.
    a->Node()->SetActive(false);
    a->Node()->SetActive(true);
    EXPECT_EQ(a->CurrentState(), "Idle");
}

// A controller is found as every content file is: a path out of the content folder is refused.
TEST_F(AnimatorTest, AControllerOutsideTheContentFolderIsRefused) {
    LogCapture log;
    Animator* outside = Marker("../fixtures/anim/marker.json");
    // Dots alone are no reason for refusal: this path steps back from anim and stays within the
    // folder, while the other climbs above it with its first step.
    Animator* inside = Marker("anim/../anim/marker.json");
    Frame();
    EXPECT_EQ(outside->Controller(), nullptr);
    EXPECT_NE(inside->Controller(), nullptr);
    EXPECT_EQ(log.Errors(),
              std::vector<std::string>{"../fixtures/anim/marker.json: not a path inside the content folder"});
}

TEST_F(AnimatorTest, ProblemsAreReportedOnce) {
    LogCapture log;
    // Two animators share the broken file, yet its errors are expected once. Both mistakes in it
    // are listed, so reading does not stop at the first.
    Animator* b1 = Marker("anim/broken.json");
    Animator* b2 = Marker("anim/broken.json");
    Animator* lost = Marker("anim/missing.json");
    Animator* bare = Marker("anim/marker.json", false); // no Icon for its tracks
    Animator* none = Marker("");
    // Two frames, so that a problem reported again on the next frame would show as a duplicate.
    Frame();
    Frame();
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{
                                "anim/broken.json /clips/A/tracks/0/property: unknown property \"colour\" "
                                "(position, scale, rotation, alpha or active)",
                                "anim/broken.json /states/A/transitions/0/to: no state named \"B\"",
                                "anim/missing.json: cannot be read from " TEST_FIXTURES_DIR,
                            }));
    EXPECT_EQ(b1->Controller(), nullptr);
    // An animator without a controller has an empty state name and goes on stepping without
    // further errors.
    EXPECT_EQ(b2->CurrentState(), "");
    EXPECT_EQ(lost->CurrentState(), "");
    ASSERT_EQ(log.Warnings().size(), 1u);
    EXPECT_EQ(log.Warnings()[0], "Animation anim/marker.json clip Idle: no node Icon under Marker");

    log.Clear();
    // Three rounds write to two bad names, one undeclared and one declared as a bool but written
    // as a float. Six writes give two warnings.
    for (int i = 0; i < 3; ++i) {
        bare->SetBool("Nope", true);
        bare->SetFloat("StarExit", 1);
        EXPECT_FALSE(bare->GetBool("Nope"));
    }
    EXPECT_FALSE(bare->GetBool("StarExit")) << "the wrongly typed write was ignored";
    EXPECT_EQ(log.Warnings().size(), 2u) << "one per name, not per call";

    // Without a controller the values are simply kept.
    none->SetBool("Open", true);
    none->SetFloat("PosX", 0.5f);
    EXPECT_TRUE(none->GetBool("Open"));
    EXPECT_EQ(none->GetFloat("PosX"), 0.5f);
    // The animator with the empty path has added neither an error above nor a warning here.
    EXPECT_EQ(log.Warnings().size(), 2u);
}

// Uses no fixture, since Parse takes a file name and a JSON value and needs neither a content
// folder nor a scene.
TEST(AnimatorControllerTest, ContentErrorsNameThePlace) {
    struct Case {
        const char* doc;
        const char* error;
    };
    // Each document holds one mistake, and the expected text is the JSON pointer, a colon and the
    // message. Indexes count from 0: keys/1/0 is the time of the second key. An empty pointer, as
    // for the missing defaultState, means the document itself. Several documents break a clip that
    // no state uses, so unused clips are checked too.
    const Case cases[] = {
        {R"({"clips": {"A": {"tracks": [{"property": "rotation", "keys": [[1, 0], [0, 5]]}]}},
             "states": {"S": {"clip": "A"}}})",
         "/clips/A/tracks/0/keys/1/0: keys must be in time order"},
        {R"({"clips": {"A": {"loop": true}}, "states": {"S": {"clip": "A"}}})",
         "/clips/A: a looping clip needs a length above 0"},
        {R"({"clips": {"A": {"length": 0.5, "tracks": [{"property": "alpha", "keys": [[1, 0]]}]}},
             "states": {"S": {"clip": "A"}}})",
         "/clips/A/length: shorter than the clip's last key or event"},
        {R"({"clips": {"A": {"tracks": [{"property": "position", "keys": [[0, [1]]]}]}}, "states": {"S": {}}})",
         "/clips/A/tracks/0/keys/0/1: expected an array of 2 or 3 numbers, found array"},
        {R"({"clips": {"A": {"lop": true}}, "states": {"S": {}}})", "/clips/A/lop: unknown key"},
        {R"({"clips": {"A": {"fps": 0}}, "states": {"S": {}}})", "/clips/A/fps: poses a second, above 0"},
        {R"({"clips": {"A": {"events": [{"time": 0, "call": "F", "arg": [1]}]}}, "states": {"S": {}}})",
         "/clips/A/events/0/arg: expected a bool, number or text, found array"},
        {R"({"states": {"S": {"transitions": [{"to": "S"}]}}})",
         "/states/S/transitions/0: a transition needs conditions or an exit time"},
        {R"({"parameters": {"X": 0}, "states": {"S": {"transitions": [{"to": "S",
             "conditions": [{"parameter": "X", "equals": true}]}]}}})",
         "/states/S/transitions/0/conditions/0: a float condition takes one of \"greater\" or \"less\""},
        {R"({"parameters": {"B": false}, "clips": {"A": {}}, "states": {"S": {"clip": "A", "timeParameter": "B"}}})",
         "/states/S/timeParameter: no float parameter named \"B\""},
        {R"({"parameters": {"T": "trig"}, "states": {"S": {}}})",
         "/parameters/T: expected a bool, a number or \"trigger\""},
        {R"({"states": {"S": {}, "R": {}}})",
         ": missing \"defaultState\" (needed when there is more than one state)"},
        {R"({"states": {}})", "/states: expected an object of at least one state, found object"},
    };
    for (auto& c : cases) {
        auto parsed = AnimatorController::Parse("anim/t.json", nlohmann::json::parse(c.doc));
        EXPECT_EQ(parsed.controller, nullptr) << c.error;
        // Exactly one error, so one mistake does not set off others; the assertion also guards the
        // index below.
        ASSERT_EQ(parsed.errors.size(), 1u) << c.error;
        EXPECT_EQ(parsed.errors[0].file, "anim/t.json");
        EXPECT_EQ(parsed.errors[0].pointer + ": " + parsed.errors[0].message, c.error);
    }
}

} // namespace
