/*
 * Gives scene tests a set of small component classes and a gtest fixture to run them in. The
 * fixture registers the classes, points the content folder at the test files and empties the
 * template and resource caches and the journal. Each probe then writes the calls it receives to
 * that one journal, so a test can compare what ran, and in which order, with an expected list.
 */
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Behaviour.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/World.h"
#include "platform/scene/Resources.h"
#include "platform/scene/SceneManager.h"
#include "platform/scene/TemplateLibrary.h"

namespace scenetest {

using namespace eng;

enum class Group : int32_t { Hair, Dress, Shoes };

// What the probes were asked to do, in order.
inline std::vector<std::string>& Journal() {
    // A static inside an inline function is one object for the whole program, so every source file
    // that includes this header writes to and reads from the same list.
    static std::vector<std::string> journal;
    return journal;
}

// A behaviour with a field of every kind and a method per argument kind.
class Probe : public Behaviour {
    ENG_CLASS(Probe)
  public:
    static void Describe(ClassBuilder<Probe>& c) {
        c.base<Behaviour>();
        c.field("count", &Probe::count);
        c.field("group", &Probe::group);
        c.field("speed", &Probe::speed);
        c.field("precise", &Probe::precise);
        c.field("flag", &Probe::flag);
        c.field("big", &Probe::big);
        c.field("label", &Probe::label);
        c.field("offset", &Probe::offset);
        c.field("anchor", &Probe::anchor);
        c.field("tint", &Probe::tint);
        c.field("icon", &Probe::icon);
        c.field("title", &Probe::title);
        c.field("target", &Probe::target);
        c.field("partner", &Probe::partner);
        c.field("items", &Probe::items);
        c.field("numbers", &Probe::numbers);
        c.field("onTap", &Probe::onTap);
        // Registered like the others but marked as not serialized, which gives tests a field that
        // the class knows by name and scene data should leave alone.
        c.field("runtime", &Probe::runtime).nonSerialized();
        c.method("Hit", &Probe::Hit);
        c.method("Ping", &Probe::Ping);
        c.method("Grab", &Probe::Grab);
        c.method("SetSpeed", &Probe::SetSpeed);
    }

    // The non-zero start value makes a field that was never written distinguishable from one that
    // was set to 0.
    int32_t count = 7;
    Group group = Group::Hair;
    float speed = 1;
    double precise = 0;
    bool flag = false;
    int64_t big = 0;
    std::string label = "default";
    Vec2 offset;
    Vec3 anchor;
    Color tint;
    SpriteRef icon;
    LocalizedString title;
    Ref<SceneNode> target;
    Ref<Probe> partner;
    std::vector<Ref<Probe>> items;
    std::vector<int32_t> numbers;
    SceneEvent onTap;
    int runtime = 0;

    void Hit(int32_t n) { Journal().push_back("Hit " + std::to_string(n) + " on " + Node()->GetName()); }
    void Ping() { Journal().push_back("Ping on " + Node()->GetName()); }
    // A null argument is written as "null" instead of being followed, so a call whose reference
    // did not resolve still leaves an entry.
    void Grab(Probe* p) {
        Journal().push_back("Grab " + (p ? p->Node()->GetName() : "null") + " on " + Node()->GetName());
    }
    void SetSpeed(float s) {
        // The fraction is cut off, so 2.75 is written as "SetSpeed 2" and not with six decimals.
        Journal().push_back("SetSpeed " + std::to_string(int(s)) + " on " + Node()->GetName());
    }

  protected:
    // Waking goes to the same journal as the calls, so a test can see whether a probe woke before
    // it was called.
    void Awake() override { Journal().push_back("Awake " + Node()->GetName()); }
};

class Marker : public Component {
    ENG_CLASS(Marker)
  public:
    static void Describe(ClassBuilder<Marker>& c) {
        c.base<Component>();
        c.field("note", &Marker::note);
    }
    std::string note;
};

// Registered, but there is nothing to build.
class AbstractPart : public Component {
    ENG_CLASS(AbstractPart)
  public:
    static void Describe(ClassBuilder<AbstractPart>& c) { c.base<Component>(); }
    // Being pure virtual, this makes the class impossible to instantiate although the registry
    // knows it by name.
    virtual void Shape() = 0;
};

// SetUp calls this for every test, so within one process the same classes may be registered many
// times over.
inline void RegisterTestClasses() {
    RegisterCoreClasses();
    // The numbers repeat the values of the enumerators, Hair 0 to Shoes 2, and have to be changed
    // together with the enum.
    ClassRegistry::RegisterEnum<Group>("Group", {{"Hair", 0}, {"Dress", 1}, {"Shoes", 2}});
    ClassRegistry::Register<Probe>();
    ClassRegistry::Register<Marker>();
    ClassRegistry::Register<AbstractPart>();
}

inline std::string FixtureContent() {
    // The two parts are joined at compile time, so the macro has to expand to a string literal.
    return TEST_FIXTURES_DIR "/scene/content";
}

// Points the content folder at the fixtures and leaves no cached template or sprite behind.
class ContentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterTestClasses();
        // Read before the next line replaces it, so that TearDown can put it back.
        previousFolder = Resources::ContentFolder();
        Resources::SetContentFolder(FixtureContent());
        Resources::SetTextureLoader({});
        TemplateLibrary::Clear();
        Resources::Clear();
        Journal().clear();
    }
    void TearDown() override {
        // Cancelled ahead of the clearing below, so that no scene operation still pending runs on
        // into the next test.
        SceneManager::CancelAll();
        TemplateLibrary::Clear();
        Resources::Clear();
        Resources::SetContentFolder(previousFolder);
    }
    std::string previousFolder;
};

} // namespace scenetest
