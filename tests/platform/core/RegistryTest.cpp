/*
 * Registers a small class pair and an enum, then uses them purely through their descriptions:
 * listing fields, creating by name, reading and linking values, and calling methods. Derived
 * builds on Base, so the tests can see which fields, markers and requirements are inherited. Calls
 * by name return a status and a message instead of throwing, and SceneEvent relies on such calls
 * for its bindings, logging the ones that fail.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/core/SceneEvent.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

// The values have a gap, so reading 7 for Pear tells the stored value apart from its position,
// which would be 1.
enum class Fruit : int32_t { Apple = 0, Pear = 7 };
struct Tasty {};
struct Special {};

class Base : public Behaviour {
    ENG_CLASS(Base)
  public:
    static void Describe(ClassBuilder<Base>& c) {
        c.base<Behaviour>();
        c.field("count", &Base::count).mark<Tasty>();
        // Registered although the member is private, so it appears in the field table but is
        // reported as not public.
        c.privateField("secret", &Base::secret).hiddenInEditor();
        c.requireComponents<Base>();
        c.mark<Special>();
        c.method("SetCount", &Base::SetCount);
    }
    int32_t count = 0;
    void SetCount(int32_t v) { count = v; }

  private:
    std::string secret;
};

class Derived : public Base {
    ENG_CLASS(Derived)
  public:
    static void Describe(ClassBuilder<Derived>& c) {
        c.base<Base>();
        c.field("fruit", &Derived::fruit);
        c.field("friends", &Derived::friends);
        c.field("speed", &Derived::speed);
        c.method("Greet", &Derived::Greet);
        c.method("Take", &Derived::Take);
        c.method("Fail", &Derived::Fail);
    }
    Fruit fruit = Fruit::Apple;
    std::vector<Ref<Base>> friends;
    float speed = 0;
    // This and taken are left out of Describe; they merely record what the called methods
    // received.
    std::string greeted;
    SceneNode* taken = nullptr;
    void Greet(const std::string& who) { greeted = who; }
    void Take(SceneNode* n) { taken = n; }
    // Throws so that a test can see how a call by name reports an exception.
    void Fail() { throw std::runtime_error("Splitting error"); }
};

class RegistryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        RegisterCoreClasses();
        ClassRegistry::RegisterEnum<Fruit>("Fruit", {{"Apple", 0}, {"Pear", 7}});
        ClassRegistry::Register<Base>();
        ClassRegistry::Register<Derived>();
    }
    World world;
};

TEST_F(RegistryTest, FieldTablesCarryDeclaringClassKindsAndMarkers) {
    const TypeInfo* d = ClassRegistry::Find("Derived");
    ASSERT_NE(d, nullptr);
    std::vector<std::string> names;
    for (auto* f : d->AllFields())
        names.push_back(f->declaringType->Name() + "." + f->name + ":" + f->type->Describe());
    EXPECT_EQ(names, (std::vector<std::string>{"Behaviour.enabled:bool", "Base.count:int", "Base.secret:text",
                                               "Derived.fruit:enum Fruit", "Derived.friends:array of Base",
                                               "Derived.speed:float"}));
    EXPECT_TRUE(d->FindField("count")->HasMarker<Tasty>());
    EXPECT_FALSE(d->FindField("secret")->isPublic);
    EXPECT_TRUE(d->FindField("secret")->hiddenInEditor);
    EXPECT_TRUE(d->HasClassMarker<Special>()) << "class markers are inherited";
    ASSERT_EQ(d->AllRequirements().size(), 1u) << "required components are inherited";
    EXPECT_EQ(d->AllRequirements()[0][0], &Base::StaticType());
    EXPECT_EQ(*d->FindField("fruit")->type->Enum()->NameOf(7), "Pear");
}

TEST_F(RegistryTest, CreatesByNameAndReadsAndLinksFieldsByDescription) {
    SceneNode* n = world.ActiveScene().CreateNode("n");
    // Creation through a description returns a general pointer. The cast is sound because the
    // description looked up is the one of Derived.
    auto* obj = static_cast<Derived*>(n->AddComponent(*ClassRegistry::Find("Derived")));
    ASSERT_NE(obj, nullptr);
    EXPECT_EQ(obj->Node(), n);
    obj->count = -3;
    obj->fruit = Fruit::Pear;
    const TypeInfo& t = obj->GetTypeInfo();
    EXPECT_EQ(t.FindField("count")->GetNumber(*obj), -3);
    EXPECT_EQ(t.FindField("fruit")->GetNumber(*obj), 7);
    auto* other = n->AddComponent<Base>();
    // The null in the middle keeps its place as an empty handle, so the array has three entries
    // and obj stays at index 2.
    t.FindField("friends")->SetObjectArray(*obj, {other, nullptr, obj});
    ASSERT_EQ(obj->friends.size(), 3u);
    EXPECT_EQ(obj->friends[0].Get(), other);
    EXPECT_FALSE(obj->friends[1]);
    EXPECT_EQ(t.FindField("friends")->GetArrayObject(*obj, 2), obj);
}

TEST_F(RegistryTest, CallsByNameReportWhyTheyFail) {
    SceneNode* n = world.ActiveScene().CreateNode("n");
    auto* obj = n->AddComponent<Derived>();
    struct Case {
        Object* target;
        std::string method;
        MethodArg arg;
        CallStatus status;
        std::string message;
    };
    // Arguments are checked by kind and not converted: the text "4" is refused where an integer is
    // wanted, and a component is refused where a node is wanted. With a null target the message
    // has no class name, as there is no object to ask for its type.
    const std::vector<Case> cases = {
        {obj, "SetCount", MethodArg::Int(4), CallStatus::Ok, ""},
        {obj, "Greet", MethodArg::Text("Anna"), CallStatus::Ok, ""},
        {obj, "Take", MethodArg::ObjectRef(n, ArgKind::Node), CallStatus::Ok, ""},
        {obj, "Nope", {}, CallStatus::NoSuchMethod, "Derived has no method Nope"},
        {nullptr, "Greet", {}, CallStatus::NoInstance, "Cannot call Greet: the target no longer exists"},
        {obj, "SetCount", MethodArg::Text("4"), CallStatus::WrongArgument,
         "Derived.SetCount takes an integer, not a text"},
        {obj, "Take", MethodArg::ObjectRef(obj, ArgKind::Component), CallStatus::WrongArgument,
         "Derived.Take takes a node, not a component"},
        {obj, "Fail", {}, CallStatus::Failed, "Splitting error (in Derived.Fail)"},
    };
    for (auto& c : cases) {
        // An exception thrown by the method comes back as the status Failed, with class and method
        // added to its text.
        CallResult r = TypeInfo::Call(c.target, c.method, c.arg);
        EXPECT_EQ(r.status, c.status) << c.method;
        EXPECT_EQ(r.message, c.message) << c.method;
    }
    EXPECT_EQ(obj->count, 4);
    EXPECT_EQ(obj->greeted, "Anna");
    // Still n, because the refused call with a component never reached Take.
    EXPECT_EQ(obj->taken, n);
}

TEST_F(RegistryTest, SceneEventRunsBindingsThenListenersAndLogsFailures) {
    LogCapture log;
    SceneNode* n = world.ActiveScene().CreateNode("n");
    auto* obj = n->AddComponent<Derived>();
    SceneEvent ev;
    ev.bindings.push_back({Ref<Object>(obj), "SetCount", MethodArg::Int(9)});
    // Placed between the good binding and the listener to show that a failing binding is logged
    // and does not stop the rest.
    ev.bindings.push_back({Ref<Object>(obj), "Missing", {}});
    int heard = 0;
    int id = ev.AddListener([&] { heard = obj->count; });
    ev.Invoke();
    // The listener copies count, so 9 proves that the bindings had already run when it was called.
    EXPECT_EQ(heard, 9);
    EXPECT_EQ(log.Errors(), (std::vector<std::string>{"Derived has no method Missing"}));
    // Cleared and invoked again, heard stays 0 because the id given by AddListener removed exactly
    // that listener; the bindings remain.
    ev.RemoveListener(id);
    heard = 0;
    ev.Invoke();
    EXPECT_EQ(heard, 0);
}

} // namespace
