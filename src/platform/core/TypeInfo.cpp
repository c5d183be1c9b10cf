/*
 * Answers questions about classes at run time: which class derives from which, what an object's
 * fields hold and which function a method name stands for. Questions about a class walk the base
 * links from the most derived type upwards, so inherited entries are found without being copied
 * into subclasses. Field access asks the field for a raw address, which its ValueType then
 * interprets. Lookups by name see only what has been registered, so registration has to come
 * first.
 */
#include "platform/core/TypeInfo.h"

#include <algorithm>
#include <exception>
#include <unordered_map>

#include "platform/core/Behaviour.h"
#include "platform/core/Component.h"
#include "platform/core/SceneNode.h"

namespace eng {
namespace {

// A function-local static is built on first use, so registering does not depend on the order in
// which source files are initialised. The map is sorted, hence All() lists types by name.
std::map<std::string, TypeInfo*>& Types() {
    static std::map<std::string, TypeInfo*> types;
    return types;
}

// Elements of an unordered_map keep their address when it grows, so pointers handed out by
// FindEnum survive later registrations.
std::unordered_map<std::type_index, EnumInfo>& Enums() {
    static std::unordered_map<std::type_index, EnumInfo> enums;
    return enums;
}

const char* ArgKindName(ArgKind k) {
    switch (k) {
    case ArgKind::None:
        return "no argument";
    case ArgKind::Int:
        return "an integer";
    case ArgKind::Float:
        return "a float";
    case ArgKind::Bool:
        return "a bool";
    case ArgKind::Text:
        return "a text";
    case ArgKind::Node:
        return "a node";
    case ArgKind::Component:
        return "a component";
    }
    return "?";
}

// Has to accept the same cases as ArgTraits::Convert, because the wrapper that calls the method
// does not look at Convert's result. An Int fits a Float method, but a Float does not fit an Int
// method.
bool ArgFits(const MethodInfo& m, const MethodArg& a) {
    switch (m.argKind) {
    case ArgKind::None:
        return true; // extra arguments of a binding are ignored
    case ArgKind::Float:
        return a.kind == ArgKind::Float || a.kind == ArgKind::Int;
    case ArgKind::Node:
    case ArgKind::Component: {
        if (a.kind == ArgKind::None)
            return true;
        if (a.kind != ArgKind::Node && a.kind != ArgKind::Component)
            return false;
        // The object's real type decides, not whether the argument was labelled Node or Component.
        // A null object fits, and the method then receives null.
        Object* o = a.object.Get();
        return !o || !m.argType || o->IsA(*m.argType);
    }
    default:
        return a.kind == m.argKind;
    }
}

} // namespace

const char* FieldKindName(FieldKind kind) {
    switch (kind) {
    case FieldKind::Int32:
        return "int";
    case FieldKind::Enum:
        return "enum";
    case FieldKind::Float:
        return "float";
    case FieldKind::Double:
        return "double";
    case FieldKind::Bool:
        return "bool";
    case FieldKind::Int64:
        return "int64";
    case FieldKind::Text:
        return "text";
    case FieldKind::Vec2:
        return "vector2";
    case FieldKind::Vec3:
        return "vector3";
    case FieldKind::Color:
        return "colour";
    case FieldKind::Sprite:
        return "sprite";
    case FieldKind::Node:
        return "node";
    case FieldKind::Component:
        return "component";
    case FieldKind::Array:
        return "array";
    case FieldKind::Event:
        return "event";
    case FieldKind::LocalizedString:
        return "localised string";
    case FieldKind::Other:
        return "other";
    }
    return "other";
}

// If two names share a value, the first in the list wins. The pointer refers to the stored entry,
// so it holds only until the enum is registered again.
const std::string* EnumInfo::NameOf(int32_t value) const {
    for (auto& [n, v] : values)
        if (v == value)
            return &n;
    return nullptr;
}

const int32_t* EnumInfo::ValueOf(const std::string& n) const {
    for (auto& [name_, v] : values)
        if (name_ == n)
            return &v;
    return nullptr;
}

const EnumInfo* ValueType::Enum() const {
    return enumType ? ClassRegistry::FindEnum(*enumType) : nullptr;
}

// Nested arrays recurse: a vector of int vectors gives "array of array of int". An enum that is
// not registered yet gives plain "enum".
std::string ValueType::Describe() const {
    switch (kind) {
    case FieldKind::Enum: {
        auto* e = Enum();
        return e ? "enum " + e->name : "enum";
    }
    case FieldKind::Component:
        return refType ? refType->Name() : "component";
    case FieldKind::Array:
        return "array of " + element->Describe();
    default:
        return FieldKindName(kind);
    }
}

bool FieldInfo::HasMarker(std::type_index marker) const {
    return std::find(markers.begin(), markers.end(), marker) != markers.end();
}

// Bool is not treated as a number here and gives 0, like text or references. An Int64 beyond 2^53
// is rounded to fit a double: 9007199254740993 reads as 9007199254740992.
double FieldInfo::GetNumber(const Object& o) const {
    const void* p = Address(o);
    switch (type->kind) {
    case FieldKind::Int32:
    case FieldKind::Enum:
        return *static_cast<const int32_t*>(p);
    case FieldKind::Float:
        return *static_cast<const float*>(p);
    case FieldKind::Double:
        return *static_cast<const double*>(p);
    case FieldKind::Int64:
        return double(*static_cast<const int64_t*>(p));
    default:
        return 0;
    }
}

std::string FieldInfo::GetText(const Object& o) const {
    if (type->kind == FieldKind::Text)
        return *static_cast<const std::string*>(Address(o));
    // Gives the term, which is the key, not the translated text.
    if (type->kind == FieldKind::LocalizedString)
        return static_cast<const LocalizedString*>(Address(o))->term;
    return {};
}

Object* FieldInfo::GetObject(const Object& o) const {
    return type->getRef ? type->getRef(Address(o)) : nullptr;
}

size_t FieldInfo::ArraySize(const Object& o) const {
    return type->kind == FieldKind::Array ? type->arraySize(Address(o)) : 0;
}

Object* FieldInfo::GetArrayObject(const Object& o, size_t i) const {
    if (type->kind != FieldKind::Array || !type->element->getRef)
        return nullptr;
    // arrayAt takes a mutable pointer, hence the cast; the array is only read here. The index is
    // tested before arrayAt, which does no bounds check of its own.
    void* p = const_cast<void*>(Address(o));
    if (i >= type->arraySize(p))
        return nullptr;
    return type->element->getRef(type->arrayAt(p, i));
}

// Does nothing for fields that are not references. An object of the wrong type does not raise an
// error: setRef empties the field instead.
void FieldInfo::SetObject(Object& o, Object* value) const {
    if (type->setRef)
        type->setRef(Address(o), value);
}

// Replaces the whole array. A value that is null or of the wrong type leaves an empty reference in
// its place, so positions are kept: three values with an unsuitable second one give three
// elements, the middle one empty.
void FieldInfo::SetObjectArray(Object& o, const std::vector<Object*>& values) const {
    if (type->kind != FieldKind::Array || !type->element->setRef)
        return;
    void* p = Address(o);
    type->arrayResize(p, 0);
    type->arrayResize(p, values.size());
    for (size_t i = 0; i < values.size(); ++i)
        type->element->setRef(type->arrayAt(p, i), values[i]);
}

// Compares addresses, not names, so a class must have exactly one TypeInfo object. A type counts
// as being itself.
bool TypeInfo::IsA(const TypeInfo& other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == &other)
            return true;
    return false;
}

bool TypeInfo::IsComponent() const {
    return IsA(Component::StaticType());
}

// Collects the chain from this type up to the root, then walks it backwards to put base fields
// first. The pointers lead into each type's own vector, so they hold only while that vector is
// unchanged.
std::vector<const FieldInfo*> TypeInfo::AllFields() const {
    std::vector<const TypeInfo*> chain;
    for (const TypeInfo* t = this; t; t = t->base)
        chain.push_back(t);
    std::vector<const FieldInfo*> out;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        for (auto& f : (*it)->fields)
            out.push_back(&f);
    return out;
}

// Starts at the most derived class, so a field there hides a base field of the same name, although
// AllFields lists both.
const FieldInfo* TypeInfo::FindField(const std::string& fieldName) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& f : t->fields)
            if (f.name == fieldName)
                return &f;
    return nullptr;
}

const MethodInfo* TypeInfo::FindMethod(const std::string& methodName) const {
    for (const TypeInfo* t = this; t; t = t->base) {
        auto it = t->methods.find(methodName);
        if (it != t->methods.end())
            return &it->second;
    }
    return nullptr;
}

// Looks the method up on the object's actual class, so a subclass entry is preferred to a base
// entry of the same name. The null test must come first, since the type is read from the instance.
CallResult TypeInfo::Call(Object* instance, const std::string& methodName, const MethodArg& arg) {
    if (!instance)
        return {CallStatus::NoInstance, "Cannot call " + methodName + ": the target no longer exists"};
    const TypeInfo& type = instance->GetTypeInfo();
    const MethodInfo* m = type.FindMethod(methodName);
    if (!m)
        return {CallStatus::NoSuchMethod, type.Name() + " has no method " + methodName};
    if (!ArgFits(*m, arg))
        return {CallStatus::WrongArgument, type.Name() + "." + methodName + " takes " +
                                               ArgKindName(m->argKind) + ", not " + ArgKindName(arg.kind)};
    try {
        m->invoke(*instance, arg);
    } catch (const std::exception& e) {
        // Only exceptions derived from std::exception become a Failed result; others pass on to
        // the caller.
        return {CallStatus::Failed, std::string(e.what()) + " (in " + type.Name() + "." + methodName + ")"};
    }
    return {};
}

// Own requirements come first, then those of each base. Repeated entries are not merged, and
// unused slots of an entry are null.
std::vector<std::array<const TypeInfo*, 3>> TypeInfo::AllRequirements() const {
    std::vector<std::array<const TypeInfo*, 3>> out;
    for (const TypeInfo* t = this; t; t = t->base)
        out.insert(out.end(), t->requirements.begin(), t->requirements.end());
    return out;
}

bool TypeInfo::HasClassMarker(std::type_index marker) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (std::find(t->classMarkers.begin(), t->classMarkers.end(), marker) != t->classMarkers.end())
            return true;
    return false;
}

const TypeInfo* ClassRegistry::Find(const std::string& name) {
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> ClassRegistry::All() {
    std::vector<const TypeInfo*> out;
    for (auto& [n, t] : Types())
        out.push_back(t);
    return out;
}

const EnumInfo* ClassRegistry::FindEnum(std::type_index type) {
    auto it = Enums().find(type);
    return it == Enums().end() ? nullptr : &it->second;
}

// The name is the key, so a second class with the same name takes the place of the first in
// lookups.
void ClassRegistry::Add(TypeInfo& type) {
    Types()[type.Name()] = &type;
}

void ClassRegistry::AddEnum(std::type_index type, EnumInfo info) {
    Enums().insert_or_assign(type, std::move(info));
}

// Each Register call returns early for a class already registered, which makes repeated calls
// harmless.
void RegisterCoreClasses() {
    ClassRegistry::Register<SceneNode>();
    ClassRegistry::Register<Component>();
    ClassRegistry::Register<Behaviour>();
}

} // namespace eng
