/*
 * Checks what a CheckedBehaviour does when it wakes: it links required components into marked
 * fields, validates the described fields with one error line per finding, and follows references
 * to other checked behaviours. The small classes here describe fields and markers to the class
 * registry, and the fixture registers them. Tests build a node tree, set fields and then hand the
 * tree to the scene, because the checks run during the wake. Results are read from the captured
 * log, from IsInitialized and from a shared journal whose order shows which step came first.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

#include "framework/CheckedBehaviour.h"
#include "framework/FrameworkClasses.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

// Global because the behaviours that write to it hold no link to the test. SetUp empties it, so
// entries of one test do not reach the next.
std::vector<std::string> journal;

// Stored as a signed 32-bit integer with one negative value, so Sad reaches the validation as -1.
enum class Mood : int32_t { Sad = -1, Calm = 0, Happy = 1 };

// One field of every kind the checks tell apart, with and without markers.
class Checked : public CheckedBehaviour {
    ENG_CLASS(Checked)
  public:
    static void Describe(ClassBuilder<Checked>& c) {
        c.base<CheckedBehaviour>();
        c.field("count", &Checked::count);
        c.field("offset", &Checked::offset).mark<CanBeNegative>();
        c.field("spacing", &Checked::spacing).mark<CanBeZero>();
        c.field("ratio", &Checked::ratio);
        c.field("weight", &Checked::weight);
        c.field("mood", &Checked::mood);
        c.field("flag", &Checked::flag);
        c.field("bigNumber", &Checked::bigNumber);
        c.field("title", &Checked::title);
        c.field("note", &Checked::note).mark<CanBeEmpty>();
        c.field("parts", &Checked::parts);
        c.field("extras", &Checked::extras).mark<CanBeEmpty>();
        c.field("holes", &Checked::holes).mark<CanHaveNullElements>();
        c.field("levels", &Checked::levels);
        c.field("pictures", &Checked::pictures);
        c.field("target", &Checked::target).mark<CanBeNull>();
        c.field("anchor", &Checked::anchor);
        // The three counters from here on are each kept out of validation by a different route:
        // hidden, not serialized, private. Set to -1 they must produce no line.
        c.field("hiddenCount", &Checked::hiddenCount).hiddenInEditor();
        c.field("runtimeCount", &Checked::runtimeCount).nonSerialized();
        c.privateField("secretCount", &Checked::secretCount);
    }
    // The defaults pass validation, so a case has to spoil just the field it is about. The
    // exceptions are parts, extras and holes, which start empty and are filled by the test.
    int32_t count = 1;
    int32_t offset = 1;
    float spacing = 1;
    float ratio = 1;
    double weight = 1;
    Mood mood = Mood::Calm;
    bool flag = false;
    int64_t bigNumber = 1;
    std::string title = "title";
    std::string note = "note";
    std::vector<Ref<SceneNode>> parts;
    std::vector<Ref<SceneNode>> extras;
    std::vector<Ref<SceneNode>> holes;
    std::vector<int32_t> levels{1};
    // Starts with a real sprite, since a null element would be reported in every case.
    std::vector<SpriteRef> pictures{std::make_shared<Sprite>()};
    Ref<SceneNode> target;
    Ref<SceneNode> anchor;
    int32_t hiddenCount = 1;
    int32_t runtimeCount = 1;
    int32_t secretCount = 1;
    // Plain bookkeeping for the test; it is not described to the registry.
    int awakeCount = 0;

  protected:
    void OnAwake() override { ++awakeCount; }
};

// Checked behaviours that refer to each other; each notes its OnAwake.
class Peer : public CheckedBehaviour {
    ENG_CLASS(Peer)
  public:
    static void Describe(ClassBuilder<Peer>& c) {
        c.base<CheckedBehaviour>();
        c.field("count", &Peer::count);
        // An empty reference is no finding, so a Peer without a partner adds nothing to the log.
        c.field("other", &Peer::other);
        // Carries both markers because each covers one thing: the first allows an array without
        // elements, the second allows gaps in it.
        c.field("others", &Peer::others).mark<CanBeEmpty>().mark<CanHaveNullElements>();
        c.privateField("secret", &Peer::secret);
    }
    int32_t count = 0;
    Ref<Peer> other;
    std::vector<Ref<Peer>> others;
    Ref<Peer> secret;

  protected:
    // Runs as part of the checked wake. A Peer that is initialised through someone else's
    // reference does not write this note.
    void OnAwake() override { journal.push_back(Node()->GetName() + ":OnAwake"); }
};

// Declares its own wake, which replaces the checked one.
class SelfWaking : public Peer {
    ENG_CLASS(SelfWaking)
  public:
    static void Describe(ClassBuilder<SelfWaking>& c) { c.base<Peer>(); }

  protected:
    // The base version is not called, so neither the checks nor OnAwake follow from this wake.
    void Awake() override { journal.push_back(Node()->GetName() + ":own Awake"); }
};

// The marker sits on the class and not on a field: the wake then leaves out the checks but still
// calls OnAwake.
class LateAdded : public Peer {
    ENG_CLASS(LateAdded)
  public:
    static void Describe(ClassBuilder<LateAdded>& c) {
        c.base<Peer>();
        c.mark<CanBeAddedInRuntime>();
    }
};

class Companion : public Behaviour {
    ENG_CLASS(Companion)
  public:
    static void Describe(ClassBuilder<Companion>& c) { c.base<Behaviour>(); }
};
// Stands in for a Companion in lookups by type, while a field of this exact type is not covered by
// a requirement for Companion.
class SpecialCompanion : public Companion {
    ENG_CLASS(SpecialCompanion)
  public:
    static void Describe(ClassBuilder<SpecialCompanion>& c) { c.base<Companion>(); }
};
class Stranger : public Behaviour {
    ENG_CLASS(Stranger)
  public:
    static void Describe(ClassBuilder<Stranger>& c) { c.base<Behaviour>(); }
};

// Requires a Companion; its private AutoLink field is reached by the walk up the class chain.
class LinkBase : public CheckedBehaviour {
    ENG_CLASS(LinkBase)
  public:
    static void Describe(ClassBuilder<LinkBase>& c) {
        c.base<CheckedBehaviour>();
        // Declared on the base and valid for subclasses: Linker names no requirement of its own,
        // yet its Companion fields are linked.
        c.requireComponents<Companion>();
        c.privateField("baseCompanion", &LinkBase::baseCompanion).mark<AutoLink>();
    }
    Ref<Companion> baseCompanion;
};

class Linker : public LinkBase {
    ENG_CLASS(Linker)
  public:
    static void Describe(ClassBuilder<Linker>& c) {
        c.base<LinkBase>();
        c.privateField("companion", &Linker::companion).mark<AutoLink>();
        // An array field receives all matching components of the node, where a single reference
        // takes the first.
        c.privateField("companions", &Linker::companions).mark<AutoLink>();
        c.privateField("special", &Linker::special).mark<AutoLink>();
        c.privateField("stranger", &Linker::stranger).mark<AutoLink>();
    }
    Ref<Companion> companion;
    std::vector<Ref<Companion>> companions;
    Ref<SpecialCompanion> special; // a subclass of the required type: not required itself
    Ref<Stranger> stranger;        // not required at all
};

class CheckedTest : public ::testing::Test {
  protected:
    // The framework's classes go in first, and each base class here is registered ahead of the
    // classes derived from it.
    void SetUp() override {
        RegisterFrameworkClasses();
        ClassRegistry::Register<Checked>();
        ClassRegistry::Register<Peer>();
        ClassRegistry::Register<SelfWaking>();
        ClassRegistry::Register<LateAdded>();
        ClassRegistry::Register<Companion>();
        ClassRegistry::Register<SpecialCompanion>();
        ClassRegistry::Register<Stranger>();
        ClassRegistry::Register<LinkBase>();
        ClassRegistry::Register<Linker>();
        journal.clear();
    }
    // Adds a prepared tree to the running scene, which wakes it.
    SceneNode* Wake(std::unique_ptr<SceneNode> node) { return scene.AddRoot(std::move(node)); }

    World world;
    // Members are initialised in the order they are declared, so `world` has to stay above this
    // reference, which is taken from it.
    Scene& scene = world.CreateScene("Test");
};

TEST_F(CheckedTest, ValidationReportsEachMisconfigurationOnceAndChangesNothing) {
    // The expected lines are built from these helpers and compared character for character, so a
    // change of wording in the checks has to be repeated here.
    const std::string at = " in Checked on object Probe";
    auto negative = [&](const std::string& field, const std::string& value) {
        return field + " is " + value + at +
               ". It can't be < 0. You should set it to something >= 0 in the Inspector";
    };
    auto emptyText = [&](const std::string& field) {
        return field + " is empty" + at + ". You should set some text for it in the Inspector";
    };
    auto emptyArray = [&](const std::string& field) {
        return field + " array empty" + at + ". Make sure you have filled the array in Inspector";
    };
    auto nullElement = [&](const std::string& field) {
        return "A null element found in array " + field + at +
               ". Make sure you set up the links to all array elemens in Inspector";
    };
    // Stays outside the scene and is owned by the test to its end, so `live` remains valid through
    // all the cases.
    auto part = std::make_unique<SceneNode>("Part"); // a live reference for the arrays
    Ref<SceneNode> live(part.get());
    auto gone = std::make_unique<SceneNode>("Gone");
    // Taken while the node exists and kept after it is freed, which gives a reference that was set
    // once but no longer leads anywhere. Validation must treat it like one that was never set.
    Ref<SceneNode> destroyed(gone.get());
    gone.reset();

    // `spoil` changes a well set up object, and `expected` holds the complete error log in order,
    // so an extra line fails the case too.
    struct Case {
        const char* what;
        std::function<void(Checked&)> spoil;
        std::vector<std::string> expected;
    };
    // Neither NaN nor negative zero compares as less than 0, so both pass.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Numbers are printed as the field's own type would show them: the float -0.1 gives "-0.1" and
    // not the longer digits it has as a double. A double of -1000000 stays in plain digits, and
    // -1e20 switches to an exponent.
    const std::vector<Case> cases = {
        {"well set up", [](Checked&) {}, {}},
        {"negative int", [](Checked& c) { c.count = -1; }, {negative("count", "-1")}},
        {"negative allowed", [](Checked& c) { c.offset = -7; }, {}},
        {"zero, with or without CanBeZero", [](Checked& c) { c.count = 0, c.spacing = 0; }, {}},
        {"negative zero and NaN", [=](Checked& c) { c.ratio = -0.0f, c.weight = double(nan); }, {}},
        {"negative float", [](Checked& c) { c.ratio = -2.5f; }, {negative("ratio", "-2.5")}},
        {"float in its own precision", [](Checked& c) { c.ratio = -0.1f; }, {negative("ratio", "-0.1")}},
        {"large double in plain digits",
         [](Checked& c) { c.weight = -1000000; },
         {negative("weight", "-1000000")}},
        {"huge double in exponent form",
         [](Checked& c) { c.weight = -1e20; },
         {negative("weight", "-1e+20")}},
        {"enum stored as a negative int", [](Checked& c) { c.mood = Mood::Sad; }, {negative("mood", "-1")}},
        {"bool and int64 are not validated", [](Checked& c) { c.flag = true, c.bigNumber = -5; }, {}},
        {"empty text", [](Checked& c) { c.title.clear(); }, {emptyText("title")}},
        {"blank text passes", [](Checked& c) { c.title = "   "; }, {}},
        {"empty text allowed", [](Checked& c) { c.note.clear(); }, {}},
        {"empty array: one line, no null check", [](Checked& c) { c.parts.clear(); }, {emptyArray("parts")}},
        {"empty array allowed", [](Checked& c) { c.extras.clear(); }, {}},
        {"two missing of three: one line",
         [=](Checked& c) {
             // One live element and two gaps: the null check reports the array once, not once per
             // gap.
             c.parts = {live, {}, {}};
         },
         {nullElement("parts")}},
        {"destroyed element counts as missing",
         [=](Checked& c) { c.parts = {destroyed}; },
         {nullElement("parts")}},
        {"missing elements allowed",
         [](Checked& c) {
             c.holes = {{}, {}};
         },
         {}},
        {"CanHaveNullElements does not allow empty",
         [](Checked& c) { c.holes.clear(); },
         {emptyArray("holes")}},
        {"numbers in an array are never missing nor checked",
         [](Checked& c) {
             c.levels = {-3, 0};
         },
         {}},
        {"missing sprite in an array",
         [](Checked& c) { c.pictures.push_back(nullptr); },
         {nullElement("pictures")}},
        {"empty references pass", [](Checked& c) { c.target = {}, c.anchor = {}; }, {}},
        {"hidden, not stored and private fields are skipped",
         [](Checked& c) { c.hiddenCount = -1, c.runtimeCount = -1, c.secretCount = -1; },
         {}},
        {"engine base class field is skipped", [](Checked& c) { c.SetEnabled(false); }, {}},
        {"several findings in field order",
         [](Checked& c) { c.title.clear(), c.count = -3, c.parts.clear(); },
         {negative("count", "-3"), emptyText("title"), emptyArray("parts")}},
    };

    for (auto& tc : cases) {
        SCOPED_TRACE(tc.what);
        // A new node for every case, because an object that has been initialised is not validated
        // again. The name must match the one in `at`.
        auto node = std::make_unique<SceneNode>("Probe");
        auto* c = node->AddComponent<Checked>();
        // Filled before `spoil` runs, so a case can still empty or replace them.
        c->parts = {live};
        c->extras = {live};
        c->holes = {live};
        tc.spoil(*c);
        // Copied after spoiling and before the wake, to show below that validation reports values
        // but does not repair them.
        int32_t count = c->count;
        std::string title = c->title;
        size_t parts = c->parts.size();

        // Capturing starts just before the wake, so nothing logged during the set-up is counted.
        LogCapture log;
        Wake(std::move(node));
        // `c` is still valid here: the scene took over the node, and the component with it.
        EXPECT_EQ(log.Errors(), tc.expected);
        EXPECT_EQ(c->awakeCount, 1) << "OnAwake runs whatever was found";
        EXPECT_TRUE(c->IsInitialized());
        EXPECT_EQ(c->count, count);
        EXPECT_EQ(c->title, title);
        EXPECT_EQ(c->parts.size(), parts);
    }
}

TEST_F(CheckedTest, AutoLinkFillsRequiredFieldsAndLeavesOthersAlone) {
    auto node = std::make_unique<SceneNode>("Host");
    // Added before the plain Companion on purpose: a single field takes the first match in the
    // order of adding, so it must end up with this one.
    auto* first = node->AddComponent<SpecialCompanion>(); // a subclass serves the required type
    auto* second = node->AddComponent<Companion>();
    node->AddComponent<Stranger>();
    auto* linker = node->AddComponent<Linker>();
    auto elsewhere = std::make_unique<SceneNode>("Elsewhere");
    // Points to a component on another node, so a link made by mistake would visibly replace it.
    Ref<SpecialCompanion> preset(elsewhere->AddComponent<SpecialCompanion>());
    linker->special = preset;

    LogCapture log;
    Wake(std::move(node));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(linker->companion.Get(), first);
    EXPECT_EQ(linker->baseCompanion.Get(), first)
        << "the walk up the class chain links the base's private field";
    ASSERT_EQ(linker->companions.size(), 2u);
    EXPECT_EQ(linker->companions[0].Get(), first);
    EXPECT_EQ(linker->companions[1].Get(), second);
    // Compares the reference itself, which shows that the field was not written at all.
    EXPECT_TRUE(linker->special.SameHandle(preset)) << "only exact required types are linked";
    // The node does have a Stranger, so the field is empty because nobody requires the type and
    // not because there was nothing to find.
    EXPECT_FALSE(linker->stranger) << "a field whose type is not required stays as it was";
}

TEST_F(CheckedTest, MissingRequiredComponentEmptiesTheFieldsWithOneLineEach) {
    auto node = std::make_unique<SceneNode>("Host");
    auto* linker = node->AddComponent<Linker>();
    auto keep = std::make_unique<SceneNode>("Elsewhere");
    // Both fields are filled with a component from another node first. A failed link must clear
    // them, so that no old value passes for a linked one.
    linker->companion = keep->AddComponent<Companion>();
    linker->companions = {linker->companion};

    LogCapture log;
    Wake(std::move(node));
    const std::string line =
        "Component Companion is required by Linker on object Host but the component is missing";
    // companion, companions, then baseCompanion one level up; the broadcast that
    // reaches the behaviour itself does not link (and report) a second time.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{line, line, line}));
    EXPECT_FALSE(linker->companion);
    EXPECT_TRUE(linker->companions.empty());
    EXPECT_FALSE(linker->baseCompanion);
}

TEST_F(CheckedTest, LinkingRepeatsOnLaterCallsButValidationDoesNot) {
    auto node = std::make_unique<SceneNode>("Host");
    node->AddComponent<Companion>();
    auto* linker = node->AddComponent<Linker>();
    SceneNode* host = Wake(std::move(node));
    // Added to a node that is already awake, so the links made at the wake cannot include it.
    auto* added = host->AddComponent<Companion>();

    // The array had one entry after the wake. This direct call searches the node again and picks
    // up the second.
    linker->InitCheckedBehaviour();
    ASSERT_EQ(linker->companions.size(), 2u);
    EXPECT_EQ(linker->companions[1].Get(), added);
}

TEST_F(CheckedTest, RequiredComponentLookupsReportWhatIsMissing) {
    auto node = std::make_unique<SceneNode>("Host");
    auto* special = node->AddComponent<SpecialCompanion>();
    auto* peer = node->AddComponent<Peer>();
    Wake(std::move(node));

    LogCapture log;
    // A lookup by the base type accepts the subclass, as linking does.
    EXPECT_EQ(peer->GetRequiredComponent<Companion>(), special);
    EXPECT_EQ(peer->GetRequiredComponents(Companion::StaticType()).size(), 1u);
    EXPECT_TRUE(log.Errors().empty());
    // Peer declares no requirement. The lookup itself makes the type required, and the line names
    // the class that asked.
    EXPECT_EQ(peer->GetRequiredComponent<Stranger>(), nullptr);
    EXPECT_TRUE(peer->GetRequiredComponents<Stranger>().empty());
    const std::string line =
        "Component Stranger is required by Peer on object Host but the component is missing";
    // Two failed lookups, the single one and the list, leave one line each.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{line, line}));
}

TEST_F(CheckedTest, ReferencesAreInitialisedOnceEvenInACycle) {
    // b and the array elements live outside any scene, so only references reach them.
    auto outside = std::make_unique<SceneNode>("Outside");
    // The references form this graph: A and B point to each other, and A also leads to C through
    // its array and to D through its private field.
    auto* b = outside->CreateChild("B")->AddComponent<Peer>();
    auto* c = outside->CreateChild("C")->AddComponent<Peer>();
    auto* d = outside->CreateChild("D")->AddComponent<Peer>();
    auto node = std::make_unique<SceneNode>("A");
    auto* a = node->AddComponent<Peer>();
    // A negative count makes every initialisation leave exactly one line, so a second visit to the
    // same object would show up in the log.
    a->count = b->count = c->count = d->count = -1;
    a->other = b;
    b->other = a;
    // The gap comes first, to show that it is passed over without a line and does not stop the
    // walk before C.
    a->others = {{}, c};
    a->secret = d; // its own private fields are followed too

    LogCapture log;
    Wake(std::move(node));
    auto line = [](const char* name) {
        return std::string("count is -1 in Peer on object ") + name +
               ". It can't be < 0. You should set it to something >= 0 in the Inspector";
    };
    // The order follows the described fields of A: its own finding, then `other`, `others` and
    // `secret`. B's way back to A adds nothing, because A has already been initialised.
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{line("A"), line("B"), line("C"), line("D")}));
    EXPECT_TRUE(b->IsInitialized() && c->IsInitialized() && d->IsInitialized());
    EXPECT_EQ(journal, std::vector<std::string>{"A:OnAwake"})
        << "OnAwake comes only from a behaviour's own wake";
}

TEST_F(CheckedTest, InheritedPrivateReferencesAreNotFollowed) {
    auto outside = std::make_unique<SceneNode>("Outside");
    auto* hidden = outside->AddComponent<Peer>();
    auto node = std::make_unique<SceneNode>("Late");
    auto* late = node->AddComponent<LateAdded>();
    late->secret = hidden;
    // Called directly because the wake of a LateAdded would skip the checks and prove nothing
    // about references.
    late->InitCheckedBehaviour();
    EXPECT_FALSE(hidden->IsInitialized()) << "Peer::secret is private to Peer, which LateAdded does not see";
}

TEST_F(CheckedTest, NodesBeneathAreCheckedBeforeTheParentsOnAwake) {
    // Log lines go into the same journal as the wake notes, so their order can be compared. The
    // text is cut at its first full stop, which leaves "count is -1 in Peer on object Child".
    int sink = Log::AddSink(
        [](const LogEntry& e) { journal.push_back("log: " + e.text.substr(0, e.text.find('.'))); });
    auto root = std::make_unique<SceneNode>("Parent");
    root->AddComponent<Peer>();
    SceneNode* child = root->CreateChild("Child");
    child->AddComponent<Peer>()->count = -1;
    SceneNode* own = root->CreateChild("OwnWake");
    auto* ownWake = own->AddComponent<SelfWaking>();
    ownWake->count = -2;
    SceneNode* hidden = root->CreateChild("Hidden");
    // Switched off before the tree wakes, so neither the broadcast nor the wake itself touches
    // this node yet.
    hidden->SetActive(false);
    auto* inactive = hidden->AddComponent<Peer>();
    inactive->count = -3;

    Wake(std::move(root));
    // The Parent's wake first checks the whole active tree beneath it and then calls its own
    // OnAwake; the children wake afterwards. Child is not reported again at its own wake, since it
    // is already initialised.
    EXPECT_EQ(journal, (std::vector<std::string>{
                           "log: count is -1 in Peer on object Child",
                           "log: count is -2 in SelfWaking on object OwnWake",
                           "Parent:OnAwake",
                           "Child:OnAwake",
                           "OwnWake:own Awake",
                       }));
    EXPECT_TRUE(ownWake->IsInitialized())
        << "a behaviour with its own wake is checked when the broadcast reaches it";
    EXPECT_FALSE(inactive->IsInitialized()) << "the broadcast reaches active nodes only";

    journal.clear();
    // Activation wakes the node for the first time, so its check and its OnAwake follow now, in
    // that order.
    hidden->SetActive(true);
    EXPECT_EQ(journal,
              (std::vector<std::string>{"log: count is -3 in Peer on object Hidden", "Hidden:OnAwake"}));
    // The sink writes to a global journal and would go on doing so in later tests if it stayed.
    Log::RemoveSink(sink);
}

TEST_F(CheckedTest, OwnWakeReplacesTheCheckedWake) {
    auto node = std::make_unique<SceneNode>("Alone");
    auto* self = node->AddComponent<SelfWaking>();
    self->count = -1;
    LogCapture log;
    Wake(std::move(node));
    // Looks at entries of all levels, so an information line would fail here as well.
    EXPECT_TRUE(log.Entries().empty());
    // Nothing stands above this node to broadcast the checks to it, unlike OwnWake in the test
    // before.
    EXPECT_FALSE(self->IsInitialized());
    EXPECT_EQ(journal, std::vector<std::string>{"Alone:own Awake"});
}

TEST_F(CheckedTest, ClassesThatCanBeAddedAtRunTimeSkipTheChecksAtWake) {
    auto node = std::make_unique<SceneNode>("Late");
    auto* late = node->AddComponent<LateAdded>();
    // Would be reported by a normal wake, so the empty error log shows that the validation did not
    // run.
    late->count = -1;
    LogCapture log;
    Wake(std::move(node));
    EXPECT_TRUE(log.Errors().empty());
    EXPECT_EQ(log.Texts(LogLevel::Info),
              std::vector<std::string>{
                  "Component LateAdded can be added at run time, so its wake skips InitCheckedBehaviour"});
    EXPECT_FALSE(late->IsInitialized());
    EXPECT_EQ(journal, std::vector<std::string>{"Late:OnAwake"});
}

TEST_F(CheckedTest, ACloneIsCheckedAgainWhenItWakes) {
    auto templ = std::make_unique<SceneNode>("Template");
    auto* original = templ->AddComponent<Peer>();
    original->count = -1;
    // Done before the capture starts: the original's own error line is not counted, and it is
    // marked as initialised when it is cloned.
    original->InitCheckedBehaviour();

    LogCapture log;
    SceneNode* clone = world.Instantiate(*templ);
    EXPECT_TRUE(clone->GetComponent<Peer>()->IsInitialized());
    // The one line belongs to the clone, so the mark of the original was not carried over; with
    // it, the clone would have been skipped and the log left empty.
    EXPECT_EQ(log.Errors().size(), 1u);
}

} // namespace
