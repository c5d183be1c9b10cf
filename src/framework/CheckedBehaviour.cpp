#include "framework/CheckedBehaviour.h"

#include <charconv>
#include <cstdlib>

#include "platform/core/Log.h"
#include "platform/core/SceneNode.h"
#include "platform/core/World.h"

using namespace eng;

namespace {

const char* const INIT_METHOD = "InitCheckedBehaviour";

bool IsCheckedSubclass(const TypeInfo* type) {
    return type && type != &CheckedBehaviour::StaticType() && type->IsA(CheckedBehaviour::StaticType());
}

// The fields a class sees: all of its own, and the non-private ones of its ancestors.
std::vector<const FieldInfo*> FieldsSeenBy(const TypeInfo& level) {
    std::vector<const FieldInfo*> out;
    for (const FieldInfo* f : level.AllFields())
        if (f->declaringType == &level || f->isPublic)
            out.push_back(f);
    return out;
}

// Shortest text that reads back as the same value, in plain digits unless the exponent
// is very large or small, so -1 reads "-1", -2.5 "-2.5" and -1000000 "-1000000".
template <class F> std::string FormatNumber(F value) {
    char buf[64];
    auto sci = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific);
    const char* e = buf;
    while (e < sci.ptr && *e != 'e')
        ++e;
    int exponent = e < sci.ptr ? std::atoi(e + 1) : 0;
    if (exponent < -5 || exponent >= 15)
        return std::string(buf, sci.ptr);
    auto fixed = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed);
    return std::string(buf, fixed.ptr);
}

} // namespace

void CheckedBehaviour::Describe(ClassBuilder<CheckedBehaviour>& c) {
    c.base<Behaviour>();
    // Per instance, never copied into a clone: a clone is checked again when it wakes.
    c.privateField("isInitialized", &CheckedBehaviour::isInitialized).nonSerialized();
    c.method(INIT_METHOD, &CheckedBehaviour::InitCheckedBehaviour);
}

void CheckedBehaviour::Awake() {
    const TypeInfo& type = GetTypeInfo();
    if (type.HasClassMarker<CanBeAddedInRuntime>()) {
        Log::Info("Component " + type.Name() +
                  " can be added at run time, so its wake skips InitCheckedBehaviour");
    } else {
        // The checks only report: whatever happens in them, the start-up goes on.
        GuardedCall("InitCheckedBehaviour", [this] { InitCheckedBehaviour(); });
    }
    OnAwake();
}

void CheckedBehaviour::InitCheckedBehaviour() {
    // Reached again while initialising (by its own broadcast, or round a cycle of
    // references): linking again would give the same result and repeat every
    // missing-component line, so return at once.
    if (initializing)
        return;
    LinkRequiredComponentsOnHierarchyLevel(GetTypeInfo());
    if (isInitialized)
        return;
    // Set before anything else so that a cycle of references ends here.
    isInitialized = true;
    initializing = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{initializing};
    CheckSetup();
    InitializeOtherScriptsOnThisObject();
    InitializeLinkedObjects();
}

Component* CheckedBehaviour::GetRequiredComponent(const TypeInfo& type) {
    Component* found = Node() ? Node()->GetComponent(type) : nullptr;
    if (!found)
        Log::Error("Component " + type.Name() + " is required by " + PrintScriptLocation() +
                   " but the component is missing");
    return found;
}

std::vector<Component*> CheckedBehaviour::GetRequiredComponents(const TypeInfo& type) {
    std::vector<Component*> found;
    if (Node())
        found = Node()->GetComponents(type);
    if (found.empty())
        Log::Error("Component " + type.Name() + " is required by " + PrintScriptLocation() +
                   " but the component is missing");
    return found;
}

void CheckedBehaviour::CheckSetup() {
    for (const FieldInfo* f : GetTypeInfo().AllFields()) {
        if (!ShouldCheckField(*f))
            continue;
        switch (f->Kind()) {
        case FieldKind::Array:
            CheckArray(*f);
            break;
        case FieldKind::Int32:
        case FieldKind::Enum:
        case FieldKind::Float:
        case FieldKind::Double:
            CheckNumericValue(*f);
            break;
        case FieldKind::Text:
            CheckString(*f);
            break;
        case FieldKind::Vec2:
        case FieldKind::Vec3:
        case FieldKind::Color:
        case FieldKind::Sprite:
        case FieldKind::Node:
        case FieldKind::Component:
        case FieldKind::Event:
        case FieldKind::LocalizedString:
            CheckReference(*f);
            break;
        default:
            break; // bool, 64-bit integers and anything else are not validated
        }
    }
}

bool CheckedBehaviour::ShouldCheckField(const FieldInfo& field) const {
    return field.isPublic && IsCheckedSubclass(field.declaringType) && !field.hiddenInEditor &&
           !field.nonSerialized;
}

void CheckedBehaviour::CheckNumericValue(const FieldInfo& field) {
    double value = field.GetNumber(*this);
    if (!(value < 0) || field.HasMarker<CanBeNegative>())
        return; // NaN and -0 pass
    // A float prints with its own precision, so -0.1f reads -0.1 and not its double expansion.
    std::string text = field.Kind() == FieldKind::Float ? FormatNumber(float(value)) : FormatNumber(value);
    Log::Error(field.name + " is " + text + " in " + PrintScriptLocation() +
               ". It can't be < 0. You should set it to something >= 0 in the Inspector");
}

void CheckedBehaviour::CheckString(const FieldInfo& field) {
    if (!field.GetText(*this).empty() || field.HasMarker<CanBeEmpty>())
        return;
    Log::Error(field.name + " is empty in " + PrintScriptLocation() +
               ". You should set some text for it in the Inspector");
}

void CheckedBehaviour::CheckReference(const FieldInfo&) {
    // Reference and structure fields are read by the checks of other classes only;
    // an empty reference is allowed everywhere (CanBeNull documents it).
}

void CheckedBehaviour::CheckArray(const FieldInfo& field) {
    // A std::vector always exists, so there is no "missing array" case to skip here.
    size_t size = field.ArraySize(*this);
    if (size == 0) {
        if (!field.HasMarker<CanBeEmpty>())
            Log::Error(field.name + " array empty in " + PrintScriptLocation() +
                       ". Make sure you have filled the array in Inspector");
        return;
    }
    if (field.HasMarker<CanHaveNullElements>())
        return;
    const ValueType& element = *field.type->element;
    bool hasNull = false;
    for (size_t i = 0; i < size && !hasNull; ++i) {
        if (element.kind == FieldKind::Node || element.kind == FieldKind::Component)
            hasNull = field.GetArrayObject(*this, i) == nullptr;
        else if (element.kind == FieldKind::Sprite)
            hasNull = !*static_cast<const SpriteRef*>(field.type->arrayAt(field.Address(*this), i));
        // numbers, enumerations, texts and structures are never missing
    }
    if (hasNull)
        Log::Error("A null element found in array " + field.name + " in " + PrintScriptLocation() +
                   ". Make sure you set up the links to all array elemens in Inspector");
}

std::string CheckedBehaviour::PrintScriptLocation() const {
    return GetTypeInfo().Name() + " on object " + (Node() ? Node()->GetName() : std::string());
}

void CheckedBehaviour::LinkRequiredComponentsOnHierarchyLevel(const TypeInfo& level) {
    auto required = level.AllRequirements();
    for (const FieldInfo* f : FieldsSeenBy(level)) {
        if (!f->HasMarker<AutoLink>())
            continue;
        if (f->Kind() == FieldKind::Array) {
            const ValueType& element = *f->type->element;
            if (!element.refType || !IsComponentAmongRequired(*element.refType, required))
                continue;
            auto found = GetRequiredComponents(*element.refType);
            f->SetObjectArray(*this, std::vector<Object*>(found.begin(), found.end()));
        } else if (f->type->refType && IsComponentAmongRequired(*f->type->refType, required)) {
            f->SetObject(*this, GetRequiredComponent(*f->type->refType));
        }
    }
    LinkComponentsInBaseClassOf(level);
}

bool CheckedBehaviour::IsComponentAmongRequired(const TypeInfo& type,
                                                const std::vector<std::array<const TypeInfo*, 3>>& required) {
    for (auto& declaration : required)
        for (const TypeInfo* t : declaration)
            if (t == &type)
                return true;
    return false;
}

void CheckedBehaviour::LinkComponentsInBaseClassOf(const TypeInfo& level) {
    if (IsCheckedSubclass(level.Base()))
        LinkRequiredComponentsOnHierarchyLevel(*level.Base());
}

void CheckedBehaviour::InitializeOtherScriptsOnThisObject() {
    // Active nodes only, as every broadcast: an inactive node's behaviours run their own
    // wake when the node is first shown, and are checked then.
    if (Node())
        Node()->BroadcastMessage(INIT_METHOD);
}

void CheckedBehaviour::InitializeLinkedObjects() {
    for (const FieldInfo* f : FieldsSeenBy(GetTypeInfo())) {
        if (f->Kind() == FieldKind::Component && IsCheckedSubclass(f->type->refType)) {
            if (auto* other = dynamic_cast<CheckedBehaviour*>(f->GetObject(*this)))
                other->InitCheckedBehaviour();
        } else if (f->Kind() == FieldKind::Array && f->type->element->kind == FieldKind::Component &&
                   IsCheckedSubclass(f->type->element->refType)) {
            // Size and element are read anew each time: the called initialisation may
            // change this behaviour's fields (a cycle reaches us again and links).
            for (size_t i = 0; i < f->ArraySize(*this); ++i)
                if (auto* other = dynamic_cast<CheckedBehaviour*>(f->GetArrayObject(*this, i)))
                    other->InitCheckedBehaviour();
        }
    }
}
