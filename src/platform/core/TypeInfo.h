/*
 * Describes classes to code that knows them only by name, so that fields can be read and written
 * and methods called without the C++ type. ClassRegistry::Register runs a class's static Describe
 * with a ClassBuilder, which fills the class's TypeInfo with entries made from member pointers.
 * Each entry erases the C++ type: a field keeps a function giving its address and a shared
 * ValueType, a method keeps a wrapper that unpacks a MethodArg. Later, TypeInfo::Call checks an
 * argument against the entry before running the wrapper. The tables are filled once per class and
 * are then only read by the code here.
 */
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Sprite.h"

namespace eng {

class Component;
class SceneNode;
class SceneEvent;
class TypeInfo;

// The order carries no meaning in this code, but a new kind needs a case in FieldKindName and a
// branch in MakeValueType, or it is reported as "other" and never assigned to a field.
enum class FieldKind {
    Int32,
    Enum,
    Float,
    Double,
    Bool,
    Int64,
    Text,
    Vec2,
    Vec3,
    Color,
    Sprite,
    Node,
    Component,
    Array,
    Event,
    LocalizedString,
    Other
};
const char* FieldKindName(FieldKind kind);

// A term of the localisation tables; its text is the current language's.
struct LocalizedString {
    std::string term;
    bool operator==(const LocalizedString&) const = default;
};

struct EnumInfo {
    std::string name;
    // Pairs of name and value, searched from the front; values need not be consecutive.
    std::vector<std::pair<std::string, int32_t>> values;
    const std::string* NameOf(int32_t value) const;
    const int32_t* ValueOf(const std::string& name) const;
};

// How a value of one C++ type is read, written and converted, erased to plain functions.
struct ValueType {
    // The kind tells which of the pointers below are set. Those that do not apply stay null, so
    // test them or the kind before calling.
    FieldKind kind = FieldKind::Other;
    const TypeInfo* refType = nullptr; // Node and Component: the type referred to
    // Set for enums only. It is the key for FindEnum, not the EnumInfo itself.
    const std::type_info* enumType = nullptr;
    const EnumInfo* Enum() const; // looked up when used, so enums may be registered after classes
    Object* (*getRef)(const void*) = nullptr;
    void (*setRef)(void*, Object*) = nullptr;
    // Describes one item of the array; for a vector of vectors it is itself an Array with an
    // element of its own.
    const ValueType* element = nullptr; // Array
    size_t (*arraySize)(const void*) = nullptr;
    void (*arrayResize)(void*, size_t) = nullptr;
    // Index must be below arraySize. The address is lost when the vector is resized, so fetch it
    // again after arrayResize.
    void* (*arrayAt)(void*, size_t) = nullptr;
    // Both pointers must lead to values of the same C++ type that this ValueType was made for.
    // Null when that type cannot be copy-assigned.
    void (*copy)(const void* src, void* dst) = nullptr; // plain assignment
    std::string Describe() const;                       // "int", "array of EquippableItem", ...
};

struct FieldInfo {
    std::string name;
    // The class whose Describe listed the field, which may be a base of the object's class.
    const TypeInfo* declaringType = nullptr;
    bool isPublic = true;
    const ValueType* type = nullptr;
    // Compared by exact type: a marker derived from another does not count as that other one.
    std::vector<std::type_index> markers;
    bool hiddenInEditor = false; // not shown to content authors, never validated
    bool nonSerialized = false;  // not stored with the scene: not loaded, not validated
    // Casts the object to the declaring class without a check, so the object must be of that class
    // or derived from it. Passing another object is undefined behaviour.
    std::function<void*(Object&)> address;

    FieldKind Kind() const { return type->kind; }
    template <class M> bool HasMarker() const { return HasMarker(std::type_index(typeid(M))); }
    bool HasMarker(std::type_index marker) const;
    void* Address(Object& o) const { return address(o); }
    const void* Address(const Object& o) const { return address(const_cast<Object&>(o)); }

    // Typed reads used by checks and tools; each returns the neutral value for other kinds.
    double GetNumber(const Object& o) const;
    std::string GetText(const Object& o) const;
    Object* GetObject(const Object& o) const;
    size_t ArraySize(const Object& o) const;
    Object* GetArrayObject(const Object& o, size_t i) const;
    // Writes used by component linking.
    void SetObject(Object& o, Object* value) const;
    void SetObjectArray(Object& o, const std::vector<Object*>& values) const;
};

enum class ArgKind { None, Int, Float, Bool, Text, Node, Component };

// The argument of a call by name (a button binding, a broadcast).
struct MethodArg {
    // Decides which one of the values below counts; the others keep their defaults.
    ArgKind kind = ArgKind::None;
    int32_t intValue = 0;
    float floatValue = 0;
    bool boolValue = false;
    std::string text;
    Ref<Object> object;

    static MethodArg None() { return {}; }
    static MethodArg Int(int32_t v) {
        MethodArg a;
        a.kind = ArgKind::Int;
        a.intValue = v;
        return a;
    }
    static MethodArg Float(float v) {
        MethodArg a;
        a.kind = ArgKind::Float;
        a.floatValue = v;
        return a;
    }
    static MethodArg Bool(bool v) {
        MethodArg a;
        a.kind = ArgKind::Bool;
        a.boolValue = v;
        return a;
    }
    static MethodArg Text(std::string v) {
        MethodArg a;
        a.kind = ArgKind::Text;
        a.text = std::move(v);
        return a;
    }
    // The kind is taken as given and not compared with the object. The receiving method checks the
    // object's real type instead.
    static MethodArg ObjectRef(Object* o, ArgKind k) {
        MethodArg a;
        a.kind = k;
        a.object = Ref<Object>(o);
        return a;
    }
};

enum class CallStatus { Ok, NoInstance, NoSuchMethod, WrongArgument, Failed };

// A default-made result means success, which is why Call ends with an empty one.
struct CallResult {
    CallStatus status = CallStatus::Ok;
    std::string message;
    bool Ok() const { return status == CallStatus::Ok; }
};

struct MethodInfo {
    std::string name;
    const TypeInfo* declaringType = nullptr;
    ArgKind argKind = ArgKind::None;
    const TypeInfo* argType = nullptr; // for Component arguments
    // Expects an argument that has already been checked, as Call does. Called directly with an
    // unsuitable one, the method would get a default value such as 0.
    std::function<void(Object&, const MethodArg&)> invoke;
};

// One table per registered class: fields, methods, required companions, markers.
class TypeInfo {
  public:
    explicit TypeInfo(std::string name) : name(std::move(name)) {}
    TypeInfo(const TypeInfo&) = delete;

    const std::string& Name() const { return name; }
    const TypeInfo* Base() const { return base; }
    bool IsA(const TypeInfo& other) const;
    // False while Describe is still filling the tables; set at the end of Register.
    bool IsRegistered() const { return registered; }
    bool IsComponent() const;
    bool CanCreate() const { return factory != nullptr; }
    // Makes a new object with plain new; nothing here keeps or deletes it, so that is up to the
    // caller. Null for types without a factory, such as abstract components.
    Component* Create() const { return factory ? factory() : nullptr; }

    // Own fields only, in declaration order.
    const std::vector<FieldInfo>& OwnFields() const { return fields; }
    // Base class fields first, then each subclass's, as they were declared.
    std::vector<const FieldInfo*> AllFields() const;
    const FieldInfo* FindField(const std::string& fieldName) const;

    const MethodInfo* FindMethod(const std::string& methodName) const; // searches base classes too
    // Calls a registered method; a null instance, an unknown name or a mismatched
    // argument give a result that says so instead of crashing.
    static CallResult Call(Object* instance, const std::string& methodName, const MethodArg& arg = {});

    // Each entry names up to three component types required on the same node.
    const std::vector<std::array<const TypeInfo*, 3>>& OwnRequirements() const { return requirements; }
    std::vector<std::array<const TypeInfo*, 3>> AllRequirements() const;

    template <class M> bool HasClassMarker() const { return HasClassMarker(std::type_index(typeid(M))); }
    bool HasClassMarker(std::type_index marker) const; // own or inherited

  private:
    template <class T> friend class ClassBuilder;
    friend class ClassRegistry;
    std::string name;
    const TypeInfo* base = nullptr;
    bool registered = false;
    // Stays null unless the class derives from Component, is not abstract and has a default
    // constructor.
    Component* (*factory)() = nullptr;
    std::vector<FieldInfo> fields;
    // Keyed by name alone, so overloads of a method cannot both be kept.
    std::map<std::string, MethodInfo> methods;
    std::vector<std::array<const TypeInfo*, 3>> requirements;
    std::vector<std::type_index> classMarkers;
};

namespace detail {

template <class T> struct IsRef : std::false_type {};
template <class T> struct IsRef<Ref<T>> : std::true_type { using Target = T; };
template <class T> struct IsVector : std::false_type {};
template <class T, class A> struct IsVector<std::vector<T, A>> : std::true_type { using Element = T; };

// Declared ahead because MakeValueType asks it for the element type of a vector, which leads back
// into MakeValueType.
template <class M> const ValueType& ValueTypeOf();

// Picks the kind at compile time by exact type, so a type matching no branch becomes Other. That
// includes integers of other widths, and a 64-bit integer type that is not the one int64_t names
// on the platform.
template <class M> ValueType MakeValueType() {
    ValueType v;
    if constexpr (std::is_same_v<M, int32_t>)
        v.kind = FieldKind::Int32;
    else if constexpr (std::is_enum_v<M>) {
        // FieldInfo::GetNumber reads an enum's memory as an int32_t. An enum based on uint8_t
        // would make it read three bytes past the value, so it is refused at compile time.
        static_assert(sizeof(M) == sizeof(int32_t), "enumerations are stored as 32-bit integers");
        v.kind = FieldKind::Enum;
        v.enumType = &typeid(M);
    } else if constexpr (std::is_same_v<M, float>)
        v.kind = FieldKind::Float;
    else if constexpr (std::is_same_v<M, double>)
        v.kind = FieldKind::Double;
    else if constexpr (std::is_same_v<M, bool>)
        v.kind = FieldKind::Bool;
    else if constexpr (std::is_same_v<M, int64_t>)
        v.kind = FieldKind::Int64;
    else if constexpr (std::is_same_v<M, std::string>)
        v.kind = FieldKind::Text;
    else if constexpr (std::is_same_v<M, Vec2>)
        v.kind = FieldKind::Vec2;
    else if constexpr (std::is_same_v<M, Vec3>)
        v.kind = FieldKind::Vec3;
    else if constexpr (std::is_same_v<M, Color>)
        v.kind = FieldKind::Color;
    else if constexpr (std::is_same_v<M, SpriteRef>)
        v.kind = FieldKind::Sprite;
    else if constexpr (std::is_same_v<M, LocalizedString>)
        v.kind = FieldKind::LocalizedString;
    else if constexpr (std::is_same_v<M, SceneEvent>)
        v.kind = FieldKind::Event;
    else if constexpr (IsRef<M>::value) {
        using T = typename IsRef<M>::Target;
        // Only a reference to exactly SceneNode is a Node; every other target counts as Component,
        // and refType tells which one.
        v.kind = std::is_same_v<T, SceneNode> ? FieldKind::Node : FieldKind::Component;
        v.refType = &T::StaticType();
        v.getRef = [](const void* p) -> Object* { return static_cast<const M*>(p)->Get(); };
        // The IsA test makes the downcast valid. Null or an object of another type stores an empty
        // reference.
        v.setRef = [](void* p, Object* o) {
            *static_cast<M*>(p) = o && o->IsA(T::StaticType()) ? M(static_cast<T*>(o)) : M();
        };
    } else if constexpr (IsVector<M>::value) {
        using E = typename IsVector<M>::Element;
        v.kind = FieldKind::Array;
        v.element = &ValueTypeOf<E>();
        v.arraySize = [](const void* p) { return static_cast<const M*>(p)->size(); };
        v.arrayResize = [](void* p, size_t n) { static_cast<M*>(p)->resize(n); };
        v.arrayAt = [](void* p, size_t i) -> void* { return &(*static_cast<M*>(p))[i]; };
    } else
        v.kind = FieldKind::Other;
    // The condition keeps types that can only be moved usable as fields; their copy stays null.
    if constexpr (std::is_copy_assignable_v<M>)
        v.copy = [](const void* src, void* dst) { *static_cast<M*>(dst) = *static_cast<const M*>(src); };
    return v;
}

// One static object per C++ type, built on first use. Fields of the same type share it, so
// FieldInfo can keep a plain pointer without owning it.
template <class M> const ValueType& ValueTypeOf() {
    static const ValueType type = MakeValueType<M>();
    return type;
}

// Left undefined on purpose for other types: registering a method whose parameter has no
// specialisation below fails to compile.
template <class A> struct ArgTraits;
template <> struct ArgTraits<int32_t> {
    static constexpr ArgKind kind = ArgKind::Int;
    static const TypeInfo* Type() { return nullptr; }
    // On a mismatch returns false and leaves out untouched. On a match the comma expression
    // assigns first and then returns true.
    static bool Convert(const MethodArg& a, int32_t& out) {
        if (a.kind == ArgKind::Int)
            return out = a.intValue, true;
        return false;
    }
};
template <> struct ArgTraits<float> {
    static constexpr ArgKind kind = ArgKind::Float;
    static const TypeInfo* Type() { return nullptr; }
    static bool Convert(const MethodArg& a, float& out) {
        if (a.kind == ArgKind::Float)
            return out = a.floatValue, true;
        // A whole number is accepted for a float parameter. Above 2^24 it may be rounded: 16777217
        // arrives as 16777216.
        if (a.kind == ArgKind::Int)
            return out = float(a.intValue), true;
        return false;
    }
};
template <> struct ArgTraits<bool> {
    static constexpr ArgKind kind = ArgKind::Bool;
    static const TypeInfo* Type() { return nullptr; }
    static bool Convert(const MethodArg& a, bool& out) {
        if (a.kind == ArgKind::Bool)
            return out = a.boolValue, true;
        return false;
    }
};
template <> struct ArgTraits<std::string> {
    static constexpr ArgKind kind = ArgKind::Text;
    static const TypeInfo* Type() { return nullptr; }
    static bool Convert(const MethodArg& a, std::string& out) {
        if (a.kind == ArgKind::Text)
            return out = a.text, true;
        return false;
    }
};
// Node and component arguments arrive as pointers; an empty argument passes null.
template <class T> struct ArgTraits<T*> {
    static constexpr ArgKind kind = std::is_same_v<T, SceneNode> ? ArgKind::Node : ArgKind::Component;
    static const TypeInfo* Type() { return &T::StaticType(); }
    static bool Convert(const MethodArg& a, T*& out) {
        if (a.kind == ArgKind::None)
            return out = nullptr, true;
        if (a.kind != ArgKind::Node && a.kind != ArgKind::Component)
            return false;
        Object* o = a.object.Get();
        if (!o)
            return out = nullptr, true;
        // The cast below is unchecked, so an object of another class has to be turned away here.
        if (!o->IsA(T::StaticType()))
            return false;
        out = static_cast<T*>(o);
        return true;
    }
};

} // namespace detail

// Options of one field entry, chained after ClassBuilder::field.
class FieldBuilder {
  public:
    // Refers to an element of the type's fields vector. Adding another field may move that vector,
    // so finish the options in the same chain and do not keep the builder.
    explicit FieldBuilder(FieldInfo& f) : field(f) {}
    template <class M> FieldBuilder& mark() {
        field.markers.emplace_back(typeid(M));
        return *this;
    }
    FieldBuilder& hiddenInEditor() {
        field.hiddenInEditor = true;
        return *this;
    }
    FieldBuilder& nonSerialized() {
        field.nonSerialized = true;
        return *this;
    }

  private:
    FieldInfo& field;
};

template <class T> class ClassBuilder {
  public:
    explicit ClassBuilder(TypeInfo& t) : type(t) {}

    // Stores only the address of B's TypeInfo, so B may be registered after T; until then B's own
    // fields and methods are not found. Without this call T has no base link, and IsA and
    // inherited lookups stop at T.
    template <class B> ClassBuilder& base() {
        static_assert(std::is_base_of_v<B, T>);
        type.base = &B::StaticType();
        return *this;
    }

    template <class M> FieldBuilder field(const std::string& name, M T::*member) {
        return AddField(name, member, true);
    }
    // Differs from field only in the isPublic flag. The member pointer must be formed where the
    // private member is accessible, such as in T's own Describe.
    template <class M> FieldBuilder privateField(const std::string& name, M T::*member) {
        return AddField(name, member, false);
    }

    void method(const std::string& name, void (T::*fn)()) {
        AddMethod(name, ArgKind::None, nullptr,
                  [fn](Object& o, const MethodArg&) { (static_cast<T&>(o).*fn)(); });
    }
    template <class A> void method(const std::string& name, void (T::*fn)(A)) {
        using D = std::remove_cvref_t<A>;
        using Traits = detail::ArgTraits<D>;
        // D is the parameter type without const and reference, so a method taking const
        // std::string& uses the std::string traits. The value is a local of the wrapper, so a
        // method must not keep a reference to it after returning.
        AddMethod(name, Traits::kind, Traits::Type(), [fn](Object& o, const MethodArg& a) {
            D value{};
            Traits::Convert(a, value);
            (static_cast<T&>(o).*fn)(value);
        });
    }

    // Components that must sit on the same node (up to three per declaration); inherited.
    template <class... Cs> ClassBuilder& requireComponents() {
        // Needing more than three components takes several calls. With two types given, the third
        // slot stays null, so readers must skip null entries.
        static_assert(sizeof...(Cs) >= 1 && sizeof...(Cs) <= 3);
        std::array<const TypeInfo*, 3> req{};
        size_t i = 0;
        ((req[i++] = &Cs::StaticType()), ...);
        type.requirements.push_back(req);
        return *this;
    }

    template <class M> ClassBuilder& mark() {
        type.classMarkers.emplace_back(typeid(M));
        return *this;
    }

  private:
    template <class M> FieldBuilder AddField(const std::string& name, M T::*member, bool isPublic) {
        FieldInfo f;
        f.name = name;
        f.declaringType = &type;
        f.isPublic = isPublic;
        f.type = &detail::ValueTypeOf<M>();
        // Captures the member pointer, not an address, so one entry serves every object of the
        // class.
        f.address = [member](Object& o) -> void* { return &(static_cast<T&>(o).*member); };
        type.fields.push_back(std::move(f));
        return FieldBuilder(type.fields.back());
    }
    void AddMethod(const std::string& name, ArgKind kind, const TypeInfo* argType,
                   std::function<void(Object&, const MethodArg&)> fn) {
        MethodInfo m;
        m.name = name;
        m.declaringType = &type;
        m.argKind = kind;
        m.argType = argType;
        m.invoke = std::move(fn);
        // Assigning by name means that a second method registered under the same name replaces the
        // first.
        type.methods[name] = std::move(m);
    }
    TypeInfo& type;
};

// All registered classes by name. Registration is explicit at start-up.
class ClassRegistry {
  public:
    // Fills T's tables on the first call and does nothing on later ones. Base classes are not
    // registered along with it; each needs its own call.
    template <class T> static void Register() {
        TypeInfo& t = T::StaticType();
        if (t.registered)
            return;
        // The registered flag is set only at the end, so if Describe throws, a later call starts
        // over; clearing prevents doubled entries.
        t.fields.clear();
        t.methods.clear();
        t.requirements.clear();
        t.classMarkers.clear();
        ClassBuilder<T> builder(t);
        // Describe is optional. A class without one that accepts this builder is registered with
        // empty tables and no base.
        if constexpr (requires { T::Describe(builder); })
            T::Describe(builder);
        if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T> &&
                      std::is_default_constructible_v<T>)
            t.factory = []() -> Component* { return new T(); };
        t.registered = true;
        Add(t);
    }
    template <class E>
    static void RegisterEnum(const std::string& name, std::vector<std::pair<std::string, int32_t>> values) {
        // Keyed by the C++ type, not the name. Registering the same enum again replaces its
        // earlier entry.
        AddEnum(std::type_index(typeid(E)), EnumInfo{name, std::move(values)});
    }
    static const TypeInfo* Find(const std::string& name);
    static std::vector<const TypeInfo*> All();
    static const EnumInfo* FindEnum(std::type_index type);

  private:
    static void Add(TypeInfo& type);
    static void AddEnum(std::type_index type, EnumInfo info);
};

// Registers Object, SceneNode, Component and Behaviour; safe to call more than once.
void RegisterCoreClasses();

} // namespace eng
