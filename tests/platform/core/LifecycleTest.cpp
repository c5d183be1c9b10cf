/*
 * Writes each lifecycle hook of a test component into one shared journal and compares it with the
 * expected order, so both missing and surplus calls show up. Recorder supplies the entries, and
 * its two callbacks let a test destroy nodes or throw from inside a hook. Adding a component to
 * the already running active scene wakes it at once, which is why many tests clear the journal
 * after their setup. World::Step then drives starts, updates and the destruction due at the end of
 * the frame.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

// Shared by all recorders, so entries of different nodes keep their relative order. SetUp empties
// it for each test.
std::vector<std::string> journal;

// Records every hook as "node:Hook"; what it does in Update is set per test.
class Recorder : public Behaviour {
    ENG_CLASS(Recorder)
  public:
    static void Describe(ClassBuilder<Recorder>& c) {
        c.base<Behaviour>();
        c.field("label", &Recorder::label);
        c.field("other", &Recorder::other);
        // Registered so that BroadcastMessage can find the method by its name.
        c.method("Ping", &Recorder::Ping);
    }
    std::string label;
    Ref<Recorder> other;
    std::function<void(Recorder&)> onUpdate;
    std::function<void(Recorder&)> onPing;

    void Ping() {
        Note("Ping");
        if (onPing)
            onPing(*this);
    }

  protected:
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override {
        // Noted before the callback runs, so the entry is there even when the callback throws or
        // destroys a node.
        Note("Update");
        if (onUpdate)
            onUpdate(*this);
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

  private:
    void Note(const char* hook) {
        // The label wins over the node's name. The clone test sets labels to recognise the copies
        // of both recorders.
        journal.push_back((label.empty() ? Node()->GetName() : label) + ":" + hook);
    }
};

class LifecycleTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterCoreClasses();
        ClassRegistry::Register<Recorder>();
        journal.clear();
        Time::Reset();
    }
    Recorder* Add(SceneNode* n) { return n->AddComponent<Recorder>(); }
    World world;
};

TEST_F(LifecycleTest, SceneWakesThenStartsThenUpdatesAndDestroysAtEndOfFrame) {
    auto scene = std::make_unique<Scene>("Test");
    SceneNode* a = scene->CreateNode("a");
    Add(a);
    SceneNode* b = a->CreateChild("b");
    Recorder* rb = Add(b);
    SceneNode* hidden = a->CreateChild("hidden");
    // Hidden before the component is added, so the recorder does not wake with the scene but on
    // its first activation.
    hidden->SetActive(false);
    Add(hidden);
    EXPECT_TRUE(journal.empty()) << "nothing wakes before the scene runs";

    // The scene wakes here, parent before child, and each component gets Awake and OnEnable before
    // the next one's turn.
    world.AddScene(std::move(scene));
    Ref<Recorder> bRef(rb);
    Ref<SceneNode> bNode(b);
    rb->onUpdate = [](Recorder& self) {
        // Destroy just marks the node. "b:Update" therefore still ends frame 1 normally, and
        // OnDisable and OnDestroy follow when the frame closes.
        Object::Destroy(self.Node());
        EXPECT_TRUE(self.NodeRef()) << "handles stay live until the end of the frame";
    };
    world.Step(1 / 60.f);
    EXPECT_FALSE(bRef);
    EXPECT_FALSE(bNode);
    world.Step(1 / 60.f);
    // No step follows, so the journal ends with OnEnable and holds no Start for this node.
    hidden->SetActive(true);

    EXPECT_EQ(journal, (std::vector<std::string>{
                           "a:Awake", "a:OnEnable", "b:Awake", "b:OnEnable", // scene start
                           "a:Start", "b:Start", "a:Update", "b:Update",     // frame 1
                           "b:OnDisable", "b:OnDestroy",                     // its end
                           "a:Update",                                       // frame 2
                           "hidden:Awake", "hidden:OnEnable",                // activated
                       }));
}

TEST_F(LifecycleTest, CloneWakesDuringTheCallAndRemapsInnerReferences) {
    // The original is a template: it lives outside any scene and never wakes.
    auto tmpl = std::make_unique<SceneNode>("tmpl");
    tmpl->SetLocalPosition({1, 2, 0});
    Recorder* root = Add(tmpl.get());
    root->label = "T";
    Recorder* child = Add(tmpl->CreateChild("kid"));
    child->label = "K";
    root->other = Ref<Recorder>(child);
    SceneNode* outside = world.ActiveScene().CreateNode("outside");
    Recorder* outsider = Add(outside);
    child->other = Ref<Recorder>(outsider);
    // The outsider woke when it was added to the active scene; its entries are dropped so that
    // those of the copy stand alone.
    journal.clear();

    SceneNode* copy = world.Instantiate(*tmpl);
    EXPECT_EQ(journal, (std::vector<std::string>{"T:Awake", "T:OnEnable", "K:Awake", "K:OnEnable"}));
    auto* copyRoot = copy->GetComponent<Recorder>();
    auto* copyKid = copy->Find("kid")->GetComponent<Recorder>();
    EXPECT_EQ(copyRoot->other.Get(), copyKid) << "a reference inside the tree points to the copy";
    EXPECT_EQ(copyKid->other.Get(), outsider) << "a reference outside the tree is kept";
    EXPECT_EQ(copy->GetPosition(), (Vec3{1, 2, 0}));
    EXPECT_EQ(copy->GetScene(), &world.ActiveScene());
}

TEST_F(LifecycleTest, BroadcastSkipsTargetsDestroyedByEarlierHandlers) {
    SceneNode* top = world.ActiveScene().CreateNode("top");
    Recorder* first = Add(top);
    SceneNode* second = top->CreateChild("second");
    Add(second);
    SceneNode* third = top->CreateChild("third");
    Add(third);
    SceneNode* off = top->CreateChild("off");
    off->SetActive(false);
    Add(off);
    // Destroys the second target while the broadcast is still under way. Its OnDisable and
    // OnDestroy run inside the first handler, and it must then be passed over without ending the
    // broadcast.
    first->onPing = [&](Recorder&) { world.DestroyImmediate(second); };
    journal.clear();

    int calls = top->BroadcastMessage("Ping");
    // Top and third make 2: second is destroyed before its turn and off is inactive.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"top:Ping", "second:OnDisable", "second:OnDestroy", "third:Ping"}));
    EXPECT_EQ(top->BroadcastMessage("NoSuchThing"), 0);
}

TEST_F(LifecycleTest, DeferredDestroyDuringBroadcastStillCallsTheTarget) {
    SceneNode* top = world.ActiveScene().CreateNode("top");
    Recorder* first = Add(top);
    SceneNode* second = top->CreateChild("second");
    Add(second);
    first->onPing = [&](Recorder&) { Object::Destroy(second); };
    journal.clear();
    EXPECT_EQ(top->BroadcastMessage("Ping"), 2);
    // Carries out the pending destruction without running a frame, so no Start or Update entries
    // appear.
    world.EndFrame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"top:Ping", "second:Ping", "second:OnDisable", "second:OnDestroy"}));
}

TEST_F(LifecycleTest, DisabledBehaviourWakesButStartsOnlyOnceEnabled) {
    Add(world.ActiveScene().CreateNode("n"));
    SceneNode* m = world.ActiveScene().CreateNode("m");
    m->SetActive(false);
    Recorder* late = Add(m);
    late->SetEnabled(false);
    journal.clear();
    // Activating the node wakes the disabled component but does not enable it, so "m:Awake" stands
    // alone. The first step starts and updates just n. Enabling then gives OnEnable at once, and
    // in the second step "m:Start" comes before "n:Update", because starts run ahead of the
    // updates.
    m->SetActive(true);
    world.Step(0.1f);
    late->SetEnabled(true);
    world.Step(0.1f);
    late->SetEnabled(false);
    EXPECT_EQ(journal, (std::vector<std::string>{"m:Awake", "n:Start", "n:Update", "m:OnEnable", "m:Start",
                                                 "n:Update", "m:Update", "m:OnDisable"}));
}

TEST_F(LifecycleTest, KeptNodeSurvivesSceneReplacement) {
    SceneNode* keep = world.ActiveScene().CreateNode("keep");
    Add(keep);
    SceneNode* child = keep->CreateChild("child");
    SceneNode* lose = world.ActiveScene().CreateNode("lose");
    Add(lose);
    world.DontDestroyOnLoad(child); // keeps the whole root
    journal.clear();
    world.ReplaceScenes(std::make_unique<Scene>("Next"));
    // The kept root goes through no hooks at all: it is carried over as it is, not disabled and
    // woken again, and the pointers to it and its child stay valid.
    EXPECT_EQ(journal, (std::vector<std::string>{"lose:OnDisable", "lose:OnDestroy"}));
    EXPECT_EQ(world.Find("keep"), keep);
    EXPECT_EQ(world.Find("keep/child"), child);
    EXPECT_EQ(world.Find("lose"), nullptr);
    EXPECT_EQ(world.ActiveScene().Name(), "Next");
}

TEST_F(LifecycleTest, HookErrorsAreLoggedAndTheFrameGoesOn) {
    LogCapture log;
    SceneNode* a = world.ActiveScene().CreateNode("a");
    Add(a)->onUpdate = [](Recorder&) { throw std::runtime_error("Splitting error"); };
    Add(world.ActiveScene().CreateNode("b"));
    journal.clear();
    world.Step(0.1f);
    // The throw from a's Update stops neither b's Update nor the step; it becomes a log entry with
    // the name of the hook added to the message.
    EXPECT_EQ(journal, (std::vector<std::string>{"a:Start", "b:Start", "a:Update", "b:Update"}));
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Splitting error (in Update)"}));
}

} // namespace
